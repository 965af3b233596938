/*
 * Registers the editor window: its factory creates an AreaForm, runs OnFormLoad, and the window
 * fills its place.
 */
#include "editor/editor_windows.h"

#include "core/work_windows.h"
#include "editor/area_form.h"

namespace vq::wb {

void RegisterEditorWindows() {
  RegisterWorkWindow(
      WorkWindow::Editor,
      [] {
        auto* form = new AreaForm();
        form->OnFormLoad();
        return form;
      },
      Placement::Fill);
}

}  // namespace vq::wb
