// Number texts of the finite-element exports: the general number form and the
// fixed-width fields of the universal and clean result files. Both are
// independent of the locale (the decimal sign is always a point) and refuse
// values that are not finite, so that an export never writes "nan" or "inf".
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vq {

// The general number form: no leading blank, a leading "-" for negative
// values, at most 15 significant digits (rounded halves away from zero,
// trailing zeros dropped), the point as decimal sign, a leading "0" before
// it ("0.5"), and the exponent form (mantissa, "E", sign, at least two
// digits: "1E-05", "1.5E+20") only for magnitudes below 1E-4 or from 1E15
// on. -0 is written "0". Empty for NaN and infinities.
std::optional<std::string> GeneralNumber(double value);

// One fixed-width field of the Fortran-style codes the exports use:
//  "I<w>"          the value rounded down to a whole number, right-aligned in
//                  w characters; w "#" when its digits need more room;
//  "<n>E<w>.<d>"   scientific form, one digit before the point, d decimals
//  "<n>D<w>.<d>"   (d - 1 for a negative value, which carries a leading "-"),
//                  the code's letter, the exponent's sign and at least n - 1
//                  exponent digits, right-aligned in w characters (cut to w
//                  when longer). Rounding is halves away from zero; a carry
//                  moves into the exponent (9.999996 as "3E13.5" gives
//                  "  1.00000E+01").
// Empty for NaN, infinities and a code of another shape.
std::optional<std::string> FortranFormat(double value, std::string_view code);

}  // namespace vq
