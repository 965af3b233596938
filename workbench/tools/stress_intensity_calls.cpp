/*
 * Runs the stress-intensity computation and its listing for the analysis window: the computation
 * under a BusyOperation that refuses a second entry, and the listing through a collector that
 * forwards to the shell's collector calls.
 */
#include "results/analysis_works.h"
#include "tools/stress_intensity_calls.h"

#include <QString>

#include "busy_operation.h"
#include "core/data_collector.h"
#include "core/main_form.h"
#include "tools/stress_intensity.h"

namespace vq::tools {

namespace {

// The data collector as the listing sees it: the shell's collector calls.
class SharedCollector : public wb::CollectorOperations {
 public:
  void ResetCollector() override { wb::ResetCollector(); }
  void AppendToCollector(const std::string& text) override { wb::AppendToCollector(text); }
};

}  // namespace

bool ComputeStressIntensity(QObject* window) {
  BusyOperation busy(window, wb::kStressIntensityWork);
  if (!busy.entered()) return false;  // computing already
  wb::ShowStatus(QString::fromLatin1(kStressIntensityBusyText));
  // The busy text is shown before the yield so that it can paint; when the yield fails, nothing is
  // computed and the status line keeps that text.
  if (!busy.yield()) return false;
  const std::string status = CalculStressIntensity(wb::State());
  wb::ShowStatus(QString::fromStdString(status));
  return true;
}

void AfficheKI(bool head, const std::string& extraNames, const std::string& extraValues) {
  SharedCollector collector;
  ListStressIntensity(wb::State(), head, extraNames, extraValues, collector);
}

}  // namespace vq::tools
