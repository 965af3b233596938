// The state of the job being calculated, shared by the picture store, the
// criterion, the corner and pattern solvers, the grid walk and the driver:
// the settings in force, both pictures with their spline tables, the shape
// tables of the pattern being solved and the criterion's window caches.
// One job at a time; the next job replaces everything.
#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "bilinear_field.h"
#include "job_settings.h"

namespace dz {

class WorkerPool;

// Zero columns to the right of and rows below a picture, so that a
// neighbour of any picture pixel can be read without a bounds test.
inline constexpr int kPictureMargin = 40;

// Gives back memory of `bytes` bytes that ZeroedBytes provided.
struct ZeroedRelease {
  size_t bytes = 0;
  void operator()(void* p) const;
};
template <typename T>
using ZeroedArray = std::unique_ptr<T[], ZeroedRelease>;

// `bytes` bytes, all 0, on a page boundary when large; throws
// std::bad_alloc when there is no memory. The zeros of a large block come
// from the system's fresh pages, not from a pass over the memory: a page is
// first touched by whoever writes or reads it first, so that filling a
// large table on several threads also shares out the system's work of
// providing its pages. Where the system offers large pages, they are asked
// for: a table of some tens of MiB then costs some tens of page faults
// instead of thousands.
void* ZeroedBytes(size_t bytes);

// Hands the memory that the process has freed, and that the allocator
// still holds, back to the system once the process has grown by a few MiB
// since the last time. Called after each job of a run: the tables,
// pictures and records of a job are freed when it ends, but the allocator
// keeps freed blocks for later requests, and blocks kept between blocks
// still in use cannot be reused whole by the next job, so that a long job
// list would otherwise grow the process job after job.
void GiveBackFreedMemory();

// The pages of a zeroed block are first touched a run at a time, a run the
// size of one large page: PageRuns runs in all. ProvidePageRun touches the
// pages of run `run` by writing 0 to the first byte of each, which leaves a
// zeroed block as it was.
inline constexpr size_t kPageRun = size_t{1} << 21;
inline size_t PageRuns(size_t bytes) { return (bytes + kPageRun - 1) / kPageRun; }
void ProvidePageRun(void* block, size_t bytes, size_t run);

// The first touch of the pages of a large zeroed block (ZeroedBytes), on
// threads of its own while the caller goes on with other work: a table
// whose size is known early has its pages provided while the pictures are
// read and shown. Each page is provided by writing 0 to its first byte,
// which leaves a zeroed block as it was; nothing else may write to the
// block until Finish (or the destructor) has returned. The block must
// outlive the provision. (Plain writes, not a request to the system to
// provide the pages: such a request holds the process's memory map for
// the whole of its work, and every allocation of the other threads waits
// for it.)
class PageProvision {
 public:
  PageProvision(void* block, size_t bytes, int threads);
  ~PageProvision() { Finish(); }
  PageProvision(const PageProvision&) = delete;
  PageProvision& operator=(const PageProvision&) = delete;
  void Finish();

 private:
  void ProvideRuns();

  char* const block_;
  const size_t bytes_;
  std::atomic<size_t> next_{0};  // the next run of pages to provide
  std::vector<std::thread> threads_;
};

// Grey levels of a picture, indexed (x, y), x = 0..W + 40, y = 0..H + 40,
// stored column by column (the criterion walks a window along y inside).
class GreyTable {
 public:
  void Allocate(int width, int height);  // all 0, from ZeroedBytes
  void Clear();
  bool Empty() const { return data_ == nullptr; }
  int Width() const { return width_; }    // W of the picture the table was sized for
  int Height() const { return height_; }  // H
  int Columns() const { return width_ + kPictureMargin + 1; }
  int Rows() const { return height_ + kPictureMargin + 1; }
  bool Holds(int x, int y) const { return x >= 0 && y >= 0 && x < Columns() && y < Rows(); }
  uint8_t At(int x, int y) const { return data_[Index(x, y)]; }
  uint8_t& At(int x, int y) { return data_[Index(x, y)]; }
  const uint8_t* Column(int x) const { return data_.get() + static_cast<size_t>(x) * Rows(); }

 private:
  size_t Index(int x, int y) const { return static_cast<size_t>(x) * Rows() + y; }
  int width_ = 0, height_ = 0;
  ZeroedArray<uint8_t> data_;
};

// Spline coefficients of a picture: 15 32-bit reals per pixel (x = 0..W,
// y = 0..H), pixels column by column. The 15 of a pixel lie in one block of
// 16 (64 bytes, the last place unused) in the order of k: the batched
// spline sample reads the blocks of four cells and turns them into one
// register per coefficient.
class BicubicTable {
 public:
  static constexpr int kCoefficients = 15;
  static constexpr int kStride = 16;
  // All 0, from ZeroedBytes: a table that is never built (a bilinear
  // job's) costs no time, and a table of a 1024 x 1024 picture (64 MiB)
  // costs some tens of page faults instead of 16,000.
  void Allocate(int width, int height);
  void Clear();
  bool Empty() const { return data_ == nullptr; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  // The block of pixel (x, y): entries 0..14.
  const float* Block(int x, int y) const { return data_.get() + Index(x, y); }
  float* Block(int x, int y) { return data_.get() + Index(x, y); }
  // Entry k (0..14) of pixel (x, y).
  float Coefficient(int x, int y, int k) const { return Block(x, y)[k]; }
  float& Coefficient(int x, int y, int k) { return Block(x, y)[k]; }
  // Blocks from one pixel to the next down a column, as a whole number.
  int ColumnStep() const { return height_ + 1; }
  // The size of the whole table in bytes.
  size_t Bytes() const { return static_cast<size_t>(width_ + 1) * (height_ + 1) * kStride * sizeof(float); }

 private:
  size_t Index(int x, int y) const {
    return (static_cast<size_t>(x) * (height_ + 1) + y) * kStride;
  }
  int width_ = 0, height_ = 0;
  ZeroedArray<float> data_;
};

// The reference window last read by the crossed criterion, with its sum of
// squares, kept for the following evaluations at the same corner.
struct PatternCache {
  static constexpr int kCapacity = 41;  // windows up to L = 40
  bool filled = false;
  int keyX = 0, keyY = 0;  // centre (pixels, or hundredths of a pixel)
  int size = 0;            // L
  double Sff = 0;
  std::array<std::array<double, kCapacity>, kCapacity> values{};  // [i][j]

  // Holds what `o` holds; only the columns of a filled window are copied.
  void TakeFrom(const PatternCache& o) {
    filled = o.filled;
    keyX = o.keyX;
    keyY = o.keyY;
    size = o.size;
    Sff = o.Sff;
    if (!o.filled) return;
    const int columns = o.size < 0 ? 0 : (o.size < kCapacity ? o.size + 1 : kCapacity);
    std::copy(o.values.begin(), o.values.begin() + columns, values.begin());
  }
};

inline constexpr int kShapeSize = 33;  // pattern sizes up to 32
using ShapeTable = std::array<std::array<double, kShapeSize>, kShapeSize>;  // [i][j]

// The pattern being solved: its displacement at window pixel (i, j)
// relative to its top-left corner (ShapeU, ShapeV), and the offsets the
// criterion adds to the pixels of a window centred on a corner: the same
// field relative to the window's centre (WindowU, WindowV), so that a
// uniform strain moves the window about its centre without a bias. Both
// with their extremes over i, j = 0..L.
struct ShapeTables {
  int size = 0;  // L the tables were filled for
  ShapeTable ShapeU{}, ShapeV{};
  double ShapeMinU = 0, ShapeMaxU = 0, ShapeMinV = 0, ShapeMaxV = 0;
  ShapeTable WindowU{}, WindowV{};
  double WindowMinU = 0, WindowMaxU = 0, WindowMinV = 0, WindowMaxV = 0;
};

// The spline samples of one criterion evaluation: the position of every
// window pixel in the deformed picture and its grey level there, window
// pixel (i, j) at i (L + 1) + j.
struct WindowSamples {
  static constexpr int kCapacity = kShapeSize * kShapeSize;
  std::array<double, kCapacity> X, Y, g;
};

struct ScanHelpers;

// What one thread changes while it solves patterns: the settings in force
// (the job's, except during the coarse pass of a pattern), the shape tables
// of the pattern being solved and the criterion's window caches. The
// pictures and spline tables of the job are shared read-only; every thread
// that solves patterns owns one scratch, so that threads never write to
// common memory and nothing in the solve allocates or locks.
struct SolverScratch {
  int Dazeveation = 1;    // criterion kind in force
  int Interpolation = 1;  // sampling of the deformed picture in force
  double PrecisionStep = 0.01;
  double ConvergenceLimit = 1e-4;

  ShapeTables shape;
  WindowSamples samples;
  PatternCache PixelCache;  // windows centred on whole pixels (direct jobs)
  PatternCache PointCache;  // windows centred on real positions (incremental jobs)
  long long WindowReads = 0;  // reference windows read by the crossed criterion

  // Threads that may share out the positions of this scratch's whole-pixel
  // scans (see corner_solver.h); none while other patterns are being solved
  // on the same pool.
  ScanHelpers* scanHelpers = nullptr;

  // Puts the job's criterion kind, interpolation and precision in force.
  void TakeSettings(const JobSettings& s) {
    Dazeveation = s.params.Dazeveation;
    Interpolation = s.params.Interpolation;
    PrecisionStep = s.PrecisionStep;
    ConvergenceLimit = s.ConvergenceLimit;
  }
  // Puts the settings in force, the shape tables and the window caches of
  // `o` in force here: an evaluation in this scratch then gives, bit for
  // bit, what the same evaluation next in `o` would give. (The cache of
  // windows centred between pixels serves every centre of the same
  // hundredth of a pixel with the window read first: a scratch holding
  // another window, or none, would read the window at the exact centre and
  // give another value.)
  void TakeStateOf(const SolverScratch& o) {
    Dazeveation = o.Dazeveation;
    Interpolation = o.Interpolation;
    PrecisionStep = o.PrecisionStep;
    ConvergenceLimit = o.ConvergenceLimit;
    shape = o.shape;
    PixelCache.TakeFrom(o.PixelCache);
    PointCache.TakeFrom(o.PointCache);
  }
  // Empties both window caches (before the first evaluation of a job).
  void ResetCaches() {
    PixelCache.filled = false;
    PointCache.filled = false;
  }
};

struct EngineJob {
  EngineJob();
  ~EngineJob();
  EngineJob(const EngineJob&) = delete;
  EngineJob& operator=(const EngineJob&) = delete;

  // The engine's threads (EngineThreads()), made on first use and kept for
  // the whole job: its steps share them, so that a small job does not pay
  // for starting and ending them at each step.
  WorkerPool& Pool();

  // The job's settings, as read and normalised; the solvers never change
  // them (their settings in force live in a SolverScratch).
  JobSettings settings;

  int W = 0, H = 0;  // picture size
  GreyTable RefPixels, DefPixels;
  BicubicTable RefBicubic, DefBicubic;
  // DefBicubic allocated with the reference picture: all 0, not built yet.
  bool DefBicubicFresh = false;
  // The first touch of a large DefBicubic's pages, when the table was
  // allocated with the reference picture; it ends before the table is
  // built or freed.
  std::unique_ptr<PageProvision> DefBicubicPages;

  // Node capacity of the pattern grid, set by AllocJobArrays from W, H and
  // the grid step; AllocNodeTables (when set, by the grid code) is called
  // right after to size the node tables of the job.
  long long NodeCapacity = 0;
  std::function<void(EngineJob&)> AllocNodeTables;

  // The scratch of the calling thread: what the solvers use when they are
  // called with the job alone.
  SolverScratch scratch;

  // Empties the calling thread's window caches (before the first evaluation
  // of a job).
  void ResetCriterionCaches() { scratch.ResetCaches(); }

 private:
  std::unique_ptr<WorkerPool> pool_;
};

}  // namespace dz
