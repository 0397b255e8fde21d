/*
 * Downloads a published zip into a private work folder beside the dictionaries, checks it,
 * rebuilds the general or business dictionary from it, and reports what changed against the
 * dictionary that was there before. UpdateDictionary drives the steps in a fixed order: it reads
 * the stored validators, shows progress, creates the work folder, downloads, and returns early
 * when the server reports no change. Otherwise it checks the zip, snapshots the old dictionary,
 * builds, compares, writes the report and stores the new validators. PrivateFolder and
 * ShownProgress are scope objects, so the folder is removed and the progress hidden on every exit,
 * thrown errors included. The work folder's lock tells a running update's folder apart from one
 * left behind by a killed process.
 */
#include "update/updater.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <memory>
#include <vector>

#include "settings/cfg_files.h"
#include "settings/profile_file.h"
#include "text/encoding.h"
#include "text/leftovers.h"
#include "text/system_reason.h"
#include "update/download.h"
#include "update/download_state.h"
#include "update/published_zip.h"

namespace zelmora::update {

using dictionary::DictionaryKind;
using text::J;

// Defaults that ConfiguredUrl returns when the settings file has no address for the kind.
const char* const kDefaultGeneralUrl =
    "https://www.post.japanpost.jp/zipcode/dl/kogaki/zip/ken_all.zip";
const char* const kDefaultBusinessUrl =
    "https://www.post.japanpost.jp/zipcode/dl/jigyosyo/zip/jigyosyo.zip";

namespace {

// Deletes the entries directly inside path, skipping "." and "..", and then the folder itself. The
// results of unlink and rmdir are not checked, and rmdir is tried even when the folder cannot be
// opened.
void RemoveFolder(const std::string& path) {
    if (DIR* dir = opendir(path.c_str())) {
        while (dirent* e = readdir(dir))
            if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
                unlink((path + "/" + e->d_name).c_str());
        closedir(dir);
    }
    rmdir(path.c_str());
}

// Only folders whose names start with this prefix are considered by RemoveAbandonedWorkFolders, so
// other entries beside the dictionaries are never touched.
constexpr const char* kWorkPrefix = "__#update-";

// Work folders of updates that were killed outright: a running update holds a lock on its
// own, so one that can be locked has no owner left.
void RemoveAbandonedWorkFolders(const std::string& parent) {
    DIR* dir = opendir(parent.c_str());
    if (!dir) return;
    // Paths are collected first and removed after closedir, so nothing is deleted while the
    // directory is still being read.
    std::vector<std::string> abandoned;
    while (dirent* e = readdir(dir)) {
        if (std::strncmp(e->d_name, kWorkPrefix, std::strlen(kWorkPrefix)) != 0) continue;
        std::string path = parent + "/" + e->d_name;
        // With O_NOFOLLOW, a symbolic link that carries the prefix fails to open and is skipped.
        int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0) continue;
        // The non-blocking lock fails while a running update holds its folder lock. It succeeds
        // only on an unowned folder, and closing fd right after releases it again.
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) abandoned.push_back(path);
        close(fd);
    }
    closedir(dir);
    for (const auto& path : abandoned) RemoveFolder(path);
}

// A folder of our own (mode 0700) beside the dictionaries for the download, removed with
// what it holds on every way out, a stopping signal included. Same file system as the
// dictionaries, so a full disk shows while downloading, before anything is replaced.
class PrivateFolder {
  public:
    PrivateFolder(const std::string& parent, const std::string& fileName) {
        RemoveAbandonedWorkFolders(parent);
        // mkdtemp replaces the XXXXXX with unique characters and creates the folder with mode
        // 0700.
        std::string pattern = parent + "/" + kWorkPrefix + "XXXXXX";
        text::StoppingSignalsHeld held;
        if (mkdtemp(pattern.data()) == nullptr)
            throw DownloadError(J("作業用のフォルダを作成できませんでした (") +
                                text::SystemReason(errno) +
                                "): " + text::Utf8ToSjis(parent, text::Unmappable::Substitute));
        path_ = pattern;
        // The blocking lock marks the folder as owned for RemoveAbandonedWorkFolders in other
        // processes. It is held until lock_ is closed in the destructor.
        lock_ = open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (lock_ >= 0) flock(lock_, LOCK_EX);
        folderOnSignal_ = std::make_unique<text::RemovedOnSignal>(path_);
        // The download file is registered for removal on a signal as well as the folder that holds
        // it.
        fileOnSignal_ = std::make_unique<text::RemovedOnSignal>(File(fileName));
    }
    // The folder is removed before the lock is closed, so no other process can find it both
    // present and unlocked.
    ~PrivateFolder() {
        RemoveFolder(path_);
        if (lock_ >= 0) close(lock_);
    }
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;
    // Only builds the path; nothing is created.
    std::string File(const std::string& name) const { return path_ + "/" + name; }

  private:
    std::string path_;
    int lock_ = -1;
    std::unique_ptr<text::RemovedOnSignal> folderOnSignal_, fileOnSignal_;
};

// Keeps the progress box shown for the lifetime of the object and hides it on any exit, including
// a thrown exception.
class ShownProgress {
  public:
    ShownProgress(platform::ProgressReporter& box, const std::string& text) : box_(box) {
        box_.Show(text, true, -1, -1);
    }
    ~ShownProgress() { box_.Hide(); }
    ShownProgress(const ShownProgress&) = delete;
    ShownProgress& operator=(const ShownProgress&) = delete;

  private:
    platform::ProgressReporter& box_;
};

bool General(DictionaryKind kind) {
    return kind == DictionaryKind::General;
}

// A build's message names the file it read: the download, in a work folder that is gone
// by the time the message is shown. The address it came from is named instead.
std::string NamingTheUrl(std::string message, const std::string& zipPath, const std::string& url) {
    // Both strings are converted because the message is already CP932. The search resumes after
    // the inserted address, so an address that contains the path is not rewritten again. For
    // example, "…/__#update-ab12cd/ken_all.zip: bad line" becomes "<url>: bad line".
    std::string path = text::Utf8ToSjis(zipPath, text::Unmappable::Substitute);
    std::string address = text::Utf8ToSjis(url, text::Unmappable::Substitute);
    for (size_t at = message.find(path); at != std::string::npos;
         at = message.find(path, at + address.size()))
        message.replace(at, path.size(), address);
    return message;
}

}  // namespace

const char* PublishedFileName(DictionaryKind kind) {
    // Any kind other than General counts as business.
    return General(kind) ? "ken_all.zip" : "jigyosyo.zip";
}

std::string ConfiguredUrl(DictionaryKind kind, const std::string& folder) {
    std::string fallback = General(kind) ? kDefaultGeneralUrl : kDefaultBusinessUrl;
    // Reads the Update section of the settings file in folder, using fallback when the key is
    // absent.
    return settings::ReadProfileText(folder + "/" + settings::kIniFile, "Update",
                                     General(kind) ? "GeneralUrl" : "BusinessUrl", fallback);
}

SjisString UpdateHeadline(DictionaryKind kind, const UpdateResult& result) {
    std::string name = PublishedFileName(kind);
    if (result.notModified)
        return name + J(": 前回の更新から変わっていません。辞書はそのままです。");
    // Only the first line of the summary is kept, so the headline stays on a single line.
    SjisString summary = FormatChangeSummary(result.changes, name, 0);
    return summary.substr(0, summary.find('\n'));
}

std::string Today() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buffer[16];
    // "YYYY-MM-DD" is ten characters plus the terminator, so it fits the 16-byte buffer.
    std::strftime(buffer, sizeof buffer, "%Y-%m-%d", &local);
    return buffer;
}

UpdateResult UpdateDictionary(DictionaryKind kind, const std::string& url,
                              const std::string& folder, const std::string& date,
                              platform::ProgressReporter& progress, const DownloadLimits& limits,
                              bool force) {
    const std::string label = PublishedFileName(kind);
    const char* records =
        General(kind) ? dictionary::files::kAddress : dictionary::files::kAddressJ;
    // Read before the download so that the server can report the file as unchanged since the last
    // stored build.
    Validators previous = StoredValidators(folder, label, url, records);

    // Constructed before work, so it is destroyed after it: the work folder is gone before the
    // progress is hidden, and the progress is already shown while abandoned folders are cleared.
    ShownProgress shown(progress, ProgressLine(label, 0, 0));
    PrivateFolder work(folder, label);
    std::string zipPath = work.File(label);
    DownloadResult download = DownloadFile(url, zipPath, previous, label, progress, limits);
    UpdateResult result;
    // The early return skips the check, the build and StoreValidators. The work folder is still
    // removed by its destructor.
    if (download.notModified) {
        result.notModified = true;
        return result;
    }
    // Checked before anything in folder is touched, so a wrong zip leaves the dictionary as it
    // was.
    CheckPublishedZip(zipPath, General(kind) ? "KEN_ALL.CSV" : "JIGYOSYO.CSV", label);

    // Taken before the build replaces the dictionary, as the base for the comparison below.
    DictionarySnapshot before(folder, kind);
    dictionary::BuildOptions options;
    options.refuseShrinking = !force;
    try {
        result.build =
            General(kind) ? dictionary::BuildGeneralDictionary(zipPath, folder, progress, options)
                          : dictionary::BuildBusinessDictionary(zipPath, folder, progress, options);
    } catch (const dictionary::ShrinkRefused& e) {
        // Each error is rethrown as the type it was caught as, with the vanished download path
        // replaced by the URL.
        throw dictionary::ShrinkRefused(NamingTheUrl(e.what(), zipPath, url));
    } catch (const dictionary::BuildError& e) {
        throw dictionary::BuildError(NamingTheUrl(e.what(), zipPath, url));
    }
    result.changes = CompareDictionaries(before, DictionarySnapshot(folder, kind));
    result.reportPath = WriteChangeReport(result.changes, folder, label, date);
    // Stored last, only after the build and the report succeed, so any earlier failure leaves the
    // previous validators in place.
    StoreValidators(folder, label, url, records, download.validators);
    return result;
}

}  // namespace zelmora::update
