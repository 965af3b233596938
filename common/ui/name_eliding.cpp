#include "name_eliding.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStylePainter>
#include <algorithm>

namespace vq {

namespace {
const QChar kEllipsis(0x2026);
}  // namespace

QString ElidedName(const QString& text, const QFontMetrics& metrics, int width) {
  width = std::max(0, width);
  if (metrics.horizontalAdvance(text) <= width) return text;
  const qsizetype slash = text.lastIndexOf(QLatin1Char('/'));
  if (slash <= 0) return metrics.elidedText(text, Qt::ElideMiddle, width);
  // A path: its folders give way, the file name stays whole while it fits.
  const QString file = text.mid(slash);  // with the "/" before it
  const QString folder = metrics.elidedText(text.left(slash), Qt::ElideMiddle, width - metrics.horizontalAdvance(file));
  if (!folder.isEmpty() && metrics.horizontalAdvance(folder + file) <= width) return folder + file;
  return kEllipsis + metrics.elidedText(file, Qt::ElideMiddle, width - metrics.horizontalAdvance(kEllipsis));
}

NameElidingLabel::NameElidingLabel(QWidget* parent) : QLabel(parent) {
  setTextFormat(Qt::PlainText);
  setWordWrap(false);
}

QRect NameElidingLabel::textRoom() const {
  QRect room = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
  const int m = indent();
  if (m > 0) {
    const Qt::Alignment a = QStyle::visualAlignment(layoutDirection(), alignment());
    if (a & Qt::AlignLeft) room.setLeft(room.left() + m);
    if (a & Qt::AlignRight) room.setRight(room.right() - m);
  }
  return room;
}

QString NameElidingLabel::shownText() const { return ElidedName(text(), fontMetrics(), textRoom().width()); }

void NameElidingLabel::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  drawFrame(&painter);
  style()->drawItemText(&painter, textRoom(), QStyle::visualAlignment(layoutDirection(), alignment()), palette(),
                        isEnabled(), shownText(), foregroundRole());
}

QString NameElidingDelegate::shownText(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QStyleOptionViewItem shown = option;
  initStyleOption(&shown, index);
  return shown.text;
}

void NameElidingDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
  QStyledItemDelegate::initStyleOption(option, index);
  // Without a row to paint in (a size asked), the whole text counts.
  if (!(option->features & QStyleOptionViewItem::HasDisplay) || option->rect.isEmpty()) return;
  // The room the style draws the text in: the text's part of the row less
  // the margin it keeps on either side.
  const QWidget* widget = option->widget;
  const QStyle* style = widget ? widget->style() : QApplication::style();
  const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
  const int room = style->subElementRect(QStyle::SE_ItemViewItemText, option, widget).width() - 2 * margin;
  option->text = ElidedName(option->text, QFontMetrics(option->font), room);
  option->textElideMode = Qt::ElideNone;  // it fits: the style cuts nothing more
}

NameElidingComboBox::NameElidingComboBox(QWidget* parent) : QComboBox(parent) {}

QStyleOptionComboBox NameElidingComboBox::shownOption() const {
  QStyleOptionComboBox option;
  initStyleOption(&option);
  if (currentIndex() < 0 && !placeholderText().isEmpty()) {
    option.palette.setBrush(QPalette::ButtonText, option.palette.placeholderText());
    option.currentText = placeholderText();
  }
  // The edit field less a pixel on either side and the icon, as the style
  // lays the entry out there.
  int room = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this).width() - 2;
  if (!option.currentIcon.isNull()) room -= option.iconSize.width() + 4;
  option.currentText = ElidedName(option.currentText, fontMetrics(), room);
  return option;
}

QString NameElidingComboBox::shownText() const { return shownOption().currentText; }

void NameElidingComboBox::paintEvent(QPaintEvent* /*event*/) {
  QStylePainter painter(this);
  painter.setPen(palette().color(QPalette::Text));
  const QStyleOptionComboBox option = shownOption();
  painter.drawComplexControl(QStyle::CC_ComboBox, option);
  painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

}  // namespace vq
