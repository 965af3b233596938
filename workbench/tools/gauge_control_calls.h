// The analysis window's gauge control as the gauge tools see it: each call
// of GaugeControlCalls is one member call of the loaded control, and new
// gauges are drawn on the picture whose device handle the window gives.
// With it, the two gauge cases of the window: the release of a gauge tool on
// the picture and the reading of the last gauge on the displayed file, their
// rows in the data collector and their status texts.
#pragma once

#include <string>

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

// The left release of a gauge tool at (x1, y1) (the rubber band's end):
// places the gauge (PlaceGaugeFromDrag), appends its row or shows why there
// is none, and draws the gauges on the picture. True when a gauge was placed
// (the window then saves its working selection).
bool ReleaseGauge(jauge::JaugeControl& control, int hdcParent, double x1, double y1, const std::string& extraValues);

// The gauge case of the reading on every file: with `head` the table of the
// last gauge's kind starts afresh; then its row, or why there is none; the
// gauges are drawn on the picture. False without a gauge.
bool ReadLastGaugeOnFile(jauge::JaugeControl& control, int hdcParent, bool head, const std::string& extraNames,
                         const std::string& extraValues);

}  // namespace vq::tools
