// A result with a known neck, made for the forming-limit tests: along the
// section y = 80 from x = 40 to x = 360 the major (Hencky) strain is
// 20 + 10 cos t percent and the minor strain -5 - 3 cos t + 2 t percent, t
// running from -Pi at the first sample (x = 44) to Pi at the last (x = 356),
// so the neck lies at x = 200 with a major limit strain of 30 % and a minor
// strain there of -8 %, while the minor strain's own minimum (about -8.70 %)
// lies elsewhere. The displacement u(x) integrates the major stretch; v =
// c(x) (y - 80) gives the minor stretch on the section line itself. The
// wave is long against the grid step (10) and the pattern size (16), whose
// averaging lowers the measured peak by about 0.2 %.
#pragma once

#include <cmath>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include "core/workbench_state.h"
#include "test_files.h"
#include "text_file.h"
#include "synthetic_result.h"

namespace flctest {

constexpr double kPi = std::numbers::pi;
constexpr double kBandStart = 40, kBandEnd = 360, kSectionY = 80;
constexpr double kNeckX = 200;     // picture x of the neck
constexpr double kNeckAbscissa = 160;  // its abscissa along the section
constexpr double kMajorLimit = 30, kMinorAtNeck = -8;

inline double T(double x) { return 2 * kPi * (x - kBandStart - 4) / 312 - kPi; }
inline double MajorPercent(double x) { return 20 + 10 * std::cos(T(x)); }
inline double MinorPercent(double x) { return -5 - 3 * std::cos(T(x)) + 2 * T(x); }

// u(x) = integral from 0 to x of (stretch - 1), Simpson's rule.
inline double U(double x) {
  const int n = 400;
  const double h = x / n;
  auto g = [](double s) { return std::exp(MajorPercent(s) / 100) - 1; };
  double sum = g(0) + g(x);
  for (int i = 1; i < n; ++i) sum += (i % 2 ? 4 : 2) * g(i * h);
  return sum * h / 3;
}

inline vqtest::Field NeckField() {
  return [](double x, double y, double& u, double& v) {
    u = U(x);
    v = (std::exp(MinorPercent(x) / 100) - 1) * (y - kSectionY);
  };
}

// The editor's two zones on the section: zone 1 from x = 40 to 190, the gap
// to 210, zone 2 from 210 to 360, each 40 pixels across.
inline std::vector<std::string> ZoneOutlines() {
  auto zone = [](int n, int a, int b) {
    std::vector<std::string> l{"  Nbox" + std::to_string(n) + "=5"};
    const int xs[5] = {a, b, b, a, a}, ys[5] = {60, 60, 100, 100, 60};
    for (int j = 0; j < 5; ++j) {
      const std::string k = std::to_string(n) + "-" + std::to_string(j + 1);
      l.push_back("  x" + k + "=" + std::to_string(xs[j]));
      l.push_back("  y" + k + "=" + std::to_string(ys[j]));
    }
    return l;
  };
  std::vector<std::string> lines{"[OUTLINES]", "  Number=2"};
  for (const std::string& l : zone(1, 40, 190)) lines.push_back(l);
  for (const std::string& l : zone(2, 210, 360)) lines.push_back(l);
  return lines;
}

// Writes the result (patterns every 10 pixels over 20..380 by 40..120, the
// zones as outlines 1 and 2 with the point chosen between them, as the
// editor writes them) and loads it into a fresh state.
inline bool LoadNeckResult(const std::string& name) {
  vqtest::SyntheticResult r;
  r.lima = 400;
  r.hima = 160;
  r.x0 = 20;
  r.x1 = 380;
  r.y0 = 40;
  r.y1 = 120;
  r.field = NeckField();
  r.extraHead = {"[CLF]", "  xstrict=200", "  ystrict=80"};  // the point chosen in the gap
  std::vector<std::string> lines = vqtest::SyntheticResultLines(r);
  // The zones take the place of the work-area outline.
  std::size_t from = 0, to = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i] == "[OUTLINES]") from = i;
    if (from && !to && i > from && !lines[i].empty() && lines[i][0] == '[') to = i;
  }
  std::vector<std::string> out(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(from));
  for (const std::string& l : ZoneOutlines()) out.push_back(l);
  out.insert(out.end(), lines.begin() + static_cast<std::ptrdiff_t>(to), lines.end());
  const std::filesystem::path dir = vq::test::FreshDir("workbench_tools", "flc_" + name);
  const std::filesystem::path file = dir / "neck.res";
  if (!vq::WriteTextLinesAtomic(file.string(), out)) return false;
  if (!vqtest::LoadResult(file)) return false;
  vq::wb::State().IniPath = (dir / "dazeve.ini").string();
  return true;
}

// The band the analysis line tool lays around the section, half-width 20:
// points 1 and 4 at the start, 2 and 3 at the end.
inline void DrawBand(vq::wb::WorkbenchState& s) {
  const double xs[5] = {0, kBandStart, kBandEnd, kBandEnd, kBandStart};
  const double ys[5] = {0, kSectionY - 20, kSectionY - 20, kSectionY + 20, kSectionY + 20};
  for (int k = 1; k <= 4; ++k) {
    s.AosX[k] = xs[k];
    s.AosY[k] = ys[k];
  }
}

}  // namespace flctest
