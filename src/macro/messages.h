#pragma once
// The interpreter's message texts (CP932), "%s" filled with the offending token or word.

#include <string>
#include <string_view>

namespace zelmora::macro::msg {

std::string SyntaxError(std::string_view token);       // 文法エラーです[%s]
std::string WrongVariableType(std::string_view name);  // 変数の型が違います[%s]
std::string WrongResultType(std::string_view name);  // 関数の戻り値の型が違います[%s]
std::string Undefined(std::string_view name);  // 変数または関数は定義されていません[%s]
std::string UnknownBuiltInFunction(std::string_view token);  // 未宣言の組み込み関数です[%s]
std::string UnknownBuiltInProc(std::string_view token);  // 未宣言の組み込み手続きです[%s]
std::string MissingRightParen();                         // 右括弧がありません
std::string ReadOnly(std::string_view name);  // 読取専用オブジェクトには代入できません[%s]
std::string BadExpression(std::string_view word);       // 式が不正です[%s]
std::string MissingEnd(std::string_view word);          // endがありません[%s]
std::string MissingOf(std::string_view word);           // ofがありません[%s]
std::string DuplicateVariable(std::string_view name);   // 変数/定数名の重複定義[%s]
std::string DuplicateParameter(std::string_view name);  // 仮引数名の重複定義[%s]
std::string DefinitionError();                          // 定義エラーです
std::string DuplicateRoutine(std::string_view name);    // 手続き/関数の重複宣言[%s]

std::string DivisionByZero();                     // ゼロによる除算
std::string RealDivisionByZero();                 // 0 による浮動小数点数除算
std::string InvalidRealOperation();               // 不正な浮動小数点数演算命令
std::string RealOverflow();                       // 浮動小数点数のオーバーフロー
std::string NotAnInteger(std::string_view text);  // '%s' は整数ではありません

std::string Stopped();            // a run ended by RequestStop
std::string NestingTooDeep();     // recursion beyond the interpreter's limit
std::string StringTooLong();      // a string value beyond the interpreter's limit
std::string HostError(int code);  // a host failure code without ErrorProc

}  // namespace zelmora::macro::msg
