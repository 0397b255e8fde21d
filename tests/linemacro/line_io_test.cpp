// Cutting clipboard text and files into lines, and writing files that replace others.

#include "linemacro/line_io.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "support/fixtures.h"
#include "support/temp_dir.h"

namespace zelmora::linemacro {
namespace {

using test::Sjis;
using test::TempDir;
using Lines = std::vector<std::string>;
using text::LineEnd;
using text::TextEncoding;

// The CP932 form as ParseEncodingName gives it for "cp932"; FileLines reads with it unless a test
// passes another.
const std::optional<text::TextForm> kCp932 = text::ParseEncodingName("cp932");
// Spelled out for the sinks, whose output bytes the tests compare, with CR LF after each line.
const text::TextForm kCp932CrLf{TextEncoding::Cp932, false, LineEnd::CrLf};

Lines ReadAll(LineSource& source) {
    Lines lines;
    for (std::string line; source.ReadLine(line);) lines.push_back(line);
    return lines;
}

// Sorted names in the folder, leaving out every name that starts with a dot, so "." and ".." never
// appear and listings compare equal whatever readdir's order.
Lines Entries(const TempDir& dir) {
    Lines names;
    DIR* d = opendir(dir.Path().c_str());
    while (dirent* e = readdir(d))
        if (e->d_name[0] != '.') names.push_back(e->d_name);
    closedir(d);
    std::sort(names.begin(), names.end());
    return names;
}

// Writes the bytes to a file in a fresh temporary folder and reads every line back through
// FdLineSource with the given form.
Lines FileLines(const std::string& bytes, std::optional<text::TextForm> encoding = kCp932) {
    TempDir dir;
    dir.Write("in.txt", bytes);
    auto source = FdLineSource::Open(dir.File("in.txt"), encoding);
    return ReadAll(*source);
}

TEST(NextClipboardLine, LinesEndAtTheTextsOwnEndsAndEmptyLinesAfterThemVanish) {
    struct Case {
        std::string text;
        Lines lines;
    } cases[] = {
        {"a\r\n\r\nb", {"a", "b"}},
        {"a\nb", {"a", "b"}},  // LF ends alone: a Linux program's text
        {"a\n\nb\n", {"a", "b"}},
        {"a\r\nb\nc", {"a", "b\nc"}},  // in CR LF text an LF without CR stays inside the line
        {"a\r\r\n\nb\r\n", {"a", "b"}},
        {"a\rb", {"a", "b"}},
        {"\r\na", {"", "a"}},  // the first line may be empty
        {"\nA", {"", "A"}},
        {"", {}},
        {std::string("a\r\nb\0c\r\nd", 9), {"a", "b"}},  // the text ends at a NUL
    };
    // As the cases show, a run of line ends counts as one end, so empty lines after a line vanish,
    // while an empty first line is kept.
    for (const auto& c : cases) {
        ClipboardLineSource source(c.text);
        EXPECT_EQ(ReadAll(source), c.lines) << testing::PrintToString(c.text);
    }
}

TEST(NextClipboardLine, PositionCountsTheSkippedLineEnds) {
    std::string text = "ab\r\n\r\ncd";
    size_t position = 0;
    std::string line;
    ASSERT_TRUE(NextClipboardLine(text, position, line));
    // The first call consumes both CR LF pairs after "ab", 2 + 2 + 2 = 6, so the empty line
    // between them is never returned.
    EXPECT_EQ(position, 6u);
    ASSERT_TRUE(NextClipboardLine(text, position, line));
    EXPECT_EQ(line, "cd");
    EXPECT_EQ(position, text.size());
    EXPECT_FALSE(NextClipboardLine(text, position, line));
}

TEST(FdLineSource, LinesEndAtCrLfOrLf) {
    struct Case {
        std::string bytes;
        Lines lines;
    } cases[] = {
        {"a\r\nb\nc", {"a", "b", "c"}},  // the last line needs no end
        {"a\r\n", {"a"}},
        {"\r\n\r\n", {"", ""}},
        {"a\rb\r\n", {"a\rb"}},  // a lone CR is part of the line
        {"", {}},
        {std::string("a\0b\n", 4), {std::string("a\0b", 3)}},
    };
    // Unlike clipboard text, a file keeps its empty lines, and a NUL byte stays inside its line.
    for (const auto& c : cases)
        EXPECT_EQ(FileLines(c.bytes), c.lines) << testing::PrintToString(c.bytes);
}

TEST(FdLineSource, LinesLongerThanTheBufferAndACrLfSplitBetweenReads) {
    std::string longLine(200000, 'x');
    // A 200000-byte line is longer than one read, so it has to be assembled across reads.
    EXPECT_EQ(FileLines(longLine + "\r\ny"), (Lines{longLine, "y"}));
    // 65535 bytes, then CR as the last byte of the first read and LF as the first of the next
    std::string edge(65535, 'z');
    // The CR ending one read and the LF starting the next still make one line end, leaving no CR
    // on edge.
    EXPECT_EQ(FileLines(edge + "\r\nw\r\n"), (Lines{edge, "w"}));
}

TEST(FdLineSource, Utf8FilesAreConvertedAndACharacterCp932LacksIsAnError) {
    // With no form given, the BOM is dropped and the UTF-8 lines come out as CP932.
    EXPECT_EQ(FileLines("\xEF\xBB\xBF東京\r\n都\n", std::nullopt),
              (Lines{Sjis("東京"), Sjis("都")}));
    TempDir dir;
    dir.Write("in.txt", "ok\n\xF0\x9F\x98\x80\n");  // an emoji
    auto source = FdLineSource::Open(dir.File("in.txt"), std::nullopt);
    std::string line;
    // The first line converts; the error waits until the line holding the emoji is read, and
    // counts lines from 1.
    EXPECT_TRUE(source->ReadLine(line));
    try {
        source->ReadLine(line);
        ADD_FAILURE() << "no error";
    } catch (const LineDecodeError& e) {
        EXPECT_EQ(e.line, 2);
        EXPECT_NE(std::string(e.what()).find(dir.File("in.txt") + ": line 2 holds a character"),
                  std::string::npos)
            << e.what();
    }
}

TEST(FdLineSource, AMissingFileIsAnErrorNamingIt) {
    try {
        FdLineSource::Open("/nonexistent/in.txt", kCp932);
        FAIL();
    } catch (const LineIoError& e) {
        EXPECT_NE(std::string(e.what()).find("/nonexistent/in.txt"), std::string::npos);
    }
}

TEST(FdLineSink, EveryLineGetsCrLfAndAFullDiskIsAWriteError) {
    TempDir dir;
    int fd = open(dir.File("out.txt").c_str(), O_WRONLY | O_CREAT, 0600);
    {
        // The lines given are CP932 and the sink writes them as UTF-8, so the file holds the UTF-8
        // text of the source literal.
        FdLineSink sink(fd, "out.txt", {TextEncoding::Utf8, false, LineEnd::CrLf});
        sink.WriteLine(Sjis("東京"));
        sink.WriteLine("");
        sink.Flush();
    }
    close(fd);
    EXPECT_EQ(dir.Read("out.txt"), "東京\r\n\r\n");

    int full = open("/dev/full", O_WRONLY);
    if (full < 0) GTEST_SKIP() << "/dev/full is not there";
    FdLineSink sink(full, "/dev/full", kCp932CrLf);
    sink.WriteLine("x");
    // WriteLine into /dev/full did not throw, so the failed write shows only when Flush sends the
    // buffered bytes.
    EXPECT_THROW(sink.Flush(), LineWriteError);
    close(full);
}

TEST(ReplacingFileSink, CommitReplacesTheFileKeepingItsMode) {
    TempDir dir;
    dir.Write("out.txt", "old\r\n");
    chmod(dir.File("out.txt").c_str(), 0640);
    {
        ReplacingFileSink sink(dir.File("out.txt"), kCp932CrLf);
        sink.WriteLine("new");
        EXPECT_EQ(dir.Read("out.txt"), "old\r\n");  // nothing under the final name yet
        sink.Commit();
    }
    EXPECT_EQ(dir.Read("out.txt"), "new\r\n");
    struct stat st {};
    ASSERT_EQ(stat(dir.File("out.txt").c_str(), &st), 0);
    // Masking with 07777 compares the permission, setuid, setgid and sticky bits, so the
    // replacement kept the 0640 set before.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST(ReplacingFileSink, WithoutCommitTheDestinationStaysAndNoTemporaryFileIsLeft) {
    TempDir dir;
    dir.Write("out.txt", "old\r\n");
    {
        ReplacingFileSink sink(dir.File("out.txt"), kCp932CrLf);
        sink.WriteLine("half");
    }
    EXPECT_EQ(dir.Read("out.txt"), "old\r\n");
    // Leaving the scope without Commit removes the temporary file, so only the old file is listed.
    EXPECT_EQ(Entries(dir), (Lines{"out.txt"}));
}

TEST(ReplacingFileSink, ASymbolicLinkKeepsPointingToTheReplacedFile) {
    TempDir dir;
    dir.Write("real.txt", "old\r\n");
    ASSERT_EQ(symlink(dir.File("real.txt").c_str(), dir.File("link.txt").c_str()), 0);
    ReplacingFileSink sink(dir.File("link.txt"), kCp932CrLf);
    sink.WriteLine("new");
    sink.Commit();
    struct stat st {};
    // lstat checks the link itself, not its target: it is still a link, and the new text reached
    // the file it points to.
    ASSERT_EQ(lstat(dir.File("link.txt").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(dir.Read("real.txt"), "new\r\n");
}

TEST(ReplacingFileSink, AFolderThatDoesNotExistIsAWriteErrorNamingTheFile) {
    try {
        // The constructor already throws, before any line is written, when the folder cannot take
        // the work file.
        ReplacingFileSink sink("/nonexistent-folder/out.txt", kCp932CrLf);
        FAIL();
    } catch (const LineWriteError& e) {
        EXPECT_NE(std::string(e.what()).find("/nonexistent-folder/out.txt"), std::string::npos);
    }
}

TEST(JoinedTextSink, JoinsWithItsLineEnd) {
    // The separator goes only between lines, so the text has no end after the last.
    JoinedTextSink sink(100, LineEnd::Lf);
    sink.WriteLine("a");
    sink.WriteLine("b");
    EXPECT_EQ(sink.Text(), "a\nb");
}

TEST(JoinedTextSink, JoinsWithCrLfAndRefusesWhatWouldPassTheLimit) {
    // No line end is given, so CR LF is used; 7 is the most bytes the text may hold.
    JoinedTextSink sink(7);
    EXPECT_TRUE(sink.WriteLine(""));  // a leading empty line is joined like any other
    EXPECT_TRUE(sink.WriteLine("ab"));
    // The first line adds no separator and each later line adds CR LF before it, giving 0 + 2 + 2
    // = 4 bytes.
    EXPECT_EQ(sink.Text(), "\r\nab");
    EXPECT_FALSE(sink.WriteLine("cd"));  // 4 + 2 + 2 > 7: the CR LF went in, the line not
    EXPECT_EQ(sink.Text(), "\r\nab\r\n");
    EXPECT_FALSE(sink.WriteLine(""));  // no room for another CR LF
}

}  // namespace
}  // namespace zelmora::linemacro
