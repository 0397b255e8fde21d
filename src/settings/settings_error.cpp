#include "settings/settings_error.h"

#include <cerrno>
#include <cstring>

#include "text/encoding.h"
#include "text/system_reason.h"

namespace zelmora::settings {

namespace {

// The reasons a user can act on, in the program's language; the rest as the C library
// words them.
std::string Reason(int error) {
    using text::J;
    switch (error) {
        case EACCES:
        case EPERM:
            return J("書き込みが許可されていません（読み取り専用のファイルまたはフォルダー）。");
        case EROFS:
            return J("読み取り専用のファイルシステムです。");
        case ENOSPC:
        case EDQUOT:
            return J("ディスクの空き容量が足りません。");
        case ENOENT:
        case ENOTDIR:
            return J("フォルダーが見つかりません。");
        case EISDIR:
            return J("同じ名前のフォルダーがあります。");
        default:
            return text::SystemReason(error);
    }
}

}  // namespace

std::string WriteFailureMessage(const std::string& path, int error) {
    using text::J;
    return J("ファイル \"") + text::Utf8ToSjis(path, text::Unmappable::Substitute) +
           J("\" に保存できませんでした。") + "\r" + Reason(error);
}

}  // namespace zelmora::settings
