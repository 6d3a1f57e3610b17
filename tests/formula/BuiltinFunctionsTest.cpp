// Built-in functions through the public evaluation entry: the call frame with its scope
// prefixes and argument cleaning, the arithmetic, bit, combinatorial, tax and time-unit
// functions, the mathematical and list functions, the financial functions, the function
// catalogue with its display names, and the name normalisers.
#include <initializer_list>
#include <set>

#include "FormulaFixture.h"
#include "common/TextHelpers.h"
#include "common/services/CalcState.h"
#include "common/services/MainWindowServices.h"
#include "common/services/UserFunctionServices.h"
#include "formula/BuiltinFunctions.h"
#include "formula/BuiltinSupport.h"
#include "formula/FunctionCall.h"
#include "formula/FunctionCatalogue.h"
#include "formula/OperatorTokens.h"

namespace {

// The items of the stand-in for the main window's function list.
QStringList ComboItems;

// Runs the built-in functions without a main window: the window's function list is replaced by
// ComboItems, and BuildFunctionList fills it together with WordTable. Tests share this state with
// CalcErr, CalcStates and the mode flags, and each test starts from a freshly built list with no
// user function installed.
class BuiltinTest : public FormulaTest {
public:
    void SetUp() override
    {
        // The base fixture goes first, and its tear-down runs last, so that the hooks set here
        // live inside its lifetime.
        FormulaTest::SetUp();
        UserFunctionHooks().CallUserFunction.Reset();
        ComboItems.clear();
        MainWindowServices& window = MainWindowHooks();
        window.CboFunctionClear = [] { ComboItems.clear(); };
        window.CboFunctionAddItem = [](const QString& text) { ComboItems.append(text); };
        // The list count is an int32_t, while QStringList counts in a wider type, hence the cast.
        window.CboFunctionListCount = [] { return static_cast<int32_t>(ComboItems.size()); };
        // This has to follow the three hooks, because the list is filled through them; built
        // earlier, ComboItems would stay empty and names would not get their display form.
        BuildFunctionList();
    }

    // The hooks outlive the fixture object, so they are reset here; otherwise a later suite in the
    // same binary would go on writing to this file's ComboItems.
    void TearDown() override
    {
        MainWindowServices& window = MainWindowHooks();
        window.CboFunctionClear.Reset();
        window.CboFunctionAddItem.Reset();
        window.CboFunctionListCount.Reset();
        UserFunctionHooks().CallUserFunction.Reset();
        ComboItems.clear();
        FormulaTest::TearDown();
    }

    // Runs a table of expressions through the evaluation entry. A row with "?" as its result also
    // gives the message expected with it.
    static void ExpectAll(std::initializer_list<ExprCase> cases,
                          const QString& separator = QStringLiteral(","))
    {
        for (const ExprCase& c : cases)
            ExpectCase(c, separator);
    }

    // A user function "sin" (and "myfun") that answers 42 while installed.
    static void InstallUserSin()
    {
        // The hook answers 0 for a name it does not know, which lets the caller go on to the
        // built-ins or report an undefined function. On success it returns 1 and leaves its result
        // in RegInp of the first calculation state; the spaces round 42 must not reach the final
        // result.
        UserFunctionHooks().CallUserFunction = [](const QString&, const QString& name,
                                                  const QString&, void*, void*) -> int16_t {
            // The name is compared without a scope prefix: u.sin(0) is expected to give 42, so the
            // frame has taken off the "u." before it asks the hook.
            if (name != u"sin" && name != u"myfun")
                return 0;
            InUserFun = 1;
            CalcStates[0].RegInp = QStringLiteral(" 42 ");
            return 1;
        };
    }
};

// The literals hold Japanese names and messages in UTF-8, so they must be decoded as such before
// they are compared.
QString Q(const char* text)
{
    return QString::fromUtf8(text);
}

}  // namespace

// ---- The call frame: scope prefixes, user functions first, cleaning, messages ----

TEST_F(BuiltinTest, ScopePrefixesChooseBetweenUserAndBuiltinFunctions)
{
    // The user sin gives 42 where the built-in gives 0, so each result tells which of the two ran.
    // A bare name and the u, user, l and local prefixes ask the user function first, while g,
    // global, s and system go past it. A user prefix does not fall back to a built-in: u.cos(0) is
    // undefined although cos exists.
    InstallUserSin();
    ExpectAll({
        {"sin(0)", "42"},
        {"g.sin(0)", "0"},
        {"s.sin(0)", "0"},
        {"global.sin(0)", "0"},
        {"system.sin(0)", "0"},
        {"u.sin(0)", "42"},
        {"user.sin(0)", "42"},
        {"l.sin(0)", "42"},
        {"local.sin(0)", "42"},
        {"myfun(1)", "42"},
        {"u.cos(0)", "?", "関数[u.cos]は定義されていません。"},
        {"local.cos(0)", "?", "関数[local.cos]は定義されていません。"},
        {"foo(1)", "?", "関数[foo]は定義されていません。"},
        {"g.myfun(1)", "?", "関数[g.myfun]は定義されていません。"},
    });
    // The hook sets this flag on success, and the caller has to clear it again once the result is
    // taken.
    EXPECT_EQ(InUserFun, 0);
}

TEST_F(BuiltinTest, WithUserFunctionsOffEveryPrefixReachesTheBuiltins)
{
    // The hook stays installed on purpose: a result of 0 instead of 42 then shows that
    // UFuncEnabled keeps it from being asked. With user functions off, the u and user prefixes
    // lead to the built-ins, so user.cos(0) gives 1.
    InstallUserSin();
    UFuncEnabled = 0;
    ExpectAll({
        {"sin(0)", "0"},
        {"u.sin(0)", "0"},
        {"user.cos(0)", "1"},
        {"myfun(1)", "?", "関数[myfun]は定義されていません。"},
    });
}

TEST_F(BuiltinTest, NamesAreComparedInNarrowLowerCase)
{
    // The frame converts the name it is given; messages show the name as passed.
    const QString sep = QStringLiteral(",");
    // These rows call the frame directly, so the name arrives in the case and width written here.
    // A known function appears in messages in its catalogue spelling, POWER as Power, while the
    // unknown Foo keeps its own. The last row shifts 8 right to 4 and brings a 1 in at the top of
    // 8 bits: 4 + 128 = 132.
    struct Case {
        const char* Name;
        const char* Arguments;
        const char* Result;
        const char* Message;
    } cases[] = {
        {"ｇ．ｓｉｎ", "0", "0", ""},
        {"G.Sin", "0", "0", ""},
        {"SYSTEM.COS", "0", "1", ""},
        {"POWER", "2,3", "8", ""},
        {"POWER", "2", "?", "関数[Power]の引数が少なすぎます。Power(数値, 指数)"},
        {"Foo", "1", "?", "関数[Foo]は定義されていません。"},
        {"サイン", "0", "0", ""},
        {"ＢｉｔＲｉｇｈｔＳ", "8,1,8", "132", ""},
    };
    for (const Case& c : cases) {
        // The first message of a calculation is kept over later ones, so without clearing, a row
        // would be compared with the message of an earlier row.
        ClearCalcError(CalcErr);
        EXPECT_EQ(CallFunction(Q(c.Arguments), Q(c.Name), sep, nullptr, nullptr), Q(c.Result))
            << c.Name;
        EXPECT_EQ(CalcErr.Text, Q(c.Message)) << c.Name;
    }
}

TEST_F(BuiltinTest, ArgumentListsAreCleanedBeforeCounting)
{
    // The count is taken after the cleaning. "5,,3" leaves one argument and is too few, "2,3,"
    // leaves two and gives 8, and ",2,3" leaves none. In the gcd row 12.5 is rounded to the even
    // 12, and the divisor of 12 and 10 is 2.
    const QString sep = QStringLiteral(",");
    struct Case {
        const char* Arguments;
        const char* Name;
        const char* Result;
        const char* Message;
    } cases[] = {
        // Everything from the first empty argument on is dropped.
        {"5,,3", "power", "?", "関数[Power]の引数が少なすぎます。Power(数値, 指数)"},
        {"2,3,", "power", "8", ""},
        {",2,3", "power", "?", "関数[Power]は引数がありません。"},
        // By-reference marks: the value between the braces counts.
        {"x{4}", "sqr", "2", ""},
        {"x{2},y{10}", "power", "1024", ""},
        {"a{12.5},b{10}", "gcd", "2", ""},
        {"5;3", "power", "?", "関数[Power]の引数が少なすぎます。Power(数値, 指数)"},
    };
    for (const Case& c : cases) {
        ClearCalcError(CalcErr);
        EXPECT_EQ(CallFunction(Q(c.Arguments), Q(c.Name), sep, nullptr, nullptr), Q(c.Result))
            << c.Arguments;
        EXPECT_EQ(CalcErr.Text, Q(c.Message)) << c.Arguments;
    }
    // The single-line box separates with ";".
    ClearCalcError(CalcErr);
    // The same text that counted as one argument under "," is now two, and 5 to the power 3 is
    // 125.
    EXPECT_EQ(CallFunction(Q("5;3"), Q("power"), Q(";"), nullptr, nullptr), Q("125"));
}

TEST_F(BuiltinTest, AVariableArgumentIsReadByValue)
{
    // With x as 2, x*8 is 16 and its root 4. The pi row shows the order of the checks: the
    // undefined variable is reported before the argument that pi does not take.
    Define(QStringLiteral("x"), QStringLiteral("2"));
    ExpectAll({
        {"power(x,10)", "1024"},
        {"sqr(x*8)", "4"},
        // An undefined variable fails the call as it fails an expression; it never counts as 0.
        {"sqr(zz)+1", "?", "変数[zz]は定義されていません。"},
        {"count(x,zz)", "?", "変数[zz]は定義されていません。"},
        {"pi(zz)", "?", "変数[zz]は定義されていません。"},
    });
}

TEST_F(BuiltinTest, OnlyTheFirstMessageOfACalculationIsKept)
{
    // The second failure still returns "?", so a caller can rely on the result to see it even
    // though the text stays that of the first.
    ClearCalcError(CalcErr);
    SetCalcError(QStringLiteral("first"));
    EXPECT_EQ(CallFunction(QStringLiteral("-4"), QStringLiteral("sqr"), QStringLiteral(","),
                           nullptr, nullptr),
              QStringLiteral("?"));
    EXPECT_EQ(CalcErr.Text, QStringLiteral("first"));
}

TEST_F(BuiltinTest, ExponentModeKeepsExponentTokensInResults)
{
    // With the mode on, 10 to the power 20 is written as 1, the exponent token and 20; with it
    // off, as plain digits. The exponent has at least two digits, so an input of 5 comes back as
    // 05.
    ExponentMode = 1;
    const QString sep = QStringLiteral(",");
    EXPECT_EQ(CallFunction(Q("10,20"), Q("power"), sep, nullptr, nullptr),
              u'1' + OperatorTokens.ExpPlus + Q("20"));
    EXPECT_EQ(CallFunction(Q("1") + OperatorTokens.ExpMinus + Q("5"), Q("abs"), sep, nullptr,
                           nullptr),
              u'1' + OperatorTokens.ExpMinus + Q("05"));
    ExponentMode = 0;
    EXPECT_EQ(CallFunction(Q("10,20"), Q("power"), sep, nullptr, nullptr),
              Q("100000000000000000000"));
}

// ---- Arithmetic, bit, combinatorial, tax and time-unit functions ----

TEST_F(BuiltinTest, ArithmeticFunctions)
{
    // The functions turn fractions into whole numbers in different ways. Fact cuts them off, so
    // 3.7 gives 3! = 6. Mod rounds halves to the even number, so mod(7.5,2) is 8 mod 2 = 0, and
    // 0.4 becomes a divisor of 0 and fails. Mod takes the sign of the dividend and refuses values
    // beyond 32 bits. Fact stops at 170, since 171! is larger than a double can hold.
    ExpectAll({
        {"fact(5)", "120"},
        {"fact(0)", "1"},
        {"fact(3.7)", "6"},
        {"fact(0.5)", "1"},
        {"階乗(4)", "24"},
        {"fact()", "?", "関数[Fact]は引数がありません。"},
        {"fact(-1)", "?", "関数[Fact]の引数に負数は無効です。"},
        // The negative test sees 0.0 when there are several arguments.
        {"fact(-2,3)", "?", "関数[Fact]の引数が多すぎます。"},
        {"fact(171)", "?", "関数[Fact]で計算エラーが起きました。"},
        {"power(2,10)", "1024"},
        {"power(2,0.5)", "1.4142135623731"},
        {"power(2,-1)", ".5"},
        {"べき乗(3,2)", "9"},
        {"power()", "?", "関数[Power]は引数がありません。"},
        {"power(2)", "?", "関数[Power]の引数が少なすぎます。Power(数値, 指数)"},
        {"power(2,3,4)", "?", "関数[Power]の引数が多すぎます。Power(数値, 指数)"},
        {"べき乗(2)", "?", "関数[べき乗]の引数が少なすぎます。Power(数値, 指数)"},
        {"power(-8,1/3)", "?", "関数[Power]で計算エラーが起きました。"},
        {"power(0,-1)", "?", "関数[Power]で計算エラーが起きました。"},
        {"power(10,400)", "?", "関数[Power]で計算エラーが起きました。"},
        {"mod(7,3)", "1"},
        {"mod(7.5,2)", "0"},
        {"mod(-7,3)", "-1"},
        {"mod(7,-3)", "1"},
        {"mod(-2147483648,-1)", "0"},
        {"mod(5,0.4)", "?", "関数[Mod]で計算エラーが起きました。"},
        {"mod(3000000000,7)", "?", "関数[Mod]で計算エラーが起きました。"},
        {"mod(7)", "?", "関数[Mod]の引数が少なすぎます。"},
        {"round(2.5)", "2"},
        {"round(3.5)", "4"},
        {"round(-2.5)", "-2"},
        {"round(1.25,1)", "1.2"},
        {"round(2.567,2)", "2.57"},
        {"round(2.567,0)", "3"},
        {"round(1.5,400)", "1.5"},
        {"round(1,-1)", "?", "関数[Round]で計算エラーが起きました。"},
        {"round(1,2,3)", "?", "関数[Round]の引数が多すぎます。"},
    });
}

TEST_F(BuiltinTest, ResultFormsOfTheFunctionsThemselves)
{
    // A function's own result text, before the expression around it writes the value anew:
    // the plain form keeps its "0" before the point, and a double result keeps 15 significant
    // digits, written as plain digits.
    const QString sep = QStringLiteral(",");
    // Each call is written as name, bar, arguments. The contrast is with the expression tests: ncr
    // with 3 and -1 gives 0.25 here but .25 through an expression. The 180 and 90 degree rows are
    // not exactly zero because π has no exact double, and the tiny remainder is kept.
    const std::pair<const char*, const char*> cases[] = {
        {"ncr|3,-1", "0.25"},
        {"nπr|2,-1", "0.5"},
        {"npr|5,2", "20"},
        {"log|2", "0.301029995663981"},
        {"htan|0.5", "0.46211715726001"},
        {"harccosec|-1", "-0.881373587019543"},
        {"sin|1", ".841470984807897"},
        {"arcsin|1", "1.5707963267949"},
        {"arccos|0.2", "1.36943840600457"},
        {"sin_deg|180", "0.000000000000000122464679914735"},
        {"cos_deg|90", "0.0000000000000000612323399573677"},
        {"tan_deg|90", "16331239353195400"},
        {"fact|21", "51090942171709400000"},
        {"abs|-0.5", ".5"},
        {"sln|1,0,3", "0.333333333333333"},
        {"rate|10,-100,800", "0.0427749780351115"},
        {"average|1,2", "1.5"},
    };
    for (const auto& [call, result] : cases) {
        // The bar separates the name because the argument part has commas of its own.
        const QStringList parts = Q(call).split(u'|');
        ClearCalcError(CalcErr);
        EXPECT_EQ(CallFunction(parts[1], parts[0], sep, nullptr, nullptr), Q(result)) << call;
        EXPECT_EQ(CalcErr.Text, QString()) << call;
    }
    // 170! = 7.257415615307999e306: 307 digits of which the first 15 are significant.
    EXPECT_EQ(CallFunction(Q("170"), Q("fact"), sep, nullptr, nullptr),
              Q("7257415615308") + QString(294, u'0'));
}

TEST_F(BuiltinTest, BitFunctions)
{
    // Values are 64-bit two's complement, so bitand(-1,255) is 255. BitNot with a second argument
    // keeps that many low bits: 5 in 8 bits gives 255 - 5 = 250. A shift by 63 reaches the sign
    // bit, and its result is written with 15 significant digits; by 64 nothing is left, and 65 is
    // refused. BitLeftS fills from below, so 1 becomes 2 + 1 = 3.
    ExpectAll({
        {"bitand(12,10)", "8"},
        {"bitor(12,10)", "14"},
        {"bitxor(12,10)", "6"},
        {"bitand(-1,255)", "255"},
        {"bitxor(-1,0)", "-1"},
        {"bitor(12.9,1)", "13"},
        {"bitand(12)", "?", "関数[BitAnd]の引数が少なすぎます。"},
        {"bitxnor(5,3)", "-7"},
        {"bitxnor(3000000000,1)", "?", "関数[BitXnor]で計算エラーが起きました。"},
        {"bitnot(5)", "-6"},
        {"bitnot(5,8)", "250"},
        {"bitnot(0,4)", "15"},
        {"bitnot(3000000000)", "?", "関数[BitNot]で計算エラーが起きました。"},
        {"bitnot(1,2,3)", "?", "関数[BitNot]の引数が多すぎます。"},
        {"bitleft(1,3)", "8"},
        {"bitright(8,3)", "1"},
        {"bitright(8,0)", "8"},
        {"bitleft(1,63)", "-9223372036854780000"},
        {"bitleft(1,64)", "0"},
        {"bitleft(1,65)", "?", "関数[BitLeft]で計算エラーが起きました。"},
        {"bitleft(1,2,3)", "?", "関数[BitLeft]の引数が多すぎます。"},
        // A "1" comes in at bit 31 of the 32-bit output width.
        {"bitrights(8,1)", "2147483652"},
        {"bitrights(8,1,8)", "132"},
        {"bitlefts(1,1,8)", "3"},
        {"bitrights(8,65)", "?", "関数[BitRightS]で計算エラーが起きました。"},
        {"bitrights(8,1,8,1)", "?", "関数[BitRightS]の引数が多すぎます。"},
    });
}

TEST_F(BuiltinTest, CombinatorialFunctions)
{
    // ncr(5.5,2) is 10 because 5.5 is cut to 5; rounded to 6 it would be 15. nHr counts with
    // repetition, so 3 and 2 give the combinations of 2 out of 4, which are 6. nΠr is a plain
    // power and therefore takes a negative r. ncr(200,100) must fail, though its value of about
    // 9e58 would fit in a double.
    ExpectAll({
        {"npr(5,2)", "20"},
        {"順列(5,2)", "20"},
        {"npr(2,5)", "?", "関数[nPr]で計算エラーが起きました。"},
        {"ncr(5,2)", "10"},
        {"組合せ(5,2)", "10"},
        {"ncr(5.5,2)", "10"},
        {"ncr(3,-1)", ".25"},
        {"ncr(2,5)", "?", "関数[nCr]で計算エラーが起きました。"},
        {"ncr(200,100)", "?", "関数[nCr]で計算エラーが起きました。"},
        {"nhr(3,2)", "6"},
        {"重複組合せ(3,2)", "6"},
        {"nπr(2,10)", "1024"},
        {"重複順列(2,-1)", ".5"},
        {"nπr(-8,0.5)", "?", "関数[nΠr]で計算エラーが起きました。"},
        {"npr(5)", "?", "関数[nPr]の引数が少なすぎます。"},
        {"nhr()", "?", "関数[nHr]は引数がありません。"},
    });
}

TEST_F(BuiltinTest, TaxAndTimeUnitFunctions)
{
    // The tax functions multiply or divide by one plus the rate, 10 percent here, so 1000 without
    // tax is 1000 / 1.1. The time units give seconds: half a day is 43200. Pi comes with 28
    // decimals, more than a double could carry.
    ExpectAll({
        {"税込(1000)", "1100"},
        {"消費税込(1000)", "1100"},
        {"税抜(1100)", "1000"},
        {"税抜(1000)", "909.090909090909"},
        {"消費税抜(110)", "100"},
        {"税込(1,2)", "?", "関数[税込]の引数が多すぎます。"},
        {"d(1)", "86400"},
        {"日(0.5)", "43200"},
        {"h(1.5)", "5400"},
        {"時間(2)", "7200"},
        {"m(2)", "120"},
        {"分(0.5)", "30"},
        {"s(7)", "7"},
        {"秒(7.25)", "7.25"},
        {"d()", "?", "関数[D]は引数がありません。"},
        {"h(1,2)", "?", "関数[H]の引数が多すぎます。"},
        {"pi()", "3.1415926535897932384626433832"},
        {"円周率()", "3.1415926535897932384626433832"},
        {"π()", "3.1415926535897932384626433832"},
        {"pi(1)", "?", "関数[Pi]の引数が多すぎます。"},
    });
    // The rate is a percentage read at the time of the call: 8 turns 100 into 108 with no
    // rebuilding of the function list.
    TaxRate = 8;
    ExpectAll({
        {"税込(100)", "108"},
        {"税抜(108)", "100"},
    });
}

TEST_F(BuiltinTest, DoubleOverflowIsACalculationError)
{
    // Exponent mode is on so that arguments such as 1e305 can be written. Each row passes the
    // largest double, about 1.797e308, by a little: 1e305 days are 8.64e309 seconds, 1.7e308 with
    // 10 percent tax is 1.87e308, and exp(710) is about 2.2e308. An infinite result must become
    // the error, not a text.
    ExponentMode = 1;
    ExpectAll({
        {"d(1e305)", "?", "関数[D]で計算エラーが起きました。"},
        {"税込(1.7e308)", "?", "関数[税込]で計算エラーが起きました。"},
        {"exp(710)", "?", "関数[Exp]で計算エラーが起きました。"},
    });
}

// ---- Trigonometric, logarithmic, rounding and list functions ----

TEST_F(BuiltinTest, TrigonometricFunctions)
{
    // The plain names take radians, and the suffixes choose degrees or grads, where 100 grads are
    // a right angle. Cosec and Cotan at 0 would divide by a sine or tangent of zero and so report
    // an error.
    ExpectAll({
        {"sin(0)", "0"},
        {"sin(1)", ".841470984807897"},
        {"ｻｲﾝ(1)", ".841470984807897"},
        {"正弦(1)", ".841470984807897"},
        {"sin_rad(1)", ".841470984807897"},
        {"sin_deg(30)", ".5"},
        {"sin_grad(100)", "1"},
        {"cos(0)", "1"},
        {"cos_grad(200)", "-1"},
        {"tan_deg(45)", "1"},
        // The cosine of the double nearest π/2 is not zero.
        {"tan_deg(90)", "16331239353195400"},
        {"tan_grad(50)", "1"},
        {"sec(0)", "1"},
        {"cosec(0)", "?", "関数[Cosec]で計算エラーが起きました。"},
        {"cotan(0)", "?", "関数[Cotan]で計算エラーが起きました。"},
        {"sin()", "?", "関数[Sin]は引数がありません。"},
        {"sin(1,2)", "?", "関数[Sin]の引数が多すぎます。"},
        {"tan_deg(1,2)", "?", "関数[Tan_Deg]の引数が多すぎます。"},
    });
}

TEST_F(BuiltinTest, PlainTrigonometryIgnoresTheKeypadAngleUnit)
{
    // The unit is set to degrees, under which sin(90) would be 1; the expected .89 is the sine of
    // 90 radians.
    CalcStates[0].Angle = 0;  // degrees
    ExpectAll({{"sin(90)", ".893996663600558"}});
}

TEST_F(BuiltinTest, InverseTrigonometricFunctions)
{
    // Results lie on the principal branches: arcsec(-2) is 2π/3, and arccotan(-1) is 3π/4 instead
    // of the -π/4 that an arctangent of 1/x would give. arccotan(0) is π/2, so the zero must not
    // end in a division error. An argument between -1 and 1 has no inverse secant or cosecant.
    // arccos(-1) gives π with all 28 decimals, unlike its neighbours with 15 digits.
    ExpectAll({
        {"arcsin(1)", "1.5707963267949"},
        {"arcsin(-1)", "-1.5707963267949"},
        {"arcsin(0.5)", ".523598775598299"},
        {"asin(0)", "0"},
        {"arcsin(2)", "?", "関数[Arcsin]で計算エラーが起きました。"},
        {"arccos(1)", "0"},
        {"arccos(-1)", "3.1415926535897932384626433832"},
        {"arccos(0.5)", "1.0471975511966"},
        {"acos(2)", "?", "関数[Acos]で計算エラーが起きました。"},
        {"atn(1)", ".785398163397448"},
        {"ｱｰｸﾀﾝｼﾞｪﾝﾄ(1)", ".785398163397448"},
        // The true inverse secant, cosecant and cotangent.
        {"arcsec(2)", "1.0471975511966"},
        {"arcsec(-2)", "2.0943951023932"},
        {"arcsec(1)", "0"},
        {"arcsec(0.5)", "?", "関数[Arcsec]で計算エラーが起きました。"},
        {"arcsec(0)", "?", "関数[Arcsec]で計算エラーが起きました。"},
        {"arccosec(2)", ".523598775598299"},
        {"arccosec(-2)", "-.523598775598299"},
        {"arccosec(1)", "1.5707963267949"},
        {"arccosec(0.5)", "?", "関数[Arccosec]で計算エラーが起きました。"},
        {"arccotan(1)", ".785398163397448"},
        {"arccotan(-1)", "2.35619449019234"},
        {"arccotan(0)", "1.5707963267949"},
    });
}

TEST_F(BuiltinTest, HyperbolicFunctions)
{
    // The inverse functions are checked outside their domains: harctan needs a value strictly
    // between -1 and 1, harccotan one beyond them, and harccos at least 1. hsin(710) fails
    // although half of e^710 would fit in a double, and htan(-710) fails although its value is
    // practically -1: e^710 itself overflows.
    ExpectAll({
        {"hsin(1)", "1.1752011936438"},
        {"sinh(0)", "0"},
        {"双曲線正弦(1)", "1.1752011936438"},
        {"hcos(1)", "1.54308063481524"},
        {"htan(0.5)", ".46211715726001"},
        {"hsec(0)", "1"},
        {"hcotan(1)", "1.31303528549933"},
        {"harcsin(1)", ".881373587019543"},
        {"harccos(1)", "0"},
        {"harctan(0.5)", ".549306144334055"},
        {"harccotan(2)", ".549306144334055"},
        {"harcsec(1)", "0"},
        {"harccosec(-1)", "-.881373587019543"},
        {"hsin(710)", "?", "関数[Hsin]で計算エラーが起きました。"},
        {"htan(-710)", "?", "関数[Htan]で計算エラーが起きました。"},
        {"hcosec(0)", "?", "関数[Hcosec]で計算エラーが起きました。"},
        {"harctan(1)", "?", "関数[Harctan]で計算エラーが起きました。"},
        {"harccos(0.5)", "?", "関数[Harccos]で計算エラーが起きました。"},
        {"harccotan(0.5)", "?", "関数[Harccotan]で計算エラーが起きました。"},
        {"harcsec(0)", "?", "関数[Harcsec]で計算エラーが起きました。"},
    });
}

TEST_F(BuiltinTest, RootsLogarithmsRoundingAndSign)
{
    // The second argument of Log is the base; base 1 fails because its logarithm is zero and would
    // be the divisor. Abs goes through a double and keeps 15 significant digits, so
    // 123456789012345678 ends in 6000. Int goes down to -3 for -2.5, while Fix cuts to -2. Rand
    // takes no argument and Rnd exactly one.
    ExpectAll({
        {"sqr(16)", "4"},
        {"sqrt(2)", "1.4142135623731"},
        {"√(9)", "3"},
        {"sqr(-4)", "?", "関数[Sqr]で計算エラーが起きました。"},
        {"exp(1)", "2.71828182845905"},
        {"exp(0)", "1"},
        {"ln(1)", "0"},
        {"自然対数(1)", "0"},
        {"ln(0)", "?", "関数[Ln]で計算エラーが起きました。"},
        {"log(100)", "2"},
        {"log(2)", ".301029995663981"},
        {"log(8,2)", "3"},
        {"log10(8,2)", "3"},
        {"常用対数(1000)", "3"},
        {"log(8,1)", "?", "関数[Log]で計算エラーが起きました。"},
        {"log(-1)", "?", "関数[Log]で計算エラーが起きました。"},
        {"log()", "?", "関数[Log]は引数がありません。"},
        {"log(1,2,3)", "?", "関数[Log]の引数が多すぎます。Log(数値 [, 底])"},
        {"abs(-3)", "3"},
        {"abs(-123456789012345678)", "123456789012346000"},
        {"int(-2.5)", "-3"},
        {"int(2.5)", "2"},
        {"fix(-2.5)", "-2"},
        {"sgn(-0.5)", "-1"},
        {"sgn(0)", "0"},
        {"sgn(3)", "1"},
        {"rand(1)", "?", "関数[Rand]の引数が多すぎます。"},
        {"rnd()", "?", "関数[Rnd]は引数がありません。"},
        {"rnd(1,2)", "?", "関数[Rnd]の引数が多すぎます。"},
    });
}

TEST_F(BuiltinTest, RandomNumbersFollowTheirArgumentRules)
{
    // A negative argument restarts the sequence from that value, so two calls with -1 must agree.
    const QString first = Eval(QStringLiteral("rnd(-1)"));
    const QString again = Eval(QStringLiteral("rnd(-1)"));
    EXPECT_EQ(first, again);
    // The order of these two calls matters: rnd(1) draws a new number and rnd(0) repeats the last
    // one drawn, so no other random call may come between them.
    const QString next = Eval(QStringLiteral("rnd(1)"));
    EXPECT_EQ(Eval(QStringLiteral("rnd(0)")), next);
    for (const QString& text : {first, next, Eval(QStringLiteral("rand()"))}) {
        const double value = text.toDouble();
        EXPECT_GE(value, 0.0) << text.toStdString();
        EXPECT_LT(value, 1.0) << text.toStdString();
        // Single precision: at most 7 significant digits.
        QString digits = text;
        // The point and the leading zeros are taken off, since they are not significant: .0123456
        // counts as 6 digits.
        digits.remove(u'.');
        while (digits.startsWith(u'0'))
            digits.remove(0, 1);
        EXPECT_LE(digits.size(), 7) << text.toStdString();
    }
}

TEST_F(BuiltinTest, ListFunctions)
{
    // Sum and Average use a decimal type, so 0.1 and 0.2 give exactly .3 and 18 digits survive;
    // the long number in the overflow row is the largest that type holds. A zero is accepted by
    // GCD and LCM as the first value but fails as a later one. LCM is limited to 32 bits: 65536
    // and 65537 would give 4295032832.
    ExpectAll({
        {"sum(0.1,0.2)", ".3"},
        {"合計(1,2,3)", "6"},
        {"sum(-123456789012345678)", "-123456789012345678"},
        {"sum(79228162514264337593543950335,1)", "?", "関数[Sum]で計算エラーが起きました。"},
        {"average(1,2)", "1.5"},
        {"平均(1,1,1)", "1"},
        {"average(1,2,2)", "1.6666666666666666666666666667"},
        {"count(4,5,6)", "3"},
        {"ｶｳﾝﾄ(4)", "1"},
        {"max(3,10,7)", "10"},
        {"max(-1)", "-1"},
        {"最大値(1,2.50)", "2.5"},
        {"min(2)", "2"},
        {"min(5,1,3)", "1"},
        {"最小値(5,-0.5)", "-.5"},
        {"gcd(12,18,30)", "6"},
        {"gcd(-12,18)", "6"},
        {"gcd(12.5,10)", "2"},
        {"gcd(12)", "12"},
        {"gcm(0,12)", "12"},
        {"最大公約数(12,0)", "?", "関数[最大公約数]で計算エラーが起きました。"},
        {"gcd(3000000000,3)", "?", "関数[GCD]で計算エラーが起きました。"},
        {"lcm(4,6)", "12"},
        {"lcm(12)", "12"},
        {"lcm(0,5)", "0"},
        {"最小公倍数(4,6,10)", "60"},
        {"lcm(5,0)", "?", "関数[LCM]で計算エラーが起きました。"},
        {"lcm(65536,65537)", "?", "関数[LCM]で計算エラーが起きました。"},
        {"sum()", "?", "関数[Sum]は引数がありません。"},
        {"average()", "?", "関数[Average]は引数がありません。"},
        {"max()", "?", "関数[Max]は引数がありません。"},
        {"count()", "?", "関数[Count]は引数がありません。"},
        {"gcd()", "?", "関数[GCD]は引数がありません。"},
        {"lcm()", "?", "関数[LCM]は引数がありません。"},
    });
    // The first field, while it stays the extreme, comes back as it was written; a later
    // winner in number form.
    const QString sep = QStringLiteral(",");
    // The later 3.5 equals the first field but does not replace it, so the trailing zero of 3.50
    // stays.
    EXPECT_EQ(CallFunction(Q("3.50,2,3.5"), Q("max"), sep, nullptr, nullptr), Q("3.50"));
    EXPECT_EQ(CallFunction(Q("2,3.50"), Q("max"), sep, nullptr, nullptr), Q("3.5"));
    // A list of one field is written in number form, although its only field is also the extreme.
    EXPECT_EQ(CallFunction(Q("3.50"), Q("min"), sep, nullptr, nullptr), Q("3.5"));
}

TEST_F(BuiltinTest, DivisorRoutinesReportFailureByValue)
{
    // The list forms signal failure with "?" and the array form with 0, so a caller of GcdOfArray
    // must test for 0 before using the result, for instance as a divisor.
    const QString sep = QStringLiteral(",");
    EXPECT_EQ(GcdOfList(QStringLiteral("12,18,30"), sep), QStringLiteral("6"));
    EXPECT_EQ(GcdOfList(QStringLiteral("12,0"), sep), QStringLiteral("?"));
    EXPECT_EQ(LcmOfList(QStringLiteral("4,6"), sep), QStringLiteral("12"));
    EXPECT_EQ(LcmOfList(QStringLiteral("5,0"), sep), QStringLiteral("?"));
    EXPECT_EQ(GcdOfArray({12, 18}), 6);
    EXPECT_EQ(GcdOfArray({0, 12}), 12);
    EXPECT_EQ(GcdOfArray({12, 0}), 0);
    // The sign is dropped and the half goes to the even number: -12.5 counts as 12, which shares 6
    // with 18. Rounded to 13 it would give 1.
    EXPECT_EQ(GcdOfArray({-12.5, 18}), 6);
}

// ---- Financial functions ----

TEST_F(BuiltinTest, FinancialFunctions)
{
    // Pmt, FV, PV, IPmt and PPmt come back as whole amounts with halves to the even number: 10
    // over 4 periods is -2.5 and gives -2, 14 gives -3.5 and then -4. Money paid out is negative.
    // Interest and principal of the first period, -1000 and -7885, add up to the payment of -8885.
    // NPer fails at a payment of 10, because the interest of 1 percent on 1000 uses it up.
    ExpectAll({
        {"pmt(0.01,12,100000)", "-8885"},
        {"pmt(0,4,10)", "-2"},
        {"pmt(0,4,14)", "-4"},
        {"pmt(0.01,12,100000,0,1)", "-8797"},
        {"fv(0.05,10,-100)", "1258"},
        {"fv(0,10,-100,-50)", "1050"},
        {"pv(0.05,10,-100)", "772"},
        {"ipmt(0.01,1,12,100000)", "-1000"},
        {"ipmt(0.01,1,12,100000,0,1)", "0"},
        {"ppmt(0.01,1,12,100000)", "-7885"},
        {"nper(0.01,-100,1000)", "10.5886444594232"},
        {"nper(0,-100,1000)", "10"},
        {"sln(1000,100,5)", "180"},
        {"syd(1000,100,5,1)", "300"},
        {"syd(1000,100,5,5)", "60"},
        {"fv()", "?", "関数[FV]は引数がありません。FV(利率, 期間, 定期支払額 [, 現在価値] [, 支払期日])"},
        {"fv(0.05,10)", "?", "関数[FV]の引数が少なすぎます。FV(利率, 期間, 定期支払額 [, 現在価値] [, 支払期日])"},
        {"pv(1,2,3,4,5,6)", "?", "関数[PV]の引数が多すぎます。PV(利率, 期間, 定期支払額 [, 将来価値] [, 支払期日])"},
        {"pmt(1,2)", "?", "関数[Pmt]の引数が少なすぎます。Pmt(利率, 期間, 現在価値 [, 将来価値] [, 支払期日])"},
        {"ppmt(1,2,3)", "?", "関数[PPmt]の引数が少なすぎます。PPmt(利率, 期, 期間, 現在価値 [, 将来価値] [, 支払期日])"},
        {"ipmt(1,2,3,4,5,6,7)", "?", "関数[IPmt]の引数が多すぎます。IPmt(利率, 期, 期間, 現在価値 [, 将来価値] [, 支払期日])"},
        {"nper(1,2)", "?", "関数[NPer]の引数が少なすぎます。NPer(利率, 定期支払額, 現在価値 [, 将来価値] [, 支払期日])"},
        {"rate(10,-100,800,0,0,0.05,1)", "?", "関数[Rate]の引数が多すぎます。Rate(期間, 定期支払額, 現在価値 [, 将来価値] [, 支払期日] [, 推定値])"},
        {"sln(1000,100,5,1)", "?", "関数[SLN]の引数が多すぎます。SLN(取得価額, 残存価額, 耐用年数"},
        {"syd(1000,100,5)", "?", "関数[SYD]の引数が少なすぎます。SYD(取得価額, 残存価額, 耐用年数, 期)"},
        {"sln(1000,100,0)", "?", "関数[SLN]で計算エラーが起きました。"},
        {"syd(1000,100,5,6)", "?", "関数[SYD]で計算エラーが起きました。"},
        {"syd(1000,100,0,1)", "?", "関数[SYD]で計算エラーが起きました。"},
        {"ipmt(0.01,13,12,100000)", "?", "関数[IPmt]で計算エラーが起きました。"},
        {"ppmt(0.01,0,12,100000)", "?", "関数[PPmt]で計算エラーが起きました。"},
        {"nper(0,0,1000)", "?", "関数[NPer]で計算エラーが起きました。"},
        {"nper(0.01,-10,1000)", "?", "関数[NPer]で計算エラーが起きました。"},
        {"pmt(0,0,1000)", "?", "関数[Pmt]で計算エラーが起きました。"},
    });
}

TEST_F(BuiltinTest, RateFindsTheRootOfTheAnnuityRelation)
{
    // The rate text is used again below, so it is kept, and the assertion on its first digits
    // stops the test before an error text could be built into the second expression. PV rounds to
    // whole amounts, so the check against 800 allows for the last digits of the rate.
    const QString text = Eval(QStringLiteral("rate(10,-100,800)"));
    EXPECT_TRUE(CalcErr.Text.isEmpty());
    ASSERT_TRUE(text.startsWith(QStringLiteral(".04277497803"))) << text.toStdString();
    // Put back into the relation, the rate gives the present value again.
    EXPECT_EQ(Eval(QStringLiteral("pv(") + text + QStringLiteral(",10,-100)")), QStringLiteral("800"));
    ExpectAll({
        {"rate(10,-100,800,0,1)", ".0534461673930378"},
        {"rate(12,-8885,100000,0,0,0.5)", ".01000215778465"},
        // A payment that can never repay the loan has no rate.
        {"rate(10,100,800)", "?", "関数[Rate]で計算エラーが起きました。"},
    });
}

// ---- The catalogue and the display names ----

TEST_F(BuiltinTest, CatalogueFillsTheFunctionListInOrder)
{
    // An empty first entry and 148 names. This is an assertion because the checks below index the
    // list up to 148.
    ASSERT_EQ(ComboItems.size(), 149);
    EXPECT_EQ(ComboItems[0], QString());
    EXPECT_EQ(WordTable[0], QString());
    const char* const first[] = {"Sin", "Cos", "Tan", "Log", "Ln", "And", "Or", "Xor", "Xnor"};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(WordTable[i + 1], Q(first[i]));
    // The indexes are fixed positions, so inserting or moving a name in the catalogue shifts the
    // entries behind it and has to be followed here.
    const std::pair<int, const char*> spots[] = {
        {10, "Sin_Deg"}, {21, "Power"},   {24, "D"},          {25, "日"},       {51, "BitRightS"},
        {56, "nΠr"},     {59, "GCD"},     {62, "SLN"},        {70, "Pmt"},      {73, "階乗"},
        {83, "π"},       {84, "ｻｲﾝ"},     {88, "ﾀﾝｼﾞｪﾝﾄ"},    {91, "√"},        {99, "ｶｳﾝﾄ"},
        {100, "対数"},   {118, "Arccotan"}, {122, "ﾊｲﾊﾟｰﾎﾞﾘｯｸｻｲﾝ"}, {147, "Harccosec"},
        {148, "Harccotan"},
    };
    for (const auto& [index, name] : spots)
        EXPECT_EQ(WordTable[index], Q(name)) << index;
    // The list and WordTable run in parallel: an index into one must name the same function in the
    // other.
    for (int i = 0; i < 149; ++i)
        EXPECT_EQ(ComboItems[i], WordTable[i]) << i;
    // Each name stands between line breaks, the first and last included, so a search for a name
    // with its breaks cannot hit part of a longer one, such as Sin in Sin_Deg.
    EXPECT_TRUE(FunctionListText.startsWith(QStringLiteral("\r\nSin\r\nCos\r\n")));
    EXPECT_TRUE(FunctionListText.endsWith(QStringLiteral("\r\nHarccotan\r\n")));
    EXPECT_TRUE(FunctionListText.contains(QStringLiteral("\r\nｻｲﾝ\r\n")));
}

TEST_F(BuiltinTest, EveryCatalogueNameCallsABuiltinFunction)
{
    // In narrow lower case the catalogue holds exactly the names of the built-in table, except
    // the unlisted alias of Power.
    std::set<QString> table;
    // The three tables are gathered in one set, so a name entered in two of them is reported as
    // well as one entered twice in the same table.
    for (const auto* group : {&ArithmeticBuiltins(), &MathBuiltins(), &FinanceBuiltins()})
        for (const BuiltinEntry& entry : *group) {
            const QString name = QString::fromUtf16(entry.Name);
            EXPECT_TRUE(table.insert(name).second) << "twice: " << name.toStdString();
            // Names are looked up in narrow lower case, so a table entry that this conversion
            // would change could not be found by a call.
            EXPECT_EQ(ConvertWidth(name, 10, 0), name) << name.toStdString();
        }
    std::set<QString> listed;
    for (const QString& name : CatalogueNames())
        listed.insert(ConvertWidth(name, 10, 0));
    EXPECT_EQ(CatalogueNames().size(), 148);
    // The set is as large as the catalogue, which shows that no two catalogue names become the
    // same once width and case are removed.
    EXPECT_EQ(listed.size(), 148u);
    // The unlisted alias is taken out of the table side, so that the comparison below can demand
    // equality. A new function missing from either the tables or the catalogue then fails here.
    table.erase(QStringLiteral("べき乗"));
    EXPECT_EQ(listed, table);
}

TEST_F(BuiltinTest, DisplayNamesComeFromTheCatalogue)
{
    // The lookup ignores case, as in nπr and nΠr, and gives back a name it does not find, or an
    // empty one, unchanged.
    struct Case {
        const char* Name;
        const char* Display;
    } cases[] = {
        {"bitrights", "BitRightS"}, {"nπr", "nΠr"}, {"d", "D"},     {"べき乗", "べき乗"},
        {"Sin", "Sin"},             {"", ""},       {"foo", "foo"}, {"ﾀﾝｼﾞｪﾝﾄ", "ﾀﾝｼﾞｪﾝﾄ"},
        {"log10", "Log10"},
    };
    for (const Case& c : cases) {
        // The name has to be a variable: the function writes the display form back into it as well
        // as returning it, and both are checked.
        QString name = Q(c.Name);
        EXPECT_EQ(FunctionDisplayName(name), Q(c.Display)) << c.Name;
        EXPECT_EQ(name, Q(c.Display)) << c.Name;
    }
    // User-function names behind the built-in part take their own form.
    WordTable[FirstUserWordIndex] = QStringLiteral("MyFun");
    // The word table alone is not enough: the search goes as far as the list count, so the list
    // needs an entry for the user function too.
    ComboItems.append(QStringLiteral("MyFun"));
    QString user = QStringLiteral("myfun");
    EXPECT_EQ(FunctionDisplayName(user), QStringLiteral("MyFun"));
}

TEST_F(BuiltinTest, BeforeTheCatalogueIsBuiltNamesStayAsGiven)
{
    // WordTable is still filled from the set-up; an empty list alone is enough to switch the
    // display names off. The error message then shows power in lower case, while the usage hint
    // keeps its own spelling of Power.
    ComboItems.clear();
    QString name = QStringLiteral("bitrights");
    EXPECT_EQ(FunctionDisplayName(name), QStringLiteral("bitrights"));
    ExpectCase({"power(2)", "?", "関数[power]の引数が少なすぎます。Power(数値, 指数)"});
}

TEST_F(BuiltinTest, KatakanaModeListsFullWidthKatakana)
{
    // The mode acts while the list is filled, so it is set before the list is built again. The
    // positions stay the same and names without katakana, such as Sin or √, are not altered.
    KatakanaMode = 1;
    BuildFunctionList();
    ASSERT_EQ(ComboItems.size(), 149);
    EXPECT_EQ(WordTable[84], QStringLiteral("サイン"));
    EXPECT_EQ(WordTable[86], QStringLiteral("コサイン"));
    EXPECT_EQ(WordTable[88], QStringLiteral("タンジェント"));
    EXPECT_EQ(WordTable[1], QStringLiteral("Sin"));
    EXPECT_EQ(WordTable[56], QStringLiteral("nΠr"));
    EXPECT_EQ(WordTable[91], QStringLiteral("√"));
    // The catalogue text itself keeps the names as written.
    EXPECT_TRUE(FunctionListText.contains(QStringLiteral("\r\nｻｲﾝ\r\n")));
    // A narrow name still finds its entry after the list has been widened, and both the display
    // name and the message below take the full-width form.
    QString name = QStringLiteral("ｻｲﾝ");
    EXPECT_EQ(FunctionDisplayName(name), QStringLiteral("サイン"));
    ExpectCase({"ｻｲﾝ(1,2)", "?", "関数[サイン]の引数が多すぎます。"});
}

TEST_F(BuiltinTest, FillCatalogueListDropsANameWithoutItsLineBreak)
{
    // A name is taken when its closing line break is reached. The leading break closes the empty
    // entry 0, Alpha is closed by the next one, and Beta has none, so a catalogue text must end
    // with a line break.
    FillCatalogueList(QStringLiteral("\r\nAlpha\r\nBeta"));
    ASSERT_EQ(ComboItems, QStringList({QString(), QStringLiteral("Alpha")}));
    EXPECT_EQ(WordTable[1], QStringLiteral("Alpha"));
}

// ---- The name normalisers ----

TEST_F(BuiltinTest, SpellNamesInLineWritesCatalogueForms)
{
    // A name is respelt after the start of the line, a space, an opening bracket or a point, but
    // not after + or *, so x=1+sin(1) stays. Scope prefixes are stricter: g is raised at the start
    // or after a space, but not behind a bracket. A name the catalogue lacks, such as myfun, is
    // left alone.
    const std::pair<const char*, const char*> cases[] = {
        {"g.sin(1)*(fact(3))", "G.Sin(1)*(Fact(3))"},
        {"x=1+sin(1)", "x=1+sin(1)"},
        {"(g.sin(1))", "(g.Sin(1))"},
        {"global.bitrights(8,1)", "Global.BitRightS(8,1)"},
        {"u.myfun(1) system.cos(0)", "U.myfun(1) System.Cos(0)"},
        {"sin( 1) and cos(2)", "Sin( 1) and Cos(2)"},
        {"ｻｲﾝ(1)", "ｻｲﾝ(1)"},
        {"3.5*pi()", "3.5*pi()"},
        {"x. pi()", "x. Pi()"},
    };
    for (const auto& [input, output] : cases)
        EXPECT_EQ(SpellNamesInLine(Q(input)), Q(output)) << input;
    // Word-operator tokens count as a break before a name.
    const QString line = QStringLiteral("1") + OperatorTokens.And + QStringLiteral("sin(1)");
    // The sine directly behind the token is respelt, in contrast to the one behind a plus sign in
    // the table above.
    EXPECT_EQ(SpellNamesInLine(line), QStringLiteral("1") + OperatorTokens.And + QStringLiteral("Sin(1)"));
}

TEST_F(BuiltinTest, SpellNamesInTextConvertsEveryLine)
{
    // The text is brought to narrow lower case before the names are spelt, so the variable X comes
    // out as x. Prefixes are raised at the start of the second line as well.
    EXPECT_EQ(SpellNamesInText(QStringLiteral("SIN(1)+X\r\nu.x(2)")),
              QStringLiteral("Sin(1)+x\r\nU.x(2)"));
    // Full-width letters become narrow and the indent is kept, but the line break at the end of
    // the text is not given back, so a caller that needs it has to add it again.
    EXPECT_EQ(SpellNamesInText(QStringLiteral("ＬＯＧ(2)\r\n  power(2,3)\r\n")),
              QStringLiteral("Log(2)\r\n  Power(2,3)"));
}
