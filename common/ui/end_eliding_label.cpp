/*
 * Draws a one-line plain-text label whose text, when too wide, loses its beginning to an ellipsis,
 * with the cut worked out again on each paint from the room left after margin and indent.
 */
#include "end_eliding_label.h"

#include <QPainter>
#include <QStyle>
#include <algorithm>

namespace vq {

QString ElidedKeepingEnd(const QString& text, const QFontMetrics& metrics, int width) {
  // A negative width is clamped to 0 before it is passed to Qt.
  return metrics.elidedText(text, Qt::ElideLeft, std::max(0, width));
}

EndElidingLabel::EndElidingLabel(QWidget* parent) : QLabel(parent) {
  // Plain text and no word wrap keep the text to one line, as the left-side elision needs.
  setTextFormat(Qt::PlainText);
  setWordWrap(false);
}

QRect EndElidingLabel::textRoom() const {
  QRect room = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
  const int m = indent();
  if (m > 0) {
    const Qt::Alignment a = QStyle::visualAlignment(layoutDirection(), alignment());
    // The indent is taken only from the side the text is aligned to. A centred label loses no
    // indent.
    if (a & Qt::AlignLeft) room.setLeft(room.left() + m);
    if (a & Qt::AlignRight) room.setRight(room.right() - m);
  }
  return room;
}

QString EndElidingLabel::shownText() const {
  return ElidedKeepingEnd(text(), fontMetrics(), textRoom().width());
}

void EndElidingLabel::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  // QLabel's own text drawing is replaced, so text() keeps the whole string while only the
  // shortened one is painted.
  drawFrame(&painter);
  style()->drawItemText(&painter, textRoom(), QStyle::visualAlignment(layoutDirection(), alignment()), palette(),
                        isEnabled(), shownText(), foregroundRole());
}

}  // namespace vq
