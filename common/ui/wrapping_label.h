// A label of plain text whose word wrap also breaks a word wider than the
// label: a long file or folder name is shown whole over several lines
// instead of running out at the right edge (a plain QLabel breaks lines only
// at blanks and after "/"). Lines break at blanks where they can, inside a
// word only where a word alone does not fit. The text itself is the text
// set, no character added; without word wrap the label is a plain QLabel.
#pragma once

#include <QLabel>
#include <QStringList>

namespace vq {

class WrappingLabel : public QLabel {
  Q_OBJECT

 public:
  explicit WrappingLabel(QWidget* parent = nullptr);

  // The lines as the label shows them at its size, in order: together they
  // are the text, its line ends left out. One line without word wrap.
  QStringList shownLines() const;
  // Where the lines are laid out: the contents less the margin and the indent.
  QRect textRoom() const;

  int heightForWidth(int width) const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool wrapsItself() const;
};

}  // namespace vq
