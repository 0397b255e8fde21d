/*
 * Open and save dialogs on the terminal and as a test fake, plus the slot that returns the console
 * ones until others are installed. The console forms loop on AskPath. An open dialog repeats until
 * the path names a regular file, and a save dialog until the path is new or the user agrees to
 * replace it. An empty answer, end of input or no terminal cancels. The fake records each request
 * and takes its answer from a queue.
 */
#include "platform/file_dialogs.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>

#include "text/encoding.h"

namespace zelmora::platform {

namespace {

ConsoleFileDialogs consoleFileDialogs;
ServiceSlot<FileDialogs> fileDialogsSlot{consoleFileDialogs};

bool Interactive() {
    return isatty(STDIN_FILENO) != 0;
}

bool IsRegularFile(const std::string& path) {
    // stat follows symbolic links, so a link to a regular file counts as one; a folder does not.
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool Exists(const std::string& path) {
    // Anything stat can reach counts, folders included.
    struct stat st {};
    return stat(path.c_str(), &st) == 0;
}

// Asks for a path on the terminal; nothing on an empty answer or without a terminal.
std::optional<std::string> AskPath(const std::string& title, const FileFilter& filter) {
    std::string shown = text::SjisToUtf8(title, text::Unmappable::Substitute);
    // The filter pattern is printed as given; the title is converted from CP932 to UTF-8.
    std::fprintf(stderr, "[%s] (%s) path: ", shown.c_str(), filter.pattern.c_str());
    if (!Interactive()) {
        std::fprintf(stderr, "\n");
        return std::nullopt;
    }
    std::string answer;
    if (!std::getline(std::cin, answer) || answer.empty()) return std::nullopt;
    return answer;
}

bool AskYes(const std::string& question) {
    std::fprintf(stderr, "%s [y/N] ", question.c_str());
    std::string answer;
    if (!std::getline(std::cin, answer)) return false;
    // Only "y", "Y" and "yes" agree; any other line, and end of input, refuse.
    return answer == "y" || answer == "Y" || answer == "yes";
}

}  // namespace

template <>
ServiceSlot<FileDialogs>& SlotOf<FileDialogs>() {
    return fileDialogsSlot;
}

std::optional<std::string> ConsoleFileDialogs::OpenFileName(const std::string& title,
                                                            const FileFilter& filter) {
    for (;;) {
        std::optional<std::string> path = AskPath(title, filter);
        if (!path || IsRegularFile(*path)) return path;
        std::fprintf(stderr, "%s: no such file\n", path->c_str());
    }
}

std::optional<std::string> ConsoleFileDialogs::SaveFileName(const std::string& title,
                                                            const FileFilter& filter) {
    for (;;) {
        std::optional<std::string> path = AskPath(title, filter);
        if (!path || !Exists(*path)) return path;
        // A refusal asks for another path rather than cancelling.
        if (AskYes(*path + " exists. Replace it?")) return path;
    }
}

std::optional<std::string> FakeFileDialogs::Answer(bool save, const std::string& title,
                                                   const FileFilter& filter,
                                                   const std::string& initialPath) {
    // Each request is recorded before it is answered, so cancelled dialogs appear in shown too;
    // the plain forms record initialPath as "".
    shown.push_back({save, title, filter, initialPath});
    // A queued nullopt cancels just as an empty queue does.
    if (answers.empty()) return std::nullopt;
    std::optional<std::string> answer = answers.front();
    answers.pop_front();
    return answer;
}

std::optional<std::string> FakeFileDialogs::OpenFileName(const std::string& title,
                                                         const FileFilter& filter) {
    return Answer(false, title, filter);
}

std::optional<std::string> FakeFileDialogs::OpenFileNameAt(const std::string& title,
                                                           const FileFilter& filter,
                                                           const std::string& initialPath) {
    return Answer(false, title, filter, initialPath);
}

std::optional<std::string> FakeFileDialogs::SaveFileName(const std::string& title,
                                                         const FileFilter& filter) {
    return Answer(true, title, filter);
}

std::optional<std::string> FakeFileDialogs::SaveFileNameAt(const std::string& title,
                                                           const FileFilter& filter,
                                                           const std::string& initialPath) {
    return Answer(true, title, filter, initialPath);
}

}  // namespace zelmora::platform
