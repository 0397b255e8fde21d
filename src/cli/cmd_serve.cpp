// zelmora-cli serve: the local HTTP service over the dictionaries, until SIGINT, SIGTERM or
// SIGHUP.

#include <signal.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "cli/args.h"
#include "dictionary/session.h"
#include "serve/http_service.h"
#include "settings/copy_layout.h"
#include "settings/rule_files.h"
#include "settings/settings_error.h"
#include "settings/settings_storage.h"
#include "text/encoding.h"

namespace zelmora::cli {

// Three valued options; --listen is parsed into an address below, --allow-origin is passed to the
// service as given.
const Usage& ServeUsage() {
    static const Usage usage = {Valued("listen", "HOST:PORT"), Valued("dir", "DIR"),
                                Valued("allow-origin", "ORIGIN")};
    return usage;
}

namespace {

// The copy settings the service answers with: the stored layout, or a default layout when the
// stored one is blank, plus the stored yHiphon option.
serve::CopySettings StoredCopySettings() {
    serve::CopySettings copy;
    copy.layout = settings::StoredCopyLayout();
    // find_first_not_of returns npos both for an empty layout and for one of spaces only, so
    // either falls back to the default.
    if (copy.layout.find_first_not_of(' ') == std::string::npos)
        copy.layout = text::J("〒 県 市 町");
    copy.yHiphon = settings::ReadOptionValues().yHiphon;
    return copy;
}

// Rule files that are missing are installed before they are read; a folder that cannot
// take them still answers, with the lists it has.
void InstallRules(const std::string& folder) {
    try {
        settings::InstallDefaultRuleFiles(folder);
    } catch (const settings::SettingsError& e) {
        // The error text is CP932 and is converted so that the terminal gets UTF-8.
        std::string message = text::SjisToUtf8(e.what());
        std::fprintf(stderr, "zelmora-cli serve: default rule files not installed: %s\n",
                     message.c_str());
    }
}

// Loads a session only to see whether the general dictionary exists; the service starts anyway and
// answers 503 until it does.
void WarnWithoutDictionary(const std::string& folder) {
    dictionary::Session session;
    session.folder = folder;
    dictionary::LoadDictionarySession(session);
    if (!session.generalPresent)
        std::fprintf(stderr,
                     "zelmora-cli serve: no general dictionary (Address.DAT) in %s yet: "
                     "requests are answered with 503 until one is built (zelmora-cli build, "
                     "zelmora-cli update)\n",
                     folder.c_str());
}

}  // namespace

int RunServe(const std::vector<std::string>& argv) {
    Args args(argv, ServeUsage());
    if (!args.Positional().empty())
        throw UsageError("usage: zelmora-cli serve " + UsageText(ServeUsage()));
    serve::ServiceOptions options;
    // A malformed --listen becomes a UsageError, so main reports it like any other bad argument.
    try {
        if (args.Has("listen")) options.listen = serve::ParseListenAddress(args.Value("listen"));
    } catch (const serve::ServeError& e) {
        throw UsageError(e.what());
    }
    options.folder = DictionaryFolderOption(args);
    struct stat st {};
    // The folder must exist and be a directory before rule files are installed into it.
    if (stat(options.folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        throw UsageError("no folder " + options.folder);
    options.allowOrigin = args.Value("allow-origin");
    options.copy = StoredCopySettings();
    InstallRules(options.folder);
    WarnWithoutDictionary(options.folder);

    // The signals are taken by this thread alone; the workers started below inherit the mask.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&stopSignals, s);
    // The mask is set before the service and its thread exist; a thread started earlier would keep
    // the signals unblocked and could take one past sigwait.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    serve::HttpService service(options);
    int port = 0;
    try {
        // Binding before the address is printed means a port already in use ends the run with
        // status 1 and no listening line.
        port = service.Bind();
    } catch (const serve::ServeError& e) {
        std::fprintf(stderr, "zelmora-cli serve: %s\n", e.what());
        return 1;
    }
    // Only a warning: the service still runs on that address.
    if (!options.listen.Loopback())
        std::fprintf(stderr,
                     "zelmora-cli serve: warning: %s is not a loopback address: every computer "
                     "that reaches it can ask, without a password and unencrypted\n",
                     options.listen.host.c_str());
    std::printf("zelmora-cli serve: listening on http://%s (dictionaries in %s)\n",
                service.Authority().c_str(), options.folder.c_str());
    // Flushed so that a script reading standard output through a pipe sees the line while the
    // process keeps running.
    std::fflush(stdout);
    (void)port;

    bool served = true;
    // served is written by the thread and read only after join, which orders the two accesses.
    std::thread serving([&] { served = service.Run(); });
    int signal = 0;
    // Blocks until one of the three signals comes; Stop makes Run return so that join can finish,
    // and the status is 1 only when Run reported failure.
    sigwait(&stopSignals, &signal);
    service.Stop();
    serving.join();
    return served ? 0 : 1;
}

}  // namespace zelmora::cli
