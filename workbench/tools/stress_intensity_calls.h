// The analysis window's calls of the stress-intensity computation: the busy
// pointer, the status line and one yield to the event loop around the
// computation, and the listing of its row in the data collector.
#pragma once

#include <string>

class QObject;

namespace vq::tools {

// Computes the factors of the displayed result (CalculStressIntensity) and
// leaves its status text on the status line. False, with nothing computed,
// when it runs already for `window` or `window` was closed during the yield.
bool ComputeStressIntensity(QObject* window);

// Starts the stress-intensity table when `head` is set, and appends the row
// of the displayed file; the extra-value names and values are the window's.
void AfficheKI(bool head, const std::string& extraNames, const std::string& extraValues);

}  // namespace vq::tools
