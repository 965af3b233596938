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

struct WorkbenchState;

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
  bool extraPresent = false;           // [EXTRA] with number > 0
  std::vector<std::string> extraNames;   // the names, in order (Combo3)
  std::vector<std::string> extraValues;  // the values paired with them, "" where missing (List3)
  int32_t gaugeCount = 0;              // Number of [GAGES]
  std::vector<FileGauge> gauges;       // the complete entries, in file order
  std::string failure;                 // the failure text when the load stopped
  std::vector<std::string> notes;      // what was refused or corrected while reading
};

// What the listing of a sequence could not take.
struct SequenceListing {
  bool unreadable = false;             // the sequence file could not be read
  bool overCapacity = false;           // it names more than kMaxSeq files (refused whole)
  std::vector<std::string> leftOut;    // entries that name no data file, as written
};

// Fills SeqFilePath, SeqFileName and SeqCount from CurrentFile: a name
// ending in "seq" (exactly) is a sequence file, read by the workbench's one
// reader of sequence files (relative entries in LastDir, an entry beginning
// with "/" absolute); any other file is the one result. Each entry names a
// data file, a name and a 4-character extension such as ".don": its result is
// the same file with ".res" in place of the extension, and SeqFileName is the
// result's file name (without folders). An entry without such a name is left
// out and given back in `listing`, as are a file that cannot be read and
// one of more than kMaxSeq names. False when the list is empty.
bool LecSeq(const StatusSink& status = {}, SequenceListing* listing = nullptr);

// The message that names what the listing left out of `sequencePath`; empty
// when it left out nothing.
std::string LeftOutText(const std::string& sequencePath, const SequenceListing& listing);

// The state of an analysis window that has read no result yet: no view span,
// no pattern, no mesh and no means, so that nothing is drawn and no value is
// sampled until a load succeeds; no forming-limit determination either.
void ForgetResult();

// No forming-limit profile: its samples, their used flags, the section and
// its gap, the graph's bounds, the fit and the picked sample all go, so that
// nothing of it is drawn and a next profile is taken whole. The side option
// stays as its box shows it.
void ForgetFlcProfile(WorkbenchState& s);

// Loads result file `index` (1..SeqCount) of the list: [CLFSEC] of the
// configuration file, [PICTURES] (a missing PicRef or PicDef stops the load
// with "This file :... is not right formatted, no data could be retrieved from
// this file", a picture name longer than any path with "The result file ...
// cannot be opened: " and why, RefusedDataFileText), the picture size,
// [PARAMETERS] and the table sizes for the first file, [EXTRA], [MATERIAL],
// [OUTLINES], [CLF], [FISSURE], [UNIT], [GAGES] and the records of
// [RESULTS]; the means MeanU, MeanV; the view
// (ViewZoom, ViewSpanX, ViewSpanY) unless keepView is set; the status
// line "Number of patterns : ..."; then BuildMesh, ValidateElements,
// MinMaxDeplacement and MinMaxDeformation. True when the file was loaded.
bool LecRes(int32_t index, int16_t keepView, const StatusSink& status = {}, ResultSections* sections = nullptr);

// The status-line text of a failed load.
std::string NotRightFormattedText(const std::string& path);

}  // namespace vq::wb
