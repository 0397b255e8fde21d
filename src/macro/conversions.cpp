/*
 * Parses and formats the numbers of the macro language; the functions share no state and can be
 * called in any order. TextToInteger reads decimal or "$"/"0x" hexadecimal text through ParseHex
 * or ParseDecimal, each of which rejects overflow digit by digit. TextToReal checks the decimal
 * shape itself, then lets std::from_chars compute the value; DecimalMagnitude is consulted only
 * when from_chars reports out of range, to decide between overflow (false) and underflow (zero).
 * FloatToStr turns snprintf's 15-digit exponent form into fixed or "E" notation, and RealToInteger
 * truncates into the int64 range.
 */
#include "macro/conversions.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace zelmora::macro {

namespace {

// Returns -1 for any non-hexadecimal character, which ParseHex takes as a rejection.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

bool ParseHex(std::string_view digits, uint64_t& v) {
    if (digits.empty()) return false;
    v = 0;
    for (char c : digits) {
        int d = HexValue(c);
        // A set top nibble means the next shift would lose bits. "1" with sixteen zeros after it
        // holds 0x1000000000000000 after sixteen digits, so the seventeenth is refused. Leading
        // zeros never fill v, so they may run past sixteen digits.
        if (d < 0 || (v >> 60) != 0) return false;
        v = v << 4 | static_cast<uint64_t>(d);
    }
    return true;
}

bool ParseDecimal(std::string_view digits, uint64_t& v) {
    if (digits.empty()) return false;
    v = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return false;
        uint64_t d = static_cast<uint64_t>(c - '0');
        // v*10+d fits exactly when v <= (max-d)/10. With d=6, (18446744073709551615-6)/10 is
        // 1844674407370955160, so a v ending in ...161 is refused.
        if (v > (std::numeric_limits<uint64_t>::max() - d) / 10) return false;
        v = v * 10 + d;
    }
    return true;
}

// Roughly where the first significant digit stands (1 for units, 2 for tens, -1 for
// hundredths), enough to tell an overflow from an underflow.
long DecimalMagnitude(std::string_view s) {
    // Callers pass text without a sign. For "0.05" the leading zero is skipped, the point is
    // passed and one fractional zero gives -1; "123" gives 3.
    size_t i = 0;
    long digits = 0;
    while (i < s.size() && s[i] == '0') ++i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
    // Fractional zeros lower the magnitude only when no nonzero integer digit came first.
    if (digits == 0 && i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && s[i] == '0') ++i, --digits;
    }
    // The exponent saturates far beyond any double's range, so that adding the digit
    // count (bounded by the text's length) cannot overflow.
    constexpr long kExponentLimit = 1L << 40;
    long exponent = 0;
    size_t e = s.find_first_of("eE");
    if (e != std::string_view::npos) {
        size_t j = e + 1;
        bool negative = j < s.size() && s[j] == '-';
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
        for (; j < s.size() && s[j] >= '0' && s[j] <= '9'; ++j)
            exponent = std::min(exponent * 10 + (s[j] - '0'), kExponentLimit);
        if (negative) exponent = -exponent;
    }
    // "1e400" gives 1+400=401, an overflow; "1e-400" gives -399, an underflow.
    return digits + exponent;
}

}  // namespace

bool TextToInteger(std::string_view s, int64_t& value) {
    size_t i = 0;
    while (i < s.size() && s[i] == ' ') ++i;
    bool negative = false;
    // The sign also applies to hexadecimal, so "-$FF" is -255.
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    std::string_view rest = s.substr(i);
    uint64_t v = 0;
    if (!rest.empty() && rest[0] == '$') {
        if (!ParseHex(rest.substr(1), v)) return false;
    } else if (rest.size() >= 2 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'X')) {
        if (!ParseHex(rest.substr(2), v)) return false;
    } else {
        if (!ParseDecimal(rest, v)) return false;
        // The bound is asymmetric so that "-9223372036854775808" is accepted and reaches INT64_MIN
        // through the wrapping negation below.
        uint64_t limit = negative ? uint64_t{1} << 63 : (uint64_t{1} << 63) - 1;
        if (v > limit) return false;
    }
    // Hexadecimal values fill all 64 bits: $FFFFFFFFFFFFFFFF is -1.
    value = static_cast<int64_t>(negative ? uint64_t{0} - v : v);
    return true;
}

bool TextToReal(std::string_view s, double& value) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    bool negative = false;
    if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
        negative = s[0] == '-';
        s.remove_prefix(1);
    }
    // Check the shape here: from_chars would take "inf", "nan" and hexadecimal forms.
    size_t i = 0, digits = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
    }
    // Integer and fractional digits count together, so ".5" and "5." pass but "." alone does not.
    if (digits == 0) return false;
    if (i < s.size() && (s[i] == 'E' || s[i] == 'e')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        size_t expDigits = 0;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++expDigits;
        // An exponent needs digits: "1e" and "1e+" are refused.
        if (expDigits == 0) return false;
    }
    // Any leftover character, as in "1.5x", makes the text invalid.
    if (i != s.size()) return false;
    double v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec == std::errc::result_out_of_range) {
        // Underflow is zero; overflow is not a number.
        if (DecimalMagnitude(s) > 0) return false;
        v = 0;
    } else if (ec != std::errc() || end != s.data() + s.size()) {
        return false;
    }
    value = negative ? -v : v;
    return true;
}

std::string FloatToStr(double value) {
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
    // Also catches -0.0, which is written as "0".
    if (value == 0) return "0";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.14e", value);  // d.dddddddddddddde±x: 15 digits
    std::string s = buf;
    bool negative = s[0] == '-';
    if (negative) s.erase(0, 1);
    size_t e = s.find('e');
    // The exponent follows 'e' as a sign and at least two digits, such as "+03", which atoi reads.
    int exponent = std::atoi(s.c_str() + e + 1);
    // Drops the point. For 1234.5, "1.23450000000000e+03" gives "123450000000000", trimmed below
    // to "12345" with exponent 3.
    std::string digits = s.substr(0, 1) + s.substr(2, e - 2);
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    std::string out = negative ? "-" : "";
    // 1.5e-7 (exponent -7) becomes "1.5E-7". 1e15 becomes "1E15".
    if (exponent >= 15 || exponent < -4) {
        out += digits.substr(0, 1);
        if (digits.size() > 1) out += "." + digits.substr(1);
        out += "E" + std::to_string(exponent);
    } else if (exponent < 0) {
        // 0.00123 has exponent -3: "0." plus two zeros plus "123" gives "0.00123".
        out += "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
    } else {
        size_t intDigits = static_cast<size_t>(exponent) + 1;
        // 1e14 gives digits "1" and 15 integer places, padded to fifteen digits with no point.
        // 1234.5 splits as "1234" "." "5".
        if (digits.size() <= intDigits) {
            out += digits + std::string(intDigits - digits.size(), '0');
        } else {
            out += digits.substr(0, intDigits) + "." + digits.substr(intDigits);
        }
    }
    return out;
}

bool RealToInteger(double value, int64_t& result) {
    if (!std::isfinite(value)) return false;
    // Truncates toward zero: -1.9 becomes -1.
    double t = std::trunc(value);
    // The range is [-2^63, 2^63): both bounds are exact doubles.
    if (t < -9223372036854775808.0 || t >= 9223372036854775808.0) return false;
    // In range after the check, so the conversion is well defined.
    result = static_cast<int64_t>(t);
    return true;
}

}  // namespace zelmora::macro
