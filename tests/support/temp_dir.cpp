/*
 * Creates and removes the per-test folders under /tmp, reads and writes files in them byte for
 * byte, and locates the folder holding the published zips.
 */
#include "support/temp_dir.h"

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace zelmora::test {

TempDir::TempDir() {
    char pattern[] = "/tmp/zelmora-test-XXXXXX";
    if (!mkdtemp(pattern)) throw std::runtime_error("cannot create a temporary folder");
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code form keeps the destructor from throwing when removal fails.
    std::filesystem::remove_all(path_, ec);
}

void TempDir::Write(const std::string& name, const std::string& bytes) const {
    std::ofstream out(File(name), std::ios::binary);
    out << bytes;
}

std::string TempDir::Read(const std::string& name) const {
    std::ifstream in(File(name), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string SharedDataFolder() {
    std::string folder = ZELMORA_SHARED_DATA;
    bool both = access((folder + "/ken_all.zip").c_str(), R_OK) == 0 &&
                access((folder + "/jigyosyo.zip").c_str(), R_OK) == 0;
    // Both zips must be readable; with one missing the whole folder counts as absent.
    return both ? folder : std::string();
}

}  // namespace zelmora::test
