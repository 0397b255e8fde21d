#pragma once
// SjisString: a CP932 (Shift_JIS) byte string, the text of the whole core. The name tells
// which bytes a std::string holds; UTF-8 appears only at the edges.

#include <string>

namespace zelmora {

using SjisString = std::string;

}  // namespace zelmora
