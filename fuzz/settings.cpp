// The INI reader and the CFG files of the session: the input cut at NUL bytes gives
// ZELMO.INI and the five CFG files, which are then read as the program reads them.

#include "dictionary/session.h"
#include "fuzz_support.h"
#include "settings/profile_file.h"

using namespace zelmora;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view input = fuzz::Bytes(data, size);
    std::string ini = fuzz::WriteScratch("ZELMO.INI", fuzz::TakeUntil(input, '\0'));
    for (const char* name : {dictionary::files::kCityRules, dictionary::files::kTownRules,
                             dictionary::files::kBlockWords, dictionary::files::kRepeatNotations,
                             dictionary::files::kOmitList})
        fuzz::WriteScratch(name, fuzz::TakeUntil(input, '\0'));

    settings::ProfileReader reader(ini);
    reader.Find("Setting", "MacroFolder");
    settings::ReadProfileText(ini, "Setting", "MacroFolder");
    settings::ReadProfileInt(ini, "Setting", "ClipKind", 0);
    dictionary::Session session;
    session.folder = fuzz::ScratchFolder();
    dictionary::LoadDictionarySession(session);
    return 0;
}
