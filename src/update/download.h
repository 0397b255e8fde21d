#pragma once
// Fetching one published file over HTTP(S) into a local file, with progress, cancel and
// the validators (ETag, Last-Modified) that let an unchanged file go unfetched.

#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "platform/progress.h"
#include "text/sjis_string.h"

namespace zelmora::update {

// A failed download; the message (CP932) says what went wrong in one line.
struct DownloadError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// What the server said about the file last time; empty fields are not sent.
struct Validators {
    std::string etag;
    std::string lastModified;
    bool Empty() const { return etag.empty() && lastModified.empty(); }
};

struct DownloadResult {
    bool notModified = false;  // 304: nothing was written to the target
    Validators validators;     // of the file as fetched now
    int64_t bytes = 0;
};

struct DownloadLimits {
    int64_t maxBytes = 256LL << 20;  // far above the published files (a few MB)
    long connectSeconds = 20;
    long stallSeconds = 60;  // no byte for this long ends the download
    // The whole download, however slowly the bytes come: a few minutes on a slow line for
    // the published files.
    long totalSeconds = 600;
};

// Fetches url into target (created or truncated, mode 0600). label names the file in the
// progress texts. previous validators are sent as If-None-Match / If-Modified-Since.
// Only http and https are followed, redirects included. Throws DownloadError on every
// failure, the cancel of progress included; target may then hold a partial body.
// Defined in fetch/download.cpp (libcurl), which zelmora-cli links and the window loads
// on first use (src/io_plugin).
DownloadResult DownloadFile(const std::string& url, const std::string& target,
                            const Validators& previous, const std::string& label,
                            platform::ProgressReporter& progress,
                            const DownloadLimits& limits = {});

// "1.2 MB / 1.7 MB [#####-----]" for a progress line; total 0 when it is not known. Inline:
// the updater and DownloadFile both write it, and they are linked apart (fetch/).
inline std::string ProgressLine(const std::string& label, int64_t done, int64_t total) {
    auto megabytes = [](int64_t bytes) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.1f MB", static_cast<double>(bytes) / (1024.0 * 1024.0));
        return std::string(buf);
    };
    std::string line = label + " " + megabytes(done);
    if (total <= 0) return line;
    constexpr int kWidth = 20;
    int filled = static_cast<int>(done * kWidth / total);
    if (filled > kWidth) filled = kWidth;
    line += " / " + megabytes(total) + " [" + std::string(static_cast<size_t>(filled), '#') +
            std::string(static_cast<size_t>(kWidth - filled), '-') + "]";
    return line;
}

}  // namespace zelmora::update
