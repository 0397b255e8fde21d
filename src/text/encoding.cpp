#include "text/encoding.h"

#include <iconv.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <map>
#include <mutex>
#include <stdexcept>

namespace zelmora::text {

const char* const kSjisSubstitute = "\x81\xAC";  // 〓

namespace {

const char* const kUtf8Substitute = "\xEF\xBF\xBD";

// One iconv descriptor per conversion direction and thread (iconv_t is not thread-safe,
// and opening one per call costs more than most conversions), reset before each use.
class Converter {
  public:
    Converter(const char* to, const char* from) : cd_(Descriptor(to, from)) {}

    std::string Run(std::string_view in, Unmappable mode, const char* substitute,
                    size_t (*skip)(std::string_view rest)) {
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        std::string out;
        out.reserve(in.size() * 3 / 2 + 8);
        char* src = const_cast<char*>(in.data());
        size_t srcLeft = in.size();
        char buffer[4096];
        while (srcLeft > 0) {
            char* dst = buffer;
            size_t dstLeft = sizeof buffer;
            size_t rc = iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
            out.append(buffer, dst - buffer);
            if (rc != static_cast<size_t>(-1)) continue;
            if (errno == E2BIG) continue;
            if (mode == Unmappable::Refuse)
                throw EncodingError("text holds a character that cannot be converted");
            out += substitute;
            size_t n = skip(std::string_view(src, srcLeft));
            src += n;
            srcLeft -= n;
            iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        }
        return out;
    }

  private:
    static iconv_t Descriptor(const char* to, const char* from) {
        struct Open {
            iconv_t cd;
            Open(const char* to, const char* from) : cd(iconv_open(to, from)) {}
            ~Open() {
                if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
            }
        };
        thread_local Open toSjis("CP932", "UTF-8"), toUtf8("UTF-8", "CP932");
        iconv_t cd = std::string_view(to) == "CP932" ? toSjis.cd : toUtf8.cd;
        if (cd == reinterpret_cast<iconv_t>(-1))
            throw EncodingError(std::string("iconv cannot convert ") + from + " to " + to);
        return cd;
    }
    iconv_t cd_;
};

size_t SkipUtf8Char(std::string_view rest) {
    size_t n = 1;
    while (n < rest.size() && (static_cast<unsigned char>(rest[n]) & 0xC0) == 0x80) ++n;
    return n;
}

size_t SkipSjisChar(std::string_view rest) {
    unsigned char c = rest[0];
    bool lead = (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
    if (!lead || rest.size() < 2) return 1;
    // A lead byte before a byte that cannot be a trail stands alone: the next byte
    // (a line end, a space) is a character of its own and must survive.
    unsigned char t = rest[1];
    return (t >= 0x40 && t <= 0xFC && t != 0x7F) ? 2 : 1;
}

}  // namespace

SjisString Utf8ToSjis(std::string_view utf8, Unmappable mode) {
    Converter c("CP932", "UTF-8");
    return c.Run(utf8, mode, kSjisSubstitute, SkipUtf8Char);
}

std::string SjisToUtf8(std::string_view sjis, Unmappable mode) {
    Converter c("UTF-8", "CP932");
    return c.Run(sjis, mode, kUtf8Substitute, SkipSjisChar);
}

const SjisString& J(const char* utf8Literal) {
    // Each thread remembers the literals it met in a small table of its own, so that the
    // matcher's words cost no lock (jobs on both cores would wait for each other); the
    // shared map, locked, converts each literal once and keeps it for the whole run.
    struct Remembered {
        const char* literal = nullptr;
        const SjisString* sjis = nullptr;
    };
    thread_local std::array<Remembered, 256> recent;
    Remembered& slot = recent[(reinterpret_cast<uintptr_t>(utf8Literal) >> 3) % recent.size()];
    if (slot.literal == utf8Literal) return *slot.sjis;
    static std::mutex lock;
    static std::map<const char*, SjisString> cache;
    std::lock_guard<std::mutex> guard(lock);
    auto it = cache.find(utf8Literal);
    if (it == cache.end()) it = cache.emplace(utf8Literal, Utf8ToSjis(utf8Literal)).first;
    slot = {utf8Literal, &it->second};
    return it->second;
}

}  // namespace zelmora::text
