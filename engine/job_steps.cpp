// The engine's job steps after the data file: pictures, grid, calculation.
#include "batch_driver.h"

namespace dz {

JobSteps DefaultJobSteps() {
  JobSteps steps;
  // The picture store is not part of the engine yet: the picture step fails.
  steps.loadRefPicture = [](JobContext&) -> int16_t { return 0; };
  steps.loadDefPicture = [](JobContext&) -> int16_t { return 0; };
  steps.buildPatternGrid = [](JobContext&) -> int16_t { return 0; };
  steps.propagateGrid = [](JobContext&) -> int16_t { return 0; };
  steps.runIncremental = [](JobContext&) -> int16_t { return 0; };
  return steps;
}

}  // namespace dz
