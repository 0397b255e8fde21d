#pragma once
// Number <-> text conversions of the macro language.

#include <cstdint>
#include <string>
#include <string_view>

namespace zelmora::macro {

// Leading blanks, an optional sign, then decimal digits or "$"/"0x"/"0X" and hexadecimal
// digits, nothing after. False for other text and for values beyond 64 bits.
bool TextToInteger(std::string_view text, int64_t& value);
// Decimal notation with optional sign, point and exponent; blanks around allowed.
// False for other text and for values beyond the range of a double.
bool TextToReal(std::string_view text, double& value);
// General format with 15 significant digits: fixed where it fits, else "1.5E-7" style.
std::string FloatToStr(double value);
// Truncation toward zero; false when the value has no 64-bit integer part.
bool RealToInteger(double value, int64_t& result);

}  // namespace zelmora::macro
