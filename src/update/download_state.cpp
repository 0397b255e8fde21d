/*
 * Keeps Update.INI, one section per published file name, holding the URL, the ETag, the
 * Last-Modified value and the stamp of the dictionary built from that download. StoredValidators
 * hands the validators back only while both the URL and the dictionary file's current stamp match
 * what StoreValidators recorded, so StoreValidators must run after the dictionary has been built.
 */
#include "update/download_state.h"

#include <sys/stat.h>

#include "settings/profile_file.h"

namespace zelmora::update {

namespace {

std::string StatePath(const std::string& folder) {
    return folder + "/" + kDownloadStateFile;
}

}  // namespace

// The stamp joins the modification seconds, nanoseconds and size: 12 s, 5 ns and 4096 bytes give
// "12.5:4096". A rebuild that changes any of these gives another stamp.
std::string DictionaryStamp(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) return "";
    return std::to_string(static_cast<long long>(st.st_mtim.tv_sec)) + "." +
           std::to_string(static_cast<long long>(st.st_mtim.tv_nsec)) + ":" +
           std::to_string(static_cast<long long>(st.st_size));
}

Validators StoredValidators(const std::string& folder, const std::string& fileName,
                            const std::string& url, const std::string& dictionaryFile) {
    settings::ProfileReader ini(StatePath(folder));
    // A missing dictionary gives an empty stamp, which returns no validators, so the file is then
    // fetched in full.
    std::string stamp = DictionaryStamp(folder + "/" + dictionaryFile);
    if (stamp.empty() || ini.Find(fileName, "Url").value_or("") != url ||
        ini.Find(fileName, "Built").value_or("") != stamp)
        return {};
    return {ini.Find(fileName, "ETag").value_or(""),
            ini.Find(fileName, "LastModified").value_or("")};
}

void StoreValidators(const std::string& folder, const std::string& fileName, const std::string& url,
                     const std::string& dictionaryFile, const Validators& validators) {
    std::string path = StatePath(folder);
    settings::WriteProfileText(path, fileName, "Url", url);
    settings::WriteProfileText(path, fileName, "ETag", validators.etag);
    settings::WriteProfileText(path, fileName, "LastModified", validators.lastModified);
    settings::WriteProfileText(path, fileName, "Built",
                               DictionaryStamp(folder + "/" + dictionaryFile));
}

}  // namespace zelmora::update
