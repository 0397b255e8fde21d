/*
 * Gives each fuzz process one scratch folder, made on first use and removed at exit. It also
 * writes whole files into that folder and cuts inputs at a separator.
 */
#include "fuzz_support.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace zelmora::fuzz {

namespace {

std::string MakeScratch() {
    std::string base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    std::string folder = base + "/zelmora-fuzz-XXXXXX";
    if (!mkdtemp(folder.data())) std::abort();
    // The exit handler must be a captureless lambda, so the path it removes is kept in a static.
    static std::string removed;
    removed = folder;
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(removed, ignored);
    });
    return folder;
}

}  // namespace

const std::string& ScratchFolder() {
    static const std::string folder = MakeScratch();
    return folder;
}

std::string WriteScratch(const std::string& name, std::string_view bytes) {
    std::string path = ScratchFolder() + "/" + name;
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) std::abort();
    // write may accept only part of the bytes, so the loop resumes after what was written. A
    // failed or zero-byte write aborts.
    for (size_t done = 0; done < bytes.size();) {
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) std::abort();
        done += static_cast<size_t>(n);
    }
    close(fd);
    return path;
}

std::string_view TakeUntil(std::string_view& input, char separator) {
    size_t at = input.find(separator);
    if (at == std::string_view::npos) {
        std::string_view all = input;
        input = {};
        return all;
    }
    std::string_view head = input.substr(0, at);
    // Removing at + 1 characters drops the separator itself.
    input.remove_prefix(at + 1);
    return head;
}

}  // namespace zelmora::fuzz
