/*
 * Keeps an RGB32 copy of the reference picture, with fillSquare painting marks into that copy and
 * paintEvent stretching it over the widget. Marks sent before setPicture, or after an empty
 * picture, are dropped.
 */
#include "ref_view.h"

#include <QPainter>
#include <cmath>

namespace dz {

RefView::RefView(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent, true);
}

void RefView::setPicture(const GreyView& picture) {
  if (picture.pixels == nullptr || picture.width <= 0 || picture.height <= 0) {
    image_ = QImage();
  } else {
    // Wraps the caller's grey bytes with a row stride of width, so rows must not be padded.
    QImage grey(picture.pixels, picture.width, picture.height, picture.width,
                QImage::Format_Grayscale8);
    image_ = grey.convertToFormat(QImage::Format_RGB32);  // deep copy
  }
  update();
}

void RefView::fillSquare(double x, double y, double half, const QColor& colour) {
  if (image_.isNull()) return;
  // Pixels whose centre lies in the square; a single pixel for half 0.
  int x0 = static_cast<int>(std::ceil(x - half)), x1 = static_cast<int>(std::floor(x + half));
  int y0 = static_cast<int>(std::ceil(y - half)), y1 = static_cast<int>(std::floor(y + half));
  x0 = std::max(x0, 0);
  y0 = std::max(y0, 0);
  x1 = std::min(x1, image_.width() - 1);
  y1 = std::min(y1, image_.height() - 1);
  const QRgb c = colour.rgb();
  for (int yy = y0; yy <= y1; ++yy) {
    QRgb* row = reinterpret_cast<QRgb*>(image_.scanLine(yy));
    for (int xx = x0; xx <= x1; ++xx) row[xx] = c;
  }
}

void RefView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (image_.isNull()) {
    p.fillRect(rect(), palette().window());
    return;
  }
  // Scaling without smoothing keeps each picture pixel a sharp block.
  p.setRenderHint(QPainter::SmoothPixmapTransform, false);
  p.drawImage(rect(), image_);
}

}  // namespace dz
