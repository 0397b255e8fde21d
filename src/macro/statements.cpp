// Statements: a run, blocks cut into statements, and each kind of statement. Bodies are
// cut out of the statement being run and handed back to ExecuteBlock on every pass.

#include <chrono>
#include <thread>

#include "macro/interpreter.h"
#include "macro/messages.h"
#include "platform/message_pump.h"
#include "text/encoding.h"

namespace zelmora::macro {

namespace {

// BEGIN, REPEAT and CASE open a level; END and UNTIL close one.
int DepthChange(const Token& t) {
    switch (t.word) {
        case Word::Begin:
        case Word::Repeat:
        case Word::Case:
            return 1;
        case Word::End:
        case Word::Until:
            return -1;
        default:
            return 0;
    }
}

bool IsStop(const Cursor& c, std::initializer_list<Word> stops, Op stopOp) {
    if (stopOp != Op::None && c.Is(stopOp)) return true;
    for (Word w : stops)
        if (c.Is(w)) return true;
    return false;
}

// True when the joined text of the span holds sub (tokens never run into each other).
bool SpanContains(const Span& s, std::string_view sub) {
    for (uint32_t i = s.begin; i < s.end; ++i)
        if (s.prog->Text(s.prog->tokens[i]).find(sub) != std::string_view::npos) return true;
    return false;
}

class RunningFlag {
  public:
    explicit RunningFlag(bool& flag) : flag_(flag) { flag_ = true; }
    ~RunningFlag() { flag_ = false; }
    RunningFlag(const RunningFlag&) = delete;
    RunningFlag& operator=(const RunningFlag&) = delete;

  private:
    bool& flag_;
};

}  // namespace

void Interpreter::Execute() {
    if (running_) throw MacroError(text::J("マクロの実行中は新しい実行を始められません"));
    RunningFlag running(running_);
    break_ = continue_ = exit_ = false;
    host_.paused_.store(false);
    host_.stopRequested_.store(false);
    depth_ = 0;
    statementKnown_ = false;
    PurgeProgramVariables();
    DeclareHostRoutines();
    const Program& prog = SourceProgram();
    Span main = ReadProgram(prog);
    try {
        ExecuteBlock(main);
    } catch (MacroError& e) {
        if (statementKnown_) e.SetLine(prog.SourceLineAt(statementOffset_));
        throw;
    }
}

void Interpreter::CheckStop() {
    if (host_.StopRequested()) throw MacroStopped(msg::Stopped());
}

Span Interpreter::Joined(const Cursor& c, uint32_t first) {
    Span s = c.Taken(first);
    if (s.prog->regular) return s;
    return TextSpan(SpanText(s));
}

Span Interpreter::TextSpan(const std::string& text) {
    auto it = joinedTexts_.find(text);
    if (it == joinedTexts_.end()) it = joinedTexts_.emplace(text, BuildProgram(text)).first;
    const Program* p = it->second.get();
    return {p, 0, static_cast<uint32_t>(p->tokens.size())};
}

// StatementList: Statement { ";" Statement }, cut at the ";" of nesting depth 0; empty
// statements are dropped.
void Interpreter::ExecuteBlock(const Span& text) {
    DepthGuard guard(*this);
    platform::CurrentMessagePump().ProcessMessages();
    Cursor c(text);
    while (!c.AtEnd()) {
        uint32_t first = c.Index();
        int depth = 0;
        for (; !c.AtEnd(); c.Next()) {
            if (depth == 0 && c.Is(Op::Semicolon)) break;
            depth += DepthChange(*c.Current());
        }
        Span statement = Joined(c, first);
        c.Next();  // the ";"
        if (statement.begin == statement.end) continue;
        if (break_ || continue_ || exit_) return;
        CheckStop();
        ExecuteStatement(statement);
    }
}

// Statement: Call | Assignment | BeginStatement | BREAK | CONTINUE | EXIT | IfStatement
//          | ForStatement | WhileStatement | RepeatStatement | CaseStatement
void Interpreter::ExecuteStatement(const Span& text) {
    bool outer = text.prog == program_.get();
    uint32_t savedOffset = statementOffset_;
    bool savedKnown = statementKnown_;
    if (outer) {
        statementOffset_ = text.prog->tokens[text.begin].pos;
        statementKnown_ = true;
    }
    Cursor c(text);
    if (c.Kind() != tkIdent) throw MacroError(msg::SyntaxError(c.View()));
    NameEntry& e = EntryOf(c);
    if (e.hasRoutine) {
        c.Next();
        Value ignored;
        CallRoutine(e, c, ignored);
    } else if (e.hasVar) {
        Assign(e, c);
    } else {
        switch (c.Current()->word) {
            case Word::Begin:
                BeginStatement(c);
                break;
            case Word::Break:
                break_ = true;
                break;
            case Word::Continue:
                continue_ = true;
                break;
            case Word::Exit:
                exit_ = true;
                break;
            case Word::If:
                IfStatement(c);
                break;
            case Word::For:
                ForStatement(c);
                break;
            case Word::While:
                WhileStatement(c);
                break;
            case Word::Repeat:
                RepeatStatement(c);
                break;
            case Word::Case:
                CaseStatement(c);
                break;
            default:
                throw MacroError(msg::SyntaxError(c.View()));
        }
    }
    // An error leaves the failing statement's place for Execute to report.
    statementOffset_ = savedOffset;
    statementKnown_ = savedKnown;
}

// Assignment: Variable ":=" Expr, the Expr evaluated in the variable's type.
void Interpreter::Assign(NameEntry& entry, Cursor& c) {
    VariableRecord& v = entry.var;
    if (v.ReadOnly) throw MacroError(msg::ReadOnly(c.View()));
    c.Next();
    if (!c.Is(Op::Assign)) throw MacroError(msg::SyntaxError(c.View()));
    c.Next();
    Span expr = c.Rest();
    int32_t err = 0;
    switch (v.Type) {
        case ValueType::Integer: {
            v.IntValue = EvalInt(expr);
            if (!v.IsObject || !host_.IntObjParam) return;
            int64_t value = v.IntValue;
            host_.IntObjParam(v.Name, v.Index, 1, err, value);
            break;
        }
        case ValueType::Real: {
            v.RealValue = EvalReal(expr);
            if (!v.IsObject || !host_.RealObjParam) return;
            double value = v.RealValue;
            host_.RealObjParam(v.Name, v.Index, 1, err, value);
            break;
        }
        case ValueType::String: {
            v.StrValue = CutAtNul(EvalStr(expr));
            if (!v.IsObject || !host_.StrObjParam) return;
            std::string value = v.StrValue;
            host_.StrObjParam(v.Name, v.Index, 1, err, value);
            break;
        }
    }
    // A host that refuses a write says so like for a read.
    if (err != 0) RaiseHostError(err);
}

// Body: BEGIN StatementList END | ELSE StatementList END | REPEAT StatementList UNTIL
//     | Statement
// Block mode from BEGIN/ELSE to END or from REPEAT to UNTIL; otherwise one simple statement
// up to ";" or, while it holds no IF, up to ELSE.
Span Interpreter::ExtractStatement(Cursor& c) {
    int depth = 0;
    if (c.Is(Word::Begin) || c.Is(Word::Else) || c.Is(Word::Repeat)) {
        Word closing = c.Is(Word::Repeat) ? Word::Until : Word::End;
        c.Next();
        uint32_t first = c.Index();
        if (c.Is(Word::End) || c.Is(Word::Until)) return Joined(c, first);
        for (; !c.AtEnd(); c.Next()) {
            if (depth == 0 && c.Is(closing)) break;
            depth += DepthChange(*c.Current());
        }
        return Joined(c, first);
    }
    uint32_t first = c.Index();
    int ifs = 0;
    for (; !c.AtEnd(); c.Next()) {
        if (depth == 0 && (c.Is(Op::Semicolon) || (c.Is(Word::Else) && ifs == 0))) break;
        depth += DepthChange(*c.Current());
        if (c.Is(Word::If)) ++ifs;
    }
    return Joined(c, first);
}

// The current token in any case, then every token up to a stop word; no nesting.
Span Interpreter::CollectUntil(Cursor& c, std::initializer_list<Word> stops, Op stopOp) {
    uint32_t first = c.Index();
    c.Next();
    while (!c.AtEnd() && !IsStop(c, stops, stopOp)) c.Next();
    return Joined(c, first);
}

// BeginStatement: BEGIN StatementList END [ ";" ]
void Interpreter::BeginStatement(Cursor& c) {
    Span body = ExtractStatement(c);
    ExecuteBlock(body);
    if (c.Is(Word::End)) {
        c.Next();
        if (c.Is(Op::Semicolon)) c.Next();
    }
}

// IfStatement: IF Expr THEN Body [ ELSE Body ]
void Interpreter::IfStatement(Cursor& c) {
    c.Next();
    Span condition = CollectUntil(c, {Word::Then});
    if (c.Is(Word::Then)) c.Next();
    if (c.AtEnd()) throw MacroError(msg::SyntaxError("if"));
    Span thenBranch = ExtractStatement(c);
    if (c.Is(Word::End)) c.Next();
    bool taken = EvalInt(condition) != 0;
    if (taken) ExecuteBlock(thenBranch);
    if (c.Is(Word::Else)) {
        c.Next();
        Span elseBranch = ExtractStatement(c);
        if (!taken) ExecuteBlock(elseBranch);
    }
    if (c.Is(Word::End)) c.Next();
    if (c.Is(Op::Semicolon)) c.Next();
}

// ForStatement: FOR IntegerVariable ":=" Expr ( TO | DOWNTO ) Expr DO Body
void Interpreter::ForStatement(Cursor& c) {
    c.Next();
    if (c.Kind() != tkIdent) throw MacroError(msg::SyntaxError("for"));
    NameEntry& e = EntryOf(c);
    if (!e.hasVar || e.var.Type != ValueType::Integer || e.var.ReadOnly)
        throw MacroError(msg::SyntaxError("for"));
    Span start = CollectUntil(c, {Word::To, Word::Downto});
    if (!SpanContains(start, ":=") || c.AtEnd()) throw MacroError(msg::SyntaxError("for"));
    bool upward = c.Is(Word::To);
    c.Next();
    ExecuteBlock(start);
    int32_t from = static_cast<int32_t>(e.var.IntValue);
    Span endExpr = CollectUntil(c, {Word::Do});
    if (c.AtEnd()) throw MacroError(msg::SyntaxError("for"));
    c.Next();
    int32_t to = static_cast<int32_t>(EvalInt(endExpr));
    Span body = ExtractStatement(c);
    int64_t step = upward ? 1 : -1;
    for (int64_t i = from; upward ? i <= to : i >= to; i += step) {
        CheckStop();
        e.var.IntValue = i;
        continue_ = false;
        ExecuteBlock(body);
        if (exit_ || break_) break;
    }
    break_ = continue_ = false;
}

// WhileStatement: WHILE Expr DO Body
void Interpreter::WhileStatement(Cursor& c) {
    c.Next();
    Span condition = CollectUntil(c, {Word::Do});
    if (c.AtEnd()) throw MacroError(msg::SyntaxError("while"));
    c.Next();
    Span body = ExtractStatement(c);
    for (;;) {
        CheckStop();
        if (EvalInt(condition) == 0) break;
        continue_ = false;
        ExecuteBlock(body);
        if (exit_ || break_) break;
    }
    break_ = continue_ = false;
}

// RepeatStatement: REPEAT StatementList UNTIL Expr
void Interpreter::RepeatStatement(Cursor& c) {
    Span body = ExtractStatement(c);
    if (c.Is(Word::Until)) c.Next();
    Span condition = CollectUntil(c, {}, Op::Semicolon);
    c.Next();
    for (;;) {
        CheckStop();
        continue_ = false;
        ExecuteBlock(body);
        if (exit_ || break_) break;
        if (EvalInt(condition) != 0) break;
    }
    break_ = continue_ = false;
}

// CaseStatement: CASE Expr OF Branch { Branch } [ ELSE StatementList ] END [ ";" ]
// Branch: Labels ":" Body [ ";" ]
void Interpreter::CaseStatement(Cursor& c) {
    c.Next();
    Span selectorText = CollectUntil(c, {Word::Of});
    if (c.AtEnd()) throw MacroError(msg::MissingOf("case"));
    c.Next();
    int64_t selector = EvalInt(selectorText);
    bool ran = false;
    for (;;) {
        Span labels = CollectUntil(c, {}, Op::Colon);
        if (!c.Is(Op::Colon)) throw MacroError(msg::BadExpression("case"));
        c.Next();
        Span branch = ExtractStatement(c);
        if (LabelsMatch(labels, selector)) {
            ExecuteBlock(branch);
            ran = true;
        }
        if (c.Is(Word::End)) c.Next();
        if (c.Is(Op::Semicolon)) c.Next();
        if (c.Is(Word::Else) || c.Is(Word::End) || c.AtEnd()) break;
    }
    if (c.Is(Word::Else)) {
        Span elsePart = ExtractStatement(c);
        if (!ran) ExecuteBlock(elsePart);
    }
    if (!c.Is(Word::End)) throw MacroError(msg::MissingEnd("case"));
    c.Next();
    if (c.Is(Op::Semicolon)) c.Next();
}

// Labels: Label { "," Label }    Label: Expr [ ".." Expr ]
// Items cut at "," outside parentheses; "low..high" or one value; the first item that
// holds the selector matches and the rest are not evaluated.
bool Interpreter::LabelsMatch(const Span& labels, int64_t selector) {
    Cursor c(labels);
    while (!c.AtEnd()) {
        uint32_t first = c.Index();
        int depth = 0;
        for (; !c.AtEnd(); c.Next()) {
            if (depth == 0 && c.Is(Op::Comma)) break;
            if (c.Is(Op::LParen)) ++depth;
            if (c.Is(Op::RParen)) --depth;
        }
        Span item = Joined(c, first);
        c.Next();
        int64_t low = 0, high = 0;
        // The text is cut at its first "..", which may stand inside a string literal.
        uint32_t range = item.end;
        for (uint32_t i = item.begin; i < item.end && range == item.end; ++i)
            if (item.prog->Text(item.prog->tokens[i]).find("..") != std::string_view::npos)
                range = i;
        if (range == item.end) {
            low = high = EvalInt(item);
        } else if (item.prog->tokens[range].op == Op::Range) {
            low = EvalInt({item.prog, item.begin, range});
            high = EvalInt({item.prog, range + 1, item.end});
        } else {
            std::string text = SpanText(item);
            size_t cut = text.find("..");
            low = EvalInt(TextSpan(text.substr(0, cut)));
            high = EvalInt(TextSpan(text.substr(cut + 2)));
        }
        if (low <= selector && selector <= high) return true;
    }
    return false;
}

}  // namespace zelmora::macro
