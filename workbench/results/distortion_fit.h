// Distortion correction: two cubic surfaces of the picture position, fitted
// to the displacements of the good patterns of a second result file, whose
// increase between a point's reference and deformed positions is taken off
// the measured displacement.
//
// The surfaces live in the shared state (SurfaceCoefU, SurfaceCoefV over the
// frame SurfaceOriginX, SurfaceOriginY, SurfaceScale); DistortionActive says
// whether they are applied.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vq::wb {

enum class SurfaceFitStatus { Fitted, TooFewPoints, Singular };

// Ten coefficients (used from 1) of x^3, y^3, x^2 y, x y^2, x^2, y^2, x y, x,
// y, 1 in the frame ((x - originX) / scale, (y - originY) / scale).
struct CubicSurface {
  std::array<double, 11> coef{};
  double originX = 0.0, originY = 0.0, scale = 1.0;
};

// Least-squares fit over the points (xs[k], ys[k], values[k]). The frame is
// centred on the points and scaled to their extent; the system is solved by
// orthogonal (Householder) reduction, and a rank below ten (points on one
// line, a constant column) is reported as Singular. Fewer than 10 points:
// TooFewPoints. On failure `surface` is left unchanged.
SurfaceFitStatus FitCubicSurface(const std::vector<double>& xs, const std::vector<double>& ys,
                                 const std::vector<double>& values, CubicSurface& surface);

// Value of the correction surfaces at a picture point: minus the fitted
// polynomial, so that U + EvalSurfaceU(x + U, y + V) - EvalSurfaceU(x, y)
// is the displacement less the fitted distortion increase.
double EvalSurfaceU(double x, double y);
double EvalSurfaceV(double x, double y);

// The corrected displacement of a point (x, y) of the reference picture with
// measured displacement (u, v): both surfaces evaluated at the deformed
// position (x + u, y + v) and at (x, y). Without correction (DistortionActive 0)
// the measured displacement.
void CorrectedDisplacement(double x, double y, double u, double v, double& uc, double& vc);

// The mean displacement of the result's good patterns (MeanPatterns) with
// the correction as it stands, each pattern's centre displacement corrected
// as above, into CorrectedMeanU, CorrectedMeanV; MeanU, MeanV without
// correction. Called wherever the displacement ranges are computed.
void SetCorrectedMeans();

// The mean that "Substract mean" takes off: MeanU, MeanV without
// correction, the corrected means (SetCorrectedMeans) with it.
void SubtractedMean(double& mu, double& mv);

// No correction and no surfaces: the state of a window whose "Distorsions"
// box was never ticked.
void ForgetDistortion();

// Reads a result file as distortion input and fits both surfaces. The
// surfaces are zeroed first. A file that lacks Lgrid in [PARAMETERS]
// ("Invalid Interpolation coefficient") or Number in [OUTLINES] ("Invalid
// Outlines number"), or whose good records cannot be fitted, is reported
// through `message`, turns the correction off (DistortionActive 0) and gives
// false, as is a file refused for its size (ReadResultText): the head is read
// whole up to kMaxResultHeadLines lines.
bool ReadDataResults(const std::string& path, const std::function<void(const std::string&)>& message);

}  // namespace vq::wb
