// The window's definitions of the functions that need libcurl, libzip and the HTTP library:
// each calls the same function in the plugin zelmora-io.so, loaded on first use. zelmora-cli
// and the tests link the functions themselves instead (zelmora_update_fetch,
// zelmora_dictionary_zip, zelmora_serve_http).

#include "dictionary/zip_entry.h"
#include "io_plugin/io_loader.h"
#include "serve/http_transport.h"
#include "serve/listen_address.h"
#include "text/encoding.h"
#include "update/download.h"
#include "update/published_zip.h"

namespace zelmora {

namespace {

// The table; a plugin that cannot be loaded fails the work as its own errors do.
template <typename Error>
const io_plugin::IoTable& Io(const std::string& prefix) {
    try {
        return io_plugin::TheIoTable();
    } catch (const io_plugin::IoPluginError& e) {
        throw Error(prefix + e.what());
    }
}

std::string Label(const std::string& label) {
    return text::Utf8ToSjis(label, text::Unmappable::Substitute) + ": ";
}

}  // namespace

update::DownloadResult update::DownloadFile(const std::string& url, const std::string& target,
                                            const Validators& previous, const std::string& label,
                                            platform::ProgressReporter& progress,
                                            const DownloadLimits& limits) {
    return Io<DownloadError>(Label(label))
        .download(url, target, previous, label, progress, limits, platform::CurrentMessagePump());
}

void update::CheckPublishedZip(const std::string& path, const std::string& csvName,
                               const std::string& label) {
    Io<DownloadError>(Label(label)).checkPublishedZip(path, csvName, label);
}

std::unique_ptr<dictionary::CsvSource::Input> dictionary::OpenZipEntry(const std::string& path,
                                                                       timespec& mtime) {
    return Io<BuildError>(text::J("zipファイルを開けません: ") +
                          text::Utf8ToSjis(path, text::Unmappable::Substitute) + " - ")
        .openZipEntry(path, mtime);
}

std::unique_ptr<serve::HttpServer> serve::MakeHttpServer(const TransportSettings& settings,
                                                         HttpHandler& handler) {
    const io_plugin::IoTable* io = nullptr;
    try {
        io = &io_plugin::TheIoTable();
    } catch (const io_plugin::IoPluginError& e) {
        throw ServeError(text::SjisToUtf8(e.what()));  // the service's messages are UTF-8
    }
    return io->makeHttpServer(settings, handler);
}

}  // namespace zelmora
