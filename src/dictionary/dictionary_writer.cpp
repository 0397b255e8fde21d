#include "dictionary/dictionary_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "dictionary/csv_source.h"
#include "dictionary/records.h"
#include "text/encoding.h"
#include "text/system_reason.h"

namespace zelmora::dictionary {

namespace {

[[noreturn]] void Fail(const char* what, const std::string& path, int error) {
    throw BuildError(text::J(what) + text::Utf8ToSjis(path, text::Unmappable::Substitute) + " (" +
                     text::SystemReason(error) + ")");
}

}  // namespace

EntryFile::EntryFile(const std::string& path) : path_(path) {
    fd_ = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd_ < 0) Fail("辞書ファイルを作成できません: ", path, errno);
    buffer_ = std::make_unique_for_overwrite<char[]>(kBufferSize);
}

EntryFile::~EntryFile() {
    if (fd_ >= 0) close(fd_);
}

void EntryFile::Append(const char* bytes, size_t size) {
    while (size > kBufferSize) {  // never for entries; kept general
        std::memcpy(Extend(kBufferSize), bytes, kBufferSize);
        bytes += kBufferSize;
        size -= kBufferSize;
    }
    if (size > 0) std::memcpy(Extend(size), bytes, size);
}

void EntryFile::Flush() {
    size_t done = 0;
    while (done < used_) {
        ssize_t n = write(fd_, buffer_.get() + done, used_ - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) Fail("辞書ファイルに書き込めません: ", path_, n < 0 ? errno : ENOSPC);
        done += static_cast<size_t>(n);
    }
    used_ = 0;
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

void EntryFile::CloseForReplacement() {
    Flush();
    int fd = fd_;
    fd_ = -1;
    sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);  // a head start for Commit's sync
    if (close(fd) != 0) Fail("辞書ファイルに書き込めません: ", path_, errno);
}

namespace {

// Keys arrive in record-number order, so a stable sort on the code alone gives the order
// by code, then by record number: two counting passes over 14 bits each of the code's 28.
void SortKeys(std::vector<PostalKey>& keys) {
    std::vector<PostalKey> scratch(keys.size());
    std::vector<uint32_t> start;
    constexpr int kBits = 14;
    constexpr uint64_t kMask = (uint64_t{1} << kBits) - 1;
    for (int shift : {32, 32 + kBits}) {
        start.assign(kMask + 2, 0);
        for (PostalKey k : keys) ++start[((k >> shift) & kMask) + 1];
        for (size_t i = 1; i < start.size(); ++i) start[i] += start[i - 1];
        for (PostalKey k : keys) scratch[start[(k >> shift) & kMask]++] = k;
        keys.swap(scratch);
    }
}

// "100-0001" from the code's seven digits, one in each 4 bits.
void PutKeyCode(char* at, uint64_t digits) {
    auto digit = [digits](int k) { return static_cast<char>('0' + ((digits >> (4 * k)) & 0xF)); };
    at[0] = digit(6), at[1] = digit(5), at[2] = digit(4), at[3] = '-';
    at[4] = digit(3), at[5] = digit(2), at[6] = digit(1), at[7] = digit(0);
}

}  // namespace

void WritePostalIndex(std::vector<PostalKey>& keys, const std::string& path) {
    SortKeys(keys);
    EntryFile file(path);
    // Straight into the file's buffer: a copy through PostalIndexEntry would read back
    // the code's bytes as one word just after writing them one by one, which stalls.
    for (PostalKey key : keys) {
        char* out = file.Extend(PostalIndexEntry::kSize);
        PutKeyCode(out + PostalIndexEntry::kCode, key >> 32);
        PutInt32(out + PostalIndexEntry::kRecordNumber, static_cast<int32_t>(key & 0xFFFFFFFFu));
    }
    file.CloseForReplacement();
}

}  // namespace zelmora::dictionary
