// The analysis window's gauge control as the gauge tools see it: each call
// of GaugeControlCalls is one member call of the loaded control, and new
// gauges are drawn on the picture whose device handle the window gives.
#pragma once

#include "jauge_host.h"
#include "tools/gauge_reading.h"

namespace vq::tools {

class JaugeControlCalls : public GaugeControlCalls {
 public:
  JaugeControlCalls(jauge::JaugeControl& control, int hdcParent) : control_(control), hdc_(hdcParent) {}

  int32_t NbJauge() override { return control_.NbJauge(); }
  void DeleteAll() override { control_.DeleteAll(); }
  int32_t Add(int32_t type, double xdep, double ydep, double xarr, double yarr) override;
  int32_t TypeJauge(int32_t i) override { return control_.GetInt(jauge::kTypeJauge, i); }
  int32_t Xdep(int32_t i) override { return control_.GetInt(jauge::kXdep, i); }
  int32_t Ydep(int32_t i) override { return control_.GetInt(jauge::kYdep, i); }
  int32_t Xarr(int32_t i) override { return control_.GetInt(jauge::kXarr, i); }
  int32_t Yarr(int32_t i) override { return control_.GetInt(jauge::kYarr, i); }
  void SetDisplacements(int32_t i, const double d[8]) override { control_.SetDisplacements(i, d); }
  void SetIniFin(bool iniFin) override { control_.SetIniFin(iniFin); }
  void Calculate() override { control_.Calculate(); }
  double E1(int32_t i) override { return control_.GetReal(jauge::kE1, i); }
  double E2(int32_t i) override { return control_.GetReal(jauge::kE2, i); }
  double Epsi11(int32_t i) override { return control_.GetReal(jauge::kEpsi11, i); }
  double Epsi12(int32_t i) override { return control_.GetReal(jauge::kEpsi12, i); }
  double Epsi22(int32_t i) override { return control_.GetReal(jauge::kEpsi22, i); }
  double Rot(int32_t i) override { return control_.GetReal(jauge::kRot, i); }
  double Lamda(int32_t i) override { return control_.GetReal(jauge::kLamda, i); }
  double Lini(int32_t i) override { return control_.GetReal(jauge::kLini, i); }

 private:
  jauge::JaugeControl& control_;
  int hdc_;
};

}  // namespace vq::tools
