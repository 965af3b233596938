#include "engine_job.h"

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

void BicubicTable::Allocate(int width, int height) {
  data_.clear();
  width_ = width < 0 ? 0 : width;
  height_ = height < 0 ? 0 : height;
  data_.assign(static_cast<size_t>(width_ + 1) * (height_ + 1) * kStride, 0.0f);
}

void BicubicTable::Clear() {
  width_ = 0;
  height_ = 0;
  std::vector<float>().swap(data_);
}

}  // namespace dz
