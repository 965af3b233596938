// Start points on the editor's views: picking on the reference picture with
// the quality advisor and the popup menu, and the matching click on the
// deformed picture. The views' mouse handlers call these branches.
#include "editor/area_form.h"

namespace vq::wb {

void AreaForm::StartPointMouseDown(int, int, double, double) {}

void AreaForm::StartPointMouseMove(int, int, double, double) {}

void AreaForm::StartPointMouseUp(int, int, double, double) {}

void AreaForm::StartPointMatchMouseMove(int, int, double, double) {}

void AreaForm::StartPointMatchMouseUp(int, int, double, double) {}

}  // namespace vq::wb
