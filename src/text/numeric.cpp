/*
 * Tells whether text is a plain number: digits, a sign only in first place, and at most one point,
 * so "-1.5" passes and "1.2.3" fails.
 */
#include "text/numeric.h"

namespace zelmora::text {

bool IsNumeric(std::string_view text) {
    if (text.empty()) return false;
    bool point = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c >= '0' && c <= '9') continue;
        if ((c == '+' || c == '-') && i == 0) continue;
        if (c == '.' && !point) {
            point = true;
            continue;
        }
        return false;
    }
    return true;
}

}  // namespace zelmora::text
