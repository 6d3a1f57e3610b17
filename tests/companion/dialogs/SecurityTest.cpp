// The calculation self-test: its pass rule, the list and its file, and the report.
#include "DialogFixture.h"

#include "common/IniAccess.h"

using namespace companion;

namespace {

// Reads one numbered line of a list file. The fallback text tells a key that is absent from one
// that is there but empty, a difference the save tests below depend on.
QString TestKey(const QString& file, int n)
{
    return ReadIniStr(QStringLiteral("FORMULA"), QStringLiteral("Formula") + QString::number(n), file,
                      QStringLiteral("(missing)"));
}

// Copies the rows in order, so one comparison checks their text, their order and their number
// together.
QStringList Lines(const platform::ListBox& list)
{
    QStringList lines;
    for (int i = 0; i < list.ListCount(); ++i)
        lines << list.List(i);
    return lines;
}

}  // namespace

TEST(SelfTestRules, SplitJoinAndThePassRule)
{
    QString e, f;
    // The part before the equals sign is the expected result, the part after it the formula.
    // Without an equals sign the whole text is the formula and the expected result is empty.
    SplitTestLine(QStringLiteral("3=1+2"), e, f);
    EXPECT_EQ(e, QStringLiteral("3"));
    EXPECT_EQ(f, QStringLiteral("1+2"));
    SplitTestLine(QStringLiteral("=1+2"), e, f);
    EXPECT_EQ(e, QString());
    EXPECT_EQ(f, QStringLiteral("1+2"));
    SplitTestLine(QStringLiteral("1+2"), e, f);
    EXPECT_EQ(e, QString());
    EXPECT_EQ(f, QStringLiteral("1+2"));
    EXPECT_EQ(JoinTestLine(QStringLiteral("3"), QStringLiteral("1 + 2")), QStringLiteral("3 = 1 + 2"));
    EXPECT_EQ(JoinTestLine(QString(), QString()), QString());
    // An empty expected result keeps its " = " as long as there is a formula; only two empty parts
    // give an empty line.
    EXPECT_EQ(JoinTestLine(QString(), QStringLiteral("5")), QStringLiteral(" = 5"));

    struct Case {
        const char* expected;
        const char* result;
        bool passes;
    };
    // Values are compared as numbers: closing zeros and the separators , and ' do not count, and
    // an empty or unreadable expected result counts as 0. A result of "E" fails whatever is
    // expected, even "E" itself.
    const Case cases[] = {
        {"1.50", "1.5", true}, {"1,000", "1000", true}, {"1'000", "1,000", true},
        {"", "0", true},       {"0", "E", false},       {"E", "E", false},
        {"3", "4", false},     {"abc", "0", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TestLinePasses(QString::fromUtf8(c.expected), QString::fromUtf8(c.result)), c.passes)
            << c.expected << " / " << c.result;
}

TEST(SelfTestRules, ResultsAsTheDisplayShowsThem)
{
    // A plain TEST has no fixture to open the program, so the shared settings are filled here
    // before Priority is chosen.
    FillDefaultEnvironment(EnvSettings);
    SetFixedSettings();
    EnvSettings.Priority = 1;
    EXPECT_EQ(EvaluateTestFormula(QStringLiteral("2 + 3 * 4")), QStringLiteral("14"));
    EXPECT_EQ(EvaluateTestFormula(QStringLiteral("1 / 4")), QStringLiteral("0.25"));
    EXPECT_EQ(EvaluateTestFormula(QStringLiteral("1000 * 1000")), QStringLiteral("1,000,000"));
    // More than 14 integer digits, and an error, do not fit the display.
    EXPECT_EQ(EvaluateTestFormula(QStringLiteral("99999999999 * 999999")), QStringLiteral("E"));
    EXPECT_EQ(EvaluateTestFormula(QStringLiteral("1 / 0")), QStringLiteral("E"));
    // Without priority the formula runs from left to right: 2 + 3 is 5, times 4 is 20, where the
    // multiplication first gave 14.
    EnvSettings.Priority = 0;
    EXPECT_EQ(EvaluateTestFormula(QStringLiteral("2 + 3 * 4")), QStringLiteral("20"));
}

TEST_F(CompanionDialogTest, SelfTestLoadsRunsAndSavesItsList)
{
    // The file has to be there before the dialog opens, as that is when the list is read. Formula1
    // is left out to make a gap. Only the first equals sign of a row belongs to the INI syntax:
    // the value of Formula0 is "3=1+2".
    WriteText(SelfTestFile(), QStringLiteral("[FORMULA]\r\nFormula0=3=1+2\r\nFormula2=14=2+3*4\r\n"
                                             "Formula3=1.50=3/2\r\n"));
    Open(QStringLiteral("Priority=1\r\n"));
    Security& test = OpenDialog(SecurityForm, CompanionDialog::Security);
    // Missing keys close up; formulas are shown formatted.
    EXPECT_EQ(Lines(test.ListFormula),
              QStringList({QStringLiteral("3 = 1 + 2"), QStringLiteral("14 = 2 + 3 * 4"),
                           QStringLiteral("1.50 = 3 / 2")}));
    // -1 means that no line failed; "1.50" against 3 / 2 passes because the values are equal.
    EXPECT_EQ(test.RunSelfTest(), -1);
    EXPECT_EQ(beeps, 0);
    // A click shows the line and its result in black.
    test.ListFormula.SetListIndex(1);
    EXPECT_EQ(test.TextFormula[0].Text(), QStringLiteral("14"));
    EXPECT_EQ(test.TextFormula[1].Text(), QStringLiteral("2 + 3 * 4"));
    EXPECT_EQ(test.TextResult.Text(), QStringLiteral("14"));
    EXPECT_EQ(test.TextResult.ForeColor(), 0u);

    // Priority off: the test runs again at once and selects the line that now fails.
    test.ListFormula.SetListIndex(0);
    beeps = 0;
    test.ChkPriority.SetValue(0);
    EXPECT_EQ(EnvSettings.Priority, 0);
    EXPECT_EQ(test.ListFormula.ListIndex(), 1);
    EXPECT_EQ(test.TextResult.Text(), QStringLiteral("20"));
    // Colours keep red in the lowest byte, so 255 is pure red: the mark of a failing result, where
    // a passing one is black (0).
    EXPECT_EQ(test.TextResult.ForeColor(), 255u);
    EXPECT_GE(beeps, 1);
    // OK does not save a failing list; it stays open.
    test.CmdOK.SetValue(true);
    EXPECT_NE(SecurityForm.Loaded(), nullptr);
    // The gap in the file is still there. Any save would have closed it up and filled Formula1.
    EXPECT_EQ(TestKey(SelfTestFile(), 1), QStringLiteral("(missing)"));

    test.ChkPriority.SetValue(1);
    test.CmdOK.SetValue(true);
    EXPECT_EQ(SecurityForm.Loaded(), nullptr);
    // The spaces seen in the list are not stored, and the keys are numbered anew without the gap:
    // the line read from Formula2 is now Formula1.
    EXPECT_EQ(TestKey(SelfTestFile(), 0), QStringLiteral("3=1+2"));
    EXPECT_EQ(TestKey(SelfTestFile(), 1), QStringLiteral("14=2+3*4"));
    EXPECT_EQ(TestKey(SelfTestFile(), 2), QStringLiteral("1.50=3/2"));
    // A save writes all 50 keys and empties those beyond the list. Formula3 held "1.50=3/2"
    // before; left alone, it would come back as a second copy at the next load.
    for (int n = 3; n < 50; ++n)
        ASSERT_EQ(TestKey(SelfTestFile(), n), QString()) << n;
    EXPECT_EQ(EnvSettings.Priority, 1);
}

TEST_F(CompanionDialogTest, SelfTestCancelPutsPriorityBack)
{
    Open(QStringLiteral("Priority=1\r\n"));
    Security& test = OpenDialog(SecurityForm, CompanionDialog::Security);
    test.ChkPriority.SetValue(0);
    // The box acts on the live setting at once, not at OK, so Cancel has to put the old value
    // back.
    EXPECT_EQ(EnvSettings.Priority, 0);
    test.CmdCancel.SetValue(true);
    EXPECT_EQ(EnvSettings.Priority, 1);
    // Closing by the close box keeps the change, as OK does, and saves nothing.
    Security& again = OpenDialog(SecurityForm, CompanionDialog::Security);
    again.ChkPriority.SetValue(0);
    platform::UnloadForm(again, platform::UnloadFromControlMenu);
    EXPECT_EQ(EnvSettings.Priority, 0);
    EXPECT_FALSE(QFileInfo::exists(SelfTestFile()));
}

TEST_F(CompanionDialogTest, SelfTestEmptyListPassesAndSavesFiftyEmptyKeys)
{
    Open();
    Security& test = OpenDialog(SecurityForm, CompanionDialog::Security);
    EXPECT_EQ(test.ListFormula.ListCount(), 0);
    // With no line there is none that can fail, so OK saves and closes.
    test.CmdOK.SetValue(true);
    EXPECT_EQ(SecurityForm.Loaded(), nullptr);
    // The keys must be present and empty; an unwritten one would read "(missing)".
    for (int n = 0; n < 50; ++n)
        ASSERT_EQ(TestKey(SelfTestFile(), n), QString()) << n;
}

TEST_F(CompanionDialogTest, SelfTestOkAfterAFailedSaveBeepsAndStays)
{
    Open();
    QDir().mkpath(SelfTestFile());  // a folder where the file should be: it cannot be written
    Security& test = OpenDialog(SecurityForm, CompanionDialog::Security);
    // The line is a correct one, 4 = 2+2, so the self-test passes and only the failed save can
    // keep the dialog open.
    test.TextFormula[0].SetText(QStringLiteral("4"));
    test.TextFormula[1].SetText(QStringLiteral("2+2"));
    test.CmdListEdit[1].SetValue(true);
    ASSERT_EQ(test.ListFormula.ListCount(), 1);
    beeps = 0;
    test.CmdOK.SetValue(true);
    EXPECT_NE(SecurityForm.Loaded(), nullptr);
    EXPECT_EQ(beeps, 1);
    // The entered line is still in the list after the failed save, so the user loses nothing.
    EXPECT_EQ(test.ListFormula.ListCount(), 1);
}

TEST_F(CompanionDialogTest, SelfTestEntryBoxesAndListEditing)
{
    Open(QStringLiteral("Priority=1\r\n"));
    Security& test = OpenDialog(SecurityForm, CompanionDialog::Security);
    // Enter in a box formats both, adds the line and evaluates it; the Enter is not typed.
    test.TextFormula[0].SetText(QStringLiteral("14"));
    test.TextFormula[1].SetText(QStringLiteral("2+3*4"));
    // The stroke goes to the box with the focus, as it would for a user.
    test.TextFormula[1].SetFocus();
    Stroke(KeyTarget(test.TextFormula[1]), Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    EXPECT_EQ(test.TextFormula[1].Text(), QStringLiteral("2 + 3 * 4"));
    EXPECT_EQ(Lines(test.ListFormula), QStringList({QStringLiteral("14 = 2 + 3 * 4")}));
    EXPECT_EQ(test.TextResult.Text(), QStringLiteral("14"));

    // Add above with no line selected goes to the top.
    test.TextFormula[0].SetText(QStringLiteral("1"));
    test.TextFormula[1].SetText(QStringLiteral("1"));
    // The edit buttons are told apart by index: 0 adds above the selected line, 1 adds below it
    // and 2 deletes.
    test.CmdListEdit[0].SetValue(true);
    EXPECT_EQ(test.ListFormula.List(0), QStringLiteral("1 = 1"));
    // Add below with the first line selected puts the line second and keeps the first.
    test.ListFormula.SetListIndex(0);
    test.TextFormula[0].SetText(QStringLiteral("2"));
    test.TextFormula[1].SetText(QStringLiteral("2"));
    test.CmdListEdit[1].SetValue(true);
    EXPECT_EQ(Lines(test.ListFormula), QStringList({QStringLiteral("1 = 1"), QStringLiteral("2 = 2"),
                                                    QStringLiteral("14 = 2 + 3 * 4")}));
    EXPECT_EQ(test.ListFormula.ListIndex(), 0);
    // Add below another line selects the new line; add above selects the new line too.
    test.ListFormula.SetListIndex(1);
    test.TextFormula[0].SetText(QStringLiteral("3"));
    test.TextFormula[1].SetText(QStringLiteral("3"));
    test.CmdListEdit[1].SetValue(true);
    EXPECT_EQ(test.ListFormula.List(2), QStringLiteral("3 = 3"));
    EXPECT_EQ(test.ListFormula.ListIndex(), 2);
    test.TextFormula[0].SetText(QStringLiteral("9"));
    test.TextFormula[1].SetText(QStringLiteral("9"));
    test.CmdListEdit[0].SetValue(true);
    // The new line takes the place of the selected one and pushes it down: the list is now 1, 2,
    // 9, 3, 14.
    EXPECT_EQ(test.ListFormula.List(2), QStringLiteral("9 = 9"));
    EXPECT_EQ(test.ListFormula.ListIndex(), 2);
    // An empty line beeps.
    test.TextFormula[0].SetText(QString());
    test.TextFormula[1].SetText(QString());
    beeps = 0;
    test.CmdListEdit[0].SetValue(true);
    EXPECT_EQ(beeps, 1);

    // Delete: the selected line, then the line now in its place; the last selected: the new
    // last one; nothing selected: the last line.
    ASSERT_EQ(test.ListFormula.ListCount(), 5);
    // From 1, 2, 9, 3, 14 this deletes the 9, and the 3 moves up to position 2.
    test.ListFormula.SetListIndex(2);
    test.CmdListEdit[2].SetValue(true);
    EXPECT_EQ(test.ListFormula.List(2), QStringLiteral("3 = 3"));
    EXPECT_EQ(test.ListFormula.ListIndex(), 2);
    // Position 3 is now the last line, the 14. No line follows it, so the selection falls back to
    // position 2.
    test.ListFormula.SetListIndex(3);
    test.CmdListEdit[2].SetValue(true);
    EXPECT_EQ(test.ListFormula.ListCount(), 3);
    EXPECT_EQ(test.ListFormula.ListIndex(), 2);
    test.ListFormula.SetListIndex(-1);
    test.CmdListEdit[2].SetValue(true);
    EXPECT_EQ(Lines(test.ListFormula), QStringList({QStringLiteral("1 = 1"), QStringLiteral("2 = 2")}));
    // Two more deletions empty the list; the next one finds nothing to delete and beeps.
    test.CmdListEdit[2].SetValue(true);
    test.CmdListEdit[2].SetValue(true);
    beeps = 0;
    test.CmdListEdit[2].SetValue(true);
    EXPECT_EQ(beeps, 1);
}

TEST_F(CompanionDialogTest, SelfTestFileOfThirtyLines)
{
    QString file = QStringLiteral("[FORMULA]\r\n");
    // Each line is correct by itself, from Formula0 "1=1+0" to Formula29 "30=30+0", so OK can save
    // the list at the end.
    for (int n = 0; n < 30; ++n)
        file += QStringLiteral("Formula%1=%2=%2+0\r\n").arg(n).arg(n + 1);
    WriteText(SelfTestFile(), file);
    Open();
    Security& test = OpenDialog(SecurityForm, CompanionDialog::Security);
    ASSERT_EQ(test.ListFormula.ListCount(), 30);
    test.ListFormula.SetListIndex(-1);
    test.TextFormula[0].SetText(QStringLiteral("1"));
    test.TextFormula[1].SetText(QStringLiteral("1"));
    beeps = 0;
    // A list of 30 lines takes no more: adding above and adding below are each refused with one
    // beep.
    test.CmdListEdit[0].SetValue(true);
    test.CmdListEdit[1].SetValue(true);
    EXPECT_EQ(beeps, 2);
    // Enter with no line selected only evaluates.
    test.CommitTestLine();
    EXPECT_EQ(test.ListFormula.ListCount(), 30);
    test.CmdOK.SetValue(true);
    EXPECT_EQ(SecurityForm.Loaded(), nullptr);
    EXPECT_EQ(TestKey(SelfTestFile(), 29), QStringLiteral("30=30+0"));
    // Key 30 lies beyond the list but within the 50 keys a save writes, so it is empty and not
    // missing.
    EXPECT_EQ(TestKey(SelfTestFile(), 30), QString());
}

TEST_F(CompanionDialogTest, SelfTestReportListsEveryFailingLine)
{
    // The first line is correct and must not show up in the report; the other two fail, one by an
    // error and one by a wrong value.
    WriteText(SelfTestFile(), QStringLiteral("[FORMULA]\r\nFormula0=3=1+2\r\nFormula1=0=1/0\r\n"
                                             "Formula2=5=2+2\r\n"));
    Open(QStringLiteral("Priority=1\r\n"));
    Security& test = OpenDialog(SecurityForm, CompanionDialog::Security);
    test.CmdReport.SetValue(true);
    // The report goes to the clipboard as text with CR LF line ends. As it also ends with one, the
    // last piece of the split is empty.
    const QStringList lines = clipboard.split(QStringLiteral("\r\n"));
    ASSERT_GE(lines.size(), 12);
    EXPECT_EQ(lines[0], QString(60, u'='));
    EXPECT_EQ(lines[1], QStringLiteral("[ソフト名]------> ゾルベ電卓Ｍ Ver5.8A(32)"));
    EXPECT_EQ(lines[5], QStringLiteral("[ソフト入手先]--> ？"));
    EXPECT_EQ(lines[7], QStringLiteral("(○)計算の優先順位を有効にする"));
    EXPECT_EQ(lines[9], QStringLiteral("[計算バグ報告]"));
    // An expected 0 against a result "E" fails as in the test itself.
    EXPECT_EQ(lines[10], QStringLiteral("0 <> E = 1 / 0"));
    // A failing line reads expected <> result = formula. It follows the other failure directly,
    // and the closing rule comes right after it.
    EXPECT_EQ(lines[11], QStringLiteral("5 <> 4 = 2 + 2"));
    EXPECT_EQ(lines[12], QString(60, u'='));
    EXPECT_TRUE(clipboard.endsWith(QStringLiteral("\r\n")));
    // An option that is off keeps a full-width space in its brackets, where one that is on has a
    // circle.
    EXPECT_EQ(OptionLine(0, QStringLiteral("x")), QStringLiteral("(　)x\r\n"));
}

// A start that asks for the self-test with always-on-top: the dialog opens in front and on top
// once the face's first paint is over; while the face paints no window is shown or re-created.
TEST_F(CompanionDialogTest, SelfTestAtStartOpensOnTopAfterTheFirstPaint)
{
    // Watches the events of the whole application and notes the class of each object that is
    // shown, or whose native window is made, destroyed or replaced, while the flag is set.
    struct WindowWatch : QObject {
        bool painting = false;
        QStringList duringPaint;
        bool eventFilter(QObject* watched, QEvent* e) override
        {
            const QEvent::Type t = e->type();
            if (painting && (t == QEvent::Show || t == QEvent::PlatformSurface || t == QEvent::WinIdChange))
                duringPaint << watched->metaObject()->className();
            // The event is only looked at; returning false lets it go on to its receiver.
            return false;
        }
    } watch;
    qApp->installEventFilter(&watch);
    WriteSettings(QStringLiteral("TopWin=1\r\nSecurity=1\r\n"));
    HolderLoad();
    ZolveCalc& main = *MainWindow();
    // The face's own paint routine is wrapped to raise the flag around it. This is bound before
    // the event loop below runs, so the paints handled there are watched.
    main.PicZolveCalc.Paint.Bind(std::function<void()>([&] {
        watch.painting = true;
        main.PicZolveCalc_Paint();
        watch.painting = false;
    }));
    // The dialog opens from the event loop after the first paint. The limit of ten rounds makes a
    // dialog that never opens fail at the assertion below instead of hanging the test.
    for (int i = 0; i < 10 && SecurityForm.Loaded() == nullptr; ++i)
        QCoreApplication::processEvents();
    qApp->removeEventFilter(&watch);
    EXPECT_TRUE(watch.duringPaint.isEmpty()) << watch.duringPaint.join(u' ').toStdString();
    ASSERT_NE(SecurityForm.Loaded(), nullptr);
    EXPECT_TRUE(SecurityForm->Visible());
    EXPECT_TRUE(SecurityForm->TopMost());
    EXPECT_TRUE(main.TopMost());
    EXPECT_TRUE(main.Visible());
}
