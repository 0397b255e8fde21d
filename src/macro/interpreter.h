#pragma once
// The inside of TPoorPascal: name tables, run state and the stages that run a program
// straight from its tokens (declarations, expressions, statements, built-ins).

#include <cstdint>
#include <deque>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "macro/poor_pascal.h"
#include "macro/program.h"

namespace zelmora::macro {

// Everything one name stands for. Entries are never removed (declarations come and go
// by their flags), so a token can keep a pointer to its entry.
struct NameEntry {
    bool hasVar = false;
    VariableRecord var;
    bool hasRoutine = false;
    RoutineRecord routine;
    // Argument lists of the calls in progress, reused from call to call (a deque, so that a
    // nested call adding one leaves the outer calls' lists where they are).
    std::deque<ArgumentList> frames;
    size_t activeCalls = 0;
};

// The result of a call: the field of the routine's result type.
struct Value {
    int64_t i = 0;
    double r = 0;
    std::string s;
};

// A prototype line read as far as it goes; the duplicate-name test comes between the
// name and the parameters, so it is made when the routine is entered.
struct Prototype {
    std::string earlyError;  // before the name was read
    std::string lateError;   // after it
    RoutineRecord record;
};

enum class ExprKind { Integer, Real, String, Untyped };

class Interpreter {
  public:
    explicit Interpreter(TPoorPascal& host);

    void Execute();

    NameEntry* Find(std::string_view name) const;
    // The entry of name, made empty when the name is new.
    NameEntry& Resolve(std::string_view name);
    void DeclareVariable(VariableRecord record);
    void DeclareRoutine(std::string_view line, bool builtIn);

  private:
    // declarations.cpp
    const Prototype& ParsePrototype(std::string_view line);
    void PurgeProgramVariables();
    void DeclareHostRoutines();
    Span ReadProgram(const Program& prog);
    void ReadVarGroup(Cursor& c);
    const Program& SourceProgram();

    // expressions.cpp
    NameEntry& EntryOf(const Cursor& c);
    ExprKind ExprType(const Cursor& c);
    int64_t EvalInt(const Span& s);
    double EvalReal(const Span& s);
    std::string EvalStr(const Span& s);
    int64_t AnyAsInt(Cursor& c);
    double AnyAsReal(Cursor& c);
    int64_t IntExpr(Cursor& c);
    int64_t IntSimple(Cursor& c);
    int64_t IntTerm(Cursor& c);
    int64_t IntFactor(Cursor& c);
    int64_t IntPrimary(Cursor& c);
    double RealExpr(Cursor& c);
    double RealSimple(Cursor& c);
    double RealTerm(Cursor& c);
    double RealFactor(Cursor& c);
    double RealPrimary(Cursor& c);
    std::string StrExpr(Cursor& c);
    std::string StrSimple(Cursor& c);
    std::string StrFactor(Cursor& c);
    std::string StrPrimary(Cursor& c);
    NameEntry& TypedName(Cursor& c, bool (*accepts)(ValueType));
    int64_t ReadInt(VariableRecord& v);
    double ReadReal(VariableRecord& v);
    std::string ReadStr(VariableRecord& v);
    void CallRoutine(NameEntry& entry, Cursor& c, Value& result);
    void CallHost(const RoutineRecord& r, const ArgumentList& args, Value& result);
    [[noreturn]] void RaiseHostError(int32_t code);

    // statements.cpp
    void ExecuteBlock(const Span& text);
    void ExecuteStatement(const Span& text);
    void Assign(NameEntry& entry, Cursor& c);
    void BeginStatement(Cursor& c);
    void IfStatement(Cursor& c);
    void ForStatement(Cursor& c);
    void WhileStatement(Cursor& c);
    void RepeatStatement(Cursor& c);
    void CaseStatement(Cursor& c);
    bool LabelsMatch(const Span& labels, int64_t selector);
    Span ExtractStatement(Cursor& c);
    Span CollectUntil(Cursor& c, std::initializer_list<Word> stops, Op stopOp = Op::None);
    // The tokens from first to the current one as a text of their own.
    Span Joined(const Cursor& c, uint32_t first);
    Span TextSpan(const std::string& text);
    void CheckStop();

    // builtins.cpp
    void CallBuiltIn(const RoutineRecord& r, const ArgumentList& args, const Cursor& c,
                     Value& result);
    void BuiltInProcedure(const RoutineRecord& r, const ArgumentList& args, const Cursor& c);
    std::string BuiltInString(const RoutineRecord& r, const ArgumentList& args, const Cursor& c);
    int64_t BuiltInInteger(const RoutineRecord& r, const ArgumentList& args, const Cursor& c);
    double BuiltInReal(const RoutineRecord& r, const ArgumentList& args, const Cursor& c);
    void Pause();
    void Sleep(int64_t milliseconds);

    friend class DepthGuard;

    TPoorPascal& host_;
    std::unordered_map<std::string, std::unique_ptr<NameEntry>> names_;  // upper-case keys
    std::vector<NameEntry*> programVars_;
    std::vector<NameEntry*> hostRoutines_;
    std::unordered_map<std::string, Prototype> prototypes_;
    std::vector<std::string> declaredPrototypeLines_;
    bool hostRoutinesCurrent_ = false;

    std::unique_ptr<Program> program_;
    std::vector<std::string> programSource_;
    // Texts joined out of a program that is not Regular, scanned once each.
    std::unordered_map<std::string, std::unique_ptr<Program>> joinedTexts_;

    bool break_ = false;
    bool continue_ = false;
    bool exit_ = false;
    bool running_ = false;
    int depth_ = 0;
    // Where the statement in progress starts, for the line of an error.
    uint32_t statementOffset_ = 0;
    bool statementKnown_ = false;
};

// Counts the recursion of blocks, calls and parenthesised expressions, so that a program
// nested without end fails with a message instead of exhausting the stack.
class DepthGuard {
  public:
    static constexpr int kMaxDepth = 1000;
    explicit DepthGuard(Interpreter& in);
    ~DepthGuard() { --in_.depth_; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;

  private:
    Interpreter& in_;
};

// A string value longer than this ends the run: far above any line a user converts,
// far below what would exhaust memory (s := s + s doubles at every step).
inline constexpr size_t kMaxStringBytes = size_t{64} << 20;
// Throws MacroError when joining texts of a and b bytes would pass kMaxStringBytes.
void CheckStringGrowth(size_t a, size_t b);

// A String value as stored: up to its first NUL.
inline std::string CutAtNul(std::string s) {
    size_t n = s.find('\0');
    if (n != std::string::npos) s.resize(n);
    return s;
}

}  // namespace zelmora::macro
