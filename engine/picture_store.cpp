#include "picture_store.h"

#include "bmp_file.h"
#include "number_format.h"
#include "spline_table.h"
#include "text_routines.h"
#include "worker_pool.h"

namespace dz {

using vq::BmpStatus;
using vq::GreyPicture;
using vq::ReadGreyBmp;

namespace {

GreyView ViewOf(const GreyPicture& p) {
  GreyView v;
  v.width = p.width;
  v.height = p.height;
  v.pixels = p.pixels.data();
  return v;
}

void CopyInto(const GreyPicture& picture, GreyTable& table) {
  for (int x = 0; x < picture.width; ++x)
    for (int y = 0; y < picture.height; ++y) table.At(x, y) = picture.At(x, y);
}

// Nothing of a failed job's pictures may be used afterwards.
void ForgetPictures(EngineJob& job) {
  job.W = 0;
  job.H = 0;
  job.RefPixels.Clear();
  job.DefPixels.Clear();
  job.RefBicubic.Clear();
  job.DefBicubic.Clear();
  job.ResetCriterionCaches();
}

void BuildWithBusyPointer(EngineHost& host, const GreyTable& pixels, BicubicTable& table) {
  host.SetBusyPointer(true);
  WorkerPool pool(EngineThreads());
  BuildBicubicTable(pixels, table, pool);
  host.SetBusyPointer(false);
}

}  // namespace

void AllocJobArrays(EngineJob& job) {
  job.RefPixels.Allocate(job.W, job.H);
  job.DefPixels.Allocate(job.W, job.H);
  const int g = job.settings.params.GridStep;
  job.NodeCapacity =
      g > 0 ? static_cast<long long>(vq::RoundHalfEven((double(job.H) / g) * (double(job.W) / g))) : 0;
  if (job.AllocNodeTables) job.AllocNodeTables(job);
}

int16_t LoadRefPicture(EngineJob& job, EngineHost& host, const std::string& path,
                       const std::string& initialPicturePath) {
  GreyPicture picture;
  std::string why;
  if (ReadGreyBmp(path, picture, &why) != BmpStatus::Ok) {
    ForgetPictures(job);
    host.AppendLog("Erreur " + path + " is not a BMP file");
    host.AppendLog("* " + why);
    return 0;
  }
  ForgetPictures(job);
  job.W = picture.width;
  job.H = picture.height;
  AllocJobArrays(job);
  CopyInto(picture, job.RefPixels);

  const bool incremental = job.settings.IncrementalJob != 0;
  GreyPicture initial;
  const GreyPicture* shown = &picture;
  if (incremental && !initialPicturePath.empty() && vq::FileExists(initialPicturePath) != 0 &&
      ReadGreyBmp(initialPicturePath, initial) == BmpStatus::Ok)
    shown = &initial;
  host.YieldToEvents();
  host.ShowReferencePicture(ViewOf(*shown));
  host.YieldToEvents();

  if (incremental) {
    job.RefBicubic.Allocate(job.W, job.H);
    BuildWithBusyPointer(host, job.RefPixels, job.RefBicubic);
  }
  return -1;
}

int16_t LoadDefPicture(EngineJob& job, EngineHost& host, const std::string& path) {
  GreyPicture picture;
  std::string why;
  const bool read = ReadGreyBmp(path, picture, &why) == BmpStatus::Ok;
  // The deformed picture must match the reference picture the tables were
  // sized for.
  if (read && job.RefPixels.Empty()) why = "there is no reference picture to compare it with";
  if (read && !job.RefPixels.Empty() && (picture.width != job.W || picture.height != job.H))
    why = "it is " + std::to_string(picture.width) + " x " + std::to_string(picture.height) +
          " pixels, the reference picture " + std::to_string(job.W) + " x " + std::to_string(job.H);
  if (!read || job.RefPixels.Empty() || picture.width != job.W || picture.height != job.H) {
    host.AppendLog("Error " + path + " is not a BMP file");
    host.AppendLog("* " + why);
    return 0;
  }
  if (job.DefPixels.Empty()) job.DefPixels.Allocate(job.W, job.H);
  CopyInto(picture, job.DefPixels);
  host.ShowDeformedPicture(ViewOf(picture));
  host.YieldToEvents();

  job.DefBicubic.Allocate(job.W, job.H);
  if (job.settings.params.Interpolation == 1) BuildWithBusyPointer(host, job.DefPixels, job.DefBicubic);
  return -1;
}

}  // namespace dz
