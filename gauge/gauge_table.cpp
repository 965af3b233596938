/*
 * Holds the process's single gauge table, the conversions that turn dispatch Values into table
 * fields, and the strain computation. The numeric and truth conversions return 0 or an error
 * number and write their output only on success, so callers chain them and stop at the first
 * failure. AddGauge converts every coordinate before it claims a slot. CalculateAll reads IniFin
 * and Pi from the table and sends each enabled gauge to the linear or rosette computation, which
 * overwrite that gauge's result fields.
 */
#include "gauge_table.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "jauge_abi.h"
#include "number_format.h"
#include "text_routines.h"

namespace vq::jauge {

GaugeTable& TheGaugeTable() {
  // Initialized once, on the first call; every caller and every control instance gets this same
  // table, with Pi set to π at double precision.
  static GaugeTable table = [] {
    GaugeTable t;
    t.Pi = 4.0 * std::atan(1.0);
    return t;
  }();
  return table;
}

// ---- conversions ----

namespace {

// A number written in a text: optional blanks, sign, digits, point, exponent;
// nothing else.
bool ParseNumberText(const std::string& text, double* out) {
  // std::from_chars reads neither leading blanks nor a '+' sign, so the text is trimmed and one
  // '+' is dropped first: " +12.5 " becomes "12.5".
  std::string s = vq::Trim(text);
  if (!s.empty() && s[0] == '+') s.erase(0, 1);
  if (s.empty()) return false;
  double v = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
  // A value outside double's range comes back as infinity rather than as an error; ToInt32,
  // ToFiniteReal and ResolveSlot then turn it into kOverflow. A trailing character fails below, so
  // "12abc" gives no value.
  if (ec == std::errc::result_out_of_range) {
    *out = std::numeric_limits<double>::infinity();
    return true;
  }
  if (ec != std::errc() || end != s.data() + s.size()) return false;
  *out = v;
  return true;
}

// Counts UTF-8 characters by skipping continuation bytes, whose two top bits are 10, so a two-byte
// letter counts once; AddGauge uses this for its name length limit.
std::size_t CharacterCount(const std::string& utf8) {
  std::size_t n = 0;
  for (unsigned char c : utf8)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

}  // namespace

// Empty reads as a valid 0, Missing as kArgumentNotOptional, and text or any unlisted kind that is
// not a number as kTypeMismatch.
int32_t ToNumber(const Value& v, double* out) {
  switch (v.kind) {
    case ValueKind::Empty: *out = 0; return kNoError;
    case ValueKind::Missing: return kArgumentNotOptional;
    case ValueKind::Bool:
    case ValueKind::Int16:
    case ValueKind::Int32: *out = v.integer; return kNoError;
    case ValueKind::Real: *out = v.real; return kNoError;
    case ValueKind::Text: return ParseNumberText(v.text, out) ? kNoError : kTypeMismatch;
  }
  return kTypeMismatch;
}

// The range test applies to the rounded value. Infinity and NaN are kOverflow, so the text "3e9"
// and an overflowing text both fail with error 6.
int32_t ToInt32(const Value& v, int32_t* out) {
  double d = 0;
  if (int32_t e = ToNumber(v, &d)) return e;
  if (!std::isfinite(d)) return kOverflow;
  const double r = vq::RoundHalfEven(d);
  if (r < -2147483648.0 || r > 2147483647.0) return kOverflow;
  *out = static_cast<int32_t>(r);
  return kNoError;
}

int32_t ToInt16(const Value& v, int16_t* out) {
  int32_t w = 0;
  if (int32_t e = ToInt32(v, &w)) return e;
  if (w < -32768 || w > 32767) return kOverflow;
  *out = static_cast<int16_t>(w);
  return kNoError;
}

// From text, only True and False are taken as words, in any case and after trimming; any other
// text must be a number. So "yes" gives kTypeMismatch, "2" gives kTrue (-1), and Empty gives
// kFalse.
int32_t ToTruth(const Value& v, int16_t* out) {
  if (v.kind == ValueKind::Text) {
    const std::string t = vq::Trim(v.text);
    if (vq::EqualsNoCase(t, "true")) {
      *out = kTrue;
      return kNoError;
    }
    if (vq::EqualsNoCase(t, "false")) {
      *out = kFalse;
      return kNoError;
    }
  }
  double d = 0;
  if (int32_t e = ToNumber(v, &d)) return e;
  *out = d != 0.0 ? kTrue : kFalse;
  return kNoError;
}

int32_t ToFiniteReal(const Value& v, double* out) {
  double d = 0;
  if (int32_t e = ToNumber(v, &d)) return e;
  if (!std::isfinite(d)) return kOverflow;
  *out = d;
  return kNoError;
}

std::string ToText(const Value& v) {
  switch (v.kind) {
    case ValueKind::Empty:
    case ValueKind::Missing: return {};
    case ValueKind::Bool: return v.integer ? "True" : "False";
    case ValueKind::Int16:
    case ValueKind::Int32: return std::to_string(v.integer);
    case ValueKind::Real: {
      // 15 significant digits with a point whatever the user's locale
      // (to_chars never reads it).
      char buf[40];
      // The general format with 15 significant digits chooses fixed or exponent form, so 0.1 gives
      // "0.1" and 1e20 gives "1e+20"; 40 bytes hold the longest such form.
      const auto done = std::to_chars(buf, buf + sizeof buf, v.real, std::chars_format::general, 15);
      return std::string(buf, done.ptr);
    }
    case ValueKind::Text: return v.text;
  }
  return {};
}

// Accepts 0 through kMaxGauges inclusive, the full range of Slots, so slot 0 and slots above the
// count can be reached; whether that matters is up to the caller.
int32_t ResolveSlot(const Value& index, int* slot) {
  double d = 0;
  if (int32_t e = ToNumber(index, &d)) return e;
  if (!std::isfinite(d)) return kOverflow;
  const double r = vq::RoundHalfEven(d);
  if (r < 0 || r > kMaxGauges) return kSubscriptOutOfRange;
  *slot = static_cast<int>(r);
  return kNoError;
}

// The count test uses the unrounded number. With NbJauge 3, index 3.4 is not beyond and resolves
// to slot 3, while 3.6 is beyond. An infinite index is beyond; a NaN compares false and then fails
// in ResolveSlot.
int32_t ResolveFieldIndex(const GaugeTable& t, const Value& index, bool* beyond, int* slot) {
  double d = 0;
  if (int32_t e = ToNumber(index, &d)) return e;
  *beyond = d > t.NbJauge;
  if (*beyond) return kNoError;
  return ResolveSlot(index, slot);
}

std::string DefaultGaugeName(int16_t type, int index) {
  const char* prefix = type == 1 ? "R" : type == 2 ? "D" : "J";
  return prefix + std::to_string(index);
}

int32_t AddGauge(GaugeTable& t, const Value& type, const Value& xdep, const Value& ydep, const Value& xarr,
                 const Value& yarr, const Value& name, int16_t* index) {
  // Coordinates are converted first, and any error returns before the table changes. The type
  // never fails: a non-number, or any value other than 0, 1 or 2, becomes 0.
  int32_t x1 = 0, y1 = 0, x3 = 0, y3 = 0;
  if (int32_t e = ToInt32(xdep, &x1)) return e;
  if (int32_t e = ToInt32(ydep, &y1)) return e;
  if (int32_t e = ToInt32(xarr, &x3)) return e;
  if (int32_t e = ToInt32(yarr, &y3)) return e;
  int16_t kind = 0;
  double typeNumber = 0;
  if (ToNumber(type, &typeNumber) == kNoError && (typeNumber == 0 || typeNumber == 1 || typeNumber == 2))
    kind = static_cast<int16_t>(typeNumber);

  // The new gauge goes one past the count. Once the count is kMaxGauges, each further Add reuses
  // slot 256 and overwrites that gauge. Fields not assigned below (TagBox, displacements, results)
  // keep whatever the slot held.
  int16_t i = static_cast<int16_t>(t.NbJauge + 1);
  if (i > kMaxGauges) i = kMaxGauges;
  t.NbJauge = i;
  GaugeRecord& g = t.Slots[i];
  g.Xdep = x1;
  g.Ydep = y1;
  g.Xarr = x3;
  g.Yarr = y3;
  // No gauge of zero length. The sum is taken in 64 bits: at the top of the
  // range the end point goes the other way.
  if (g.Xarr == g.Xdep && g.Yarr == g.Ydep)
    g.Xarr = static_cast<int64_t>(g.Xdep) + 15 <= 2147483647 ? g.Xdep + 15 : g.Xdep - 15;
  g.TypeJauge = kind;
  const std::string defaultName = DefaultGaugeName(kind, i);
  if (name.kind == ValueKind::Missing) {
    g.JName = defaultName;
  } else {
    // A given name is kept only if it is non-empty and has fewer than kMaxAddNameLength
    // characters. A 30-character or empty name becomes the default, for example J4 for a linear
    // gauge in slot 4. A number becomes its text, so 12.5 is named "12.5".
    std::string given = ToText(name);
    g.JName = (!given.empty() && CharacterCount(given) < static_cast<std::size_t>(kMaxAddNameLength))
                  ? given
                  : defaultName;
  }
  g.Enabled = kTrue;
  g.Visible = kTrue;
  *index = i;
  return kNoError;
}

// ---- strains ----

namespace {

double Finite(double v) { return std::isfinite(v) ? v : 0.0; }

}  // namespace

// Uses only P1, P3 and their displacements, with the differences taken in double so coordinates
// near the int32 limits cannot overflow. iniFin false swaps which length counts as initial.
// Example: P1 (0,0), P3 (100,0), P3D1 = 1 gives L0 100, L 101, Epsi11 1, Lamda 1.01 and E1 =
// 100·ln 1.01 ≈ 0.995.
void CalculateLinear(GaugeRecord& g, bool iniFin) {
  const double dx = static_cast<double>(g.Xarr) - g.Xdep;
  const double dy = static_cast<double>(g.Yarr) - g.Ydep;
  const double stored = std::sqrt(dx * dx + dy * dy);
  const double ddx = (g.Xarr + g.P3D1) - (g.Xdep + g.P1D1);
  const double ddy = (g.Yarr + g.P3D2) - (g.Ydep + g.P1D2);
  const double displaced = std::sqrt(ddx * ddx + ddy * ddy);
  const double L0 = iniFin ? stored : displaced;
  const double L = iniFin ? displaced : stored;
  g.Lini = Finite(L0);
  g.Epsi12 = 0;
  g.Epsi22 = 0;
  g.E2 = 0;
  g.Rot = 0;
  if (L0 != 0.0 && std::isfinite(L0) && std::isfinite(L)) {
    g.Epsi11 = Finite(100.0 * ((L - L0) / L0));
    g.Lamda = Finite(L / L0);
    // A gauge crushed to zero length has no logarithmic strain: 0.
    g.E1 = g.Lamda > 0.0 ? Finite(std::log(g.Lamda) * 100.0) : 0.0;
  } else {
    // No initial length: nothing to measure.
    g.Epsi11 = 0;
    g.Lamda = 0;
    g.E1 = 0;
  }
}

namespace {

struct Vec {
  double x, y;
};

// Below this strain difference a corner has no principal direction.
constexpr double kIsotropicStrain = 1e-12;

struct CornerValues {
  double e11 = 0, e12 = 0, e22 = 0, le1 = 0, le2 = 0, theta = 0;
};

// The deformation gradient F maps the initial edge pair onto the final one, F = [af bf]·[ai bi]⁻¹.
// From F come the Green–Lagrange strains E = (FᵀF − I)/2, the principal stretches squared 1 +
// (E11+E22) ± R, and the principal direction ½·atan(2E12/(E11−E22)).
CornerValues Corner(Vec a0, Vec b0, Vec a1, Vec b1, bool iniFin, double pi) {
  CornerValues c;
  // Initial and final edges.
  const Vec ai = iniFin ? a0 : a1, bi = iniFin ? b0 : b1;
  const Vec af = iniFin ? a1 : a0, bf = iniFin ? b1 : b0;
  const double det0 = a0.x * b0.y - a0.y * b0.x;
  const double d = ai.x * bi.y - ai.y * bi.x;
  double E11 = 0, E12 = 0, E22 = 0, l1sq = 1, l2sq = 1;
  // A stored rectangle without width or height, or (coordinates describing
  // the final state) displaced edges that fell in line: unstrained corner.
  if (det0 != 0.0 && d != 0.0 && std::isfinite(d)) {
    const double F11 = (af.x * bi.y - bf.x * ai.y) / d;
    const double F12 = (bf.x * ai.x - af.x * bi.x) / d;
    const double F21 = (af.y * bi.y - bf.y * ai.y) / d;
    const double F22 = (bf.y * ai.x - af.y * bi.x) / d;
    // Example: a pure 1% stretch along x (F11 = 1.01, F22 = 1, others 0) gives E11 = 0.01005 (e11
    // 1.005), E22 = E12 = 0, l1sq = 1.0201 (le1 ≈ 0.995), l2sq = 1 (le2 0) and theta 0.
    E11 = ((F11 * F11 + F21 * F21) - 1.0) / 2.0;
    E22 = ((F12 * F12 + F22 * F22) - 1.0) / 2.0;
    E12 = (F11 * F12 + F21 * F22) / 2.0;
    const double R = std::sqrt((E11 - E22) * (E11 - E22) + (2.0 * E12) * (2.0 * E12));
    l1sq = ((E11 + E22) + R) + 1.0;
    l2sq = ((E11 + E22) - R) + 1.0;
  }
  c.e11 = Finite(100.0 * E11);
  c.e12 = Finite(100.0 * E12);
  c.e22 = Finite(100.0 * E22);
  // A stretch squared that is not positive (edges in line, or rounding)
  // has no logarithm: 0.
  c.le1 = l1sq > 0.0 ? Finite(100.0 * std::log(l1sq) / 2.0) : 0.0;
  c.le2 = l2sq > 0.0 ? Finite(100.0 * std::log(l2sq) / 2.0) : 0.0;
  // Equal normal strains give a right angle. A strain state that is
  // isotropic up to rounding (a rigid motion computed from real-valued
  // displacements) is taken as such, rather than letting rounding noise
  // choose the direction.
  const double deviator = std::sqrt((E11 - E22) * (E11 - E22) + (2.0 * E12) * (2.0 * E12));
  c.theta = ((E11 - E22) != 0.0 && deviator > kIsotropicStrain)
                ? Finite(0.5 * std::atan(2.0 * E12 / (E11 - E22)))
                : pi / 2.0;
  return c;
}

}  // namespace

// P1 and P3 span an axis-aligned rectangle whose corners P2 and P4 each move by their own
// displacement pair. Every corner takes its edge a along x and its edge b along y in the same
// sense, so the four determinants share a sign. The results are plain averages of the four
// corners, and Rot is the mean principal direction in radians.
void CalculateRosette(GaugeRecord& g, bool iniFin, double pi) {
  const Vec P1{static_cast<double>(g.Xdep), static_cast<double>(g.Ydep)};
  const Vec P2{static_cast<double>(g.Xarr), static_cast<double>(g.Ydep)};
  const Vec P3{static_cast<double>(g.Xarr), static_cast<double>(g.Yarr)};
  const Vec P4{static_cast<double>(g.Xdep), static_cast<double>(g.Yarr)};
  const Vec Q1{P1.x + g.P1D1, P1.y + g.P1D2};
  const Vec Q2{P2.x + g.P2D1, P2.y + g.P2D2};
  const Vec Q3{P3.x + g.P3D1, P3.y + g.P3D2};
  const Vec Q4{P4.x + g.P4D1, P4.y + g.P4D2};
  auto sub = [](Vec a, Vec b) { return Vec{a.x - b.x, a.y - b.y}; };
  // Edges a and b of the corners at P1, P2, P3, P4.
  const Vec a0[4] = {sub(P2, P1), sub(P2, P1), sub(P3, P4), sub(P3, P4)};
  const Vec b0[4] = {sub(P4, P1), sub(P3, P2), sub(P3, P2), sub(P4, P1)};
  const Vec a1[4] = {sub(Q2, Q1), sub(Q2, Q1), sub(Q3, Q4), sub(Q3, Q4)};
  const Vec b1[4] = {sub(Q4, Q1), sub(Q3, Q2), sub(Q3, Q2), sub(Q4, Q1)};
  double s11 = 0, s12 = 0, s22 = 0, s1 = 0, s2 = 0, rot = 0;
  for (int k = 0; k < 4; ++k) {
    const CornerValues c = Corner(a0[k], b0[k], a1[k], b1[k], iniFin, pi);
    s11 += c.e11 / 4.0;
    s12 += c.e12 / 4.0;
    s22 += c.e22 / 4.0;
    s1 += c.le1 / 4.0;
    s2 += c.le2 / 4.0;
    rot += c.theta / 4.0;
  }
  g.Epsi11 = Finite(s11);
  g.Epsi12 = Finite(s12);
  g.Epsi22 = Finite(s22);
  g.E1 = Finite(s1);
  g.E2 = Finite(s2);
  g.Rot = Finite(rot);
  // Diagonal P1-P3, always from the stored points.
  const Vec d0 = sub(P3, P1), d1 = sub(Q3, Q1);
  g.Lini = Finite(std::sqrt(d0.x * d0.x + d0.y * d0.y));
  g.Lamda = g.Lini != 0.0 ? Finite(std::sqrt(d1.x * d1.x + d1.y * d1.y) / g.Lini) : 0.0;
}

void CalculateAll(GaugeTable& t) {
  if (t.NbJauge == 0) return;
  const bool iniFin = t.IniFin != kFalse;
  for (int i = 1; i <= t.NbJauge && i <= kMaxGauges; ++i) {
    GaugeRecord& g = t.Slots[i];
    if (g.Enabled != kTrue) continue;
    if (g.TypeJauge == 0 || g.TypeJauge == 2)
      CalculateLinear(g, iniFin);
    else if (g.TypeJauge == 1)
      CalculateRosette(g, iniFin, t.Pi);
  }
}

}  // namespace vq::jauge
