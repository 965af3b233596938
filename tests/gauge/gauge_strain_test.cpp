// Strains of linear gauges, sliders and rosettes from the displacements of
// their points, against known cases and analytic homogeneous deformations.
#include <cmath>
#include <vector>

#include "gauge_fixture.h"

namespace gauge_test {
namespace {

const double kPi = 4.0 * std::atan(1.0);

// x' = F x + t, in picture coordinates (x right, y down).
struct Deformation {
  double F11 = 1, F12 = 0, F21 = 0, F22 = 1, tx = 0, ty = 0;

  static Deformation Stretch(double lx, double ly) { return {lx, 0, 0, ly, 0, 0}; }
  static Deformation Rotation(double phi, double tx = 0, double ty = 0) {
    return {std::cos(phi), -std::sin(phi), std::sin(phi), std::cos(phi), tx, ty};
  }
  static Deformation SimpleShear(double g) { return {1, g, 0, 1, 0, 0}; }
  // Stretches l1 along the direction beta and l2 across it.
  static Deformation AxisStretch(double beta, double l1, double l2) {
    const double c = std::cos(beta), s = std::sin(beta);
    return {l1 * c * c + l2 * s * s, (l1 - l2) * c * s, (l1 - l2) * c * s, l1 * s * s + l2 * c * c, 0, 0};
  }
  Deformation Then(const Deformation& o) const {  // o after this
    return {o.F11 * F11 + o.F12 * F21, o.F11 * F12 + o.F12 * F22, o.F21 * F11 + o.F22 * F21,
            o.F21 * F12 + o.F22 * F22, o.F11 * tx + o.F12 * ty + o.tx, o.F21 * tx + o.F22 * ty + o.ty};
  }
  Deformation Inverse() const {
    const double d = F11 * F22 - F12 * F21;
    Deformation r{F22 / d, -F12 / d, -F21 / d, F11 / d, 0, 0};
    r.tx = -(r.F11 * tx + r.F12 * ty);
    r.ty = -(r.F21 * tx + r.F22 * ty);
    return r;
  }
  void Displacement(double x, double y, double* dx, double* dy) const {
    *dx = F11 * x + F12 * y + tx - x;
    *dy = F21 * x + F22 * y + ty - y;
  }
};

class Strain : public GaugeHost {
 protected:
  // Writes the displacements of the four points of gauge i under `f`.
  void Deform(int i, const Deformation& f) {
    const double x1 = ctrl->GetInt(J::kXdep, i), y1 = ctrl->GetInt(J::kYdep, i);
    const double x3 = ctrl->GetInt(J::kXarr, i), y3 = ctrl->GetInt(J::kYarr, i);
    const double px[4] = {x1, x3, x3, x1}, py[4] = {y1, y1, y3, y3};
    double d[8];
    for (int k = 0; k < 4; ++k) f.Displacement(px[k], py[k], &d[2 * k], &d[2 * k + 1]);
    ASSERT_EQ(ctrl->SetDisplacements(i, d), 0);
  }
  void SetD(int i, std::vector<double> d) {
    ASSERT_EQ(d.size(), 8u);
    ASSERT_EQ(ctrl->SetDisplacements(i, d.data()), 0);
  }
  double Get(int32_t id, int i) { return ctrl->GetReal(id, i); }
};

TEST_F(Strain, LinearGaugeKnownCases) {
  const int j = Add(0, 0, 0, 100, 0);
  const int d = Add(2, 0, 0, 100, 0);  // a slider computes the same
  for (int i : {j, d}) SetD(i, {0, 0, 0, 0, 1, 0, 0, 0});
  ASSERT_EQ(ctrl->Calculate(), 0);
  for (int i : {j, d}) {
    SCOPED_TRACE(i);
    EXPECT_DOUBLE_EQ(Get(J::kLini, i), 100);
    EXPECT_NEAR(Get(J::kLamda, i), 1.01, 1e-15);
    EXPECT_NEAR(Get(J::kEpsi11, i), 1.0, 1e-12);
    EXPECT_NEAR(Get(J::kE1, i), 100 * std::log(1.01), 1e-12);
    EXPECT_EQ(Get(J::kEpsi12, i), 0);
    EXPECT_EQ(Get(J::kEpsi22, i), 0);
    EXPECT_EQ(Get(J::kE2, i), 0);
    EXPECT_EQ(Get(J::kRot, i), 0);
  }
  ASSERT_EQ(ctrl->SetIniFin(false), 0);
  ASSERT_EQ(ctrl->Calculate(), 0);
  for (int i : {j, d}) {
    EXPECT_DOUBLE_EQ(Get(J::kLini, i), 101);
    EXPECT_NEAR(Get(J::kLamda, i), 100.0 / 101.0, 1e-15);
    EXPECT_NEAR(Get(J::kEpsi11, i), -100.0 / 101.0, 1e-12);
    EXPECT_NEAR(Get(J::kE1, i), 100 * std::log(100.0 / 101.0), 1e-12);
  }
}

TEST_F(Strain, RosetteKnownCases) {
  const int moved = Add(1, 0, 0, 100, 50);
  SetD(moved, {2.5, -1.25, 2.5, -1.25, 2.5, -1.25, 2.5, -1.25});
  const int stretched = Add(1, 0, 0, 100, 50);
  SetD(stretched, {0, 0, 1, 0, 1, 0, 0, 0});  // P2 and P3 move 1 along x: 1 % stretch
  const int flat = Add(1, 0, 7, 100, 7);       // no height, after a strained rosette
  SetD(flat, {0, 0, 1, 0, 1, 0, 0, 0});
  ASSERT_EQ(ctrl->Calculate(), 0);

  for (int32_t id : {J::kEpsi11, J::kEpsi12, J::kEpsi22, J::kE1, J::kE2}) EXPECT_EQ(Get(id, moved), 0) << id;
  EXPECT_DOUBLE_EQ(Get(J::kRot, moved), kPi / 2);
  EXPECT_DOUBLE_EQ(Get(J::kLamda, moved), 1);
  EXPECT_DOUBLE_EQ(Get(J::kLini, moved), std::sqrt(100.0 * 100 + 50 * 50));

  EXPECT_NEAR(Get(J::kEpsi11, stretched), 1.005, 1e-12);  // E11 = (1.01^2 - 1) / 2
  EXPECT_NEAR(Get(J::kEpsi22, stretched), 0, 1e-12);
  EXPECT_NEAR(Get(J::kEpsi12, stretched), 0, 1e-12);
  EXPECT_NEAR(Get(J::kE1, stretched), 100 * std::log(1.01), 1e-12);
  EXPECT_NEAR(Get(J::kE2, stretched), 0, 1e-12);
  EXPECT_NEAR(Get(J::kRot, stretched), 0, 1e-12);

  for (int32_t id : {J::kEpsi11, J::kEpsi12, J::kEpsi22, J::kE1, J::kE2}) EXPECT_EQ(Get(id, flat), 0) << id;
  EXPECT_DOUBLE_EQ(Get(J::kRot, flat), kPi / 2);
}

// Rosette and linear gauges under homogeneous deformations: every corner of
// the rosette sees the same gradient F, so the results are those of F.
TEST_F(Strain, AnalyticHomogeneousDeformations) {
  const double beta = std::atan2(3.0, 4.0);  // the direction of (80, 60)
  struct Case {
    const char* what;
    Deformation f;
    double e11, e12, e22;  // Green-Lagrange strain (not in percent)
    double lnL1, lnL2;     // logarithms of the principal stretches
    double rot;            // principal direction, NaN: checked as eigenvector
    double stretchAlong;   // stretch of the gauge (80, 60)
  };
  const double g = 0.04;
  const double ls = std::sqrt(1 + g * g / 4);
  const double l1 = 1.05, l2 = 0.98;
  const double e1 = (l1 * l1 - 1) / 2, e2 = (l2 * l2 - 1) / 2;
  const double c = std::cos(beta), s = std::sin(beta);
  const Case cases[] = {
      {"uniform stretch", Deformation::Stretch(1.02, 0.97), (1.02 * 1.02 - 1) / 2, 0, (0.97 * 0.97 - 1) / 2,
       std::log(1.02), std::log(0.97), 0, std::hypot(1.02 * 80, 0.97 * 60) / 100},
      {"pure shear", Deformation::Stretch(1.03, 1 / 1.03), (1.03 * 1.03 - 1) / 2, 0,
       (1 / (1.03 * 1.03) - 1) / 2, std::log(1.03), -std::log(1.03), 0,
       std::hypot(1.03 * 80, 60 / 1.03) / 100},
      {"simple shear", Deformation::SimpleShear(g), 0, g / 2, g * g / 2, std::log(ls + g / 2),
       std::log(ls - g / 2), std::nan(""), std::hypot(80 + g * 60, 60) / 100},
      {"rigid rotation", Deformation::Rotation(0.3, 3.7, -2.2), 0, 0, 0, 0, 0, kPi / 2, 1},
      {"stretch along a turned axis", Deformation::AxisStretch(beta, l1, l2), e1 * c * c + e2 * s * s,
       (e1 - e2) * c * s, e1 * s * s + e2 * c * c, std::log(l1), std::log(l2), beta, l1},
      {"the same, then turned", Deformation::AxisStretch(beta, l1, l2).Then(Deformation::Rotation(-0.7, 5, 1)),
       e1 * c * c + e2 * s * s, (e1 - e2) * c * s, e1 * s * s + e2 * c * c, std::log(l1), std::log(l2), beta,
       l1},
  };
  for (bool iniFin : {true, false}) {
    for (const Case& k : cases) {
      SCOPED_TRACE(testing::Message() << k.what << (iniFin ? "" : ", coordinates final"));
      if (ctrl->NbJauge() != 0) {
        ASSERT_EQ(ctrl->DeleteAll(), 0);
      }
      ASSERT_EQ(ctrl->SetIniFin(iniFin), 0);
      const int r = Add(1, 120, 40, 220, 90);  // 100 x 50 rectangle
      const int j = Add(0, 100, 200, 180, 260);
      // With final coordinates, the displaced points are the initial ones.
      const Deformation toDisplaced = iniFin ? k.f : k.f.Inverse();
      Deform(r, toDisplaced);
      Deform(j, toDisplaced);
      ASSERT_EQ(ctrl->Calculate(), 0);
      const double tol = 1e-9;
      EXPECT_NEAR(Get(J::kEpsi11, r), 100 * k.e11, tol);
      EXPECT_NEAR(Get(J::kEpsi12, r), 100 * k.e12, tol);
      EXPECT_NEAR(Get(J::kEpsi22, r), 100 * k.e22, tol);
      EXPECT_NEAR(Get(J::kE1, r), 100 * k.lnL1, tol);
      EXPECT_NEAR(Get(J::kE2, r), 100 * k.lnL2, tol);
      const double rot = Get(J::kRot, r);
      if (std::isnan(k.rot)) {
        // A principal direction of E in (-pi/4, pi/4): E v is parallel to v.
        EXPECT_GT(rot, -kPi / 4);
        EXPECT_LT(rot, kPi / 4);
        const double vx = std::cos(rot), vy = std::sin(rot);
        const double ex = k.e11 * vx + k.e12 * vy, ey = k.e12 * vx + k.e22 * vy;
        EXPECT_NEAR(ex * vy - ey * vx, 0, 1e-12);
      } else {
        EXPECT_NEAR(rot, k.rot, 1e-9);
      }
      // Rosette: diagonal of the stored rectangle, whatever the configuration.
      EXPECT_DOUBLE_EQ(Get(J::kLini, r), std::hypot(100, 50));
      // Linear gauge (80, 60): final length over initial length of that
      // material line. With final coordinates its initial form is F^-1 d.
      const Deformation inv = k.f.Inverse();
      const double initial = iniFin ? 100 : std::hypot(inv.F11 * 80 + inv.F12 * 60, inv.F21 * 80 + inv.F22 * 60);
      const double final = iniFin ? std::hypot(k.f.F11 * 80 + k.f.F12 * 60, k.f.F21 * 80 + k.f.F22 * 60) : 100;
      const double stretch = final / initial;
      if (iniFin) {
        EXPECT_NEAR(stretch, k.stretchAlong, 1e-12);
      }
      EXPECT_NEAR(Get(J::kLamda, j), stretch, 1e-12);
      EXPECT_NEAR(Get(J::kEpsi11, j), 100 * (stretch - 1), 1e-9);
      EXPECT_NEAR(Get(J::kE1, j), 100 * std::log(stretch), 1e-9);
      EXPECT_NEAR(Get(J::kLini, j), initial, 1e-9);
    }
  }
}

TEST_F(Strain, DegenerateGaugesStoreFiniteValuesAndLaterGaugesAreComputed) {
  // Linear gauge of no initial length (final coordinates, displaced ends meet).
  const int a = Add(0, 0, 0, 100, 0);
  SetD(a, {30, 0, 0, 0, -70, 0, 0, 0});
  // Linear gauge crushed to no final length.
  const int b = Add(0, 0, 0, 100, 0);
  SetD(b, {0, 0, 0, 0, -100, 0, 0, 0});
  // Rosette whose displaced corners fall on one line.
  const int c = Add(1, 0, 0, 100, 50);
  SetD(c, {0, 0, 0, 0, 0, -50, 0, -50});
  // Huge displacements.
  const int d = Add(1, 0, 0, 100, 50);
  SetD(d, {1e300, -1e300, -1e300, 1e300, 1e300, 1e300, -1e300, -1e300});
  const int e = Add(2, 0, 0, 100, 0);
  SetD(e, {1e300, 0, -1e300, 0, -1e300, 0, 0, 0});
  // A normal gauge after them.
  const int last = Add(0, 0, 0, 100, 0);
  SetD(last, {0, 0, 0, 0, 1, 0, 0, 0});
  const int32_t results[] = {J::kEpsi11, J::kEpsi12, J::kEpsi22, J::kE1, J::kE2, J::kRot, J::kLamda, J::kLini};
  for (bool iniFin : {true, false}) {
    SCOPED_TRACE(iniFin);
    ASSERT_EQ(ctrl->SetIniFin(iniFin), 0);
    ASSERT_EQ(ctrl->Calculate(), 0);
    for (int i = 1; i <= last; ++i)
      for (int32_t id : results) EXPECT_TRUE(std::isfinite(Get(id, i))) << i << " " << id;
    EXPECT_NEAR(Get(J::kEpsi11, last), iniFin ? 1.0 : -100.0 / 101.0, 1e-12);
  }
  // Coordinates initial: b shrinks to nothing.
  ASSERT_EQ(ctrl->SetIniFin(true), 0);
  ASSERT_EQ(ctrl->Calculate(), 0);
  EXPECT_DOUBLE_EQ(Get(J::kEpsi11, b), -100);
  EXPECT_DOUBLE_EQ(Get(J::kLamda, b), 0);
  EXPECT_DOUBLE_EQ(Get(J::kE1, b), 0);
  // Coordinates final: a had no initial length.
  ASSERT_EQ(ctrl->SetIniFin(false), 0);
  ASSERT_EQ(ctrl->Calculate(), 0);
  EXPECT_DOUBLE_EQ(Get(J::kLini, a), 0);
  EXPECT_DOUBLE_EQ(Get(J::kEpsi11, a), 0);
  EXPECT_DOUBLE_EQ(Get(J::kLamda, a), 0);
  EXPECT_DOUBLE_EQ(Get(J::kE1, a), 0);
  // ... and c's initial corners in line: unstrained.
  for (int32_t id : {J::kEpsi11, J::kEpsi12, J::kEpsi22, J::kE1, J::kE2}) EXPECT_EQ(Get(id, c), 0) << id;
  EXPECT_DOUBLE_EQ(Get(J::kRot, c), kPi / 2);
}

TEST_F(Strain, OnlyLiveGaugesOfKnownKindsAreComputed) {
  const int hidden = Add(0, 0, 0, 100, 0);
  const int disabled = Add(0, 0, 0, 100, 0);
  const int odd = Add(0, 0, 0, 100, 0);
  for (int i : {hidden, disabled, odd}) SetD(i, {0, 0, 0, 0, 1, 0, 0, 0});
  ASSERT_EQ(ctrl->Calculate(), 0);
  for (int i : {hidden, disabled, odd}) ASSERT_NEAR(Get(J::kEpsi11, i), 1, 1e-12);
  ASSERT_EQ(ctrl->Put(J::kVisible, Value::MakeInt32(hidden), Value::MakeBool(false)), 0);
  ASSERT_EQ(PutEnabled(disabled, false), 0);
  ASSERT_EQ(ctrl->Put(J::kTypeJauge, Value::MakeInt32(odd), Value::MakeInt32(9)), 0);
  for (int i : {hidden, disabled, odd}) SetD(i, {0, 0, 0, 0, 2, 0, 0, 0});
  ASSERT_EQ(ctrl->Calculate(), 0);
  EXPECT_NEAR(Get(J::kEpsi11, hidden), 2, 1e-12);    // hidden: computed
  EXPECT_NEAR(Get(J::kEpsi11, disabled), 1, 1e-12);  // deleted: keeps its results
  EXPECT_NEAR(Get(J::kEpsi11, odd), 1, 1e-12);       // unknown kind: skipped
  // No gauges: nothing to do.
  ASSERT_EQ(ctrl->DeleteAll(), 0);
  EXPECT_EQ(ctrl->Calculate(), 0);
}

}  // namespace
}  // namespace gauge_test
