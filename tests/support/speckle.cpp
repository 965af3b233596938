/*
 * Makes synthetic speckle pictures from a known displacement field. SpecklePattern scatters seeded
 * random Gaussian speckles over the picture and a 48-pixel border, and files each speckle in a
 * grid of square bins so that Intensity sums only the speckles of the 3 x 3 bins around a point.
 * MakeSpeckle maps each pixel back to its reference point by inverting the field and samples the
 * pattern there. It then blurs if asked, adds seeded noise and rounds to 8 bits. MakeSpecklePair
 * builds both pictures from one pattern seed, so they show the same speckles.
 */
#include "speckle.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "grey_bmp.h"

namespace vqtest {

DisplacementField ZeroField() { return DisplacementField{}; }

DisplacementField Translation(double du, double dv) {
  return DisplacementField{[du, dv](double, double, double& u, double& v) {
    u = du;
    v = dv;
  }};
}

DisplacementField Affine(double du, double dv, double dudx, double dudy, double dvdx, double dvdy, double x0,
                         double y0) {
  return DisplacementField{[=](double x, double y, double& u, double& v) {
    u = du + dudx * (x - x0) + dudy * (y - y0);
    v = dv + dvdx * (x - x0) + dvdy * (y - y0);
  }};
}

SpecklePattern::SpecklePattern(int width, int height, uint32_t seed, const SpeckleOptions& options)
    : options_(options) {
  // Speckles cover the picture and a border around it, so that a moved
  // pattern still fills the deformed picture.
  const int border = 48;
  // A bin is at least 5 sigma wide, so the 3 x 3 bins searched by Intensity reach at least 5 sigma
  // on every side. A speckle beyond that adds at most exp(-12.5) of its amplitude. With the
  // default sigma 1.6: ceil(8) = 8 pixels.
  cell_ = std::max(4.0, std::ceil(5 * options.sigma));
  originX_ = -border;
  originY_ = -border;
  // Example: width 200 with the border gives 296 / 8 = 37, plus one bin, so 38 columns.
  binsX_ = static_cast<int>(std::ceil((width + 2.0 * border) / cell_)) + 1;
  binsY_ = static_cast<int>(std::ceil((height + 2.0 * border) / cell_)) + 1;
  bins_.assign(static_cast<size_t>(binsX_) * binsY_, {});
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  const double area = (width + 2.0 * border) * (height + 2.0 * border);
  // Example: 296 x 256 = 75776 square pixels at 0.045 gives 3410 speckles.
  const long count = std::lround(area * options.density);
  for (long k = 0; k < count; ++k) {
    Speckle s;
    s.x = originX_ + unit(random) * (width + 2.0 * border);
    s.y = originY_ + unit(random) * (height + 2.0 * border);
    // Amplitudes lie in [0.6, 1.4), so speckles differ in brightness.
    s.amplitude = 0.6 + 0.8 * unit(random);
    // The clamp keeps a speckle that lands on the far edge, or just outside it by rounding, inside
    // the last bin.
    const int bx = std::clamp(static_cast<int>((s.x - originX_) / cell_), 0, binsX_ - 1);
    const int by = std::clamp(static_cast<int>((s.y - originY_) / cell_), 0, binsY_ - 1);
    bins_[static_cast<size_t>(by) * binsX_ + bx].push_back(s);
  }
}

double SpecklePattern::Intensity(double x, double y) const {
  const double inv = 1.0 / (2 * options_.sigma * options_.sigma);
  // floor, not truncation, so a point left of or above the grid gets a negative bin, and the
  // checks below skip it instead of folding it into bin 0.
  const int bx = static_cast<int>(std::floor((x - originX_) / cell_));
  const int by = static_cast<int>(std::floor((y - originY_) / cell_));
  double sum = 0;
  for (int j = by - 1; j <= by + 1; ++j) {
    if (j < 0 || j >= binsY_) continue;
    for (int i = bx - 1; i <= bx + 1; ++i) {
      if (i < 0 || i >= binsX_) continue;
      for (const Speckle& s : bins_[static_cast<size_t>(j) * binsX_ + i]) {
        const double dx = x - s.x, dy = y - s.y;
        sum += s.amplitude * std::exp(-(dx * dx + dy * dy) * inv);
      }
    }
  }
  // Smooth saturation: overlapping speckles approach white without a kink.
  return options_.background + (options_.white - options_.background) * (1.0 - std::exp(-sum));
}

namespace {

// Blurs the grey levels (row after row, `width` a row) by a Gaussian of
// standard deviation `sigma`, the picture's edge continued outwards: first
// along the rows, then along the columns.
void Blur(std::vector<double>& grey, int width, int height, double sigma) {
  // Kernel radius 4 sigma; the weights are normalised to sum 1, so blurring keeps the mean grey
  // level. Only called with sigma > 0, which keeps the divisions finite.
  const int r = static_cast<int>(std::ceil(4 * sigma));
  std::vector<double> kernel(2 * r + 1);
  double sum = 0;
  for (int i = -r; i <= r; ++i) sum += kernel[i + r] = std::exp(-i * i / (2 * sigma * sigma));
  for (double& k : kernel) k /= sum;
  std::vector<double> rows(grey.size());
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      double g = 0;
      // Taps past the row's ends repeat the edge pixel, through the clamp.
      for (int i = -r; i <= r; ++i) g += kernel[i + r] * grey[static_cast<size_t>(y) * width + std::clamp(x + i, 0, width - 1)];
      rows[static_cast<size_t>(y) * width + x] = g;
    }
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      double g = 0;
      for (int i = -r; i <= r; ++i) g += kernel[i + r] * rows[static_cast<size_t>(std::clamp(y + i, 0, height - 1)) * width + x];
      grey[static_cast<size_t>(y) * width + x] = g;
    }
}

}  // namespace

GreyPicture MakeSpeckle(int width, int height, uint32_t seed, const DisplacementField& field,
                        const SpeckleOptions& options, uint32_t noiseSeed) {
  SpecklePattern pattern(width, height, seed, options);
  std::vector<double> grey(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Reference point shown at (x, y): X + u(X) = x, by fixed-point steps.
      double X = x, Y = y;
      // Solves X = x - u(X) by repeated substitution, at most 100 steps, stopping once both
      // coordinates move less than 1e-13. For Translation(3, 0): the first step gives x - 3 (a
      // change of 3), the second gives x - 3 again, which is done.
      for (int it = 0; it < 100; ++it) {
        double u = 0, v = 0;
        field(X, Y, u, v);
        const double nx = x - u, ny = y - v;
        const bool done = std::abs(nx - X) < 1e-13 && std::abs(ny - Y) < 1e-13;
        X = nx;
        Y = ny;
        if (done) break;
      }
      grey[static_cast<size_t>(y) * width + x] = pattern.Intensity(X, Y);
    }
  }
  if (options.blur > 0) Blur(grey, width, height, options.blur);
  GreyPicture picture;
  picture.width = width;
  picture.height = height;
  picture.pixels.resize(grey.size());
  std::mt19937 random(noiseSeed);
  std::normal_distribution<double> gauss(0.0, 1.0);
  for (size_t i = 0; i < grey.size(); ++i) {
    double g = grey[i];
    if (options.noise > 0) g += options.noise * gauss(random);
    // Noise can push a level outside 0..255, so it is clamped before the 8-bit cast.
    picture.pixels[i] = static_cast<uint8_t>(std::clamp(std::lround(g), 0L, 255L));
  }
  return picture;
}

SpecklePair MakeSpecklePair(int width, int height, uint32_t seed, const DisplacementField& field,
                            const SpeckleOptions& options) {
  SpecklePair pair;
  // Both pictures share the pattern seed, but noise seeds 1 and 2 give them independent noise.
  pair.reference = MakeSpeckle(width, height, seed, ZeroField(), options, 1);
  pair.deformed = MakeSpeckle(width, height, seed, field, options, 2);
  return pair;
}

bool WriteSpeckleBmp(const std::string& path, const GreyPicture& picture, std::string* error) {
  return vqtest::WriteGreyBmp(path, picture, error);
}

}  // namespace vqtest
