// The data file as the editor writes it: the banner and [RELEASE], the core
// sections the engine reads ([PICTURES], [PARAMETERS], [OUTLINES],
// [STARTPOINTS]), the editor's own sections ([GAGES], [EXTRA], [UNIT],
// [MATERIAL], [CLF], [FISSURE], [BADPATTERN]) and the closing comment block
// on the result records. Every line is fixed here; the file is written whole
// or not at all.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/workbench_state.h"
#include "editor/extra_values.h"

namespace vq::wb {

// One slot of the gauge control's table, as the writer reads it.
struct GaugeSlot {
  bool enabled = false;  // false: a deleted gauge, written nowhere
  std::string name;
  int type = 0;  // 0 linear, 1 rosette, 2 slider
  double xdep = 0, ydep = 0, xarr = 0, yarr = 0;
};

// Every line of the data file for the state as it stands, `gauges` holding
// slots 1 .. NbJauge of the gauge control in order and `date` the "yyyymmdd"
// of [RELEASE]. A start point that is not solved is written without du and
// dv, so that no reader takes a missing displacement for one.
std::vector<std::string> DataFileLines(const WorkbenchState& s, const std::vector<GaugeSlot>& gauges,
                                       const ExtraValueList& extras, const std::string& date);

// Every line of an area-of-interest set file: the data file's [GAGES],
// [OUTLINES] and [STARTPOINTS] (each only when it holds something), [EXTRA],
// [UNIT], [MATERIAL], [CLF] and [FISSURE], line for line as in the data
// file; no banner, pictures, parameters or bad patterns.
std::vector<std::string> AoiFileLines(const WorkbenchState& s, const std::vector<GaugeSlot>& gauges,
                                      const ExtraValueList& extras);

// What the user makes of a data file, line for line as the file holds it:
// its [PARAMETERS] and the area-set lines above. Two states that give the
// same lines write the same file but for its banner, pictures and bad
// patterns, which the user does not edit.
std::vector<std::string> EditedDataLines(const WorkbenchState& s, const std::vector<GaugeSlot>& gauges,
                                         const ExtraValueList& extras);

// The closing comment block (14 lines).
std::vector<std::string> ResultsCommentBlock();

// What SauveDonArea asks of its window; every hook may stay empty (then a
// question is answered No and nothing is shown).
struct DataFileSaveHooks {
  std::function<bool(const std::string& question)> ask;  // Yes/No box: true for Yes
  std::function<void(const std::string& text)> tell;     // OK box
  // A typed name refused by the check of typed names, with why; empty: told
  // through `tell`.
  std::function<void(const std::string& why)> refuseName;
  // A refusal of the pictures the file would name (LowerCasedPictureRefusal),
  // with the window's warning icon; empty: told through `tell`.
  std::function<void(const std::string& text)> refusePictures;
  std::function<void(const std::string& text)> status;   // ShowStatus
  std::function<void()> readParams;                      // ParamsFromForm
  std::string date;  // empty: today
};

// The data file names its pictures in lower case. Where a picture's name
// as the state holds it (in LastDir), so lower-cased, would lead to another
// file of the folder or match several (LetterCaseClashOf), the message that
// refuses the write of `dataFileName`, naming both files; empty otherwise.
std::string LowerCasedPictureRefusal(const WorkbenchState& s, const std::string& dataFileName);

// Writes the data file of set member `index` (1 .. SeqCount). `typedName` is
// the text of the name box: when it differs from the member's name the user
// is asked whether to rename; a renamed member becomes LastDir/name(.don),
// after the check of typed names (user_names.h) and, when it would replace another member of the set
// or an existing file, a second question. True when the file is written; on
// any refusal or failure the user is told, nothing is renamed, DataFilePath
// is left as it was and the result is false. Pictures whose names lower-case
// would change (LowerCasedPictureRefusal) are refused before anything is
// asked.
bool SauveDonArea(int index, const std::string& typedName, const std::vector<GaugeSlot>& gauges,
                  const ExtraValueList& extras, const DataFileSaveHooks& hooks);

}  // namespace vq::wb
