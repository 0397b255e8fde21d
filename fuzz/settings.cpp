// The INI reader and the five rule files: the input cut at NUL bytes gives ZELMO.INI and
// the five CFG files, which are then read as the program reads them.

#include "fuzz_support.h"
#include "settings/profile_file.h"
#include "settings/rule_files.h"

using namespace zelmora;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view input = fuzz::Bytes(data, size);
    std::string ini = fuzz::WriteScratch("ZELMO.INI", fuzz::TakeUntil(input, '\0'));
    namespace files = settings::rule_files;
    for (const char* name : {files::kCityRules, files::kTownRules, files::kBlockWords,
                             files::kRepeatNotations, files::kOmitList})
        fuzz::WriteScratch(name, fuzz::TakeUntil(input, '\0'));

    settings::ProfileReader reader(ini);
    reader.Find("Setting", "MacroFolder");
    settings::ReadProfileText(ini, "Setting", "MacroFolder");
    settings::ReadProfileInt(ini, "Setting", "ClipKind", 0);
    settings::LoadRuleSet(fuzz::ScratchFolder());
    return 0;
}
