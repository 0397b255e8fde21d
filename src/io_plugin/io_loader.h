#pragma once
// Loading the plugin zelmora-io.so (io_table.h) on first use. It is looked for only at its
// installed place relative to the running executable's own folder (/proc/self/exe): never
// through a search path, the program folder setting or anything else the environment or
// a file can change.

#include <stdexcept>
#include <string>

#include "io_plugin/io_table.h"

namespace zelmora::io_plugin {

// The plugin could not be loaded; the message (CP932) names the file and the reason and
// tells the user to install the program again.
struct IoPluginError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Where the window's plugin is: ZELMORA_IO_PLUGIN_DIR (relative, fixed when the program is
// built) from the executable's folder.
std::string PluginPath();

// Loads the plugin at path (once: a loaded plugin is never unloaded) and returns its table.
// Throws IoPluginError when the file is missing, is no loadable library, or is of another
// build than the program.
const IoTable& LoadIoTable(const std::string& path);

// LoadIoTable(PluginPath()).
const IoTable& TheIoTable();

}  // namespace zelmora::io_plugin
