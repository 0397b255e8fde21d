#include "dictionary/replacement.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>
#include <vector>

#include "dictionary/builder.h"
#include "dictionary/mapped_file.h"
#include "dictionary/records.h"
#include "dictionary/session.h"
#include "text/encoding.h"

namespace zelmora::dictionary {

namespace {

[[noreturn]] void Fail(const char* what, const std::string& path, int error) {
    throw BuildError(text::J(what) + text::Utf8ToSjis(path, text::Unmappable::Substitute) + " (" +
                     std::strerror(error) + ")");
}

}  // namespace

std::string TemporaryPath(const std::string& folder, const char* fileName) {
    return folder + "/_" + fileName;
}

const DictionaryFileSet kGeneralFileSet{
    {files::kAddress, files::kIdxCity, files::kIdxKen, files::kIdxYub},
    "_Address.CMT",
    "Address.LCK"};
const DictionaryFileSet kBusinessFileSet{
    {files::kAddressJ, files::kIdxCityJ, files::kIdxKenJ, files::kIdxYubJ},
    "_AddressJ.CMT",
    "AddressJ.LCK"};

namespace {

// What a complete marker holds: the four names, one a line.
std::string MarkerText(const DictionaryFileSet& set) {
    std::string text;
    for (const char* name : set.names) text += std::string(name) + "\n";
    return text;
}

bool Exists(const std::string& path) {
    return access(path.c_str(), F_OK) == 0;
}

// The folder, open for fsync and flock. Locking is what keeps a reader's roll-forward and
// a build's renames from running at once; where the file system has no flock, the
// replacement still works, just without that guard.
class FolderHandle {
  public:
    explicit FolderHandle(const std::string& folder)
        : fd_(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}
    ~FolderHandle() {
        if (fd_ >= 0) close(fd_);  // also releases the lock
    }
    FolderHandle(const FolderHandle&) = delete;
    FolderHandle& operator=(const FolderHandle&) = delete;

    bool Open() const { return fd_ >= 0; }
    int Fd() const { return fd_; }
    void Lock() {
        while (fd_ >= 0 && flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
        }
    }
    // Makes renames and removals in the folder durable.
    bool Sync() const { return fd_ >= 0 && fsync(fd_) == 0; }

  private:
    int fd_;
};

// Renames every "_" file of set that is still there over its final name, then removes the
// marker. Renaming is idempotent: a file already moved is simply missing. Returns errno of
// the first failure, 0 when done.
int RollForward(const std::string& folder, const DictionaryFileSet& set, FolderHandle& dir) {
    for (const char* name : set.names) {
        std::string target = folder + "/" + name;
        if (rename(TemporaryPath(folder, name).c_str(), target.c_str()) != 0 && errno != ENOENT)
            return errno;
    }
    if (!dir.Sync()) return errno ? errno : EIO;
    // The removal is made durable too: a marker that came back after a crash would take
    // the "_" files of a later build for its own.
    if (unlink((folder + "/" + set.marker).c_str()) != 0 && errno != ENOENT) return errno;
    dir.Sync();
    return 0;
}

bool ReadMarker(const std::string& path, std::string& text) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char buffer[256];
    ssize_t n = read(fd, buffer, sizeof buffer);
    close(fd);
    if (n < 0) return false;
    text.assign(buffer, static_cast<size_t>(n));
    return true;
}

}  // namespace

FolderReadLock::FolderReadLock(const std::string& folder)
    : fd_(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    while (fd_ >= 0 && flock(fd_, LOCK_SH) != 0 && errno == EINTR) {
    }
}

FolderReadLock::~FolderReadLock() {
    if (fd_ >= 0) close(fd_);
}

bool ReplacementPending(const std::string& folder, const DictionaryFileSet& set) {
    return Exists(folder + "/" + set.marker);
}

void RecoverDictionary(const std::string& folder, const DictionaryFileSet& set) {
    std::string marker = folder + "/" + set.marker;
    if (!Exists(marker)) return;
    FolderHandle dir(folder);
    dir.Lock();  // a build still renaming finishes first; then the marker is gone
    std::string text;
    if (!ReadMarker(marker, text)) return;
    if (text == MarkerText(set)) {
        RollForward(folder, set, dir);
    } else {
        // Cut short while the marker was written: no file was renamed yet, the old
        // dictionary stands.
        unlink(marker.c_str());
        dir.Sync();
    }
    DictionaryFilesChanged();
}

DictionaryReplacement::DictionaryReplacement(const std::string& folder,
                                             const DictionaryFileSet& set)
    : folder_(folder), set_(set) {
    // Two builds at once would write the same "_" files: the lock covers the whole build.
    std::string lock = folder + "/" + set.buildLock;
    lockFd_ = open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    // Named as the first file the build would write: a missing folder or one without
    // write permission fails there in the same way.
    if (lockFd_ < 0) Fail("辞書ファイルを作成できません: ", TemporaryPath(set.names[0]), errno);
    int locked;
    while ((locked = flock(lockFd_, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    if (locked != 0 && errno == EWOULDBLOCK) {
        close(lockFd_);
        throw BuildError(
            text::J("同じフォルダで辞書データを生成中です。終わってからやり直してください: ") +
            text::Utf8ToSjis(folder, text::Unmappable::Substitute));
    }
    RecoverDictionary(folder, set);
    // What is left under "_" names now is a killed build's.
    for (const char* name : set.names) {
        unlink(TemporaryPath(name).c_str());
        onSignal_.push_back(std::make_unique<text::RemovedOnSignal>(TemporaryPath(name)));
    }
}

// Syncs the descriptors all at once, each in its own thread: the file system commits its
// journal once for all of them, where one sync after another would wait for a disk flush
// each. Returns the index of the first that failed (and its errno), or -1.
static int SyncTogether(const int* fds, int count, int& error) {
    std::vector<int> errors(static_cast<size_t>(count), 0);
    std::vector<std::thread> threads;
    for (int i = 1; i < count; ++i)
        threads.emplace_back([&, i] { errors[i] = fsync(fds[i]) == 0 ? 0 : errno; });
    errors[0] = fsync(fds[0]) == 0 ? 0 : errno;
    for (auto& t : threads) t.join();
    for (int i = 0; i < count; ++i)
        if (errors[i] != 0) return error = errors[i], i;
    return -1;
}

void DictionaryReplacement::SyncFiles() {
    int fds[4];
    for (int i = 0; i < 4; ++i) {
        fds[i] = open(TemporaryPath(set_.names[i]).c_str(), O_RDONLY | O_CLOEXEC);
        if (fds[i] < 0) {
            int error = errno;
            for (int k = 0; k < i; ++k) close(fds[k]);
            Fail("辞書ファイルに書き込めません: ", TemporaryPath(set_.names[i]), error);
        }
    }
    int error = 0;
    int failed = SyncTogether(fds, 4, error);
    for (int fd : fds) close(fd);
    if (failed >= 0)
        Fail("辞書ファイルに書き込めません: ", TemporaryPath(set_.names[failed]), error);
}

DictionaryReplacement::~DictionaryReplacement() {
    if (!committed_)
        for (const char* name : set_.names) unlink(TemporaryPath(name).c_str());
    close(lockFd_);  // releases the build lock
}

void DictionaryReplacement::RefuseShrinking(size_t entries, const std::string& source) const {
    // The postal index has one entry per dictionary entry.
    struct stat st {};
    if (stat((folder_ + "/" + set_.names[3]).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;
    size_t before = static_cast<size_t>(st.st_size) / PostalIndexEntry::kSize;
    if (entries * 2 >= before) return;
    throw ShrinkRefused(
        text::J("新しい辞書の件数が今の辞書の半分に足りないため、置き換えませんでした（今 ") +
        std::to_string(before) + text::J(" 件、新しい辞書 ") + std::to_string(entries) +
        text::J(" 件）: ") + text::Utf8ToSjis(source, text::Unmappable::Substitute));
}

void DictionaryReplacement::Commit(const timespec& mtime) {
    // The times go on before the renames: a rename keeps them, so a file in place always
    // has the time of the source it was built from.
    for (const char* name : set_.names) {
        timespec times[2] = {mtime, mtime};
        if (utimensat(AT_FDCWD, TemporaryPath(name).c_str(), times, 0) != 0)
            Fail("辞書ファイルの日付を設定できません: ", TemporaryPath(name), errno);
    }
    SyncFiles();
    FolderHandle dir(folder_);
    if (!dir.Open()) Fail("辞書ファイルを置き換えられません: ", folder_, errno);
    dir.Lock();
    // From the marker on, the "_" files are the dictionary's: a stop leaves them to be rolled
    // forward.
    onSignal_.clear();
    // The marker's text and the folder (the "_" names and the marker's own) are synced
    // together; the renames start only when both are on disk. A crash before that leaves
    // no marker or one that is incomplete, and so the old dictionary.
    std::string marker = folder_ + "/" + set_.marker;
    {
        std::string text = MarkerText(set_);
        int fd = open(marker.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0) Fail("辞書ファイルを置き換えられません: ", marker, errno);
        bool ok = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
        int error = ok ? 0 : (errno ? errno : ENOSPC);
        int both[2] = {fd, dir.Fd()};
        if (ok && SyncTogether(both, 2, error) >= 0) ok = false;
        if (close(fd) != 0 && ok) ok = false, error = errno;
        if (!ok) {
            unlink(marker.c_str());
            Fail("辞書ファイルを置き換えられません: ", marker, error);
        }
    }
    // From here on the new dictionary is the one in use: what is not renamed yet will be
    // by the next reader.
    committed_ = true;
    int error = RollForward(folder_, set_, dir);
    DictionaryFilesChanged();
    if (error != 0)
        Fail("辞書ファイルを置き換えられません: ", folder_ + "/" + set_.names[0], error);
}

}  // namespace zelmora::dictionary
