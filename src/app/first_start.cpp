/*
 * Wraps update::GetFirstDictionaries for the window and reports its outcome. Environment variables
 * can switch the fetch off or set the connect time-out, and the progress window puts a heading
 * line above each text of the download. The outcome then becomes a message, split into lines with
 * "\r", which TellFirstStart shows in a box when it is not empty.
 */
#include "app/first_start.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "app/windows/progress_window.h"
#include "platform/dialogs.h"
#include "text/encoding.h"

namespace zelmora::app {

namespace {

using text::J;
using General = update::FirstDictionaries::General;

// Unset, empty, not wholly a number, or outside 1-600 gives 10: "30" gives 30, while "30s" and "0"
// both give 10.
long ConnectSeconds() {
    const char* text = std::getenv(kConnectTimeoutVariable);
    if (!text || !*text) return 10;
    char* end = nullptr;
    long seconds = std::strtol(text, &end, 10);
    return *end == '\0' && seconds >= 1 && seconds <= 600 ? seconds : 10;
}

// Where the real data comes from, the same words as the count panel's tip.
SjisString HowToGetTheRealData() {
    return J(
        "実際のデータは「ファイル」-「辞書データの生成」の「最新データをダウンロードして作成」"
        "か、コマンド zelmora-cli update で取得できます。");
}

// The progress window of a first start: a line above the download's own texts says what
// is going on, since the window the user started has not appeared yet.
class FirstStartProgress : public platform::ProgressReporter {
  public:
    // Only a reference is kept, so the inner reporter must outlive this object, as the box in
    // GetFirstDictionaries does.
    explicit FirstStartProgress(platform::ProgressReporter& inner) : inner_(inner) {}
    void Show(const std::string& text, bool withCancel, int pinLeft, int pinTop) override {
        inner_.Show(Headed(text), withCancel, pinLeft, pinTop);
    }
    void SetText(const std::string& text) override { inner_.SetText(Headed(text)); }
    void Hide() override { inner_.Hide(); }
    bool Cancelled() const override { return inner_.Cancelled(); }

  private:
    static std::string Headed(const std::string& text) {
        return J("郵便番号辞書を準備しています") + "\r" + text;
    }
    platform::ProgressReporter& inner_;
};

}  // namespace

update::FirstDictionaries GetFirstDictionaries(const std::string& folder) {
    const char* fetch = std::getenv(kFirstFetchVariable);
    // Only the exact text "off" stops the fetch; the result is then a default-constructed
    // FirstDictionaries.
    if (fetch && std::strcmp(fetch, "off") == 0) return {};
    update::DownloadLimits limits;
    limits.connectSeconds = ConnectSeconds();
    TQtMsgBox box;
    FirstStartProgress progress(box);
    return update::GetFirstDictionaries(folder, progress, limits);
}

SjisString FirstStartMessage(const update::FirstDictionaries& outcome) {
    // Present says nothing; Published speaks only when the business dictionary failed; Sample and
    // None always give their reasons.
    switch (outcome.general) {
        case General::Present:
            return {};
        case General::Published:
            if (outcome.businessFailure.empty()) return {};
            return J("郵便番号データをダウンロードして一般データ辞書を作成しました。") + "\r" +
                   J("大口事業者データ辞書はダウンロードできませんでした: ") +
                   outcome.businessFailure + "\r" +
                   J("「ファイル」-「辞書データの生成」の「最新データをダウンロードして作成」で、"
                     "あとから取得できます。");
        case General::Sample:
            return J("郵便番号データをダウンロードできなかったため、サンプル辞書を作成しました。") +
                   "\r" + J("サンプル辞書は数件だけの見本で、ほとんどの住所は見つかりません。") +
                   "\r" + HowToGetTheRealData() + "\r\r" + J("理由: ") + outcome.fetchFailure;
        case General::None:
            return J("郵便番号データをダウンロードできず、サンプル辞書も作成できませんでした。") +
                   "\r" + J("理由: ") + outcome.fetchFailure + "\r" + outcome.sampleFailure;
    }
    // Reached only for a value outside the four named cases.
    return {};
}

void TellFirstStart(const update::FirstDictionaries& outcome) {
    SjisString message = FirstStartMessage(outcome);
    if (message.empty()) return;
    // Only the case in which no dictionary at all was made gets the warning icon.
    platform::Icon icon =
        outcome.general == General::None ? platform::Icon::Warning : platform::Icon::Information;
    platform::CurrentDialogs().MessageBox(message, "", {platform::Buttons::Ok, icon});
}

}  // namespace zelmora::app
