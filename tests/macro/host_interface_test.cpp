/*
 * Tests how a TPoorPascal run works with its host. Declared variables and prototypes connect to
 * callbacks: procedures and functions get upper-cased names, an index and an argument list, and
 * object variables are read and written through mode-tagged events. A non-zero error code ends the
 * run, and ErrorProc turns it into a message. Most tests build a TestHost, run UTF-8 source
 * through RunSource and check the callback records, the variables or the returned message. The
 * later tests cover stopping, pausing, re-entry, and how the scanned Source is cached between
 * runs.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "macro/poor_pascal.h"
#include "macro_test_util.h"
#include "platform/message_pump.h"
#include "text/encoding.h"

namespace zelmora::macro {
namespace {

using test::RunSource;
using text::J;

// A host like the line-macro runtime: host variables, a String function answering from
// its arguments, a procedure that records its calls and an error translation.
class TestHost {
  public:
    TestHost() {
        pp.DeclareStrVar("Line", "", false);
        pp.DeclareIntVar("LINENO", true, 0);
        pp.DeclareStrVar("TAB", "\t", true);
        // The "Index 5" suffix is what reaches ProcParam as its index: the first test records it
        // as "LOG:5:...".
        pp.DeclarePrototype = {"procedure Log( Str: string );Index 5;",
                               "function Field( Tok: string; FldNo: integer ):string;",
                               "function Twice(N: Integer): Integer;",
                               "function Half(X: Real): Real;",
                               "function Fail(Code: Integer): String;"};
        // Records "NAME:index:ARGNAME=value" from the first argument only, so it fits only a
        // procedure with at least one argument, such as Log.
        pp.ProcParam = [this](const std::string& name, int32_t index, const ArgumentList& args,
                              int32_t&) {
            log.push_back(name + ":" + std::to_string(index) + ":" + args[0].Name + "=" +
                          args[0].Record.StrValue);
        };
        // Serves both Field and Fail by comparing the name with "FAIL" in upper case, since names
        // arrive upper-cased. Fail leaves result alone and sets err to its argument, which ends
        // the run.
        pp.StrFuncParam = [this](const std::string& name, int32_t, const ArgumentList& args,
                                 int32_t& err, std::string& result) {
            if (name == "FAIL") {
                err = static_cast<int32_t>(args[0].Record.IntValue);
                return;
            }
            // Field: its arguments and the current Line, so the test sees all three.
            result = args[0].Record.StrValue + std::to_string(args[1].Record.IntValue) + "|" +
                     pp.GetStrVar("Line");
        };
        // Answers Twice by doubling the first integer argument; no other integer function is
        // declared.
        pp.IntFuncParam = [](const std::string&, int32_t, const ArgumentList& args, int32_t&,
                             int64_t& result) { result = args[0].Record.IntValue * 2; };
        // Answers Half by halving the first Real argument.
        pp.RealFuncParam = [](const std::string&, int32_t, const ArgumentList& args, int32_t&,
                              double& result) { result = args[0].Record.RealValue / 2; };
        // Code -1 gets its own message and every other code gets "code N"; the error test checks
        // both forms.
        pp.ErrorProc = [](int32_t code, std::string& message) {
            message = code == -1 ? J("文法エラー") : "code " + std::to_string(code);
        };
    }

    TPoorPascal pp;
    // Filled by ProcParam in call order.
    std::vector<std::string> log;
};

TEST(HostInterface, RoutinesGetUpperCaseNamesIndexAndTheirArguments) {
    TestHost h;
    h.pp.SetStrVar("Line", "L");
    // Both spellings of log arrive as LOG, and 'a' + 'b' is evaluated before the call. Twice(1) =
    // 2 and Twice(2) = 4, so Field gets ',' and 4 and appends the current Line "L", giving ",4|L".
    ASSERT_EQ(RunSource(h.pp,
                        "log('a' + 'b'); LOG('c');\n"
                        "Line := Field(',', Twice(Twice(1)))"),
              "");
    EXPECT_EQ(h.log, (std::vector<std::string>{"LOG:5:STR=ab", "LOG:5:STR=c"}));
    EXPECT_EQ(h.pp.GetStrVar("Line"), ",4|L");
}

TEST(HostInterface, NestedCallsOfOneHostRoutineKeepTheirOwnArguments) {
    TestHost h;
    std::vector<int64_t> seen;
    // Replaces TestHost's handler so that each call's second argument is seen in the order the
    // calls happen.
    h.pp.StrFuncParam = [&](const std::string&, int32_t, const ArgumentList& args, int32_t&,
                            std::string& result) {
        seen.push_back(args[1].Record.IntValue);
        result = "<" + args[0].Record.StrValue + ">";
    };
    ASSERT_EQ(RunSource(h.pp, "Line := Field('x' + Field('y', 2), 1)"), "");
    EXPECT_EQ(h.pp.GetStrVar("Line"), "<x<y>>");
    // The inner Field('y', 2) runs first and yields "<y>". The outer call still gets 'x<y>' and 1,
    // so the inner call did not overwrite the outer call's arguments.
    EXPECT_EQ(seen, (std::vector<int64_t>{2, 1}));
}

TEST(HostInterface, ANonZeroErrCdEndsTheRunWithTheErrorProcMessage) {
    TestHost h;
    h.pp.SetStrVar("Line", "before");
    // The first assignment stays done, and Fail(7) ends the run before 'after' is assigned.
    EXPECT_EQ(RunSource(h.pp, "Line := 'changed'; Line := Fail(7); Line := 'after'"), "code 7");
    EXPECT_EQ(h.pp.GetStrVar("Line"), "changed");
    EXPECT_EQ(RunSource(h.pp, "Line := Fail(-1)"), "文法エラー");
    // Without an ErrorProc, the interpreter's own message carries the code.
    h.pp.ErrorProc = nullptr;
    EXPECT_EQ(RunSource(h.pp, "Line := Fail(3)"),
              "ホスト処理でエラーが発生しました（エラーコード 3）");
    // A handler that leaves the message empty makes RunSource return "", which cannot be told
    // apart from success.
    h.pp.ErrorProc = [](int32_t, std::string&) {};
    EXPECT_EQ(RunSource(h.pp, "Line := Fail(3)"), "");  // an empty message, still an error
}

TEST(HostInterface, UnassignedEventsGiveEmptyResults) {
    TPoorPascal pp;
    pp.DeclareStrVar("S", "x", false);
    pp.DeclareIntVar("N", false, 5);
    pp.DeclarePrototype = {"function F(A: Integer): String;", "function G: Integer;",
                           "procedure P;"};
    // With no events assigned, F yields "" each time, G yields 0 and P does nothing, all without
    // an error.
    ASSERT_EQ(RunSource(pp, "S := F(1) + F(2); N := G; P"), "");
    EXPECT_EQ(pp.GetStrVar("S"), "");
    EXPECT_EQ(pp.GetIntVar("N"), 0);
}

TEST(HostInterface, RealFunctionsAndIntegerResultsMix) {
    TestHost h;
    h.pp.DeclareStrVar("Out", "", false);
    // Twice(3) = 6 is an integer and is passed to Half as a Real, giving 3. Adding 0.5 gives 3.5,
    // which FloatToStr prints as "3.5".
    ASSERT_EQ(RunSource(h.pp, "Out := FloatToStr(Half(Twice(3)) + 0.5)"), "");
    EXPECT_EQ(h.pp.GetStrVar("Out"), "3.5");
}

TEST(HostInterface, ObjectVariablesAreReadAndWrittenThroughTheEvents) {
    TPoorPascal pp;
    int64_t hostCounter = 40;
    std::string hostText = "host";
    std::vector<std::string> events;
    // The extra arguments make Counter an object variable with index 11, which IntObjParam
    // receives as its index.
    pp.DeclareIntVar("Counter", false, 1, true, 11);
    pp.DeclareStrVar("Text", "stored", false, true, 12);
    pp.DeclareStrVar("Out", "", false);
    // Mode 0 is a read: value arrives holding the stored value, and the host's answer is used.
    // Mode 1 is a write carrying the new value.
    pp.IntObjParam = [&](const std::string& name, int32_t index, uint8_t mode, int32_t&,
                         int64_t& value) {
        events.push_back(name + ":" + std::to_string(index) + ":" + std::to_string(mode) + ":" +
                         std::to_string(value));
        if (mode == 0)
            value = hostCounter;
        else
            hostCounter = value;
    };
    // Same protocol for strings; this handler does not record the index.
    pp.StrObjParam = [&](const std::string& name, int32_t, uint8_t mode, int32_t&,
                         std::string& value) {
        events.push_back(name + ":" + std::to_string(mode) + ":" + value);
        if (mode == 0)
            value = hostText;
        else
            hostText = value;
    };
    // Counter reads as the host's 40, and 40 + 2 = 42 is written back. Text reads as "host" and
    // Counter as 42, so Out = "host42". Then Text is written "new", and 42 / 4 = 10.5 is appended.
    ASSERT_EQ(RunSource(pp,
                        "Counter := Counter + 2; Out := Text + IntToStr(Counter);"
                        "Text := 'new'; Out := Out + FloatToStr(Counter / 4)"),
              "");
    EXPECT_EQ(hostCounter, 42);
    EXPECT_EQ(hostText, "new");
    EXPECT_EQ(pp.GetStrVar("Out"), "host4210.5");
    EXPECT_EQ(pp.GetIntVar("Counter"), 42);  // the assignment stores, then tells the host
    // Each read passes the value stored at that moment: 1 at first, then 42 after the assignment
    // stored it.
    EXPECT_EQ(events,
              (std::vector<std::string>{"Counter:11:0:1", "Counter:11:1:42", "Text:0:stored",
                                        "Counter:11:0:42", "Text:1:new", "Counter:11:0:42"}));
}

TEST(HostInterface, AnObjectReadOrWriteErrorGoesToErrorProc) {
    TPoorPascal pp;
    pp.DeclareIntVar("Obj", false, 0, true, 0);
    pp.DeclareIntVar("N", false, 0);
    int32_t failOn = 0;
    // Fails only in the chosen mode, so the first run breaks a read and the second a write.
    pp.IntObjParam = [&](const std::string&, int32_t, uint8_t mode, int32_t& err, int64_t&) {
        if (mode == failOn) err = 9;
    };
    pp.ErrorProc = [](int32_t code, std::string& message) { message = "E" + std::to_string(code); };
    failOn = 0;
    EXPECT_EQ(RunSource(pp, "N := Obj + 1"), "E9");
    failOn = 1;
    // The write of Obj fails, so N := 1 never runs and N keeps 0. Obj still holds 3 because the
    // value is stored before the host is told.
    EXPECT_EQ(RunSource(pp, "Obj := 3; N := 1"), "E9");
    EXPECT_EQ(pp.GetIntVar("N"), 0);
    EXPECT_EQ(pp.GetIntVar("Obj"), 3);
}

TEST(HostInterface, HostVariablesKeepTheirValuesBetweenRunsAndForLoopsFireNoEvents) {
    TPoorPascal pp;
    int writes = 0;
    pp.DeclareIntVar("Total", false, 0, true);
    pp.DeclareIntVar("I", false, 0, true);
    // A read leaves value untouched, so the stored value is what the program sees.
    pp.IntObjParam = [&](const std::string& name, int32_t, uint8_t mode, int32_t&, int64_t&) {
        if (mode == 1 && name == "I") ++writes;
    };
    // Each run adds 1 + 2 + 3 + 4 = 10 to Total, so 30 after three runs shows Total keeps its
    // value between runs.
    for (int run = 0; run < 3; ++run)
        ASSERT_EQ(RunSource(pp, "FOR I := 1 TO 4 DO Total := Total + I"), "");
    EXPECT_EQ(pp.GetIntVar("Total"), 30);
    EXPECT_EQ(writes, 3);  // the start assignment only
}

TEST(HostInterface, TheSameSourceGivesTheSameResultsRunAfterRun) {
    // Cached scanning must not change what a run does, errors included.
    TestHost h;
    h.pp.Source = test::SourceLines(
        "IF LINENO = 2 THEN Line := Line + Copy('x', 1)\n"
        "ELSE Line := Line + TAB + IntToStr(LINENO);");
    std::vector<std::string> results;
    for (int i = 1; i <= 3; ++i) {
        // Only LINENO and Line change between runs; Source is set once, so later runs use the
        // cached scan.
        h.pp.SetIntVar("LINENO", i);
        h.pp.SetStrVar("Line", "L");
        try {
            h.pp.Execute();
            results.push_back(h.pp.GetStrVar("Line"));
        } catch (const MacroError& e) {
            // The message text is in the source encoding, so it is converted the same way
            // RunSource converts it.
            results.push_back(text::SjisToUtf8(e.what()));
        }
    }
    // Run 3 matches run 1 after run 2 failed, so the error left nothing behind in the cached
    // program.
    EXPECT_EQ(results, (std::vector<std::string>{"L\t1", "文法エラーです[]", "L\t3"}));
}

TEST(HostInterface, RequestStopEndsARunThatDoesNotEnd) {
    TPoorPascal pp;
    pp.DeclareIntVar("N", false, 0);
    // ScopedMessagePump installs the fake pump for this scope. onProcess runs on each pump call,
    // and calls counts them.
    platform::FakeMessagePump pump;
    platform::ScopedMessagePump scope(pump);
    pump.onProcess = [&] {
        if (pump.calls == 1000) pp.RequestStop();
    };
    EXPECT_EQ(RunSource(pp, "WHILE True DO N := N + 1"), "マクロの実行を中止しました");
    // More than 900 increments shows the loop kept running and pumping until the stop arrived.
    EXPECT_GT(pp.GetIntVar("N"), 900);
    // The next run starts afresh.
    EXPECT_EQ(RunSource(pp, "N := 1"), "");
    EXPECT_EQ(pp.GetIntVar("N"), 1);
}

TEST(HostInterface, RequestStopFromAnotherThreadEndsLoopsWithoutBlocks) {
    TPoorPascal pp;
    pp.DeclareIntVar("N", false, 0);
    std::atomic<bool> done{false};
    // Asks again and again: a request made before Execute starts is cleared by it.
    std::thread stopper([&] {
        while (!done) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            pp.RequestStop();
        }
    });
    std::string error = RunSource(pp, "REPEAT UNTIL False");
    // done is set only after the run returns, then the thread is joined. It is atomic because the
    // other thread reads it.
    done = true;
    stopper.join();
    EXPECT_EQ(error, "マクロの実行を中止しました");
}

TEST(HostInterface, PauseWaitsForResumeOrStop) {
    TPoorPascal pp;
    pp.DeclareIntVar("N", false, 0);
    int pauses = 0;
    platform::FakeMessagePump pump;
    platform::ScopedMessagePump scope(pump);
    pp.PauseProc = [&] { ++pauses; };
    // Resumes only after more than five pump calls, so Pause has to keep pumping while it waits.
    pump.onProcess = [&] {
        if (pp.Paused() && pump.calls > 5) pp.Resume();
    };
    ASSERT_EQ(RunSource(pp, "N := 1; Pause; N := 2"), "");
    EXPECT_EQ(pauses, 1);
    EXPECT_EQ(pp.GetIntVar("N"), 2);
    EXPECT_FALSE(pp.Paused());

    pump.onProcess = [&] {
        // A stop while paused ends the run, so N := 4 never runs and N keeps 3.
        if (pp.Paused()) pp.RequestStop();
    };
    EXPECT_EQ(RunSource(pp, "N := 3; Pause; N := 4"), "マクロの実行を中止しました");
    EXPECT_EQ(pp.GetIntVar("N"), 3);
}

TEST(HostInterface, ACallFromAnEventDoesNotStartASecondRun) {
    TPoorPascal pp;
    pp.DeclarePrototype = {"procedure Again;"};
    std::string inner;
    // Calls Execute again from inside a running macro; the inner call fails with its own
    // MacroError, and the outer run goes on and succeeds.
    pp.ProcParam = [&](const std::string&, int32_t, const ArgumentList&, int32_t&) {
        try {
            pp.Execute();
        } catch (const MacroError& e) {
            inner = text::SjisToUtf8(e.what());
        }
    };
    EXPECT_EQ(RunSource(pp, "Again"), "");
    EXPECT_EQ(inner, "マクロの実行中は新しい実行を始められません");
}

}  // namespace
}  // namespace zelmora::macro

namespace zelmora::macro {
namespace {

TEST(SourceCache, ANewSourceIsReadAgain) {
    TPoorPascal pp;
    pp.DeclareIntVar("N", false, 0);
    ASSERT_EQ(RunSource(pp, "N := 1"), "");
    ASSERT_EQ(RunSource(pp, "N := 2;"), "");
    EXPECT_EQ(pp.GetIntVar("N"), 2);
    // Appending a line to Source, with no reassignment, is enough for the next Execute to read the
    // program again: 2 + 5 = 7.
    pp.Source.push_back("N := N + 5");
    ASSERT_NO_THROW(pp.Execute());
    EXPECT_EQ(pp.GetIntVar("N"), 7);
}

TEST(SourceCache, NamesDeclaredLaterAreSeenByTheSameSource) {
    // The scanned program remembers names, not what they stood for.
    TPoorPascal pp;
    pp.DeclareIntVar("N", false, 0);
    pp.Source = test::SourceLines("N := Later + 1");
    // Later is undeclared here, and the same Source succeeds once it is declared, without being
    // set again.
    EXPECT_THROW(pp.Execute(), MacroError);
    pp.DeclareIntVar("Later", false, 41);
    pp.Execute();
    EXPECT_EQ(pp.GetIntVar("N"), 42);
    pp.DeclarePrototype = {"function Later2: Integer;"};
    pp.IntFuncParam = [](const std::string&, int32_t, const ArgumentList&, int32_t&, int64_t& r) {
        r = 9;
    };
    pp.Source = test::SourceLines("N := Later2");
    pp.Execute();
    EXPECT_EQ(pp.GetIntVar("N"), 9);
    // Clearing the prototypes makes the same cached source fail again.
    pp.DeclarePrototype.clear();
    EXPECT_THROW(pp.Execute(), MacroError);
}

TEST(SourceCache, ACommentThatALiteralUncoversSwallowsTheRestOfItsStatement) {
    // Line 2's quotes pair up with line 1's, leaving «//» outside any literal. Once joined
    // into one statement text the comment runs to its end, so «N := 5» never runs.
    TPoorPascal pp;
    pp.DeclareStrVar("S", "", false);
    pp.DeclareIntVar("N", false, 0);
    // The second run uses the cached scan and must give the same result.
    for (int run = 0; run < 2; ++run) {
        ASSERT_EQ(RunSource(pp, "S := 'a\n'//' ; N := 5"), "");
        // The literal spans the line break, which the joined text holds as "\r\n".
        EXPECT_EQ(pp.GetStrVar("S"), "a\r\n");
        EXPECT_EQ(pp.GetIntVar("N"), 0);
    }
}

}  // namespace
}  // namespace zelmora::macro
