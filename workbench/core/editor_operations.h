// What the other windows use of the editor AreaForm (the picture and
// area-of-interest editor): one instance, a child of the main window filling
// its client area. The input-data window shows it right after it has written
// a set and closed itself; the editor reads the set named by CurrentFile.
#pragma once

#include <string>

namespace vq::wb {

// The editor's public operations. The editor's window implements this
// interface; CreateRectArea() below reaches it.
class EditorOperations {
 public:
  virtual ~EditorOperations() = default;
  // Reads the parameters back from the parameters window and rebuilds the
  // pattern grid with the step GridStep.
  virtual void CreateRectArea() = 0;
  // True while a work of the editor runs that reads or changes its grid,
  // areas, start points or parameters (a grid build, a preview, a file or a
  // set being read, a start point's search, a move through the set). The
  // other windows then change none of them: the parameters window takes no
  // Enter.
  virtual bool WorkUnderWay() const = 0;
};

// Loads the editor when it is not loaded (its load reads the set named by
// CurrentFile, sets DataInputActive to -1 and shows the second status line)
// and shows it.
void ShowAreaForm();
// Unloads the editor (hides the second status line; DataInputActive is left
// to the caller).
void CloseAreaForm();
bool IsAreaFormLoaded();
// The loaded editor; nullptr when it is not loaded (never loads it).
EditorOperations* LoadedAreaForm();
// The editor's CreateRectArea; loads the editor when it is not loaded.
void CreateRectArea();

}  // namespace vq::wb
