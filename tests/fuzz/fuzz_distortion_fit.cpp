// The distortion input: any result file is fitted or refused with a
// message; a fit that is taken has at least ten points and finite surfaces,
// and a refused one leaves the correction off.
#include <cmath>

#include "fuzz_workbench.h"
#include "results/distortion_fit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const vqfuzz::EmptyStateAtEnd done;
  vq::wb::WorkbenchState& s = vqfuzz::FreshState();
  s.DistortionOn = -1;
  const std::string path = vqfuzz::WriteInput(data, size, "grid.res");
  std::string said;
  const bool fitted = vq::wb::ReadDataResults(path, [&](const std::string& text) { said = text; });
  if (!fitted) {
    vqfuzz::Check(!said.empty() && s.DistortionOn == 0);
    return 0;
  }
  vqfuzz::Check(s.NbFitPoints >= 10);
  for (std::size_t k = 1; k < s.SurfaceCoefU.size(); ++k)
    vqfuzz::Check(std::isfinite(s.SurfaceCoefU[k]) && std::isfinite(s.SurfaceCoefV[k]));
  vqfuzz::Check(std::isfinite(s.SurfaceOriginX) && std::isfinite(s.SurfaceOriginY));
  vqfuzz::Check(std::isfinite(s.SurfaceScale) && s.SurfaceScale > 0);
  return 0;
}
