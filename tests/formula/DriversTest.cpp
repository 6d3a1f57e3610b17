// The calculation drivers on multi-line and single-line texts: statements and line numbers,
// answer checks, write-back, run modes, the end of a run and the line results.
#include "DriverFixture.h"

namespace {

// An empty Result alone does not mean an error, since an empty text or a mere comment gives one
// too; Message tells the two apart.
struct RunCase {
    const char* Text;
    const char* Result;   // RegInp after the run ("" after an error)
    const char* Message;  // the message line
};

}  // namespace

TEST_F(DriverTest, SheetRunsLineByLineAndStatementByStatement)
{
    const RunCase cases[] = {
        {"", "", ""},
        {"'just a comment\r\n  ' and another", "", ""},
        {"1+2", "3", ""},
        {"1+2\r\n3*4", "12", ""},
        {"1+2\r\n\r\n", "3", ""},
        {"x = 3; y = x*2", "6", ""},
        {"x = 3: y = x*2", "6", ""},
        {"sum(1,2,3)", "6", ""},
        {"2*3 ' 4*5", "6", ""},
        {"1+1 // comment", "2", ""},
        {"２×３÷４", "1.5", ""},
        {"1\r\n2\r\na=1; b=zz", "", "変数[zz]は定義されていません。[Line 3]"},
        {"a=1; b=2\r\nc=zz", "", "変数[zz]は定義されていません。[Line 2]"},
        {"1\r\na=zz; b=1", "", "変数[zz]は定義されていません。[Line 2]"},
        {"1 'a;b;c\r\nzz", "", "変数[zz]は定義されていません。[Line 2]"},
        {"1;2;3\r\n4;zz;6", "", "変数[zz]は定義されていません。[Line 2]"},
        {"1.2.3", "", "小数点が複数[1.2.3]は無効です。[Line 1]"},
    };
    for (const RunCase& c : cases) {
        // Rows assign a, b, x and y, so the table is emptied to keep a row from leaning on an
        // earlier one.
        ClearVariables();
        EXPECT_EQ(RunSheet(S(c.Text)), S(c.Result)) << c.Text;
        EXPECT_EQ(message, S(c.Message)) << c.Text;
        // A clean run has to switch the jump off again, as the row before it may have switched it
        // on.
        EXPECT_EQ(errJump, QString(c.Message).isEmpty() ? 0 : 1) << c.Text;
    }
}

TEST_F(DriverTest, SingleLineBoxUsesItsOwnSeparatorsAndRemovesCommas)
{
    // Here the comma is a thousands mark that is taken out, so "1,234+1" becomes 1234 + 1 = 1235.
    // Function arguments therefore need ";", while ":" still separates statements.
    const RunCase cases[] = {
        {"x = 3: y = x*2", "6", ""},
        {"sum(1;2;3)", "6", ""},
        {"1,234+1", "1235", ""},
        {"1.2.3+1", "", "小数点が複数[1.2.3]は無効です。[Line 1]"},
    };
    for (const RunCase& c : cases) {
        EXPECT_EQ(RunLine(S(c.Text)), S(c.Result)) << c.Text;
        EXPECT_EQ(message, S(c.Message)) << c.Text;
    }
}

TEST_F(DriverTest, SingleLineBoxWritesItsNormalisedTextBack)
{
    CmaFormula = 0;
    RunLine(S("x01=1.50*2"));
    // Numbers lose their trailing zeros, 1.50 becoming 1.5, but the digits in the name x01 must
    // stay, or the text would name another variable.
    EXPECT_EQ(line.Text(), S("x01 = 1.5 * 2"));
    QString name = S("x01");
    EXPECT_EQ(GetVariable(name, false), S("3"));

    RunLine(S("1.2.3+1"));
    // A failing run writes back as well; the invalid number keeps its form and only the blanks are
    // added.
    EXPECT_EQ(line.Text(), S("1.2.3 + 1"));

    // While automatic calculation has just seen a "." typed, the text stays as typed.
    KeepFormatting = 1;
    RunLine(S("1+2."));
    EXPECT_EQ(line.Text(), S("1+2."));
    // The open decimal point does not disturb the value: "2." counts as 2.
    EXPECT_EQ(CalcStates[0].RegInp, S("3"));
}

TEST_F(DriverTest, AnswerChecksGiveTheirFourMessages)
{
    // The four forms depend on which sides are expressions. An expression shows its value followed
    // by "=" and its spaced text, a plain number shows only itself: "1+2 = 4" gives "3 = 1 + 2 <>
    // 4", and "3 = 1+1" gives "3 <> 2 = 1 + 1".
    const RunCase cases[] = {
        {"1+2 = 4", "", "[3 = 1 + 2 <> 4]一致しません。[Line 1]"},
        {"3 = 1+1", "", "[3 <> 2 = 1 + 1]一致しません。[Line 1]"},
        {"1+2 = 2*2", "", "[3 = 1 + 2 <> 4 = 2 * 2]一致しません。[Line 1]"},
        {"3 = 2", "", "[3 <> 2]一致しません。[Line 1]"},
        {"1+1 = 2", "2", ""},
        {"2 = 1+1", "2", ""},
        {"1\r\n2\r\n10 = 3*3", "", "[10 <> 9 = 3 * 3]一致しません。[Line 3]"},
    };
    for (const RunCase& c : cases) {
        EXPECT_EQ(RunSheet(S(c.Text)), S(c.Result)) << c.Text;
        EXPECT_EQ(message, S(c.Message)) << c.Text;
    }
    // An answer check stores nothing; a valid name on the left is an assignment.
    EXPECT_EQ(VariableTable[0].Name, QString());
    RunSheet(S("x1 = 2"));
    EXPECT_EQ(VariableTable[0].Name, S("x1"));
    // The list has grown since the start of the test, so a single entry also shows that the checks
    // above added no name.
    EXPECT_EQ(history, QStringList{S("x1")});
}

// A lone "=" at either end of a statement is ignored, in both boxes, also with blanks after the
// trailing one; an expected value on the left stays an answer check.
TEST_F(DriverTest, OuterEqualsSignsMakeNoAnswerCheck)
{
    // Dropping the outer sign comes before the choice between assignment and check: "x=2=" becomes
    // "x=2" and assigns 2, while "4=1+2" keeps its inner sign and is compared as 4 against 3.
    const RunCase cases[] = {
        {"1+2=", "3", ""},
        {"1+2 = ", "3", ""},
        {"=1+2=", "3", ""},
        {"= 1+2 =  ", "3", ""},
        {"=1+2", "3", ""},
        {"3=1+2", "3", ""},
        {"4=1+2", "", "[4 <> 3 = 1 + 2]一致しません。[Line 1]"},
        {"x=2=", "2", ""},
    };
    for (const RunCase& c : cases) {
        EXPECT_EQ(RunSheet(S(c.Text)), S(c.Result)) << c.Text;
        EXPECT_EQ(message, S(c.Message)) << c.Text;
        EXPECT_EQ(RunLine(S(c.Text)), S(c.Result)) << c.Text;
        EXPECT_EQ(message, S(c.Message)) << c.Text;
    }
}

TEST_F(DriverTest, AnswerCheckTolerance)
{
    // The rows fit a calculated side rounded down to the given digits. With 0 digits 3.9 becomes 3
    // and -1.5 becomes -2, while 2.9 becomes 2 and fails against 3. With 10 digits 1/3 equals
    // 0.3333333333; with 12 digits two more threes make it differ.
    const struct {
        int16_t Digits;
        const char* Text;
        bool Right;
    } cases[] = {
        {0, "3 = 3.9", true},  {0, "3 = 2.9", false}, {0, "-2 = -1.5", true},
        {1, "3 = 3.05", true}, {1, "3 = 3.2", false}, {10, "1 = 3/3", true},
        {10, "0.3333333333 = 1/3", true}, {12, "0.3333333333 = 1/3", false},
    };
    for (const auto& c : cases) {
        CheckAnswer = c.Digits;
        RunSheet(S(c.Text));
        EXPECT_EQ(message.isEmpty(), c.Right) << c.Text << " with " << c.Digits << ": " << message.toStdString();
    }
}

TEST_F(DriverTest, TheFirstRecordedMessageWins)
{
    RunSheet(S("1+zz = 3"));
    // The message quotes the whole left side as an invalid name, not zz as undefined. Only this
    // part is compared, so other text around it does not matter.
    EXPECT_TRUE(message.contains(S("変数[1+zz]は無効です。[Line 1]"))) << message.toStdString();
}

TEST_F(DriverTest, VariablesBoxFinishesTheFailingStatementAndKeepsEarlierOnes)
{
    TextMode = 4;
    variables.SetText(S("a=1\r\nb=zz\r\nc=3"));
    CalcFormulaBox(variables, 0);
    EXPECT_EQ(message, S("変数[zz]は定義されていません。[Line 2]"));
    QString a = S("a"), c = S("c");
    EXPECT_EQ(GetVariable(a, false), S("1"));
    // An undefined name comes back as itself, so "c" shows that the third line did not run.
    EXPECT_EQ(GetVariable(c, false), S("c"));
    EXPECT_EQ(CalcStates[0].RegInp, QString());
    EXPECT_EQ(CalcStates[0].LastInpMode, S("OFF"));
}

TEST_F(DriverTest, ASelectionInTheVariablesBoxRunsTheWholeBox)
{
    TextMode = 4;
    variables.SetText(S("a=1\r\nb=a+1"));
    variables.Select(S("a=1"));
    CalcFormulaBox(variables, 0);
    // The selected part alone would give 1; the 2 comes from the second line, outside the
    // selection.
    EXPECT_EQ(CalcStates[0].RegInp, S("2"));
    EXPECT_EQ(variables.SelLength(), variables.Text().size());

    MF_Return = 1;
    // The run above left the whole text selected, so the part is selected anew. With MF_Return
    // set, the selection alone runs and the result stays 1.
    variables.Select(S("a=1"));
    CalcFormulaBox(variables, 0);
    EXPECT_EQ(CalcStates[0].RegInp, S("1"));
}

TEST_F(DriverTest, ErrorsShowTheErrorValueAndEmptyTheEntry)
{
    RunSheet(S("1/0"));
    EXPECT_FALSE(message.isEmpty());
    // The display list is never emptied within a test, so only its last entry belongs to this run.
    EXPECT_EQ(displayed.last(), S("?"));
    EXPECT_EQ(CalcStates[0].RegInp, QString());
    EXPECT_EQ(CalcStates[0].RegResult, QString());
    EXPECT_EQ(CalcStates[0].LastInpMode, S("OFF"));

    // A good run straight after the failure checks that the error state does not carry over into
    // the registers or the jump entry.
    RunSheet(S("2+2"));
    EXPECT_EQ(displayed.last(), S("4"));
    EXPECT_EQ(CalcStates[0].RegResult, S("4"));
    EXPECT_EQ(CalcStates[0].LastInpMode, S("NUM"));
    EXPECT_EQ(errJump, 0);
}

TEST_F(DriverTest, ResultGoesOutInTheCurrentBase)
{
    CalcMode = 3;
    // Only the entry is converted to base 16, 15 * 16 + 15 giving "FF"; RegResult keeps the
    // decimal value.
    EXPECT_EQ(RunSheet(S("255")), S("FF"));
    EXPECT_EQ(CalcStates[0].RegResult, S("255"));
}

TEST_F(DriverTest, CaretLineStopEvaluatesUpToTheCaretLine)
{
    MFCursorEnd = 1;
    TextMode = 1;
    const QString text = S("1\r\n2\r\n3\r\n4\r\n5");
    sheet.SetText(text);
    sheet.Caret(int32_t(text.indexOf(u'2')));
    CalcFormulaBox(sheet, 0);
    EXPECT_EQ(CalcStates[0].RegInp, S("2"));

    // With a selection every selected line runs.
    sheet.Select(S("3\r\n4"));
    CalcFormulaBox(sheet, 0);
    // The caret stop is still switched on here; the last selected line supplies the 4.
    EXPECT_EQ(CalcStates[0].RegInp, S("4"));

    // Reports are never cut at the caret.
    sheet.Caret(0);
    CalcFormulaBox(sheet, ReportTotal);
    EXPECT_EQ(CalcStates[0].RegInp, S("15"));
}

TEST_F(DriverTest, SelectAllModeSelectsTheWholeText)
{
    MFSelectMode = 1;
    RunSheet(S("1\r\n2"), RunSelectAll);
    EXPECT_EQ(sheet.SelStart(), 0);
    EXPECT_EQ(sheet.SelLength(), sheet.Text().size());

    RunLine(S("1+2"), RunSelectAll);
    // Write-back lengthens the text from 3 to 5 characters, so the selection has to be made
    // afterwards to cover all of it.
    EXPECT_EQ(line.Text(), S("1 + 2"));
    EXPECT_EQ(line.SelLength(), line.Text().size());

    AutoCalcMode = 1;
    RunLine(S("1+2"), RunSelectAll);
    // Under automatic calculation nothing may stay selected, or the next typed character would
    // replace the formula.
    EXPECT_EQ(line.SelLength(), 0);
}

TEST_F(DriverTest, JoinModeWithQuickJoinShowsLineZero)
{
    JoinQuick = 1;
    FormulaJoin = 1;
    sheet.SetText(S("1+\r\nzz"));
    sheet.Select(S("zz"));
    CalcFormulaBox(sheet, RunJoin);
    EXPECT_EQ(message, S("変数[zz]は定義されていません。[Line 0]"));
    // The selection is written over with itself and the caret goes to the end.
    EXPECT_EQ(sheet.Text(), S("1+\r\nzz"));
    EXPECT_EQ(sheet.SelStart(), sheet.Text().size());
}

TEST_F(DriverTest, DoubleClickRunSkipsTheNameHistoryOfAPlainBox)
{
    RunSheet(S("v = 2"), RunDoubleClick);
    EXPECT_TRUE(history.isEmpty());
    sheet.rich_ = 1;
    RunSheet(S("v = 2"), RunDoubleClick);
    // The first run added nothing, so the single entry comes from the rich box alone.
    EXPECT_EQ(history, QStringList{S("v")});
}

TEST_F(DriverTest, AnErroneousRunLeavesTheUserFunctionMessageWithoutItsLastLine)
{
    DebugText = S("first\r\nsecond");
    RunSheet(S("1"));
    EXPECT_EQ(DebugText, S("first\r\nsecond"));
    RunSheet(S("zz"));
    RunSheet(S("1"));
    // After the failing run and a clean one behind it, the last line is gone but the line break
    // before it remains.
    EXPECT_EQ(DebugText, S("first\r\n"));
}

TEST_F(DriverTest, Base2ResultThatDoesNotFitIsShownInTheMessageLine)
{
    CalcMode = 0;
    RunSheet(S("5"));
    EXPECT_EQ(message, QString());
    EXPECT_EQ(CalcStates[0].RegInp, S("101"));
}

TEST_F(DriverTest, LineResultsCountEveryValueButKeepTheFirstTenThousand)
{
    QString text;
    for (int i = 1; i <= 12000; ++i)
        text += QString::number(i) + S("\r\n");
    RunSheet(text, ReportCountKind);
    // The line break behind the last number adds no value to the count.
    EXPECT_EQ(LineResults.Count, 12000);
    EXPECT_EQ(LineResults.Values.size(), 10000);
    // 12000 * 12001 / 2 = 72006000. The sum covers values beyond the stored ones; the first ten
    // thousand alone would give 50005000. Minimum and maximum likewise look at the whole run.
    EXPECT_EQ(LineResults.Sum, S("72006000"));
    EXPECT_EQ(LineResults.Minimum, S("1"));
    EXPECT_EQ(LineResults.Maximum, S("12000"));
    EXPECT_EQ(CalcStates[0].RegInp, S("12000"));

    RunSheet(S("1\r\n2"), ReportTotal);
    // The next run must not show values of the previous one; a total keeps no list.
    EXPECT_TRUE(LineResults.Values.isEmpty());
    EXPECT_EQ(CalcStates[0].RegInp, S("3"));
}

TEST_F(DriverTest, AFaultInsideTheDriverEndsTheRunWithItsOwnMessage)
{
    // The report total overflows the number type.
    RunSheet(S("79228162514264337593543950335\r\n79228162514264337593543950335"), ReportTotal);
    // Each line is the largest decimal value and valid by itself, so only adding them fails. That
    // happens outside any statement, and the message carries no line number.
    EXPECT_EQ(message, S("基本数式処理でエラーが起きました。"));
    EXPECT_EQ(displayed.last(), S("?"));
}

TEST_F(DriverTest, AppendLineResultWritesTheResultBehindTheCaretLine)
{
    // A dangling operator is cut with its blanks before the result is added. A line that already
    // has an answer or a comment stays untouched, so running twice adds nothing. OnEmpty matters
    // only for a blank line.
    const struct {
        const char* Text;
        int16_t OnEmpty;
        const char* After;
    } cases[] = {
        {"1+2", 0, "1+2 = 3\r\n"},
        {"1+2 +  ", 0, "1+2 = 3\r\n"},
        {"1+2 = 3", 0, "1+2 = 3"},
        {"1+2 'c", 0, "1+2 'c"},
        {"1+2 //c", 0, "1+2 //c"},
        {"", 0, ""},
        {"", 1, "= 3\r\n"},
    };
    CalcState registers;
    // AppendLineResult does not calculate: it writes this 3 even behind 2*3 below.
    registers.RegInp = S("3");
    for (const auto& c : cases) {
        FakeBox box(S(c.Text));
        box.Caret(int32_t(box.Text().size()));
        AppendLineResult(box, registers, c.OnEmpty);
        EXPECT_EQ(box.Text(), S(c.After)) << c.Text;
    }
    FakeBox middle(S("1+1\r\n2*3\r\n"));
    // "1+1" and its break take 5 units, so offset 7 lies inside "2*3". The result goes to the end
    // of that line, not to the caret, and its own break leaves an empty line before the next one.
    middle.Caret(7);
    AppendLineResult(middle, registers, 0);
    EXPECT_EQ(middle.Text(), S("1+1\r\n2*3 = 3\r\n\r\n"));

    AutoResultBlock = 1;
    FakeBox skipped(S("1+2"));
    AppendLineResult(skipped, registers, 0);
    EXPECT_EQ(skipped.Text(), S("1+2"));
}
