#include "dictionary/mapped_file.h"

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "dictionary/dictionary_writer.h"
#include "dictionary/session.h"
#include "text/encoding.h"

namespace zelmora::dictionary {

namespace {

[[noreturn]] void Fail(const std::string& path, int error) {
    throw LookupError(text::J("辞書ファイルを読めません: ") +
                      text::Utf8ToSjis(path, text::Unmappable::Substitute) + " (" +
                      std::strerror(error) + ")");
}

}  // namespace

MappedFile::MappedFile(const std::string& path) : path_(path) {
    static std::atomic<uint64_t> next{1};
    id_ = next.fetch_add(1);
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno != ENOENT) Fail(path, errno);
        missing_ = true;
        return;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0) {
        int error = errno;
        close(fd);
        Fail(path, error);
    }
    device_ = st.st_dev, inode_ = st.st_ino;
    mtimeSec_ = st.st_mtim.tv_sec, mtimeNsec_ = st.st_mtim.tv_nsec;
    size_ = static_cast<size_t>(st.st_size);
    if (size_ > 0) {
        void* p = mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, fd, 0);
        if (p == MAP_FAILED) {
            int error = errno;
            close(fd);
            Fail(path, error);
        }
        data_ = static_cast<const char*>(p);
    }
    close(fd);
}

MappedFile::~MappedFile() {
    if (data_) munmap(const_cast<char*>(data_), size_);
}

bool MappedFile::StillCurrent() const {
    struct stat st {};
    if (stat(path_.c_str(), &st) != 0) return missing_ && errno == ENOENT;
    return !missing_ && st.st_dev == device_ && st.st_ino == inode_ &&
           static_cast<size_t>(st.st_size) == size_ && st.st_mtim.tv_sec == mtimeSec_ &&
           st.st_mtim.tv_nsec == mtimeNsec_;
}

namespace {

// Counts changes seen in the watched folders; a cached mapping remembers the count at
// its last check. A thread blocks on the inotify descriptor and bumps the count.
class FolderWatch {
  public:
    static FolderWatch& Instance() {
        static FolderWatch watch;
        return watch;
    }

    uint64_t Generation() const { return generation_.load(std::memory_order_acquire); }
    void Bump() { generation_.fetch_add(1, std::memory_order_acq_rel); }

    // True when changes in folder are reported; false means "check every time".
    bool Watch(const std::string& folder) {
        std::lock_guard<std::mutex> guard(lock_);
        auto it = watched_.find(folder);
        if (it != watched_.end()) return it->second;
        bool ok = fd_ >= 0 && inotify_add_watch(fd_, folder.c_str(),
                                                IN_CREATE | IN_DELETE | IN_MOVED_TO |
                                                    IN_MOVED_FROM | IN_MODIFY | IN_CLOSE_WRITE |
                                                    IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF) >= 0;
        watched_[folder] = ok;
        return ok;
    }

  private:
    FolderWatch() {
        fd_ = inotify_init1(IN_CLOEXEC);
        if (fd_ >= 0) std::thread([this] { Run(); }).detach();
    }

    void Run() {
        alignas(inotify_event) char buffer[8192];
        for (;;) {
            ssize_t n = read(fd_, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            Bump();
            if (n <= 0) {
                // The watch is gone: from now on every lookup checks the disk itself.
                std::lock_guard<std::mutex> guard(lock_);
                for (auto& w : watched_) w.second = false;
                broken_ = true;
                return;
            }
        }
    }

    std::atomic<uint64_t> generation_{1};
    int fd_ = -1;
    std::mutex lock_;
    std::map<std::string, bool> watched_;
    bool broken_ = false;
};

}  // namespace

namespace {

// A replacement in progress (or cut short by a crash) is waited for (or finished) before a
// file of its dictionary is mapped afresh, so the new mapping is of a whole dictionary.
void RecoverFor(const std::string& folder, const char* fileName) {
    for (const DictionaryFileSet* set : {&kGeneralFileSet, &kBusinessFileSet})
        for (const char* name : set->names)
            if (std::strcmp(name, fileName) == 0) RecoverDictionary(folder, *set);
}

}  // namespace

const MappedFile& DictionaryFiles::Open(const std::string& folder, const char* fileName,
                                        bool recheck) {
    if (folder != folder_) {
        for (auto& e : entries_) Retire(std::move(e.file));
        entries_.clear();
        folder_ = folder;
    }
    FolderWatch& watch = FolderWatch::Instance();
    Entry* entry = nullptr;
    for (auto& e : entries_)
        if (e.fileName == fileName) entry = &e;
    if (!entry) {
        entries_.push_back(Entry{fileName, nullptr, 0, false});
        entry = &entries_.back();
    }
    if (!entry->file) {
        // Watch first, so a change after the mapping is never missed.
        entry->watched = watch.Watch(folder);
        entry->checkedAt = watch.Generation();
        RecoverFor(folder, fileName);
        entry->file = std::make_unique<MappedFile>(folder + "/" + fileName);
        return *entry->file;
    }
    if (!recheck) return *entry->file;
    uint64_t now = watch.Generation();
    if (entry->watched && entry->checkedAt == now) return *entry->file;
    entry->checkedAt = now;
    if (!entry->file->StillCurrent()) {
        Retire(std::move(entry->file));
        RecoverFor(folder, fileName);
        entry->file = std::make_unique<MappedFile>(folder + "/" + fileName);
    }
    return *entry->file;
}

void DictionaryFiles::Retire(std::unique_ptr<const MappedFile> file) {
    if (!file) return;
    constexpr size_t kKeep = 16;
    if (retired_.size() >= kKeep) retired_.erase(retired_.begin());
    retired_.push_back(std::move(file));
}

std::shared_ptr<DictionaryFiles> NewDictionaryFiles() {
    return std::make_shared<DictionaryFiles>();
}

void DictionaryFilesChanged() {
    FolderWatch::Instance().Bump();
}

}  // namespace zelmora::dictionary
