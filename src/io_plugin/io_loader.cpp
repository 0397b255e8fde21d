/*
 * Loads the I/O plugin with dlopen and accepts it only when its exported table has this build's
 * layout and project version. LoadIoTable keeps every table that loaded in a map keyed by path and
 * guarded by a mutex, so later calls reuse it. After a success the library is never closed, which
 * keeps the table's function pointers valid.
 */
#include "io_plugin/io_loader.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>

#include "files/program_folder.h"
#include "text/encoding.h"
#include "text/system_reason.h"

namespace zelmora::io_plugin {

using text::J;

namespace {

[[noreturn]] void Fail(const std::string& path, const std::string& reason) {
    throw IoPluginError(
        J("ダウンロード、zip ファイルの読み込みと HTTP サービスに使う部品を読み込めません。"
          "Zelmora！ をインストールし直してください: ") +
        text::Utf8ToSjis(path, text::Unmappable::Substitute) + " (" + reason + ")");
}

// dlerror's text may be translated (UTF-8).
std::string LoaderReason() {
    const char* error = dlerror();
    return text::Utf8ToSjis(error ? error : "dlopen", text::Unmappable::Substitute);
}

const IoTable& Load(const std::string& path) {
    struct stat st {};
    // Calling stat first lets a missing file report the system's reason for errno instead of the
    // loader's text.
    if (stat(path.c_str(), &st) != 0) Fail(path, text::SystemReason(errno));
    // The path holds a "/", so dlopen opens that file and searches nowhere.
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) Fail(path, LoaderReason());
    auto table_function = reinterpret_cast<TableFunction>(dlsym(library, kTableFunction));
    const IoTable* table = table_function ? table_function() : nullptr;
    // A missing symbol, a null table, another layout or another project version closes the
    // library; the message names both versions, with "?" when there is no table.
    if (!table || table->layout != kTableLayout ||
        std::strcmp(table->projectVersion, ZELMORA_VERSION) != 0) {
        std::string theirs = table ? table->projectVersion : "?";
        dlclose(library);
        Fail(path, J("別の版の部品です: ") + theirs + " / " + ZELMORA_VERSION);
    }
    return *table;
}

}  // namespace

std::string PluginPath() {
    return files::ExecutableFolder() + "/" + ZELMORA_IO_PLUGIN_DIR + "/" + kPluginFileName;
}

const IoTable& LoadIoTable(const std::string& path) {
    static std::mutex lock;
    static std::map<std::string, const IoTable*> loaded;
    std::lock_guard<std::mutex> guard(lock);
    const IoTable*& table = loaded[path];
    // The map entry is set only on success, so after a throw it stays null and the next call loads
    // again.
    if (!table) table = &Load(path);  // a failure is tried again next time
    return *table;
}

const IoTable& TheIoTable() {
    return LoadIoTable(PluginPath());
}

}  // namespace zelmora::io_plugin
