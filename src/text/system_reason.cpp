/*
 * Turns an errno value into a message: a fixed Japanese phrase for the common values, passed
 * through J and joined by ": " to strerror's text in the C locale. Values without a phrase give
 * the system text alone.
 */
#include "text/system_reason.h"

#include <locale.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "text/encoding.h"

namespace zelmora::text {

namespace {

const char* JapaneseReason(int error) {
    switch (error) {
        case ENOENT:
            return "ファイルまたはフォルダーがありません";
        case EACCES:
        case EPERM:
            return "アクセスする権限がありません";
        case EEXIST:
            return "同じ名前のファイルがすでにあります";
        case ENOTDIR:
            return "パスの途中にフォルダーでないものがあります";
        case EISDIR:
            return "ファイルではなくフォルダーです";
        case ENOSPC:
        case EDQUOT:
            return "ディスクの空き容量が足りません";
        case EROFS:
            return "読み取り専用のファイルシステムです";
        case EIO:
            return "ディスクの読み書きに失敗しました";
        case EMFILE:
        case ENFILE:
            return "開いているファイルが多すぎます";
        case ENAMETOOLONG:
            return "ファイル名が長すぎます";
        case ENOMEM:
            return "メモリが足りません";
        case EBUSY:
        case ETXTBSY:
            return "ほかのプログラムが使用中です";
        case EFBIG:
            return "ファイルが大きすぎます";
        case ELOOP:
            return "シンボリックリンクが循環しています";
        case EXDEV:
            return "別のファイルシステムへは移せません";
        case ECONNREFUSED:
            return "接続を拒否されました";
        case ETIMEDOUT:
            return "時間内に応答がありませんでした";
        case ENETUNREACH:
        case EHOSTUNREACH:
            return "ネットワークに接続できません";
        case EPIPE:
        case ECONNRESET:
            return "相手が接続を切りました";
        default:
            // Any value not listed gives nullptr, and SystemReason then returns the system text
            // without a phrase.
            return nullptr;
    }
}

// strerror in the C locale: the window sets LANG's locale, whose texts may be UTF-8.
std::string SystemText(int error) {
    // The C locale object is created once and kept for the life of the process. strerror_l reads
    // its text from it without changing the global locale or the thread's locale.
    static locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    // If newlocale fails, the text becomes "error " followed by the number. Because c is static,
    // the failure is not retried.
    if (c == static_cast<locale_t>(0)) return "error " + std::to_string(error);
    return strerror_l(error, c);
}

}  // namespace

SjisString SystemReason(int error) {
    std::string system = SystemText(error);
    const char* reason = JapaneseReason(error);
    // For ENOENT the result is the phrase followed by ": No such file or directory".
    return reason ? J(reason) + ": " + system : system;
}

}  // namespace zelmora::text
