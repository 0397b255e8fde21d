/*
 * Gives TPoorPascal its behaviour by forwarding to an Interpreter it owns. At creation it fills
 * that interpreter's name table with the constants True, False and Nil and the built-in routines.
 * Names are looked up through keys made by AnsiUpperCase, so every lookup ignores case. The host's
 * Get and Set methods work on stored values only: they read or write the entry that Find returns
 * and never create one.
 */
#include "macro/poor_pascal.h"

#include "macro/ansi.h"
#include "macro/interpreter.h"

namespace zelmora::macro {

namespace {

// Declared at creation, in this order.
const char* const kBuiltIns[] = {
    "procedure ProcessMessages;Index $0001;",
    "procedure Sleep(Milliseconds:Integer);Index $0002;",
    "procedure Pause;Index $0003;",
    "function Copy(S:String;Start,Length:Integer):String;Index $1001;",
    "function Delete(S:String;Index,Count:Integer):String;Index $1002;",
    "function InputBox(ACaption,APrompt,ADefault:String):String;Index $1003;",
    "function Insert(Source:String;S:String;Index:Integer):String;Index $1004;",
    "function IntToStr(Value:Integer):String;Index $1005;",
    "function LowerCase(S:String):String;Index $1006;",
    "function Trim(S:String):String;Index $1007;",
    "function TrimLeft(S:String):String;Index $1008;",
    "function TrimRight(S:String):String;Index $1009;",
    "function UpperCase(S:String):String;Index $100A;",
    "function FloatToStr(Value:Real):String;Index $100B;",
    "function CompareStr(S1,S2:String):Integer;Index $2001;",
    "function Exec(Path,CmdLine:String;Wait:Integer):Integer;Index $2002;",
    "function Length(S:String):Integer;Index $2003;",
    "function MessageBox(Text,Caption:String;Flags:Integer):Integer;Index $2004;",
    "function Pos(Substr:String;S:String): Integer;Index $2005;",
    "function Shell(Path,CmdLine:String):Integer;Index $2006;",
    "function StrToInt(S: String):Integer;Index $2007;",
    "function IsDefine(S:String):Integer;Index $2008;",
    "function Trunc(X:Real):Integer;Index $2009;",
    "function Round(X:Real):Integer;Index $200A;",
    "function Frac(X:Real):Real;Index $3001;",
    "function Int(X:Real):Real;Index $3002;",
    "function StrToFloat(S:String):Real;Index $3003;",
};

// Every variable made here is marked HostDeclared, which SetIntVar and SetStrVar require. The
// value fields keep their defaults for the caller to fill.
VariableRecord HostVariable(std::string_view name, ValueType type, bool readOnly, bool isObject,
                            int32_t index) {
    VariableRecord v;
    v.Name = name;
    v.HostDeclared = true;
    v.ReadOnly = readOnly;
    v.IsObject = isObject;
    v.Type = type;
    v.Index = index;
    return v;
}

}  // namespace

Interpreter::Interpreter(TPoorPascal& host) : host_(host) {
    // True holds -1, with all bits set, while False keeps the default 0. All three constants are
    // read-only.
    VariableRecord t = HostVariable("True", ValueType::Integer, true, false, 0);
    t.IntValue = -1;
    DeclareVariable(t);
    DeclareVariable(HostVariable("False", ValueType::Integer, true, false, 0));
    DeclareVariable(HostVariable("Nil", ValueType::String, true, false, 0));
    // Each prototype line is declared with builtIn true, in table order. The high hexadecimal
    // digit of each Index follows the routine's kind: 0 for a procedure, 1 for a String result, 2
    // for Integer, 3 for Real.
    for (const char* line : kBuiltIns) DeclareRoutine(line, true);
}

NameEntry* Interpreter::Find(std::string_view name) const {
    // Unlike Resolve, this never adds an entry, so looking up an unknown name leaves the table
    // unchanged.
    auto it = names_.find(AnsiUpperCase(name));
    return it == names_.end() ? nullptr : it->second.get();
}

NameEntry& Interpreter::Resolve(std::string_view name) {
    std::string key = AnsiUpperCase(name);
    auto it = names_.find(key);
    // An entry is added only for a new key. Because unique_ptr holds it, it keeps its address when
    // the map rehashes, so callers can keep the returned reference.
    if (it == names_.end())
        it = names_.emplace(std::move(key), std::make_unique<NameEntry>()).first;
    return *it->second;
}

// The interpreter is built with a reference back to this object, so a new component already holds
// the constants and built-ins.
TPoorPascal::TPoorPascal() : interpreter_(std::make_unique<Interpreter>(*this)) {}

// Defaulted here, where Interpreter is a complete type, because unique_ptr must be able to destroy
// it.
TPoorPascal::~TPoorPascal() = default;

void TPoorPascal::Execute() {
    interpreter_->Execute();
}

void TPoorPascal::DeclareIntVar(std::string_view Name, bool ReadOnly, int64_t Value, bool IsObject,
                                int32_t Index) {
    VariableRecord v = HostVariable(Name, ValueType::Integer, ReadOnly, IsObject, Index);
    v.IntValue = Value;
    interpreter_->DeclareVariable(std::move(v));
}

void TPoorPascal::DeclareStrVar(std::string_view Name, std::string_view Value, bool ReadOnly,
                                bool IsObject, int32_t Index) {
    VariableRecord v = HostVariable(Name, ValueType::String, ReadOnly, IsObject, Index);
    // Stored up to the first NUL: "ab\0c" is kept as "ab".
    v.StrValue = CutAtNul(std::string(Value));
    interpreter_->DeclareVariable(std::move(v));
}

int64_t TPoorPascal::GetIntVar(std::string_view Name) const {
    const VariableRecord* v = FindVariable(Name);
    // A variable of the other type reads as 0, the same as a missing name.
    return v && v->Type == ValueType::Integer ? v->IntValue : 0;
}

std::string TPoorPascal::GetStrVar(std::string_view Name) const {
    const VariableRecord* v = FindVariable(Name);
    return v && v->Type == ValueType::String ? v->StrValue : std::string();
}

bool TPoorPascal::SetIntVar(std::string_view Name, int64_t Value) {
    NameEntry* e = interpreter_->Find(Name);
    // Program variables are refused even when the type matches. ReadOnly is not checked, so the
    // host can change its own read-only variables, True included.
    if (!e || !e->hasVar || e->var.Type != ValueType::Integer || !e->var.HostDeclared) return false;
    e->var.IntValue = Value;
    return true;
}

bool TPoorPascal::SetStrVar(std::string_view Name, std::string_view Value) {
    NameEntry* e = interpreter_->Find(Name);
    if (!e || !e->hasVar || e->var.Type != ValueType::String || !e->var.HostDeclared) return false;
    e->var.StrValue = CutAtNul(std::string(Value));
    return true;
}

const VariableRecord* TPoorPascal::FindVariable(std::string_view Name) const {
    NameEntry* e = interpreter_->Find(Name);
    // An entry can exist without a variable, for example for a routine, so hasVar decides.
    return e && e->hasVar ? &e->var : nullptr;
}

const RoutineRecord* TPoorPascal::FindRoutine(std::string_view Name) const {
    NameEntry* e = interpreter_->Find(Name);
    return e && e->hasRoutine ? &e->routine : nullptr;
}

}  // namespace zelmora::macro
