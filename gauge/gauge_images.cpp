#include "gauge_images.h"

#include <QPainter>
#include <QPainterPath>

namespace vq::jauge {

namespace {

const QColor kFoil(176, 96, 32);      // copper grid
const QColor kCarrier(240, 200, 120); // backing film
const QColor kSlider(120, 160, 210);  // slider bar

// A serpentine grid of `loops` upright strands filling `r`.
void DrawGrid(QPainter& p, const QRectF& r, int loops, const QColor& c, int width = 2) {
  QPainterPath path;
  const double step = r.width() / (2 * loops - 1);
  double x = r.left();
  path.moveTo(x, r.bottom());
  for (int k = 0; k < 2 * loops - 1; ++k) {
    const bool up = k % 2 == 0;
    path.lineTo(x, up ? r.top() : r.bottom());
    x += step;
    path.lineTo(x, up ? r.top() : r.bottom());
  }
  path.lineTo(x, r.bottom());
  p.setPen(QPen(c, width));
  p.setBrush(Qt::NoBrush);
  p.drawPath(path);
}

QImage MakeLinear() {
  QImage img(45, 131, QImage::Format_RGB32);
  img.fill(Qt::white);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setPen(QPen(kFoil.darker(150), 1));
  p.setBrush(kCarrier);
  p.drawRect(2, 2, 40, 126);
  // Strands 3 pixels wide, so that they survive the gauge's usual narrowing
  // to a third of this width.
  DrawGrid(p, QRectF(10, 12, 24, 84), 5, kFoil, 3);
  // Solder tabs.
  p.setPen(Qt::NoPen);
  p.setBrush(kFoil);
  p.drawRect(8, 102, 11, 20);
  p.drawRect(26, 102, 11, 20);
  return img;
}

QImage MakeRosette() {
  QImage img(131, 131, QImage::Format_RGB32);
  img.fill(Qt::white);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(Qt::NoBrush);
  p.drawRect(1, 1, 128, 128);
  // Three grids fanning out from the lower left corner: upwards, at 45
  // degrees and to the right, with their solder tabs at the corner.
  const QPointF corner(22, 108);
  const double angles[3] = {0, 45, 90};
  for (double a : angles) {
    p.save();
    p.translate(corner);
    p.rotate(a);
    p.setPen(Qt::NoPen);
    p.setBrush(kCarrier);
    p.drawRect(QRectF(-15, -100, 30, 66));
    DrawGrid(p, QRectF(-11, -96, 22, 56), 4, kFoil, 2);
    p.setPen(Qt::NoPen);
    p.setBrush(kFoil);
    p.drawRect(QRectF(-9, -30, 7, 10));
    p.drawRect(QRectF(2, -30, 7, 10));
    p.restore();
  }
  return img;
}

QImage MakeSlider() {
  QImage img(12, 482, QImage::Format_RGB32);
  img.fill(kSlider);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setPen(QPen(QColor(20, 40, 90), 1));
  QPainterPath zig;
  zig.moveTo(2, 0);
  for (int y = 0; y <= 482; y += 8) zig.lineTo((y / 8) % 2 ? 9 : 2, y);
  p.drawPath(zig);
  p.drawLine(0, 0, 11, 0);
  p.drawLine(0, 481, 11, 481);
  return img;
}

QImage MakeIcon() {
  QImage img(32, 32, QImage::Format_RGB32);
  img.fill(Qt::white);
  QPainter p(&img);
  p.drawImage(QRect(9, 1, 14, 30), MakeLinear());
  return img;
}

}  // namespace

const QImage& GaugeImage(int index) {
  static const QImage images[3] = {MakeLinear(), MakeRosette(), MakeSlider()};
  return images[index < 0 || index > 2 ? 0 : index];
}

const QImage& GaugeIcon() {
  static const QImage icon = MakeIcon();
  return icon;
}

}  // namespace vq::jauge
