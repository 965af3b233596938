/*
 * Saves named area-of-interest sets. SauveAOI checks the name, then writes the lines built from
 * the state, gauges and extra values to the set's file in one write; StoreAOISet passes that
 * writer to the named set list, together with the reserved name and the text that refuses it.
 */
#include "editor/aoi_sets.h"

#include "core/workbench_state.h"
#include "text_file.h"
#include "user_names.h"

namespace vq::wb {

std::string AoiFilePath(const std::string& name) { return State().StartDir + "/" + name + "-aoi.ini"; }

bool SauveAOI(const std::string& name, const std::vector<GaugeSlot>& gauges, const ExtraValueList& extras,
              std::string* message) {
  // Checked before any write, so a refused name writes nothing; `message` may be null.
  const vq::NameCheck check = vq::CheckUserName(name);
  if (!check.accepted) {
    if (message) *message = check.message;
    return false;
  }
  std::string error;
  if (!vq::WriteTextLinesAtomic(AoiFilePath(name), AoiFileLines(State(), gauges, extras), &error)) {
    if (message) *message = "The area of interest " + name + " could not be saved: " + error;
    return false;
  }
  return true;
}

AoiStored StoreAOISet(vq::NamedSetList& list, const std::string& typed, const std::vector<GaugeSlot>& gauges,
                      const ExtraValueList& extras) {
  return list.StoreWithFile(
      typed, kTemporaryAoi,
      std::string("The name ") + kTemporaryAoi +
          " is kept for the areas carried from one data file to the next: give another name.",
      [&](const std::string& name, std::string* message) { return SauveAOI(name, gauges, extras, message); });
}

}  // namespace vq::wb
