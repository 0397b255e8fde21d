#pragma once
// What the fuzz targets share: a private scratch folder (in /dev/shm where there is one, so
// that the builders' syncs cost nothing) and small file helpers.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zelmora::fuzz {

// A folder of this process, made on first use and removed at exit.
const std::string& ScratchFolder();
// Writes bytes to ScratchFolder()/name and returns the path.
std::string WriteScratch(const std::string& name, std::string_view bytes);

inline std::string_view Bytes(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// The text before the first separator; input keeps what follows it. Without a separator
// the whole input is taken and input is left empty.
std::string_view TakeUntil(std::string_view& input, char separator);

}  // namespace zelmora::fuzz
