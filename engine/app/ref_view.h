// The reference view: a persistent image at picture resolution (the picture
// and the pattern marks drawn on it), shown stretched over the widget with
// nearest-pixel scaling.
#pragma once

#include <QImage>
#include <QWidget>

#include "engine_host.h"

namespace dz {

class RefView : public QWidget {
  Q_OBJECT
 public:
  explicit RefView(QWidget* parent = nullptr);
  void setPicture(const GreyView& picture);
  // Filled square from (x - half, y - half) to (x + half, y + half) in
  // picture pixels.
  void fillSquare(double x, double y, double half, const QColor& colour);
  const QImage& image() const { return image_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage image_;
};

}  // namespace dz
