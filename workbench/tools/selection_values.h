// The value tables of a selection point and of a line profile, as the data
// collector shows them and the clipboard carries them: one tab between
// fields, CR LF at the end of every line, column heads of 10 characters and
// every number in ResultFormat (10 characters), so that a value stands under
// its head in a fixed-width font and the table pastes into a spreadsheet
// column by column. Plain text only: the window that shows a table and the
// picture that marks it are elsewhere.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/workbench_state.h"
#include "tools/table_rows.h"

namespace vq::wb {

// The value of quantity `code` at picture point (x, y); kNoValue where the
// result has none. Tables sample through DonneIso unless a test gives another.
using FieldSampler = std::function<double(double x, double y, int32_t code)>;
FieldSampler ResultSampler();

inline constexpr const char* kCrLf = "\r\n";

// The calibration factor of quantity `code`: units per pixel for the
// displacements, 1 for every other quantity. The colour scale, the tables
// and the point labels all show a value times this factor.
double QuantityScale(const WorkbenchState& s, int32_t code);

// The quantities read together with the displayed one: the displacements,
// the principal strains or the strain components; any other quantity is
// read alone.
struct QuantityGroup {
  std::vector<int32_t> codes;      // read in this order
  std::vector<double> scales;      // factor of each value (the calibration)
  std::vector<std::string> heads;  // column heads, 10 characters each
  std::string titleSuffix;         // empty for a quantity read alone
  bool Single() const { return codes.size() == 1; }
};
QuantityGroup QuantityGroupOf(const WorkbenchState& s, int32_t displayCode);

// The name of the displayed result file (the first column of the rows), the
// underline above those names and a number in ResultFormat: shared with the
// other tools' tables.
using vq::tools::DisplayedFileName;
using vq::tools::TitleUnderline;
using vq::tools::ResultText;
// The quantity's name & " in " & its unit.
std::string QuantityText(const WorkbenchState& s, int32_t code);


// The group's values at (x, y), joined by tabs; a value read alone is
// followed by one more tab.
std::string GroupValuesText(const WorkbenchState& s, const QuantityGroup& group, double x, double y,
                            const FieldSampler& sample);

// Table of single points: title, heads and the row of a point; no row where
// the displayed quantity has no value.
std::string PointTitle(const WorkbenchState& s);
std::string PointHeads(const WorkbenchState& s, const std::string& extraNames);
std::optional<std::string> PointRow(const WorkbenchState& s, const std::string& extraValues, double x, double y,
                                    const FieldSampler& sample);
// What the picture shows beside a marked point: " (" value ") ", the value
// `v` of the displayed quantity as DonneIso gives it, shown in the units of
// the colour scale.
std::string PointMarkText(const WorkbenchState& s, double v);

// A line profile is sampled every GridStep / 3 pixels from its first end:
// t = 0, s, 2s, ... (each the previous plus s) while t is not beyond the
// line's length, so the far end is sampled where the steps reach it. Only
// the samples on the picture are taken (no value lies beyond it), so their
// number is bounded by the line's length within the picture, however far
// its ends lie.
struct ProfileSample {
  double t = 0;  // pixels from the first end
  double x = 0, y = 0;
};
// The picture a profile is sampled on: 0..width, 0..height pixels.
struct PictureExtent {
  double width = kMaxPictureSide, height = kMaxPictureSide;
};
// The displayed picture (Lima x Hima), or the largest one while its size is
// not known.
PictureExtent DisplayedPicture(const WorkbenchState& s);
std::vector<ProfileSample> ProfileSamples(double x0, double y0, double x1, double y1, int32_t gridStep,
                                          PictureExtent picture = {});

// Table of a line profile: no first column of file names; its rows carry
// the distance along the line in calibrated units, and samples without a
// value are left out. A line of zero length gives no row.
std::string ProfileTitle(const WorkbenchState& s);
std::string ProfileHeads(const WorkbenchState& s, const std::string& extraNames);
std::vector<std::string> ProfileRows(const WorkbenchState& s, const std::string& extraValues, double x0, double y0,
                                     double x1, double y1, const FieldSampler& sample);

// The stress-intensity row of the displayed file: J, KI, KII, KIfromJ,
// JfromKs, then the crack tip and the zone radius in picture pixels.
std::string CrackRow(const WorkbenchState& s, const std::string& extraValues);

}  // namespace vq::wb
