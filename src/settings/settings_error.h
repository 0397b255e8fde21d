#pragma once
// The one error type of the settings module; its message is CP932 text for the user.

#include <stdexcept>
#include <string>

namespace zelmora::settings {

struct SettingsError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// "The file ... cannot be saved" with the reason for errno, in CP932; path is a
// file-system path (UTF-8) and is converted for the message.
std::string WriteFailureMessage(const std::string& path, int error);

}  // namespace zelmora::settings
