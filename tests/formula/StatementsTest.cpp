// Statements (expected values, assignments with compound operators), the variables table and
// the small result-text operations.
#include "FormulaFixture.h"
#include "common/services/EditingServices.h"
#include "formula/Operators.h"

namespace {

// A statement as the drivers run it: expected value or assignment, then the expression, then
// the store.
QString RunStatement(const QString& text)
{
    // Clearing CalcErr first means that whatever the tests read from it after the call was raised
    // by this statement and not by an earlier one.
    ClearCalcError(CalcErr);
    QString statement = text;
    // SplitExpectedValue cuts the text in place, so after "3 = 1+2" the statement holds just "
    // 1+2" for the evaluation. The expected value is tested for presence but not compared here,
    // and this path stores no variable.
    if (!SplitExpectedValue(statement).isEmpty())
        return EvalExpression(statement, S(","));
    // AssignVariable also rewrites the statement: "x += 1" returns "x" and leaves "x+ 1". The
    // evaluation below therefore still reads the old x, and the store has to come after it.
    QString name = AssignVariable(statement, S(","));
    // "?" marks a refused name. Returning here keeps the CalcErr message of the refusal and
    // prevents a store under the name "?".
    if (name == u"?")
        return name;
    // StoreVariable takes the value from RegInp of the state it is given, so the result has to be
    // there before the store.
    CalcStates[0].RegInp = EvalExpression(statement, S(","));
    // A plain expression such as "1+2" has an empty name and is evaluated without a store. A
    // failed result "?" is still passed on, because StoreVariable itself refuses it.
    if (!name.isEmpty())
        StoreVariable(name, CalcStates[0]);
    return CalcStates[0].RegInp;
}

}  // namespace

TEST_F(FormulaTest, ExpectedValues)
{
    // The left side counts as an expected value when it is a plain number with an optional sign;
    // "1+1 = 2" and "1x = 2" come back untouched. One "=" at the very start or end is dropped even
    // if there is no expected value. Blanks inside the sign are removed ("+ 4" gives "+4"), while
    // those of the remaining expression stay.
    const struct {
        const char* Statement;
        const char* Expected;
        const char* Rest;
    } cases[] = {
        {"3 = 1+2", "3", " 1+2"},   {"-3 = 1-4", "-3", " 1-4"}, {".5 = 1/2", ".5", " 1/2"},
        {"+ 4 = 2*2", "+4", " 2*2"}, {"=1+2", "", "1+2"},        {"1+2=", "", "1+2"},
        {"x = 5", "", "x = 5"},     {"1+1 = 2", "", "1+1 = 2"}, {" = 3", "", " = 3"},
        {"1x = 2", "", "1x = 2"},   {"1 + 2 = ", "", "1 + 2 "}, {"=1+2=", "", "1+2"},
        {"4 = 1+2 =", "4", " 1+2 "},
    };
    for (const auto& c : cases) {
        QString statement = S(c.Statement);
        EXPECT_EQ(SplitExpectedValue(statement), S(c.Expected)) << c.Statement;
        EXPECT_EQ(statement, S(c.Rest)) << c.Statement;
    }
}

TEST_F(FormulaTest, AssignmentsAndCompoundOperators)
{
    // Names are folded to narrow lower case and lose a "g." or "global." prefix. A compound
    // operator is expanded as text by putting the name before it and dropping the "=", with no
    // brackets around the right side: "x *= 2+3" becomes "x* 2+3", which multiplies by 2 and then
    // adds 3.
    const struct {
        const char* Statement;
        const char* Name;
        const char* Rest;
    } cases[] = {
        {"x = 5", "x", " 5"},           {"X = 5", "x", " 5"},
        {"ｘ = 5", "x", " 5"},          {"g.rate = 8", "rate", " 8"},
        {"global.rate = 8", "rate", " 8"}, {"x += 1", "x", "x+ 1"},
        {"x *= 2+3", "x", "x* 2+3"},    {"x <<= 2", "x", "x<< 2"},
        {"x >>>= 1", "x", "x>>> 1"},    {"n #= 7", "n", "n# 7"},
        {"b &&= 0", "b", "b&& 0"},      {"b ||= 1", "b", "b|| 1"},
        {"x %= 3", "x", "x% 3"},        {"税率 = 8", "税率", " 8"},
        {"total_2 = 1", "total_2", " 1"}, {"1+2", "", "1+2"},
        {"=x=5=", "x", "5"},
    };
    for (const auto& c : cases) {
        QString statement = S(c.Statement);
        EXPECT_EQ(AssignVariable(statement, S(",")), S(c.Name)) << c.Statement;
        EXPECT_EQ(statement, S(c.Rest)) << c.Statement;
    }
}

TEST_F(FormulaTest, InvalidAndReservedNames)
{
    // The entry stands between line breaks, as the list format used here has it. It makes "Sin"
    // reserved for this test, while "mod" and "and" are refused without being listed.
    KeywordList = S("\r\nSin\r\n");
    // Messages quote the name in lower case, so "AND" is reported as "and". In "a <= b" the text
    // before "=" is "a<", which is refused as a name: "<=" does not count as a compound operator,
    // unlike "<<=".
    const struct {
        const char* Statement;
        const char* Message;
    } cases[] = {
        {"1abc = 2", "(先頭([A-Z][漢字])[0-9])変数[1abc]は無効です。"},
        {"mod = 2", "(先頭([A-Z][漢字])[0-9])変数[mod]は予約語で無効です。"},
        {"AND = 2", "(先頭([A-Z][漢字])[0-9])変数[and]は予約語で無効です。"},
        {"Sin = 2", "(先頭([A-Z][漢字])[0-9])変数[sin]は予約語で無効です。"},
        {"a <= b", "(先頭([A-Z][漢字])[0-9])変数[a<]は無効です。"},
        {"1+zz = 3", "(先頭([A-Z][漢字])[0-9])変数[1+zz]は無効です。"},
        {"x.y = 1", "(先頭([A-Z][漢字])[0-9])変数[x.y]は無効です。"},
        {"-x = 1", "(先頭([A-Z][漢字])[0-9])変数[-x]は無効です。"},
    };
    for (const auto& c : cases) {
        ClearCalcError(CalcErr);
        QString statement = S(c.Statement);
        EXPECT_EQ(AssignVariable(statement, S(",")), S("?")) << c.Statement;
        EXPECT_EQ(CalcErr.Text, S(c.Message)) << c.Statement;
    }
}

TEST_F(FormulaTest, StatementsAssignAndUseVariables)
{
    // These statements share one variables table, so their order matters: the "x += 1" below gives
    // 6 because this line stored 5.
    EXPECT_EQ(RunStatement(S("x = 5")), S("5"));
    EXPECT_EQ(RunStatement(S("x += 1")), S("6"));
    EXPECT_EQ(RunStatement(S("x = 5")), S("5"));
    EXPECT_EQ(RunStatement(S("x *= 2+3")), S("13"));  // textual: x*2+3
    EXPECT_EQ(RunStatement(S("X = .5")), S(".5"));
    // "X" found the existing "x", so slot 0 is reused. The statement returned ".5", but the table
    // holds the normalized "0.5".
    EXPECT_EQ(VariableTable[0].Name, S("x"));
    EXPECT_EQ(VariableTable[0].Value, S("0.5"));
    EXPECT_EQ(RunStatement(S("g.rate = 8")), S("8"));
    // The prefix was dropped when "g.rate" was stored, so plain "rate" finds it. The statement
    // expands to "rate<< 2", and 8 shifted by 2 gives 32.
    EXPECT_EQ(RunStatement(S("rate <<= 2")), S("32"));
    EXPECT_EQ(RunStatement(S("n = 20")), S("20"));
    EXPECT_EQ(RunStatement(S("n #= 7")), S("6"));
    EXPECT_EQ(RunStatement(S("3 = 1+2")), S("3"));
    EXPECT_EQ(RunStatement(S("y = zz")), S("?"));
    EXPECT_EQ(CalcErr.Text, S("変数[zz]は定義されていません。"));
    // GetVariable changes its argument, hence the named variable. With false as second argument an
    // unknown name is returned as it is instead of raising an error.
    QString y = S("y");
    EXPECT_EQ(GetVariable(y, false), S("y"));  // the failed value was not stored
}

TEST_F(FormulaTest, VariableLookup)
{
    Define(S("x"), S("3"));
    Define(S("r"), S("-.25"));
    // The sign is taken off the name and applied to the value: "-r" looks up "r", finds -.25 and
    // returns "0.25". Bare is what the name argument holds after the call, without sign, blanks or
    // prefix.
    const struct {
        const char* Name;
        const char* Value;
        const char* Bare;
    } cases[] = {
        {"x", "3", "x"},     {" x ", "3", "x"},   {"-x", "-3", "x"}, {"+x", "3", "x"},
        {"g.x", "3", "x"},   {"global.x", "3", "x"}, {"-r", "0.25", "r"}, {"r", "-0.25", "r"},
    };
    for (const auto& c : cases) {
        QString name = S(c.Name);
        EXPECT_EQ(GetVariable(name, true), S(c.Value)) << c.Name;
        EXPECT_EQ(name, S(c.Bare)) << c.Name;
    }
    EXPECT_EQ(CalcErr.Flag, 0);
    QString name = S("g.nope");
    EXPECT_EQ(GetVariable(name, false), S("nope"));
    EXPECT_EQ(CalcErr.Flag, 0);
    // The first call already cut the name to "nope", which is what the message quotes. With true
    // the same unknown name gives "?" and sets CalcErr.
    EXPECT_EQ(GetVariable(name, true), S("?"));
    EXPECT_EQ(CalcErr.Text, S("変数[nope]は定義されていません。"));
}

TEST_F(FormulaTest, FullTableRefusesNewNamesButKeepsAssigning)
{
    // The names v0 to v999 fill slots 0 to 999, so one more name finds no free slot.
    for (int i = 0; i < 1000; ++i)
        Define(QStringLiteral("v%1").arg(i), QString::number(i));
    CalcState state;
    state.RegInp = S("1");
    QString name = S("one_more");
    EXPECT_FALSE(StoreVariable(name, state));
    name = S("v999");
    state.RegInp = S("42");
    // An existing name needs no new slot and is overwritten in place, so slot 1000 stays empty.
    EXPECT_TRUE(StoreVariable(name, state));
    EXPECT_EQ(VariableTable[999].Value, S("42"));
    EXPECT_TRUE(VariableTable[1000].Name.isEmpty());
    // A failed result is refused with false, and the earlier value 42 survives.
    state.RegInp = S("?");
    EXPECT_FALSE(StoreVariable(name, state));
    EXPECT_EQ(VariableTable[999].Value, S("42"));
}

TEST_F(FormulaTest, StoreRefusesBracketNames)
{
    CalcState state;
    state.RegInp = S("1");
    QString name = S("f(x");
    // A bad name is reported through CalcErr while the return value stays true, unlike a full
    // table, which returns false. A caller has to look at CalcErr as well.
    EXPECT_TRUE(StoreVariable(name, state));
    EXPECT_EQ(CalcErr.Text, S("(先頭([A-Z][漢字])[0-9])変数[f(x]は無効です。"));
    EXPECT_TRUE(VariableTable[0].Name.isEmpty());
    ClearCalcError(CalcErr);
    name = S(" f(x) ");
    EXPECT_TRUE(StoreVariable(name, state));
    EXPECT_EQ(CalcErr.Text, S("(先頭([A-Z][漢字])[0-9])変数[f(x)]は無効です。"));
    EXPECT_TRUE(VariableTable[0].Name.isEmpty());
}

TEST_F(FormulaTest, ShowAndClearVariables)
{
    QString shown = S("untouched");
    int caretMoves = 0;
    MainWindowHooks().SetTxtMValText = [&](const QString& t) { shown = t; };
    MainWindowHooks().MoveCaretToEndMVal = [&] { ++caretMoves; };
    ShowVariables();
    // The hook ran with an empty text; otherwise "untouched" would still be there.
    EXPECT_EQ(shown, QString());
    Define(S("a"), S("1"));
    Define(S("b"), S("2"));
    ShowVariables();
    EXPECT_EQ(shown, S("a = 1\r\nb = 2\r\n"));
    EXPECT_EQ(caretMoves, 0);
    // With EditPosEnd at 1, the clear and show below move the caret once; the earlier calls left
    // it alone.
    EditPosEnd = 1;
    VariableTable[0].Flag = 1;
    ClearVariables();
    ShowVariables();
    EXPECT_EQ(shown, QString());
    EXPECT_EQ(caretMoves, 1);
    EXPECT_EQ(VariableTable[0].Flag, 1);  // clearing leaves the flag
}

TEST_F(FormulaTest, ValidateVariablesDropsInvalidNamesAndCompacts)
{
    const char* loaded[][2] = {{"a", "1"}, {"1x", "2"}, {"and", "3"}, {" B ", " 4 "}, {"f(x)", "5"}, {"税率", "8"}};
    // Writing straight into the table goes around the name checks of StoreVariable, so bad names
    // can get in.
    for (int i = 0; i < 6; ++i) {
        VariableTable[i].Name = S(loaded[i][0]);
        VariableTable[i].Value = S(loaded[i][1]);
    }
    ValidateVariables();
    // Slots 1, 2 and 4 are dropped and the rest close up in order: " B " moves from slot 3 to 1,
    // "税率" from 5 to 2, and the slots behind them become empty.
    EXPECT_EQ(VariableTable[0].Name, S("a"));
    EXPECT_EQ(VariableTable[1].Name, S("B"));  // blanks removed, case as loaded
    EXPECT_EQ(VariableTable[1].Value, S("4"));
    EXPECT_EQ(VariableTable[2].Name, S("税率"));
    for (int i = 3; i < 6; ++i)
        EXPECT_TRUE(VariableTable[i].Name.isEmpty()) << i;
}

TEST_F(FormulaTest, ValidateKeepsAFullTable)
{
    for (int i = 0; i < 1000; ++i) {
        VariableTable[i].Name = QStringLiteral("v%1").arg(i);
        VariableTable[i].Value = S("1");
    }
    // Dropping slot 10 of a full table moves the names behind it down by one: v11 lands in slot
    // 10, v999 in slot 998, and the last slot is emptied.
    VariableTable[10].Name = S("9x");
    ValidateVariables();
    EXPECT_EQ(VariableTable[10].Name, S("v11"));
    EXPECT_EQ(VariableTable[998].Name, S("v999"));
    EXPECT_TRUE(VariableTable[999].Name.isEmpty());
}

TEST_F(FormulaTest, LeftAndRightOfEquals)
{
    // Blanks next to "=" are kept. With nothing on the left, or no "=" at all, the text comes back
    // whole.
    EXPECT_EQ(LeftOfEquals(S("1+2 = 3")), S("1+2 "));
    EXPECT_EQ(RightOfEquals(S("1+2 = 3")), S(" 3"));
    EXPECT_EQ(LeftOfEquals(S("=3")), S("=3"));
    EXPECT_EQ(RightOfEquals(S("no equals")), S("no equals"));
}

TEST_F(FormulaTest, NormalizeAndFormatResults)
{
    // The returned text and the changed argument can differ: " .5 " returns "0.5" but leaves ".5",
    // whereas for "-.25" the zero is put into the argument too.
    const struct {
        const char* In;
        const char* Out;
        const char* Variable;
    } cases[] = {
        {" .5 ", "0.5", ".5"}, {"-.25", "-0.25", "-0.25"}, {"12", "12", "12"},
        {".", "0", "."},       {"", "0", ""},              {"-.", "-0.", "-0."},
    };
    for (const auto& c : cases) {
        QString t = S(c.In);
        EXPECT_EQ(NormalizeNumberText(t), S(c.Out)) << c.In;
        EXPECT_EQ(t, S(c.Variable)) << c.In;
    }
    EXPECT_EQ(FormatResult(S("?")), S("0"));
    // These settings group the digits in threes. Further down, TextMode 1 or CalcMode 4 is enough
    // to leave "1234567" ungrouped.
    CmaFig[2] = 3;
    CmaFormula = 1;
    TextMode = 0;
    EXPECT_EQ(FormatResult(S("1234567")), S("1,234,567"));
    EXPECT_EQ(FormatResult(S("-.5")), S("-0.5"));
    TextMode = 1;
    EXPECT_EQ(FormatResult(S("1234567")), S("1234567"));
    TextMode = 0;
    CalcMode = 4;
    EXPECT_EQ(FormatResult(S("1234567")), S("1234567"));
}
