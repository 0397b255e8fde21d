// The whole-address matcher on the sample dictionaries: the input as a written address
// (FindWholeAddress over both dictionaries), and cut at its first
// line end into a written text and a town-area expression for the notation matcher.

#include <cstdlib>

#include "address/town_notation.h"
#include "address/whole_address_search.h"
#include "dictionary/builder.h"
#include "dictionary/session.h"
#include "fuzz_support.h"
#include "settings/rule_files.h"
#include "text/encoding.h"
#include "text/line_file.h"

using namespace zelmora;

namespace {

dictionary::Session session;
settings::RuleSet rules;

void BuildSample(const char* name, bool business) {
    std::string utf8;
    if (!text::ReadWholeFile(std::string(ZELMORA_SAMPLE_SOURCE) + "/" + name + ".utf8.csv", utf8))
        std::abort();
    std::string csv = fuzz::WriteScratch(std::string(name) + ".CSV", text::Utf8ToSjis(utf8));
    platform::SilentProgress progress;
    if (business)
        dictionary::BuildBusinessDictionary(csv, fuzz::ScratchFolder(), progress);
    else
        dictionary::BuildGeneralDictionary(csv, fuzz::ScratchFolder(), progress);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    BuildSample("KEN_ALL", false);
    BuildSample("JIGYOSYO", true);
    // A rule of each kind, so that the rewrites take part.
    fuzz::WriteScratch("ZELMOXF0.CFG", text::Utf8ToSjis("ヶ\tケ\r\n"));
    fuzz::WriteScratch("ZELMOXF1.CFG", text::Utf8ToSjis("ノ\tの\r\n"));
    fuzz::WriteScratch("ZELMOXF2.CFG", text::Utf8ToSjis("番地\r\n"));
    session.folder = fuzz::ScratchFolder();
    dictionary::LoadDictionarySession(session);
    rules = settings::LoadRuleSet(session.folder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view input = fuzz::Bytes(data, size);
    address::FindWholeAddress(session, rules, input, address::DictionarySelection::Both);
    std::string_view rest = input;
    std::string_view written = fuzz::TakeUntil(rest, '\n');
    address::NotationMatcher matcher(rules);
    matcher.MatchExpression(written, rest);
    return 0;
}
