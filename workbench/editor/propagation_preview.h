// The propagation preview of the editor: a breadth-first visit of the
// pattern grid from the solved start points, in the order the engine's walk
// takes (four directions at every dequeue, the diagonals at every fourth),
// that tells how many patterns the start points reach and enables saving
// once every pattern is reached. It solves nothing.
//
// The visiting order is kept whole in PropagationQueue (positions 1 ..
// ReachedCount over every start point), so that the redraw repaints exactly
// what was visited. A pattern is counted once, whichever start point reaches
// it, so "every pattern reached" is true only when it is.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "core/workbench_state.h"

namespace vq::wb {

// The eight grid directions by number: (dx, dy) in grid steps, y downwards.
// Direction k reaches the pattern at (x - dx g, y - dy g).
inline constexpr int kPreviewDX[9] = {0, 0, 0, -1, 1, -1, -1, 1, 1};
inline constexpr int kPreviewDY[9] = {0, -1, 1, 0, 0, -1, 1, -1, 1};

// The status line while the preview runs.
inline constexpr const char* kPropagationWaitText = "Propagation in progress, please wait ...";

class PropagationPreview {
 public:
  // What the preview asks of its window; every hook may stay empty.
  struct Hooks {
    std::function<void(int32_t pattern, int32_t rgb)> drawPattern;  // AffichePatternArea
    // Refreshes PicRef and lets the event loop run; false when the window
    // went away meanwhile: the visit then ends at once, touching nothing more.
    std::function<bool()> yield;
    std::function<void(const std::string&)> status;                  // ShowStatus
    std::function<void(const std::string&)> message;                 // OK message box
    std::function<void(bool complete)> completed;  // hints, timers and save buttons
  };
  Hooks hooks;

  // Every pattern that is not bad has been reached.
  bool PropagationComplete = false;
  // Set while the data-set navigation runs: no message box.
  bool NavigationActive = false;

  // The preview from start point CurStart down to 1. Start points that are
  // not solved or lie on no pattern are skipped. Returns at once when the
  // preview is complete or the grid has no pattern.
  void PropagArea();
  // Repaints the preview colours in visiting order.
  void AffichePropag() const;
  // The colour of the i-th pattern of the visiting order.
  static int32_t VisitColour(int32_t position, int32_t nbPat);

  // The status line of the preview, after the reached count.
  static std::string CountText();
};

// Clears the start points, the preview state and the bad-pattern list
// (CurStart is kept). The window disables its save buttons and re-arms the
// start-point tool.
void DeleteSoluIni(PropagationPreview& preview);

}  // namespace vq::wb
