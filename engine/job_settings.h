// The settings of the current job, as read from its data file (or, for an
// incremental job, from the previous result file) and normalised.
#pragma once

#include <array>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "correlation_parameters.h"
#include "data_file_text.h"

namespace dz {

inline constexpr int kMaxOutlines = 20;
inline constexpr int kMaxOutlinePoints = 50;
inline constexpr int kMaxStartPoints = 20;
inline constexpr int kMaxDataLines = 30000;
inline constexpr int kMaxJobEntries = 5000;
// The longest path the system opens (PATH_MAX less its terminating zero). A
// job entry or a file name inside a data file that is longer names no file:
// it is refused, and only this much of it, and one byte more to tell that
// it was longer, is ever kept (vq::FindDataFileText for the data file).
using vq::kMaxPathBytes;

// The parameters as the data file gives them, and the grid step.
struct DazeveationParameters : vq::CorrelationParameters {
  int GridStep = 8;  // g = 2 * Fix(Lgrid / 2) after normalisation
};

// How a job's Interpolation value is read wherever the engine samples the
// deformed picture or builds its spline table: 0 bilinear, any other value
// spline (a data file edited by hand may hold 2, 7 or -1).
inline bool SamplesBySpline(int interpolation) { return interpolation != 0; }

struct OutlinePoint {
  int x = -10000;
  int y = -10000;
};

struct Outline {
  std::vector<OutlinePoint> points;  // at most kMaxOutlinePoints, closed (last = first)
};

struct StartPoint {
  int x = -1;
  int y = -1;
  int du = -10000;
  int dv = -10000;
};

struct JobSettings {
  std::vector<std::string> DataLines;  // the data file's lines as read
  std::string PicRef, PicDef, PicRefini;  // names as read
  int16_t IncrementalJob = 0;
  std::string ResultFrom;      // value as read
  std::string ResultFromPath;  // JobFolder + value
  DazeveationParameters params;
  double PrecisionStep = 0.01;     // 1 / Precision
  double ConvergenceLimit = 1e-4;  // PrecisionStep squared
  std::vector<Outline> outlines;        // at most kMaxOutlines
  std::vector<StartPoint> startPoints;  // at most kMaxStartPoints
};

}  // namespace dz
