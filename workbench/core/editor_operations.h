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

// Reads the set named by CurrentFile into SeqFilePath, SeqFileName and
// SeqCount: when CurrentFile ends in "seq", the names of that file as the
// one sequence reader reads them (blank lines skipped, relative to LastDir
// unless they begin with "/"); otherwise the one entry CurrentFile. For a set
// of several data files, SequenceMode becomes 0 when all their reference
// pictures are the same, else 1 (the names read as FindDataFileText reads
// them). A sequence file of more than 2048 names, one that cannot be read,
// and a set of which a data file names its reference picture by a name
// longer than any path give a message and an empty set. False when the set
// could not be read.
bool ReadCurrentSet();

}  // namespace vq::wb
