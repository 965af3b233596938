// A name (a file name, a path, or a text that ends with one) shown in less
// room than it needs. Names of one set differ anywhere: the pictures of a
// sequence and its numbered data files near their end, the cameras of a
// stereo pair ("left_camera_...", "right_camera_...") at their start. So a
// name that does not fit gives way in its middle, keeping its beginning and
// its end on either side of "…"; in a path the folders give way first, and
// the file name, what tells the entries of one folder apart, only when it
// alone does not fit. Every place that shows such a name in a room of its
// own width shows it by this one rule: the label, the rows of a list or
// tree (the delegate), the closed list of a combo box. Each keeps the whole
// text as its text and tells what it shows.
#pragma once

#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QString>
#include <QStyleOptionComboBox>
#include <QStyledItemDelegate>

namespace vq {

// The text as it shows in `width` pixels: whole when it fits, else cut in
// its middle (a path's folders first) with "…" where the cut is.
QString ElidedName(const QString& text, const QFontMetrics& metrics, int width);

// A one-line label of plain text that shows its text by ElidedName.
class NameElidingLabel : public QLabel {
  Q_OBJECT

 public:
  explicit NameElidingLabel(QWidget* parent = nullptr);

  // The text as the label shows it at its present width.
  QString shownText() const;
  // Where the text is drawn: the contents less the margin and the indent.
  QRect textRoom() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// The item delegate of a list or tree whose rows are names: each row's text
// by ElidedName in the room the style gives it beside its icon.
class NameElidingDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  // The text of `index` as it is painted with the view's `option` for it.
  QString shownText(const QStyleOptionViewItem& option, const QModelIndex& index) const;

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

// A combo box whose closed list shows the current entry by ElidedName.
class NameElidingComboBox : public QComboBox {
  Q_OBJECT

 public:
  explicit NameElidingComboBox(QWidget* parent = nullptr);

  // The current entry as the closed box shows it.
  QString shownText() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QStyleOptionComboBox shownOption() const;
};

}  // namespace vq
