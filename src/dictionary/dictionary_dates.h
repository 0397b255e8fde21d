#pragma once
// The texts of the dictionary-date window and the about box: how old each dictionary is.
// A dictionary file carries the date of the published file it was built from. No Qt here.

#include <string>

namespace zelmora::dictionary {

// The record files of the two dictionaries.
inline constexpr const char* kGeneralRecordFile = "Address.DAT";
inline constexpr const char* kBusinessRecordFile = "AddressJ.DAT";

// "yyyy/mm/dd " of the file's modification time in local time; "" when there is no file.
std::string FileDateText(const std::string& path);

// heading, a line break, then "    日付：" and the date, or "    (辞書なし)" (UTF-8).
std::string DictionaryDateLabel(const std::string& heading, const std::string& path);

}  // namespace zelmora::dictionary
