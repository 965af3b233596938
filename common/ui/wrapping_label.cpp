#include "wrapping_label.h"

#include <QPainter>
#include <QStyle>
#include <QTextLayout>
#include <QtMath>
#include <algorithm>

namespace vq {

namespace {

// The text as the layout takes it: its line ends as line separators.
QString LayoutText(const QString& text) {
  QString laid = text;
  laid.replace(QLatin1Char('\n'), QChar::LineSeparator);
  return laid;
}

// Lays `layout` out in lines `width` wide, at blanks where it can and inside
// a word that alone is wider than a line; its height.
qreal LayOut(QTextLayout& layout, qreal width, Qt::Alignment alignment) {
  QTextOption option(alignment & Qt::AlignHorizontal_Mask);
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  qreal height = 0;
  layout.beginLayout();
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(std::max<qreal>(width, 0));
    line.setPosition(QPointF(0, height));
    height += line.height();
  }
  layout.endLayout();
  return height;
}

}  // namespace

WrappingLabel::WrappingLabel(QWidget* parent) : QLabel(parent) { setTextFormat(Qt::PlainText); }

bool WrappingLabel::wrapsItself() const { return wordWrap() && !text().isEmpty(); }

QRect WrappingLabel::textRoom() const {
  QRect room = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
  // The indent as QLabel takes it: with none set, a framed label keeps half
  // an "x" from its frame on the sides it is aligned to.
  int m = indent();
  if (m < 0 && frameWidth() > 0) m = fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2 - margin();
  if (m > 0) {
    const Qt::Alignment a = QStyle::visualAlignment(layoutDirection(), alignment());
    if (a & Qt::AlignLeft) room.setLeft(room.left() + m);
    if (a & Qt::AlignRight) room.setRight(room.right() - m);
    if (a & Qt::AlignTop) room.setTop(room.top() + m);
    if (a & Qt::AlignBottom) room.setBottom(room.bottom() - m);
  }
  return room;
}

QStringList WrappingLabel::shownLines() const {
  if (!wrapsItself()) return text().split(QLatin1Char('\n'));
  const QString laid = LayoutText(text());
  QTextLayout layout(laid, font());
  LayOut(layout, textRoom().width(), alignment());
  QStringList lines;
  for (int i = 0; i < layout.lineCount(); ++i) {
    const QTextLine line = layout.lineAt(i);
    QString shown = laid.mid(line.textStart(), line.textLength());
    if (shown.endsWith(QChar::LineSeparator)) shown.chop(1);
    lines << shown;
  }
  return lines;
}

int WrappingLabel::heightForWidth(int width) const {
  if (!wrapsItself()) return QLabel::heightForWidth(width);
  const QRect room = textRoom();
  QTextLayout layout(LayoutText(text()), font());
  const qreal textHeight = LayOut(layout, width - (this->width() - room.width()), alignment());
  return qCeil(textHeight) + height() - room.height();
}

void WrappingLabel::paintEvent(QPaintEvent* event) {
  if (!wrapsItself()) {
    QLabel::paintEvent(event);
    return;
  }
  QPainter painter(this);
  drawFrame(&painter);
  const QRect room = textRoom();
  QTextLayout layout(LayoutText(text()), font());
  const qreal textHeight = LayOut(layout, room.width(), alignment());
  qreal top = room.top();
  if (alignment() & Qt::AlignBottom)
    top = room.top() + room.height() - textHeight;
  else if (alignment() & Qt::AlignVCenter)
    top = room.top() + (room.height() - textHeight) / 2;
  painter.setPen(palette().color(foregroundRole()));
  painter.setClipRect(contentsRect());
  layout.draw(&painter, QPointF(room.left(), top));
}

}  // namespace vq
