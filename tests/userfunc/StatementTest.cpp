// Statements of user-function bodies: If structures with their line numbers, Return, the
// Debug and ErrMessage statements, expected values, assignments and their refusals.
#include "ScriptFixture.h"

namespace {

class StatementTest : public ScriptFixture {
protected:
    // Compiles the source, evaluates the call and gives the last line of the debug text.
    static QString RunForError(const QString& source, const char* call)
    {
        Compile(source);
        // Cleared between the compile and the call, so the last line comes from this evaluation
        // and not from an earlier one.
        DebugText.clear();
        Eval(QString::fromUtf8(call));
        return LastDebugLine();
    }
};

TEST_F(StatementTest, LineNumbersStayRightAfterSkippedBranches)
{
    const QString source = Lines({"Func g(n)",                  // 1
                                  "  If n = 1 Then",            // 2
                                  "    a = 1",                  // 3
                                  "  ElseIf n = 2 Then",        // 4
                                  "    a = 2",                  // 5
                                  "  ElseIf n = 3 Then ' third",// 6
                                  "    If n > 0 Then",          // 7
                                  "      a = 3",                // 8
                                  "    Else",                   // 9
                                  "      a = 30",               // 10
                                  "    End If",                 // 11
                                  "  Else",                     // 12
                                  "    a = 4",                  // 13
                                  "  End If",                   // 14
                                  "  Debug.Assert a = 0",       // 15
                                  "End Func"});
    for (const char* call : {"g(1)", "g(2)", "g(3)", "g(4)"})
        EXPECT_EQ(RunForError(source, call), QStringLiteral("Debug.Assertでユーザー関数を停止しました。[Line 15/15]"))
            << call;
}

TEST_F(StatementTest, ErrorsInsideBranchesReportTheirOwnLine)
{
    const QString source = Lines({"",                            // 1
                                  "Func h(n)",                   // 2: body line 1
                                  "  If n = 1 Then",             // 3
                                  "    a = nothere1",            // 4
                                  "  ElseIf n = 2 Then",         // 5
                                  "    b = 1",                   // 6
                                  "    b = nothere2",            // 7
                                  "  Else",                      // 8
                                  "    If n = 3 Then",           // 9
                                  "    End If",                  // 10
                                  "    If n = 4 Then",           // 11
                                  "      c = 1; d = nothere4",   // 12
                                  "    End If",                  // 13
                                  "    e = nothere5",            // 14
                                  "  End If",                    // 15
                                  "End Func"});
    struct Case {
        const char* Call;
        const char* Line;
    } cases[] = {{"h(1)", "変数[nothere1]は定義されていません。[Line 3/4]"},
                 {"h(2)", "変数[nothere2]は定義されていません。[Line 6/7]"},
                 {"h(4)", "変数[nothere4]は定義されていません。[Line 11/12]"},
                 {"h(5)", "変数[nothere5]は定義されていません。[Line 13/14]"}};
    for (const Case& c : cases)
        EXPECT_EQ(RunForError(source, c.Call), QString::fromUtf8(c.Line)) << c.Call;
}

TEST_F(StatementTest, FalseIfWithoutElseGoesOnAfterEndIfWithTheSameLines)
{
    // The comment behind End If is accepted, unlike the other text that
    // RefusedTargetsAndMalformedStructures puts there. x is 5 on both paths, so the assertion for
    // 4 always stops the function.
    const QString source = Lines({"Func k(n)", "  If n = 1 Then", "    a = 1", "  End If ' done", "  x = 5",
                                  "  Debug.Assert x = 4", "End Func"});
    EXPECT_EQ(RunForError(source, "k(1)"), QStringLiteral("Debug.Assertでユーザー関数を停止しました。[Line 6/6]"));
    // With n = 2 the body is jumped over, yet the assertion must report the same line as after
    // running it.
    EXPECT_EQ(RunForError(source, "k(2)"), QStringLiteral("Debug.Assertでユーザー関数を停止しました。[Line 6/6]"));
}

TEST_F(StatementTest, NestedStructuresKeepTheirOwnElse)
{
    Compile(Lines({"Func pick(a, b)",
                   "  If a = 1 Then",
                   "    If b = 1 Then",
                   "      r = 11",
                   "    Else",
                   "      r = 10",
                   "    End If",
                   "    If b = 2 Then",
                   "      r = r + 100",
                   "    End If",
                   "  ElseIf a = 2 Then",
                   "    r = 20",
                   "  Else",
                   "    r = 99",
                   "  End If",
                   "  Return r",
                   "End Func"}));
    EXPECT_EQ(Eval("pick(1, 1)"), QStringLiteral("11"));
    // The inner Else gives 10 because b is not 1, and the second inner If then adds 100.
    EXPECT_EQ(Eval("pick(1, 2)"), QStringLiteral("110"));
    // To reach the outer ElseIf, the search has to pass over the inner Else and both inner End If
    // lines; stopping at the inner Else would give 10.
    EXPECT_EQ(Eval("pick(2, 1)"), QStringLiteral("20"));
    EXPECT_EQ(Eval("pick(3, 1)"), QStringLiteral("99"));
}

TEST_F(StatementTest, ReturnEndsTheFunctionAtAnyDepth)
{
    Compile(Lines({"Func r(n)", "  If n > 0 Then", "    If n > 1 Then", "      Return 2", "    End If",
                   "    Return 1", "  End If", "  Return 0", "  Debug.Print \"never\"", "End Func",
                   "Func early()", "  Return 5", "  Debug.Print 1", "End Func",
                   "Func empty()", "End Func",
                   "Func last()", "  x = 3", "  x * 2", "End Func",
                   "Func assignonly()", "  x = 3", "End Func",
                   "Func cmp()", "  Return 2 > 1", "End Func"}));
    DebugText.clear();
    // Return at the second level ends the whole function, so neither Return 1 nor Return 0
    // replaces the 2.
    EXPECT_EQ(Eval("r(5)"), QStringLiteral("2"));
    EXPECT_EQ(Eval("r(1)"), QStringLiteral("1"));
    EXPECT_EQ(Eval("r(0)"), QStringLiteral("0"));
    EXPECT_EQ(Eval("early()"), QStringLiteral("5"));
    // Both r(0) and early() have a Debug.Print behind the Return that ended them; an empty pane
    // shows that it did not run.
    EXPECT_TRUE(DebugText.isEmpty());
    // Without a Return the result is that of the last statement: 0 for an empty body, 3 * 2 = 6
    // for a closing expression, and the assigned 3 for a closing assignment.
    EXPECT_EQ(Eval("empty()"), QStringLiteral("0"));
    EXPECT_EQ(Eval("last()"), QStringLiteral("6"));
    EXPECT_EQ(Eval("assignonly()"), QStringLiteral("3"));
    // A comparison behind Return is a value as well, 1 when it holds.
    EXPECT_EQ(Eval("cmp()"), QStringLiteral("1"));
}

TEST_F(StatementTest, DebugPrintWritesPrefixedLinesInLowerCase)
{
    Compile(Lines({"Func f()", "  x = 12", "  Debug.Print \"Total:\",x", "  Debug.Line", "End Func",
                   "Func g(x)", "  Debug.Print", "  Debug.Print x, \"a\"", "End Func",
                   "Func c()", "  Debug.Print 1", "  Debug.Clear", "  Debug.Print 2 // comment", "End Func"}));
    DebugText.clear();
    Eval("f()");
    // A quoted field is written bare and in lower case, a value in square brackets, and each is
    // followed by a blank. Debug.Line has the same prefix but no blank at its end.
    EXPECT_EQ(DebugText, QStringLiteral("f() > total: [12] \r\nf() > '------------------------------\r\n"));
    DebugText.clear();
    Eval("g(1)");
    // The first line is a bare Debug.Print; a blank before the quoted field makes it an
    // expression, which fails.
    EXPECT_EQ(DebugText.left(13), QStringLiteral("g(x) > [0] \r\n"));
    // Only the first 13 characters were compared above, the length of the first printed line,
    // because the second print ends in this error.
    EXPECT_EQ(CalcErr.Flag, 1);
    DebugText.clear();
    Eval("c()");
    // Debug.Clear removes the line with [1], and the text behind the two slashes is not printed.
    EXPECT_EQ(DebugText, QStringLiteral("c() > [2] \r\n"));
}

// Debug.Print gives every value its leading zero; ErrMessage.Print writes the value as it is.
// The message of a failed expected value and a stored global show the leading zero too.
TEST_F(StatementTest, PrintedAndStoredValuesGetTheirLeadingZero)
{
    Compile(Lines({"Func f()", "  Debug.Print 1/2, -1/2,\"half\",3", "End Func",
                   "Func e()", "  ErrMessage.Print 1/2", "End Func",
                   "Func q()", "  1 = 1/2", "End Func",
                   "Func s()", "  global.half = 1/2", "End Func"}));
    DebugText.clear();
    Eval("f()");
    EXPECT_EQ(DebugText, QStringLiteral("f() > [0.5] [-0.5] half [3] \r\n"));
    Eval("e()");
    // ErrMessage.Print leaves out the zero that Debug.Print adds for the same 1/2.
    EXPECT_EQ(CalcErr.Text, QStringLiteral("[.5] "));
    Eval("q()");
    // The message gives the expected value, the result with its leading zero, and then the right
    // side as it was written, including its blank.
    EXPECT_EQ(FunErr.Text, QStringLiteral("[1<>0.5= 1/2]一致しません。"));
    Eval("s()");
    // The global. prefix is cut off the stored name, as the short g. prefix is.
    EXPECT_EQ(VariableTable[0].Name, QStringLiteral("half"));
    EXPECT_EQ(VariableTable[0].Value, QStringLiteral("0.5"));
}

TEST_F(StatementTest, DebugPaneKeepsItsLastCharacters)
{
    Compile(Lines({"Func p()", "  Debug.Print 7", "End Func"}));
    DebugText = QString(30000, u'x');
    Eval("p()");
    // The 30000 characters already there stay and the 12 of the new line are added, 30012 in all.
    EXPECT_EQ(DebugText.size(), 30000 + QStringLiteral("p() > [7] \r\n").size());
    // The x directly before the prefix shows that no line break is put in when the old text does
    // not end with one.
    EXPECT_TRUE(DebugText.endsWith(QStringLiteral("xp() > [7] \r\n")));
}

TEST_F(StatementTest, ExpectedValuesAndErrMessage)
{
    Compile(Lines({"Func ok()", "  5 = 2 + 3", "  Return 1", "End Func",
                   "Func long()", "  6 = 2 + 3", "End Func",
                   "Func short()", "  6 =5", "End Func",
                   "Func msg()", "  ErrMessage.Print \"Careful\", 3", "  Return 4", "End Func"}));
    // A number on the left of the equals sign is not a target but an expected value. 2 + 3 gives
    // 5, so the function goes on to its Return.
    EXPECT_EQ(Eval("ok()"), QStringLiteral("1"));
    EXPECT_EQ(CalcErr.Flag, 0);
    // A mismatch stops the function, and the call gives a question mark.
    EXPECT_EQ(Eval("long()"), QStringLiteral("?"));
    EXPECT_EQ(FunErr.Text, QStringLiteral("[6<>5= 2 + 3]一致しません。"));
    EXPECT_EQ(Eval("short()"), QStringLiteral("?"));
    // Here the right side is already the bare result, so it is not repeated behind it.
    EXPECT_EQ(FunErr.Text, QStringLiteral("[6<>5]一致しません。"));
    // ErrMessage.Print sets the error flag and text but does not stop the function, so Return 4
    // still gives the result.
    EXPECT_EQ(Eval("msg()"), QStringLiteral("4"));
    EXPECT_EQ(CalcErr.Flag, 1);
    EXPECT_EQ(CalcErr.Text, QStringLiteral("careful [3] "));
}

TEST_F(StatementTest, AssignmentForms)
{
    Compile(Lines({"Func comp()", "  x = 2", "  x += 1", "  y = 2", "  y *= 2 + 3", "  z = 1", "  z <<= 2",
                   "  Return (x * 100) + (y * 10) + z", "End Func",
                   "Func eqs()", "  =x = 5=", "  Return x", "End Func",
                   "Func semi()", "  a = 1; b = 2: c = a + b", "  Return c", "End Func",
                   "Func idx(a()...)", "  a(1+1) = 7", "  Return a[2]", "End Func"}));
    // A compound assignment puts the old value and operator in front of the right side without
    // brackets: y becomes 2 * 2 + 3 = 7, not 10. With x = 3 and z = 4 the sum is 300 + 70 + 4 =
    // 374.
    EXPECT_EQ(Eval("comp()"), QStringLiteral("374"));
    // The extra equals signs at both ends of the statement are ignored.
    EXPECT_EQ(Eval("eqs()"), QStringLiteral("5"));
    // Both the semicolon and the colon separate statements on one line.
    EXPECT_EQ(Eval("semi()"), QStringLiteral("3"));
    // The index is calculated first, 1 + 1 = 2, and round brackets on writing reach the same
    // element as square brackets on reading, so the argument 2 is replaced by 7.
    EXPECT_EQ(Eval("idx(1, 2, 3)"), QStringLiteral("7"));
}

TEST_F(StatementTest, RefusedTargetsAndMalformedStructures)
{
    // Each body is compiled as t() and must fail with exactly this message. Targets are shown
    // after their index is calculated, so q(0-1) is reported as q(-1). The pair x &= 1 shows that
    // & has no compound form: the target is read as x& and refused although x exists.
    struct Case {
        const char* Body;
        const char* Message;
    } cases[] = {
        {"  x = 1\r\n  x &= 1", "(先頭([A-Z][漢字])[0-9])変数[x&]は無効です。"},
        {"  mod = 1", "(先頭([A-Z][漢字])[0-9])変数[mod]は予約語で無効です。"},
        {"  1x = 3", "(先頭([A-Z][漢字])[0-9])変数[1x]は無効です。"},
        {"  a.b = 3", "(先頭([A-Z][漢字])[0-9])変数[a.b]は無効です。"},
        {"  q(0-1) = 7", "(先頭([A-Z][漢字])[0-9])変数[q(-1)]は無効です。"},
        {"  q(1) = 7", "(先頭([A-Z][漢字])[0-9])変数[q(1)]は無効です。"},
        {"  If 1 Then x = 1\r\n  End If", "[Then]の後に余計な文字が含まれています。"},
        {"  If 1 Then\r\n  x = 1", "End Ifがありません。"},
        {"  If 1 Then\r\n  End If x", "[End If]の後に余計な文字が含まれています。"},
        {"  If 0 Then\r\n  Else x\r\n  End If", "[Else]の後に余計な文字が含まれています。"},
        {"  If 0 Then\r\n  Else\r\n  ElseIf 1 Then\r\n  End If", "ElseIfの前にElseがあり不正です。"},
        {"  If 0 Then\r\n  ElseIf 1\r\n  End If", "ElseIfでエラーが発生しました。"},
        {"  If nothere Then\r\n  End If", "変数[nothere]は定義されていません。"},
        {"  Debug.Print nothere", "変数[nothere]は定義されていません。"},
    };
    for (const Case& c : cases) {
        // Compile has no expectation of its own here; the checks are made on the call, where these
        // faults show up.
        Compile(QStringLiteral("Func t()\r\n") + QString::fromUtf8(c.Body) + QStringLiteral("\r\nEnd Func"));
        EXPECT_EQ(Eval("t()"), QStringLiteral("?")) << c.Body;
        EXPECT_EQ(FunErr.Text, QString::fromUtf8(c.Message)) << c.Body;
        // The calculator's error carries the same message as FunErr with a prefix that marks it as
        // coming from inside a function.
        EXPECT_EQ(CalcErr.Text, QStringLiteral("(関数内部)") + QString::fromUtf8(c.Message)) << c.Body;
    }
}

TEST_F(StatementTest, ElseIfsAreTestedOnlyWhileEarlierConditionsFail)
{
    // After a true ElseIf the later ones, even a malformed one behind the Else, are not looked at.
    Compile(Lines({"Func e(n)", "  If n = 1 Then", "    r = 1", "  ElseIf n = 2 Then", "    r = 2",
                   "  ElseIf nothere Then", "    r = 3", "  Else", "    r = 4", "  End If", "  Return r",
                   "End Func",
                   "Func noThen()", "  If 1", "    Return 1", "  End If", "  Return 2", "End Func"}));
    EXPECT_EQ(Eval("e(1)"), QStringLiteral("1"));
    // The undefined name in the next ElseIf would stop the call if its condition were looked at
    // after this branch.
    EXPECT_EQ(Eval("e(2)"), QStringLiteral("2"));
    // Both earlier conditions fail for 3, so the undefined name is evaluated and the Else is not
    // reached.
    EXPECT_EQ(Eval("e(3)"), QStringLiteral("?"));
    // An If line without Then has an empty condition, which is false.
    EXPECT_EQ(Eval("noThen()"), QStringLiteral("2"));
}

}  // namespace
