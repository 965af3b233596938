#include "tools/gauge_control_calls.h"

namespace vq::tools {

int32_t JaugeControlCalls::Add(int32_t type, double xdep, double ydep, double xarr, double yarr) {
  int index = 0;
  control_.Add(hdc_, type, xdep, ydep, xarr, yarr, nullptr, &index);
  return index;
}

}  // namespace vq::tools
