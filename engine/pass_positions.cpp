/*
 * Indexes an incremental pass's records by position, with 64-bit keys in hash tables: fields_
 * holds the fields solved good, met_ the positions met, and waiting_ the entries waiting at each
 * position. Every neighbour look-up turns (x, y) and a direction d into the key of (x + DX[d] g, y
 * + DY[d] g) through NeighbourKey and KeyAt, so each query costs at most eight look-ups. Nearest
 * walks the offset list that the constructor builds once. With a grid step of zero or less, the
 * neighbour queries, Nearest and Release report nothing.
 */
#include "pass_positions.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "pattern_grid.h"

namespace dz {

// Reserving room for `records` keys keeps the tables from rehashing while the pass fills them.
PassPositions::PassPositions(int g, int reach, std::size_t records) : g_(g) {
  fields_.reserve(records);
  met_.reserve(records);
  // Only offsets at Chebyshev distance 2 or more are kept, because the neighbour queries handle
  // the eight neighbours and (0, 0); with reach below 2 the list stays empty and Nearest finds
  // nothing.
  for (int oy = -reach; oy <= reach; ++oy)
    for (int ox = -reach; ox <= reach; ++ox)
      if (std::max(std::abs(ox), std::abs(oy)) >= 2) farther_.push_back({ox, oy});
  // The stable sort keeps the loops' row-major order among ties: with reach 2, (0,-2), (-2,0),
  // (2,0) and (0,2) at squared distance 4 come first, then the eight offsets at 5, then the four
  // corners at 8.
  std::stable_sort(farther_.begin(), farther_.end(), [](const auto& a, const auto& b) {
    return a.first * a.first + a.second * a.second < b.first * b.first + b.second * b.second;
  });
}

// Widening to long long keeps nx - x and DX[d] g from overflowing int. Example: with g 4, (x, y) =
// (10, 10) and (nx, ny) = (10, 6), the difference is (0, -4), which matches d = 1.
int PassPositions::DirectionFrom(int nx, int ny, int x, int y) const {
  if (g_ <= 0) return 0;
  const long long dx = static_cast<long long>(nx) - x, dy = static_cast<long long>(ny) - y;
  for (int d = 1; d <= 8; ++d)
    if (dx == static_cast<long long>(kNeighbourDX[static_cast<std::size_t>(d)]) * g_ &&
        dy == static_cast<long long>(kNeighbourDY[static_cast<std::size_t>(d)]) * g_)
      return d;
  return 0;
}

std::optional<PassPositions::GoodNeighbour> PassPositions::NeighbourIn(int x, int y, int d) const {
  if (g_ <= 0 || fields_.empty()) return std::nullopt;
  if (const BilinearField* f = At(x, y, d)) return GoodNeighbour{*f, d};
  return std::nullopt;
}

std::optional<PassPositions::GoodNeighbour> PassPositions::FirstGoodNeighbour(int x, int y) const {
  if (g_ <= 0 || fields_.empty()) return std::nullopt;
  // Directions are tried from 1 to 8, so a good straight neighbour wins over a good diagonal one.
  for (int d = 1; d <= 8; ++d)
    if (const BilinearField* f = At(x, y, d)) return GoodNeighbour{*f, d};
  return std::nullopt;
}

bool PassPositions::HasNeighbour(int x, int y) const {
  if (g_ <= 0) return false;
  for (int d = 1; d <= 8; ++d)
    if (At(x, y, d) != nullptr) return true;
  return false;
}

std::optional<PassPositions::Farther> PassPositions::Nearest(int x, int y) const {
  if (g_ <= 0 || fields_.empty()) return std::nullopt;
  for (const auto& [ox, oy] : farther_) {
    // Each offset is scaled by g in long long and range-checked by KeyAt, so an offset that would
    // leave the int range is skipped rather than wrapped.
    const auto k = KeyAt(x + static_cast<long long>(ox) * g_, y + static_cast<long long>(oy) * g_);
    if (!k) continue;
    if (const auto found = fields_.find(*k); found != fields_.end()) return Farther{found->second, ox, oy};
  }
  return std::nullopt;
}

bool PassPositions::NeighbourMet(int x, int y) const {
  if (g_ <= 0) return false;
  for (int d = 1; d <= 8; ++d)
    if (const auto k = NeighbourKey(x, y, d); k && met_.count(*k) != 0) return true;
  return false;
}

std::vector<std::size_t> PassPositions::Release(int x, int y) {
  std::vector<std::size_t> out;
  if (g_ <= 0 || waiting_.empty()) return out;
  for (int d = 1; d <= 8; ++d) {
    const auto k = NeighbourKey(x, y, d);
    if (!k) continue;
    const auto found = waiting_.find(*k);
    if (found == waiting_.end()) continue;
    out.insert(out.end(), found->second.begin(), found->second.end());
    // Erasing the bucket means a later Release next to the same position does not return these
    // entries again.
    waiting_.erase(found);
  }
  // Sorting ascending makes the order depend on the entry numbers, not on the direction in which
  // each waiting record lies.
  std::sort(out.begin(), out.end());
  return out;
}

// Only the record's own position is looked at, and only the first copy of `entry` is removed.
bool PassPositions::StopWaiting(int x, int y, std::size_t entry) {
  const auto found = waiting_.find(Key(x, y));
  if (found == waiting_.end()) return false;
  std::vector<std::size_t>& entries = found->second;
  const auto at = std::find(entries.begin(), entries.end(), entry);
  if (at == entries.end()) return false;
  entries.erase(at);
  // An emptied bucket is dropped so that the waiting_.empty() test in Release means no record
  // waits.
  if (entries.empty()) waiting_.erase(found);
  return true;
}

const BilinearField* PassPositions::At(int x, int y, int d) const {
  const auto k = NeighbourKey(x, y, d);
  if (!k) return nullptr;
  const auto found = fields_.find(*k);
  return found != fields_.end() ? &found->second : nullptr;
}

std::optional<std::uint64_t> PassPositions::NeighbourKey(int x, int y, int d) const {
  return KeyAt(x + static_cast<long long>(kNeighbourDX[static_cast<std::size_t>(d)]) * g_,
               y + static_cast<long long>(kNeighbourDY[static_cast<std::size_t>(d)]) * g_);
}

std::optional<std::uint64_t> PassPositions::KeyAt(long long x, long long y) {
  constexpr long long lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
  // Positions outside int are refused, because the casts in Key would wrap them onto some other
  // key.
  if (x < lo || x > hi || y < lo || y > hi) return std::nullopt;
  // Key puts x in the upper 32 bits and y in the lower 32, both as unsigned, so (-1, 2) and (2,
  // -1) get distinct keys.
  return Key(static_cast<int>(x), static_cast<int>(y));
}

}  // namespace dz
