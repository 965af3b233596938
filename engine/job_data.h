// Reading a job's data file (or, for an incremental job, the sections of its
// previous result), bringing its parameters into the engine's ranges, and the
// text of result files.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "bilinear_field.h"
#include "engine_host.h"
#include "job_settings.h"

namespace dz {

// The engine's identification: window caption and the line under [MODULE].
inline constexpr const char* kModuleBanner = "Velquin / Dazeve - Version 4.21.0 - Orvalis - Keldor";

// Reads the data file at `path` into `settings`. Names inside the file
// (ResultFrom) are taken relative to `jobFolder`. -1 when read, 0 when the file
// cannot be read, lacks its pictures (after a message through the host), has
// an unusable Precision, names its previous result or, in an incremental
// job, its first picture by a name longer than any path (kMaxPathBytes), or
// holds more than the engine's tables take (each after a log line of its
// own). Picture names are kept to kMaxPathBytes + 1 bytes: a longer one is
// refused when its picture is loaded. For a file that cannot be read or is
// empty, `unreadable` (when given) says why.
int16_t ReadJobData(const std::string& path, const std::string& jobFolder, JobSettings& settings,
                    EngineHost& host, std::string* unreadable = nullptr);

// Pattern sizes into 6..32, even, min <= max (vq::EvenPatternSizes); Lgrid
// into 2..20 and the grid step g = 2 * trunc(Lgrid / 2).
void NormaliseParams(DazeveationParameters& params);

// The result file of a data file: same folder, the file name less its last
// three characters followed by "res", the file name lower-cased.
std::string ResultPathFor(const std::string& jobPath);

// One processed pattern as written under [RESULTS].
struct PatternRecord {
  int16_t flag = 0;  // -1 good, 0 bad
  int x = 0, y = 0;  // pattern centre, reference pixels
  double d1 = 0, d2 = 0;  // centre displacement
  BilinearField field;
  int startPoint = 0;
  int size = 0;
  int badCount = 0;
};

// The four lines of a record. A record holding a value that is not finite
// is written as a bad one (flag 0).
std::vector<std::string> PatternRecordLines(const PatternRecord& r);
// The head of a direct job's result file: the data file's lines, [MODULE],
// the banner, [RESULTS].
std::vector<std::string> DirectResultHead(const JobSettings& settings);

// Reads a record back from its four lines; false when they are not a record:
// line 1 not five number fields at single blanks (blanks before and after
// allowed), lines 2 and 3 not four number fields, line 4 not three whole
// numbers, a flag other than -1 or 0, a coordinate or a count beyond the
// 32-bit range, or a value that is not finite. `r` is set only on success.
bool ParsePatternRecord(const std::vector<std::string>& lines, std::size_t first, PatternRecord& r);
// The same on the record's four lines.
bool ParsePatternRecord(std::string_view line1, std::string_view line2, std::string_view line3,
                        std::string_view line4, PatternRecord& r);

// The line that opens the records of a result file: its first nine
// characters are "[RESULTS]" in any letter case.
bool IsResultsLine(std::string_view line);

}  // namespace dz
