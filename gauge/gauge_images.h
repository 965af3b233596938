// The pictures of the three kinds of gauge, drawn once in memory: a foil
// gauge (45 x 131 pixels, measuring axis upright, on white), a three-grid
// rosette in a thin frame (131 x 131, on white) and a slider bar with a
// zigzag (12 x 482, on its own colour). White is left out when a gauge is
// turned onto a picture.
#pragma once

#include <QImage>

namespace vq::jauge {

// index: 0 linear gauge, 1 rosette, 2 slider.
const QImage& GaugeImage(int index);
// The control's 32 x 32 icon.
const QImage& GaugeIcon();

}  // namespace vq::jauge
