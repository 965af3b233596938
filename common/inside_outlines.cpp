/*
 * For a point, counts the outline edges whose crossing with its horizontal line lies at or right
 * of it, over all outlines at once. InsideOutlines only asks InsideOutlineNumber whether its
 * answer is nonzero.
 */
#include "inside_outlines.h"

#include <algorithm>

namespace vq {

int InsideOutlines(const std::vector<OutlinePolygon>& outlines, double x, double y, double xmax,
                   double ymax) {
  return InsideOutlineNumber(outlines, x, y, xmax, ymax) != 0 ? 1 : 0;
}

int InsideOutlineNumber(const std::vector<OutlinePolygon>& outlines, double x, double y, double xmax,
                        double ymax) {
  int count = 0;
  int candidate = 0;
  for (std::size_t i = 0; i < outlines.size(); ++i) {
    const OutlinePolygon& outline = outlines[i];
    // `count` runs on across all outlines; `before` lets each outline's own crossings be told
    // apart for `candidate`.
    const int before = count;
    for (std::size_t j = 0; j + 1 < outline.size(); ++j) {
      // Vertices widen to long long so that y2 * x1 cannot overflow int.
      const long long x1 = outline[j].x, y1 = outline[j].y;
      const long long x2 = outline[j + 1].x, y2 = outline[j + 1].y;
      const bool vertical = x1 == x2;
      double a = 0, b = 0, xc = 0, yc = 0;
      if (!vertical) {
        a = static_cast<double>(y1 - y2) / static_cast<double>(x1 - x2);
        b = static_cast<double>(y2 * x1 - y1 * x2) / static_cast<double>(x1 - x2);
        if (a != 0) {
          xc = (y - b) / a;
          yc = y;
        } else {
          xc = 1.5 * xmax;
          yc = 1.5 * ymax;
        }
      } else {
        xc = static_cast<double>(x1);
        yc = y;
      }
      // Edge (0,0)-(4,4) gives a = 1 and b = 0. At y = 4 the crossing hits a vertex and moves to
      // 4.5, outside 0..4, so this edge does not count there.
      if (yc == static_cast<double>(y1) || yc == static_cast<double>(y2)) {
        if (vertical) {
          xc = static_cast<double>(x1);
          yc = y + 0.5;
        } else if (a != 0) {
          xc = (y + 0.5 - b) / a;
          yc = y + 0.5;
        } else {
          xc = 1.5 * xmax;
          yc = 1.5 * ymax;
        }
      }
      if (xc >= x && static_cast<double>(std::min(y1, y2)) <= yc &&
          yc <= static_cast<double>(std::max(y1, y2))) {
        ++count;
      }
    }
    if ((count - before) % 2 == 1) candidate = static_cast<int>(i) + 1;
  }
  return (count % 2 == 1) ? candidate : 0;
}

}  // namespace vq
