/*
 * Builds result files for the tests from a known displacement field and loads them back.
 * AffineField gives the field, RecordFromField turns it into one pattern record from its values at
 * the pattern's four corners, and SyntheticResultLines puts one record per centre after a
 * data-file head and the module and results headers. WriteSyntheticResult saves those lines, then
 * LoadResult resets the shared workbench state and reads the file with LecSeq and LecRes.
 */
#include "synthetic_result.h"

#include "core/workbench_state.h"
#include "example_set.h"
#include "results/result_reader.h"
#include "text_file.h"

namespace vqtest {

namespace fs = std::filesystem;

Field AffineField(double a, double b, double c, double d, double u0, double v0, double x0, double y0) {
  // Captures all eight values by copy, so the field outlives the call's arguments.
  return [=](double x, double y, double& u, double& v) {
    u = u0 + a * (x - x0) + b * (y - y0);
    v = v0 + c * (x - x0) + d * (y - y0);
  };
}

dz::PatternRecord RecordFromField(const Field& f, int x, int y, int L, int16_t flag) {
  // L / 2 is integer division: for L = 16 and x = 40 the corners are at 32 and 48; for an odd L =
  // 11 they are at 35 and 46.
  const double left = x - L / 2, top = y - L / 2;
  double tl[2], tr[2], bl[2], br[2];
  f(left, top, tl[0], tl[1]);
  f(left + L, top, tr[0], tr[1]);
  f(left, top + L, bl[0], bl[1]);
  f(left + L, top + L, br[0], br[1]);
  dz::PatternRecord r;
  r.flag = flag;
  r.x = x;
  r.y = y;
  // Bilinear coefficients over the unit square: u(s, t) = du + au s + bu t + cu s t, with (0, 0)
  // at the top-left corner; cu is zero for an affine field.
  r.field.au = tr[0] - tl[0];
  r.field.bu = bl[0] - tl[0];
  r.field.cu = br[0] - bl[0] - tr[0] + tl[0];
  r.field.du = tl[0];
  r.field.av = tr[1] - tl[1];
  r.field.bv = bl[1] - tl[1];
  r.field.cv = br[1] - bl[1] - tr[1] + tl[1];
  r.field.dv = tl[1];
  // Value at s = t = 1/2, the middle of the corners.
  r.d1 = r.field.au / 2 + r.field.bu / 2 + r.field.cu / 4 + r.field.du;
  r.d2 = r.field.av / 2 + r.field.bv / 2 + r.field.cv / 4 + r.field.dv;
  r.startPoint = 1;
  r.size = L;
  return r;
}

std::vector<std::string> SyntheticResultLines(const SyntheticResult& r) {
  DataFileSpec spec;
  spec.picRef = "ref.bmp";
  spec.picDef = "def.bmp";
  spec.lpatMin = r.lpatMin;
  spec.lpatMax = r.lpatMax;
  spec.lgrid = r.lgrid;
  spec.outlines = r.outlines;
  if (spec.outlines.empty()) spec.outlines = {Rectangle(r.x0, r.y0, r.x1, r.y1)};
  spec.startPoints = {{(r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2, 0, 0}};
  std::vector<std::string> lines = DataFileLines(spec);
  if (r.lima > 0) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
      // Lima and Hima go right after the PicDef line; with no such line none are written.
      if (lines[i].rfind("  PicDef=", 0) == 0) {
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                     {"  Lima=" + std::to_string(r.lima), "  Hima=" + std::to_string(r.hima)});
        break;
      }
    }
  }
  lines.insert(lines.end(), r.extraHead.begin(), r.extraHead.end());
  lines.push_back("[MODULE]");
  lines.push_back(dz::kModuleBanner);
  lines.push_back("[RESULTS]");
  // Rounds an odd step down to even (7 gives 6); a step of 0 or 1 gives g = 0 and no block, which
  // keeps the loop from never ending.
  const int g = 2 * (r.lgrid / 2);
  std::vector<std::pair<int, int>> centres = r.centres;
  if (centres.empty() && g > 0) {
    for (int x = r.x0; x <= r.x1; x += g)
      for (int y = r.y0; y <= r.y1; y += g) centres.emplace_back(x, y);
  }
  // Without a size in the records, the patterns are those the engine solves
  // at its own rounding of LpatMin.
  dz::DazeveationParameters params;
  params.LpatMin = r.lpatMin;
  params.LpatMax = r.lpatMax;
  dz::NormaliseParams(params);
  const int L = r.recordSize > 0 ? r.recordSize : params.LpatMin;
  for (const auto& [x, y] : centres) {
    const int16_t flag = r.badCentres.count({x, y}) ? int16_t{0} : int16_t{-1};
    const auto own = r.fieldAt.find({x, y});
    dz::PatternRecord rec = RecordFromField(own != r.fieldAt.end() ? own->second : r.field, x, y, L, flag);
    rec.size = r.recordSize;
    for (std::string& l : dz::PatternRecordLines(rec)) lines.push_back(std::move(l));
  }
  return lines;
}

fs::path WriteSyntheticResult(const fs::path& dir, const std::string& name, const SyntheticResult& r) {
  const fs::path p = dir / name;
  vq::WriteTextLinesAtomic(p.string(), SyntheticResultLines(r));
  return p;
}

void FreshAnalysisState(const fs::path& file) {
  vq::wb::ResetState();
  vq::wb::WorkbenchState& s = vq::wb::State();
  vq::wb::SetStartupDefaults(s);
  s.InitialConfig = -1;
  s.OnInitialPicture = -1;
  s.ViewZoom = 1.0;
  s.AxisAngle = 0.0;
  s.AxisCos2 = 1.0;
  s.AxisSin2 = 0.0;
  s.StepIndex = 1;
  s.CurrentFile = file.string();
  s.CurrentFileTitle = file.filename().string();
  s.LastDir = file.parent_path().string();
}

bool LoadResult(const fs::path& file, std::vector<std::string>* status) {
  FreshAnalysisState(file);
  // The callback gathers status lines only when a vector is given; only LecRes's result is
  // returned.
  vq::wb::LecSeq();
  return vq::wb::LecRes(1, 0, [&](const std::string& t) {
    if (status) status->push_back(t);
  });
}

}  // namespace vqtest
