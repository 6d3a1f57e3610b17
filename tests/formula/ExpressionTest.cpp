// Whole expressions through EvalExpression: operators, precedence, brackets, signs, postfixes,
// the decimal and the exponent number types, and the messages of the first error.
#include "FormulaFixture.h"
#include "formula/ExpressionReducer.h"
#include "formula/FlatEvaluator.h"
#include "formula/OperatorTokens.h"

TEST_F(FormulaTest, ArithmeticOperatorsAndTheirErrors)
{
    // Integer division first rounds its operands, halves going to the even neighbour: 2.5 becomes
    // 2 and 3.5 becomes 4. The quotient is then cut toward zero, so -7\2 is -3. An operand above
    // the 32-bit range, such as 3000000000, is an error. The remainder takes the sign of the
    // dividend. Powers go through doubles, which is why 2^95 ends in zeros after 15 digits.
    // Results below 1 carry no leading zero.
    ExpectAll({
        {"1+2", "3"},
        {"5-8", "-3"},
        {"2.5*4", "10"},
        {"0.5*0.5", ".25"},
        {"1/3", ".3333333333333333333333333333"},
        {"2/3", ".6666666666666666666666666667"},
        {"1/3*3", ".9999999999999999999999999999"},
        {"1/0", "?", "算術演算子[/]で計算エラーが起きました。"},
        {"7\\2", "3"},
        {"-7\\2", "-3"},
        {"2.5\\1", "2"},
        {"3.5\\1", "4"},
        {"7\\0", "?", "算術演算子[\\]で計算エラーが起きました。"},
        {"3000000000\\1", "?", "算術演算子[\\]で計算エラーが起きました。"},
        {"-7#3", "-1"},
        {"7#-3", "1"},
        {"7 mod 3", "1"},
        {"7%3", "1"},
        {"7#0", "?", "算術演算子[Mod,%,#]で計算エラーが起きました。"},
        {"7 mod 0", "?", "算術演算子[Mod,%,#]で計算エラーが起きました。"},
        {"2^10", "1024"},
        {"2^0.5", "1.4142135623731"},
        {"2^95", "39614081257132200000000000000"},
        // 2^100 is computed, but its 31 digits are beyond the decimal type.
        {"2^100", "?", "数字[1267650600228230000000000000000]は無効です。"},
        {"(-8)^(1/3)", "?", "算術演算子[^]で計算エラーが起きました。"},
        {"0^-1", "?", "算術演算子[^]で計算エラーが起きました。"},
        {"10^400", "?", "算術演算子[^]で計算エラーが起きました。"},
        {"79228162514264337593543950335+1", "?", "算術演算子[+]で計算エラーが起きました。"},
        {"79228162514264337593543950335*-2", "?", "算術演算子[*]で計算エラーが起きました。"},
    });
}

TEST_F(FormulaTest, LogicalAndShiftOperators)
{
    // The word operators work on bits, with eqv as the inverted xor: 5 xor 3 is 6, inverted -7.
    // Imp is (not 5) or 3 = -5. The signs && and || give just 1 or 0. A right shift treats the
    // value as unsigned 64-bit, so -8>>1 is 2^63 - 4. In the triple shifts the vacated bit comes
    // in set: 1<<<1 = 2 + 1, and 8>>>1 = 4 + 2^31. A shift count of 64 is still accepted, 65 is
    // not.
    ExpectAll({
        {"6 and 3", "2"},
        {"6 or 3", "7"},
        {"6 xor 3", "5"},
        {"5 eqv 3", "-7"},
        {"5 xnor 3", "-7"},
        {"5 imp 3", "-5"},
        // The callers hand over lower case; "AND" is no operator here.
        {"6 AND 3", "?", "数字[6AND3]は無効です。"},
        {"5 && 3", "1"},
        {"0 && 3", "0"},
        {"0 || 2", "1"},
        {"0||0", "0"},
        {"2.5 and 7", "2"},
        {"3000000000 and 1", "?", "論理演算子[And]で計算エラーが起きました。"},
        {"1 or 3000000000", "?", "論理演算子[Or]で計算エラーが起きました。"},
        {"1<<4", "16"},
        {"1<<64", "0"},
        {"1<<65", "?", "シフト演算子[<<]で計算エラーが起きました。"},
        {"8>>1", "4"},
        {"-8>>1", "9223372036854775804"},
        {"1<<<1", "3"},
        {"8>>>1", "2147483652"},
        {"8>>>65", "?", "シフト演算子[>>>]で計算エラーが起きました。"},
        {"1.7<<0", "1"},
        {"-1<<1", "-2"},
    });
}

TEST_F(FormulaTest, PrecedenceWithPriority)
{
    // Equal operators run left to right, also powers: 2^3^2 = 8^2 = 64. A leading sign belongs to
    // its number, so -2^2 is 4. Multiplication comes before integer division, which comes before
    // the remainder: 7\2*3 = 7\6 = 1 and 7#4\2 = 7#2 = 1. Shifts wait for the sum: (1+2)<<3 = 24.
    ExpectAll({
        {"1+2*3", "7"},
        {"2^3^2", "64"},
        {"10-2-3", "5"},
        {"-2^2", "4"},
        {"2^-1", ".5"},
        {"7\\2*3", "1"},
        {"7#4\\2", "1"},
        {"1+2<<3", "24"},
        {"6 and 3 or 1", "3"},
        {"1 or 2 and 0", "1"},
        {"1 xor 1 imp 0", "-1"},
        {"1-2*-3", "7"},
        {"+3", "3"},
        {"", "0"},
        {"1+2+", "3"},
        {"2*/3", "?", "演算子が連続して入力されています。"},
        {"3+-+2", "1"},  // the sign run is folded before the flat evaluation
    });
}

TEST_F(FormulaTest, PrecedenceWithoutPriority)
{
    // Without priority even the power loses its rank: 2+3^2 = 5^2 = 25, and 10-2*3 = 8*3 = 24.
    Priority = 0;
    ExpectAll({
        {"1+2*3", "9"},
        {"2^3^2", "64"},
        {"10-2*3", "24"},
        {"2+3^2", "25"},
        {"1+2<<3", "24"},
        {"2-(-3)^2", "25"},  // strictly left to right: (2+3)^2
    });
}

TEST_F(FormulaTest, BracketsGroupsAndImplicitMultiplication)
{
    Define(QStringLiteral("x"), QStringLiteral("5"));
    // A number straight before a bracket multiplies, also with a postfix or a prefix: 5!(2) =
    // 120*2 and 0x10(2) = 16*2. Behind a closing bracket no multiplication is assumed, and the
    // message quotes what follows it. Empty brackets count as 0. A bracket that ends in an
    // operator is an error, although the same ending is dropped at the outer level, where "1+2+"
    // gives 3.
    ExpectAll({
        {"(1+2)*3", "9"},
        {"2*(3+(4-1))", "12"},
        {"((2+3)*(4-1))", "15"},
        {"2(3)", "6"},
        {"2*(x)", "10"},
        {"(x)", "5"},
        {"5!(2)", "240"},
        {"0x10(2)", "32"},
        {"2.5(2)", "5"},
        {"()", "0"},
        {"(1+2)3", "?", "[3]の前に演算子が必要です。"},
        {"(2)(3)", "?", "[(3)]の前に演算子が必要です。"},
        {"(3)!", "?", "[!]の前に演算子が必要です。"},
        {"((1)", "?", "括弧[()]の対応がおかしいです。"},
        {"(1))", "?", "括弧[()]の対応がおかしいです。"},
        {")1(", "?", "括弧[()]の対応がおかしいです。"},
        {"(1+)", "?", "数字[1+]の最後の演算子が不要です。"},
        {"(1 and )", "?", "数字[1 And ]の最後の演算子が不要です。"},
        {"(1,2)*3", "?", "数字[1,2]は無効です。"},
        {"(1,)", "?", "括弧[()]の最後のカンマが不正です。"},
        {"max(1,2,)", "?", "関数[max]の最後のカンマが不正です。"},
        {"foo(1)", "?", "関数[foo]は定義されていません。"},
        {"1+foo()", "?", "関数[foo]は定義されていません。"},
    });
    // With ";" as separator the trailing-separator messages change their word, and "1,2" is read
    // as one malformed number.
    ExpectAll({
        {"(1;)", "?", "括弧[()]の最後のセミコロンが不正です。"},
        {"max(1;2;)", "?", "関数[max]の最後のセミコロンが不正です。"},
        {"(1,2)", "?", "数字[1,2]は無効です。"},  // "," is no separator of the single-line box
    },
              QStringLiteral(";"));
}

TEST_F(FormulaTest, SignsFoldAndABracketedNegativeValueKeepsItsSignUnderPower)
{
    Define(QStringLiteral("x"), QStringLiteral("5"));
    // Folding 2-(-3) into 2+3 is right only when no power follows. Before "^" the bracketed sign
    // must be kept: 2-(-3)^2 = 2-9 = -7, not 2+9 = 11, and the odd power 2-(-3)^3 = 2+27 = 29. The
    // exponent may itself be a bracket. After another operator the two signs do fold, so 2*-(-3)^2
    // = 2*3^2 = 18.
    ExpectAll({
        {"5-(-3)", "8"},
        {"2*-3", "-6"},
        {"2--3", "5"},
        {"---1", "-1"},
        {"-(-3)", "3"},
        {"2+(-3)^2", "11"},
        {"2-(-3)^2", "-7"},
        {"2-(-3)^3", "29"},
        {"2-(-3)^(1+1)", "-7"},
        {"2*-(-3)^2", "18"},
        {"10-(-2)^2*2", "2"},
        {"x-(-2)^2", "1"},
        {"5!-(-3)^2", "111"},
        {"2^-(-1)", "2"},
        {"-x", "-5"},
        {"2*-x", "-10"},
    });
}

TEST_F(FormulaTest, FactorialPostfix)
{
    // The operand is cut, not rounded: 3.7! is 3! = 6. The postfix binds before any operator, so
    // 2*3! = 12. From 171! on the result is beyond a double.
    ExpectAll({
        {"5!", "120"},
        {"0!", "1"},
        {"3.7!", "6"},
        {"2*3!", "12"},
        {"18!", "6402373705728000"},
        {"171!", "?", "階乗[!]で計算エラーが起きました。"},
        {"-3!", "?", "階乗[!]の数字に負数は無効です。"},
        {"x!", "?", "数字[x]は無効です。"},
    });
    // Factorials are doubles of 15 significant digits; from 28! on they no longer fit the
    // decimal type.
    ExpectAll({
        {"27!", "10888869450418400000000000000"},
        {"28!", "?", "数字[304888344611714000000000000000]は無効です。"},
    });
}

TEST_F(FormulaTest, PostfixesInExponentModeKeepTheirExponent)
{
    ExponentMode = 1;
    // The exponent has to survive the text passed between steps: 7.257e+306 / 1e+300 leaves
    // 7257415.615308. Losing it after the postfix would leave a value near 7.
    ExpectAll({
        {"20!", "2.43290200817664e+18"},
        {"170!", "7.257415615308e+306"},
        {"170!/1e300", "7257415.615308"},
        {"1e2!", "9.33262154439442e+157"},
        {"171!", "?", "階乗[!]で計算エラーが起きました。"},
    });
    MFPercentMode = 1;
    // The operand's exponent is read before the postfix applies: 1e2% = 100/100 = 1. Exponents are
    // written with at least two digits, as in 1e-07.
    ExpectAll({
        {"1e2%", "1"},
        {"1e-5%", "1e-07"},
    });
}

TEST_F(FormulaTest, PercentPostfixOrRemainder)
{
    // In this mode "%" divides only the number before it by 100: 200*10% = 200*.1 = 20.
    MFPercentMode = 1;
    ExpectAll({
        {"50%", ".5"},
        {"200%", "2"},
        {"200*10%", "20"},
        {"x%", "?", "数字[x%]は無効です。"},
    });
    // In the other mode the same sign is a remainder and needs a right-hand number.
    MFPercentMode = 0;
    ExpectAll({
        {"7%3", "1"},
        {"50%", "50"},  // a trailing remainder operator is dropped
    });
}

TEST_F(FormulaTest, DecimalValuesKeep28Digits)
{
    // The limit is a value, not a digit count: the decimal type ends at
    // 79228162514264337593543950335, so the 29-digit number starting with 1 fits and the 30-digit
    // one fails. Fractions keep 28 places, the last one rounded: 2/3 ends in 7.
    ExpectAll({
        {"12345678901234567890.123456789+1", "12345678901234567891.123456789"},
        {"1234567890123456789012345678*10", "12345678901234567890123456780"},
        {"12345678901234567890123456789+0", "12345678901234567890123456789"},
        {"123456789012345678901234567890+0", "?", "数字[123456789012345678901234567890]は無効です。"},
        {"0.1+0.2", ".3"},
        {"1/7", ".1428571428571428571428571429"},
        {"-2/3", "-.6666666666666666666666666667"},
    });
}

TEST_F(FormulaTest, ExponentModeUsesDoublesAndExponentText)
{
    // Checked before the mode is switched on: with decimals "1e5" is no number at all.
    ExpectAll({
        {"1e5+1", "?", "数字[1e5]は無効です。"},
    });
    ExponentMode = 1;
    // Results carry 15 significant digits between steps, so 1/3*3 is .333333333333333*3 =
    // .999999999999999. The sum that overflows the decimal type passes here, and the limit moves
    // to the range of a double.
    ExpectAll({
        {"1/3", ".333333333333333"},
        {"1/3*3", ".999999999999999"},
        {"2^100", "1.26765060022823e+30"},
        {"1e5+1", "100001"},
        {"1.5e+20*2", "3e+20"},
        {"1e-5*2", "2e-05"},
        {"2e3(2)", "4000"},
        // The e of a name behind a sign is no exponent marker.
        {"1+exp(1e1)", "22027.4657948067"},
        {"2-exp(0)", "1"},
        {"79228162514264337593543950335+1", "7.92281625142643e+28"},
        {"1/0", "?", "算術演算子[/]で計算エラーが起きました。"},
        {"1e308*10", "?", "算術演算子[*]で計算エラーが起きました。"},
        {"1e309", "?", "数字[1E+309]は無効です。"},
    });
}

TEST_F(FormulaTest, VariablesInExpressions)
{
    Define(QStringLiteral("x"), QStringLiteral("3"));
    Define(QStringLiteral("税率"), QStringLiteral("0.1"));
    // The prefixes g. and global. reach the same x as the bare name, so the third row is 3 + 3. An
    // undefined name stops the row with its own message, wherever it stands.
    ExpectAll({
        {"x*2", "6"},
        {"-x+1", "-2"},
        {"g.x+global.x", "6"},
        {"1000*税率", "100"},
        {"2*y", "?", "変数[y]は定義されていません。"},
        {"1+zz*2", "?", "変数[zz]は定義されていません。"},
    });
}

TEST_F(FormulaTest, ComparisonsOnlyInsideUserFunctionConditions)
{
    // The formula boxes never tokenise comparisons.
    ExpectCase({"2>1", "?", "数字[2>1]は無効です。"});

    // The local lookup answers for n only and returns "?" for other names; keeping the name lets
    // the test confirm that the hook was asked.
    QString lookedUp;
    UserFunctionHooks().GetLocalVariable = [&](const QString& name, bool, void*) {
        lookedUp = name;
        return name == u"n" ? QStringLiteral("3") : QStringLiteral("?");
    };
    CompareEnabled = 1;
    // A comparison yields 1 or 0 and comes before && and ||: "2>1 || 1<0" is 1 || 0 = 1. A single
    // "=" compares like "==", and both spellings of the double signs, ">=" and "=>", are accepted.
    const struct {
        const char* Input;
        const char* Result;
    } cases[] = {
        {"2>1", "1"}, {"2<1", "0"}, {"n>=3", "1"}, {"n=>4", "0"}, {"n<=2", "0"}, {"n=<3", "1"},
        {"n==3", "1"}, {"n=3", "1"}, {"1<>2", "1"}, {"1!=1", "0"}, {"1≠2", "1"},
        {"1+1>1", "1"}, {"2>1 && 1<0", "0"}, {"2>1 || 1<0", "1"}, {"1<<2>3", "1"},
    };
    for (const auto& c : cases) {
        // The first error of a run blocks later ones, so without this one failing row would spoil
        // the flag check of the rows after it.
        ClearCalcError(CalcErr);
        EXPECT_EQ(EvalExpressionLocal(QString::fromUtf8(c.Input), QStringLiteral(","), nullptr, nullptr),
                  QString::fromUtf8(c.Result))
            << c.Input;
        EXPECT_EQ(CalcErr.Flag, 0) << c.Input;
    }
    EXPECT_EQ(lookedUp, QStringLiteral("n"));
    // The token counts as an operator only while comparisons are switched on, so the switch
    // affects this helper too, not just the tokeniser.
    EXPECT_EQ(IsOperatorChar(QChar(Tok::Gt)), 1);
    CompareEnabled = 0;
    EXPECT_EQ(IsOperatorChar(QChar(Tok::Gt)), 0);
}

TEST_F(FormulaTest, FunctionCallsGoToTheUserFunctionsFirst)
{
    Define(QStringLiteral("x"), QStringLiteral("5"));
    QStringList calls;
    // The return value says whether the function exists: 0 makes the engine report it as
    // undefined. The result itself travels through CalcStates[0].RegInp, and the blanks around 42
    // must not hinder the following "+1".
    UserFunctionHooks().CallUserFunction = [&](const QString& args, const QString& name, const QString& sep,
                                               void*, void*) -> int16_t {
        // Recorded before the name is tested, so refused calls take a place in the list too.
        calls << name + u'|' + args + u'|' + sep;
        if (name != u"f")
            return 0;
        CalcStates[0].RegInp = QStringLiteral(" 42 ");
        return 1;
    };
    ExpectAll({
        {"f(1,2)+1", "43"},
        {"f(x)", "42"},
        {"f(-x,x+1)", "42"},
        {"f()", "42"},
        {"F(1)", "42"},
        {"u.f(1)", "42"},
        {"f(,1)", "42"},
        {"g.f(1)", "?", "関数[g.f]は定義されていません。"},
        {"u.h(1)", "?", "関数[u.h]は定義されていません。"},
        {"f(zz)", "42", "変数[zz]は定義されていません。"},
        {"f(3,(4))", "42"},
        {"sqrt(16)+f(3,(4))", "46"},
    });
    // The index follows the order of the rows, so inserting a row above shifts the numbers below.
    // The rows g.f(1) and u.h(1) add one entry between them, which puts f(zz), the tenth row, at
    // index 8.
    EXPECT_EQ(calls.value(0), QStringLiteral("f|1,2|,"));
    // An argument that is just a variable arrives as its name with the value in braces; an
    // expression such as -x arrives as the value alone.
    EXPECT_EQ(calls.value(1), QStringLiteral("f|x{5}|,"));
    EXPECT_EQ(calls.value(2), QStringLiteral("f|-5,6|,"));
    EXPECT_EQ(calls.value(3), QStringLiteral("f||,"));
    // An empty argument is passed on as 0, whereas f() passes an empty list.
    EXPECT_EQ(calls.value(6), QStringLiteral("f|0,1|,"));
    // The undefined variable does not stop the call: the function gets "zz{?}" and its 42 comes
    // back, while the message stays recorded.
    EXPECT_EQ(calls.value(8), QStringLiteral("f|zz{?}|,"));
    EXPECT_EQ(calls.value(9), QStringLiteral("f|3,4|,"));  // a group behind the separator is no call

    // Emptied so that the check below sees only calls made while user functions are off.
    calls.clear();
    UFuncEnabled = 0;
    ExpectCase({"f(1)", "?", "関数[f]は定義されていません。"});
    EXPECT_TRUE(calls.isEmpty());
}

TEST_F(FormulaTest, InvalidOperands)
{
    // Leading zeros are dropped before the calculation: 0012.5+1 = 13.5. A lone "." is the case
    // where a value, 0, and a message come together, so a result other than "?" does not rule out
    // an error.
    ExpectAll({
        {"1.2.3+1", "?", "小数点が複数[1.2.3]は無効です。"},
        {"1.2.3", "?", "小数点が複数[1.2.3]は無効です。"},
        {"00.5", ".5"},
        {"0012.5+1", "13.5"},
        {"3x", "?", "数字[3x]は無効です。"},
        {".", "0", "[.]は無効です。"},
    });
}
