// The engine's data-file reader: any data file (and, through ResultFrom, any
// previous result in its folder) is read or refused; what is read fits the
// engine's tables and normalises into its ranges.
#include <cmath>

#include "engine_host.h"
#include "fuzz_input.h"
#include "job_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The same bytes serve as the data file and as the previous result it may name.
  const std::string path = vqfuzz::WriteInput(data, size, "job.don");
  vqfuzz::WriteInput(data, size, "prev.res");
  dz::NullEngineHost host;
  dz::JobSettings s;
  if (dz::ReadJobData(path, vqfuzz::Folder() + "/", s, host) != -1) return 0;
  vqfuzz::Check(s.outlines.size() <= static_cast<size_t>(dz::kMaxOutlines));
  for (const dz::Outline& o : s.outlines) vqfuzz::Check(o.points.size() <= static_cast<size_t>(dz::kMaxOutlinePoints));
  vqfuzz::Check(s.startPoints.size() <= static_cast<size_t>(dz::kMaxStartPoints));
  vqfuzz::Check(s.params.Precision >= 1 && std::isfinite(s.PrecisionStep) && s.PrecisionStep > 0);
  vqfuzz::Check(s.DataLines.size() <= static_cast<size_t>(dz::kMaxDataLines));
  for (const std::string& line : s.DataLines) vqfuzz::Check(!dz::IsResultsLine(line));
  dz::NormaliseParams(s.params);
  vqfuzz::Check(s.params.LpatMin >= vq::kMinPatternSize && s.params.LpatMax <= vq::kMaxPatternSize);
  vqfuzz::Check(s.params.LpatMin % 2 == 0 && s.params.LpatMax % 2 == 0);
  vqfuzz::Check(s.params.Lgrid >= 2 && s.params.Lgrid <= 20 && s.params.GridStep >= 2);
  return 0;
}
