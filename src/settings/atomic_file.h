#pragma once
// Replacing a file whole: written under a temporary name beside it and renamed into
// place, so a reader or a crash never sees half a file.

#include <sys/types.h>

#include <string>
#include <string_view>

namespace zelmora::settings {

// 0 on success, otherwise the errno that stopped the write. A file without any write
// permission bit counts as read-only and is refused with EACCES, as is a folder without
// one (even for root, who may write anything). A symbolic link is followed: the file it
// names is replaced. An existing file keeps its mode; a new one gets newFileMode.
int WriteFileAtomically(const std::string& path, std::string_view bytes, mode_t newFileMode);

// The same, throwing SettingsError with WriteFailureMessage.
void ReplaceFile(const std::string& path, std::string_view bytes, mode_t newFileMode = 0644);

}  // namespace zelmora::settings
