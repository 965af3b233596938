// Example job sets for the engine: speckle pictures with a known
// displacement field, data files with an outline and a start point, the job
// list, and a summary of the results against the known field. Used by the
// end-to-end tests, the example maker of the README and the benchmark.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "speckle.h"

namespace vqtest {

struct DataFileSpec {
  std::string picRef, picDef, picRefini;  // file names (lower-case)
  std::string resultFrom;                 // incremental pairs only
  int lpatMin = 16, lpatMax = 16, lgrid = 10;
  int interpolation = 1, criterion = 1, largeStrain = 0, precision = 100;
  // Closed outlines (last point = first).
  std::vector<std::vector<std::pair<int, int>>> outlines;
  struct Start {
    int x, y, du, dv;
  };
  std::vector<Start> startPoints;
};

// The data file's lines as the editor writes them (head, [PICTURES],
// [INCREMENTAL], [PARAMETERS], [OUTLINES], [STARTPOINTS]).
std::vector<std::string> DataFileLines(const DataFileSpec& spec);
bool WriteDataFile(const std::string& path, const DataFileSpec& spec);

// The data file of a later pair of an incremental set, as written for such
// pairs: its two pictures, the set's first picture and the previous result,
// and none of the sections that the engine takes from that result.
bool WriteLaterPairDataFile(const std::string& path, const std::string& picRef, const std::string& picDef,
                            const std::string& picRefini, const std::string& resultFrom);

// A chain of two jobs in `folder`: the direct job `direct` (d.don), an
// incremental job on its result d.res from direct.picDef to `nextPicture`
// (i.don), and the job list entre.dat naming both.
bool WriteDirectThenIncremental(const std::string& folder, const DataFileSpec& direct,
                                const std::string& nextPicture);

// A rectangle as a closed outline.
std::vector<std::pair<int, int>> Rectangle(int x0, int y0, int x1, int y1);

// One job of a set and the field its result should show, from the first
// picture of its chain.
struct ExampleJob {
  std::string dataFile;  // name in the set's folder
  std::string title;
  DisplacementField truth;
};

struct ExampleOptions {
  int size = 512;
  uint32_t seed = 20261214;
  int lpat = 16;
  int lgrid = 10;
  int margin = 48;  // the outline keeps this far from the picture's border
};

// The jobs of the example set with their known fields (nothing written).
std::vector<ExampleJob> ExampleJobs(const ExampleOptions& options = {});
// Writes the README's example into `folder`: direct jobs for a sub-pixel
// shift, a uniform strain of 2 % and a sinusoid of wavelength 256 px and
// amplitude 1 px, and an incremental set of four pictures (three pairs,
// each shifted 0.35, 0.25 px from the one before); and entre.dat.
std::vector<ExampleJob> WriteExampleSet(const std::string& folder, const ExampleOptions& options = {});

struct ResultSummary {
  bool read = false;
  int records = 0, good = 0, bad = 0;
  double meanError = 0, maxError = 0;  // |(d1, d2) - truth| over good records, pixels
};
ResultSummary SummariseResult(const std::string& resultPath, const DisplacementField& truth);

}  // namespace vqtest
