#pragma once
// Running small programs in a fresh interpreter and reading their results as UTF-8 text.

#include <string>
#include <vector>

#include "macro/poor_pascal.h"

namespace zelmora::test {

// The program lines (UTF-8, "\n"-separated) as CP932 source lines.
std::vector<std::string> SourceLines(const std::string& utf8Program);

// Runs the program once; "" on success, else the error message in UTF-8.
std::string RunSource(macro::TPoorPascal& pp, const std::string& utf8Program);

// A variable's value as text: Integer in decimal, Real by FloatToStr, String as UTF-8;
// "<none>" when the variable does not exist.
std::string VariableText(const macro::TPoorPascal& pp, const std::string& name);

// One row of a table: a statement list run inside
//   VAR i, j, k, n : Integer; r : Real; s, t : String; BEGIN <body> END.
// and either the expected value of a variable or, when variable is empty, the expected
// error message.
struct ProgramCase {
    std::string body;
    std::string variable;
    std::string expected;
};

// Runs one case and describes any mismatch ("" when it holds).
std::string CheckCase(const ProgramCase& c);
// Checks every case of a table, one test failure per mismatch.
void RunTable(const std::vector<ProgramCase>& cases);

}  // namespace zelmora::test
