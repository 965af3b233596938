#include "picture_store.h"

#include <algorithm>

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

// The picture is kept row by row, the table column by column. Each item of
// the copy is a band of columns, read a row at a time: the band's part of a
// row is one short read, and the band's columns are written along together,
// so that neither side jumps through memory a pixel at a time. The bands
// share out the first touch of the table's fresh pages too.
void CopyInto(const GreyPicture& picture, GreyTable& table, WorkerPool& pool) {
  constexpr int kBand = 64;
  const std::size_t bands = static_cast<std::size_t>((picture.width + kBand - 1) / kBand);
  pool.Run(bands, [&](std::size_t item, int) {
    const int x0 = static_cast<int>(item) * kBand, x1 = std::min(picture.width, x0 + kBand);
    for (int y = 0; y < picture.height; ++y)
      for (int x = x0; x < x1; ++x) table.At(x, y) = picture.At(x, y);
  });
}

// Nothing of a failed job's pictures may be used afterwards.
void ForgetPictures(EngineJob& job) {
  job.DefBicubicPages.reset();
  job.DefBicubicFresh = false;
  job.W = 0;
  job.H = 0;
  job.RefPixels.Clear();
  job.DefPixels.Clear();
  job.RefBicubic.Clear();
  job.DefBicubic.Clear();
  job.ResetCriterionCaches();
}

void BuildWithBusyPointer(EngineHost& host, const GreyTable& pixels, BicubicTable& table, WorkerPool& pool) {
  host.SetBusyPointer(true);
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
  const bool incremental = job.settings.IncrementalJob != 0;
  if (!incremental && SamplesBySpline(job.settings.params.Interpolation)) {
    // The deformed picture's table will have the size of this one: the
    // pages of a large one are provided while the pictures are read and
    // shown. A small one is not worth the threads: its build provides them.
    job.DefBicubic.Allocate(job.W, job.H);
    job.DefBicubicFresh = true;
    constexpr std::size_t kProvidedFrom = std::size_t{32} << 20;
    if (job.DefBicubic.Bytes() >= kProvidedFrom)
      job.DefBicubicPages =
          std::make_unique<PageProvision>(job.DefBicubic.Block(0, 0), job.DefBicubic.Bytes(), EngineThreads());
  }
  WorkerPool& pool = job.Pool();
  CopyInto(picture, job.RefPixels, pool);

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
    BuildWithBusyPointer(host, job.RefPixels, job.RefBicubic, pool);
  }
  return -1;
}

PictureFile ReadPictureFile(const std::string& path) {
  PictureFile file;
  file.read = ReadGreyBmp(path, file.picture, &file.why) == BmpStatus::Ok;
  return file;
}

int16_t LoadDefPicture(EngineJob& job, EngineHost& host, const std::string& path) {
  return LoadDefPicture(job, host, path, ReadPictureFile(path));
}

int16_t LoadDefPicture(EngineJob& job, EngineHost& host, const std::string& path, PictureFile file) {
  const GreyPicture& picture = file.picture;
  std::string& why = file.why;
  const bool read = file.read;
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
  WorkerPool& pool = job.Pool();
  CopyInto(picture, job.DefPixels, pool);
  host.ShowDeformedPicture(ViewOf(picture));
  host.YieldToEvents();

  // The table allocated with this reference picture is all 0, its pages
  // provided once the provision has ended.
  const bool fresh = job.DefBicubicFresh && job.DefBicubic.Width() == job.W && job.DefBicubic.Height() == job.H;
  job.DefBicubicFresh = false;
  job.DefBicubicPages.reset();
  if (!fresh) job.DefBicubic.Allocate(job.W, job.H);
  if (SamplesBySpline(job.settings.params.Interpolation)) BuildWithBusyPointer(host, job.DefPixels, job.DefBicubic, pool);
  return -1;
}

}  // namespace dz
