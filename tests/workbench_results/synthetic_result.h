// Synthetic result files for the result-model tests: the data-file head of
// the example set with the picture size, then one record per pattern made by
// the engine's record writer from a known displacement field at the corners
// of the pattern, so that the field of every record is that field's bilinear
// interpolant (exact for affine fields).
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "job_data.h"

namespace vqtest {

using Field = std::function<void(double x, double y, double& u, double& v)>;

// u = u0 + a (x - x0) + b (y - y0), v = v0 + c (x - x0) + d (y - y0).
Field AffineField(double a, double b, double c, double d, double u0 = 0, double v0 = 0, double x0 = 0,
                  double y0 = 0);

struct SyntheticResult {
  int lima = 200, hima = 160;  // 0: no Lima / Hima keys
  int lgrid = 10, lpatMin = 16, lpatMax = 16;
  int recordSize = 16;  // pattern size written in each record; 0 for none
  int x0 = 40, x1 = 160, y0 = 40, y1 = 120;  // the block of pattern centres (multiples of the step)
  Field field = AffineField(0, 0, 0, 0);
  std::set<std::pair<int, int>> badCentres;   // written with flag 0
  std::vector<std::pair<int, int>> centres;  // when not empty: these centres instead of the block
  std::vector<std::string> extraHead;        // lines added before [MODULE]
  // When not empty: these outlines (points in picture pixels) instead of the
  // one work area around the block, such as the editor's two forming-limit
  // zones.
  std::vector<std::vector<std::pair<int, int>>> outlines;
  std::map<std::pair<int, int>, Field> fieldAt;  // another field for some patterns
};

// The engine's record of a pattern of size L centred at (x, y), fitted to the
// field at the pattern's four corner pixels.
dz::PatternRecord RecordFromField(const Field& f, int x, int y, int L, int16_t flag);

std::vector<std::string> SyntheticResultLines(const SyntheticResult& r);
std::filesystem::path WriteSyntheticResult(const std::filesystem::path& dir, const std::string& name,
                                           const SyntheticResult& r);

// A fresh state with the defaults of the analysis window, and the file as
// the chosen one.
void FreshAnalysisState(const std::filesystem::path& file);
// LecSeq and LecRes(1, 0) on a file; the status lines said.
bool LoadResult(const std::filesystem::path& file, std::vector<std::string>* status = nullptr);

}  // namespace vqtest
