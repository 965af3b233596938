// The engine's job steps after the data file: pictures, grid, calculation.
#include "batch_driver.h"
#include "calculation.h"
#include "pattern_grid.h"
#include "picture_store.h"
#include "text_file.h"

namespace dz {

JobSteps DefaultJobSteps() {
  JobSteps steps;
  steps.loadRefPicture = [](JobContext& job) -> int16_t {
    const std::string initial =
        job.settings.IncrementalJob != 0 ? vq::ResolveCaseInsensitive(job.IniPath) : std::string();
    return LoadRefPicture(*job.engine, job.host, vq::ResolveCaseInsensitive(job.RefPath), initial);
  };
  steps.loadDefPicture = [](JobContext& job) -> int16_t {
    return LoadDefPicture(*job.engine, job.host, vq::ResolveCaseInsensitive(job.DefPath));
  };
  steps.buildPatternGrid = [](JobContext& job) -> int16_t {
    return BuildPatternGrid(*job.engine, job.grid, job.host);
  };
  steps.propagateGrid = [](JobContext& job) -> int16_t {
    return PropagateGrid(*job.engine, job.grid, job.host, job.ResultPath);
  };
  steps.runIncremental = [](JobContext& job) -> int16_t {
    return RunIncremental(*job.engine, job.grid, job.host, job.ResultPath);
  };
  return steps;
}

}  // namespace dz
