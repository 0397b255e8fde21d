// zelmora-cli update: downloads the published files and rebuilds the dictionaries from them.

#include <charconv>
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/args.h"
#include "cli/standard_output.h"
#include "platform/progress.h"
#include "text/encoding.h"
#include "update/updater.h"

namespace zelmora::cli {

// With neither --general nor --business both published files are fetched; each URL option replaces
// the configured address for its kind alone.
const Usage& UpdateUsage() {
    static const Usage usage = {Flag("general"),
                                Flag("business"),
                                Valued("dir", "DIR"),
                                Valued("url-general", "URL"),
                                Valued("url-business", "URL"),
                                Valued("connect-timeout", "SECONDS"),
                                Valued("timeout", "SECONDS"),
                                Flag("force")};
    return usage;
}

using dictionary::DictionaryKind;

namespace {

// Written only by the signal handler and read by Cancelled; volatile sig_atomic_t is what a
// handler may write.
volatile std::sig_atomic_t interrupted = 0;

void OnInterrupt(int) {
    interrupted = 1;
}

// The terminal's progress line, cancelled by Ctrl+C so that the download stops cleanly
// and its temporary folder goes.
class InterruptibleProgress : public platform::ProgressReporter {
  public:
    // The handler is installed here and the previous one restored in the destructor, so Ctrl+C
    // cancels only while this object lives; the handler is process-wide.
    InterruptibleProgress() : console_(platform::MakeConsoleProgress()) {
        previous_ = std::signal(SIGINT, OnInterrupt);
    }
    ~InterruptibleProgress() override { std::signal(SIGINT, previous_); }
    // Display calls pass straight to the console reporter; only cancellation is answered here,
    // from the flag.
    void Show(const std::string& text, bool cancel, int left, int top) override {
        console_->Show(text, cancel, left, top);
    }
    void SetText(const std::string& text) override { console_->SetText(text); }
    void Hide() override { console_->Hide(); }
    // The flag is never cleared, so after one Ctrl+C every later call is true, including during
    // the second dictionary's job.
    bool Cancelled() const override { return interrupted != 0; }

  private:
    std::unique_ptr<platform::ProgressReporter> console_;
    void (*previous_)(int) = SIG_DFL;
};

// Prints one job's outcome: a not-changed notice alone, or the entry count, a change summary
// limited by 20 and the report path.
void Report(DictionaryKind kind, const update::UpdateResult& r, const std::string& folder) {
    std::string name = update::PublishedFileName(kind);
    if (r.notModified) {
        std::printf("%s: not changed since the last update; the dictionary in %s stays as it is\n",
                    name.c_str(), folder.c_str());
        return;
    }
    std::printf("%s: %s dictionary built in %s: %d entries\n", name.c_str(),
                kind == DictionaryKind::General ? "general" : "business", folder.c_str(),
                r.build.entries);
    // The summary comes as CP932 and is converted to UTF-8 before it is written.
    std::string summary = text::SjisToUtf8(update::FormatChangeSummary(r.changes, name, 20));
    WriteOut(summary);
    std::printf("change report: %s\n", r.reportPath.c_str());
}

// Seconds between 1 and most given by option name, or fallback when it is not given.
// --connect-timeout: a short wait suits a first start that falls back to the sample when
// the server does not answer; --timeout bounds the whole download.
long SecondsOption(const Args& args, const std::string& name, long most, long fallback) {
    if (!args.Has(name)) return fallback;
    std::string text = args.Value(name);
    long seconds = 0;
    // from_chars must consume the whole text: "30" gives 30, while "30s" stops at 's' and is
    // refused, as are "0", "-5", " 30" and anything above most.
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    if (error != std::errc() || end != text.data() + text.size() || seconds < 1 || seconds > most)
        throw UsageError("--" + name + " takes seconds between 1 and " + std::to_string(most) +
                         ", not '" + text + "'");
    return seconds;
}

}  // namespace

int RunUpdate(const std::vector<std::string>& argv) {
    Args args(argv, UpdateUsage());
    if (!args.Positional().empty())
        throw UsageError(
            "usage: zelmora-cli update [--general] [--business] [--dir DIR] "
            "[--url-general URL] [--url-business URL] [--connect-timeout SECONDS] "
            "[--timeout SECONDS] [--force]");
    update::DownloadLimits limits;
    // Caps are 600 seconds for the connection and 86400 for the whole download; absent options
    // keep the DownloadLimits defaults.
    limits.connectSeconds = SecondsOption(args, "connect-timeout", 600, limits.connectSeconds);
    limits.totalSeconds = SecondsOption(args, "timeout", 86400, limits.totalSeconds);
    bool both = !args.Has("general") && !args.Has("business");
    std::string folder = DictionaryFolderOption(args);
    // Jobs run in order, general before business, each with its URL from the option or else the
    // configured one.
    std::vector<std::pair<DictionaryKind, std::string>> jobs;
    if (both || args.Has("general"))
        jobs.emplace_back(
            DictionaryKind::General,
            args.Value("url-general", update::ConfiguredUrl(DictionaryKind::General, folder)));
    if (both || args.Has("business"))
        jobs.emplace_back(
            DictionaryKind::Business,
            args.Value("url-business", update::ConfiguredUrl(DictionaryKind::Business, folder)));
    // Created before the loop so that Ctrl+C handling covers both jobs and ends after the last.
    InterruptibleProgress progress;
    // One date is taken for the whole run, so both jobs are given the same one.
    std::string date = update::Today();
    for (const auto& [kind, url] : jobs) {
        update::UpdateResult result;
        try {
            result = update::UpdateDictionary(kind, url, folder, date, progress, limits,
                                              args.Has("force"));
        } catch (const dictionary::ShrinkRefused& e) {
            throw dictionary::ShrinkRefused(e.what() + text::J("（--force で置き換えます）"));
        }
        Report(kind, result, folder);
        // Flushed after each job so its report shows before the next download's progress.
        std::fflush(stdout);
    }
    return 0;
}

}  // namespace zelmora::cli
