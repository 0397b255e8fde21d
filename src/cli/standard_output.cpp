#include "cli/standard_output.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "text/encoding.h"
#include "text/system_reason.h"

namespace zelmora::cli {

namespace {

// The file standard output goes to, or a description when it is no file (a pipe).
std::string OutputName() {
    char target[4096];
    ssize_t n = readlink("/proc/self/fd/1", target, sizeof target - 1);
    if (n > 0 && target[0] == '/')
        return text::Utf8ToSjis(std::string(target, static_cast<size_t>(n)),
                                text::Unmappable::Substitute);
    return text::J("標準出力");
}

[[noreturn]] void Fail(int error, const std::string& name = OutputName()) {
    throw OutputError(text::J("出力に書き込めません: ") + name + " (" +
                      text::SystemReason(error ? error : EIO) + ")");
}

}  // namespace

void WriteOut(std::string_view bytes) {
    errno = 0;
    if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() || std::ferror(stdout))
        Fail(errno);
}

void FinishOutput() {
    const std::string name = OutputName();  // while standard output is still open
    errno = 0;
    bool failed = std::fflush(stdout) != 0 || std::ferror(stdout);
    int error = errno;
    // A file system may report a full disk only when the file is closed.
    if (std::fclose(stdout) != 0 && !failed) failed = true, error = errno;
    if (failed) Fail(error, name);
}

}  // namespace zelmora::cli
