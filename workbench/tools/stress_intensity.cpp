#include "tools/stress_intensity.h"

#include <algorithm>
#include <cmath>

#include "core/shared_routines.h"
#include "number_format.h"
#include "results/result_mesh.h"
#include "tools/table_rows.h"

namespace vq::tools {

namespace {

using wb::WorkbenchState;

constexpr double kPi = 3.14159265358979323846;

// Material and frame of one computation.
struct CrackFrame {
  double E = 0, nu = 0, mu = 0, kappa = 0, s = 0;
  double Tx = 0, Ty = 0, c = 1, sn = 0;  // tip and crack direction, calibrated, y upwards
  double Rin = 0, Rout = 0;
};

// Crack-frame position of the picture point (x, y).
void ToCrackFrame(const CrackFrame& f, double x, double y, double& x1, double& x2) {
  // The picture's y grows downwards, so it is negated before rotating about the tip. With the tip
  // at the origin, c = 1, sn = 0 and s = 2, the point (10, 5) gives x1 = 20 and x2 = -10.
  const double X = x * f.s, Y = -y * f.s;
  x1 = (X - f.Tx) * f.c + (Y - f.Ty) * f.sn;
  x2 = -(X - f.Tx) * f.sn + (Y - f.Ty) * f.c;
}

// Auxiliary field of unit intensity at (r, theta): stresses and the
// derivatives along x1 of the displacements.
struct AuxField {
  double s11 = 0, s22 = 0, s12 = 0, u11 = 0, u21 = 0;
};

// d/dx1 (D(r) g(theta)) with D = sqrt(r) / (2 mu sqrt(2 Pi)), dD/dr = D / 2r:
// cos(theta) D g / 2r - sin(theta) D g' / r.
double AlongX1(double D, double r, double ct, double st, double g, double dg) {
  // dr/dx1 = cos(theta) and dtheta/dx1 = -sin(theta) / r, hence the two terms. r must not be 0;
  // AddElement skips that point.
  return (D / r) * (ct * g / 2.0 - st * dg);
}

void AuxiliaryFields(const CrackFrame& f, double r, double theta, AuxField& m1, AuxField& m2) {
  // C is the stress amplitude of a unit-intensity tip field and D the displacement amplitude.
  // kappa is the plane-stress (3 - nu) / (1 + nu) set by CalculStressIntensity.
  const double C = 1.0 / std::sqrt(2.0 * kPi * r);
  const double D = std::sqrt(r) / (2.0 * f.mu * std::sqrt(2.0 * kPi));
  const double ch = std::cos(theta / 2.0), sh = std::sin(theta / 2.0);
  const double c3 = std::cos(3.0 * theta / 2.0), s3 = std::sin(3.0 * theta / 2.0);
  const double ct = std::cos(theta), st = std::sin(theta);
  const double k = f.kappa;

  m1.s11 = C * ch * (1.0 - sh * s3);
  m1.s22 = C * ch * (1.0 + sh * s3);
  m1.s12 = C * sh * ch * c3;
  // u1 = D ch (k - ct), u2 = D sh (k - ct)
  m1.u11 = AlongX1(D, r, ct, st, ch * (k - ct), -0.5 * sh * (k - ct) + ch * st);
  m1.u21 = AlongX1(D, r, ct, st, sh * (k - ct), 0.5 * ch * (k - ct) + sh * st);

  // Mode II field of KII = 1.
  m2.s11 = -C * sh * (2.0 + ch * c3);
  m2.s22 = C * sh * ch * c3;
  m2.s12 = C * ch * (1.0 - sh * s3);
  // u1 = D sh (k + 2 + ct), u2 = -D ch (k - 2 + ct)
  m2.u11 = AlongX1(D, r, ct, st, sh * (k + 2.0 + ct), 0.5 * ch * (k + 2.0 + ct) - sh * st);
  m2.u21 = AlongX1(D, r, ct, st, -ch * (k - 2.0 + ct), 0.5 * sh * (k - 2.0 + ct) + ch * st);
}

// The sums of one pass.
struct Integrals {
  double J = 0, I1 = 0, I2 = 0;
};

// Adds the integration points of the element of pattern centre (px, py) and
// mesh element `el` that lie on the ring.
void AddElement(const WorkbenchState& s, const CrackFrame& f, double px, double py, double h,
                const wb::ElementRecord& el, Integrals& sum) {
  // Corners K1..K4 (top-left, bottom-left, bottom-right, top-right) and
  // their nodes' displacements, in the crack frame.
  const double kx[4] = {px - h, px - h, px + h, px + h};
  const double ky[4] = {py - h, py + h, py + h, py - h};
  double x1k[4], x2k[4], u1k[4], u2k[4];
  for (int k = 0; k < 4; ++k) {
    ToCrackFrame(f, kx[k], ky[k], x1k[k], x2k[k]);
    const int32_t n = el.Node[k + 1];
    // A node index outside NodeTab drops the whole element before any of its points adds.
    if (n < 0 || static_cast<std::size_t>(n) >= s.NodeTab.size()) return;
    const double U = s.NodeTab[n].U, V = s.NodeTab[n].V;
    // The picture's V points downwards, so its sign flips with the axis before the rotation into
    // the crack frame. The product is scaled to calibrated units.
    u1k[k] = (U * f.c - V * f.sn) * f.s;
    u2k[k] = (-U * f.sn - V * f.c) * f.s;
  }
  // 2 x 2 Gauss points at ±1/sqrt(3) in natural coordinates, which is h/sqrt(3) pixels from the
  // centre. The unit Gauss weights leave |det| as the only weight.
  const double g = 1.0 / std::sqrt(3.0);
  const double gp = h / std::sqrt(3.0);
  // eta is + at the picture's top corners, so eta grows upwards like x2.
  const double xiOf[4] = {-g, -g, +g, +g}, etaOf[4] = {+g, -g, -g, +g};
  const double pxOf[4] = {px - gp, px - gp, px + gp, px + gp};
  const double pyOf[4] = {py - gp, py + gp, py + gp, py - gp};
  // d/dxi and d/deta of a bilinear quantity given at the four corners.
  auto dXi = [](const double v[4], double eta) { return ((v[3] - v[0]) * (1 + eta) + (v[2] - v[1]) * (1 - eta)) / 4; };
  auto dEta = [](const double v[4], double xi) { return ((v[0] - v[1]) * (1 - xi) + (v[3] - v[2]) * (1 + xi)) / 4; };

  for (int p = 0; p < 4; ++p) {
    double x1, x2;
    ToCrackFrame(f, pxOf[p], pyOf[p], x1, x2);
    const double r = std::sqrt(x1 * x1 + x2 * x2);
    // Only the ring carries a gradient of the weight; nothing else adds.
    if (!(r >= f.Rin && r <= f.Rout) || r == 0.0) continue;
    const double theta = std::atan2(x2, x1);
    const double q1 = -std::cos(theta) / (f.Rout - f.Rin);
    const double q2 = -std::sin(theta) / (f.Rout - f.Rin);

    const double xi = xiOf[p], eta = etaOf[p];
    // Jacobian of the bilinear map from (xi, eta) to the crack frame. Its inverse gives the
    // derivatives along x1 and x2, and a zero determinant has none, so that point is skipped.
    const double a11 = dXi(x1k, eta), a12 = dEta(x1k, xi);  // dx1/dxi, dx1/deta
    const double a21 = dXi(x2k, eta), a22 = dEta(x2k, xi);  // dx2/dxi, dx2/deta
    const double det = a11 * a22 - a12 * a21;
    if (det == 0.0) continue;
    const double xi1 = a22 / det, eta1 = -a21 / det, xi2 = -a12 / det, eta2 = a11 / det;
    const double u1xi = dXi(u1k, eta), u1eta = dEta(u1k, xi);
    const double u2xi = dXi(u2k, eta), u2eta = dEta(u2k, xi);
    const double u11 = u1xi * xi1 + u1eta * eta1, u12 = u1xi * xi2 + u1eta * eta2;
    const double u21 = u2xi * xi1 + u2eta * eta1, u22 = u2xi * xi2 + u2eta * eta2;

    // Small strains; plane-stress Hooke's law, with s12 = E e12 / (1 + nu) = 2 mu e12.
    const double e11 = u11, e22 = u22, e12 = (u12 + u21) / 2.0;
    const double E = f.E, nu = f.nu;
    const double s11 = E * (e11 + nu * e22) / (1.0 - nu * nu);
    const double s22 = E * (e22 + nu * e11) / (1.0 - nu * nu);
    const double s12 = E * e12 / (1.0 + nu);
    const double w = std::fabs(det);

    // The strain energy density W enters J only through the x1 component of the weight gradient.
    const double W = (s11 * e11 + s22 * e22 + 2.0 * s12 * e12) / 2.0;
    sum.J += ((s11 * u11 + s12 * u21 - W) * q1 + (s12 * u11 + s22 * u21) * q2) * w;

    AuxField m1, m2;
    AuxiliaryFields(f, r, theta, m1, m2);
    auto interaction = [&](const AuxField& a) {
      // The mutual energy of the two fields, without the one half of W.
      const double Wa = a.s11 * e11 + a.s22 * e22 + 2.0 * a.s12 * e12;
      return ((a.s11 * u11 + a.s12 * u21 + s11 * a.u11 + s12 * a.u21 - Wa) * q1 +
              (a.s12 * u11 + a.s22 * u21 + s12 * a.u11 + s22 * a.u21) * q2) *
             w;
    };
    sum.I1 += interaction(m1);
    sum.I2 += interaction(m2);
  }
}

}  // namespace

CrackDefinition CrackOf(const WorkbenchState& s) {
  return CrackDefinition{s.XFissureDep, s.YFissureDep, s.XFissureArr, s.YFissureArr, s.RayonFissure};
}

void SetCrackDefinition(WorkbenchState& s, const CrackDefinition& crack) {
  s.XFissureDep = crack.XFissureDep;
  s.YFissureDep = crack.YFissureDep;
  s.XFissureArr = crack.XFissureArr;
  s.YFissureArr = crack.YFissureArr;
  s.RayonFissure = crack.RayonFissure;
  // Only this setter marks the crack as defined.
  s.FissureDefined = -1;
}

// Each refusal stands for a later division by zero: the crack length L, the calibration, 1 - nu²
// and Rout - Rin (0 when the radius is 0).
std::string StressIntensityRefusal(const WorkbenchState& s) {
  if (s.XFissureDep == s.XFissureArr && s.YFissureDep == s.YFissureArr)
    return "The crack has no length: no stress intensity factors";
  if (s.UnitPX == 0.0) return "The calibration is 0: no stress intensity factors";
  if (s.PoissonRatio == 1.0) return "A Poisson ratio of 1 gives no stress intensity factors";
  if (s.RayonFissure == 0.0) return "The zone radius is 0: no stress intensity factors";
  return {};
}

std::string StressIntensityWarning(const WorkbenchState& s) {
  // With Klarg = 2 and GridStep = 10 the half-width is 20, so a zone radius below 200 pixels
  // warns.
  const double halfWidth = s.Klarg * s.GridStep;
  if (s.RayonFissure < 10.0 * halfWidth)
    return "Stress Intensity Factors: the zone radius is below 10 crack-band half-widths, KII is underestimated";
  return {};
}

bool InsideCrackBand(const WorkbenchState& s, double px, double py) {
  const double w = s.Klarg * s.GridStep;
  double dx = w, dy = 0.0;
  if (s.XFissureDep != s.XFissureArr) {
    // (dx, dy) is the offset of length w normal to the crack. For a horizontal crack m = 0 gives
    // dx = 0 and dy = w, a band of ±w in y. A vertical crack keeps dx = w and dy = 0.
    const double m = (s.YFissureArr - s.YFissureDep) / (s.XFissureDep - s.XFissureArr);
    dx = m * w / std::sqrt(1.0 + m * m);
    dy = w / std::sqrt(1.0 + m * m);
  }
  // The band's four corners, with the first repeated to close the outline.
  const double bx[5] = {s.XFissureDep + dx, s.XFissureArr + dx, s.XFissureArr - dx, s.XFissureDep - dx,
                        s.XFissureDep + dx};
  const double by[5] = {s.YFissureDep + dy, s.YFissureArr + dy, s.YFissureArr - dy, s.YFissureDep - dy,
                        s.YFissureDep + dy};
  // A horizontal edge cannot be crossed by a horizontal ray, so its crossing is sent to this far
  // point. It is counted only if that y lies on the edge.
  const double farX = 1.5 * s.WorkRectangle.xmax, farY = 1.5 * s.WorkRectangle.ymax;
  int count = 0;
  for (int j = 0; j < 4; ++j) {
    const double Xa = bx[j], Ya = by[j], Xb = bx[j + 1], Yb = by[j + 1];
    const bool vertical = Xa == Xb;
    double a = 0.0, b = 0.0, cx, cy;
    if (!vertical) {
      a = (Ya - Yb) / (Xa - Xb);
      b = (Xa * Yb - Ya * Xb) / (Xa - Xb);
    }
    if (vertical) {
      cx = Xa;
      cy = py;
    } else if (a != 0.0) {
      cx = (py - b) / a;
      cy = py;
    } else {
      cx = farX;
      cy = farY;
    }
    // A ray through a corner of the band is taken half a pixel lower, so
    // that the corner counts once.
    if (cy == Ya || cy == Yb) {
      if (!vertical && a != 0.0) {
        cx = (py + 0.5 - b) / a;
        cy = py + 0.5;
      } else {
        cx = farX;
        cy = farY;
      }
    }
    // A crossing counts when it lies at or right of the point and within the edge's y span.
    if (cx >= px && std::min(Ya, Yb) <= cy && cy <= std::max(Ya, Yb)) ++count;
  }
  return count % 2 == 1;
}

std::string CalculStressIntensity(WorkbenchState& s) {
  // The radii, the cleared result and the crack's own direction are set before the refusal check.
  // A refused crack therefore keeps them, with Computed false.
  s.KiRadiusIn = 0.4 * s.RayonFissure;
  s.KiRadiusOut = 0.8 * s.RayonFissure;
  s.StressIntensityResult = wb::StressIntensity{};
  const double crackAngle = std::atan2(s.YFissureArr - s.YFissureDep, s.XFissureArr - s.XFissureDep);
  s.CrackAngle = crackAngle;
  if (std::string refusal = StressIntensityRefusal(s); !refusal.empty()) return refusal;

  CrackFrame f;
  // The modulus is scaled by 10^6 into Pa, as the header states; mu is the shear modulus.
  f.E = s.YoungModulus * 1e6;
  f.nu = s.PoissonRatio;
  f.mu = f.E / (2.0 * (1.0 + f.nu));
  f.kappa = (3.0 - f.nu) / (1.0 + f.nu);
  f.s = s.UnitPX;
  const double Sx = s.XFissureDep * f.s, Sy = -s.YFissureDep * f.s;
  f.Tx = s.XFissureArr * f.s;
  f.Ty = -s.YFissureArr * f.s;
  // L > 0 here: a crack of no length and a calibration of 0 are both refused above.
  const double L = std::hypot(f.Tx - Sx, f.Ty - Sy);
  f.c = (f.Tx - Sx) / L;
  f.sn = (f.Ty - Sy) / L;
  f.Rin = s.KiRadiusIn * f.s;
  f.Rout = s.KiRadiusOut * f.s;
  // Half an element side in pixels: GridStep 15 gives 7.5, rounded half-even to 8; GridStep 10
  // gives 5.
  const double h = RoundHalfEven(s.GridStep / 2.0);

  Integrals sum;
  // The pattern arrays start at index 1, so the count is capped by the shortest array less one.
  const int32_t nbPat = std::min<int32_t>(
      s.NbPat, static_cast<int32_t>(std::min({s.PatX.size(), s.PatY.size(), s.PatValid.size()})) - 1);
  for (int32_t i = 1; i <= nbPat; ++i) {
    const double px = s.PatX[i], py = s.PatY[i];
    const int32_t e = wb::GridIndexAt(px, py);
    if (e <= 0 || static_cast<std::size_t>(e) >= s.ElemTab.size()) continue;
    const wb::ElementRecord& el = s.ElemTab[e];
    if (!wb::CellUsed(s, i, e)) continue;
    if (InsideCrackBand(s, px, py)) continue;
    AddElement(s, f, px, py, h, el, sum);
  }

  wb::StressIntensity& k = s.StressIntensityResult;
  k.J = sum.J;
  // With unit auxiliary intensity, plane stress gives I = 2 K / E, hence K = E I / 2.
  k.KI = f.E * sum.I1 / 2.0;
  k.KII = f.E * sum.I2 / 2.0;
  // KIfromJ and JfromKs restate one result through the other (J = K² / E) as a consistency check.
  k.KIfromJ = std::sqrt(std::fabs(k.J) * f.E);
  k.JfromKs = (k.KI * k.KI + k.KII * k.KII) / f.E;
  k.Computed = true;

  // Kink angle in the crack frame (y upwards), then as a picture direction
  // (y downwards): the crack's own direction less the kink.
  double thetaC = 0.0;
  if (k.KII != 0.0) {
    const double ratio = k.KI / k.KII;
    const double sgn = k.KII > 0.0 ? 1.0 : -1.0;
    // Maximum tangential stress criterion. Pure mode II with KII > 0 gives ratio 0 and thetaC = 2
    // atan(-sqrt(8) / 4), about -70.5 degrees. KII = 0 leaves the branch along the crack.
    thetaC = 2.0 * std::atan((ratio - sgn * std::sqrt(ratio * ratio + 8.0)) / 4.0);
  }
  // Subtracted because the picture's y axis points down.
  s.CrackAngle = crackAngle - thetaC;

  // The warning replaces the busy text, but the results are already stored.
  if (std::string warning = StressIntensityWarning(s); !warning.empty()) return warning;
  return kStressIntensityBusyText;
}

std::string StressIntensityTitle(const WorkbenchState& s) { return s.CurrentFileTitle + "\r\n"; }

std::string StressIntensityHeads(const WorkbenchState& s, const std::string& extraNames) {
  return TitleUnderline(s.CurrentFileTitle) + "\t" + extraNames + "\t" +
         "    J     \t    KI    \t    KII   \t KIfromJ  \t JfromKs  \t    Xo    \t     Yo   \t Radius   \r\n";
}

std::string StressIntensityRow(const WorkbenchState& s, const std::string& fileName, const std::string& extraValues) {
  const wb::StressIntensity& k = s.StressIntensityResult;
  // An uncomputed result gives 7 tabs, which is 8 empty cells under the 8 heads. Xo, Yo and Radius
  // stay in pixels.
  const std::string values = k.Computed ? ResultCells(s, {k.J, k.KI, k.KII, k.KIfromJ, k.JfromKs, s.XFissureArr,
                                                    s.YFissureArr, s.RayonFissure})
                                        : std::string(7, '\t');
  return fileName + "\t" + extraValues + "\t" + values + "\r\n";
}

void ListStressIntensity(WorkbenchState& s, bool head, const std::string& extraNames,
                         const std::string& extraValues, wb::CollectorOperations& collector) {
  if (head) {
    // The table's title and heads are set before the collector is reset, and the first row
    // follows.
    SetCollectorTable(s, StressIntensityTitle(s), StressIntensityHeads(s, extraNames), extraNames);
    collector.ResetCollector();
  }
  collector.AppendToCollector(StressIntensityRow(s, DisplayedFileName(s), ExtraCells(s, extraNames, extraValues)));
}

}  // namespace vq::tools
