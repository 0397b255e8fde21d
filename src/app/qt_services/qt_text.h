#pragma once
// CP932 core text <-> QString at the widget edge. A character that CP932 cannot hold
// becomes the visible substitute "〓" on its way in.

#include <QString>
#include <string>
#include <string_view>

namespace zelmora::app {

QString Q(std::string_view sjis);
std::string S(const QString& text);
// A UTF-8 literal of the source, for captions and messages.
inline QString U(const char* utf8) {
    return QString::fromUtf8(utf8);
}

}  // namespace zelmora::app
