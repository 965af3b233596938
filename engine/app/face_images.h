// The small images of the engine's window, drawn in code.
#pragma once

#include <QPixmap>

namespace dz {

// 24 x 22 faces on a raised grey tile: 1 yellow smiling, 2 cyan with a
// straight mouth, 3 green frowning.
QPixmap FaceImage(int face);
// 16 x 16 red octagon with the word STOP in white.
QPixmap StopImage();

}  // namespace dz
