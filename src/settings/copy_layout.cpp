/*
 * Holds the nine copy items and turns chosen item names into the layout string. ReadCopyItems
 * reads the names stored in ZELMO.INI, BuildCopyLayout maps each one to its token through TokenOf,
 * and StoredCopyLayout chains the two. Stored names are CP932, so the UTF-8 literals go through J
 * before comparing.
 */
#include "settings/copy_layout.h"

#include "settings/cfg_files.h"
#include "settings/profile_file.h"
#include "text/encoding.h"
#include "text/sjis.h"

namespace zelmora::settings {

using text::J;

const std::array<CopyItem, 9>& CopyItems() {
    // Built once on the first call and shared by every caller.
    static const std::array<CopyItem, 9> items = {{
        {"郵便番号", "〒"},
        {"都道府県名", "県"},
        {"市町村名", "市"},
        {"市町村名(読み)", "(市)"},
        {"町域", "町"},
        {"町域(読み)", "(町)"},
        {"事業所名", "事"},
        {"事業所名(読み)", "(事)"},
        {"TABキー(Excel等で有効)", "<TAB>"},
    }};
    return items;
}

std::vector<SjisString> CopyItemNames() {
    std::vector<SjisString> names;
    for (const auto& item : CopyItems()) names.push_back(J(item.name));
    return names;
}

namespace {

SjisString TokenOf(const SjisString& name) {
    // Checked before the table, so a name merely starting with "TAB" still maps to "<TAB>".
    if (text::CharCopy(name, 1, 3) == "TAB") return "<TAB>";
    for (const auto& item : CopyItems())
        if (name == J(item.name)) return J(item.token);
    // An unknown name yields no token, but a blank is still added before the next item when the
    // layout is already non-empty: 都道府県名, an unknown name, 市町村名 give "県  市".
    return {};
}

}  // namespace

SjisString BuildCopyLayout(const std::vector<SjisString>& items) {
    SjisString layout;
    for (const auto& item : items) {
        if (!layout.empty()) layout += ' ';
        layout += TokenOf(text::TrimBlanks(item));
    }
    return layout;
}

std::vector<SjisString> ReadCopyItems() {
    ProfileReader ini(SettingsFilePath(kIniFile));
    std::vector<SjisString> items;
    // No upper bound: reading stops at the first gap, so keys after a gap are never read.
    for (size_t i = 0;; ++i) {
        auto value = ini.Find("Copy", "Copyitem" + std::to_string(i));
        if (!value || value->empty()) break;
        items.push_back(*value);
    }
    return items;
}

SjisString StoredCopyLayout() {
    return BuildCopyLayout(ReadCopyItems());
}

}  // namespace zelmora::settings
