/*
 * Turns UTF-8 test programs into the interpreter's source lines, runs them and hands back any
 * MacroError message as UTF-8. It also checks table rows: each body is wrapped in a fixed
 * VAR/BEGIN/END block, and either a variable's text or the error message is compared.
 */
#include "macro_test_util.h"

#include <gtest/gtest.h>

#include "macro/conversions.h"
#include "text/encoding.h"
#include "text/line_file.h"

namespace zelmora::test {

using macro::TPoorPascal;
using macro::ValueType;

std::vector<std::string> SourceLines(const std::string& utf8Program) {
    return text::SplitLines(text::Utf8ToSjis(utf8Program), text::NulByte::IsText);
}

// Replaces Source entirely before running. Only MacroError is caught; any other exception reaches
// the test.
std::string RunSource(TPoorPascal& pp, const std::string& utf8Program) {
    pp.Source = SourceLines(utf8Program);
    try {
        pp.Execute();
    } catch (const macro::MacroError& e) {
        return text::SjisToUtf8(e.what());
    }
    return "";
}

std::string VariableText(const TPoorPascal& pp, const std::string& name) {
    const macro::VariableRecord* v = pp.FindVariable(name);
    if (!v) return "<none>";
    switch (v->Type) {
        case ValueType::Integer:
            return std::to_string(v->IntValue);
        case ValueType::Real:
            return macro::FloatToStr(v->RealValue);
        // String values, and any type other than Integer and Real, are shown as converted text.
        default:
            return text::SjisToUtf8(v->StrValue);
    }
}

std::string CheckCase(const ProgramCase& c) {
    TPoorPascal pp;
    // The body sits on its own line, the third of the program.
    std::string program =
        "VAR i, j, k, n : Integer; r : Real; s, t : String;\nBEGIN\n" + c.body + "\nEND.";
    std::string error = RunSource(pp, program);
    std::string where = "program «" + c.body + "»: ";
    // An empty variable means the row expects an error, where an expected "" means the run must
    // succeed.
    if (c.variable.empty()) {
        if (error == c.expected) return "";
        return where + "error «" + error + "», expected «" + c.expected + "»";
    }
    // A row naming a variable needs a clean run before the value is compared.
    if (!error.empty()) return where + "failed with «" + error + "»";
    std::string got = VariableText(pp, c.variable);
    if (got == c.expected) return "";
    return where + c.variable + " = «" + got + "», expected «" + c.expected + "»";
}

void RunTable(const std::vector<ProgramCase>& cases) {
    for (const auto& c : cases) {
        std::string problem = CheckCase(c);
        EXPECT_TRUE(problem.empty()) << problem;
    }
}

}  // namespace zelmora::test
