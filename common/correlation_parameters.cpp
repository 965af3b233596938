/*
 * Reads the [PARAMETERS] keys into CorrelationParameters and brings pattern sizes, precision and
 * grid spacing into their limits. Each routine works only on the values it is given, with no
 * shared state.
 */
#include "correlation_parameters.h"

#include <algorithm>
#include <climits>
#include <utility>

#include "number_format.h"
#include "profile.h"

namespace vq {

CorrelationParameters ReadCorrelationParameters(const Profile& file, std::optional<WideParameter>* wide) {
  CorrelationParameters p;
  const auto read = [&](const char* key, int32_t& value) {
    const std::optional<std::string> text = file.Find("PARAMETERS", key);
    if (!text) return;  // the default stands
    const long v = ParseProfileInt(*text);
    // The long is held to the int32 range before narrowing, so comparing the narrowed value with v
    // tells whether it was held. For example, 3000000000 becomes 2147483647, differs, and is named
    // in `wide` unless an earlier key already was.
    value = static_cast<int32_t>(std::clamp<long>(v, INT32_MIN, INT32_MAX));
    if (wide != nullptr && !*wide && value != v) *wide = WideParameter{key, *text};
  };
  read("LpatMin", p.LpatMin);
  read("LpatMax", p.LpatMax);
  read("Lgrid", p.Lgrid);
  read("Interpolation", p.Interpolation);
  read("Dazeveation", p.Dazeveation);
  read("LargeStrain", p.LargeStrain);
  read("Precision", p.Precision);
  return p;
}

void LimitPatternSizes(int32_t& lpatMin, int32_t& lpatMax) {
  if (lpatMin > lpatMax) std::swap(lpatMin, lpatMax);
  if (lpatMin < kMinPatternSize) lpatMin = kMinPatternSize;
  if (lpatMax > kMaxPatternSize) lpatMax = kMaxPatternSize;
}

void EvenPatternSizes(int32_t& lpatMin, int32_t& lpatMax) {
  if (lpatMin > lpatMax) std::swap(lpatMin, lpatMax);
  // Clamping before evening keeps the result in 6..32, since both ends are even: 31 gives 15.5,
  // which rounds to 16 and ends as 32.
  for (int32_t* size : {&lpatMin, &lpatMax}) {
    *size = std::clamp(*size, kMinPatternSize, kMaxPatternSize);
    *size = 2 * static_cast<int32_t>(RoundHalfEven(*size / 2.0));
  }
}

int32_t LimitPrecision(int32_t precision) { return (precision < 1 || precision >= 1002) ? 100 : precision; }

int32_t LimitGrid(int32_t lgrid) { return std::clamp(lgrid, kMinGrid, kMaxGrid); }

}  // namespace vq
