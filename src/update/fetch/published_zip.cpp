/*
 * Opens the downloaded file read-only, with libzip's consistency check, and looks at the first
 * entry whose name ends in .csv. The last path component of that name is compared with csvName,
 * both in upper case. Anything else, whether an unreadable file, no .csv entry or another name
 * first, throws DownloadError through Fail.
 */
#include "update/published_zip.h"

#include <zip.h>

#include <memory>

#include "text/encoding.h"
#include "update/download.h"

namespace zelmora::update {

using text::J;

namespace {

struct ZipCloser {
    // zip_discard closes the archive without writing anything back, which suits an archive opened
    // read-only.
    void operator()(zip_t* z) const { zip_discard(z); }
};

std::string Upper(std::string s) {
    // Only ASCII letters are changed, so raw CP932 bytes in entry names stay as they are.
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

bool EndsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

[[noreturn]] void Fail(const std::string& label, const std::string& what) {
    throw DownloadError(text::Utf8ToSjis(label, text::Unmappable::Substitute) + ": " + what);
}

}  // namespace

void CheckPublishedZip(const std::string& path, const std::string& csvName,
                       const std::string& label) {
    int error = 0;
    std::unique_ptr<zip_t, ZipCloser> zip(
        zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error));
    if (!zip) Fail(label, J("ダウンロードしたファイルは zip ファイルではありません"));
    zip_int64_t count = zip_get_num_entries(zip.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* name = zip_get_name(zip.get(), static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
        if (name == nullptr) continue;
        std::string upper = Upper(name);
        if (!EndsWith(upper, ".CSV")) continue;
        std::string base =
            upper.substr(upper.rfind('/') == std::string::npos ? 0 : upper.rfind('/') + 1);
        if (base == Upper(csvName)) return;
        break;  // the builders read the first .csv entry: it must be the expected one
    }
    Fail(label, J("zip ファイルに ") + csvName + J(" がありません"));
}

}  // namespace zelmora::update
