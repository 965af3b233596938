// The colour maps of the analysis picture: the background picture, the maps
// of the displacement quantities (U, V, their norm, the accuracy) and of the
// strain quantities, with the isostatic crosses and the forming-limit graph
// set-up of the forming-limit views. Called by the one redraw only
// (RedrawAnalysisPicture), which has set the picture's user scale to
// picture pixels.
#pragma once

#include <array>
#include <cstdint>

#include "results/analysis_view.h"

namespace vq::wb {

// The visible part of the initial picture (OnInitialPicture -1) or of the
// final picture (0), one picture pixel per user unit, below everything.
void DrawBackgroundPicture(vq::PictureBox& picAna, const AnalysisView& view);

// The map of a displacement quantity: kind 0 U, 1 V, 2 norm, 3 accuracy.
// Widens a range of no width in MinMaxTable first; sets the scale labels,
// the level distribution and its peak.
void DrawDisplacementMap(vq::PictureBox& picAna, const AnalysisView& view, int32_t kind, AnalysisRedraw& out);

// The map of a strain quantity (display codes 0, 1, 7, 8, 9, 10, 11, 12, 14,
// 15, 16, 17); code 8 draws the isostatic crosses. Sets the scale labels and
// the level distribution; for code 16 with the graph panel shown, it leaves
// the determination due (it yields: the window runs it afterwards).
void DrawStrainMap(vq::PictureBox& picAna, const AnalysisView& view, int32_t code, AnalysisRedraw& out);

// The two segments of an isostatic cross at (x, y) in a square of half-side
// r: along the principal directions (cos teta, sin teta) and
// (-sin teta, cos teta), teta in radians in picture axes (y downwards), each
// through the centre and ending on the square's edge. Ends not rounded.
struct CrossSegment {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};
std::array<CrossSegment, 2> IsostaticCross(double x, double y, double r, double teta);

// The displacement (picture axes, pixels) of the mesh at a point of the
// initial picture: the bilinear interpolation of the four node values of
// the element under the point, as measured (no sign, no mean, no
// correction). False where no element with nodes lies under the point.
bool MeshDisplacementAt(double x, double y, double& u, double& v);

// The value of the smoothing list read as a whole number of sub-cells per
// side: at least 1.
int32_t SubdivisionFromText(const QString& text);

// The patterns of the loaded result that the per-pattern arrays hold:
// NbPat, or fewer when the arrays are shorter.
int32_t DrawablePatternCount();

// The hourglass pointer for the life of a drawing, whatever way it ends.
class HourglassPointer {
 public:
  HourglassPointer();
  ~HourglassPointer();
  HourglassPointer(const HourglassPointer&) = delete;
  HourglassPointer& operator=(const HourglassPointer&) = delete;
};

}  // namespace vq::wb
