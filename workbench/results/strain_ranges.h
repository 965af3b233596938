// Strains of the result mesh and the value range of every displayed
// quantity (MinMaxTable with its saved copy), under the analysis window's
// range policy: KeepMinMax (ranges untouched), AutoMinMax (ranges
// trimmed to where the values gather).
#pragma once

#include <cstdint>
#include <vector>

#include "core/workbench_state.h"

namespace vq::wb {

// The displacement ranges U, V and Norm from the valid corner nodes of the
// eligible elements: sign of the configuration, mean taken off when
// SubtractMean is 1, distortion correction, user axes (each node's value
// turned into the axes). Does nothing while KeepMinMax is set.
void MinMaxDeplacement();

// The strains of every eligible element corner (CornerValue 2..10) and of
// their nodes (means over the elements that were computed), then, unless
// KeepMinMax is set, the ten strain ranges. Does nothing while the U or V
// range holds the no-result pair.
void MinMaxDeformation();

// The "Auto adjust Min-Max" trim of one range over the values it was
// computed from: a 101-bin histogram, its peak, and the bins where the
// counts cross a hundredth of the peak. A side without a crossing keeps its
// bound; a range of no width or not finite is left as it is.
void TrimRangeByHistogram(const std::vector<double>& values, double& maximum, double& minimum);

// The strains at one corner of an element, from the displacement gradient
// there: plain fractions and radians, in CornerValue order (E11, E12, E22,
// EI, EII, EIII, Teta, Rotation, Shear). `edgeDirection` (radians) is added
// to the principal angle in the final configuration.
struct CornerStrains {
  double E11 = 0, E12 = 0, E22 = 0, E1 = 0, E2 = 0, E3 = 0, Teta = 0, Rotation = 0, Shear = 0;
};
CornerStrains StrainsFromGradient(double ux, double uy, double vx, double vy, bool finalConfig,
                                  double edgeDirection);

// Angles into (-pi, pi] and (-pi/2, pi/2].
double WrapHalfTurn(double a);
double WrapQuarterTurn(double a);
// The mean of axis directions (period half a turn) from the weighted sums of
// sin 2a and cos 2a, in (-pi/2, pi/2]; 0 when they cancel.
double MeanAxisAngle(double sin2, double cos2);

}  // namespace vq::wb
