/*
 * Builds the interpreter's error message texts. Each fixed text is a UTF-8 literal passed through
 * J, and most messages put the offending token or name in square brackets after it. The texts hold
 * no format directives, so a token containing '%' or brackets is copied as it stands.
 */
#include "macro/messages.h"

#include "text/encoding.h"

namespace zelmora::macro::msg {

namespace {

using text::J;

// Only the fixed text goes through J. The inner text is appended unchanged, so a token taken from
// the program keeps its own bytes.
std::string Bracketed(const char* utf8, std::string_view inner) {
    return J(utf8) + "[" + std::string(inner) + "]";
}

}  // namespace

std::string SyntaxError(std::string_view t) {
    return Bracketed("文法エラーです", t);
}
std::string WrongVariableType(std::string_view n) {
    return Bracketed("変数の型が違います", n);
}
std::string WrongResultType(std::string_view n) {
    return Bracketed("関数の戻り値の型が違います", n);
}
std::string Undefined(std::string_view n) {
    return Bracketed("変数または関数は定義されていません", n);
}
std::string UnknownBuiltInFunction(std::string_view t) {
    return Bracketed("未宣言の組み込み関数です", t);
}
std::string UnknownBuiltInProc(std::string_view t) {
    return Bracketed("未宣言の組み込み手続きです", t);
}
std::string MissingRightParen() {
    return J("右括弧がありません");
}
std::string ReadOnly(std::string_view n) {
    return Bracketed("読取専用オブジェクトには代入できません", n);
}
std::string BadExpression(std::string_view w) {
    return Bracketed("式が不正です", w);
}
std::string MissingEnd(std::string_view w) {
    return Bracketed("endがありません", w);
}
std::string MissingOf(std::string_view w) {
    return Bracketed("ofがありません", w);
}
std::string DuplicateVariable(std::string_view n) {
    return Bracketed("変数/定数名の重複定義", n);
}
std::string DuplicateParameter(std::string_view n) {
    return Bracketed("仮引数名の重複定義", n);
}
std::string DefinitionError() {
    return J("定義エラーです");
}
std::string DuplicateRoutine(std::string_view n) {
    return Bracketed("手続き/関数の重複宣言", n);
}

std::string DivisionByZero() {
    return J("ゼロによる除算");
}
std::string RealDivisionByZero() {
    return J("0 による浮動小数点数除算");
}
std::string InvalidRealOperation() {
    return J("不正な浮動小数点数演算命令");
}
std::string RealOverflow() {
    return J("浮動小数点数のオーバーフロー");
}
std::string NotAnInteger(std::string_view t) {
    // The offending text comes first, in plain quotes, as in '12x', and the fixed suffix follows;
    // the suffix's leading blank separates the two.
    return "'" + std::string(t) + "'" + J(" は整数ではありません");
}

std::string Stopped() {
    return J("マクロの実行を中止しました");
}
std::string NestingTooDeep() {
    return J("マクロの入れ子が深すぎます");
}
std::string StringTooLong() {
    // The 64 MiB in this text matches kMaxStringBytes (64 << 20 bytes), so changing one means
    // changing the other.
    return J("文字列が長すぎます (64 MiB を超えました)");
}
std::string HostError(int code) {
    return J("ホスト処理でエラーが発生しました（エラーコード ") + std::to_string(code) + J("）");
}

}  // namespace zelmora::macro::msg
