#pragma once
// A program folder's first dictionaries: the published data when the server answers,
// otherwise the built-in sample, so that a first start always has something to search.

#include <string>

#include "platform/progress.h"
#include "text/sjis_string.h"
#include "update/download.h"

namespace zelmora::update {

struct FirstDictionaries {
    enum class General {
        Present,    // a general dictionary was there already: nothing was done
        Published,  // built from the published file
        Sample,     // the published file could not be had: the sample was built
        None,       // neither could be built
    };
    General general = General::Present;
    SjisString fetchFailure;     // why the published general file was not had (Sample, None)
    SjisString businessFailure;  // the general one came, the business one did not (Published)
    SjisString sampleFailure;    // why the sample could not be built either (None)
};

// Does nothing when folder holds a general dictionary. Otherwise downloads and builds both
// dictionaries from the configured addresses (ConfiguredUrl) and, when the general one
// fails (no network, a silent server, a cancel), builds the sample instead. Never throws
// for what it reports.
FirstDictionaries GetFirstDictionaries(const std::string& folder,
                                       platform::ProgressReporter& progress,
                                       const DownloadLimits& limits);

}  // namespace zelmora::update
