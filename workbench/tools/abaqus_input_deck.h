// The Abaqus input deck (".inp"): the result mesh of the displayed step as
// four-node reduced-integration shells (S4R) with a fixed thin elastic
// section and material, and one static, geometrically non-linear step that
// imposes the measured displacements (corrected while the distortion
// correction is on) on every valid node. Picture pixels,
// with y turned upwards (y positions and displacements change sign).
#pragma once

#include <string>

namespace vq::tools {

// Writes the deck for the mesh of the shared state, whole or not at all.
// False, with `error` said and any old file unchanged, on failure.
bool ExportAbaqusDeck(const std::string& path, std::string* error);

}  // namespace vq::tools
