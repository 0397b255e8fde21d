#include "text/system_reason.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "text/encoding.h"

namespace zelmora::text {
namespace {

// The common failures read in Japanese, with the system's text after it for a web search;
// the rest keep the system's text alone.
TEST(SystemReason, GivesTheJapaneseReasonThenTheSystemText) {
    struct Case {
        int error;
        const char* expected;  // UTF-8
    } cases[] = {
        {ENOENT, "ファイルまたはフォルダーがありません: No such file or directory"},
        {EACCES, "アクセスする権限がありません: Permission denied"},
        {EPERM, "アクセスする権限がありません: Operation not permitted"},
        {ENOSPC, "ディスクの空き容量が足りません: No space left on device"},
        {EROFS, "読み取り専用のファイルシステムです: Read-only file system"},
        {EISDIR, "ファイルではなくフォルダーです: Is a directory"},
        {ECONNREFUSED, "接続を拒否されました: Connection refused"},
        {EDOM, "Numerical argument out of domain"},
    };
    for (const Case& c : cases) EXPECT_EQ(SjisToUtf8(SystemReason(c.error)), c.expected) << c.error;
}

}  // namespace
}  // namespace zelmora::text
