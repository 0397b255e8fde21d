#pragma once
// Reading a settings or rule file of the program folder. The folder is the user's, so the
// name may hold a FIFO, a device or a huge file: those are refused with a warning on
// standard error instead of hanging or eating memory on every command.

#include <cstddef>
#include <string>

namespace zelmora::settings {

// Far beyond any rule list or settings file a user keeps (the starting ones are a few KiB).
inline constexpr size_t kMaxSettingsFileBytes = size_t{2} << 20;

enum class SettingsRead {
    Read,     // content holds the file's bytes
    Missing,  // no such file, or it cannot be read
    Refused,  // not a regular file, or over kMaxSettingsFileBytes; a warning names it
};

// Opens without blocking and reads the whole file into content (cleared otherwise).
SettingsRead ReadSettingsFile(const std::string& path, std::string& content);

}  // namespace zelmora::settings
