/*
 * Draws the engine window's small images in code, each call returning a new pixmap with no shared
 * state. FaceImage paints a grey tile with a light top-left and dark bottom-right bevel, then a
 * coloured disc, two eyes and a mouth, with colour and mouth both chosen by `face`. StopImage
 * paints an outlined red octagon on a transparent square with white text.
 */
#include "face_images.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace dz {

QPixmap FaceImage(int face) {
  QImage img(24, 22, QImage::Format_RGB32);
  img.fill(QColor(192, 192, 192));
  QPainter p(&img);
  // Raised tile: light top-left edges, dark bottom-right edges.
  p.setPen(Qt::white);
  p.drawLine(0, 0, 23, 0);
  p.drawLine(0, 0, 0, 21);
  p.setPen(QColor(128, 128, 128));
  p.drawLine(1, 21, 23, 21);
  p.drawLine(23, 1, 23, 21);
  // Antialiasing is turned on only after the bevel, so its one-pixel edge lines stay sharp.
  p.setRenderHint(QPainter::Antialiasing, true);
  // Face 2 is cyan and 3 is green; any other value, not only 1, gets yellow and the smiling mouth
  // of the last branch.
  QColor fill = face == 2 ? QColor(0, 255, 255) : face == 3 ? QColor(0, 200, 0) : QColor(255, 255, 0);
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(fill);
  // The half-pixel offsets put the one-pixel outline on pixel centres, so the antialiased edge is
  // not smeared over two pixels.
  p.drawEllipse(QRectF(3.5, 2.5, 17, 17));
  p.setBrush(Qt::black);
  p.drawEllipse(QPointF(9, 8.5), 1.2, 1.2);
  p.drawEllipse(QPointF(15, 8.5), 1.2, 1.2);
  p.setBrush(Qt::NoBrush);
  QPainterPath mouth;
  if (face == 2) {
    mouth.moveTo(8, 14.5);
    mouth.lineTo(16, 14.5);
  } else if (face == 3) {
    mouth.moveTo(8, 16);
    mouth.quadTo(12, 11.5, 16, 16);
  } else {
    mouth.moveTo(8, 13);
    mouth.quadTo(12, 17.5, 16, 13);
  }
  p.drawPath(mouth);
  return QPixmap::fromImage(img);
}

QPixmap StopImage() {
  QImage img(16, 16, QImage::Format_ARGB32);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing, true);
  QPolygonF oct;
  // With b at 10.6, each side of the octagon runs from 4.7 to 11.1 inside the 0.5..15.5 square.
  const double a = 4.7, b = 15.3 - 4.7;
  oct << QPointF(a, 0.5) << QPointF(b + 0.5, 0.5) << QPointF(15.5, a) << QPointF(15.5, b + 0.5)
      << QPointF(b + 0.5, 15.5) << QPointF(a, 15.5) << QPointF(0.5, b + 0.5) << QPointF(0.5, a);
  p.setPen(QPen(QColor(128, 0, 0), 1));
  p.setBrush(QColor(220, 0, 0));
  p.drawPolygon(oct);
  QFont f;
  f.setPixelSize(5);
  f.setBold(true);
  p.setFont(f);
  p.setPen(Qt::white);
  p.drawText(QRectF(0, 0, 16, 16), Qt::AlignCenter, "STOP");
  return QPixmap::fromImage(img);
}

}  // namespace dz
