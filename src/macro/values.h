#pragma once
// The value types, table records and errors of the macro language.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace zelmora::macro {

enum class ValueType : uint8_t { Integer = 0, Real = 1, String = 2 };

// The value one parameter has in one call.
struct ParameterRecord {
    ValueType Type = ValueType::Integer;
    int64_t IntValue = 0;
    double RealValue = 0;
    std::string StrValue;
};

// One formal parameter: its name in upper case and the value of the call.
struct ParameterEntry {
    std::string Name;
    ParameterRecord Record;
};

// The formal parameters of a routine in declaration order; in an event, this call's values.
using ArgumentList = std::vector<ParameterEntry>;

struct VariableRecord {
    std::string Name;  // as declared
    bool HostDeclared = false;
    bool ReadOnly = false;
    bool IsObject = false;
    ValueType Type = ValueType::Integer;
    int64_t IntValue = 0;
    double RealValue = 0;
    std::string StrValue;
    int32_t Index = 0;
};

struct RoutineRecord {
    std::string Name;  // upper case
    bool IsFunction = false;
    bool BuiltIn = false;
    int32_t Index = 0;
    ArgumentList Parameters;
    ValueType ResultType = ValueType::Integer;
};

// Every error of a run: the component's own, the host's (from ErrorProc) and the
// arithmetic and conversion errors. what() is the message in CP932.
class MacroError : public std::runtime_error {
  public:
    explicit MacroError(const std::string& message) : std::runtime_error(message) {}
    // 1-based line of the source where the failing statement starts; 0 when the error
    // came before any statement ran (prototype lines, VAR section) or outside a run.
    int Line() const { return line_; }
    void SetLine(int line) { line_ = line; }

  private:
    int line_ = 0;
};

// A run ended by RequestStop.
class MacroStopped : public MacroError {
  public:
    using MacroError::MacroError;
};

}  // namespace zelmora::macro
