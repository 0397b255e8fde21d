#pragma once
// TReg: the program's registry values, kept as files. The key
// SOFTWARE\Nimbalt\<App>\<Key> is the folder <root>/<App>/<Key> (root normally
// $XDG_CONFIG_HOME/Nimbalt); each string value is a file named after the value holding
// its CP932 bytes without a line end. Folders are created 0700 and values written
// atomically, so other programs may read and write them at any time.

#include <string>
#include <string_view>

#include "text/sjis_string.h"

namespace zelmora::settings {

// $XDG_CONFIG_HOME/Nimbalt (an absolute XDG_CONFIG_HOME only), else ~/.config/Nimbalt;
// "" when neither can be found.
std::string DefaultRegistryRoot();

class TReg {
  public:
    // App, Key and Name are CP932 (the folder and file names are their UTF-8 form).
    explicit TReg(std::string root = DefaultRegistryRoot()) : root_(std::move(root)) {}

    // The value, or "" when the key or value is missing, unreadable, not a plain file or
    // not a name we accept. Reading stops at a NUL byte; one final line end (LF or CR LF,
    // as `echo` leaves it) is not part of the value.
    SjisString ReadText(std::string_view app, std::string_view key, std::string_view name) const;
    // Reads the value and leaves it empty in one step (creating the key when missing): a
    // value written meanwhile by another program is kept for the next take, never lost.
    SjisString TakeText(std::string_view app, std::string_view key, std::string_view name) const;
    // Creates the key (and the folders above it) when missing; false when the value could
    // not be written. Never throws.
    bool WriteText(std::string_view app, std::string_view key, std::string_view name,
                   std::string_view value) const;
    // Deletes the key with its values and anything below it; a missing key is no error.
    void RemoveKey(std::string_view app, std::string_view key) const;

    const std::string& Root() const { return root_; }

  private:
    std::string root_;
};

}  // namespace zelmora::settings
