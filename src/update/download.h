#pragma once
// Fetching one published file over HTTP(S) into a local file, with progress, cancel and
// the validators (ETag, Last-Modified) that let an unchanged file go unfetched.

#include <cstdint>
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
DownloadResult DownloadFile(const std::string& url, const std::string& target,
                            const Validators& previous, const std::string& label,
                            platform::ProgressReporter& progress,
                            const DownloadLimits& limits = {});

// "1.2 MB / 1.7 MB [#####-----]" for a progress line; total 0 when it is not known.
std::string ProgressLine(const std::string& label, int64_t done, int64_t total);

}  // namespace zelmora::update
