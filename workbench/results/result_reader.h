// Reading result files into the shared state for the analysis: the list of
// result files of a sequence (LecSeq), and the load of one of them (LecRes):
// its sections, its pattern records, then the mesh, the displacements, the
// strains and their ranges. No window is touched: what belongs to the
// analysis window's own boxes and to the strain-gauge control is handed back
// in ResultSections, and status-line texts go to a callback.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vq::wb {

using StatusSink = std::function<void(const std::string&)>;

// A complete gauge entry of [GAGES] (type as written; the control turns any
// value other than 0, 1 and 2 into a linear gauge).
struct FileGauge {
  std::string name;
  int32_t type = 0;
  int32_t xdep = 0, ydep = 0, xarr = 0, yarr = 0;
};

// What a load hands back for the window.
struct ResultSections {
  bool extraPresent = false;           // [EXTRA] with number > 0: the lists are replaced
  std::vector<std::string> extraNames;   // the names, in order (Combo3)
  std::vector<std::string> extraValues;  // the values paired with them, "" where missing (List3)
  int32_t gaugeCount = 0;              // Number of [GAGES]
  std::vector<FileGauge> gauges;       // the complete entries, in file order
  std::string failure;                 // the failure text when the load stopped
  std::vector<std::string> notes;      // what was refused or corrected while reading
};

// Fills SeqFilePath, SeqFileName and SeqCount from CurrentFile: a name
// ending in "seq" (exactly) is a sequence file whose lines name data files
// (each becomes the same name with ".res" in place of its 4-character
// extension, in LastDir); any other file is the one result. Blank lines and
// lines too short to hold a name are passed over; at most 2048 files are
// listed. False when the list is empty.
bool LecSeq(const StatusSink& status = {});

// Loads result file `index` (1..SeqCount) of the list: [CLFSEC] of the
// configuration file, [PICTURES] (a missing PicRef or PicDef stops the load
// with "This file :... is not right formatted, no data could be retrieved from
// this file"), the picture size, [PARAMETERS] and the table sizes for the
// first file, [EXTRA], [MATERIAL], [OUTLINES], [CLF], [FISSURE], [UNIT],
// [GAGES] and the records of [RESULTS]; the means MeanU, MeanV; the view
// (ViewZoom, ViewSpanX, ViewSpanY) unless keepView is set; the status
// line "Number of patterns : ..."; then BuildMesh, ValidateElements,
// MinMaxDeplacement and MinMaxDeformation. True when the file was loaded.
bool LecRes(int32_t index, int16_t keepView, const StatusSink& status = {}, ResultSections* sections = nullptr);

// The status-line text of a failed load.
std::string NotRightFormattedText(const std::string& path);

}  // namespace vq::wb
