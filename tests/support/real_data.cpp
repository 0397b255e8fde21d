/*
 * Builds the published dictionaries into a temporary folder that the returned object owns, so the
 * files last as long as it does.
 */
#include "support/real_data.h"

#include "platform/progress.h"

namespace zelmora::test {

std::unique_ptr<RealDictionaries> BuildRealDictionaries(bool withBusiness) {
    std::string data = SharedDataFolder();
    // Empty when either zip cannot be read; nullptr then tells the caller there is no real data.
    if (data.empty()) return nullptr;
    auto real = std::make_unique<RealDictionaries>();
    platform::SilentProgress progress;
    real->general =
        dictionary::BuildGeneralDictionary(data + "/ken_all.zip", real->dir.Path(), progress);
    if (withBusiness)
        real->business =
            dictionary::BuildBusinessDictionary(data + "/jigyosyo.zip", real->dir.Path(), progress);
    return real;
}

}  // namespace zelmora::test
