#include "serve/dictionary_view.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "address/prepared_towns.h"
#include "dictionary/mapped_file.h"
#include "dictionary/replacement.h"

namespace zelmora::serve {

namespace {

DictionaryStamp::File StampOf(int folderFd, const std::string& folder, const char* name) {
    struct stat st {};
    int status =
        folderFd >= 0 ? fstatat(folderFd, name, &st, 0) : stat((folder + "/" + name).c_str(), &st);
    DictionaryStamp::File file;
    if (status != 0) return file;
    file.exists = true;
    file.device = st.st_dev, file.inode = st.st_ino, file.size = st.st_size;
    file.mtimeSec = st.st_mtim.tv_sec, file.mtimeNsec = st.st_mtim.tv_nsec;
    return file;
}

}  // namespace

DictionaryView::DictionaryView(std::string folder, dictionary::Session* shared)
    : folder_(std::move(folder)) {
    if (shared) address::SharePreparedTowns(*shared, session_);
    // Stamps are taken for every request: relative to an open folder they skip the path walk.
    folderFd_ = open(folder_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    session_.folder = folder_;
}

DictionaryView::~DictionaryView() {
    if (folderFd_ >= 0) close(folderFd_);
}

DictionaryStamp DictionaryView::Stamp() const {
    using dictionary::kBusinessFileSet;
    using dictionary::kGeneralFileSet;
    DictionaryStamp stamp;
    stamp.files[0] = StampOf(folderFd_, folder_, kGeneralFileSet.names[0]);
    stamp.files[1] = StampOf(folderFd_, folder_, kGeneralFileSet.marker);
    stamp.files[2] = StampOf(folderFd_, folder_, kBusinessFileSet.names[0]);
    stamp.files[3] = StampOf(folderFd_, folder_, kBusinessFileSet.marker);
    return stamp;
}

void DictionaryView::Current() {
    uint64_t changes = dictionary::DictionaryFolderChanges(folder_);
    bool quiet = everLoaded_ && changes != 0 && changes == seenChanges_ && !loaded_.Replacing();
    if (quiet) return;
    DictionaryStamp now = Stamp();
    seenChanges_ = changes;
    if (everLoaded_ && now == loaded_ && !now.Replacing()) return;
    // Loading finishes a replacement in progress (or waits for it), so stamp again after.
    Reload();
    loaded_ = Stamp();
}

uint64_t DictionaryView::ReadingsMade() const {
    return session_.files->Version();
}

void DictionaryView::Reload() {
    // The mappings are checked against the disk at the next lookup, without waiting for
    // the folder watch to report the change.
    dictionary::DictionaryFilesChanged();
    session_.folder = folder_;
    dictionary::LoadDictionarySession(session_);
    session_.businessEnabled = session_.businessPresent;
    rules_ = settings::LoadRuleSet(folder_);
    everLoaded_ = true;
}

}  // namespace zelmora::serve
