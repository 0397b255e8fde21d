#include "dictionary/mapped_file.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "dictionary/replacement.h"
#include "dictionary/session.h"
#include "text/encoding.h"
#include "text/system_reason.h"

namespace zelmora::dictionary {

namespace {

std::string SjisPath(const std::string& path) {
    return text::Utf8ToSjis(path, text::Unmappable::Substitute);
}

[[noreturn]] void Fail(const std::string& path, int error) {
    throw LookupError(text::J("辞書ファイルを読めません: ") + SjisPath(path) + " (" +
                      text::SystemReason(error) + ")");
}

FileStamp StampFrom(const struct stat& st) {
    FileStamp stamp;
    stamp.missing = false;
    stamp.device = st.st_dev, stamp.inode = st.st_ino, stamp.size = st.st_size;
    stamp.mtimeSec = st.st_mtim.tv_sec, stamp.mtimeNsec = st.st_mtim.tv_nsec;
    return stamp;
}

// Closes the descriptor on every path out.
struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0) close(fd);
    }
};

}  // namespace

FileStamp StampOf(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) return {};
    return StampFrom(st);
}

MappedFile::MappedFile(const std::string& path) : path_(path) {
    static std::atomic<uint64_t> next{1};
    id_ = next.fetch_add(1);
    // Without blocking: a FIFO in the file's place must not hang the program.
    Descriptor file{open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
    if (file.fd < 0) {
        if (errno != ENOENT) Fail(path, errno);
        return;
    }
    struct stat st {};
    if (fstat(file.fd, &st) != 0) Fail(path, errno);
    if (!S_ISREG(st.st_mode))
        throw LookupError(text::J("辞書ファイルが通常のファイルではありません: ") + SjisPath(path));
    if (st.st_size > kMaxSize)
        throw LookupError(text::J("辞書ファイルが壊れています（大きすぎます）: ") + SjisPath(path));
    stamp_ = StampFrom(st);
    size_t want = static_cast<size_t>(st.st_size);
    data_ = FileMemory(want + 1);
    // A file cut short meanwhile gives fewer bytes; one grown meanwhile is read as it was.
    while (size_ < want) {
        ssize_t n = pread(file.fd, data_.get() + size_, want - size_, static_cast<off_t>(size_));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) Fail(path, errno);
        if (n == 0) break;
        size_ += static_cast<size_t>(n);
    }
    changing_ = size_ != want || StampOf(path) != stamp_;
}

namespace {

// Counts changes seen in the watched folders; a set of files remembers the count at its
// last check. A thread blocks on the inotify descriptor and bumps the count.
class FolderWatch {
  public:
    static FolderWatch& Instance() {
        static FolderWatch watch;
        return watch;
    }

    uint64_t Generation() const { return generation_.load(std::memory_order_acquire); }
    void Bump() { generation_.fetch_add(1, std::memory_order_acq_rel); }
    // Changes made by this process, to be seen without waiting.
    uint64_t Forced() const { return forced_.load(std::memory_order_acquire); }
    void Force() {
        forced_.fetch_add(1, std::memory_order_acq_rel);
        Bump();
    }

    // True when changes in folder are reported; false means "check every time".
    bool Watch(const std::string& folder) {
        std::lock_guard<std::mutex> guard(lock_);
        auto it = watched_.find(folder);
        if (it != watched_.end()) return it->second && !broken_;
        bool ok = fd_ >= 0 && inotify_add_watch(fd_, folder.c_str(),
                                                IN_CREATE | IN_DELETE | IN_MOVED_TO |
                                                    IN_MOVED_FROM | IN_MODIFY | IN_CLOSE_WRITE |
                                                    IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF) >= 0;
        watched_[folder] = ok;
        return ok;
    }
    bool Broken() const { return broken_.load(std::memory_order_acquire); }
    // True while a change may have happened that Generation() does not count yet: events
    // are queued the moment a file is renamed, but the watch thread counts them later.
    // Asked before Generation(): an event drained meanwhile has moved the count by then.
    bool Pending() const {
        int queued = 0;
        if (ioctl(fd_, FIONREAD, &queued) != 0 || queued > 0) return true;
        return draining_.load(std::memory_order_seq_cst);
    }

  private:
    FolderWatch() {
        fd_ = inotify_init1(IN_CLOEXEC);
        if (fd_ >= 0) std::thread([this] { Run(); }).detach();
    }

    void Run() {
        alignas(inotify_event) char buffer[8192];
        for (;;) {
            // Waits with the events still queued, so that Pending() sees them until the
            // count has moved.
            pollfd ready{fd_, POLLIN, 0};
            if (poll(&ready, 1, -1) < 0 && errno == EINTR) continue;
            draining_.store(true, std::memory_order_seq_cst);
            ssize_t n = read(fd_, buffer, sizeof buffer);
            Bump();
            draining_.store(false, std::memory_order_seq_cst);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                // The watch is gone: from now on every check asks the disk itself.
                broken_.store(true, std::memory_order_release);
                return;
            }
        }
    }

    std::atomic<uint64_t> generation_{1};
    std::atomic<uint64_t> forced_{0};
    int fd_ = -1;
    std::mutex lock_;
    std::map<std::string, bool> watched_;
    std::atomic<bool> broken_{false};
    std::atomic<bool> draining_{false};
};

constexpr std::chrono::milliseconds kCheckInterval{100};
// A file being written is waited for this long before the version in hand is kept.
constexpr int kReadAttempts = 25;
constexpr std::chrono::milliseconds kReadPause{20};
// Files of replaced versions: at most three versions of a dictionary, none for longer
// than any search takes.
constexpr std::chrono::seconds kRetiredLife{30};
constexpr size_t kRetiredKept = 12;

// The readings the sessions of this process hold, so that a session on another thread (a
// worker of the HTTP service) takes the version in hand instead of reading it again. Only
// a reading that did not change while it was read, and whose file is still that version,
// is handed out.
class SharedReadings {
  public:
    static SharedReadings& Instance() {
        static SharedReadings readings;
        return readings;
    }

    std::shared_ptr<const MappedFile> Get(const std::string& path) {
        // Held while reading: workers starting together read a file once, not each.
        std::lock_guard<std::mutex> guard(lock_);
        FileStamp now = StampOf(path);
        auto it = byPath_.find(path);
        if (!now.missing && it != byPath_.end())
            if (auto file = it->second.lock(); file && file->Stamp() == now) return file;
        auto file = std::make_shared<const MappedFile>(path);
        if (file->Missing() || file->Changing())
            byPath_.erase(path);
        else
            byPath_[path] = file;
        return file;
    }

  private:
    std::mutex lock_;
    std::map<std::string, std::weak_ptr<const MappedFile>> byPath_;
};

const DictionaryFileSet& SetOf(size_t which) {
    return which == 0 ? kGeneralFileSet : kBusinessFileSet;
}

// The set (0 general, 1 business) and position of fileName.
bool Locate(const char* fileName, size_t& which, size_t& position) {
    for (which = 0; which < 2; ++which)
        for (position = 0; position < 4; ++position)
            if (std::strcmp(SetOf(which).names[position], fileName) == 0) return true;
    return false;
}

}  // namespace

bool DictionaryFiles::Replaced(const Set& set) const {
    for (const auto& file : set.files)
        if (StampOf(file->Path()) != file->Stamp()) return true;
    return false;
}

// All four files of a set, read under the folder's shared lock (no replacement renames
// meanwhile) and read again while one of them was being written. Keeps the version in hand
// when the files do not settle.
void DictionaryFiles::Read(size_t which) {
    const DictionaryFileSet& names = SetOf(which);
    Set& set = sets_[which];
    std::vector<std::shared_ptr<const MappedFile>> files;
    for (int attempt = 1;; ++attempt) {
        // A replacement cut short is finished first; its lock is not ours to hold then.
        RecoverDictionary(folder_, names);
        files.clear();
        bool settled = true;
        {
            FolderReadLock lock(folder_);
            if (ReplacementPending(folder_, names)) {
                settled = false;
            } else {
                for (const char* name : names.names) {
                    files.push_back(SharedReadings::Instance().Get(folder_ + "/" + name));
                    settled = settled && !files.back()->Changing();
                }
            }
        }
        if (settled) break;
        if (attempt >= kReadAttempts) {
            if (!set.files.empty()) return;
            // Nothing older to answer from: the files as they are.
            files.clear();
            for (const char* name : names.names)
                files.push_back(std::make_unique<const MappedFile>(folder_ + "/" + name));
            break;
        }
        std::this_thread::sleep_for(kReadPause);
    }
    for (auto& file : set.files) Retire(std::move(file));
    set.files = std::move(files);
    ++version_;
}

const MappedFile& DictionaryFiles::Open(const std::string& folder, const char* fileName,
                                        bool recheck) {
    size_t which = 0, position = 0;
    if (!Locate(fileName, which, position))
        throw LookupError(text::J("辞書ファイルを読めません: ") + SjisPath(fileName));
    if (folder != folder_) {
        for (auto& set : sets_) {
            for (auto& file : set.files) Retire(std::move(file));
            set = Set{};
        }
        folder_ = folder;
    }
    Set& set = sets_[which];
    FolderWatch& watch = FolderWatch::Instance();
    if (set.files.empty()) {
        // Watch first, so a change after the reading is never missed.
        set.watched = watch.Watch(folder);
        set.checkedAt = watch.Generation();
        set.lastCheck = std::chrono::steady_clock::now();
        set.forcedAt = watch.Forced();
        set.checkNow = false;
        Read(which);
        return *set.files[position];
    }
    if (!recheck) return *set.files[position];
    uint64_t now = watch.Generation();
    bool forced = set.forcedAt != watch.Forced() || set.checkNow;
    if (!forced && set.watched && !watch.Broken() && set.checkedAt == now)
        return *set.files[position];
    auto clock = std::chrono::steady_clock::now();
    if (!forced && clock - set.lastCheck < kCheckInterval) return *set.files[position];
    set.checkedAt = now;
    set.lastCheck = clock;
    set.forcedAt = watch.Forced();
    set.checkNow = false;
    if (Replaced(set)) Read(which);
    return *set.files[position];
}

void DictionaryFiles::CheckNow() {
    for (auto& set : sets_) set.checkNow = true;
}

void DictionaryFiles::Retire(std::shared_ptr<const MappedFile> file) {
    if (!file) return;
    auto now = std::chrono::steady_clock::now();
    while (!retired_.empty() &&
           (retired_.size() >= kRetiredKept || now - retired_.front().at >= kRetiredLife))
        retired_.erase(retired_.begin());
    retired_.push_back({std::move(file), now});
}

std::shared_ptr<DictionaryFiles> NewDictionaryFiles() {
    return std::make_shared<DictionaryFiles>();
}

void DictionaryFilesChanged() {
    FolderWatch::Instance().Force();
}

uint64_t DictionaryFolderChanges(const std::string& folder) {
    FolderWatch& watch = FolderWatch::Instance();
    if (!watch.Watch(folder) || watch.Pending()) return 0;
    uint64_t changes = watch.Generation();
    return watch.Broken() ? 0 : changes;
}

}  // namespace zelmora::dictionary
