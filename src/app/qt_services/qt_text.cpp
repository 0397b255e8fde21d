/*
 * Converts between the core's CP932 text and QString. Q takes pure ASCII straight through
 * fromLatin1 and anything else through UTF-8, substituting characters it cannot map; S goes from
 * QString through UTF-8 to CP932 the same way.
 */
#include "app/qt_services/qt_text.h"

#include "text/encoding.h"

namespace zelmora::app {

QString Q(std::string_view sjis) {
    bool ascii = true;
    for (char c : sjis)
        if (static_cast<unsigned char>(c) >= 0x80) ascii = false;
    // Bytes below 0x80 are taken as the same code points, so no CP932 conversion is needed.
    if (ascii) return QString::fromLatin1(sjis.data(), static_cast<qsizetype>(sjis.size()));
    return QString::fromStdString(text::SjisToUtf8(sjis, text::Unmappable::Substitute));
}

std::string S(const QString& text) {
    return text::Utf8ToSjis(text.toStdString(), text::Unmappable::Substitute);
}

}  // namespace zelmora::app
