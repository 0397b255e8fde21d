#include "dictionary/zip_entry.h"

#include <zip.h>

#include <cerrno>
#include <string>

#include "dictionary/source_errors.h"
#include "text/encoding.h"
#include "text/system_reason.h"

namespace zelmora::dictionary {

using text::J;

namespace {

// libzip's text, after a Japanese reason for what users meet: a missing file, a file that is
// no zip archive (a page saved instead of the download), a damaged download.
std::string ZipReason(int code, const std::string& system) {
    switch (code) {
        case ZIP_ER_NOENT:
            return text::SystemReason(ENOENT);
        case ZIP_ER_NOZIP:
            return J("zip形式のファイルではありません: ") + system;
        case ZIP_ER_INCONS:
        case ZIP_ER_CRC:
        case ZIP_ER_EOF:
            return J("zipファイルが壊れています: ") + system;
        case ZIP_ER_OPEN:
        case ZIP_ER_READ:
            return J("ファイルを読めません: ") + system;
        default:
            return system;
    }
}

// The first entry whose name ends in ".csv" (any case) of a zip archive.
class ZipEntry : public CsvSource::Input {
  public:
    ZipEntry(const std::string& path, timespec& mtime) : path_(path) {
        int error = 0;
        archive_ = zip_open(path.c_str(), ZIP_RDONLY, &error);
        if (!archive_) {
            zip_error_t ze;
            zip_error_init_with_code(&ze, error);
            std::string reason = ZipReason(error, zip_error_strerror(&ze));
            zip_error_fini(&ze);
            FailSource("zipファイルを開けません: ", path, reason);
        }
        zip_int64_t count = zip_get_num_entries(archive_, 0);
        for (zip_int64_t i = 0; i < count && !file_; ++i) {
            zip_stat_t st;
            if (zip_stat_index(archive_, i, 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME)) continue;
            if (!AsciiLower(st.name).ends_with(".csv")) continue;
            file_ = zip_fopen_index(archive_, i, 0);
            if (!file_) {
                // The destructor does not run for a constructor that throws.
                std::string reason =
                    ZipReason(zip_error_code_zip(zip_get_error(archive_)), zip_strerror(archive_));
                zip_discard(archive_);
                FailSource("zipファイルを読めません: ", path, reason);
            }
            mtime.tv_sec = (st.valid & ZIP_STAT_MTIME) ? st.mtime : 0;
            mtime.tv_nsec = 0;
            // What the archive says of itself is checked first; the bytes read are counted
            // too, as the header may lie.
            if ((st.valid & ZIP_STAT_SIZE) && st.size > CsvSource::kMaxSourceBytes) {
                zip_fclose(file_);
                zip_discard(archive_);
                RefuseSource(path, "unpacks to " + Megabytes(st.size) + ", more than " +
                                       Megabytes(CsvSource::kMaxSourceBytes));
            }
        }
        if (!file_) {
            zip_discard(archive_);
            FailSource("zipファイルにCSVファイルがありません: ", path, "no .csv entry");
        }
    }
    ~ZipEntry() override {
        zip_fclose(file_);
        zip_discard(archive_);
    }
    size_t Read(char* buffer, size_t size) override {
        zip_int64_t n = zip_fread(file_, buffer, size);
        if (n < 0)
            FailSource(
                "zipファイルを読めません: ", path_,
                ZipReason(zip_error_code_zip(zip_file_get_error(file_)), zip_file_strerror(file_)));
        return static_cast<size_t>(n);
    }

  private:
    std::string path_;
    zip_t* archive_ = nullptr;
    zip_file_t* file_ = nullptr;
};

}  // namespace

std::unique_ptr<CsvSource::Input> OpenZipEntry(const std::string& path, timespec& mtime) {
    return std::make_unique<ZipEntry>(path, mtime);
}

}  // namespace zelmora::dictionary
