#pragma once
// The sample dictionaries built into the program: a few entries of each kind, so that a new
// user can try the lookups before the published data is fetched. Sample.INI beside them
// records the general dictionary they made, so that the sample counts as in use only until
// any other build (by hand, by an update, from the window) replaces it.

#include <cstdint>
#include <string>

#include "platform/progress.h"

namespace zelmora::update {

inline constexpr const char* kSampleStateFile = "Sample.INI";

struct SampleSummary {
    int32_t general = 0;  // postal index entries of each dictionary
    int32_t business = 0;
};

// Builds both sample dictionaries into folder, replacing the dictionaries there, and records
// them. Throws dictionary::BuildError or SettingsError with a CP932 message.
SampleSummary BuildSampleDictionaries(const std::string& folder,
                                      platform::ProgressReporter& progress);

// True while the general dictionary in folder is the sample BuildSampleDictionaries made.
bool SampleInUse(const std::string& folder);

}  // namespace zelmora::update
