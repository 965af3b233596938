#include "engine_job.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "worker_pool.h"

namespace dz {

namespace {

// Large enough for a block to be worth a mapping of its own.
constexpr size_t kMappedBytes = size_t{1} << 20;

}  // namespace

void* ZeroedBytes(size_t bytes) {
#if defined(__linux__)
  // A private anonymous mapping: its pages are zero by definition, and
  // large pages are a wish the system may refuse (the memory is the same).
  if (bytes >= kMappedBytes) {
    void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
    madvise(p, bytes, MADV_HUGEPAGE);
    return p;
  }
#endif
  // A block of 64-byte lines, so that a table's blocks of 64 bytes each lie
  // on a line of their own as they do in a mapping.
  const size_t rounded = (bytes + 63) / 64 * 64 + (bytes == 0 ? 64 : 0);
  void* p = std::aligned_alloc(64, rounded);
  if (p == nullptr) throw std::bad_alloc();
  std::memset(p, 0, rounded);
  return p;
}

void ZeroedRelease::operator()(void* p) const {
  if (p == nullptr) return;
#if defined(__linux__)
  if (bytes >= kMappedBytes) {
    munmap(p, bytes);
    return;
  }
#endif
  std::free(p);
}

namespace {

// The process's resident set in bytes, or -1 when unknown.
long long ResidentBytes() {
#if defined(__linux__)
  std::FILE* f = std::fopen("/proc/self/statm", "r");
  if (f == nullptr) return -1;
  long long size = 0, resident = -1;
  if (std::fscanf(f, "%lld %lld", &size, &resident) != 2) resident = -1;
  std::fclose(f);
  const long page = sysconf(_SC_PAGESIZE);
  return resident < 0 || page <= 0 ? -1 : resident * page;
#else
  return -1;
#endif
}

}  // namespace

void GiveBackFreedMemory() {
#if defined(__GLIBC__)
  // Giving the free pages back costs some milliseconds (and the next job
  // takes them from the system again), a noticeable share of a small job:
  // it is done when the process has grown by more than this since it was
  // last done, so that the resident memory stays within this much of what
  // the jobs use whatever the length of the list.
  constexpr long long kGrowth = 4LL << 20;
  static std::mutex mutex;
  static long long afterLast = -1;
  const std::lock_guard<std::mutex> lock(mutex);
  const long long now = ResidentBytes();
  if (afterLast >= 0 && now >= 0 && now - afterLast <= kGrowth) {
    afterLast = std::min(afterLast, now);
    return;
  }
  // Every arena: the free top of each heap and the free pages inside it.
  malloc_trim(0);
  afterLast = ResidentBytes();
#endif
}

void ProvidePageRun(void* block, size_t bytes, size_t run) {
  constexpr size_t kPage = 4096;
  char* const base = static_cast<char*>(block);
  const size_t end = std::min(bytes, (run + 1) * kPageRun);
  for (size_t b = run * kPageRun; b < end; b += kPage) *reinterpret_cast<volatile char*>(base + b) = 0;
}

PageProvision::PageProvision(void* block, size_t bytes, int threads)
    : block_(static_cast<char*>(block)), bytes_(block == nullptr ? 0 : bytes) {
  try {
    for (int t = 0; t < threads; ++t) threads_.emplace_back([this] { ProvideRuns(); });
  } catch (...) {
    // Without threads the pages are provided where they are first used.
  }
}

// A run at a time, handed out in order.
void PageProvision::ProvideRuns() {
  for (size_t run = next_.fetch_add(1); run < PageRuns(bytes_); run = next_.fetch_add(1))
    ProvidePageRun(block_, bytes_, run);
}

void PageProvision::Finish() {
  for (std::thread& t : threads_)
    if (t.joinable()) t.join();
  threads_.clear();
}

void GreyTable::Allocate(int width, int height) {
  Clear();
  const int w = width < 0 ? 0 : width, h = height < 0 ? 0 : height;
  const size_t bytes = static_cast<size_t>(w + kPictureMargin + 1) * static_cast<size_t>(h + kPictureMargin + 1);
  data_ = ZeroedArray<uint8_t>(static_cast<uint8_t*>(ZeroedBytes(bytes)), ZeroedRelease{bytes});
  width_ = w;
  height_ = h;
}

void GreyTable::Clear() {
  width_ = 0;
  height_ = 0;
  data_.reset();
}

void BicubicTable::Allocate(int width, int height) {
  data_.reset();
  width_ = width < 0 ? 0 : width;
  height_ = height < 0 ? 0 : height;
  const size_t bytes = Bytes();
  try {
    data_ = ZeroedArray<float>(static_cast<float*>(ZeroedBytes(bytes)), ZeroedRelease{bytes});
  } catch (...) {
    Clear();
    throw;
  }
}

void BicubicTable::Clear() {
  width_ = 0;
  height_ = 0;
  data_.reset();
}

EngineJob::EngineJob() = default;

// The provision of DefBicubic's pages ends before the table is freed, and
// the pool's threads end last.
EngineJob::~EngineJob() { DefBicubicPages.reset(); }

WorkerPool& EngineJob::Pool() {
  if (pool_ == nullptr) pool_ = std::make_unique<WorkerPool>(EngineThreads());
  return *pool_;
}

}  // namespace dz
