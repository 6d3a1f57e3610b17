// User functions called from formulas through the formula engine: binding by value, by
// reference and variadic, recursion and its depth limit, scopes and indexed names.
#include "ScriptFixture.h"

#include "common/VariableTable.h"
#include "common/services/MainWindowServices.h"
#include "formula/FunctionCatalogue.h"

namespace {

// Each test compiles a small script with Compile, evaluates formulas with Eval and compares the
// result text, "?" standing for a failed calculation. It then checks the global state that the
// engine and the scripts share: the error records, the debug text, the call and block counters and
// the global variables. Eval clears both error records and the call counters before it evaluates,
// so what is read afterwards belongs to the last formula. The debug text and the variables carry
// over between formulas, so tests that inspect debug lines empty the text first, and the order of
// the Eval calls matters.
class CallTest : public ScriptFixture {
protected:
    // Writes straight into the slot given, without looking for the name elsewhere, so whatever the
    // slot held is replaced. Values are texts, numbers included.
    static void SetGlobal(int index, const char* name, const char* value)
    {
        VariableTable[index].Name = QString::fromUtf8(name);
        VariableTable[index].Value = QString::fromUtf8(value);
    }
};

TEST_F(CallTest, CallsByValueFromAFormula)
{
    // sq has no Return: the value of its last expression is its result. The two f differ only in
    // their number of parameters, and the call's argument count chooses between them.
    Compile(Lines({"Func sq(x)", "  x * x", "End Func",
                   "Func f()", "  Return 7", "End Func",
                   "Func f(x)", "  Return x + 100", "End Func"}));
    EXPECT_EQ(Eval("sq(3)"), QStringLiteral("9"));
    EXPECT_EQ(Eval("u.sq(2) + 1"), QStringLiteral("5"));
    EXPECT_EQ(Eval("f()"), QStringLiteral("7"));
    EXPECT_EQ(Eval("f(1)"), QStringLiteral("101"));
    EXPECT_EQ(CalcErr.Flag, 0);
    EXPECT_EQ(InUserFun, 0);
    // With only f() and f(x) defined, f(1, 2) is no user function and goes on to the built-ins.
    EXPECT_EQ(Eval("f(1, 2)"), QStringLiteral("?"));
    // The unmatched call is an error of the formula itself, so CalcErr is set while FunErr stays
    // clear.
    EXPECT_EQ(CalcErr.Flag, 1);
    EXPECT_EQ(FunErr.Flag, 0);
}

TEST_F(CallTest, RefParameterChangesTheFormulasVariable)
{
    // inc and byval have no Return either, so the value of their last assignment is what the
    // formula gets.
    Compile(Lines({"Func inc(Ref n)", "  n = n + 1", "End Func",
                   "Func twice(Ref m)", "  inc(m)", "  inc(m)", "End Func",
                   "Func byval(n)", "  n = n + 1", "End Func"}));
    SetGlobal(0, "v", "5");
    EXPECT_EQ(Eval("inc(v)"), QStringLiteral("6"));
    EXPECT_EQ(VariableTable[0].Value, QStringLiteral("6"));
    // A literal has no variable behind it: the result is still 5 + 1, and v keeps the 6 from the
    // call before.
    EXPECT_EQ(Eval("inc(5)"), QStringLiteral("6"));
    EXPECT_EQ(VariableTable[0].Value, QStringLiteral("6"));
    // Passed on from one user function to another, the reference still reaches v.
    EXPECT_EQ(Eval("twice(v)"), QStringLiteral("8"));
    EXPECT_EQ(VariableTable[0].Value, QStringLiteral("8"));
    // The parameter is a copy: 8 + 1 is returned while v stays 8.
    EXPECT_EQ(Eval("byval(v)"), QStringLiteral("9"));
    EXPECT_EQ(VariableTable[0].Value, QStringLiteral("8"));
}

TEST_F(CallTest, VariadicParameterSeesCountElementsAndAll)
{
    // sum exists both variadic and without parameters; a call with no arguments must take the
    // latter. sum(1, 2) has a count of 2, so it returns a(0) = 1 plus rest(1, 2), where n = 1
    // picks the last element, 2. That makes 3.
    Compile(Lines({"Func sum(a()...)", "  If a.count = 1 Then", "    Return a(0)", "  End If",
                   "  Return a(0) + rest(a.all)", "End Func",
                   "Func rest(b()...)", "  n = b.count - 1", "  Return b(n) + (0 * b[0])", "End Func",
                   "Func third(a()...)", "  n = 2", "  Return (a(n) * 1000) + (a(n - 1 + 1) * 100) + (a[2] * 10) + a(2)",
                   "End Func",
                   "Func sum()", "  Return -1", "End Func",
                   // a.all passes the elements as variables: a Ref parameter writes back into them.
                   "Func bump(Ref p, Ref q)", "  p = p + 10", "  q = q + 10", "End Func",
                   "Func both(a()...)", "  bump(a.all)", "  Return (a(0) * 100) + a[1]", "End Func"}));
    // bump turns the elements 1 and 2 into 11 and 12, so the result is 11 * 100 + 12 = 1112.
    // Without the write-back it would be 102.
    EXPECT_EQ(Eval("both(1, 2)"), QStringLiteral("1112"));
    // Indexes start at 0, so each of the four forms, a(n), a(n - 1 + 1), a[2] and a(2), must reach
    // the 6: 6000 + 600 + 60 + 6. A form that fails spoils its own digit.
    EXPECT_EQ(Eval("third(4, 5, 6)"), QStringLiteral("6666"));
    EXPECT_EQ(Eval("rest(1, 2, 3)"), QStringLiteral("3"));
    EXPECT_EQ(Eval("sum(1, 2)"), QStringLiteral("3"));
    EXPECT_EQ(Eval("sum()"), QStringLiteral("-1"));
    EXPECT_EQ(CalcErr.Flag, 0);
}

TEST_F(CallTest, RecursionComputesAndErrorsAreShownOnceWithTheirLine)
{
    Compile(Lines({"Func fact(n)",             // line 1
                   "  If n <= 1 Then",         // 2
                   "    Return 1",             // 3
                   "  End If",                 // 4
                   "  Return n * fact(n - 1)", // 5
                   "End Func",                 // 6
                   "Func bad(n)",              // 7
                   "  x = 1",                  // 8
                   "  If n = 0 Then",          // 9
                   "    y = nothere",          // 10
                   "  End If",                 // 11
                   "  Return bad(n - 1)",      // 12
                   "End Func"}));
    EXPECT_EQ(Eval("fact(5)"), QStringLiteral("120"));
    // 20! has 19 digits and must come back written out in full, not rounded or with an exponent.
    EXPECT_EQ(Eval("fact(20)"), QStringLiteral("2432902008176640000"));
    DebugText.clear();
    // The calls run with n = 3, 2, 1 and 0, and only the innermost enters the If and fails. The
    // error then passes out through three waiting calls, none of which may print it again.
    EXPECT_EQ(Eval("bad(3)"), QStringLiteral("?"));
    EXPECT_EQ(CalcErr.Text, QStringLiteral("(関数内部)変数[nothere]は定義されていません。"));
    EXPECT_EQ(DebugText.count(QStringLiteral("定義されていません")), 1);
    EXPECT_EQ(LastDebugLine(), QStringLiteral("変数[nothere]は定義されていません。[Line 4/10]"));
    EXPECT_EQ(ErrorJumpLine, 10);
    EXPECT_EQ(CallDepth, 0);
}

TEST_F(CallTest, ARunErrorGivesTheMessageLineItsTextAsToolTip)
{
    QString message = QStringLiteral("previous result");
    QString toolTip;
    MainWindowHooks().TxtMessageText = [&] { return message; };
    // The setter records the text twice. toolTip starts empty, so it can match only if the setter
    // was really called, which message alone would not show, as it already holds that text.
    MainWindowHooks().SetTxtMessageText = [&](const QString& text) {
        message = text;
        toolTip = text;
    };
    Compile(Lines({"Func bad(n)", "  Return nothere", "End Func"}));
    EXPECT_EQ(Eval("bad(1)"), QStringLiteral("?"));
    EXPECT_EQ(message, QStringLiteral("previous result"));
    EXPECT_EQ(toolTip, QStringLiteral("previous result"));
    // The hooks hold references to this test's locals: they must not outlive it.
    MainWindowHooks().TxtMessageText.Reset();
    MainWindowHooks().SetTxtMessageText.Reset();
}

TEST_F(CallTest, EndlessRecursionStopsWithAMessageAndTheProgramGoesOn)
{
    Compile(Lines({"Func down(n)", "  Return down(n + 1)", "End Func",
                   "Func ok(x)", "  Return x * 2", "End Func"}));
    DebugText.clear();
    EXPECT_EQ(Eval("down(1)"), QStringLiteral("?"));
    // The innermost call that is refused is reported as a failure of the function called, so the
    // message names down and not a variable.
    EXPECT_EQ(CalcErr.Text, QStringLiteral("(関数内部)関数[down]で計算エラーが起きました。"));
    EXPECT_EQ(LastDebugLine(), QStringLiteral("関数[down]で計算エラーが起きました。[Line 2/2]"));
    EXPECT_EQ(CallDepth, 0);
    // StartCalculation does not reset BlockNesting, so a count left over from the broken-off calls
    // would burden the next calculation.
    EXPECT_EQ(BlockNesting, 0);
    // The next calculation works as before.
    EXPECT_EQ(Eval("ok(21)"), QStringLiteral("42"));
    EXPECT_EQ(CalcErr.Flag, 0);
}

TEST_F(CallTest, DeepIfNestingInsideRecursionEndsWithAMessage)
{
    // Every false If without Else runs the rest of the body one block deeper.
    Compile(Lines({"Func walk(n)", "  If n < 0 Then", "  End If", "  If n < 0 Then", "  End If",
                   "  Return walk(n + 1)", "End Func"}));
    EXPECT_EQ(Eval("walk(1)"), QStringLiteral("?"));
    EXPECT_EQ(CalcErr.Flag, 1);
    EXPECT_EQ(CallDepth, 0);
    EXPECT_EQ(BlockNesting, 0);
}

TEST_F(CallTest, LocalAndGlobalScopes)
{
    // Each scope gets its own digits: 5 * 1000000 + 7 * 10000 + 7 * 100 + 5 - 5 + 5 = 5070705. The
    // closing "- -x" also checks a minus sign directly after a subtraction.
    Compile(Lines({"Func scopes()", "  x = 5", "  Return (x * 1000000) + (g.x * 10000) + (global.x * 100) + l.x - local.x - -x",
                   "End Func",
                   "Func onlyglobal()", "  Return g.x", "End Func",
                   "Func setglobal()", "  g.total = 3", "  global.total += 1", "  l.n = 2", "  Return local.n",
                   "End Func"}));
    SetGlobal(0, "x", "7");
    EXPECT_EQ(Eval("scopes()"), QStringLiteral("5070705"));
    EXPECT_EQ(Eval("onlyglobal()"), QStringLiteral("7"));
    // The assignment x = 5 inside scopes made a local variable and left the global of the same
    // name alone.
    EXPECT_EQ(VariableTable[0].Value, QStringLiteral("7"));
    EXPECT_EQ(Eval("setglobal()"), QStringLiteral("2"));
    // g.total did not exist, so assigning to it creates it in the next free slot, behind x. Both
    // prefixes reach the same variable, 3 + 1 = 4, and the local n takes no slot.
    EXPECT_EQ(VariableTable[1].Name, QStringLiteral("total"));
    EXPECT_EQ(VariableTable[1].Value, QStringLiteral("4"));
    EXPECT_TRUE(VariableTable[2].Name.isEmpty());
}

TEST_F(CallTest, AbortInsideANestedCallStopsEveryBodyAndShowsOneLine)
{
    // inner receives 1, so its assertion x = 2 fails. Neither Return may then take effect: a
    // result of 1 or 99 would mean that a body went on after the stop.
    Compile(Lines({"Func outer()",      // 1
                   "  a = 1",           // 2
                   "  b = inner(a)",    // 3
                   "  Return 99",       // 4
                   "End Func",          // 5
                   "Func inner(x)",     // 6
                   "  Debug.Assert x = 2", // 7
                   "  Return x",        // 8
                   "End Func"}));
    DebugText.clear();
    EXPECT_EQ(Eval("outer()"), QStringLiteral("?"));
    EXPECT_EQ(LastDebugLine(), QStringLiteral("Debug.Assertでユーザー関数を停止しました。[Line 2/7]"));
    EXPECT_EQ(DebugText.count(QStringLiteral("[Line")), 1);
}

}  // namespace

namespace {

TEST_F(CallTest, UserFunctionShadowsABuiltInAndSystemPrefixReachesTheBuiltIn)
{
    Compile(Lines({"Func Sqrt(x)", "  Return x + 1000", "End Func",
                   "Func twice(x)", "  Return s.sqrt(x) * 2", "End Func"}));
    // Names match in any case: sqrt finds the user's Sqrt, giving 16 + 1000, where the built-in
    // gives 4.
    EXPECT_EQ(Eval("sqrt(16)"), QStringLiteral("1016"));
    EXPECT_EQ(Eval("u.sqrt(16)"), QStringLiteral("1016"));
    EXPECT_EQ(Eval("s.sqrt(16)"), QStringLiteral("4"));
    EXPECT_EQ(Eval("system.sqrt(16)"), QStringLiteral("4"));
    EXPECT_EQ(Eval("twice(9)"), QStringLiteral("6"));
    // Without the user functions every unprefixed name is a built-in one.
    UFuncEnabled = 0;
    EXPECT_EQ(Eval("sqrt(16)"), QStringLiteral("4"));
}

TEST_F(CallTest, FunctionListAppendsUserNamesOnceBehindTheBuiltIns)
{
    QStringList combo;
    // A name met before in any case, built-in or not, is listed once.
    MainWindowHooks().CboFunctionClear = [&combo] { combo.clear(); };
    MainWindowHooks().CboFunctionAddItem = [&combo](const QString& item) { combo.append(item); };
    // Sqrt and sin are dropped as built-in names, and the three area headers count as one name.
    // Only Main and area remain.
    Compile(Lines({"Func Sqrt(x)", "End Func", "Func area(w, h)", "End Func", "Func area(s)", "End Func",
                   "Func Main()", "End Func", "Func sin(x)", "End Func", "Func AREA()", "End Func"}));
    FillFunctionCombo();
    // The list holds one item more than the catalogue's names ahead of the user's.
    const qsizetype builtIns = CatalogueNames().size() + 1;
    ASSERT_EQ(combo.size(), builtIns + 2);
    EXPECT_EQ(combo.mid(builtIns), (QStringList{"Main", "area"}));
    EXPECT_EQ(WordTable[FirstUserWordIndex], QStringLiteral("Main"));
    EXPECT_EQ(WordTable[FirstUserWordIndex + 1], QStringLiteral("area"));
    EXPECT_TRUE(FunctionComboNames.endsWith(QStringLiteral("\r\nMain\r\narea\r\n")));
    MainWindowHooks().CboFunctionClear.Reset();
    MainWindowHooks().CboFunctionAddItem.Reset();
}

}  // namespace

namespace {

TEST_F(CallTest, ErrorAfterANestedCallStillStopsTheCallingBody)
{
    // one() ends normally before nothere fails in the same expression. The finished inner call
    // must not make the error look like one already dealt with, or outer would run on to its
    // Debug.Print.
    Compile(Lines({"Func one()", "  Return 1", "End Func",
                   "Func outer()",               // 4: body line 1
                   "  x = one() + nothere",      // 5
                   "  Debug.Print \"not reached\"", // 6
                   "End Func"}));
    DebugText.clear();
    EXPECT_EQ(Eval("outer()"), QStringLiteral("?"));
    EXPECT_EQ(CalcErr.Text, QStringLiteral("(関数内部)変数[nothere]は定義されていません。"));
    EXPECT_EQ(LastDebugLine(), QStringLiteral("変数[nothere]は定義されていません。[Line 2/5]"));
    EXPECT_FALSE(DebugText.contains(QStringLiteral("not reached")));

    // The same after an ErrMessage.Print: the error is still the calling body's own.
    Compile(Lines({"Func one()", "  Return 1", "End Func",
                   "Func warned()",               // 4: body line 1
                   "  ErrMessage.Print \"warn\"",  // 5
                   "  y = one() + nothere",       // 6
                   "End Func"}));
    DebugText.clear();
    EXPECT_EQ(Eval("warned()"), QStringLiteral("?"));
    EXPECT_TRUE(DebugText.contains(QStringLiteral("変数[nothere]は定義されていません。")))
        << DebugText.toStdString();
    // A message about y would mean that the body went on after the failed right-hand side.
    EXPECT_FALSE(DebugText.contains(QStringLiteral("変数[y]")));
}

}  // namespace
