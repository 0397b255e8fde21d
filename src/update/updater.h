#pragma once
// Updating a dictionary from the published data: download (skipped when the server says
// the file has not changed), check, build with the usual builder, compare with the
// dictionary that was in use and write the change report. The dictionary in use is left
// byte for byte as it was by every failure.

#include <string>

#include "dictionary/builder.h"
#include "dictionary/session.h"
#include "platform/progress.h"
#include "update/change_summary.h"
#include "update/download.h"

namespace zelmora::update {

// The published download addresses (the defaults of the settings below).
extern const char* const kDefaultGeneralUrl;
extern const char* const kDefaultBusinessUrl;

// Update/GeneralUrl and Update/BusinessUrl of ZELMO.INI in folder, or the defaults.
std::string ConfiguredUrl(dictionary::DictionaryKind kind, const std::string& folder);

struct UpdateResult {
    bool notModified = false;  // the server's file is the one the dictionary was built from
    dictionary::BuildSummary build;
    ChangeSummary changes;
    std::string reportPath;  // the change report written beside the dictionary
};

// Downloads url and rebuilds the kind's dictionary in folder. date ("YYYY-MM-DD") names
// the change report. Throws DownloadError, dictionary::BuildError or SettingsError, each
// with a one-line CP932 message; the dictionary in use is then unchanged. Unless force,
// a new dictionary under half the old one's entries is refused (dictionary::ShrinkRefused).
UpdateResult UpdateDictionary(dictionary::DictionaryKind kind, const std::string& url,
                              const std::string& folder, const std::string& date,
                              platform::ProgressReporter& progress,
                              const DownloadLimits& limits = {}, bool force = false);

// The published file's name for the kind: "ken_all.zip" or "jigyosyo.zip".
const char* PublishedFileName(dictionary::DictionaryKind kind);

// One line for the user: what the update did ("… の変更点: 追加 3 件、…" or "… 変更なし").
SjisString UpdateHeadline(dictionary::DictionaryKind kind, const UpdateResult& result);

// Today's date as "YYYY-MM-DD" (local time).
std::string Today();

}  // namespace zelmora::update
