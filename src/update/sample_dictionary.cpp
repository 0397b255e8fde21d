/*
 * Builds the general and business dictionaries from CSV text compiled into the program. ScratchCsv
 * converts each text to CP932 and writes it to a temporary file beside the dictionaries, and that
 * file is handed to the same builders as the published data. Once both builds are done, the
 * general dictionary's stamp goes into the sample state file. SampleInUse compares that stamp with
 * the current file.
 */
#include "update/sample_dictionary.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "dictionary/builder.h"
#include "dictionary/csv_source.h"
#include "dictionary/session.h"
#include "settings/profile_file.h"
#include "text/encoding.h"
#include "text/system_reason.h"
#include "update/download_state.h"

namespace zelmora::update {

// The sample CSV files as UTF-8 text (sample_csv.cpp, generated from data/sample).
extern const char* const kSampleGeneralCsv;
extern const char* const kSampleBusinessCsv;

namespace {

using text::J;

// The sample in the published form (CP932), in a private file beside the dictionaries that
// goes on every way out.
class ScratchCsv {
  public:
    ScratchCsv(const std::string& folder, const char* utf8) {
        std::string pattern = folder + "/__#sample-XXXXXX";
        // mkstemp fills in the XXXXXX in place and creates the file exclusively, so the pattern
        // becomes the path.
        int fd = mkstemp(pattern.data());
        if (fd < 0) Fail(folder);
        // path_ is set right after creation, so that Fail and the destructor remove the file on
        // any later failure.
        path_ = pattern;
        SjisString csv = text::Utf8ToSjis(utf8);
        const char* data = csv.data();
        size_t left = csv.size();
        while (left > 0) {
            ssize_t n = write(fd, data, left);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                int error = errno;
                close(fd);
                // errno is restored after close, so that Fail reports the write's reason and not
                // the close's.
                errno = error;
                Fail(folder);
            }
            data += n;
            left -= static_cast<size_t>(n);
        }
        if (close(fd) != 0) Fail(folder);
    }
    ~ScratchCsv() {
        if (!path_.empty()) unlink(path_.c_str());
    }
    ScratchCsv(const ScratchCsv&) = delete;
    ScratchCsv& operator=(const ScratchCsv&) = delete;
    const std::string& Path() const { return path_; }

  private:
    [[noreturn]] void Fail(const std::string& folder) {
        // The reason is taken before unlink, which may change errno.
        std::string reason = text::SystemReason(errno);
        if (!path_.empty()) unlink(path_.c_str());
        path_.clear();
        throw dictionary::BuildError(
            J("サンプル辞書の作業用ファイルを作成できませんでした (") + reason +
            "): " + text::Utf8ToSjis(folder, text::Unmappable::Substitute));
    }

    std::string path_;
};

std::string StatePath(const std::string& folder) {
    return folder + "/" + kSampleStateFile;
}

}  // namespace

SampleSummary BuildSampleDictionaries(const std::string& folder,
                                      platform::ProgressReporter& progress) {
    SampleSummary summary;
    {
        ScratchCsv csv(folder, kSampleGeneralCsv);
        summary.general = dictionary::BuildGeneralDictionary(csv.Path(), folder, progress).entries;
    }
    {
        ScratchCsv csv(folder, kSampleBusinessCsv);
        summary.business =
            dictionary::BuildBusinessDictionary(csv.Path(), folder, progress).entries;
    }
    // Reached only when both builds succeed; if either throws, no stamp is recorded and
    // SampleInUse answers false.
    settings::WriteProfileText(StatePath(folder), "Sample", "General",
                               DictionaryStamp(folder + "/" + dictionary::files::kAddress));
    return summary;
}

bool SampleInUse(const std::string& folder) {
    std::string stamp = DictionaryStamp(folder + "/" + dictionary::files::kAddress);
    if (stamp.empty()) return false;
    settings::ProfileReader ini(StatePath(folder));
    return ini.Find("Sample", "General").value_or("") == stamp;
}

}  // namespace zelmora::update
