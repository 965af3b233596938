// A number typed by the user into a box of the analysis tools: the whole
// text, blanks around it aside, must be one finite number, so that a typo
// is refused with a message instead of being read as part of a number.
#pragma once

#include <optional>
#include <string_view>

namespace vq::tools {

// An optional sign, digits with an optional decimal sign and an optional
// exponent ("2.5E+01", "-1e-3", "+4", ".5"). The decimal sign is the point;
// with `commaDecimal` a comma serves too (for boxes where the comma does not
// separate values). Nothing else: "12abc", "4 5", "--5" and "0x10" are no
// numbers.
std::optional<double> TypedNumber(std::string_view text, bool commaDecimal = false);

}  // namespace vq::tools
