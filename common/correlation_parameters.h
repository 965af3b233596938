// The correlation parameters of a data file, and of the head of a result
// file, which repeats the data file: the [PARAMETERS] section's keys and
// their defaults, read by one routine for the engine and the workbench, and
// the limits the programs bring the values into.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace vq {

class Profile;

struct CorrelationParameters {
  int32_t LpatMin = 9;        // smallest pattern size tried (pixels)
  int32_t LpatMax = 9;        // largest pattern size tried
  int32_t Lgrid = 9;          // grid spacing as entered
  int32_t Interpolation = 1;  // 0 bilinear, 1 spline
  int32_t Dazeveation = 1;    // 0 square criterion, 1 crossed criterion
  int32_t LargeStrain = 0;    // 1 widens the corner search
  int32_t Precision = 100;    // inverse of the displacement accuracy (pixels)
};

// A value of [PARAMETERS] beyond the 32-bit range: its key as the reader
// names it and its text as the file holds it.
struct WideParameter {
  std::string key;
  std::string text;
};

// Reads [PARAMETERS]: each value by the profile's whole-number rule, a
// missing key giving its default (those of CorrelationParameters), a value
// beyond the 32-bit range held at the nearest end. `wide`, when given, is
// set to the first key read whose value was held, and left alone when there
// is none. The keys are read in the order of the struct's members.
CorrelationParameters ReadCorrelationParameters(const Profile& file, std::optional<WideParameter>* wide = nullptr);

// The limits of the values, in one place for every program.
inline constexpr int32_t kMinPatternSize = 6;
inline constexpr int32_t kMaxPatternSize = 32;
inline constexpr int32_t kMinGrid = 2;
inline constexpr int32_t kMaxGrid = 20;

// The windows' rule for pattern sizes: swapped when min > max, then min
// raised to 6 and max lowered to 32 (nothing else: min 40 with max 50 ends
// as 40 and 32).
void LimitPatternSizes(int32_t& lpatMin, int32_t& lpatMax);
// The engine's rule for pattern sizes: swapped when min > max, each brought
// into 6..32, then each made even as 2 x round(size / 2), the half rounded
// to the even whole number: 7 and 9 give 8, 11 and 13 give 12, 31 gives 32.
void EvenPatternSizes(int32_t& lpatMin, int32_t& lpatMax);
// Precision: below 1 or from 1002 on becomes 100.
int32_t LimitPrecision(int32_t precision);
// Grid spacing as entered: into 2..20.
int32_t LimitGrid(int32_t lgrid);
// The even grid step of a grid spacing, on which the grid is built:
// 2 * trunc(lgrid / 2).
inline int32_t GridStepOf(int32_t lgrid) { return 2 * (lgrid / 2); }

}  // namespace vq
