#pragma once
// CP932 <-> UTF-8 at the edges (terminal, GUI, UTF-8 files). All core text is CP932.

#include <stdexcept>
#include <string>
#include <string_view>

#include "text/sjis_string.h"

namespace zelmora::text {

// A character that the target cannot hold: refuse (throw) or put a visible substitute.
enum class Unmappable { Refuse, Substitute };

// Throws EncodingError when the input cannot be converted and Refuse is asked for.
SjisString Utf8ToSjis(std::string_view utf8, Unmappable mode = Unmappable::Refuse);
std::string SjisToUtf8(std::string_view sjis, Unmappable mode = Unmappable::Substitute);

// The substitute put in place of an unconvertible character: "〓" in CP932, U+FFFD in UTF-8.
extern const char* const kSjisSubstitute;

// A UTF-8 literal of the source as CP932, converted once and cached for the process.
const SjisString& J(const char* utf8Literal);

struct EncodingError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

}  // namespace zelmora::text
