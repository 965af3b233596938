// The limits of the correlation parameters, in plain C++: the parameters
// window applies them on both transfers between the state and its fields,
// and the readers of data files and of result files apply them to the values
// they read, so a value outside its limits is brought back the same way
// wherever it comes from.
#pragma once

#include <cstdint>

namespace vq::wb {

// Pattern sizes: swapped when min > max, then min raised to 6 and max
// lowered to 32 (nothing else: min 40 with max 50 ends as 40 and 32).
void LimitPatternSizes(int32_t& lpatMin, int32_t& lpatMax);
// Precision: below 1 or from 1002 on becomes 100.
int32_t LimitPrecision(int32_t precision);
// Grid step as entered: 2..20.
int32_t LimitGrid(int32_t lgrid);
// A number typed or read, rounded to a whole number (halves to even) and
// kept inside the 32-bit range.
int32_t WholeNumber(double value);

}  // namespace vq::wb
