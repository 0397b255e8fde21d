#pragma once
// Whether a text is a plain number, the way the postal-code box and the town notation read one.

#include <string_view>

namespace zelmora::text {

// Digits, a sign at the first place, at most one point; "" is not numeric.
bool IsNumeric(std::string_view text);

}  // namespace zelmora::text
