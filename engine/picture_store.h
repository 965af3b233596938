// The job's two pictures: read from their BMP files into grey tables with a
// zero margin, shown in the engine's window, and given their spline tables
// where the job needs them.
#pragma once

#include <cstdint>
#include <string>

#include "bmp_file.h"
#include "engine_host.h"
#include "engine_job.h"

namespace dz {

// Reads the reference picture at `path` (-1 done, 0 failed with the log line
// "Erreur <path> is not a BMP file"). Sizes the job's tables from it
// (AllocJobArrays), empties the criterion caches and the spline tables of
// the previous job, and shows the picture: in an incremental job the
// initial picture of the chain at `initialPicturePath` when that file
// exists and can be read, otherwise the reference picture itself. An
// incremental job also gets the reference picture's spline table; a direct
// job with spline interpolation gets the deformed picture's table
// allocated (all 0), the pages of a large one provided in the background
// until LoadDefPicture builds it.
int16_t LoadRefPicture(EngineJob& job, EngineHost& host, const std::string& path,
                       const std::string& initialPicturePath = std::string());

// A picture file as read: the picture, or why it is none.
struct PictureFile {
  bool read = false;
  vq::GreyPicture picture;
  std::string why;
};
PictureFile ReadPictureFile(const std::string& path);

// Reads the deformed picture at `path` (-1 done, 0 failed with the log line
// "Error <path> is not a BMP file"; also when its size differs from the
// reference picture's or no reference picture is loaded), shows it, and
// allocates its spline table, built when the job samples by spline
// (SamplesBySpline).
int16_t LoadDefPicture(EngineJob& job, EngineHost& host, const std::string& path);
// The same with the file at `path` already read (on another thread, while
// the reference picture was read and shown).
int16_t LoadDefPicture(EngineJob& job, EngineHost& host, const std::string& path, PictureFile file);

// Sizes the job's grey tables from W and H (all 0, with the 40-pixel
// margin) and sets the node capacity nearest((H / g) * (W / g)) for the grid
// step g; calls job.AllocNodeTables when set.
void AllocJobArrays(EngineJob& job);

}  // namespace dz
