/*
 * Detects how a text's bytes are encoded and its lines ended, reads it line by line into CP932,
 * and writes CP932 back out in a chosen form. FormDetector takes bytes in pieces, holds back the
 * first three to look for a mark, then checks in one pass whether the bytes could be UTF-8 and
 * whether they could be CP932, and counts LF and CR LF ends; Finish turns all this into a
 * Detection. TextLineReader runs a detector over a file, or over the head of a stream, then cuts
 * lines from its buffer and decodes each with DecodeLine. TextEncoder writes the mark once and
 * converts each piece it is given.
 */
#include "text/text_input.h"

#include <iconv.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <vector>

#include "text/encoding.h"

namespace zelmora::text {

namespace {

constexpr size_t kChunk = 64 * 1024;
// The most bytes of a pipe or terminal that are examined before the form is chosen. Lines after
// them are decoded in whatever form those bytes chose.
constexpr size_t kStreamHead = 64 * 1024;

const char kUtf8Mark[] = "\xEF\xBB\xBF";
const char kUtf16LeMark[] = "\xFF\xFE";
const char kUtf16BeMark[] = "\xFE\xFF";

bool IsUtf16(TextEncoding e) {
    return e == TextEncoding::Utf16Le || e == TextEncoding::Utf16Be;
}

// CP932 has no mark. Its empty view never matches, because StartsWith rejects an empty prefix, and
// it adds nothing to output.
std::string_view MarkOf(TextEncoding e) {
    switch (e) {
        case TextEncoding::Utf8:
            return {kUtf8Mark, 3};
        case TextEncoding::Utf16Le:
            return {kUtf16LeMark, 2};
        case TextEncoding::Utf16Be:
            return {kUtf16BeMark, 2};
        case TextEncoding::Cp932:
            break;
    }
    return {};
}

bool StartsWith(std::string_view s, std::string_view prefix) {
    // An empty prefix is rejected, so an encoding without a mark never counts as found at the
    // start of a text.
    return !prefix.empty() && s.substr(0, prefix.size()) == prefix;
}

// Reads one 16-bit unit from bytes i and i+1; the caller must make sure both bytes exist.
unsigned Unit(std::string_view bytes, size_t i, bool bigEndian) {
    auto b0 = static_cast<unsigned char>(bytes[i]), b1 = static_cast<unsigned char>(bytes[i + 1]);
    return bigEndian ? (b0 << 8 | b1) : (b1 << 8 | b0);
}

// The two-byte codes CP932 assigns, as iconv knows them: detection takes a text for CP932
// only when every pair is one of them, so that UTF-8 is seldom taken for it.
const std::vector<bool>& AssignedCp932Pairs() {
    // The table is built once, on first use, by asking iconv to convert every pair. If iconv does
    // not know CP932, every pair counts as assigned, and detection then rests on byte ranges
    // alone.
    static const std::vector<bool> table = [] {
        std::vector<bool> assigned(1 << 16, false);
        iconv_t cd = iconv_open("UTF-8", "CP932");
        if (cd == reinterpret_cast<iconv_t>(-1)) {
            assigned.assign(1 << 16, true);
            return assigned;
        }
        for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
            // Bytes 0xA0 to 0xDF are not CP932 lead bytes, so no pair starting with them is tried.
            if (lead >= 0xA0 && lead < 0xE0) continue;
            for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
                char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
                char out[8];
                char* src = in;
                char* dst = out;
                size_t inLeft = 2, outLeft = sizeof out;
                // Resets the conversion state, so a pair that failed earlier cannot affect the
                // next one.
                iconv(cd, nullptr, nullptr, nullptr, nullptr);
                // A pair counts as assigned only when iconv consumes both of its bytes.
                if (iconv(cd, &src, &inLeft, &dst, &outLeft) != static_cast<size_t>(-1) &&
                    inLeft == 0)
                    assigned[lead << 8 | trail] = true;
            }
        }
        iconv_close(cd);
        return assigned;
    }();
    return table;
}

// Checks byte ranges only, not the table of assigned pairs. A lead byte needs a trail in 0x40 to
// 0xFC other than 0x7F.
bool ValidCp932(std::string_view bytes) {
    for (size_t i = 0; i < bytes.size(); ++i) {
        auto c = static_cast<unsigned char>(bytes[i]);
        if (c < 0x80 || (c >= 0xA1 && c <= 0xDF)) continue;
        // The ++i both moves to the trail byte and catches a lead byte that is the last byte,
        // which fails.
        if (!((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) || ++i == bytes.size())
            return false;
        auto t = static_cast<unsigned char>(bytes[i]);
        if (t < 0x40 || t == 0x7F || t > 0xFC) return false;
    }
    return true;
}

size_t Utf8Length(unsigned char lead) {
    // Assumes a valid lead byte. A stray continuation byte (0x80 to 0xBF) gives 2, and callers
    // clamp the result to the bytes that remain.
    return lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
}

// UTF-16 units to UTF-8; false at a lone surrogate or half a unit.
bool Utf16ToUtf8(std::string_view bytes, bool bigEndian, std::string& out) {
    if (bytes.size() % 2 != 0) return false;
    out.clear();
    for (size_t i = 0; i < bytes.size(); i += 2) {
        unsigned u = Unit(bytes, i, bigEndian);
        // A low surrogate with no high surrogate before it is rejected.
        if (u >= 0xDC00 && u <= 0xDFFF) return false;
        if (u >= 0xD800 && u <= 0xDBFF) {
            if (i + 4 > bytes.size()) return false;
            unsigned low = Unit(bytes, i + 2, bigEndian);
            if (low < 0xDC00 || low > 0xDFFF) return false;
            // For example, D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200, which is U+1F600.
            u = 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00);
            i += 2;
        }
        if (u < 0x80) {
            out += static_cast<char>(u);
        } else if (u < 0x800) {
            out += static_cast<char>(0xC0 | u >> 6);
            out += static_cast<char>(0x80 | (u & 0x3F));
        } else if (u < 0x10000) {
            out += static_cast<char>(0xE0 | u >> 12);
            out += static_cast<char>(0x80 | (u >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (u & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | u >> 18);
            out += static_cast<char>(0x80 | (u >> 12 & 0x3F));
            out += static_cast<char>(0x80 | (u >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (u & 0x3F));
        }
    }
    return true;
}

void PutUnit(unsigned u, bool bigEndian, std::string& out) {
    char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
    out += bigEndian ? hi : lo;
    out += bigEndian ? lo : hi;
}

// Valid UTF-8 (as SjisToUtf8 makes it) to UTF-16 units.
void Utf8ToUtf16(std::string_view utf8, bool bigEndian, std::string& out) {
    for (size_t i = 0; i < utf8.size();) {
        auto c = static_cast<unsigned char>(utf8[i]);
        // The length is clamped so that a sequence cut off at the end reads no further than the
        // input.
        size_t n = std::min(Utf8Length(c), utf8.size() - i);
        unsigned u = n == 1 ? c : n == 2 ? c & 0x1F : n == 3 ? c & 0x0F : c & 0x07;
        for (size_t k = 1; k < n; ++k)
            u = u << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        i += n;
        // Code points above U+FFFF become a surrogate pair, the reverse of Utf16ToUtf8.
        if (u >= 0x10000) {
            PutUnit(0xD800 + ((u - 0x10000) >> 10), bigEndian, out);
            PutUnit(0xDC00 + ((u - 0x10000) & 0x3FF), bigEndian, out);
        } else {
            PutUnit(u, bigEndian, out);
        }
    }
}

// The first character of valid UTF-8 that CP932 cannot hold, by its code ("U+1F600").
std::string UnmappableCharacter(std::string_view utf8) {
    // Tries each character on its own with Refuse, and reports the first one that throws. Returns
    // "" when every character converts on its own.
    for (size_t i = 0; i < utf8.size();) {
        auto lead = static_cast<unsigned char>(utf8[i]);
        size_t n = std::min(Utf8Length(lead), utf8.size() - i);
        try {
            Utf8ToSjis(utf8.substr(i, n), Unmappable::Refuse);
        } catch (const EncodingError&) {
            unsigned u = n == 1 ? lead : n == 2 ? lead & 0x1F : n == 3 ? lead & 0x0F : lead & 0x07;
            for (size_t k = 1; k < n; ++k)
                u = u << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
            char code[16];
            // %04X pads to at least four digits, so U+00E9 shows four and U+1F600 keeps its five.
            std::snprintf(code, sizeof code, "U+%04X", u);
            return code;
        }
        i += n;
    }
    return "";
}

[[noreturn]] void ThrowUnmappable(std::string_view utf8, int64_t lineNumber) {
    std::string code = UnmappableCharacter(utf8);
    std::string reason = "holds a character that Shift_JIS (CP932) cannot hold";
    if (!code.empty()) reason += " (" + code + ")";
    // The character field holds the code, or "?" when no single character could be named.
    throw TextInputError(lineNumber, reason, code.empty() ? "?" : code);
}

// Rejects overlong forms, surrogates and values above U+10FFFF by narrowing the second byte's
// range: after E0 it must be A0-BF, after ED 80-9F, after F0 90-BF, and after F4 80-8F.
bool ValidUtf8(std::string_view bytes) {
    for (size_t i = 0; i < bytes.size();) {
        auto c = static_cast<unsigned char>(bytes[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        if (c < 0xC2 || c > 0xF4) return false;
        size_t n = Utf8Length(c);
        // A sequence that runs past the end of the bytes is invalid.
        if (i + n > bytes.size()) return false;
        auto second = static_cast<unsigned char>(bytes[i + 1]);
        unsigned char low = c == 0xE0 ? 0xA0 : c == 0xF0 ? 0x90 : 0x80;
        unsigned char high = c == 0xED ? 0x9F : c == 0xF4 ? 0x8F : 0xBF;
        if (second < low || second > high) return false;
        for (size_t k = 2; k < n; ++k)
            if ((static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80) return false;
        i += n;
    }
    return true;
}

SjisString FromUtf8(std::string_view utf8, int64_t lineNumber, const char* invalid) {
    bool ascii = std::all_of(utf8.begin(), utf8.end(),
                             [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    // ASCII bytes are the same in UTF-8 and CP932, so they are returned as they are, without
    // iconv.
    if (ascii) return SjisString(utf8);
    try {
        return Utf8ToSjis(utf8, Unmappable::Refuse);
    } catch (const EncodingError&) {
        // If the UTF-8 is valid, the failure means a character CP932 lacks, and it is reported by
        // its code. Otherwise the bytes themselves are bad, and the caller's invalid text is used.
        if (ValidUtf8(utf8)) ThrowUnmappable(utf8, lineNumber);
        throw TextInputError(lineNumber, invalid);
    }
}

// Input is there to be read at once (or the end, or an error, which read tells).
bool Readable(int fd) {
    pollfd p{fd, POLLIN, 0};
    // A zero timeout makes poll only check, never wait. Any non-zero result, including -1 for an
    // error, counts as readable, so the read that follows reports it.
    return poll(&p, 1, 0) != 0;
}

}  // namespace

FormDetector::FormDetector(std::optional<TextEncoding> assumed)
    : assumed_(assumed), cp932Pairs_(AssignedCp932Pairs()) {}

// Runs once three bytes have arrived, or from Finish. With no assumed encoding, a UTF-8 or UTF-16
// mark at the head is recorded and stripped. With an assumed encoding, only that encoding's mark
// is stripped, so a UTF-8 mark on text forced to CP932 stays and is scanned.
void FormDetector::Begin() {
    started_ = true;
    std::string head;
    head.swap(start_);
    if (!assumed_) {
        // The UTF-8 mark is tried first. The two UTF-16 marks differ in their first byte, so at
        // most one of them matches.
        for (TextEncoding e : {TextEncoding::Utf8, TextEncoding::Utf16Le, TextEncoding::Utf16Be})
            if (StartsWith(head, MarkOf(e))) {
                marked_ = e;
                head.erase(0, MarkOf(e).size());
                break;
            }
    } else if (StartsWith(head, MarkOf(*assumed_))) {
        head.erase(0, MarkOf(*assumed_).size());
    }
    // An assumed encoding decides the unit size ahead of a mark that was found.
    std::optional<TextEncoding> unit = assumed_ ? assumed_ : marked_;
    utf16_ = unit && IsUtf16(*unit);
    utf16Be_ = unit == TextEncoding::Utf16Be;
    if (utf16_)
        ScanUtf16(head);
    else
        Scan(head);
}

void FormDetector::Feed(std::string_view bytes) {
    if (!started_) {
        start_.append(bytes);
        // Three bytes are enough for the longest mark; fewer bytes wait for more input.
        if (start_.size() >= 3) Begin();
        return;
    }
    if (utf16_)
        ScanUtf16(bytes);
    else
        Scan(bytes);
}

void FormDetector::Scan(std::string_view bytes) {
    for (char ch : bytes) {
        auto c = static_cast<unsigned char>(ch);
        if (c >= 0x80) nonAscii_ = true;
        // The UTF-8 check: utf8Need_ counts the continuation bytes still due, and
        // utf8Low_/utf8High_ narrow the range of the first one, then reset to 80-BF. The line of
        // the first bad byte is kept, and this check stops after it.
        if (utf8BadLine_ == 0) {
            bool bad = false;
            if (utf8Need_ > 0) {
                bad = c < utf8Low_ || c > utf8High_;
                --utf8Need_;
                utf8Low_ = 0x80;
                utf8High_ = 0xBF;
            } else if (c >= 0x80) {
                if (c >= 0xC2 && c <= 0xDF) {
                    utf8Need_ = 1;
                } else if (c >= 0xE0 && c <= 0xEF) {
                    utf8Need_ = 2;
                    if (c == 0xE0) utf8Low_ = 0xA0;
                    if (c == 0xED) utf8High_ = 0x9F;
                } else if (c >= 0xF0 && c <= 0xF4) {
                    utf8Need_ = 3;
                    if (c == 0xF0) utf8Low_ = 0x90;
                    if (c == 0xF4) utf8High_ = 0x8F;
                } else {
                    bad = true;
                }
            }
            if (bad) utf8BadLine_ = line_;
        }
        // The CP932 check: a lead byte is remembered, and the next byte is judged together with it
        // against the assigned-pair table. ASCII and 0xA1-0xDF stand alone, while 0x80, 0xA0 and
        // 0xFD-0xFF are bad.
        if (cp932BadLine_ == 0) {
            bool bad = false;
            if (cp932Lead_) {
                bad = !cp932Pairs_[static_cast<size_t>(cp932LeadByte_ << 8 | c)];
                cp932Lead_ = false;
            } else if (c >= 0x80 && !(c >= 0xA1 && c <= 0xDF)) {
                cp932Lead_ = (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
                cp932LeadByte_ = c;
                bad = !cp932Lead_;
            }
            if (bad) cp932BadLine_ = line_;
        }
        // An LF right after a CR counts as CR LF, and any other LF counts as LF; a lone CR is not
        // counted. line_ advances at each LF, so bad bytes get the line they lie on.
        if (c == '\n') {
            ++(lastCr_ ? crlf_ : lf_);
            ++line_;
        }
        // lastCr_ carries over between Feed calls, so a CR LF split across two pieces still counts
        // as one CR LF.
        lastCr_ = c == '\r';
    }
}

// For UTF-16 only line ends are counted here; whether the text is valid is left to DecodeLine. An
// odd byte at the end of a piece is kept in oddByte_ and put in front of the next piece, so units
// stay aligned.
void FormDetector::ScanUtf16(std::string_view bytes) {
    std::string joined;
    if (!oddByte_.empty()) {
        joined = oddByte_ + std::string(bytes);
        bytes = joined;
        oddByte_.clear();
    }
    size_t whole = bytes.size() & ~size_t{1};
    for (size_t i = 0; i < whole; i += 2) {
        unsigned u = Unit(bytes, i, utf16Be_);
        if (u == '\n') {
            ++(lastCr_ ? crlf_ : lf_);
            ++line_;
        }
        lastCr_ = u == '\r';
    }
    if (whole < bytes.size()) oddByte_ = std::string(bytes.substr(whole));
}

Detection FormDetector::Finish(bool complete, LineEnd noLineEnd) const {
    if (!started_) {
        // Finish is const, so text shorter than three bytes is begun on a copy, and this detector
        // can still take more bytes afterwards.
        FormDetector begun = *this;
        begun.Begin();
        return begun.Finish(complete, noLineEnd);
    }
    Detection d;
    d.lineEndSeen = crlf_ + lf_ > 0;
    // Any CR LF makes the form CR LF, even when LF alone is more common. With no line end at all,
    // the caller's noLineEnd is used.
    d.form.lineEnd = crlf_ > 0 ? LineEnd::CrLf : lf_ > 0 ? LineEnd::Lf : noLineEnd;
    if (assumed_ || marked_) {
        d.form.encoding = assumed_ ? *assumed_ : *marked_;
        // UTF-16 is always given a mark; any other encoding gets one only when a mark was actually
        // found.
        d.form.mark = marked_.has_value() || IsUtf16(d.form.encoding);
        return d;
    }
    // With complete input, a sequence still open at the end counts as bad on the last line. With
    // only a head, it may finish in bytes not yet seen, so it does not count.
    int64_t utf8Bad = utf8BadLine_ ? utf8BadLine_ : (complete && utf8Need_ > 0 ? line_ : 0);
    int64_t cp932Bad = cp932BadLine_ ? cp932BadLine_ : (complete && cp932Lead_ ? line_ : 0);
    if (!nonAscii_ && crlf_ > 0) {
        // ASCII alone reads the same either way; lines ended by CR LF without a mark are
        // what Windows programs save (a spreadsheet's plain CSV), so the answer is CP932.
        d.form.encoding = TextEncoding::Cp932;
    } else if (utf8Bad == 0) {
        d.form.encoding = TextEncoding::Utf8;
        // Text that both checks accept and that holds non-ASCII bytes is marked ambiguous, with
        // UTF-8 as the answer.
        d.ambiguous = nonAscii_ && cp932Bad == 0;
    } else if (cp932Bad == 0) {
        d.form.encoding = TextEncoding::Cp932;
    } else {
        d.unreadable = true;
        d.form.encoding = cp932Bad > utf8Bad ? TextEncoding::Cp932 : TextEncoding::Utf8;
    }
    return d;
}

Detection DetectTextForm(std::string_view bytes, LineEnd noLineEnd) {
    FormDetector detector;
    detector.Feed(bytes);
    return detector.Finish(true, noLineEnd);
}

LineEnd ClipboardLineEnds(std::string_view sjis) {
    bool lf = sjis.find('\n') != std::string_view::npos;
    // Text with an LF but no CR gives LF. Any CR at all, or no line end, gives CR LF.
    return lf && sjis.find('\r') == std::string_view::npos ? LineEnd::Lf : LineEnd::CrLf;
}

std::optional<TextForm> ParseEncodingName(std::string_view name) {
    std::string n;
    // The name is compared in lower case, so "UTF-8" and "Shift_JIS" are accepted as well.
    for (char c : name) n += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    TextForm form;
    if (n == "utf-8" || n == "utf8") {
        form.encoding = TextEncoding::Utf8;
    } else if (n == "utf-8-bom" || n == "utf8-bom" || n == "utf-8-sig") {
        form.encoding = TextEncoding::Utf8;
        form.mark = true;
    } else if (n == "utf-16le" || n == "utf16le" || n == "utf-16" || n == "utf16") {
        // A plain "utf-16" is taken as little-endian with a mark.
        form.encoding = TextEncoding::Utf16Le;
        form.mark = true;
    } else if (n == "utf-16be" || n == "utf16be") {
        form.encoding = TextEncoding::Utf16Be;
        form.mark = true;
    } else if (n == "cp932" || n == "sjis" || n == "shift_jis" || n == "shift-jis") {
        form.encoding = TextEncoding::Cp932;
    } else {
        return std::nullopt;
    }
    return form;
}

std::string EncodingLabel(const TextForm& form) {
    switch (form.encoding) {
        case TextEncoding::Utf8:
            // Only the UTF-8 label says whether there is a mark.
            return form.mark ? "UTF-8 with BOM" : "UTF-8";
        case TextEncoding::Utf16Le:
            return "UTF-16LE";
        case TextEncoding::Utf16Be:
            return "UTF-16BE";
        case TextEncoding::Cp932:
            break;
    }
    return "CP932";
}

TextInputError::TextInputError(int64_t lineNumber, const std::string& why, std::string what)
    : std::runtime_error("line " + std::to_string(lineNumber) + " " + why),
      line(lineNumber),
      reason(why),
      character(std::move(what)) {}

SjisString DecodeLine(std::string_view bytes, TextEncoding encoding, int64_t lineNumber) {
    switch (encoding) {
        case TextEncoding::Cp932:
            // CP932 is checked only by byte ranges here and then kept as it is, so a pair missing
            // from the detection table still passes.
            if (!ValidCp932(bytes))
                throw TextInputError(lineNumber, "is not valid CP932 (Shift_JIS)");
            return SjisString(bytes);
        case TextEncoding::Utf8:
            return FromUtf8(bytes, lineNumber, "is not valid UTF-8");
        case TextEncoding::Utf16Le:
        case TextEncoding::Utf16Be:
            break;
    }
    std::string utf8;
    // UTF-16 is converted to UTF-8 first and then to CP932. A lone surrogate or an odd byte count
    // fails before the second step.
    if (!Utf16ToUtf8(bytes, encoding == TextEncoding::Utf16Be, utf8))
        throw TextInputError(lineNumber, "is not valid UTF-16");
    return FromUtf8(utf8, lineNumber, "is not valid UTF-16");
}

void TextEncoder::Append(std::string_view sjis, std::string& out) {
    std::string ended;
    // Each LF gets a CR in front of it, so "a\nb" becomes "a\r\nb". Text without any LF skips the
    // copy.
    if (form_.lineEnd == LineEnd::CrLf && sjis.find('\n') != std::string_view::npos) {
        ended.reserve(sjis.size() + 16);
        for (char c : sjis) {
            if (c == '\n') ended += '\r';
            ended += c;
        }
        sjis = ended;
    }
    AppendEncoded(sjis, out);
}

void TextEncoder::AppendLine(std::string_view sjis, std::string& out) {
    // The line end is encoded like the text, so in UTF-16 it becomes two or four bytes.
    AppendEncoded(sjis, out);
    AppendEncoded(form_.lineEnd == LineEnd::CrLf ? "\r\n" : "\n", out);
}

void TextEncoder::AppendEncoded(std::string_view sjis, std::string& out) {
    // The mark goes in front of the first bytes only, once per encoder, no matter how many calls
    // follow.
    if (!marked_) {
        marked_ = true;
        if (form_.mark) out += MarkOf(form_.encoding);
    }
    if (form_.encoding == TextEncoding::Cp932) {
        out += sjis;
        return;
    }
    bool ascii = std::all_of(sjis.begin(), sjis.end(),
                             [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    // ASCII is the same in UTF-8 and CP932, so it is copied as it is. For UTF-16 it still has to
    // be widened.
    if (ascii && form_.encoding == TextEncoding::Utf8) {
        out += sjis;
        return;
    }
    // Bytes that UTF-8 cannot show are replaced instead of thrown, so writing never fails on them.
    // substituted_ counts the calls that held any replacement, not each replacement.
    std::string utf8 = ascii ? std::string(sjis) : SjisToUtf8(sjis, Unmappable::Substitute);
    // No CP932 character maps to U+FFFD, so one in the output is a substitute.
    if (!ascii && utf8.find("\xEF\xBF\xBD") != std::string::npos) ++substituted_;
    if (form_.encoding == TextEncoding::Utf8)
        out += utf8;
    else
        Utf8ToUtf16(utf8, form_.encoding == TextEncoding::Utf16Be, out);
}

TextLineReader::TextLineReader(int fd, std::optional<TextForm> forced, LineEnd noLineEnd)
    : fd_(fd) {
    Detect(forced, noLineEnd);
}

void TextLineReader::Detect(std::optional<TextForm> forced, LineEnd noLineEnd) {
    // A forced form fixes only the encoding here; line ends are still counted from the bytes.
    FormDetector detector(forced ? std::optional<TextEncoding>(forced->encoding) : std::nullopt);
    struct stat st {};
    bool complete = false;
    // Detection starts at the current read position, so bytes the caller has already read are not
    // judged.
    off_t offset = lseek(fd_, 0, SEEK_CUR);
    if (fstat(fd_, &st) == 0 && S_ISREG(st.st_mode) && offset >= 0) {
        // A file is looked at whole, without moving its read position.
        std::string chunk(1 << 20, '\0');
        for (off_t at = offset;;) {
            ssize_t n = pread(fd_, chunk.data(), chunk.size(), at);
            // A read interrupted by a signal is retried at the same offset.
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) throw std::system_error(errno, std::generic_category());
            if (n == 0) break;
            detector.Feed(std::string_view(chunk.data(), static_cast<size_t>(n)));
            at += n;
        }
        complete = true;
    } else {
        bool terminal = isatty(fd_);
        // A stream is read into buffer_ until kStreamHead bytes or its end. It stops early once a
        // whole line is in and the input is a terminal or has nothing more ready, so an
        // interactive user is not made to type ahead. The bytes stay in buffer_ for ReadLine.
        while (!eof_ && buffer_.size() < kStreamHead) {
            bool wholeLine = buffer_.find('\n') != std::string::npos;
            if (wholeLine && (terminal || !Readable(fd_))) break;
            Fill();
        }
        detector.Feed(buffer_);
        // A head cut short is not complete, so a sequence still open at its end is not counted as
        // bad.
        complete = eof_;
    }
    detection_ = detector.Finish(complete, noLineEnd);
    if (forced) {
        // A forced form replaces the detected encoding and mark and clears both doubt flags; the
        // detected line end is kept.
        detection_.form.encoding = forced->encoding;
        detection_.form.mark = forced->mark;
        detection_.ambiguous = detection_.unreadable = false;
    }
}

bool TextLineReader::Fill() {
    // beforeWait runs only when the read is about to block, so its owner can act before the wait
    // begins.
    if (beforeWait && !Readable(fd_)) beforeWait();
    // The consumed front is dropped once it makes up at least half the buffer, so the buffer does
    // not keep growing while lines are taken from its front.
    if (begin_ > 0 && begin_ * 2 >= buffer_.size()) {
        buffer_.erase(0, begin_);
        begin_ = 0;
    }
    size_t old = buffer_.size();
    buffer_.resize(old + kChunk);
    for (;;) {
        ssize_t n = read(fd_, buffer_.data() + old, kChunk);
        if (n > 0) {
            buffer_.resize(old + static_cast<size_t>(n));
            return true;
        }
        // On anything other than a terminal, EINTR is retried.
        if (n < 0 && errno == EINTR && !isatty(fd_)) continue;
        buffer_.resize(old);
        // An interrupted read of a terminal ends the input; the caller's stop test decides
        // whether the run goes on.
        if (n < 0 && errno != EINTR) throw std::system_error(errno, std::generic_category());
        eof_ = true;
        return false;
    }
}

// A line ends at LF or CR LF, and with loneCrEndsLine at a lone CR too (as old Mac programs
// write); a CR at the end of what is there so far waits for the next byte, or the end of
// the input, to tell which.
bool TextLineReader::NextRaw(std::string& raw) {
    bool utf16 = IsUtf16(detection_.form.encoding);
    bool bigEndian = detection_.form.encoding == TextEncoding::Utf16Be;
    size_t unit = utf16 ? 2 : 1;
    auto at = [&](std::string_view bytes, size_t i) -> unsigned {
        return utf16 ? Unit(bytes, i, bigEndian) : static_cast<unsigned char>(bytes[i]);
    };
    size_t from = 0;  // searched so far, from begin_ (Fill may move the buffer)
    for (;;) {
        size_t end = std::string::npos;
        if (!utf16) {
            end = loneCrEndsLine ? buffer_.find_first_of("\r\n", begin_ + from)
                                 : buffer_.find('\n', begin_ + from);
        } else {
            for (size_t i = begin_ + from; i + 1 < buffer_.size(); i += 2)
                if (unsigned u = Unit(buffer_, i, bigEndian);
                    u == '\n' || (loneCrEndsLine && u == '\r')) {
                    end = i;
                    break;
                }
        }
        bool cr = end != std::string::npos && at(buffer_, end) == '\r';
        // A CR whose next unit has not arrived may be the start of a CR LF. Unless the input has
        // ended, more is read before the line is cut.
        bool waitForMore = cr && end + 2 * unit > buffer_.size() && !eof_;
        if (end != std::string::npos && !waitForMore) {
            raw.assign(buffer_, begin_, end - begin_);
            // A CR followed by LF is consumed as one line end. A lone CR, reached only with
            // loneCrEndsLine, consumes one unit.
            bool crLf = cr && end + 2 * unit <= buffer_.size() && at(buffer_, end + unit) == '\n';
            begin_ = end + (crLf ? 2 : 1) * unit;
            // With loneCrEndsLine off, lines end at LF and a CR just before it is trimmed, so
            // "a\r\n" gives "a".
            if (!cr && raw.size() >= unit && at(raw, raw.size() - unit) == '\r')
                raw.resize(raw.size() - unit);
            return true;
        }
        // from picks up the search where it stopped. It is kept relative to begin_ because Fill
        // may erase the consumed front, and it is rounded down to the unit so UTF-16 stays
        // aligned.
        from = ((end != std::string::npos ? end : buffer_.size()) - begin_) & ~(unit - 1);
        // Reading goes on until a line end appears or the input ends. A pending CR loops back with
        // its position known, and returns once the following unit or the end arrives.
        if ((eof_ || !Fill()) && end == std::string::npos) break;
    }
    // Whatever remains without a line end is the last line; if nothing remains, there are no more
    // lines.
    if (begin_ >= buffer_.size()) return false;
    raw.assign(buffer_, begin_, std::string::npos);
    begin_ = buffer_.size();
    return true;
}

bool TextLineReader::ReadLine(SjisString& line) {
    if (!NextRaw(raw_)) return false;
    ++line_;
    std::string_view bytes = raw_;
    // The detector worked on copies of the bytes, so any mark is still at the start of the first
    // line and is removed here.
    if (line_ == 1 && StartsWith(bytes, MarkOf(detection_.form.encoding)))
        bytes.remove_prefix(MarkOf(detection_.form.encoding).size());
    line = DecodeLine(bytes, detection_.form.encoding, line_);
    return true;
}

}  // namespace zelmora::text
