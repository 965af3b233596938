/*
 * Builds the whole-number outlines that the drawing tools store, and keeps the outline table's
 * slot rules. Every band-shaped outline comes from one centre segment plus a perpendicular offset
 * (CrossOffset) through Quad, so the linear area, the forming-limit band and its two zones share
 * one corner order. The table functions work on NbOutline, the first free slot, which
 * AppendOutline, PutFlcZonesFirst and a closing free-hand click advance. FlcCutAt and FlcZonesOf
 * both read a band's centre line from its points 1 to 4.
 */
#include "editor/drawing_geometry.h"

#include <algorithm>
#include <cmath>

#include "number_format.h"

namespace vq::wb {

namespace {

OutlinePoint Whole(double x, double y) {
  return {static_cast<int32_t>(vq::CLng(x)), static_cast<int32_t>(vq::CLng(y))};
}

double Sign(double v) { return v > 0 ? 1.0 : (v < 0 ? -1.0 : 0.0); }

// The ends of a band's centre line: the middle of points 1 and 4, and the
// middle of points 2 and 3.
void CentreLine(const OutlinePoints& band, double& xa, double& ya, double& xb, double& yb) {
  xa = (band[0].x + band[3].x) / 2.0;
  ya = (band[0].y + band[3].y) / 2.0;
  xb = (band[1].x + band[2].x) / 2.0;
  yb = (band[1].y + band[2].y) / 2.0;
}

// Corners go A + o, B + o, B - o, A - o, then the first corner again, so the outline is closed.
OutlinePoints Quad(double ax, double ay, double bx, double by, const RealPoint& o) {
  const OutlinePoint p1 = Whole(ax + o.x, ay + o.y);
  return {p1, Whole(bx + o.x, by + o.y), Whole(bx - o.x, by - o.y), Whole(ax - o.x, ay - o.y), p1};
}

}  // namespace

OutlinePoints RectangleOutline(double x0, double y0, double x1, double y1) {
  const OutlinePoint p1 = Whole(x0, y0);
  return {p1, Whole(x1, y0), Whole(x1, y1), Whole(x0, y1), p1};
}

// With c = (yb - ya) / (xa - xb), the vector (c, 1) is perpendicular to B - A, and dividing it by
// sqrt(1 + c²) gives it the length halfWidth. Example: A (0, 0), B (4, 4), halfWidth 10: c = -1,
// offset (-7.07, 7.07).
RealPoint CrossOffset(double xa, double ya, double xb, double yb, double halfWidth) {
  if (xa == xb) return {halfWidth, 0.0};
  const double c = (yb - ya) / (xa - xb);
  const double root = std::sqrt(1.0 + c * c);
  return {halfWidth * c / root, halfWidth / root};
}

OutlinePoints BandOutline(double x0, double y0, double x1, double y1, double halfWidth) {
  return Quad(x0, y0, x1, y1, CrossOffset(x0, y0, x1, y1, halfWidth));
}

OutlinePoints CrackCircle(double x0, double y0, double radius) {
  const double pi = 4.0 * std::atan(1.0);
  OutlinePoints p;
  for (int k = 0; k < 24; ++k) {
    const double t = k * pi / 12.0;
    p.push_back(Whole(x0 + radius * std::cos(t), y0 + radius * std::sin(t)));
  }
  p.push_back(p.front());
  return p;
}

FlcCut FlcCutAt(const OutlinePoints& band, double cursorX, double cursorY, double flcBand) {
  FlcCut cut;
  // A band with fewer than 4 points gives the default cut at (0, 0).
  if (band.size() < 4) return cut;
  double xa, ya, xb, yb;
  CentreLine(band, xa, ya, xb, yb);
  if (xa != xb) {
    // Ordering the ends from low to high on the longer axis keeps the clamp's lower bound below
    // its upper one.
    const bool alongX = std::fabs(xa - xb) > std::fabs(ya - yb);
    if (alongX ? xa > xb : ya > yb) {
      std::swap(xa, xb);
      std::swap(ya, yb);
    }
    const double a = (ya - yb) / (xa - xb);
    const double b = (xa * yb - xb * ya) / (xa - xb);
    if (alongX) {
      cut.xstrict = static_cast<int32_t>(vq::CLng(std::clamp(cursorX, xa, xb)));
      cut.ystrict = static_cast<int32_t>(vq::CLng(a * cut.xstrict + b));
    } else {
      // Here |dy| is at least |dx| and dx is not zero, so a is not zero and the division below is
      // defined.
      cut.ystrict = static_cast<int32_t>(vq::CLng(std::clamp(cursorY, ya, yb)));
      cut.xstrict = static_cast<int32_t>(vq::CLng((cut.ystrict - b) / a));
    }
  } else {
    if (ya > yb) std::swap(ya, yb);
    cut.xstrict = static_cast<int32_t>(vq::CLng(xa));
    cut.ystrict = static_cast<int32_t>(vq::CLng(std::clamp(cursorY, ya, yb)));
  }
  const RealPoint o = CrossOffset(xa, ya, xb, yb, flcBand);
  cut.x1 = cut.xstrict - o.x;
  cut.y1 = cut.ystrict - o.y;
  cut.x2 = cut.xstrict + o.x;
  cut.y2 = cut.ystrict + o.y;
  return cut;
}

FlcZones FlcZonesOf(const OutlinePoints& band, int32_t xstrict, int32_t ystrict, int32_t gridStep, double flcBand) {
  FlcZones z;
  if (band.size() < 4) return z;
  double xa, ya, xb, yb;
  CentreLine(band, xa, ya, xb, yb);  // in the band's own order
  const double g = gridStep;
  double pax, pay, pbx, pby;
  if (xa != xb) {
    const double a = (ya - yb) / (xa - xb);
    const double root = std::sqrt(1.0 + a * a);
    // (ux, uy) is one grid step along the line, and s points it toward end A, so pa lies one step
    // from the cut toward A and pb one step toward B. Example: A (0, 0), B (100, 0), cut (50, 0),
    // step 5: s = -1, pa = (45, 0), pb = (55, 0).
    const double ux = g / root, uy = g * a / root;
    const double s = Sign(xa - xb);
    pax = xstrict + s * ux;
    pay = ystrict + s * uy;
    pbx = xstrict - s * ux;
    pby = ystrict - s * uy;
  } else {
    pax = pbx = xa;
    pay = ystrict + Sign(ya - yb) * g;
    pby = ystrict - Sign(ya - yb) * g;
  }
  const RealPoint o = CrossOffset(xa, ya, xb, yb, flcBand);
  z.zone1 = Quad(xa, ya, pax, pay, o);
  z.zone2 = Quad(pbx, pby, xb, yb, o);
  return z;
}

// ---- the outline table

int32_t NextOutlineSlot(const WorkbenchState& s) { return std::max(s.NbOutline, 1); }

bool OutlineRoom(const WorkbenchState& s, int32_t count) {
  return NextOutlineSlot(s) + count - 1 <= kMaxOutline;
}

std::string OutlineRoomMessage(int32_t count) {
  const std::string all = std::to_string(kMaxOutline);
  if (count <= 1) return "All " + all + " areas of interest are in use: erase one before adding another.";
  return "This needs " + std::to_string(count) + " free areas of interest and the table holds only " + all +
         ": erase some before adding it.";
}

void StoreOutline(WorkbenchState& s, int32_t slot, const OutlinePoints& points) {
  const auto us = static_cast<std::size_t>(slot);
  // Points beyond kMaxOutlinePoint are dropped, the closing point included; rows are filled from
  // index 1.
  const auto n = std::min<std::size_t>(points.size(), kMaxOutlinePoint);
  for (std::size_t j = 1; j <= n; ++j) {
    s.OutlineX[us][j] = points[j - 1].x;
    s.OutlineY[us][j] = points[j - 1].y;
  }
  s.Nbox[us] = static_cast<int32_t>(n);
  s.TagBox[us] = 0;
}

void AppendOutline(WorkbenchState& s, const OutlinePoints& points) {
  const int32_t slot = NextOutlineSlot(s);
  StoreOutline(s, slot, points);
  s.NbOutline = slot + 1;
}

bool PutFlcZonesFirst(WorkbenchState& s, const FlcZones& zones) {
  const int32_t band = NextOutlineSlot(s) - 1;
  // The band sits in the last used slot, and its two zones need one slot more than it frees.
  if (band < 1 || band + 1 > kMaxOutline) return false;
  // The outlines other than the band, drawn ones first, gauges' boxes after.
  struct Saved {
    std::array<int32_t, kMaxOutlinePoint + 1> x, y;
    int32_t nbox, tag;
  };
  std::vector<Saved> areas, boxes;
  // Slots 1 and 2 are copied before the zones overwrite them; the band's own slot is not copied,
  // so the band is dropped.
  for (int32_t i = 1; i < band; ++i) {
    const auto ui = static_cast<std::size_t>(i);
    Saved o{s.OutlineX[ui], s.OutlineY[ui], s.Nbox[ui], s.TagBox[ui]};
    (o.tag == 0 ? areas : boxes).push_back(o);
  }
  StoreOutline(s, 1, zones.zone1);
  StoreOutline(s, 2, zones.zone2);
  int32_t slot = 2;
  for (const std::vector<Saved>* group : {&areas, &boxes}) {
    for (const Saved& o : *group) {
      const auto us = static_cast<std::size_t>(++slot);
      s.OutlineX[us] = o.x;
      s.OutlineY[us] = o.y;
      s.Nbox[us] = o.nbox;
      s.TagBox[us] = o.tag;
    }
  }
  s.NbOutline = slot + 1;
  return true;
}

FreeHandResult FreeHandClick(WorkbenchState& s, double x, double y, bool fresh) {
  const int32_t n = NextOutlineSlot(s);
  // The outline being drawn lives in slot NbOutline until it closes, since NbOutline advances only
  // on closing.
  if (n > kMaxOutline) return FreeHandResult::NoRoom;
  const auto un = static_cast<std::size_t>(n);
  if (fresh) s.Nbox[un] = 0;
  int32_t& count = s.Nbox[un];
  auto close = [&](std::size_t last) {
    s.OutlineX[un][last] = s.OutlineX[un][1];
    s.OutlineY[un][last] = s.OutlineY[un][1];
    count = static_cast<int32_t>(last);
    s.TagBox[un] = 0;
    s.NbOutline = n + 1;
  };
  if (count >= 1) {
    const double dx = s.OutlineX[un][1] - x, dy = s.OutlineY[un][1] - y;
    const double g = s.GridStep;
    // The distance is compared squared, so a click exactly one grid step away does not count as
    // near.
    const bool nearFirst = dx * dx + dy * dy < g * g;
    // The limit is checked before nearness, so once the row is full any click closes it.
    if (count >= kMaxOutlinePoint) {
      close(kMaxOutlinePoint);
      return FreeHandResult::ClosedAtLimit;
    }
    if (nearFirst) {
      // The click is ignored and the count stays as it was.
      if (count < 3) return FreeHandResult::TooFewPoints;
      // Example: with 4 points stored, point 5 becomes a copy of point 1 and Nbox is 5.
      close(static_cast<std::size_t>(count) + 1);
      return FreeHandResult::Closed;
    }
  }
  const auto j = static_cast<std::size_t>(++count);
  const OutlinePoint p = Whole(x, y);
  s.OutlineX[un][j] = p.x;
  s.OutlineY[un][j] = p.y;
  s.TagBox[un] = 0;
  return j == 1 ? FreeHandResult::FirstPoint : FreeHandResult::PointAdded;
}

double RosetteSide(double x0, double y0, double x, double y) {
  const double dx = std::fabs(x - x0), dy = std::fabs(y - y0);
  // Example: a drag from (10, 10) to (25, 18) gives a side of 15.
  return dx > dy ? dx : dy;
}

}  // namespace vq::wb
