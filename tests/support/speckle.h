// Synthetic speckle pictures with a known displacement field, for the
// engine's accuracy and end-to-end tests and the example maker.
//
// The reference picture is a smooth grey-level function: Gaussian speckles
// at random places (fixed seed) on a dark background, saturated smoothly
// towards white, sampled at the pixel positions and rounded to 8 bits. The
// deformed picture shows the same function moved by the field: the material
// point (X, Y) of the reference appears at (X + u(X, Y), Y + v(X, Y)), so the
// deformed grey level at pixel p is the reference function at the X that
// solves X + u(X) = p. Nothing is interpolated: both pictures are exact
// samples of the same continuous pattern.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "bmp_file.h"

namespace vqtest {

using vq::GreyPicture;

// A displacement field: (u, v) of the reference point (x, y).
struct DisplacementField {
  std::function<void(double x, double y, double& u, double& v)> at;

  void operator()(double x, double y, double& u, double& v) const {
    if (at) {
      at(x, y, u, v);
    } else {
      u = 0;
      v = 0;
    }
  }
};

// No displacement: the reference picture.
DisplacementField ZeroField();
// A rigid shift.
DisplacementField Translation(double du, double dv);
// u = du + dudx (x - x0) + dudy (y - y0), v = dv + dvdx (x - x0) + dvdy (y - y0).
DisplacementField Affine(double du, double dv, double dudx, double dudy, double dvdx, double dvdy,
                         double x0 = 0, double y0 = 0);

struct SpeckleOptions {
  double sigma = 1.6;        // speckle radius (Gaussian standard deviation), pixels
  double density = 0.045;    // speckles per square pixel
  double background = 25;    // grey level without speckles
  double white = 235;        // grey level that dense speckles approach
  double noise = 0;          // standard deviation of added grey-level noise (0: none)
  double blur = 0;           // Gaussian blur before the noise, standard deviation in pixels (0: none)
};

// The continuous reference pattern of a picture size and seed.
class SpecklePattern {
 public:
  SpecklePattern(int width, int height, uint32_t seed, const SpeckleOptions& options = {});
  // Grey level (not rounded) of the reference pattern at (x, y).
  double Intensity(double x, double y) const;

 private:
  struct Speckle {
    double x, y, amplitude;
  };
  SpeckleOptions options_;
  double cell_ = 8;           // bin size for the speckle look-up
  int originX_ = 0, originY_ = 0, binsX_ = 0, binsY_ = 0;
  std::vector<std::vector<Speckle>> bins_;
};

// The picture of the pattern of (width, height, seed) deformed by `field`
// (ZeroField() gives the reference picture). `noiseSeed` selects the noise
// when options.noise > 0.
GreyPicture MakeSpeckle(int width, int height, uint32_t seed, const DisplacementField& field = ZeroField(),
                        const SpeckleOptions& options = {}, uint32_t noiseSeed = 1);

struct SpecklePair {
  GreyPicture reference;
  GreyPicture deformed;
};
SpecklePair MakeSpecklePair(int width, int height, uint32_t seed, const DisplacementField& field,
                            const SpeckleOptions& options = {});

// Writes the picture as an 8-bit grey BMP; false (with `error`) on failure.
bool WriteSpeckleBmp(const std::string& path, const GreyPicture& picture, std::string* error = nullptr);

}  // namespace vqtest
