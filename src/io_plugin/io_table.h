#pragma once
// What the plugin zelmora-io.so hands the window: the code that needs libcurl and libzip
// (downloading a published file, checking it, reading a zip archive's CSV entry) and the HTTP
// transport of the local service (cpp-httplib), so that the window loads those libraries, and
// the thirty others they pull in, only when it first downloads or builds a dictionary or
// starts the service. zelmora-cli links the same code directly.

#include <ctime>
#include <memory>
#include <string>

#include "dictionary/zip_entry.h"
#include "platform/message_pump.h"
#include "serve/http_transport.h"
#include "update/download.h"

namespace zelmora::io_plugin {

// Raised with each change of IoTable: a plugin of another layout is refused.
inline constexpr int kTableLayout = 2;

struct IoTable {
    int layout;                  // kTableLayout of the plugin's build
    const char* projectVersion;  // the project version of the plugin's build
    // update::DownloadFile, pumping the caller's window messages through pump.
    update::DownloadResult (*download)(const std::string& url, const std::string& target,
                                       const update::Validators& previous, const std::string& label,
                                       platform::ProgressReporter& progress,
                                       const update::DownloadLimits& limits,
                                       platform::MessagePump& pump);
    // update::CheckPublishedZip.
    void (*checkPublishedZip)(const std::string& path, const std::string& csvName,
                              const std::string& label);
    // dictionary::OpenZipEntry. The entry's code lives in the plugin, which is never unloaded.
    std::unique_ptr<dictionary::CsvSource::Input> (*openZipEntry)(const std::string& path,
                                                                  timespec& mtime);
    // serve::MakeHttpServer. The server's code lives in the plugin, which is never unloaded.
    std::unique_ptr<serve::HttpServer> (*makeHttpServer)(const serve::TransportSettings& settings,
                                                         serve::HttpHandler& handler);
};

// The plugin's file name, and its one exported function, which returns its table.
inline constexpr const char* kPluginFileName = "zelmora-io.so";
inline constexpr const char* kTableFunction = "zelmora_io_table";
using TableFunction = const IoTable* (*)();

}  // namespace zelmora::io_plugin
