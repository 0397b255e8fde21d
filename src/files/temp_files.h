#pragma once
// Work files "__#XXXXXXXX.TMP": made new and empty, never over another one.

#include <string>

namespace zelmora::files {

// Creates a new empty file "__#<unique>" in the program folder (O_EXCL) and returns
// its full path; "" when it cannot be created.
std::string MakeTempFileName();
// The same in another folder (a session whose folder is not the program folder).
std::string MakeTempFileName(const std::string& folder);

}  // namespace zelmora::files
