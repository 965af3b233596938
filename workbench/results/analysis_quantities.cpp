/*
 * Supplies the analysis window's quantity list, the status text for each list position, the name
 * and unit of each display code, and the colour scale's conversions between stored and shown
 * values. QuantityStatusText keys on positions in the QuantityEntries list, so the two must change
 * together. FillQuantityTable must run before FillDisplacementUnits can be relied on, since it
 * rewrites every row. ScaleValueAt and ApplyTypedLimit both get their MinMaxTable pair and factor
 * from ScaleRangeOf.
 */
#include "results/analysis_quantities.h"

#include <cmath>

#include "text_routines.h"

namespace vq::wb {

const char* const kQuantitySeparator = "---------------------------------------------";

const std::array<QuantityEntry, kQuantityEntryCount>& QuantityEntries() {
  // Built once on first call. The separators sit at positions 5, 14 and 19, and QuantityStatusText
  // has no case for them, so inserting an entry shifts both tables.
  static const std::array<QuantityEntry, kQuantityEntryCount> entries{{
      {"1 displacement", CodeU, false, true},
      {"2 displacement", CodeV, false, true},
      {"Norm", CodeNorm, false, true},
      {"Deformed Mesh", CodeMesh, true, true},
      {"Vectors displacement", CodeVectors, true, true},
      {kQuantitySeparator, -1, false, false},
      {"Epsilon I Major Hencky", CodeE1, false, false},
      {"Epsilon II Minor Hencky", CodeE2, false, false},
      {"Epsilon III=-(EI+EII)", CodeE3, false, false},
      {"Epsi. 11 Green Lagrange", CodeE11, false, false},
      {"Epsi. 22 Green Lagrange", CodeE22, false, false},
      {"Epsi. 12 Green Lagrange", CodeE12, false, false},
      {"Teta(1,I)", CodeAngle, false, false},
      {"Isostatic", CodeIsostatic, false, false},
      {kQuantitySeparator, -1, false, false},
      {"FLC Diagram", CodeFlcDiagram, false, false},
      {"FLC Determination", CodeFlcDetermination, false, false},
      {"Local Rotation", CodeRotation, false, false},
      {"Shear angle", CodeShear, false, false},
      {kQuantitySeparator, -1, false, false},
      {"Accuracy", CodeAccuracy, false, false},
  }};
  return entries;
}

int QuantityEntryOf(int32_t displayCode) {
  const auto& entries = QuantityEntries();
  // Linear scan that returns the first match. Separators carry -1, so QuantityEntryOf(-1) returns
  // 5, the first separator.
  for (int i = 0; i < kQuantityEntryCount; ++i)
    if (entries[static_cast<std::size_t>(i)].displayCode == displayCode) return i;
  return -1;
}

std::string QuantityStatusText(int index, const WorkbenchState& s) {
  // The cases are list positions, not display codes.
  switch (index) {
    case 0: return "Displacement in " + s.UnitNameX + " along axe 1";
    case 1: return "Displacement in " + s.UnitNameY + " along axe 2";
    case 2: return "Norm of displacement vector in " + s.UnitNameX;
    case 3: return "Deformed mesh";
    case 4: return "Displacement vector";
    case 6: return "Major principal strain - Hencky tensor";
    case 7: return "Minor principal strain - Hencky tensor";
    case 8: return "EIII =-(EI+EII) - Hencky tensor";
    case 9: return "Strain along axe 1 - Green Lagrange tensor";
    case 10: return "Strain along axe 2 - Green Lagrange tensor";
    case 11: return "Shear strain - Green Lagrange tensor";
    case 12: return "Angle in degrees between axe 1 and the first principal axe";
    case 13: return "Isostatic representation";
    case 15: return "FLC Diagram";
    case 16: return "FLC Determination";
    case 17: return "Local rotation";
    case 18: return "Shear angle";
    case 20: return "Accuracy result";
    default: return {};
  }
}

void FillQuantityTable(WorkbenchState& s) {
  struct Row {
    const char* name;
    const char* unit;
  };
  // Indexed by display code 0..17. Rows 14, 15 and 16 share one name and unit.
  static const Row rows[18] = {
      {"Epsilon I Major Hencky", "%"},
      {"Epsilon II Minor Hencky", "%"},
      {"1 displacement", ""},
      {"2 displacement", ""},
      {"Norm", ""},
      {"Deformed Mesh", ""},
      {"Vectors displacement", ""},
      {"Local rotation (R)", "Degrees"},
      {"Isostatic (major direction, color=Tresca=(E1-E2))", "%"},
      {"Epsi. 11 Green Lagrange", "%"},
      {"Epsi. 22 Green Lagrange", "%"},
      {"Epsi. 12 Green Lagrange", "%"},
      {"Teta(1,I)", "Degrees"},
      {"Accuracy", ""},
      {"Epsilon III=-(EI+EII)", "%"},
      {"Epsilon III=-(EI+EII)", "%"},
      {"Epsilon III=-(EI+EII)", "%"},
      {"Shear angle", "Degrees"},
  };
  for (std::size_t code = 0; code < 18; ++code) {
    s.QuantityName[code] = rows[code].name;
    s.QuantityUnit[code] = rows[code].unit;
  }
  // Runs last so that the displacement rows' empty units are replaced with the current unit names.
  FillDisplacementUnits(s);
}

void FillDisplacementUnits(WorkbenchState& s) {
  s.QuantityUnit[CodeU] = s.UnitNameX;
  s.QuantityUnit[CodeV] = s.UnitNameY;
  // With UnitNameX "mm" and UnitNameY "mm", the Norm unit becomes "sqr(mm x mm)".
  s.QuantityUnit[CodeNorm] = "sqr(" + s.UnitNameX + " x " + s.UnitNameY + ")";
}

ScaleRange ScaleRangeOf(int32_t displayCode, const WorkbenchState& s) {
  ScaleRange r;
  r.pair = MinMaxPairOf(displayCode);
  if (displayCode == CodeU) r.factor = s.UnitPX;
  if (displayCode == CodeV) r.factor = s.UnitPY;
  // The Norm factor is the geometric mean of the two pixel scales, and fabs keeps sqrt defined for
  // a negative product: UnitPX 0.02 and UnitPY 0.08 give sqrt(0.0016) = 0.04.
  if (displayCode == CodeNorm) r.factor = std::sqrt(std::fabs(s.UnitPX * s.UnitPY));
  return r;
}

double ScaleValueAt(int32_t displayCode, double x, double width, const WorkbenchState& s) {
  const ScaleRange r = ScaleRangeOf(displayCode, s);
  // The negated test also rejects a NaN width.
  if (r.pair == 0 || !(width > 0)) return 0.0;
  const MinMaxPair& p = s.MinMaxTable[static_cast<std::size_t>(r.pair)];
  // With Min -1, Max 3, x 50, width 200 and factor 1, the result is 4 × 50 / 200 − 1 = 0.
  return (std::fabs(p.Max - p.Min) * x / width + p.Min) * r.factor;
}

bool ApplyTypedLimit(int32_t displayCode, bool maximum, const std::optional<std::string>& typed,
                     WorkbenchState& s) {
  const ScaleRange r = ScaleRangeOf(displayCode, s);
  // A zero factor would make the division below infinite, so it is refused here.
  if (r.pair == 0 || !typed || r.factor == 0.0) return false;
  // The text is in shown units and is divided back into stored units: "0,5" with factor 0.02 gives
  // 25.
  const double value = vq::ParseNumber(std::string_view(*typed)) / r.factor;
  // Rejects infinite or NaN results, so an unreadable number never reaches the table.
  if (!std::isfinite(value)) return false;
  MinMaxPair& p = s.MinMaxTable[static_cast<std::size_t>(r.pair)];
  if (maximum) {
    // The negated comparison also refuses a value equal to the other limit or NaN, so Min stays
    // strictly below Max.
    if (!(value > p.Min)) return false;
    p.Max = value;
  } else {
    if (!(value < p.Max)) return false;
    p.Min = value;
  }
  return true;
}

}  // namespace vq::wb
