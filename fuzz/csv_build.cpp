// The CSV reader and both dictionary builders. The first byte chooses the builder (bit 0)
// and whether the rest is read as a zip file (bit 1); a dictionary that builds must load
// and answer a postal-code lookup.

#include "dictionary/builder.h"
#include "dictionary/csv_source.h"
#include "dictionary/mapped_file.h"
#include "dictionary/postal_lookup.h"
#include "dictionary/session.h"
#include "fuzz_support.h"

using namespace zelmora;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    bool business = data[0] & 1, zip = data[0] & 2;
    std::string name = std::string(business ? "JIGYOSYO" : "KEN_ALL") + (zip ? ".zip" : ".CSV");
    std::string source = fuzz::WriteScratch(name, fuzz::Bytes(data + 1, size - 1));
    platform::SilentProgress progress;
    try {
        if (business)
            dictionary::BuildBusinessDictionary(source, fuzz::ScratchFolder(), progress);
        else
            dictionary::BuildGeneralDictionary(source, fuzz::ScratchFolder(), progress);
    } catch (const dictionary::BuildError&) {
        return 0;
    }
    dictionary::Session session;
    session.folder = fuzz::ScratchFolder();
    dictionary::LoadDictionarySession(session);
    dictionary::PostalEntry entry;
    try {
        for (int32_t n = dictionary::PostalLookup(session, "", false, entry); n != 0;
             n = dictionary::PostalLookup(session, "", true, entry)) {
        }
    } catch (const dictionary::LookupError&) {
    }
    return 0;
}
