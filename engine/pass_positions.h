// The records of an incremental pass by their positions (x, y): the
// incremental fields solved good so far (at a position held twice, the last
// one solved good), the positions of the records met so far (solved, copied
// bad from the previous result, or waiting), and the records waiting for a
// neighbour solved good. A record's neighbour in direction d is the record
// at exactly (x + DX[d] g, y + DY[d] g), from which the direct walk reaches
// (x, y) by direction d: positions are whole numbers, so a neighbour is the
// record exactly there or none, found by look-ups in constant time (the
// tables are never gone through, so the order of their hashing plays no
// part), and the field it hands on is re-expressed over a square exactly
// one grid step away, as the walk does. An engine's result has its records
// on the lattice of the grid step that the incremental job reads from that
// result's head; a record off it has as neighbours only records exactly a
// step away, and without one starts as a record with no neighbour does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "bilinear_field.h"

namespace dz {

class PassPositions {
 public:
  // Grid step g; `reach`: how many grid steps away Nearest looks;
  // `records`: how many records the pass holds at most.
  PassPositions(int g, int reach, std::size_t records);

  // Record (x, y) was solved good to `field`.
  void Keep(int x, int y, const BilinearField& field) { fields_.insert_or_assign(Key(x, y), field); }
  // Record (x, y) has been met.
  void Met(int x, int y) { met_.insert(Key(x, y)); }
  // Whether a record has been solved good.
  bool AnySolvedGood() const { return !fields_.empty(); }

  // The direction d (1..8) by which the walk reaches (x, y) from
  // (nx, ny), or 0 when (nx, ny) is no neighbour of (x, y).
  int DirectionFrom(int nx, int ny, int x, int y) const;

  // The field solved good at a neighbour of (x, y), with the direction by
  // which the walk reaches (x, y) from it.
  struct GoodNeighbour {
    BilinearField field;
    int direction;
  };
  // The neighbour of (x, y) in direction d (1..8), if solved good.
  std::optional<GoodNeighbour> NeighbourIn(int x, int y, int d) const;
  // The first neighbour of (x, y) solved good in the directions 1..8 (the
  // four straight ones first).
  std::optional<GoodNeighbour> FirstGoodNeighbour(int x, int y) const;
  // Whether a field has been solved good next to (x, y).
  bool HasNeighbour(int x, int y) const;

  // The field solved good nearest to (x, y) beyond its neighbours, at most
  // `reach` grid steps away along x and along y (the nearest first, then
  // by rows and columns), with its offset (dx, dy) in grid steps from
  // (x, y), as kNeighbourDX and kNeighbourDY give a neighbour's.
  struct Farther {
    BilinearField field;
    int dx, dy;
  };
  std::optional<Farther> Nearest(int x, int y) const;

  // Whether a record next to (x, y) has been met.
  bool NeighbourMet(int x, int y) const;

  // Record `entry` at (x, y) waits for a neighbour solved good.
  void Wait(int x, int y, std::size_t entry) { waiting_[Key(x, y)].push_back(entry); }
  // The records waiting next to (x, y), which now has a field solved good,
  // in the order of their entries; they wait no longer.
  std::vector<std::size_t> Release(int x, int y);
  // Whether record `entry` at (x, y) still waits; if so it waits no longer.
  bool StopWaiting(int x, int y, std::size_t entry);

 private:
  // The field solved good at the neighbour of (x, y) in direction d.
  const BilinearField* At(int x, int y, int d) const;
  // The key of the neighbour of (x, y) in direction d; none beyond the
  // 32-bit range of positions.
  std::optional<std::uint64_t> NeighbourKey(int x, int y, int d) const;
  static std::optional<std::uint64_t> KeyAt(long long x, long long y);
  static std::uint64_t Key(int x, int y) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(x)) << 32) | static_cast<std::uint32_t>(y);
  }

  int g_;
  std::unordered_map<std::uint64_t, BilinearField> fields_;
  std::unordered_set<std::uint64_t> met_;
  std::unordered_map<std::uint64_t, std::vector<std::size_t>> waiting_;
  std::vector<std::pair<int, int>> farther_;  // the offsets Nearest looks at, in its order
};

}  // namespace dz
