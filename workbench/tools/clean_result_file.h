// The clean result file (".cfr"): the result mesh of the displayed step as
// plain text in four keyword sections: the valid nodes with their positions,
// the elements with their four nodes, the nodal displacements and the nodal
// strains. Positions and displacements in picture pixels (y downwards),
// strains in percent, angles in degrees, as the mesh holds them; while the
// distortion correction is on, the displacements corrected as the field
// shows them, those the strains were computed from.
#pragma once

#include <string>

namespace vq::tools {

// Writes the file for the mesh of the shared state, whole or not at all.
// False, with `error` said and any old file unchanged, on failure.
bool ExportCleanFile(const std::string& path, std::string* error);

}  // namespace vq::tools
