#include "text/text_input.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_dir.h"

namespace zelmora::text {
namespace {

using E = TextEncoding;

// 東京 in each encoding, and the mark of each.
const std::string kUtf8 = "\xE6\x9D\xB1\xE4\xBA\xAC";
const std::string kSjis = "\x93\x8C\x8B\x9E";
const std::string kU16Le = std::string("\x71\x67\xAC\x4E", 4);
const std::string kU16Be = std::string("\x67\x71\x4E\xAC", 4);
const std::string kUtf8Mark = "\xEF\xBB\xBF";

std::string Le(const std::string& ascii) {
    std::string out;
    for (char c : ascii) out += std::string{c, '\0'};
    return out;
}
std::string Be(const std::string& ascii) {
    std::string out;
    for (char c : ascii) out += std::string{'\0', c};
    return out;
}

// "東京", "a" as two lines in every form a user hands in: each encoding, with and without a
// mark, with LF and CR LF.
struct Fixture {
    const char* name;
    std::string bytes;
    TextForm form;
};
std::vector<Fixture> Fixtures() {
    std::vector<Fixture> all;
    for (LineEnd end : {LineEnd::Lf, LineEnd::CrLf}) {
        std::string nl = end == LineEnd::CrLf ? "\r\n" : "\n";
        all.push_back({"utf-8", kUtf8 + nl + "a" + nl, {E::Utf8, false, end}});
        all.push_back({"utf-8 mark", kUtf8Mark + kUtf8 + nl + "a" + nl, {E::Utf8, true, end}});
        all.push_back({"cp932", kSjis + nl + "a" + nl, {E::Cp932, false, end}});
        all.push_back(
            {"utf-16le", "\xFF\xFE" + kU16Le + Le(nl) + Le("a") + Le(nl), {E::Utf16Le, true, end}});
        all.push_back(
            {"utf-16be", "\xFE\xFF" + kU16Be + Be(nl) + Be("a") + Be(nl), {E::Utf16Be, true, end}});
    }
    return all;
}

std::string Describe(const TextForm& f) {
    return EncodingLabel(f) + (f.lineEnd == LineEnd::CrLf ? " CRLF" : " LF");
}

// Bytes through a pipe, written by a thread so that large inputs do not block.
class Pipe {
  public:
    explicit Pipe(std::string bytes) {
        int fds[2];
        if (pipe(fds) != 0) throw std::runtime_error("pipe");
        read_ = fds[0];
        writer_ = std::thread([fd = fds[1], bytes = std::move(bytes)] {
            size_t done = 0;
            while (done < bytes.size()) {
                ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
                if (n <= 0) break;
                done += static_cast<size_t>(n);
            }
            close(fd);
        });
    }
    ~Pipe() {
        close(read_);
        writer_.join();
    }
    int Fd() const { return read_; }

  private:
    int read_;
    std::thread writer_;
};

std::vector<std::string> ReadAll(TextLineReader& reader) {
    std::vector<std::string> lines;
    for (SjisString line; reader.ReadLine(line);) lines.push_back(line);
    return lines;
}

TEST(DetectTextForm, TellsEveryFormUsersHandIn) {
    for (const auto& f : Fixtures()) {
        Detection d = DetectTextForm(f.bytes);
        EXPECT_EQ(Describe(d.form), Describe(f.form)) << f.name;
        EXPECT_EQ(d.form.mark, f.form.mark) << f.name;
        EXPECT_TRUE(d.lineEndSeen) << f.name;
        EXPECT_FALSE(d.unreadable) << f.name;
    }
}

TEST(DetectTextForm, LineEndsAndDoubtfulTexts) {
    struct Case {
        const char* name;
        std::string bytes;
        E encoding;
        LineEnd end;
        bool ambiguous, unreadable, seen;
    } cases[] = {
        {"empty", "", E::Utf8, LineEnd::Lf, false, false, false},
        {"ascii without an end", "100-0001", E::Utf8, LineEnd::Lf, false, false, false},
        {"mixed ends are CR LF", "a\r\nb\nc\n", E::Cp932, LineEnd::CrLf, false, false, true},
        // ASCII reads alike in both; CR LF without a mark is how Windows programs save it
        {"ascii LF", "a\nb\n", E::Utf8, LineEnd::Lf, false, false, true},
        {"utf-8 CR LF", kUtf8 + "\r\n" + kUtf8 + "\xE3\x81\x82\r\n", E::Utf8, LineEnd::CrLf, false,
         false, true},
        // ﾃｽ in CP932 is also "ý" in UTF-8: both read, differently; UTF-8 holds, said so
        {"both readings", "\xC3\xBD\n", E::Utf8, LineEnd::Lf, true, false, true},
        {"cp932 only", kSjis + "\r\n", E::Cp932, LineEnd::CrLf, false, false, true},
        // neither: the reading that goes further is taken (CP932 fails at line 3, UTF-8 at 2)
        {"neither", "a\n" + kSjis + "\n\xFF\n", E::Cp932, LineEnd::Lf, false, true, true},
        {"cut UTF-8 at the end", kUtf8 + kUtf8.substr(0, 2), E::Cp932, LineEnd::Lf, false, false,
         false},
    };
    for (const auto& c : cases) {
        Detection d = DetectTextForm(c.bytes);
        EXPECT_EQ(d.form.encoding, c.encoding) << c.name;
        EXPECT_EQ(d.form.lineEnd, c.end) << c.name;
        EXPECT_EQ(d.ambiguous, c.ambiguous) << c.name;
        EXPECT_EQ(d.unreadable, c.unreadable) << c.name;
        EXPECT_EQ(d.lineEndSeen, c.seen) << c.name;
    }
    EXPECT_EQ(DetectTextForm("", LineEnd::CrLf).form.lineEnd, LineEnd::CrLf);
}

TEST(FormDetector, AHeadMayEndInsideACharacterAndPiecesMayCutAnything) {
    std::string text = kUtf8Mark + kUtf8 + "\r\n" + kUtf8 + "\r\n";
    FormDetector pieces;
    for (char c : text) pieces.Feed(std::string_view(&c, 1));
    Detection d = pieces.Finish(true, LineEnd::Lf);
    EXPECT_EQ(Describe(d.form), "UTF-8 with BOM CRLF");

    FormDetector head;
    head.Feed(kUtf8 + "\n" + kUtf8.substr(0, 4));
    EXPECT_EQ(head.Finish(false, LineEnd::Lf).form.encoding, E::Utf8);
    EXPECT_FALSE(head.Finish(false, LineEnd::Lf).unreadable);
}

TEST(ClipboardLineEnds, LfOnlyWhenNoCrIsThere) {
    EXPECT_EQ(ClipboardLineEnds("abc\ndef"), LineEnd::Lf);
    EXPECT_EQ(ClipboardLineEnds("abc\r\ndef"), LineEnd::CrLf);
    EXPECT_EQ(ClipboardLineEnds("a\r\nb\nc"), LineEnd::CrLf);  // a cell's own LF in a CR LF list
    EXPECT_EQ(ClipboardLineEnds("abc"), LineEnd::CrLf);
}

TEST(ParseEncodingName, KnowsTheNamesOfTheCommandLine) {
    EXPECT_EQ(EncodingLabel(*ParseEncodingName("UTF-8")), "UTF-8");
    EXPECT_EQ(EncodingLabel(*ParseEncodingName("utf-8-bom")), "UTF-8 with BOM");
    EXPECT_EQ(EncodingLabel(*ParseEncodingName("utf-16le")), "UTF-16LE");
    EXPECT_EQ(EncodingLabel(*ParseEncodingName("utf-16be")), "UTF-16BE");
    EXPECT_EQ(EncodingLabel(*ParseEncodingName("Shift_JIS")), "CP932");
    EXPECT_FALSE(ParseEncodingName("latin1"));
}

TEST(TextLineReader, ReadsEveryFormFromAFileAndAPipeAndWritesItBackByteForByte) {
    test::TempDir dir;
    for (const auto& f : Fixtures()) {
        dir.Write("in.txt", f.bytes);
        int fd = open(dir.File("in.txt").c_str(), O_RDONLY);
        ASSERT_GE(fd, 0);
        TextLineReader file(fd, std::nullopt, LineEnd::Lf);
        EXPECT_EQ(ReadAll(file), (std::vector<std::string>{kSjis, "a"})) << f.name;
        close(fd);

        Pipe pipe(f.bytes);
        TextLineReader stream(pipe.Fd(), std::nullopt, LineEnd::Lf);
        EXPECT_EQ(Describe(stream.Detected().form), Describe(f.form)) << f.name;
        EXPECT_EQ(ReadAll(stream), (std::vector<std::string>{kSjis, "a"})) << f.name;

        TextEncoder out(stream.Detected().form);
        EXPECT_EQ(out.Encode(kSjis + "\na\n"), f.bytes) << f.name;
    }
}

TEST(TextLineReader, ALineThatCannotBeReadIsAnErrorNamingIt) {
    struct Case {
        const char* name;
        std::string bytes;
        int64_t line;
        const char* reason;
    } cases[] = {
        {"not in CP932", "a\n" + kUtf8 + "\n\xF0\x9F\x98\x80\n", 3,
         "holds a character that Shift_JIS (CP932) cannot hold (U+1F600)"},
        {"broken UTF-8 after a mark", kUtf8Mark + "a\nb\n\xFF\n", 3, "is not valid UTF-8"},
        {"broken CP932", "a\n" + kSjis + "\n\x82\n", 3, "is not valid CP932 (Shift_JIS)"},
        {"lone surrogate", "\xFF\xFE" + Le("a\n") + std::string("\x00\xD8", 2) + Le("\n"), 2,
         "is not valid UTF-16"},
    };
    test::TempDir dir;
    for (const auto& c : cases) {
        dir.Write("in.txt", c.bytes);
        int fd = open(dir.File("in.txt").c_str(), O_RDONLY);
        TextLineReader reader(fd, std::nullopt, LineEnd::Lf);
        try {
            ReadAll(reader);
            ADD_FAILURE() << c.name << ": no error";
        } catch (const TextInputError& e) {
            EXPECT_EQ(e.line, c.line) << c.name;
            EXPECT_EQ(e.reason, c.reason) << c.name;
        }
        close(fd);
    }
}

// A stream is told by its head: CP932 after a long ASCII head is an error at its line, not
// a quiet mixture.
TEST(TextLineReader, AStreamIsToldByItsHead) {
    std::string head;
    for (int i = 0; i < 20000; ++i) head += "100-0001\n";
    Pipe pipe(head + kSjis + "\n");
    TextLineReader reader(pipe.Fd(), std::nullopt, LineEnd::Lf);
    EXPECT_EQ(reader.Detected().form.encoding, E::Utf8);
    try {
        ReadAll(reader);
        ADD_FAILURE() << "no error";
    } catch (const TextInputError& e) {
        EXPECT_EQ(e.line, 20001);
    }
}

// A program that writes one line and waits for the answer is not kept waiting for a head.
TEST(TextLineReader, AWholeLineOfAPipeThatStaysOpenIsEnoughToStart) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    std::string line = kSjis + "\r\n";
    ASSERT_EQ(write(fds[1], line.data(), line.size()), static_cast<ssize_t>(line.size()));
    TextLineReader reader(fds[0], std::nullopt, LineEnd::Lf);
    EXPECT_EQ(Describe(reader.Detected().form), "CP932 CRLF");
    SjisString read;
    ASSERT_TRUE(reader.ReadLine(read));
    EXPECT_EQ(read, kSjis);
    int waits = 0;
    reader.beforeWait = [&] {
        ++waits;
        close(fds[1]);  // the writer ends while the reader waits
    };
    EXPECT_FALSE(reader.ReadLine(read));
    EXPECT_EQ(waits, 1);
    close(fds[0]);
}

// Asked to, a reader ends a line at a lone CR as at LF and CR LF, from a file and from a
// pipe, in every encoding.
TEST(TextLineReader, ALoneCrEndsALine) {
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::string> lines;
    } cases[] = {
        {"between two lines", "A\rB\n", {"A", "B"}},
        {"only CRs", "A\rB\rC", {"A", "B", "C"}},
        {"at the very end", "A\r", {"A"}},
        {"an empty line between", "A\r\rB\r\n", {"A", "", "B"}},
        {"mixed with CR LF and LF", "A\r\nB\rC\nD", {"A", "B", "C", "D"}},
        {"CP932", kSjis + "\r" + kSjis + "\r\n", {kSjis, kSjis}},
        {"UTF-16LE", "\xFF\xFE" + Le("A\rB\r\nC"), {"A", "B", "C"}},
    };
    test::TempDir dir;
    for (const auto& c : cases) {
        dir.Write("in.txt", c.bytes);
        int fd = open(dir.File("in.txt").c_str(), O_RDONLY);
        TextLineReader file(fd, std::nullopt, LineEnd::Lf);
        file.loneCrEndsLine = true;
        EXPECT_EQ(ReadAll(file), c.lines) << c.name;
        close(fd);
        Pipe pipe(c.bytes);
        TextLineReader stream(pipe.Fd(), std::nullopt, LineEnd::Lf);
        stream.loneCrEndsLine = true;
        EXPECT_EQ(ReadAll(stream), c.lines) << c.name;
    }
    // Without it (line macros' files) a lone CR stays in its line.
    Pipe pipe("A\rB\r\nC\n");
    TextLineReader plain(pipe.Fd(), std::nullopt, LineEnd::Lf);
    EXPECT_EQ(ReadAll(plain), (std::vector<std::string>{"A\rB", "C"}));
}

// A CR that is the last byte read so far may be the first half of CR LF: the reader waits
// for the next byte rather than answer an empty line that is not there.
TEST(TextLineReader, ACrLfSplitBetweenTwoReadsIsOneLineEnd) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    std::thread writer([fd = fds[1]] {
        for (const char* piece : {"A\r", "\nB\r", "\nC\r"}) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            if (write(fd, piece, strlen(piece)) < 0) break;
        }
        close(fd);
    });
    TextLineReader reader(fds[0], ParseEncodingName("utf-8"), LineEnd::Lf);
    reader.loneCrEndsLine = true;
    EXPECT_EQ(ReadAll(reader), (std::vector<std::string>{"A", "B", "C"}));
    writer.join();
    close(fds[0]);
}

TEST(TextLineReader, AForcedEncodingReadsAndKeepsTheLineEnds) {
    test::TempDir dir;
    dir.Write("in.txt", kUtf8Mark + "\xC3\xBD\r\n");
    int fd = open(dir.File("in.txt").c_str(), O_RDONLY);
    TextLineReader reader(fd, ParseEncodingName("utf-8"), LineEnd::Lf);
    EXPECT_EQ(Describe(reader.Detected().form), "UTF-8 CRLF");
    SjisString line;
    EXPECT_THROW(reader.ReadLine(line), TextInputError);  // ý is no CP932 character
    close(fd);

    Pipe pipe("\xC3\xBD\r\n");
    TextLineReader cp932(pipe.Fd(), ParseEncodingName("cp932"), LineEnd::Lf);
    EXPECT_EQ(ReadAll(cp932), std::vector<std::string>{"\xC3\xBD"});
    EXPECT_FALSE(cp932.Detected().ambiguous);
}

TEST(TextEncoder, CountsBytesThatAreNotCp932) {
    TextEncoder utf8(TextForm{E::Utf8, false, LineEnd::Lf});
    EXPECT_EQ(utf8.Encode("a\x82\n"), "a\xEF\xBF\xBD\n");
    EXPECT_EQ(utf8.Substituted(), 1);
    TextEncoder sjis(TextForm{E::Cp932, false, LineEnd::CrLf});
    EXPECT_EQ(sjis.Encode("a\x82\n"), "a\x82\r\n");  // CP932 goes out as it is
}

}  // namespace
}  // namespace zelmora::text
