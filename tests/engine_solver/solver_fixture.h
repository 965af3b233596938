// Shared set-up for the engine solver tests: a job made from two grey
// pictures held in memory, with the settings a data file would give.
#pragma once

#include <cmath>
#include <cstdint>

#include "bmp_file.h"
#include "engine_job.h"
#include "spline_table.h"

namespace solvertest {

struct JobOptions {
  int interpolation = 1;  // 0 bilinear, 1 spline
  int criterion = 1;      // 0 square, 1 crossed
  int16_t incremental = 0;
  int precision = 100;
  int largeStrain = 0;
  int lpatMax = 32;
};

inline void LoadPictures(dz::EngineJob& job, const vq::GreyPicture& ref, const vq::GreyPicture& def,
                         const JobOptions& o = {}) {
  job.settings.params.Interpolation = o.interpolation;
  job.settings.params.Dazeveation = o.criterion;
  job.settings.params.LargeStrain = o.largeStrain;
  job.settings.params.Precision = o.precision;
  job.settings.params.LpatMin = 6;
  job.settings.params.LpatMax = o.lpatMax;
  job.settings.IncrementalJob = o.incremental;
  job.settings.PrecisionStep = 1.0 / o.precision;
  job.settings.ConvergenceLimit = job.settings.PrecisionStep * job.settings.PrecisionStep;
  job.W = ref.width;
  job.H = ref.height;
  job.RefPixels.Allocate(job.W, job.H);
  job.DefPixels.Allocate(job.W, job.H);
  for (int y = 0; y < job.H; ++y)
    for (int x = 0; x < job.W; ++x) {
      job.RefPixels.At(x, y) = ref.At(x, y);
      job.DefPixels.At(x, y) = def.At(x, y);
    }
  job.DefBicubic.Allocate(job.W, job.H);
  if (o.interpolation == 1) dz::BuildBicubicTable(job.DefPixels, job.DefBicubic);
  job.RefBicubic.Clear();
  if (o.incremental != 0) {
    job.RefBicubic.Allocate(job.W, job.H);
    dz::BuildBicubicTable(job.RefPixels, job.RefBicubic);
  }
  job.ResetCriterionCaches();
}

// A picture of one grey level, or filled by a function of (x, y).
template <typename F>
vq::GreyPicture PictureOf(int width, int height, F grey) {
  vq::GreyPicture p;
  p.width = width;
  p.height = height;
  p.pixels.resize(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) p.pixels[static_cast<size_t>(y) * width + x] = static_cast<uint8_t>(grey(x, y));
  return p;
}

}  // namespace solvertest
