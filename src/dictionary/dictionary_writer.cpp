#include "dictionary/dictionary_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "dictionary/csv_source.h"
#include "dictionary/mapped_file.h"
#include "dictionary/records.h"
#include "text/encoding.h"

namespace zelmora::dictionary {

namespace {

constexpr size_t kBufferSize = 256 * 1024;

[[noreturn]] void Fail(const char* what, const std::string& path, int error) {
    throw BuildError(text::J(what) + text::Utf8ToSjis(path, text::Unmappable::Substitute) +
                     " (" + std::strerror(error) + ")");
}

}  // namespace

EntryFile::EntryFile(const std::string& path) : path_(path) {
    fd_ = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd_ < 0) Fail("辞書ファイルを作成できません: ", path, errno);
    buffer_.reserve(kBufferSize);
}

EntryFile::~EntryFile() {
    if (fd_ >= 0) close(fd_);
}

void EntryFile::Append(const char* bytes, size_t size) {
    if (buffer_.size() + size > kBufferSize) Flush();
    buffer_.append(bytes, size);
}

void EntryFile::Flush() {
    size_t done = 0;
    while (done < buffer_.size()) {
        ssize_t n = write(fd_, buffer_.data() + done, buffer_.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) Fail("辞書ファイルに書き込めません: ", path_, n < 0 ? errno : ENOSPC);
        done += static_cast<size_t>(n);
    }
    buffer_.clear();
}

void EntryFile::Close() {
    Flush();
    int fd = fd_;
    fd_ = -1;
    // A full disk may only show at sync or close.
    if (fsync(fd) != 0) {
        int error = errno;
        close(fd);
        Fail("辞書ファイルに書き込めません: ", path_, error);
    }
    if (close(fd) != 0) Fail("辞書ファイルに書き込めません: ", path_, errno);
}

PostalKey MakePostalKey(const char (&code)[8], int32_t recordNumber) {
    uint64_t digits = 0;
    for (int i : {0, 1, 2, 4, 5, 6, 7}) digits = digits * 10 + static_cast<unsigned>(code[i] - '0');
    return digits << 32 | static_cast<uint32_t>(recordNumber);
}

namespace {

// Keys arrive in record-number order, so a stable sort on the code alone (24 bits, two
// counting passes of 12 bits) gives the order by code, then by record number.
void SortKeys(std::vector<PostalKey>& keys) {
    std::vector<PostalKey> scratch(keys.size());
    for (int shift : {32, 44}) {
        std::vector<uint32_t> start(4097, 0);
        for (PostalKey k : keys) ++start[((k >> shift) & 0xFFF) + 1];
        for (size_t i = 1; i < start.size(); ++i) start[i] += start[i - 1];
        for (PostalKey k : keys) scratch[start[(k >> shift) & 0xFFF]++] = k;
        keys.swap(scratch);
    }
}

}  // namespace

void WritePostalIndex(std::vector<PostalKey>& keys, const std::string& path) {
    SortKeys(keys);
    EntryFile file(path);
    char bytes[PostalIndexEntry::kSize];
    for (PostalKey key : keys) {
        PostalIndexEntry entry;
        auto digits = static_cast<unsigned>(key >> 32);
        for (int i : {7, 6, 5, 4, 2, 1, 0}) {
            entry.code[i] = static_cast<char>('0' + digits % 10);
            digits /= 10;
        }
        entry.code[3] = '-';
        entry.recordNumber = static_cast<int32_t>(key & 0xFFFFFFFFu);
        entry.Encode(bytes);
        file.Append(bytes, sizeof bytes);
    }
    file.Close();
}

std::string TemporaryPath(const std::string& folder, const char* fileName) {
    return folder + "/_" + fileName;
}

void ReplaceDictionary(const std::string& folder, const std::vector<const char*>& names,
                       const timespec& mtime) {
    for (const char* name : names) {
        std::string target = folder + "/" + name;
        // rename() replaces the old file in one step: no moment without a dictionary.
        if (rename(TemporaryPath(folder, name).c_str(), target.c_str()) != 0)
            Fail("辞書ファイルを置き換えられません: ", target, errno);
        timespec times[2] = {mtime, mtime};
        if (utimensat(AT_FDCWD, target.c_str(), times, 0) != 0)
            Fail("辞書ファイルの日付を設定できません: ", target, errno);
        DictionaryFilesChanged();
    }
}

}  // namespace zelmora::dictionary
