/*
 * Small helpers shared by the windows: segment angles, a guarded logarithm, the colour of a scaled
 * value, a product of matrices indexed from 1, the result-grid cell under a point, and the head
 * lines of written files. ValueColor and GridIndexAt read the workbench state at each call,
 * WriteReleaseSection takes its version from it, and StoreLastDir copies LastDir into the
 * configuration file.
 */
#include "core/shared_routines.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "core/parameter_limits.h"
#include "number_format.h"
#include "profile.h"

namespace vq::wb {

double SegmentDirection(double a, double b, double c, double d) {
  const double length = std::sqrt((c - a) * (c - a) + (d - b) * (d - b));
  // Coincident points would divide by zero below; they give the angle 0 instead.
  if (length == 0.0) return 0.0;
  return PolarAngle((d - b) / length, (c - a) / length);
}

// For example x = 1000 gives 3; zero, negative values and NaN (which fails x > 0) give 0.
double Log10Safe(double x) { return x > 0.0 ? std::log(x) / std::log(10.0) : 0.0; }

namespace {

// A colour component: nearest whole number (halves to even), at most 255.
int Component(double v) {
  double r = RoundHalfEven(v);
  // The negated test catches both negative values and NaN, and both map to 0.
  if (!(r >= 0.0)) return 0;
  return r > 255.0 ? 255 : static_cast<int>(r);
}

int32_t Rgbd(double red, double green, double blue) { return Rgb(Component(red), Component(green), Component(blue)); }

}  // namespace

int32_t ValueColor(double t, int palette) {
  const WorkbenchState& s = State();
  if (std::isnan(t) || t > 1.0 || t < 0.0) {
    if (s.ShowOutOfRange == 0) return Rgb(50, 100, 200);
    const bool above = t > 1.0;  // not a number counts as below the scale
    switch (palette) {
      case 0: return above ? Rgb(255, 0, 0) : Rgb(0, 0, 255);
      case 1: return above ? Rgb(255, 255, 255) : Rgb(0, 0, 0);
      case 2: return above ? Rgb(255, 255, 255) : Rgb(0, 0, 255);
      default: return 0;
    }
  }
  // A count of levels below 1 falls back to 100 levels.
  const int levels = s.NbColorLevels >= 1 ? s.NbColorLevels : 100;
  t = Int(t * levels) / levels;
  switch (palette) {
    case 0: {
      // Components are clamped to 0..255 by Component: t = 0 gives (0, 0, 560), shown as pure
      // blue; t = 0.5 gives x = 510, (0, 255, 50); t = 1 gives x = 1020, (560, 0, 0), shown as
      // pure red.
      const double x = 1020.0 * t;
      if (x <= 510.0) return Rgbd(0.0, x, 560.0 - x);
      return Rgbd(x - 460.0, 1020.0 - x, 0.0);
    }
    case 1: {
      const double g = 255.0 * t;
      return Rgbd(g, g, g);
    }
    case 2: {
      // Seven bands of width 1/7, each ramping one component: blue to cyan, cyan to green, green
      // to yellow, yellow to red, red to magenta, magenta to black, then black to white at t = 1.
      const double t7 = t * 7.0;
      if (t < 1.0 / 7) return Rgbd(0.0, 255.0 * t7, 255.0);
      if (t < 2.0 / 7) return Rgbd(0.0, 255.0, 255.0 * (2.0 - t7));
      if (t < 3.0 / 7) return Rgbd(255.0 * (t7 - 2.0), 255.0, 0.0);
      if (t < 4.0 / 7) return Rgbd(255.0, 255.0 * (4.0 - t7), 0.0);
      if (t < 5.0 / 7) return Rgbd(255.0, 0.0, 255.0 * (t7 - 4.0));
      if (t < 6.0 / 7) {
        const double v = 255.0 * (6.0 / 7 - t) / (1.0 / 7);
        return Rgbd(v, 0.0, v);
      }
      const double k = 255.0 * (t - 6.0 / 7) / (1.0 / 7);
      return Rgbd(k, k, k);
    }
    // An unknown palette paints values in range white, but out-of-range values 0.
    default: return Rgb(255, 255, 255);
  }
}

bool MatrixProduct(const Array2D<double>& A, double n, double m, const Array2D<double>& B, double p,
                   Array2D<double>& C) {
  const int32_t rows = WholeNumber(n), inner = WholeNumber(m), cols = WholeNumber(p);
  if (rows < 1 || cols < 1) return true;  // nothing to compute
  // Sizes are checked before anything is written, so a matrix too small leaves C untouched.
  if (A.MaxX() < rows || B.MaxY() < cols || C.MaxX() < rows || C.MaxY() < cols) return false;
  if (inner > 0 && (A.MaxY() < inner || B.MaxX() < inner)) return false;
  // With inner below 1 the k loop never runs and C is set to zero over 1..n x 1..p.
  for (int32_t i = 1; i <= rows; ++i)
    for (int32_t j = 1; j <= cols; ++j) {
      C(i, j) = 0.0;
      for (int32_t k = 1; k <= inner; ++k) C(i, j) = C(i, j) + A(i, k) * B(k, j);
    }
  return true;
}

int32_t GridIndexAt(double x, double y) {
  const WorkbenchState& s = State();
  const GridBox& box = s.WorkRectangle;
  const double g = s.GridStep;
  // A step below 1, a NaN step (which fails the test) and a NaN point all give 0.
  if (!(g >= 1.0) || std::isnan(x) || std::isnan(y)) return 0;
  if (x < box.xmin || x > box.xmax || y < box.ymin || y > box.ymax) return 0;
  // Worked case: ymin 0, ymax 100, step 10 gives ny = 11; the point (24, 36) with xmin 0 gives c =
  // Fix(2.9) = 2, r = Fix(4.1) + 1 = 5, index 2 * 11 + 5 = 27. Wide integers keep large rectangles
  // from overflowing before the final check.
  const long long ny = static_cast<long long>(Fix((static_cast<double>(box.ymax) - box.ymin) / g)) + 1;
  const long long c = static_cast<long long>(Fix((x - box.xmin) / g + 0.5));
  const long long r = static_cast<long long>(Fix((y - box.ymin) / g + 0.5)) + 1;
  const long long index = c * ny + r;
  return index < 0 ? 0 : static_cast<int32_t>(index);
}

std::string TodayYyyymmdd() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  // The date is taken in the local time zone, not in UTC.
  localtime_r(&now, &local);
  char buf[48];
  std::snprintf(buf, sizeof buf, "%04d%02d%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
  return buf;
}

void WriteReleaseSection(std::vector<std::string>& lines) { WriteReleaseSection(lines, TodayYyyymmdd()); }

void WriteReleaseSection(std::vector<std::string>& lines, const std::string& date) {
  lines.push_back("; Velquin RESULTS");
  lines.push_back("; Orvalis - Keldor team, laboratory of experimental mechanics");
  lines.push_back("; Institute of materials and structures, 1 avenue des Essais");
  lines.push_back("; 00000 Keldor, Europe");
  lines.push_back("; Telephone : +00 000 000 000");
  lines.push_back("; Mail : support@velquin.example.org   Web : velquin.example.org");
  lines.push_back("; ");
  lines.push_back("; Please report any fault to support@velquin.example.org");
  lines.push_back("[RELEASE]");
  lines.push_back(";Don't modify this section");
  lines.push_back("  name=Velquin");
  // The version line is whatever TitleLine holds when the file is written.
  lines.push_back("  version=" + State().TitleLine);
  lines.push_back("  date=" + date);
}

bool StoreLastDir(std::string* message) {
  const WorkbenchState& s = State();
  std::string error;
  // On success `message` is left untouched; it may be null when the caller wants no text.
  if (WriteProfileString(s.IniPath, "PATH", "LastDir", s.LastDir, &error)) return true;
  if (message) *message = "The folder is not remembered: it could not be stored in the configuration file " +
                          s.IniPath + ":\n" + error;
  return false;
}

}  // namespace vq::wb
