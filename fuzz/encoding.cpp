// CP932 <-> UTF-8 and the Shift_JIS helpers on arbitrary bytes. Text that CP932 can hold
// must come back unchanged from a round trip through UTF-8.

#include "text/encoding.h"

#include <cstdlib>

#include "fuzz_support.h"
#include "text/sjis.h"
#include "text/widths.h"

using namespace zelmora;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view input = fuzz::Bytes(data, size);
    std::string utf8 = text::SjisToUtf8(input, text::Unmappable::Substitute);
    text::Utf8ToSjis(input, text::Unmappable::Substitute);
    try {
        std::string sjis = text::Utf8ToSjis(utf8, text::Unmappable::Refuse);
        // What CP932 gave as UTF-8 without substitutes converts back to the same text.
        if (utf8.find("\xEF\xBF\xBD") == std::string::npos &&
            text::SjisToUtf8(sjis, text::Unmappable::Substitute) != utf8)
            std::abort();
    } catch (const text::EncodingError&) {
    }
    text::FullToHalf(std::string(input));
    text::CharCount(input);
    std::string_view rest = input;
    std::string_view pattern = fuzz::TakeUntil(rest, '\n');
    text::CharPos(pattern, rest);
    return 0;
}
