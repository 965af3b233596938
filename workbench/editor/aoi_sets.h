// Named area-of-interest sets: a copy of what the user prepared on one data
// file (outlines, gauges, start points, extra values, calibration, material,
// forming-limit area and crack) in the file "<name>-aoi.ini" of the start
// folder, and the list of saved names in [AOI] of the configuration file.
// Set files are written whole or not at all; names are checked as every
// typed name that becomes part of a file name.
#pragma once

#include <string>
#include <vector>

#include "editor/data_file_writer.h"
#include "editor/extra_values.h"
#include "named_set_list.h"

namespace vq::wb {

// The set the data-set navigation carries from one data file to the next.
// The user cannot store a set of this name (it would be replaced unseen).
inline constexpr const char* kTemporaryAoi = "Temp";

// StartDir/<name>-aoi.ini
std::string AoiFilePath(const std::string& name);

// Writes the set file of `name` from the state. False, with `message`, when
// the name cannot be part of a file name or the file cannot be written (the
// old file then stays as it was).
bool SauveAOI(const std::string& name, const std::vector<GaugeSlot>& gauges, const ExtraValueList& extras,
              std::string* message);

// The Enter key in the name box or the save button, with the box's text:
// a listed name (equal as typed) rewrites its set file only; a new name (the
// text without its outer blanks, "Default" when nothing is left) gets its set
// file and then goes first in the list, which is written to [AOI] at once.
// The name of the carried set and names that cannot be file names are
// refused: nothing is written and `message` says why.
// `added`: a new first name, the box is refilled.
using AoiStored = vq::NamedSetList::Stored;
AoiStored StoreAOISet(vq::NamedSetList& list, const std::string& typed, const std::vector<GaugeSlot>& gauges,
                      const ExtraValueList& extras);

}  // namespace vq::wb
