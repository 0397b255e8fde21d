// Names and how they come into being: prototype lines, the VAR section, purging.

#include <algorithm>

#include "macro/ansi.h"
#include "macro/conversions.h"
#include "macro/interpreter.h"
#include "macro/messages.h"

namespace zelmora::macro {

namespace {

bool IsBlank(char c) {
    // Counts every control byte and the space as blank. The unsigned cast keeps bytes of 0x80 and
    // above from counting.
    return static_cast<unsigned char>(c) <= 0x20;
}

std::string_view TrimControl(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

// Expects upper-case text and leaves type untouched when it returns false.
bool TypeWord(const std::string& upper, ValueType& type) {
    if (upper == "INTEGER")
        type = ValueType::Integer;
    else if (upper == "REAL")
        type = ValueType::Real;
    else if (upper == "STRING")
        type = ValueType::String;
    else
        return false;
    return true;
}

// The Index clause number: decimal or "$" hexadecimal, 0 unless a 32-bit integer.
int32_t IndexNumber(const std::string& text) {
    int64_t v = 0;
    // Text that TextToInteger rejects gives 0.
    if (!TextToInteger(text, v)) return 0;
    if (v >= INT32_MIN && v <= INT32_MAX) return static_cast<int32_t>(v);
    // TextToInteger has already accepted the text, so any of these characters can only come from a
    // hexadecimal prefix.
    bool hex = text.find_first_of("$xX") != std::string::npos;
    // Hexadecimal may spell the full 32 bits: "$FFFFFFFF" (4294967295) becomes -1, while the
    // decimal "4294967295" gives 0.
    if (hex && v > 0 && v <= 0xFFFFFFFFLL) return static_cast<int32_t>(static_cast<uint32_t>(v));
    return 0;
}

// Group: ParamName { "," ParamName } ":" Type
void ReadGroup(TPPAParser& p, ArgumentList& params, size_t earlierGroups) {
    // Names are collected first and added only once the group's type is known.
    std::vector<std::string> names;
    for (;;) {
        if (p.Kind() != tkIdent) throw MacroError(msg::SyntaxError(p.TokenText()));
        std::string name = p.TokenText();
        // Compares only against the parameters of groups read before this one; earlierGroups is
        // the list size when the group began.
        for (size_t i = 0; i < earlierGroups; ++i)
            if (params[i].Name == name) throw MacroError(msg::DuplicateParameter(name));
        names.push_back(name);
        p.NextToken();
        if (p.TokenText() != ",") break;
        p.NextToken();
    }
    if (p.TokenText() != ":") throw MacroError(msg::SyntaxError(p.TokenText()));
    p.NextToken();
    ValueType type;
    if (!TypeWord(p.TokenUpper(), type)) throw MacroError(msg::SyntaxError(p.TokenText()));
    p.NextToken();
    // A group ends at ";" (another group follows) or ")"; the caller's loop decides which.
    if (p.TokenText() != ";" && p.TokenText() != ")")
        throw MacroError(msg::SyntaxError(p.TokenText()));
    // Each name gets the group's type with zeroed values.
    for (auto& n : names) params.push_back({n, {type, 0, 0, {}}});
}

// Steps after the name: parameters, result type and Index clause.
void ReadPrototypeTail(TPPAParser& p, const std::string& rest, RoutineRecord& r) {
    if (p.TokenText() == "(") {
        // Checking the raw text for ')' first reports an unclosed list as a definition error
        // rather than a syntax error at the end.
        if (rest.find(')') == std::string::npos) throw MacroError(msg::DefinitionError());
        // Each pass steps over the "(" or ";" before the group, and the loop stops at ")" or at
        // the end of the tokens.
        do {
            p.NextToken();
            ReadGroup(p, r.Parameters, r.Parameters.size());
        } while (p.TokenText() != ")" && p.Kind() != tkEnd);
        p.NextToken();
    }
    if (r.IsFunction) {
        if (p.TokenText() != ":") throw MacroError(msg::DefinitionError());
        p.NextToken();
        if (!TypeWord(p.TokenUpper(), r.ResultType)) throw MacroError(msg::DefinitionError());
        p.NextToken();
    }
    // The Index clause is optional; a number it cannot use leaves Index at 0.
    if (p.TokenText() == ";") {
        p.NextToken();
        if (p.TokenUpper() == "INDEX") {
            p.NextToken();
            r.Index = IndexNumber(p.TokenText());
        }
    }
}

Prototype ReadPrototype(std::string_view line) {
    Prototype proto;
    // The whole line is upper-cased, so names, type words and INDEX are compared in upper case.
    std::string text = AnsiUpperCase(TrimControl(line));
    std::string_view rest = text;
    // After the trim the keyword must be followed by exactly one space character; a tab there
    // fails.
    if (rest.substr(0, 10) == "PROCEDURE ") {
        rest.remove_prefix(10);
    } else if (rest.substr(0, 9) == "FUNCTION ") {
        rest.remove_prefix(9);
        proto.record.IsFunction = true;
    } else {
        proto.earlyError = msg::DefinitionError();
        return proto;
    }
    rest = TrimControl(rest);
    // The final ';' is required and removed. "FUNCTION F(A: INTEGER): REAL; INDEX 5;" leaves "F(A:
    // INTEGER): REAL; INDEX 5" to tokenize.
    if (rest.empty() || rest.back() != ';') {
        proto.earlyError = msg::DefinitionError();
        return proto;
    }
    rest.remove_suffix(1);
    rest = TrimControl(rest);
    TPPAParser p(rest);
    if (p.Kind() != tkIdent) {
        proto.earlyError = msg::DefinitionError();
        return proto;
    }
    proto.record.Name = p.TokenText();
    p.NextToken();
    // Errors after the name go to lateError, so DeclareRoutine can report a duplicate name before
    // them.
    try {
        ReadPrototypeTail(p, std::string(rest), proto.record);
    } catch (const MacroError& e) {
        proto.lateError = e.what();
    }
    return proto;
}

}  // namespace

const Prototype& Interpreter::ParsePrototype(std::string_view line) {
    auto it = prototypes_.find(std::string(line));
    // Results, errors included, are cached by the exact line text, so a repeated line is parsed
    // only once.
    if (it == prototypes_.end()) it = prototypes_.emplace(line, ReadPrototype(line)).first;
    return it->second;
}

void Interpreter::DeclareRoutine(std::string_view line, bool builtIn) {
    const Prototype& proto = ParsePrototype(line);
    // With an early error no name is known, so it is raised before any lookup.
    if (!proto.earlyError.empty()) throw MacroError(proto.earlyError);
    NameEntry& e = Resolve(proto.record.Name);
    if (e.hasRoutine) throw MacroError(msg::DuplicateRoutine(proto.record.Name));
    if (!proto.lateError.empty()) throw MacroError(proto.lateError);
    e.routine = proto.record;
    e.routine.BuiltIn = builtIn;
    e.hasRoutine = true;
    // Frames built from the old parameter list are dropped.
    e.frames.clear();
    // Only host routines are recorded; DeclareHostRoutines clears these records and leaves
    // built-ins in place.
    if (!builtIn) hostRoutines_.push_back(&e);
}

void Interpreter::DeclareVariable(VariableRecord record) {
    NameEntry& e = Resolve(record.Name);
    if (e.hasVar) throw MacroError(msg::DuplicateVariable(record.Name));
    e.var = std::move(record);
    e.hasVar = true;
    // Host-declared variables are not recorded, so PurgeProgramVariables leaves them alone.
    if (!e.var.HostDeclared) programVars_.push_back(&e);
}

void Interpreter::PurgeProgramVariables() {
    for (NameEntry* e : programVars_) {
        // Clears only the variable part of each entry; a routine under the same name stays.
        e->hasVar = false;
        e->var = VariableRecord();
    }
    programVars_.clear();
}

void Interpreter::DeclareHostRoutines() {
    std::vector<std::string> lines;
    for (const auto& l : host_.DeclarePrototype) {
        std::string_view t = TrimControl(l);
        // Blank lines are dropped and the rest are stored trimmed, so whitespace changes alone do
        // not force a redeclaration.
        if (!t.empty()) lines.emplace_back(t);
    }
    // Purging and declaring the same lines again would give the tables they hold now.
    if (hostRoutinesCurrent_ && lines == declaredPrototypeLines_) return;
    for (NameEntry* e : hostRoutines_) {
        e->hasRoutine = false;
        e->routine = RoutineRecord();
        e->frames.clear();
    }
    hostRoutines_.clear();
    // Cleared before declaring: if a line throws, the flag stays false and the next call purges
    // and redoes the whole list.
    hostRoutinesCurrent_ = false;
    for (const auto& l : lines) DeclareRoutine(l, false);
    declaredPrototypeLines_ = std::move(lines);
    hostRoutinesCurrent_ = true;
}

const Program& Interpreter::SourceProgram() {
    // The program is rebuilt only when the host's source text differs from the last one built.
    if (!program_ || host_.Source != programSource_) {
        std::vector<int> kept;
        std::string text = NormalizeSource(host_.Source, kept);
        program_ = BuildProgram(std::move(text), std::move(kept));
        programSource_ = host_.Source;
        // joinedTexts_ is cleared whenever a new program is built.
        joinedTexts_.clear();
    }
    return *program_;
}

// Program: [ VAR VarGroup { VarGroup } ] MainPart
Span Interpreter::ReadProgram(const Program& prog) {
    Span all{&prog, 0, static_cast<uint32_t>(prog.tokens.size())};
    Cursor c(all);
    // Without VAR, the whole token range is the main part.
    if (!c.Is(Word::Var)) return all;
    c.Next();
    do {
        ReadVarGroup(c);
    } while (!c.Is(Word::Begin) && !c.AtEnd());
    uint32_t start = c.Index();
    // A negative lastEnd, or one before the main part's start, is taken as a missing END.
    if (prog.lastEnd < 0 || static_cast<uint32_t>(prog.lastEnd) < start)
        throw MacroError(msg::MissingEnd("Block"));
    return {&prog, start, static_cast<uint32_t>(prog.lastEnd)};
}

// VarGroup: Name { "," Name } ":" Type ";"
void Interpreter::ReadVarGroup(Cursor& c) {
    std::vector<std::pair<NameEntry*, std::string>> names;
    for (;;) {
        if (c.Kind() != tkIdent) throw MacroError(msg::SyntaxError(c.View()));
        NameEntry& e = EntryOf(c);
        // Refuses names that already have a variable, host-declared ones included; duplicates
        // within this group are not yet marked here.
        if (e.hasVar) throw MacroError(msg::DuplicateVariable(c.View()));
        names.emplace_back(&e, c.Text());
        c.Next();
        if (!c.Is(Op::Comma)) break;
        c.Next();
    }
    if (!c.Is(Op::Colon)) throw MacroError(msg::SyntaxError(c.View()));
    c.Next();
    ValueType type;
    if (c.Is(Word::Integer))
        type = ValueType::Integer;
    else if (c.Is(Word::Real))
        type = ValueType::Real;
    else if (c.Is(Word::String))
        type = ValueType::String;
    else
        throw MacroError(msg::SyntaxError(c.View()));
    c.Next();
    if (!c.Is(Op::Semicolon)) throw MacroError(msg::SyntaxError(c.View()));
    c.Next();
    // Variables are created only after the whole group, ';' included, has parsed, so a syntax
    // error leaves none of them declared.
    for (auto& [e, name] : names) {
        if (e->hasVar) continue;  // named twice in the group: one variable
        e->var = VariableRecord();
        e->var.Name = std::move(name);
        e->var.Type = type;
        e->hasVar = true;
        programVars_.push_back(e);
    }
}

}  // namespace zelmora::macro
