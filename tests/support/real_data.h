#pragma once
// Dictionaries built from the published files in ../shared/data, for real-data tests.

#include <memory>
#include <string>
#include <vector>

#include "dictionary/builder.h"
#include "support/temp_dir.h"

namespace zelmora::test {

struct RealDictionaries {
    TempDir dir;
    dictionary::BuildSummary general, business;
};

// Builds the general (and, when asked, the business) dictionary from ken_all.zip and
// jigyosyo.zip into a new folder; nullptr when the published data is not there.
std::unique_ptr<RealDictionaries> BuildRealDictionaries(bool withBusiness);

// The entries of a dictionary file, decoded with the entry type's codec.
template <typename Entry>
std::vector<Entry> ReadEntries(const TempDir& dir, const std::string& name) {
    std::string bytes = dir.Read(name);
    std::vector<Entry> entries;
    for (size_t at = 0; at + Entry::kSize <= bytes.size(); at += Entry::kSize)
        entries.push_back(Entry::Decode(bytes.data() + at));
    return entries;
}

}  // namespace zelmora::test
