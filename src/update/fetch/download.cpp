/*
 * Fetches one URL with libcurl into a file held by TargetFile. curl's callbacks share one Transfer
 * record: WriteBody appends the body and enforces the size cap, ReadHeader keeps the last
 * response's validators, and Progress shows progress lines, pumps window messages and notices a
 * cancel. DownloadFile sets these up through SetOptions and runs one blocking transfer. It then
 * turns a curl error, a failed close or an unwanted status into a DownloadError, through
 * FailTransfer and Fail.
 */
#include "update/download.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/message_pump.h"
#include "text/encoding.h"
#include "text/system_reason.h"

namespace zelmora::update {

using text::J;

namespace {

// curl_global_init once for the process, before the first handle.
void InitCurlOnce() {
    // The function-local static runs the init once. A failed init is remembered, so every later
    // call throws as well.
    static const bool done = [] { return curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; }();
    if (!done) throw DownloadError(J("ダウンロードの準備ができませんでした (libcurl)"));
}

struct CurlDeleter {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct SlistDeleter {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

class TargetFile {
  public:
    // O_TRUNC empties an existing target, and a newly created file gets mode 0600. A failed open
    // leaves fd_ negative, which DownloadFile checks through Fd.
    explicit TargetFile(const std::string& path)
        : fd_(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600)) {}
    ~TargetFile() {
        if (fd_ >= 0) ::close(fd_);
    }
    TargetFile(const TargetFile&) = delete;
    TargetFile& operator=(const TargetFile&) = delete;
    int Fd() const { return fd_; }
    // Closes and reports a failed close (a full disk may only show here).
    int Close() {
        // fd_ becomes -1 so that the destructor does not close the descriptor a second time.
        int r = ::close(fd_);
        fd_ = -1;
        return r;
    }

  private:
    int fd_;
};

// The state shared by the callbacks through curl's user pointers; after a failure, FailTransfer
// reads its flags to choose the message. shownAt is the byte count of the last progress line and
// starts at -1, so a call at zero bytes still shows a line.
struct Transfer {
    TargetFile* file = nullptr;
    int64_t written = 0;
    int writeErrno = 0;
    bool cancelled = false;
    int64_t maxBytes = 0;
    bool tooLarge = false;
    std::string label;
    platform::ProgressReporter* progress = nullptr;
    int64_t shownAt = -1;
    std::chrono::steady_clock::time_point pumpedAt;
    Validators validators;
};

size_t WriteBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    size_t n = size * count;
    // The cap is checked before writing, so the file never holds more than maxBytes. Returning 0
    // makes curl stop the transfer, and tooLarge lets FailTransfer report the size.
    if (t->written + static_cast<int64_t>(n) > t->maxBytes) {
        t->tooLarge = true;
        return 0;
    }
    size_t done = 0;
    // write may store only part of the chunk, so the loop runs until all n bytes are out. EINTR
    // retries; any other error is kept in writeErrno.
    while (done < n) {
        ssize_t w = ::write(t->file->Fd(), data + done, n - done);
        if (w < 0) {
            if (errno == EINTR) continue;
            t->writeErrno = errno;
            return 0;
        }
        done += static_cast<size_t>(w);
    }
    t->written += static_cast<int64_t>(n);
    return n;
}

std::string Trim(std::string s) {
    while (!s.empty() && (s.back() == '\r' || s.back() == '\n' || s.back() == ' ')) s.pop_back();
    size_t i = 0;
    while (i < s.size() && s[i] == ' ') ++i;
    return s.substr(i);
}

// Keeps the validators of the last response (a redirect's own headers are replaced).
size_t ReadHeader(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    std::string line(data, size * count);
    // Each response in a redirect chain starts with a status line, so clearing here leaves only
    // the final response's validators.
    if (line.rfind("HTTP/", 0) == 0) t->validators = {};
    size_t colon = line.find(':');
    if (colon == std::string::npos) return size * count;
    std::string name = line.substr(0, colon);
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::string value = Trim(line.substr(colon + 1));
    // A value with control characters is not one we send back.
    for (unsigned char c : value)
        if (c < 0x20 || c == 0x7f) return size * count;
    if (name == "etag") t->validators.etag = value;
    if (name == "last-modified") t->validators.lastModified = value;
    return size * count;
}

int Progress(void* user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) {
    auto* t = static_cast<Transfer*>(user);
    if (t->progress->Cancelled()) {
        t->cancelled = true;
        return 1;
    }
    // A new line every 64 KiB is often enough for a terminal and a window.
    auto clock = std::chrono::steady_clock::now();
    // A line is shown at zero, at the end, and once 64 KiB have come since the last one: after a
    // line at 70000 bytes, the next waits for 135536. The inner test skips repeated calls that
    // bring the same count.
    if (now == 0 || now - t->shownAt >= (64 << 10) || now == total) {
        if (now != t->shownAt) {
            t->progress->SetText(ProgressLine(t->label, now, total));
            t->pumpedAt = clock;
        }
        t->shownAt = now;
    }
    // While the server is silent (connecting, a stall) nothing is shown; a window still lets
    // its messages through, so that its cancel button can be pressed.
    if (clock - t->pumpedAt >= std::chrono::milliseconds(100)) {
        platform::CurrentMessagePump().ProcessMessages();
        t->pumpedAt = clock;
    }
    return 0;
}

[[noreturn]] void Fail(const std::string& label, const std::string& what) {
    throw DownloadError(text::Utf8ToSjis(label, text::Unmappable::Substitute) + ": " + what);
}

// Converted to CP932 with substitution, so that any URL can be put into the CP932 message.
std::string SafeUrl(const std::string& url) {
    return text::Utf8ToSjis(url, text::Unmappable::Substitute);
}

void SetOptions(CURL* c, const std::string& url, curl_slist* headers, Transfer& t,
                const DownloadLimits& limits, char* errorBuffer) {
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    // The first request and every redirect are limited to http and https, with at most 5
    // redirects.
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, 5L);
    // NOSIGNAL keeps curl from using signals for its timeouts.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, limits.connectSeconds);
    // Less than 1 byte per second for stallSeconds ends the transfer; this is the silence limit.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, limits.stallSeconds);
    curl_easy_setopt(c, CURLOPT_TIMEOUT, limits.totalSeconds);
    // curl refuses a body whose announced size is above the cap; WriteBody catches bodies whose
    // size was not announced.
    curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBytes));
    curl_easy_setopt(c, CURLOPT_USERAGENT, "Zelmora");
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, WriteBody);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, ReadHeader);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &t);
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, Progress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &t);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorBuffer);
}

// curl's text, after a Japanese reason for what users meet: no network, no answer, a
// broken connection.
std::string CurlReason(CURLcode code, const std::string& system) {
    const char* reason = nullptr;
    switch (code) {
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
            reason = "サーバーの名前を解決できません（ネットワークにつながっていますか）";
            break;
        case CURLE_COULDNT_CONNECT:
            reason = "サーバーに接続できません";
            break;
        case CURLE_OPERATION_TIMEDOUT:
            reason = "時間内に応答がありませんでした";
            break;
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CACERT_BADFILE:
            reason = "安全な接続（HTTPS）を確立できません";
            break;
        case CURLE_SEND_ERROR:
        case CURLE_RECV_ERROR:
        case CURLE_PARTIAL_FILE:
        case CURLE_GOT_NOTHING:
            reason = "通信が途中で切れました";
            break;
        default:
            return system;
    }
    return J(reason) + ": " + system;
}

// One line for a transfer that curl ended with an error.
[[noreturn]] void FailTransfer(const Transfer& t, CURLcode code, const char* errorBuffer,
                               const std::string& url, const DownloadLimits& limits,
                               double seconds) {
    // A cancel is checked first, because curl reports it only as an aborted callback.
    if (t.cancelled) Fail(t.label, J("ダウンロードを中止しました"));
    // curl says "timed out" for the connect and silence limits too: the elapsed time tells
    // (with a little slack, since curl's clock may fire its deadline a moment before ours).
    if (code == CURLE_OPERATION_TIMEDOUT &&
        seconds + 0.25 >= static_cast<double>(limits.totalSeconds))
        Fail(t.label, J("ダウンロードが ") + std::to_string(limits.totalSeconds) +
                          J(" 秒以内に終わりませんでした: ") + SafeUrl(url));
    // A failed write reaches curl only as a write error; writeErrno holds the system's reason.
    if (t.writeErrno != 0)
        Fail(t.label, J("ダウンロードしたデータを保存できませんでした (") +
                          text::SystemReason(t.writeErrno) + ")");
    if (t.tooLarge || code == CURLE_FILESIZE_EXCEEDED)
        Fail(t.label, J("ファイルが大きすぎます: ") + SafeUrl(url));
    std::string reason =
        CurlReason(code, errorBuffer[0] != 0 ? errorBuffer : curl_easy_strerror(code));
    Fail(t.label, J("ダウンロードできませんでした (") + reason + "): " + SafeUrl(url));
}

}  // namespace

DownloadResult DownloadFile(const std::string& url, const std::string& target,
                            const Validators& previous, const std::string& label,
                            platform::ProgressReporter& progress, const DownloadLimits& limits) {
    InitCurlOnce();
    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl) Fail(label, J("ダウンロードの準備ができませんでした (libcurl)"));
    TargetFile file(target);
    if (file.Fd() < 0)
        Fail(label, J("一時ファイルを作成できませんでした (") + text::SystemReason(errno) + ")");

    curl_slist* raw = nullptr;
    if (!previous.etag.empty())
        raw = curl_slist_append(raw, ("If-None-Match: " + previous.etag).c_str());
    if (!previous.lastModified.empty())
        raw = curl_slist_append(raw, ("If-Modified-Since: " + previous.lastModified).c_str());
    std::unique_ptr<curl_slist, SlistDeleter> headers(raw);

    Transfer t;
    t.file = &file;
    t.maxBytes = limits.maxBytes;
    t.label = label;
    t.progress = &progress;
    // Zeroed so that FailTransfer can tell that curl wrote no text and use curl_easy_strerror
    // instead.
    char errorBuffer[CURL_ERROR_SIZE] = {};
    SetOptions(curl.get(), url, headers.get(), t, limits, errorBuffer);
    progress.SetText(ProgressLine(label, 0, 0));

    auto started = std::chrono::steady_clock::now();
    CURLcode code = curl_easy_perform(curl.get());
    if (code != CURLE_OK)
        FailTransfer(
            t, code, errorBuffer, url, limits,
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
    long status = 0;
    curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &status);
    // The close result is checked because a full disk may only be reported here.
    if (file.Close() != 0)
        Fail(label,
             J("ダウンロードしたデータを保存できませんでした (") + text::SystemReason(errno) + ")");

    DownloadResult result;
    result.validators = t.validators;
    result.bytes = t.written;
    // A 304 counts as "not modified" only when validators were sent, and the stored ones are
    // returned because a 304 need not repeat them. A 304 to an unconditional request falls through
    // and fails as HTTP 304.
    if (status == 304 && !previous.Empty()) {
        result.notModified = true;
        result.validators = previous;
        return result;
    }
    // Any other status, such as 404, fails even though target may already hold the body that came.
    if (status != 200) Fail(label, "HTTP " + std::to_string(status) + ": " + SafeUrl(url));
    return result;
}

}  // namespace zelmora::update
