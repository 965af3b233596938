/*
 * Plans the steps between set members as plain values: PlanForward picks the next member and, from
 * the written flags and the sequence mode, how to read it; PlanBack steps down one member.
 */
#include "editor/data_set_navigation.h"

namespace vq::wb {

ForwardMove PlanForward(int index, const std::vector<int16_t>& written, int seqCount, int sequenceMode) {
  ForwardMove move;
  const bool carried = sequenceMode == 0 && seqCount > 1;
  move.saveCarriedSet = carried && index == 1;
  const int next = index + 1;
  if (index < 1 || next > seqCount) return move;
  move.target = next;
  const auto n = static_cast<std::size_t>(next);
  // Flags are indexed by member number, so with three flags (0 .. 2) member 3 counts as not
  // written.
  const bool writtenBefore = n < written.size() && written[n] != 0;
  move.headerOnly = !writtenBefore;
  move.applyCarriedSet = move.headerOnly && carried;
  return move;
}

BackMove PlanBack(int index) {
  BackMove move;
  if (index <= 1) return move;
  move.target = index - 1;
  move.previousEnabled = move.target > 1;
  return move;
}

}  // namespace vq::wb
