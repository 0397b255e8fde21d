// The built-in routines, chosen by the Index of their prototype.

#include <chrono>
#include <cmath>
#include <thread>

#include "macro/ansi.h"
#include "macro/conversions.h"
#include "macro/interpreter.h"
#include "macro/messages.h"
#include "macro/process_start.h"
#include "platform/dialogs.h"
#include "platform/message_pump.h"
#include "text/sjis.h"

namespace zelmora::macro {

namespace {

// Keeps only the low 32 bits as two's complement: 0x100000005 becomes 5 and 0xFFFFFFFF becomes -1.
int32_t Low32(int64_t v) {
    return static_cast<int32_t>(static_cast<uint32_t>(v));
}

const std::string& Str(const ArgumentList& a, size_t i) {
    return a[i].Record.StrValue;
}
int64_t Int(const ArgumentList& a, size_t i) {
    return a[i].Record.IntValue;
}
double Real(const ArgumentList& a, size_t i) {
    return a[i].Record.RealValue;
}

// Positions are 1-based bytes: a start below 1 counts as 1 and the length is cut at the end, so
// Copy("abcdef", 0, 3) is "abc" and Copy("abc", 2, 10) is "bc"; a start past the end or a negative
// length gives "".
std::string Copy(const std::string& s, int32_t start, int32_t length) {
    int64_t size = static_cast<int64_t>(s.size());
    int64_t from = start < 1 ? 1 : start;
    if (from > size || length < 0) return "";
    int64_t n = std::min<int64_t>(length, size - from + 1);
    return s.substr(static_cast<size_t>(from - 1), static_cast<size_t>(n));
}

// Returns s unchanged when index is outside 1..size or count is not positive; otherwise removes no
// further than the end, so Delete("abcde", 4, 9) is "abc".
std::string Delete(std::string s, int32_t index, int32_t count) {
    int64_t size = static_cast<int64_t>(s.size());
    if (index < 1 || index > size || count <= 0) return s;
    int64_t n = std::min<int64_t>(count, size - index + 1);
    s.erase(static_cast<size_t>(index - 1), static_cast<size_t>(n));
    return s;
}

// Inserts source into s at index clamped to 1..size+1, so Insert("X", "abc", 10) appends and gives
// "abcX".
std::string Insert(const std::string& source, std::string s, int32_t index) {
    int64_t at = index < 1 ? 1 : index;
    if (at > static_cast<int64_t>(s.size())) at = static_cast<int64_t>(s.size()) + 1;
    s.insert(static_cast<size_t>(at - 1), source);
    return s;
}

// Any byte up to 0x20, space and control characters alike; CP932 trail bytes start at 0x40, so
// trimming byte by byte never splits a double-byte character.
bool IsTrimmed(char c) {
    return static_cast<unsigned char>(c) <= 0x20;
}

std::string TrimLeft(const std::string& s) {
    size_t i = 0;
    while (i < s.size() && IsTrimmed(s[i])) ++i;
    return s.substr(i);
}

std::string TrimRight(const std::string& s) {
    size_t n = s.size();
    while (n > 0 && IsTrimmed(s[n - 1])) --n;
    return s.substr(0, n);
}

// First occurrence that starts on a character, as a 1-based byte position.
int64_t Pos(const std::string& sub, const std::string& s) {
    if (sub.empty() || s.empty()) return 0;
    for (size_t i = 0; i + sub.size() <= s.size();) {
        if (s.compare(i, sub.size(), sub) == 0) return static_cast<int64_t>(i) + 1;
        // Steps over whole double-byte characters, so a match that would begin on a trail byte is
        // never reported.
        i += (text::IsLeadByte(static_cast<unsigned char>(s[i])) && i + 1 < s.size()) ? 2 : 1;
    }
    return 0;
}

int64_t ToInteger(double x, bool round) {
    int64_t r = 0;
    // nearbyint rounds halves to the even neighbour in the default rounding mode.
    if (!RealToInteger(round ? std::nearbyint(x) : x, r))
        throw MacroError(msg::InvalidRealOperation());
    return r;
}

}  // namespace

void Interpreter::CallBuiltIn(const RoutineRecord& r, const ArgumentList& args, const Cursor& c,
                              Value& result) {
    // Procedures leave result untouched; functions fill only the member of result that matches
    // their ResultType.
    if (!r.IsFunction) return BuiltInProcedure(r, args, c);
    switch (r.ResultType) {
        case ValueType::String:
            result.s = BuiltInString(r, args, c);
            break;
        case ValueType::Integer:
            result.i = BuiltInInteger(r, args, c);
            break;
        case ValueType::Real:
            result.r = BuiltInReal(r, args, c);
            break;
    }
}

void Interpreter::BuiltInProcedure(const RoutineRecord& r, const ArgumentList& args,
                                   const Cursor& c) {
    // The Index's top digit sorts the built-ins: 0x0xxx procedures, 0x1xxx string, 0x2xxx integer
    // and 0x3xxx real functions; an Index without a case raises a MacroError with the call's text.
    switch (r.Index) {
        case 0x0001:
            platform::CurrentMessagePump().ProcessMessages();
            break;
        case 0x0002:
            Sleep(Int(args, 0));
            break;
        case 0x0003:
            Pause();
            break;
        default:
            throw MacroError(msg::UnknownBuiltInProc(c.View()));
    }
}

std::string Interpreter::BuiltInString(const RoutineRecord& r, const ArgumentList& a,
                                       const Cursor& c) {
    switch (r.Index) {
        case 0x1001:
            return Copy(Str(a, 0), Low32(Int(a, 1)), Low32(Int(a, 2)));
        case 0x1002:
            return Delete(Str(a, 0), Low32(Int(a, 1)), Low32(Int(a, 2)));
        case 0x1003: {
            auto answer = platform::CurrentDialogs().InputBox(Str(a, 0), Str(a, 1), Str(a, 2));
            // When the dialog gives no answer, the third argument, the default text, is returned.
            return answer ? *answer : Str(a, 2);
        }
        case 0x1004:
            // The growth check takes the sizes of both strings before the insertion is made.
            CheckStringGrowth(Str(a, 0).size(), Str(a, 1).size());
            return Insert(Str(a, 0), Str(a, 1), Low32(Int(a, 2)));
        case 0x1005:
            return std::to_string(Int(a, 0));
        case 0x1006:
            return AnsiLowerCase(Str(a, 0));
        case 0x1007:
            return TrimRight(TrimLeft(Str(a, 0)));
        case 0x1008:
            return TrimLeft(Str(a, 0));
        case 0x1009:
            return TrimRight(Str(a, 0));
        case 0x100A:
            return AnsiUpperCase(Str(a, 0));
        case 0x100B:
            return FloatToStr(Real(a, 0));
        default:
            throw MacroError(msg::UnknownBuiltInFunction(c.View()));
    }
}

int64_t Interpreter::BuiltInInteger(const RoutineRecord& r, const ArgumentList& a,
                                    const Cursor& c) {
    switch (r.Index) {
        case 0x2001:
            return AnsiCompareStr(Str(a, 0), Str(a, 1));
        case 0x2002:
            // The third argument passes true only when it is exactly -1; any other value passes
            // false.
            return ExecProgram(Str(a, 0), Str(a, 1), Int(a, 2) == -1);
        case 0x2003:
            return static_cast<int64_t>(Str(a, 0).size());
        case 0x2004:
            return static_cast<int64_t>(platform::CurrentDialogs().MessageBox(
                Str(a, 0), Str(a, 1), platform::StyleFromFlags(static_cast<uint32_t>(Int(a, 2)))));
        case 0x2005:
            return Pos(Str(a, 0), Str(a, 1));
        case 0x2006:
            return ShellOpen(Str(a, 0), Str(a, 1));
        case 0x2007: {
            int64_t v = 0;
            // Text that does not parse yields 0, not an error.
            return TextToInteger(Str(a, 0), v) ? v : 0;
        }
        case 0x2008:
            // Case-blind search of the host's Define lines for the argument: -1 when found, 0 when
            // not.
            for (const auto& line : host_.Define)
                if (AnsiSameText(line, Str(a, 0))) return -1;
            return 0;
        case 0x2009:
            return ToInteger(Real(a, 0), false);
        case 0x200A:
            return ToInteger(Real(a, 0), true);
        default:
            throw MacroError(msg::UnknownBuiltInFunction(c.View()));
    }
}

double Interpreter::BuiltInReal(const RoutineRecord& r, const ArgumentList& a, const Cursor& c) {
    switch (r.Index) {
        case 0x3001:
            // The fraction keeps the sign of the argument: -2.75 gives -0.75.
            return Real(a, 0) - std::trunc(Real(a, 0));
        case 0x3002:
            return std::trunc(Real(a, 0));
        case 0x3003: {
            double v = 0;
            return TextToReal(Str(a, 0), v) ? v : 0.0;
        }
        default:
            throw MacroError(msg::UnknownBuiltInFunction(c.View()));
    }
}

// Waits for Resume (or a stop request), letting window messages through meanwhile.
void Interpreter::Pause() {
    // paused_ is set before PauseProc runs, so a callback that clears it ends the wait at the
    // first test.
    host_.paused_.store(true);
    if (host_.PauseProc) host_.PauseProc();
    while (host_.paused_.load()) {
        // Each round tests for a stop, pumps window messages and sleeps 10 ms only while still
        // paused.
        CheckStop();
        platform::CurrentMessagePump().ProcessMessages();
        if (host_.paused_.load()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// A negative count returns at once; a stop request ends the wait early.
void Interpreter::Sleep(int64_t milliseconds) {
    using namespace std::chrono;
    // Only the low 32 bits count, so zero, negative values and counts whose low half is negative
    // return at once.
    int32_t ms = Low32(milliseconds);
    if (ms <= 0) return;
    auto until = steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        CheckStop();
        auto now = steady_clock::now();
        if (now >= until) return;
        // Sleeps in slices of at most 50 ms so a stop request is noticed within about that time.
        std::this_thread::sleep_for(std::min<steady_clock::duration>(until - now, 50ms));
    }
}

}  // namespace zelmora::macro
