#pragma once
// Checking that a downloaded file is the published zip file before anything is built
// from it. The zip is never unpacked: the builders read its entry through libzip, so an
// entry's name is never used as a path. Defined in fetch/published_zip.cpp (libzip), which
// zelmora-cli links and the window loads on first use (src/io_plugin).

#include <string>

namespace zelmora::update {

// Throws DownloadError (message naming label) unless path is a readable zip file whose
// first .csv entry is called csvName (letter case ignored, folders inside the zip allowed).
void CheckPublishedZip(const std::string& path, const std::string& csvName,
                       const std::string& label);

}  // namespace zelmora::update
