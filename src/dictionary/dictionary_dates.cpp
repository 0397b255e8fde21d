/*
 * Formats a dictionary file's modification date as local-time text and builds the label shown for
 * it.
 */
#include "dictionary/dictionary_dates.h"

#include <sys/stat.h>

#include <ctime>

namespace zelmora::dictionary {

std::string FileDateText(const std::string& path) {
    struct stat st {};
    // A missing path, a file that is not regular or a failed local-time conversion all give "",
    // which DictionaryDateLabel shows as no dictionary.
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return "";
    std::tm local{};
    time_t seconds = st.st_mtim.tv_sec;
    if (!localtime_r(&seconds, &local)) return "";
    char text[32];
    std::strftime(text, sizeof text, "%Y/%m/%d ", &local);
    return text;
}

std::string DictionaryDateLabel(const std::string& heading, const std::string& path) {
    std::string date = FileDateText(path);
    return heading + "\n" + (date.empty() ? "    (辞書なし)" : "    日付：" + date);
}

}  // namespace zelmora::dictionary
