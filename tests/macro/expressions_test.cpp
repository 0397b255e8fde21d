/*
 * Tests how the interpreter evaluates Integer, Real and String expressions, conditions and nested
 * calls. The first token chooses the evaluator. Each evaluator stops at the first token it does
 * not take and ignores the rest, so n := 1 2 still gives 1. Integers are 64-bit and wrap on
 * overflow.
 */
#include <gtest/gtest.h>

#include "macro_test_util.h"

namespace zelmora::test {
namespace {

// div truncates toward zero, and mod takes the dividend's sign. Overflow wraps: the maximum plus 1
// gives the minimum, and minimum div -1 stays the minimum. An oversized decimal literal or a lone
// $ reads 0. 6 and 3 is 2, and 2 or 8 xor 1 gives 11.
TEST(IntegerExpressions, FollowPrecedenceDivisionAndWrapAround) {
    RunTable({
        {"n := 1 + 2 * 3", "n", "7"},
        {"n := (1 + 2) * 3", "n", "9"},
        {"n := -2 * 3", "n", "-6"},
        {"n := 7 div 2", "n", "3"},
        {"n := -7 div 2", "n", "-3"},
        {"n := -7 mod 2", "n", "-1"},
        {"n := 7 MOD -2", "n", "1"},
        {"n := 9223372036854775807 + 1", "n", "-9223372036854775808"},
        {"n := (0 - 9223372036854775807 - 1) div -1", "n", "-9223372036854775808"},
        {"n := $FF", "n", "255"},
        {"n := $FFFFFFFFFFFFFFFF", "n", "-1"},
        {"n := 99999999999999999999", "n", "0"},
        {"n := $", "n", "0"},
        {"n := 6 and 3 or 8 xor 1", "n", "11"},
        {"n := not 0", "n", "-1"},
        {"n := 1 - 2 - 3", "n", "-4"},
        {"n := 1 2", "n", "1"},
    });
}

// Counts 64 and 70 give 0, and 256 has low byte 0. 255 and -1 both have low byte -1, which acts as
// 31 and gives 2^31.
TEST(IntegerExpressions, ShiftCountsUseTheLowByteAsASignedByte) {
    RunTable({
        {"n := 1 shl 63", "n", "-9223372036854775808"},
        {"n := 1 shl 64", "n", "0"},
        {"n := 1 shl 70", "n", "0"},
        {"n := $FF shr 4", "n", "15"},
        {"n := (0 - 1) shr 60", "n", "15"},
        {"n := -1 shr 60", "n", "0"},          // the sign takes the whole term: -(1 shr 60)
        {"n := 1 shl 256", "n", "1"},          // low byte 0
        {"n := 1 shl -1", "n", "2147483648"},  // -1 modulo 32 is 31
        {"n := 1 shl 255", "n", "2147483648"},
    });
}

// NOT 6 is -7, and -7 AND 3 is 1. With i = 3, -i AND 1 is -(3 AND 1) = -1, so the minus covers the
// whole term. NOT is taken at the start of a term but not after AND, where it is read as an
// unknown name.
TEST(IntegerExpressions, NotAndUnarySignsBindToWholeTerms) {
    RunTable({
        {"i := 6; j := 3; n := NOT i AND j", "n", "1"},
        {"i := 1; j := 1; n := i = NOT j", "n", "0"},
        {"i := 1; n := 2 + NOT i", "n", "0"},
        {"i := 2; j := 3; n := -i * j", "n", "-6"},
        {"i := 3; n := -i AND 1", "n", "-1"},
        {"i := 1; j := 2; n := i AND NOT j", "", "変数または関数は定義されていません[NOT]"},
        {"n := 1 < 2 < 3", "n", "-1"},  // (1 < 2) is -1, and -1 < 3
        {"n := 3 > 2 > 1", "n", "0"},
    });
}

// A Real first token makes the whole expression Real, truncated at the end: 1.5 * 2 gives 3. After
// an integer, a real literal is an error. A string converts as an integer, or -1 when it is no
// number, so ('x') + 1 gives 0 and ('12') + 1 gives 13.
TEST(IntegerExpressions, RealsAndStringsAreTakenByTheFirstToken) {
    RunTable({
        {"n := 1.9", "n", "1"},
        {"n := 1.5 * 2", "n", "3"},
        {"n := 2 * 1.5", "", "文法エラーです[1.5]"},
        {"n := -1.9", "", "文法エラーです[1.9]"},
        {"n := (2.7) + 1", "n", "3"},
        {"n := ('12') + 1", "n", "13"},
        {"n := ('x') + 1", "n", "0"},
        {"n := '42'", "n", "42"},
        {"n := 'x'", "n", "-1"},
        {"s := 'abc'; n := s", "n", "-1"},  // a String variable first: the String evaluator
        {"n := Copy('7', 1, 1)", "n", "7"},
        {"n := 1e300 * 1e300", "", "浮動小数点数のオーバーフロー"},
        {"n := 1e300", "", "不正な浮動小数点数演算命令"},
    });
}

// Sleep is a procedure, so using it as a value reads as an undefined name. A missing operand shows
// empty brackets.
TEST(IntegerExpressions, ErrorsNameTheOffendingToken) {
    RunTable({
        {"n := 1 div 0", "", "ゼロによる除算"},
        {"n := 1 mod 0", "", "ゼロによる除算"},
        {"n := (1 + 2", "", "右括弧がありません"},
        {"n := ) 5", "", "文法エラーです[5]"},
        {"n := 1 + s", "", "変数の型が違います[s]"},
        {"n := 1 + r", "", "変数の型が違います[r]"},
        {"n := zz + 1", "", "変数または関数は定義されていません[zz]"},
        {"n := 1 + Copy('a', 1, 1)", "", "関数の戻り値の型が違います[Copy]"},
        {"n := Sleep(1)", "", "変数または関数は定義されていません[Sleep]"},
        {"n := ;", "", "文法エラーです[]"},
        {"n := *", "", "文法エラーです[*]"},
    });
}

// Real literals that do not parse, such as $10 or 1E, read 0, and the unset n reads 0. A string
// that is no number converts to 0 here, so ('x') + 1 gives 1. A true comparison gives -1.
TEST(RealExpressions, ComputeInDoublesWithThePlatformErrors) {
    RunTable({
        {"r := $10", "r", "0"},
        {"r := 1E", "r", "0"},
        {"r := (1 + 2) / 2", "r", "1.5"},
        {"r := 7 / 2", "r", "3.5"},
        {"r := -1.5 * 2", "r", "-3"},
        {"r := n + 0.25", "r", "0.25"},
        {"r := ('2.5') * 2", "r", "5"},
        {"r := ('x') + 1", "r", "1"},
        {"r := 2 > 1", "r", "-1"},
        {"r := Length('abc') / 2", "r", "1.5"},
        {"r := 1 / 0", "", "0 による浮動小数点数除算"},
        {"r := 0 / 0", "", "不正な浮動小数点数演算命令"},
        {"r := 1e308 * 10", "", "浮動小数点数のオーバーフロー"},
        {"r := s", "", "変数の型が違います[s]"},
        {"r := 1 div 2", "r", "1"},  // DIV is no Real operator: the expression ends at it
        {"r := 'a'", "", "文法エラーです['a']"},
        {"r := Copy('1', 1, 1)", "", "関数の戻り値の型が違います[Copy]"},
        {"r := (1.5", "", "右括弧がありません"},
    });
}

// Adjacent literals join without +. #n takes at most three decimal digits, so #1234 is #123
// followed by an ignored 4. #$ takes hex. A comparison yields the text -1 or 0.
TEST(StringExpressions, JoinLiteralsCompareBytesAndRefuseNumbers) {
    RunTable({
        {"s := 'a' 'b' #33", "s", "ab!"},
        {"s := 'it''s'", "s", "it's"},
        {"s := 'a' + 'b' + #$41", "s", "abA"},
        {"s := #65#66", "s", "AB"},
        {"s := #1234", "s", "{"},  // only three digits: #123
        {"s := #300", "s", ""},
        {"s := 'abc' < 'abd'", "s", "-1"},
        {"s := 'ab' < 'abc'", "s", "-1"},
        {"s := 'b' < 'a'", "s", "0"},
        {"s := #$80 > 'z'", "s", "-1"},  // bytes compare unsigned
        {"s := ('a' + 'b') + 'c'", "s", "abc"},
        {"s := 5", "", "文法エラーです[5]"},
        {"s := n", "", "変数の型が違います[n]"},
        {"s := IntToStr(5) + Length('a')", "", "関数の戻り値の型が違います[Length]"},
        {"s := #", "", "'' は整数ではありません"},
        {"s := #$", "", "'$' は整数ではありません"},
        {"s := ('a'", "", "右括弧がありません"},
        {"s := 'a' + )", "", "文法エラーです[]"},
        {"s := 'x' + nothing", "", "変数または関数は定義されていません[nothing]"},
    });
}

// A String condition holds unless its text reads as 0. The Real 0.5 truncates to 0 and is false.
// In the second AND case i is never set and reads 0.
TEST(Conditions, UseTheEvaluatorOfTheFirstToken) {
    RunTable({
        {"n := 1; IF 'x' THEN n := 2", "n", "2"},
        {"n := 1; IF '0' THEN n := 2", "n", "1"},
        {"n := 1; IF 0.5 THEN n := 2", "n", "1"},
        // s = 'abc' AND x > 0: the String evaluator stops at AND.
        {"s := 'abc'; n := 0; IF s = 'abc' AND n > 0 THEN i := 1", "i", "1"},
        {"s := 'abc'; n := 0; IF (s = 'abc') AND (n > 0) THEN i := 1", "i", "0"},
    });
}

// Inner calls do not disturb the outer call's argument list. 'a'#0'b' is stored as a, so Length
// gives 1. A trailing , 'b' after a complete expression is ignored. A comma inside a string
// literal does not split arguments, while an extra or missing argument is an error.
TEST(Calls, NestedCallsKeepTheirOwnArguments) {
    RunTable({
        {"s := Copy(Copy('abcdef', 2, 4), 1, Length(Copy('abcdef', 1, 2)))", "s", "bc"},
        {"n := Length('a'#0'b')", "n", "1"},
        {"s := 'a'#0'b'", "s", "a"},
        {"s := UpperCase('a'), 'b'", "s", "A"},
        {"s := Copy('abc', 1, 1, 1)", "", "文法エラーです[,]"},
        {"s := Copy 'abc'", "", "文法エラーです['abc']"},
        {"s := Copy('abc', 2)", "", "文法エラーです[]"},
        {"s := Copy('a,b', 1, 3)", "s", "a,b"},
        {"n := Length(('ab') + 'c')", "n", "3"},
    });
}

}  // namespace
}  // namespace zelmora::test
