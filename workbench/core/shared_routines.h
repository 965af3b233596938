// Small routines that every window of the workbench calls: angles, the colour
// of a value in the colour scale of maps, a safe decimal logarithm, a matrix
// product, the grid lookup of the result mesh and the head of data files.
// They keep no state; the state members they read are named with each one.
// SafeAtn and PolarAngle come from the shared angle routines (angles.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "angles.h"
#include "core/workbench_state.h"

namespace vq::wb {

using vq::PolarAngle;
using vq::SafeAtn;

// Polar angle of the unit vector ((d - b) / L, (c - a) / L), L the length
// from (a, b) to (c, d); 0 when L is 0.
double SegmentDirection(double a, double b, double c, double d);
// Decimal logarithm of x > 0, otherwise 0.
double Log10Safe(double x);

// 24-bit colour: red + 256 green + 65536 blue.
constexpr int32_t Rgb(int red, int green, int blue) { return red + 256 * green + 65536 * blue; }

// Colour of a normalised value t (0 bottom, 1 top of the scale) in palette 0
// (blue-green-red), 1 (grey levels) or 2 (seven bands), after quantising t to
// NbColorLevels levels (100 when it holds none). Out of range (t < 0, t > 1,
// or not a number): RGB(50, 100, 200) while ShowOutOfRange is 0, else the
// palette's colours below and above the scale.
int32_t ValueColor(double t, int palette = 0);

// C(i, j) = sum over k of A(i, k) B(k, j), for i = 1..n, j = 1..p, k = 1..m
// (matrices indexed from 1, n, m and p rounded to whole numbers). Nothing is
// done (false) when a matrix is smaller than the product needs; elements of
// C outside 1..n x 1..p are left alone.
bool MatrixProduct(const Array2D<double>& A, double n, double m, const Array2D<double>& B, double p,
                   Array2D<double>& C);

// Number of the result-mesh element under the picture point (x, y): the grid
// cell of WorkRectangle with step GridStep whose centre is nearest, numbered
// column by column, c * ny + r (ny rows, column c from 0, row r from 1); 0
// outside WorkRectangle (its edges are inside) or without a usable step.
int32_t GridIndexAt(double x, double y);

// Appends the thirteen lines of the head of a data file (comment banner and
// [RELEASE] with name, version = TitleLine and the date "yyyymmdd") to the
// lines of a file being written. Today's date unless `date` is given.
void WriteReleaseSection(std::vector<std::string>& lines);
void WriteReleaseSection(std::vector<std::string>& lines, const std::string& date);
// Today's date as "yyyymmdd".
std::string TodayYyyymmdd();

// Stores LastDir under [PATH] LastDir of the configuration file (IniPath).
// False when it is not stored, with `message` telling the user that the
// folder is not remembered and why: the file cannot be written, or the
// folder's name holds a line end, which no line of the file can keep (the
// file is then left as it was).
bool StoreLastDir(std::string* message);

}  // namespace vq::wb
