/*
 * Builds the text that the picking tools write: titles, column heads and value rows for a point
 * and for a line profile, and the row for a crack. QuantityGroupOf decides from the displayed
 * quantity whether a row carries one value or the three of its family, and which scale multiplies
 * each. Titles, heads and rows all go through it, so their columns match. Values are read through
 * a FieldSampler, which ResultSampler binds to DonneIso. A displayed-code sample equal to kNoValue
 * drops a point or profile row. ProfileSamples places the positions along a line, clipped to the
 * displayed picture.
 */
#include "tools/selection_values.h"

#include <algorithm>
#include <cmath>

#include "number_format.h"
#include "results/analysis_quantities.h"
#include "results/field_sampling.h"
#include "tools/stress_intensity.h"

namespace vq::wb {

namespace {

// Each head is padded to a fixed width so the heads line up over the values.
constexpr const char* kXHead = "    X     ";
constexpr const char* kYHead = "    Y     ";
constexpr const char* kDsHead = "    Ds    ";

std::string JoinedHeads(const QuantityGroup& group) {
  std::string text;
  // Tabs go only between heads, none before the first or after the last.
  for (std::size_t k = 0; k < group.heads.size(); ++k) text += (k ? "\t" : "") + group.heads[k];
  return text;
}

}  // namespace

std::string QuantityText(const WorkbenchState& s, int32_t code) {
  // An out-of-range code still yields the text " in ", so titles always get a suffix.
  if (code < 0 || code >= static_cast<int32_t>(s.QuantityName.size())) return " in ";
  const auto c = static_cast<std::size_t>(code);
  return s.QuantityName[c] + " in " + s.QuantityUnit[c];
}

// The factor comes from the quantity's scale range, the same one the colour scale uses.
double QuantityScale(const WorkbenchState& s, int32_t code) { return ScaleRangeOf(code, s).factor; }

FieldSampler ResultSampler() {
  return [](double x, double y, int32_t code) { return DonneIso(x, y, code); };
}

QuantityGroup QuantityGroupOf(const WorkbenchState& s, int32_t displayCode) {
  switch (displayCode) {
    case CodeU:
    case CodeV:
    case CodeNorm:
      // Only displacements carry a scale factor; the strain groups below are written with factor
      // 1.0.
      return {{CodeU, CodeV, CodeNorm},
              {QuantityScale(s, CodeU), QuantityScale(s, CodeV), QuantityScale(s, CodeNorm)},
              {"   Displ.1", "   Displ.2", "   Norm   "},
              ", Displacements in " + s.QuantityUnit[CodeU]};
    case CodeE1:
    case CodeE2:
    case CodeE3:
      return {{CodeE1, CodeE2, CodeE3},
              {1.0, 1.0, 1.0},
              {"   Epsi 1 ", "   Epsi 2 ", "   Epsi 3 "},
              ", Hencky Strain in " + s.QuantityUnit[CodeE1]};
    case CodeE11:
    case CodeE22:
    case CodeE12:
      return {{CodeE11, CodeE22, CodeE12},
              {1.0, 1.0, 1.0},
              {"   Epsi 11", "   Epsi 22", "   Epsi 12"},
              ", Green Lagrange Strain in " + s.QuantityUnit[CodeE1]};
    // A lone quantity has an empty suffix, and the titles then use QuantityText instead.
    default: return {{displayCode}, {1.0}, {"   Value  "}, std::string()};
  }
}

std::string GroupValuesText(const WorkbenchState& s, const QuantityGroup& group, double x, double y,
                            const FieldSampler& sample) {
  std::string text;
  for (std::size_t k = 0; k < group.codes.size(); ++k)
    text += (k ? "\t" : "") + ResultText(s, sample(x, y, group.codes[k]) * group.scales[k]);
  // A one-value row gets a trailing tab, so it ends with an empty cell after its value.
  if (group.Single()) text += "\t";
  return text;
}

std::string PointTitle(const WorkbenchState& s) {
  const QuantityGroup group = QuantityGroupOf(s, s.DisplayCode);
  const std::string suffix = group.Single() ? ", " + QuantityText(s, s.DisplayCode) : group.titleSuffix;
  return s.CurrentFileTitle + suffix + kCrLf;
}

std::string PointHeads(const WorkbenchState& s, const std::string& extraNames) {
  return TitleUnderline(s.CurrentFileTitle) + "\t" + extraNames + "\t" + kXHead + "\t" + kYHead + "\t" +
         JoinedHeads(QuantityGroupOf(s, s.DisplayCode)) + kCrLf;
}

std::optional<std::string> PointRow(const WorkbenchState& s, const std::string& extraValues, double x, double y,
                                    const FieldSampler& sample) {
  // Only the displayed code decides; the other members of a group are written whatever their
  // samples are.
  if (sample(x, y, s.DisplayCode) == kNoValue) return std::nullopt;
  // Positions are picture pixels times UnitPX and UnitPY, the calibration of each axis.
  return DisplayedFileName(s) + "\t" + extraValues + "\t" + ResultText(s, s.UnitPX * x) + "\t" +
         ResultText(s, s.UnitPY * y) + "\t" + GroupValuesText(s, QuantityGroupOf(s, s.DisplayCode), x, y, sample) +
         kCrLf;
}

std::string PointMarkText(const WorkbenchState& s, double v) {
  // The mark shows the value scaled like the displayed quantity, in brackets with a blank on
  // either side.
  return " (" + ResultText(s, v * QuantityScale(s, s.DisplayCode)) + ") ";
}

PictureExtent DisplayedPicture(const WorkbenchState& s) {
  PictureExtent picture;
  // A picture with a side of zero or less keeps PictureExtent's defaults.
  if (s.Lima > 0 && s.Hima > 0) {
    picture.width = std::min<double>(s.Lima, kMaxPictureSide);
    picture.height = std::min<double>(s.Hima, kMaxPictureSide);
  }
  return picture;
}

std::vector<ProfileSample> ProfileSamples(double x0, double y0, double x1, double y1, int32_t gridStep,
                                          PictureExtent picture) {
  const double dx = x1 - x0, dy = y1 - y0;
  const double length = std::sqrt(dx * dx + dy * dy);
  std::vector<ProfileSample> samples;
  // A zero-length line, or one whose length is NaN or infinite, gives no sample; NaN fails the
  // test length > 0.
  if (!(length > 0) || !std::isfinite(length)) return samples;
  // The stretch [first, last] of t that lies on the picture.
  double first = 0.0, last = length;
  const double ux = dx / length, uy = dy / length;
  // Along one axis the line is on [0, high] for t between a and b, and the kept stretch shrinks to
  // the overlap. Example: x0 = -10, ux = 1, width 100 give a = 10 and b = 110, so first becomes
  // 10.
  auto clip = [&](double start, double direction, double high) {
    if (direction == 0.0) {
      // Setting last to -1 makes the check first <= last fail, so the result is no sample at all.
      if (start < 0.0 || start > high) last = -1.0;  // beside the picture all along
      return;
    }
    double a = (0.0 - start) / direction, b = (high - start) / direction;
    if (a > b) std::swap(a, b);
    first = std::max(first, a);
    last = std::min(last, b);
  };
  clip(x0, ux, picture.width);
  clip(y0, uy, picture.height);
  if (!(first <= last)) return samples;
  // A grid step of 6 gives a sample every 2 pixels along the line.
  const double step = gridStep / 3.0;
  // Without a grid step only the first end is sampled.
  if (!(step > 0)) {
    // That first end is sampled only when it lies on the picture.
    if (first == 0.0) samples.push_back({0.0, x0, y0});
    return samples;
  }
  // t grows by the step for as long as it stays on the line: the sum, not a
  // count from the length, decides whether the far end is sampled, so a line
  // a whole number of steps long always gets its end sample. A line that
  // enters the picture from afar starts at the first step on it.
  // The picture's edges are found by a division: a hair of rounding must
  // not drop a sample that lies on an edge.
  const auto slack = [](double v) { return 1e-9 * std::max(1.0, std::abs(v)); };
  // With step 2 and first 9.0, ceil(4.5)*2 = 10, the first multiple of the step on the picture.
  // With first 10.0 the slack keeps a quotient such as 5.0000000001 from giving 12.
  const double entry = first > 0.0 ? std::ceil(first / step - slack(first / step)) * step : 0.0;
  // A clipped end is widened by the slack so that a sample on the edge is kept. An unclipped end
  // is the exact line length.
  const double end = last < length ? std::min(length, last + slack(last)) : length;
  for (double t = entry; t <= end; t += step) samples.push_back({t, x0 + t * dx / length, y0 + t * dy / length});
  return samples;
}

std::string ProfileTitle(const WorkbenchState& s) {
  const QuantityGroup group = QuantityGroupOf(s, s.DisplayCode);
  const std::string suffix =
      group.Single() ? ", " + DisplayedFileName(s) + ", " + QuantityText(s, s.DisplayCode) : group.titleSuffix;
  return s.CurrentFileTitle + suffix + kCrLf;
}

std::string ProfileHeads(const WorkbenchState& s, const std::string& extraNames) {
  return extraNames + "\t" + kDsHead + "\t" + kXHead + "\t" + kYHead + "\t" +
         JoinedHeads(QuantityGroupOf(s, s.DisplayCode)) + kCrLf;
}

std::vector<std::string> ProfileRows(const WorkbenchState& s, const std::string& extraValues, double x0, double y0,
                                     double x1, double y1, const FieldSampler& sample) {
  const QuantityGroup group = QuantityGroupOf(s, s.DisplayCode);
  // Ds uses the geometric mean of the two calibrations: with UnitPX 0.5 and UnitPY 2, a t of 10
  // pixels is written as 10.
  const double unit = std::sqrt(s.UnitPX * s.UnitPY);
  std::vector<std::string> rows;
  for (const ProfileSample& p : ProfileSamples(x0, y0, x1, y1, s.GridStep, DisplayedPicture(s))) {
    // Samples without a value are dropped, so Ds can jump between consecutive rows.
    if (sample(p.x, p.y, s.DisplayCode) == kNoValue) continue;
    rows.push_back(extraValues + "\t" + ResultText(s, p.t * unit) + "\t" + ResultText(s, s.UnitPX * p.x) + "\t" +
                   ResultText(s, s.UnitPY * p.y) + "\t" + GroupValuesText(s, group, p.x, p.y, sample) + kCrLf);
  }
  return rows;
}

std::string CrackRow(const WorkbenchState& s, const std::string& extraValues) {
  // The crack row is built in full by StressIntensityRow from the displayed file's name and the
  // extra values.
  return vq::tools::StressIntensityRow(s, DisplayedFileName(s), extraValues);
}

}  // namespace vq::wb
