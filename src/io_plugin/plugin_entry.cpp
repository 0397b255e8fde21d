// The plugin zelmora-io.so: its table of the libcurl, libzip and HTTP library code
// (io_table.h).

#include "io_plugin/io_table.h"
#include "update/published_zip.h"

namespace zelmora::io_plugin {

namespace {

update::DownloadResult Download(const std::string& url, const std::string& target,
                                const update::Validators& previous, const std::string& label,
                                platform::ProgressReporter& progress,
                                const update::DownloadLimits& limits, platform::MessagePump& pump) {
    // The plugin has a pump slot of its own, which the window never fills: the window's pump
    // goes there for the download, so that its progress window and cancel button stay alive.
    platform::ScopedMessagePump windowPump(pump);
    return update::DownloadFile(url, target, previous, label, progress, limits);
}

const IoTable kTable{kTableLayout,
                     ZELMORA_VERSION,
                     &Download,
                     &update::CheckPublishedZip,
                     &dictionary::OpenZipEntry,
                     &serve::MakeHttpServer};

}  // namespace

}  // namespace zelmora::io_plugin

extern "C" __attribute__((visibility("default"))) const zelmora::io_plugin::IoTable*
zelmora_io_table() {
    return &zelmora::io_plugin::kTable;
}
