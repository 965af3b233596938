// A box where the user types a name that may be refused: a line box, or the
// line of an editable combo box. What the box shows as the program last set
// it (a name read, stored or picked, or its prompt) is kept; a refused name
// or choice puts the box back to it, and a refused name tells the user why.
// Every name box that refuses does it here, the same way: the box shows
// again what it showed, its entry with it, from the start of its text (a
// prompt wider than the box reads from its first word), with its signals
// held (a text put back is no typing); then the warning.
#pragma once

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QString>

namespace vq {

class NameBoxKeeper {
 public:
  NameBoxKeeper() = default;
  explicit NameBoxKeeper(QComboBox* box) : combo_(box) {}
  explicit NameBoxKeeper(QLineEdit* box) : line_(box) {}

  // What the box shows now is what a refusal puts back.
  void keep();
  // The box shows again what was last kept.
  void putBack() const;
  // A name refused: the box put back, then `why` in a warning over `parent`.
  void refuse(QWidget* parent, const QString& why) const;

 private:
  QPointer<QComboBox> combo_;
  QPointer<QLineEdit> line_;
  int index_ = -1;  // the combo box's entry
  QString text_;
};

}  // namespace vq
