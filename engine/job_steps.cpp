// The engine's job steps after the data file: pictures, grid, calculation.
#include <future>
#include <system_error>

#include "batch_driver.h"
#include "calculation.h"
#include "pattern_grid.h"
#include "picture_store.h"
#include "text_file.h"

namespace dz {

JobSteps DefaultJobSteps() {
  JobSteps steps;
  steps.loadRefPicture = [](JobContext& job) -> int16_t {
    // The deformed picture's file is read meanwhile: reading it depends on
    // nothing of the reference picture, and what is done with it (the
    // checks, the log lines) waits for the next step, as before.
    try {
      job.DefPictureFile = std::async(std::launch::async, [path = vq::ResolveCaseInsensitive(job.DefPath)] {
        return ReadPictureFile(path);
      });
    } catch (const std::system_error&) {
      // No thread for it: the next step reads the file itself.
    }
    const std::string initial =
        job.settings.IncrementalJob != 0 ? vq::ResolveCaseInsensitive(job.IniPath) : std::string();
    return LoadRefPicture(*job.engine, job.host, vq::ResolveCaseInsensitive(job.RefPath), initial);
  };
  steps.loadDefPicture = [](JobContext& job) -> int16_t {
    const std::string path = vq::ResolveCaseInsensitive(job.DefPath);
    if (!job.DefPictureFile.valid()) return LoadDefPicture(*job.engine, job.host, path);
    return LoadDefPicture(*job.engine, job.host, path, job.DefPictureFile.get());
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
