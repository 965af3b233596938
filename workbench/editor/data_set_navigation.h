// The moves through the data files of a set: which file is read after the
// current one is written, how much of it, and whether it gets the areas of
// the first file. A file reached for the first time since the editor opened
// is read for its pictures and header only; in a sequential set of more than
// one file it then gets the set "Temp", which the first file's move writes.
// A file reached again is read back in full, as it was written.
//
// The window carries the moves out; a move that cannot be carried out (the
// current file not written, the next one not readable) leaves the editor on
// the file it was on.
#pragma once

#include <cstdint>
#include <vector>

namespace vq::wb {

struct ForwardMove {
  // The first file of a sequential set of more than one file: its areas are
  // written as the carried set before it is written itself.
  bool saveCarriedSet = false;
  // The file read next; 0 after the last one: the editor closes.
  int target = 0;
  // Read for its pictures and header only (first visit since the editor opened).
  bool headerOnly = false;
  // ...and the carried set applied to it.
  bool applyCarriedSet = false;
};

// The move from file `index` (1 .. seqCount) once it is written. `written`
// holds one flag per file from 1 (-1: written since the editor opened); a
// missing flag counts as not written. sequenceMode 0 is sequential.
ForwardMove PlanForward(int index, const std::vector<int16_t>& written, int seqCount, int sequenceMode);

// The file "previousdata" reads (0 on the first file: none), and whether
// "previousdata" stays usable once it is reached.
struct BackMove {
  int target = 0;
  bool previousEnabled = false;
};
BackMove PlanBack(int index);

}  // namespace vq::wb
