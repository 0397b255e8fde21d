/*
 * Creates empty work files under random names, opening them with O_EXCL so that an existing file
 * is never reused or overwritten; it gives up after 100 names that are already taken.
 */
#include "files/temp_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>

#include "files/program_folder.h"

namespace zelmora::files {

std::string MakeTempFileName() {
    return MakeTempFileName(ProgramFolder());
}

std::string MakeTempFileName(const std::string& folder) {
    // There is one generator per thread, seeded once, so threads need no lock; each name carries 8
    // hex digits taken from its low 32 bits.
    thread_local std::mt19937_64 rng(std::random_device{}());
    for (int attempt = 0; attempt < 100; ++attempt) {
        char name[32];
        snprintf(name, sizeof name, "__#%08llX.TMP",
                 static_cast<unsigned long long>(rng() & 0xFFFFFFFF));
        std::string path = folder + "/" + name;
        int fd = open(path.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
        if (fd >= 0) {
            close(fd);
            return path;
        }
        if (errno != EEXIST) return {};
    }
    return {};
}

}  // namespace zelmora::files
