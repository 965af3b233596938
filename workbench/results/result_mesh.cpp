#include "results/result_mesh.h"

#include <algorithm>
#include <cmath>

#include "core/shared_routines.h"
#include "number_format.h"

namespace vq::wb {

namespace {

// Direction (dx, dy) of Neighbour(1..8), y downwards.
constexpr int kRingDx[9] = {0, 0, -1, -1, -1, 0, 1, 1, 1};
constexpr int kRingDy[9] = {0, -1, -1, 0, 1, 1, 1, 0, -1};

// The element of pattern i, 0 when its centre lies outside the grid or the
// tables do not hold it.
int32_t ElementOf(const WorkbenchState& s, int32_t i) {
  const int32_t e = GridIndexAt(s.PatX[i], s.PatY[i]);
  return (e > 0 && static_cast<std::size_t>(e) < s.ElemTab.size()) ? e : 0;
}

// The element of a valid pattern; 0 for a pattern that is not valid, and
// for one outside the grid, which is no longer valid.
int32_t ElementOfValidPattern(WorkbenchState& s, int32_t i) {
  if (s.PatValid[i] != -1) return 0;
  const int32_t e = ElementOf(s, i);
  if (e == 0) s.PatValid[i] = 0;
  return e;
}

// Means and summed spreads of a node's gathered corners.
struct CornerSpread {
  double mU = 0.0, mV = 0.0, sU = 0.0, sV = 0.0;
  int worst = 1;
};

CornerSpread SpreadOf(const NodeRecord& n) {
  CornerSpread c;
  const int k = n.NbCorner;
  for (int j = 1; j <= k; ++j) {
    c.mU += n.CornerU[j];
    c.mV += n.CornerV[j];
  }
  c.mU /= k;
  c.mV /= k;
  double largest = 0.0;
  for (int j = 1; j <= k; ++j) {
    const double dU = std::fabs(c.mU - n.CornerU[j]) / k;
    const double dV = std::fabs(c.mV - n.CornerV[j]) / k;
    c.sU += dU;
    c.sV += dV;
    if (dU + dV > largest) {
      largest = dU + dV;
      c.worst = j;
    }
  }
  return c;
}

MeshPoint DeformedNode(const WorkbenchState& s, int32_t n) {
  const NodeRecord& r = s.NodeTab[n];
  return {r.X + r.U, r.Y + r.V};
}

bool PatternShapeAccepted(const WorkbenchState& s, int32_t e, bool edges) {
  MeshPoint p[5];
  for (int k = 1; k <= 4; ++k) p[k] = DeformedNode(s, s.ElemTab[e].Node[k]);
  return ElementShapeAccepted(p, s.GridStep, edges);
}

}  // namespace

bool MeshGridBox(int32_t lima, int32_t hima, int32_t s, GridBox& box) {
  if (s < 2 || lima < s || hima < s) return false;
  box.xmin = s;
  box.ymin = s;
  box.xmax = s + s * static_cast<int32_t>(Fix(static_cast<double>(lima - s) / s));
  box.ymax = s + s * static_cast<int32_t>(Fix(static_cast<double>(hima - s) / s));
  return true;
}

int32_t EnginePatternSize(int32_t lpatMin, int32_t lpatMax) {
  int32_t lo = std::min(lpatMin, lpatMax);
  lo = std::clamp(lo, 6, 32);
  return 2 * static_cast<int32_t>(RoundHalfEven(lo / 2.0));
}

bool ElementShapeAccepted(const MeshPoint p[5], double s, bool edges) {
  auto at = [&](int k) { return p[(k + 3) % 4 + 1]; };  // cyclic 1..4
  double A[5];
  for (int k = 1; k <= 4; ++k) {
    const MeshPoint c = at(k), prev = at(k - 1), next = at(k + 1);
    const double ax = prev.x - c.x, ay = prev.y - c.y, bx = next.x - c.x, by = next.y - c.y;
    A[k] = ax * by - ay * bx;
    if (!(A[k] > 0.0)) return false;  // test A (also refuses a value that is not a number)
  }
  const double s2 = s * s;
  if (A[1] + A[3] == 0.0 || A[2] + A[4] == 0.0) return false;
  if (std::fabs(A[1] / (A[1] + A[3]) - A[4] / (A[4] + A[2])) > 0.6) return false;  // test B
  if (A[1] + A[3] > 15.0 * s2) return false;                                       // test C
  if (A[2] + A[3] == 0.0) return false;                                            // test D
  const double ratio = (A[1] + A[4]) / (A[2] + A[3]);
  if (ratio < 0.5 || ratio > 2.0) return false;
  if (edges) {  // test E
    auto len2 = [](MeshPoint a, MeshPoint b) { return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y); };
    const double l[4] = {len2(p[1], p[4]), len2(p[4], p[3]), len2(p[3], p[2]), len2(p[2], p[1])};
    for (double v : l)
      if (v > 5.0 * s2 || v < 0.04 * s2) return false;
  }
  return true;
}

void BuildMesh() {
  WorkbenchState& s = State();
  s.NbNode = 0;
  const int32_t step = 2 * static_cast<int32_t>(Fix(s.Lgrid / 2.0));
  GridBox box;
  if (!MeshGridBox(s.Lima, s.Hima, step, box)) return;
  s.GridStep = step;
  s.WorkRectangle = box;
  const int32_t nc = (box.xmax - box.xmin) / step + 1;
  const int32_t ny = (box.ymax - box.ymin) / step + 1;
  const std::size_t nodes = static_cast<std::size_t>(nc + 1) * static_cast<std::size_t>(ny + 1);
  const std::size_t elems = static_cast<std::size_t>(nc) * static_cast<std::size_t>(ny);
  // The tables are sized for this picture by the reader; a mesh they cannot
  // hold is not built.
  if (s.NodeTab.size() < nodes + 1 || s.ElemTab.size() < elems + 1) return;
  const int32_t half = step / 2;

  for (int32_t c = 0; c <= nc; ++c) {
    for (int32_t r = 1; r <= ny + 1; ++r) {
      NodeRecord& n = s.NodeTab[static_cast<std::size_t>(c) * (ny + 1) + r];
      n = NodeRecord{};
      n.X = box.xmin - half + c * step;
      n.Y = box.ymin - half + (r - 1) * step;
    }
  }
  for (int32_t c = 0; c < nc; ++c) {
    for (int32_t r = 1; r <= ny; ++r) {
      ElementRecord& e = s.ElemTab[static_cast<std::size_t>(c) * ny + r];
      e = ElementRecord{};
      e.X = box.xmin + c * step;
      e.Y = box.ymin + (r - 1) * step;
      e.Node[1] = c * (ny + 1) + r;
      e.Node[2] = e.Node[1] + 1;
      e.Node[4] = (c + 1) * (ny + 1) + r;
      e.Node[3] = e.Node[4] + 1;
      for (int i = 1; i <= 8; ++i) {
        const int32_t cc = c + kRingDx[i], rr = r + kRingDy[i];
        e.Neighbour[i] = (cc >= 0 && cc < nc && rr >= 1 && rr <= ny) ? cc * ny + rr : 0;
      }
    }
  }
  s.NbNode = static_cast<int32_t>(nodes);

  // Patterns into their cells, then the displacement of each at the cell's
  // corners (the node positions), with the size the engine solved it at.
  const int32_t defaultSize = EnginePatternSize(s.LpatMin, s.LpatMax);
  const int32_t nbPat = std::min<int32_t>(s.NbPat, static_cast<int32_t>(s.PatX.size()) - 1);
  for (int32_t i = 1; i <= nbPat; ++i) {
    if (!PatternUsed(s, i)) continue;
    if (const int32_t e = ElementOf(s, i)) s.ElemTab[e].Pattern = i;
  }
  for (int32_t i = 1; i <= nbPat; ++i) {
    if (!PatternUsed(s, i)) continue;
    const int32_t e = ElementOf(s, i);
    if (e == 0) continue;
    ElementRecord& el = s.ElemTab[e];
    const int32_t size = (i < static_cast<int32_t>(s.PatSize.size()) && s.PatSize[i] > 0) ? s.PatSize[i] : defaultSize;
    const double L = size;
    // The field's origin is the pattern's top-left pixel, size / 2 from the centre.
    const double ox = s.PatX[i] - size / 2, oy = s.PatY[i] - size / 2;
    for (int k = 1; k <= 4; ++k) {
      const NodeRecord& n = s.NodeTab[el.Node[k]];
      const double X = (n.X - ox) / L, Y = (n.Y - oy) / L;
      el.CornerValue[k][0] = s.PatCoef[CoefAu][i] * X + s.PatCoef[CoefBu][i] * Y + s.PatCoef[CoefCu][i] * X * Y +
                             s.PatCoef[CoefDu][i];
      el.CornerValue[k][1] = s.PatCoef[CoefAv][i] * X + s.PatCoef[CoefBv][i] * Y + s.PatCoef[CoefCv][i] * X * Y +
                             s.PatCoef[CoefDv][i];
    }
  }

  // Gather at the nodes: the last element (in pattern order) that touches a
  // node fills it, its own corner first, then the sharing neighbours'.
  for (int32_t i = 1; i <= nbPat; ++i) {
    if (!PatternUsed(s, i)) continue;
    const int32_t e = ElementOf(s, i);
    if (e == 0) continue;
    const ElementRecord& el = s.ElemTab[e];
    for (int j = 1; j <= 4; ++j) {
      NodeRecord& n = s.NodeTab[el.Node[j]];
      n.NbCorner = 1;
      n.CornerU[1] = el.CornerValue[j][0];
      n.CornerV[1] = el.CornerValue[j][1];
      n.Valid = -1;
      for (int t = 0; t < 3; ++t) {
        const int32_t nb = el.Neighbour[kSharingSlot[j][t]];
        if (nb == 0 || s.ElemTab[nb].Pattern == 0) continue;
        ++n.NbCorner;
        n.CornerU[n.NbCorner] = s.ElemTab[nb].CornerValue[kSharingCorner[j][t]][0];
        n.CornerV[n.NbCorner] = s.ElemTab[nb].CornerValue[kSharingCorner[j][t]][1];
      }
    }
  }

  // Agree each node's displacement, dropping the worst corner while the
  // spread exceeds the threshold.
  const double threshold = s.Lgrid != 0 ? 0.8 * s.LpatMax / s.Lgrid : 0.0;
  for (int32_t k = 1; k <= s.NbNode; ++k) {
    NodeRecord& n = s.NodeTab[k];
    if (n.Valid != -1) continue;
    if (n.NbCorner < 2) {
      n.Valid = 0;
      continue;
    }
    for (;;) {
      const CornerSpread c = SpreadOf(n);
      n.U = c.mU;
      n.V = c.mV;
      if (c.sU <= threshold && c.sV <= threshold) break;
      for (int j = c.worst; j < n.NbCorner; ++j) {
        n.CornerU[j] = n.CornerU[j + 1];
        n.CornerV[j] = n.CornerV[j + 1];
      }
      --n.NbCorner;
      if (n.NbCorner < 2) {
        n.Valid = 0;
        break;
      }
    }
  }

  // Accuracy and its range.
  double lo = kRangeSearchMin, hi = kRangeSearchMax;
  for (int32_t k = 1; k <= s.NbNode; ++k) {
    NodeRecord& n = s.NodeTab[k];
    if (n.Valid != -1 || n.NbCorner < 2) continue;
    const CornerSpread c = SpreadOf(n);
    n.Accuracy = std::sqrt(c.sU * c.sU + c.sV * c.sV);
    lo = std::min(lo, n.Accuracy);
    hi = std::max(hi, n.Accuracy);
  }
  // Kept, like every other range, while the ranges are kept between the
  // files of a sequence.
  if (s.KeepMinMax == 0) {
    MinMaxPair& acc = s.MinMaxTable[MinMaxPairOf(CodeAccuracy)];
    acc.Max = acc.SavedMax = hi;
    acc.Min = acc.SavedMin = lo;
  }

  // Shape check of every valid pattern and of the nodes it rests on.
  for (int32_t i = 1; i <= nbPat; ++i) {
    const int32_t e = ElementOfValidPattern(s, i);
    if (e == 0) continue;
    if (!PatternShapeAccepted(s, e, false)) {
      s.PatValid[i] = 0;
      continue;
    }
    for (int k = 1; k <= 4; ++k)
      if (s.NodeTab[s.ElemTab[e].Node[k]].Valid == 0) s.PatValid[i] = 0;
  }
}

void ValidateElements() {
  WorkbenchState& s = State();
  if (s.NbNode == 0) return;
  s.GridStep = 2 * static_cast<int32_t>(Fix(s.Lgrid / 2.0));
  const int32_t nbPat = std::min<int32_t>(s.NbPat, static_cast<int32_t>(s.PatX.size()) - 1);

  for (int sweep = 0; sweep < 2; ++sweep) {
    bool changed = false;
    for (int32_t i = 1; i <= nbPat; ++i) {
      if (s.PatValid[i] == -1) continue;
      const int32_t e = ElementOf(s, i);
      if (e == 0) continue;
      bool all = true;
      for (int k = 1; k <= 4; ++k) all = all && s.NodeTab[s.ElemTab[e].Node[k]].Valid == -1;
      if (all) {
        s.PatValid[i] = -1;
        changed = true;
      }
    }
    for (int32_t i = 1; i <= nbPat; ++i) {
      if (s.PatValid[i] == -1) continue;
      const int32_t e = ElementOf(s, i);
      if (e == 0) continue;
      const ElementRecord& el = s.ElemTab[e];
      int valid = 0, missing = 0;
      for (int k = 1; k <= 4; ++k) {
        if (s.NodeTab[el.Node[k]].Valid == -1) {
          ++valid;
        } else {
          missing = k;
        }
      }
      if (valid != 3) continue;
      auto corner = [&](int k) { return DeformedNode(s, el.Node[(k + 3) % 4 + 1]); };
      const MeshPoint a = corner(missing - 1), b = corner(missing + 1), c = corner(missing + 2);
      NodeRecord& n = s.NodeTab[el.Node[missing]];
      n.U = a.x + b.x - c.x - n.X;
      n.V = a.y + b.y - c.y - n.Y;
      n.Valid = -1;
      s.PatValid[i] = -1;
      changed = true;
    }
    if (!changed) break;
  }

  for (int32_t i = 1; i <= nbPat; ++i) {
    const int32_t e = ElementOfValidPattern(s, i);
    if (e == 0) continue;
    s.ElemTab[e].Pattern = i;
    if (!PatternShapeAccepted(s, e, true)) s.PatValid[i] = 0;
  }
}

}  // namespace vq::wb
