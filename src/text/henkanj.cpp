#include "text/henkanj.h"

// Placeholder until the width tables land.
namespace zelmora::text {
unsigned JisToSjis(unsigned jis) { return jis; }
unsigned SjisToJis(unsigned sjis) { return sjis; }
SjisString HalfToFull(std::string_view text) { return SjisString(text); }
SjisString FullToHalf(std::string_view text) { return SjisString(text); }
}  // namespace zelmora::text
