#include "engine_job.h"

#include <cstdlib>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace dz {

void GreyTable::Allocate(int width, int height) {
  data_.clear();
  width_ = width < 0 ? 0 : width;
  height_ = height < 0 ? 0 : height;
  data_.assign(static_cast<size_t>(Columns()) * Rows(), 0);
}

void GreyTable::Clear() {
  width_ = 0;
  height_ = 0;
  std::vector<uint8_t>().swap(data_);
}

namespace {

// Zeroed memory for `bytes` bytes, or nullptr. On Linux a private anonymous
// mapping: its pages are zero by definition, and large pages are asked for
// (a wish the system may refuse, the memory is the same). Elsewhere calloc.
float* ZeroedFloats(size_t bytes) {
#if defined(__linux__)
  void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) return nullptr;
  madvise(p, bytes, MADV_HUGEPAGE);
  return static_cast<float*>(p);
#else
  return static_cast<float*>(std::calloc(bytes, 1));
#endif
}

}  // namespace

void TableRelease::operator()(float* p) const {
  if (p == nullptr) return;
#if defined(__linux__)
  munmap(p, bytes);
#else
  std::free(p);
#endif
}

void BicubicTable::Allocate(int width, int height) {
  data_.reset();
  width_ = width < 0 ? 0 : width;
  height_ = height < 0 ? 0 : height;
  const size_t bytes = Bytes();
  float* p = ZeroedFloats(bytes);
  if (p == nullptr) {
    width_ = 0;
    height_ = 0;
    throw std::bad_alloc();
  }
  data_ = std::unique_ptr<float[], TableRelease>(p, TableRelease{bytes});
}

void BicubicTable::Clear() {
  width_ = 0;
  height_ = 0;
  data_.reset();
}

}  // namespace dz
