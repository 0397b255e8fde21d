#pragma once
// TPoorPascal: the macro language interpreter as a host sees it. The host declares its
// variables and routines, sets Source and calls Execute once per run.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "macro/values.h"

namespace zelmora::macro {

// Host events. Texts are CP932; names arrive in upper case for routines and as declared
// for object variables. Err_CD 0 means success; anything else goes to ErrorProc.
using TProcParam = std::function<void(const std::string& ProcName, int32_t Index,
                                      const ArgumentList& Argument, int32_t& Err_CD)>;
using TIntFuncParam =
    std::function<void(const std::string& FuncName, int32_t Index, const ArgumentList& Argument,
                       int32_t& Err_CD, int64_t& ResultValue)>;
using TRealFuncParam =
    std::function<void(const std::string& FuncName, int32_t Index, const ArgumentList& Argument,
                       int32_t& Err_CD, double& ResultValue)>;
using TStrFuncParam =
    std::function<void(const std::string& FuncName, int32_t Index, const ArgumentList& Argument,
                       int32_t& Err_CD, std::string& ResultValue)>;
using TErrorProc = std::function<void(int32_t Error_CD, std::string& Err_Message)>;
// GS_Mode 0: a read, Value may be replaced; 1: a write, Value is the new value.
using TIntObjParam = std::function<void(const std::string& ObjName, int32_t Index, uint8_t GS_Mode,
                                        int32_t& Err_CD, int64_t& Value)>;
using TRealObjParam = std::function<void(const std::string& ObjName, int32_t Index, uint8_t GS_Mode,
                                         int32_t& Err_CD, double& Value)>;
using TStrObjParam = std::function<void(const std::string& ObjName, int32_t Index, uint8_t GS_Mode,
                                        int32_t& Err_CD, std::string& Value)>;
using TPauseProc = std::function<void()>;

class Interpreter;

class TPoorPascal {
  public:
    TPoorPascal();
    ~TPoorPascal();
    TPoorPascal(const TPoorPascal&) = delete;
    TPoorPascal& operator=(const TPoorPascal&) = delete;

    // Symbols that IsDefine tests, one per line.
    std::vector<std::string> Define;
    // The program, read at every Execute.
    std::vector<std::string> Source;
    // The host's routine prototypes, one per line, declared again at every Execute.
    std::vector<std::string> DeclarePrototype;

    TProcParam ProcParam;
    TIntFuncParam IntFuncParam;
    TRealFuncParam RealFuncParam;
    TStrFuncParam StrFuncParam;
    TErrorProc ErrorProc;
    TIntObjParam IntObjParam;
    TRealObjParam RealObjParam;
    TStrObjParam StrObjParam;
    TPauseProc PauseProc;

    // Runs Source once. Throws MacroError (MacroStopped after RequestStop).
    void Execute();

    // Host variables live as long as the component. Throw MacroError on a name in use.
    void DeclareIntVar(std::string_view Name, bool ReadOnly, int64_t Value, bool IsObject = false,
                       int32_t Index = 0);
    void DeclareStrVar(std::string_view Name, std::string_view Value, bool ReadOnly,
                       bool IsObject = false, int32_t Index = 0);
    // Stored values, no events. 0 / "" for a missing variable or another type.
    int64_t GetIntVar(std::string_view Name) const;
    std::string GetStrVar(std::string_view Name) const;
    // Only host-declared variables of the type; ReadOnly does not stop the host.
    bool SetIntVar(std::string_view Name, int64_t Value);
    bool SetStrVar(std::string_view Name, std::string_view Value);

    // The tables as they stand (program variables stay until the next run); nullptr when
    // the name is not declared.
    const VariableRecord* FindVariable(std::string_view Name) const;
    const RoutineRecord* FindRoutine(std::string_view Name) const;

    // Ends the run in progress at its next statement or loop pass with MacroStopped; also
    // ends a Pause and a Sleep. Safe from any thread and from a signal handler. Execute
    // clears the request when it starts.
    void RequestStop() { stopRequested_.store(true); }
    bool StopRequested() const { return stopRequested_.load(std::memory_order_relaxed); }
    // Lets a program waiting in Pause go on. Safe from any thread.
    void Resume() { paused_.store(false); }
    bool Paused() const { return paused_.load(); }

  private:
    friend class Interpreter;
    std::atomic<bool> stopRequested_{false};
    std::atomic<bool> paused_{false};
    std::unique_ptr<Interpreter> interpreter_;
};

}  // namespace zelmora::macro
