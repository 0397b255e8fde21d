/*
 * Fills a FirstDictionaries for a folder that has no address dictionary. The published general
 * dictionary is fetched first and the business one only after it has succeeded. The sample is
 * built only when the general fetch failed. Each step's exception is caught and kept as a message
 * in the result.
 */
#include "update/first_dictionaries.h"

#include <sys/stat.h>

#include <exception>

#include "dictionary/session.h"
#include "update/sample_dictionary.h"
#include "update/updater.h"

namespace zelmora::update {

namespace {

using dictionary::DictionaryKind;

bool HasGeneralDictionary(const std::string& folder) {
    struct stat st {};
    // Only the general dictionary's address file is checked; its presence alone leaves the result
    // as Present.
    return stat((folder + "/" + dictionary::files::kAddress).c_str(), &st) == 0;
}

// The published dictionary of the kind; the failure's message, empty when it came.
SjisString Fetch(DictionaryKind kind, const std::string& folder,
                 platform::ProgressReporter& progress, const DownloadLimits& limits) {
    try {
        UpdateDictionary(kind, ConfiguredUrl(kind, folder), folder, Today(), progress, limits);
        return {};
    } catch (const std::exception& e) {
        // Catching std::exception turns download, check and build errors alike into the returned
        // text.
        return e.what();  // the dictionary in use (none) is left as it was
    }
}

}  // namespace

FirstDictionaries GetFirstDictionaries(const std::string& folder,
                                       platform::ProgressReporter& progress,
                                       const DownloadLimits& limits) {
    FirstDictionaries result;
    if (HasGeneralDictionary(folder)) return result;
    result.fetchFailure = Fetch(DictionaryKind::General, folder, progress, limits);
    if (result.fetchFailure.empty()) {
        result.general = FirstDictionaries::General::Published;
        // A failed business fetch leaves the published general dictionary in place, and no sample
        // is built for it.
        result.businessFailure = Fetch(DictionaryKind::Business, folder, progress, limits);
        return result;
    }
    try {
        BuildSampleDictionaries(folder, progress);
        result.general = FirstDictionaries::General::Sample;
    } catch (const std::exception& e) {
        result.general = FirstDictionaries::General::None;
        result.sampleFailure = e.what();
    }
    return result;
}

}  // namespace zelmora::update
