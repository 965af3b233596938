// The data file as the editor reads it back: every line that the writer
// (data_file_writer.h) puts in a data file, read with the profile rules of
// the system into one plain record before the editor changes anything. The
// whole file is read and checked first: a file that names no pictures, or
// whose counts go beyond what the editor's tables hold, is refused as a
// whole, so a refused file never leaves half of itself in the editor.
//
// Missing values are never carried as markers: a missing coordinate or
// displacement is stored as 0, and a start point without both displacements
// is unsolved, so nothing read here can reach a file written back as a
// marker.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "correlation_parameters.h"
#include "editor/data_file_writer.h"
#include "editor/extra_values.h"

namespace vq::wb {

// Names a data file may hold in [EXTRA], and gauge slots in [GAGES] (the
// gauge control's table).
constexpr int kMaxExtraValues = 1000;
constexpr int kMaxGaugeSlots = 256;

struct ReadOutline {
  int32_t nbox = 0;              // points, the closing repeat included
  std::vector<int32_t> x, y;     // points 1..nbox at 0..nbox-1
};

struct ReadStartPoint {
  int32_t x = 0, y = 0, du = 0, dv = 0;
  bool solved = false;  // both du and dv were in the file
  bool placed = false;  // both x and y were in the file
};

// The head: what every member of a set gives, also when its areas come from
// elsewhere.
struct DataFileHead {
  int32_t releaseDate = -1;  // -1: none in the file
  std::string picRef, picDef;
  // [PARAMETERS] with the reader's defaults for missing keys.
  vq::CorrelationParameters parameters;
  std::string unitNameX = "Pixel", unitNameY = "Pixel";
  double unitPX = 1, unitPY = 1;
  // [EXTRA] with a count above 0: the names found and their values; empty
  // when the file gives no count (the editor then keeps its own list).
  std::optional<ExtraValueList> extras;
};

// The body: material, forming-limit area, crack, areas, gauges, start points.
struct DataFileBody {
  double youngModulus = 210000, poissonRatio = 0.3;
  bool flcDefined = false;
  int32_t xstrict = 0, ystrict = 0;
  bool fissureDefined = false;
  double xFissureDep = 0, yFissureDep = 0, xFissureArr = 0, yFissureArr = 0, rayonFissure = 0;
  std::vector<ReadOutline> outlines;  // ordinary outlines in file order (gauge boxes left out)
  std::vector<GaugeSlot> gauges;      // complete gauges in file order
  std::vector<ReadStartPoint> startPoints;  // 1..Number at 0..Number-1
};

struct DataFileContent {
  DataFileHead head;
  DataFileBody body;
};

enum class DataFileRead {
  Ok,
  NotFormatted,    // no such file, or no PicRef / PicDef
  BeyondCapacity,  // a count larger than the editor's tables
  TooLongValue,    // a picture name longer than any path (kMaxPathBytes)
};

// Reads the data file at `path`. Its picture names are read as every reader
// of data files reads them (FindDataFileText): never held whole, "not found"
// missing. On anything but Ok, `message` says why in the words the editor
// shows ("This file :<path> is not right formatted, no data could be
// retrieved from this file", the file's name followed by the count that
// does not fit, or "The data file <path> cannot be opened: " and which name
// is too long).
DataFileRead ReadDataFile(const std::string& path, DataFileContent& content, std::string* message);

// Reads an area-of-interest set file (the data file's sections without
// pictures or parameters) into `content`; a file that is not there reads as
// one without any section. BeyondCapacity (with `message`) for counts the
// editor's tables cannot hold.
DataFileRead ReadAreaSetFile(const std::string& path, DataFileContent& content, std::string* message);

// The [PICTURES] PicRef of a data file as FindDataFileText reads it (one
// longer than any path is cut one byte beyond, and so differs from every
// name that can be opened), or nothing (missing file or key).
std::optional<std::string> ReadPicRefName(const std::string& path);

// The set the editor works on, from CurrentFile (the file chosen in the
// input-data window), CurrentFileTitle and LastDir. A name ending in "seq"
// (as it stands: "SEQ" is one data file) is a sequence file whose lines are
// the members, each a data file of LastDir; anything else is one data file.
// A sequence is sequential (SequenceMode 0) when every member names the
// reference picture of the member before it, incremental (1) otherwise; of
// an incremental set only the first member is edited (SeqCount 1).
// `fileWritten` is cleared for the members. The result tells whether the
// navigation's "enddata" is offered; `message` is set when the set was cut
// to the members that can be kept or the sequence file gives no member.
struct DataFileSet {
  bool endDataShown = false;
  std::string message;
};
DataFileSet LecSeq(std::vector<int16_t>& fileWritten);

}  // namespace vq::wb
