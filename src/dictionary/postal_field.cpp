#include "dictionary/postal_field.h"

namespace zelmora::dictionary {

bool AcceptPostalKey(char key, const PostalFieldText& field) {
    if (key >= '0' && key <= '9') return field.caret != 3;
    if (key != kBackspace) return false;
    if (field.selection != 0) return true;
    int before = field.caret - 1;
    return !(before >= 0 && before < static_cast<int>(field.text.size()) &&
             field.text[before] == '-');
}

PostalFieldText NormalizePostalField(const PostalFieldText& field) {
    std::string digits;
    for (char c : field.text)
        if (c != '-' && c != ' ') digits += c;
    std::string head = digits.substr(0, 3);
    head.resize(3, ' ');
    PostalFieldText out;
    out.text = head + "-" + (digits.size() > 3 ? digits.substr(3, 4) : std::string());
    out.caret = field.caret == 3 ? 4 : field.caret;
    if (out.caret > static_cast<int>(out.text.size()))
        out.caret = static_cast<int>(out.text.size());
    out.selection = field.selection;
    return out;
}

std::string PostalSearchPrefix(std::string_view normalized) {
    size_t end = normalized.size();
    while (end > 0 && (normalized[end - 1] == '-' || normalized[end - 1] == ' ')) --end;
    return std::string(normalized.substr(0, end));
}

bool IsSearchablePrefix(std::string_view prefix) {
    return prefix.size() == 3 || (prefix.size() >= 5 && prefix.size() <= 8);
}

}  // namespace zelmora::dictionary
