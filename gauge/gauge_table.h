// The gauge table of the control: one per process, shared by every instance
// of the control, with up to 256 gauges in slots 1..256 (slot 0 is never
// filled by Add). Plain records, value conversions of the dispatch interface
// and the strain computation; no drawing here.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "jauge_value.h"

namespace vq::jauge {

enum class GaugeType : int16_t { LinearGauge = 0, RosetteGauge = 1, SliderGauge = 2 };

inline constexpr int kMaxGauges = 256;
inline constexpr int kSlotCount = kMaxGauges + 1;  // slots 0..256
inline constexpr int16_t kTrue = -1;
inline constexpr int16_t kFalse = 0;
// Names given to Add must be shorter than this (in characters).
inline constexpr int kMaxAddNameLength = 30;

struct GaugeRecord {
  int32_t TagBox = 0;
  int32_t Xdep = 0, Ydep = 0;  // start point P1
  int32_t Xarr = 0, Yarr = 0;  // end point P3
  int16_t TypeJauge = 0;
  std::string JName;
  int16_t Enabled = kFalse;
  int16_t Visible = kFalse;
  // Displacements of P1..P4: D1 along x, D2 along y.
  double P1D1 = 0, P1D2 = 0, P2D1 = 0, P2D2 = 0, P3D1 = 0, P3D2 = 0, P4D1 = 0, P4D2 = 0;
  // Results: strains in percent, Rot in radians.
  double Epsi11 = 0, Epsi12 = 0, Epsi22 = 0, E1 = 0, E2 = 0, Rot = 0, Lamda = 0, Lini = 0;
};

struct GaugeTable {
  int32_t ParentIndex = 0;
  int16_t IniFin = kTrue;  // true: coordinates are the initial configuration
  double Pi = 0;
  int16_t NbJauge = 0;
  int16_t SelJauge = 0;
  std::array<GaugeRecord, kSlotCount> Slots{};
};

// The table of the process.
GaugeTable& TheGaugeTable();

// ---- value conversions (0 or an error number) ----
int32_t ToNumber(const Value& v, double* out);
int32_t ToInt32(const Value& v, int32_t* out);  // to the nearest, halves to even
int32_t ToInt16(const Value& v, int16_t* out);
int32_t ToTruth(const Value& v, int16_t* out);  // -1 / 0
int32_t ToFiniteReal(const Value& v, double* out);
std::string ToText(const Value& v);

// A gauge index of a field read or write: `beyond` when it is greater than
// the gauge count (compared before any conversion); otherwise `slot` is the
// index rounded to the nearest (halves to even), error 9 outside 0..256.
int32_t ResolveFieldIndex(const GaugeTable& t, const Value& index, bool* beyond, int* slot);
// A slot number without comparing it with the count (error 9 outside 0..256).
int32_t ResolveSlot(const Value& index, int* slot);

// Appends a gauge (the host picture is bound by the caller). All values are
// converted before the table changes, so a failure leaves it untouched.
int32_t AddGauge(GaugeTable& t, const Value& type, const Value& xdep, const Value& ydep, const Value& xarr,
                 const Value& yarr, const Value& name, int16_t* index);

// Default name of a gauge of `type` in slot `index`: "J1", "R12", "D256".
std::string DefaultGaugeName(int16_t type, int index);

// Strains of every live gauge from its points and displacements.
void CalculateAll(GaugeTable& t);
// One gauge; `iniFin` true: the stored points are the initial configuration.
void CalculateLinear(GaugeRecord& g, bool iniFin);
void CalculateRosette(GaugeRecord& g, bool iniFin, double pi);

}  // namespace vq::jauge
