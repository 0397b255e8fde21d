// Expressions: three evaluators (Integer, Real, String) by recursive descent over the
// tokens, and the calling of routines from them. The Integer and Real evaluators share the
// shape of each level and differ only in their arithmetic.

#include <cmath>

#include "macro/ansi.h"
#include "macro/conversions.h"
#include "macro/interpreter.h"
#include "macro/messages.h"

namespace zelmora::macro {

namespace {

bool IsRelational(const Cursor& c) {
    return c.Is(Op::Eq) || c.Is(Op::Ne) || c.Is(Op::Lt) || c.Is(Op::Le) || c.Is(Op::Gt) ||
           c.Is(Op::Ge);
}

template <typename T>
bool Compare(Op op, const T& a, const T& b) {
    switch (op) {
        case Op::Eq:
            return a == b;
        case Op::Ne:
            return a != b;
        case Op::Lt:
            return a < b;
        case Op::Le:
            return a <= b;
        case Op::Gt:
            return a > b;
        default:
            return a >= b;
    }
}

// Byte-wise, unsigned, a proper prefix first.
bool Compare(Op op, const std::string& a, const std::string& b) {
    return Compare(op, a.compare(b), 0);
}

// A comparison's result in the evaluator's own type: True is -1, False 0.
template <typename T>
T Truth(bool holds);
template <>
int64_t Truth<int64_t>(bool holds) {
    return holds ? -1 : 0;
}
template <>
double Truth<double>(bool holds) {
    return holds ? -1.0 : 0.0;
}
template <>
std::string Truth<std::string>(bool holds) {
    return holds ? "-1" : "0";
}

// Operand { relop Operand }, left to right, each comparison giving Truth of its type.
template <typename T, typename Operand>
T Relations(Cursor& c, Operand operand) {
    T v = operand();
    while (IsRelational(c)) {
        Op op = c.Current()->op;
        c.Next();
        T w = operand();
        v = Truth<T>(Compare(op, v, w));
    }
    return v;
}

// "(" inner ")" gives inner's value; a stray ")" is an error; anything else is not
// parenthesised (false). Every factor of every type starts so.
template <typename T, typename Inner>
bool Parenthesised(Cursor& c, Inner inner, T& value) {
    if (c.Is(Op::LParen)) {
        c.Next();
        value = inner();
        if (!c.Is(Op::RParen)) throw MacroError(msg::MissingRightParen());
        c.Next();
        return true;
    }
    if (c.Is(Op::RParen)) {
        c.Next();
        throw MacroError(msg::SyntaxError(c.View()));
    }
    return false;
}

// Factor: "(" Expr ")" | ")" (an error) | "+" Term | "-" Term | Primary, the shape the
// Integer and Real evaluators share; the parenthesised Expr is of any type, taken as T.
template <typename T, typename AnyAs, typename Term, typename Negate, typename Primary>
T Factor(Cursor& c, AnyAs anyAs, Term term, Negate negate, Primary primary) {
    T v{};
    if (Parenthesised(c, anyAs, v)) return v;
    if (c.Is(Op::Plus)) {
        c.Next();
        return term();
    }
    if (c.Is(Op::Minus)) {
        c.Next();
        return negate(term());
    }
    return primary();
}

// The binary operators of the adding and the multiplying levels, of either evaluator.
enum class Binary : uint8_t {
    None,
    Add,
    Subtract,
    Or,
    Xor,
    Multiply,
    Divide,
    IntDivide,
    Modulo,
    And,
    Shl,
    Shr,
};

Binary BinaryAt(const Cursor& c) {
    const Token* t = c.Current();
    if (!t) return Binary::None;
    switch (t->op) {
        case Op::Plus:
            return Binary::Add;
        case Op::Minus:
            return Binary::Subtract;
        case Op::Star:
            return Binary::Multiply;
        case Op::Slash:
            return Binary::Divide;
        default:
            break;
    }
    switch (t->word) {
        case Word::Or:
            return Binary::Or;
        case Word::Xor:
            return Binary::Xor;
        case Word::Div:
            return Binary::IntDivide;
        case Word::Mod:
            return Binary::Modulo;
        case Word::And:
            return Binary::And;
        case Word::Shl:
            return Binary::Shl;
        case Word::Shr:
            return Binary::Shr;
        default:
            return Binary::None;
    }
}

// One level: v { op Operand } left to right, for the operators the evaluator's Arithmetic
// has at that level; an operator of another level ends it.
template <typename Arithmetic, bool (*AtLevel)(Binary), typename T, typename Operand>
T LeftToRight(Cursor& c, T v, Operand operand) {
    for (Binary op = BinaryAt(c); AtLevel(op); op = BinaryAt(c)) {
        c.Next();
        T w = operand();
        v = Arithmetic::Apply(op, v, w);
    }
    return v;
}

bool IsInteger(ValueType t) {
    return t == ValueType::Integer;
}
bool IsNumber(ValueType t) {
    return t != ValueType::String;
}
bool IsString(ValueType t) {
    return t == ValueType::String;
}

int64_t Wrap(uint64_t v) {
    return static_cast<int64_t>(v);
}

int64_t Truncate(double v) {
    int64_t r = 0;
    if (!RealToInteger(v, r)) throw MacroError(msg::InvalidRealOperation());
    return r;
}

int64_t StrToIntOr(const std::string& s, int64_t fallback) {
    int64_t v = 0;
    return TextToInteger(s, v) ? v : fallback;
}

double StrToRealOr(const std::string& s, double fallback) {
    double v = 0;
    return TextToReal(s, v) ? v : fallback;
}

// The shift count is the low byte read as a signed byte: 64..127 shift everything out,
// negative counts shift by the count modulo 32.
int64_t Shift(int64_t a, int64_t count, bool left) {
    int8_t c = static_cast<int8_t>(count & 0xFF);
    unsigned n = c < 0 ? static_cast<unsigned>(c & 31) : static_cast<unsigned>(c);
    if (n >= 64) return 0;
    uint64_t u = static_cast<uint64_t>(a);
    return Wrap(left ? u << n : u >> n);
}

// IEEE result of a real operation, with the platform's errors for what is no number.
double CheckReal(double result, bool division, double divisor) {
    if (std::isnan(result)) throw MacroError(msg::InvalidRealOperation());
    if (std::isinf(result)) {
        if (division && divisor == 0) throw MacroError(msg::RealDivisionByZero());
        throw MacroError(msg::RealOverflow());
    }
    return result;
}

// Integers wrap around in 64 bits; DIV and MOD by zero are errors.
struct IntArithmetic {
    static bool Adding(Binary op) {
        return op == Binary::Add || op == Binary::Subtract || op == Binary::Or || op == Binary::Xor;
    }
    static bool Multiplying(Binary op) {
        return op == Binary::Multiply || op == Binary::IntDivide || op == Binary::Modulo ||
               op == Binary::And || op == Binary::Shl || op == Binary::Shr;
    }
    static int64_t Apply(Binary op, int64_t v, int64_t w) {
        uint64_t a = static_cast<uint64_t>(v), b = static_cast<uint64_t>(w);
        switch (op) {
            case Binary::Add:
                return Wrap(a + b);
            case Binary::Subtract:
                return Wrap(a - b);
            case Binary::Or:
                return v | w;
            case Binary::Xor:
                return v ^ w;
            case Binary::Multiply:
                return Wrap(a * b);
            case Binary::IntDivide:
            case Binary::Modulo:
                return Divide(op == Binary::IntDivide, v, w);
            case Binary::And:
                return v & w;
            default:
                return Shift(v, w, op == Binary::Shl);
        }
    }
    static int64_t Divide(bool div, int64_t v, int64_t d) {
        if (d == 0) throw MacroError(msg::DivisionByZero());
        if (d == -1) return div ? Wrap(0 - static_cast<uint64_t>(v)) : 0;  // no trap on MIN
        return div ? v / d : v % d;
    }
};

// Reals are IEEE doubles checked by CheckReal.
struct RealArithmetic {
    static bool Adding(Binary op) { return op == Binary::Add || op == Binary::Subtract; }
    static bool Multiplying(Binary op) { return op == Binary::Multiply || op == Binary::Divide; }
    static double Apply(Binary op, double v, double w) {
        switch (op) {
            case Binary::Add:
                return CheckReal(v + w, false, 0);
            case Binary::Subtract:
                return CheckReal(v - w, false, 0);
            case Binary::Multiply:
                return CheckReal(v * w, false, 0);
            default:
                return CheckReal(v / w, true, w);
        }
    }
};

ExprKind KindOf(ValueType t) {
    switch (t) {
        case ValueType::Integer:
            return ExprKind::Integer;
        case ValueType::Real:
            return ExprKind::Real;
        default:
            return ExprKind::String;
    }
}

}  // namespace

DepthGuard::DepthGuard(Interpreter& in) : in_(in) {
    if (++in_.depth_ > kMaxDepth) {
        --in_.depth_;
        throw MacroError(msg::NestingTooDeep());
    }
}

NameEntry& Interpreter::EntryOf(const Cursor& c) {
    const Token* t = c.Current();
    if (!t->entry) t->entry = &Resolve(c.View());
    return *t->entry;
}

ExprKind Interpreter::ExprType(const Cursor& c) {
    switch (c.Kind()) {
        case tkString:
            return ExprKind::String;
        case tkInteger:
            return ExprKind::Integer;
        case tkReal:
            return ExprKind::Real;
        case tkIdent: {
            NameEntry& e = EntryOf(c);
            if (e.hasVar) return KindOf(e.var.Type);
            if (e.hasRoutine && e.routine.IsFunction) return KindOf(e.routine.ResultType);
            return ExprKind::Untyped;
        }
        default:
            return ExprKind::Untyped;
    }
}

int64_t Interpreter::EvalInt(const Span& s) {
    Cursor c(s);
    return AnyAsInt(c);
}

// An expression of the type its first token tells, as an Integer: a Real truncated, a
// String read as a number (-1 when it is none).
int64_t Interpreter::AnyAsInt(Cursor& c) {
    switch (ExprType(c)) {
        case ExprKind::Real:
            return Truncate(RealExpr(c));
        case ExprKind::String:
            return StrToIntOr(StrExpr(c), -1);
        default:
            return IntExpr(c);
    }
}

// An expression of the type its first token tells, as a Real: a String read as a number
// (0.0 when it is none).
double Interpreter::AnyAsReal(Cursor& c) {
    switch (ExprType(c)) {
        case ExprKind::Integer:
            return static_cast<double>(IntExpr(c));
        case ExprKind::String:
            return StrToRealOr(StrExpr(c), 0.0);
        default:
            return RealExpr(c);
    }
}

double Interpreter::EvalReal(const Span& s) {
    Cursor c(s);
    return RealExpr(c);
}

std::string Interpreter::EvalStr(const Span& s) {
    Cursor c(s);
    return StrExpr(c);
}

// ---- Integer evaluator ----

// IntExpr: IntSimple { relop IntSimple }
int64_t Interpreter::IntExpr(Cursor& c) {
    return Relations<int64_t>(c, [&] { return IntSimple(c); });
}

// IntSimple: IntTerm { ("+" | "-" | OR | XOR) IntTerm }
int64_t Interpreter::IntSimple(Cursor& c) {
    return LeftToRight<IntArithmetic, IntArithmetic::Adding>(c, IntTerm(c),
                                                             [&] { return IntTerm(c); });
}

// IntTerm: [NOT] IntFactor { ("*" | DIV | MOD | AND | SHL | SHR) IntFactor }
int64_t Interpreter::IntTerm(Cursor& c) {
    bool negate = c.Is(Word::Not);
    if (negate) c.Next();
    int64_t v = IntFactor(c);
    if (negate) v = ~v;
    return LeftToRight<IntArithmetic, IntArithmetic::Multiplying>(c, v,
                                                                  [&] { return IntFactor(c); });
}

// IntFactor: "(" Expr ")" | ")" (an error) | "+" IntTerm | "-" IntTerm | IntPrimary
int64_t Interpreter::IntFactor(Cursor& c) {
    DepthGuard guard(*this);
    return Factor<int64_t>(
        c, [&] { return AnyAsInt(c); }, [&] { return IntTerm(c); },
        [](int64_t v) { return Wrap(0 - static_cast<uint64_t>(v)); },
        [&] { return IntPrimary(c); });
}

// IntPrimary: IntegerLiteral | IntegerVariable | IntegerFunction [ "(" Arguments ")" ]
int64_t Interpreter::IntPrimary(Cursor& c) {
    if (c.Kind() == tkInteger) {
        int64_t v = c.Current()->intValue;
        c.Next();
        return v;
    }
    NameEntry& e = TypedName(c, IsInteger);
    if (e.hasVar) return ReadInt(e.var);
    Value r;
    CallRoutine(e, c, r);
    return r.i;
}

// ---- Real evaluator ----

// RealExpr: RealSimple { relop RealSimple }
double Interpreter::RealExpr(Cursor& c) {
    return Relations<double>(c, [&] { return RealSimple(c); });
}

// RealSimple: RealTerm { ("+" | "-") RealTerm }
double Interpreter::RealSimple(Cursor& c) {
    return LeftToRight<RealArithmetic, RealArithmetic::Adding>(c, RealTerm(c),
                                                               [&] { return RealTerm(c); });
}

// RealTerm: RealFactor { ("*" | "/") RealFactor }
double Interpreter::RealTerm(Cursor& c) {
    return LeftToRight<RealArithmetic, RealArithmetic::Multiplying>(c, RealFactor(c),
                                                                    [&] { return RealFactor(c); });
}

// RealFactor: "(" Expr ")" | ")" (an error) | "+" RealTerm | "-" RealTerm | RealPrimary
double Interpreter::RealFactor(Cursor& c) {
    DepthGuard guard(*this);
    return Factor<double>(
        c, [&] { return AnyAsReal(c); }, [&] { return RealTerm(c); }, [](double v) { return -v; },
        [&] { return RealPrimary(c); });
}

// RealPrimary: IntegerLiteral | RealLiteral | NumberVariable | NumberFunction [ "(" Arguments ")" ]
// where a number is an Integer or a Real.
double Interpreter::RealPrimary(Cursor& c) {
    if (c.Kind() == tkInteger || c.Kind() == tkReal) {
        double v = c.Current()->realValue;
        c.Next();
        return v;
    }
    NameEntry& e = TypedName(c, IsNumber);
    if (e.hasVar) {
        return e.var.Type == ValueType::Integer ? static_cast<double>(ReadInt(e.var))
                                                : ReadReal(e.var);
    }
    Value r;
    CallRoutine(e, c, r);
    return e.routine.ResultType == ValueType::Integer ? static_cast<double>(r.i) : r.r;
}

// ---- String evaluator ----

// StrExpr: StrSimple { relop StrSimple }
std::string Interpreter::StrExpr(Cursor& c) {
    return Relations<std::string>(c, [&] { return StrSimple(c); });
}

// StrSimple: StrFactor { "+" StrFactor | StrFactor starting with a string literal }
std::string Interpreter::StrSimple(Cursor& c) {
    std::string v = StrFactor(c);
    for (;;) {
        if (c.Is(Op::Plus)) {
            c.Next();
        } else if (c.Kind() != tkString) {
            return v;
        }
        std::string w = StrFactor(c);
        CheckStringGrowth(v.size(), w.size());
        v += w;
    }
}

void CheckStringGrowth(size_t a, size_t b) {
    if (a > kMaxStringBytes || b > kMaxStringBytes - a) throw MacroError(msg::StringTooLong());
}

// StrFactor: "(" StrExpr ")" | ")" (an error) | StrPrimary
std::string Interpreter::StrFactor(Cursor& c) {
    DepthGuard guard(*this);
    std::string v;
    if (Parenthesised(
            c, [&] { return StrExpr(c); }, v))
        return v;
    return StrPrimary(c);
}

// StrPrimary: StringLiteral | StringVariable | StringFunction [ "(" Arguments ")" ]
std::string Interpreter::StrPrimary(Cursor& c) {
    const Token* t = c.Current();
    if (c.Kind() == tkString) {
        std::string v;
        if (t->literal >= 0) {
            const Literal& lit = c.Prog().literals[static_cast<size_t>(t->literal)];
            if (lit.bad) throw MacroError(msg::NotAnInteger(lit.value));
            v = lit.value;
        } else if (!StringLiteralValue(c.View(), v)) {
            throw MacroError(msg::NotAnInteger(v));
        }
        c.Next();
        return v;
    }
    NameEntry& e = TypedName(c, IsString);
    if (e.hasVar) return ReadStr(e.var);
    Value r;
    CallRoutine(e, c, r);
    return std::move(r.s);
}

// ---- Variables and calls ----

// The variable or function named at c, whose type `accepts` must admit; anything else is
// an error. c moves past the name: a variable is read next, a function called.
NameEntry& Interpreter::TypedName(Cursor& c, bool (*accepts)(ValueType)) {
    if (c.Kind() != tkIdent) throw MacroError(msg::SyntaxError(c.View()));
    NameEntry& e = EntryOf(c);
    if (e.hasVar) {
        if (!accepts(e.var.Type)) throw MacroError(msg::WrongVariableType(c.View()));
    } else {
        if (!e.hasRoutine || !e.routine.IsFunction) throw MacroError(msg::Undefined(c.View()));
        if (!accepts(e.routine.ResultType)) throw MacroError(msg::WrongResultType(c.View()));
    }
    c.Next();
    return e;
}

int64_t Interpreter::ReadInt(VariableRecord& v) {
    int64_t value = v.IntValue;
    if (v.IsObject && host_.IntObjParam) {
        int32_t err = 0;
        host_.IntObjParam(v.Name, v.Index, 0, err, value);
        if (err != 0) RaiseHostError(err);
    }
    return value;
}

double Interpreter::ReadReal(VariableRecord& v) {
    double value = v.RealValue;
    if (v.IsObject && host_.RealObjParam) {
        int32_t err = 0;
        host_.RealObjParam(v.Name, v.Index, 0, err, value);
        if (err != 0) RaiseHostError(err);
    }
    return value;
}

std::string Interpreter::ReadStr(VariableRecord& v) {
    if (!v.IsObject || !host_.StrObjParam) return v.StrValue;
    std::string value = v.StrValue;
    int32_t err = 0;
    host_.StrObjParam(v.Name, v.Index, 0, err, value);
    if (err != 0) RaiseHostError(err);
    return value;
}

void Interpreter::RaiseHostError(int32_t code) {
    std::string message;
    if (host_.ErrorProc)
        host_.ErrorProc(code, message);
    else
        message = msg::HostError(code);
    throw MacroError(message);
}

namespace {

// Marks one call of a routine in progress, so a nested call gets argument values of its own.
class CallFrame {
  public:
    explicit CallFrame(NameEntry& e) : e_(e) {
        if (e_.frames.size() <= e_.activeCalls) e_.frames.push_back(e_.routine.Parameters);
        args_ = &e_.frames[e_.activeCalls++];
    }
    ~CallFrame() { --e_.activeCalls; }
    CallFrame(const CallFrame&) = delete;
    CallFrame& operator=(const CallFrame&) = delete;
    ArgumentList& Args() { return *args_; }

  private:
    NameEntry& e_;
    ArgumentList* args_;
};

}  // namespace

// Call: Name [ "(" Argument { "," Argument } ")" ], the parentheses only with parameters;
// each Argument is evaluated in its parameter's type.
void Interpreter::CallRoutine(NameEntry& entry, Cursor& c, Value& result) {
    DepthGuard guard(*this);
    const size_t n = entry.routine.Parameters.size();
    if (n > 0) {
        if (!c.Is(Op::LParen)) throw MacroError(msg::SyntaxError(c.View()));
        c.Next();
    }
    CallFrame frame(entry);
    ArgumentList& args = frame.Args();
    for (size_t i = 0; i < n; ++i) {
        uint32_t first = c.Index();
        int depth = 0;
        for (; !c.AtEnd(); c.Next()) {
            if (depth == 0 && (c.Is(Op::Comma) || c.Is(Op::RParen))) break;
            if (c.Is(Op::LParen)) ++depth;
            if (c.Is(Op::RParen)) --depth;
        }
        Span arg = Joined(c, first);
        ParameterRecord& p = args[i].Record;
        switch (p.Type) {
            case ValueType::Integer:
                p.IntValue = EvalInt(arg);
                break;
            case ValueType::Real:
                p.RealValue = EvalReal(arg);
                break;
            case ValueType::String:
                p.StrValue = CutAtNul(EvalStr(arg));
                break;
        }
        if (i + 1 < n) c.Next();
    }
    if (entry.routine.BuiltIn)
        CallBuiltIn(entry.routine, args, c, result);
    else
        CallHost(entry.routine, args, result);
    if (n > 0) {
        if (!c.Is(Op::RParen)) throw MacroError(msg::SyntaxError(c.View()));
        c.Next();
    }
}

void Interpreter::CallHost(const RoutineRecord& r, const ArgumentList& args, Value& result) {
    int32_t err = 0;
    if (!r.IsFunction) {
        if (host_.ProcParam) host_.ProcParam(r.Name, r.Index, args, err);
    } else if (r.ResultType == ValueType::Integer) {
        if (host_.IntFuncParam) host_.IntFuncParam(r.Name, r.Index, args, err, result.i);
    } else if (r.ResultType == ValueType::Real) {
        if (host_.RealFuncParam) host_.RealFuncParam(r.Name, r.Index, args, err, result.r);
    } else {
        if (host_.StrFuncParam) host_.StrFuncParam(r.Name, r.Index, args, err, result.s);
    }
    if (err != 0) RaiseHostError(err);
}

}  // namespace zelmora::macro
