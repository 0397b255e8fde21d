#pragma once
// Building the two dictionaries from Japan Post's published files.

#include <cstdint>
#include <string>

#include "dictionary/csv_source.h"
#include "platform/progress.h"

namespace zelmora::dictionary {

struct BuildSummary {
    long csvLines = 0;        // lines read, continuation lines included
    int32_t entries = 0;      // postal index entries
    int32_t records = 0;      // records of the record file
    int32_t cityEntries = 0;  // city index entries
    int32_t prefectureEntries = 0;
};

struct BuildOptions {
    // Refuse (BuildError, ShrinkRefused) a new dictionary with fewer than half the entries of
    // the one it would replace: a cut or wrong source must not cost the dictionary in use.
    bool refuseShrinking = false;
};

// A new dictionary refused by BuildOptions::refuseShrinking; the old one is kept.
struct ShrinkRefused : BuildError {
    using BuildError::BuildError;
};

// KEN_ALL.CSV (or ken_all.zip) into Address.DAT, IdxCity.IDX, IdxKen.IDX and IdxYub.IDX in
// folder. The old dictionary is replaced only when the new one is complete; every error
// throws BuildError with a message naming the file (and the line, for a line that is not
// in the published format) and leaves the old dictionary as it was.
BuildSummary BuildGeneralDictionary(const std::string& csvPath, const std::string& folder,
                                    platform::ProgressReporter& progress,
                                    const BuildOptions& options = {});
// JIGYOSYO.CSV (or jigyosyo.zip) into AddressJ.DAT, IdxCityJ.IDX, IdxKenJ.IDX, IdxYubJ.IDX.
BuildSummary BuildBusinessDictionary(const std::string& csvPath, const std::string& folder,
                                     platform::ProgressReporter& progress,
                                     const BuildOptions& options = {});

}  // namespace zelmora::dictionary
