// The editors of the real main window driven by key events: Enter in the single-line box and in
// the sheet, automatic calculation, indentation keys, the option toggles, undo from the text
// history, the history combos and the comment and indent commands.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QThread>
#include <QWidget>
#include <gtest/gtest.h>

#include "common/CalcWindow.h"
#include "common/CommandLine.h"
#include "common/IniFixture.h"
#include "common/Settings.h"
#include "common/Startup.h"
#include "common/StateStore.h"
#include "common/services/CalcState.h"
#include "common/services/EditKeyState.h"
#include "common/services/MainWindowServices.h"
#include "editing/EditCommands.h"
#include "editing/InstallEditingServices.h"
#include "formula/CalcErrors.h"
#include "keypad/Keypad.h"
#include "mainwin/MainWindow.h"
#include "mainwin/MainWindowState.h"
#include "support/WaitLimit.h"
#include "userfunc/ScriptServices.h"

namespace {

// The engines' services, temporary folders and settings, and the skinned main window loaded as
// the program loads it. The face is deliberately left out (not InstallProgramServices): results
// show in the window's own stand-in display and message line, and its stand-in tabs switch the
// editors, so that the editors are tested apart from the face.
class MainWindowEditors : public ::testing::Test {
protected:
    // The switches reset here are globals that outlive a window, so a value left behind by one
    // test would otherwise change how the next one loads.
    void SetUp() override
    {
        InstallFormulaServices();
        InstallUserFunctionServices();
        InstallMainWindows();
        InstallKeypadServices();
        InstallEditingServices();
        SetProgramCommandLine(QString());
        ResetSwitch = 0;
        StyleSwitch = 0;
        FirstActivation = 1;
    }
    // MainForm is null when a test loaded no window, hence the check. The unload happens while the
    // temporary folders still exist, since the member holding them is destroyed only after
    // TearDown.
    void TearDown() override
    {
        if (MainForm)
            platform::Unload(*MainForm);
        QCoreApplication::processEvents();
    }
    // Loads the window with extra ENVIRONMENT settings; Save 0 keeps the test folders clean.
    CalcWindow& Open(const QString& environment = QString())
    {
        // The settings must be on disk before the load reads them. The extra text follows the last
        // line of the [ENVIRONMENT] section directly, so plain "Name=value" lines land in that
        // section.
        WriteText(folders.UserIni(), QStringLiteral("[ENVIRONMENT]\r\nVer=73\r\nSave=0\r\nBarUp=1\r\n") + environment);
        CalcWindow* w = MainWindowHooks().LoadMainWindow(1);
        EXPECT_NE(w, nullptr);
        return *w;
    }

    // The events go straight to the box's widget and are handled before sendEvent returns. What a
    // key does at once can therefore be checked right after the call; only work left to a timer
    // needs RunDeferred.
    static void Key(platform::TextBox& box, int key, Qt::KeyboardModifiers mods = Qt::NoModifier,
                    const QString& text = QString())
    {
        box.SetFocus();
        QKeyEvent press(QEvent::KeyPress, key, mods, text);
        QCoreApplication::sendEvent(box.Widget(), &press);
        QKeyEvent release(QEvent::KeyRelease, key, mods, text);
        QCoreApplication::sendEvent(box.Widget(), &release);
    }
    static void Type(platform::TextBox& box, const QString& text)
    {
        // Qt's codes for letters are those of the capitals, so "a" is sent as Key_A while the
        // event's text stays the small letter. Digits and operators keep their own code, and no
        // Shift is reported for characters such as "*".
        for (const QChar c : text)
            Key(box, c == u' ' ? int(Qt::Key_Space) : int(c.toUpper().unicode()), Qt::NoModifier, QString(c));
    }
    static void Enter(platform::TextBox& box, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        Key(box, Qt::Key_Return, mods, QStringLiteral("\r"));
    }
    // Lets the window's timers run until the deferred action is done.
    static void RunDeferred(CalcWindow& w)
    {
        // The events are processed at least once before TimerCtrl is looked at. The time limit
        // ends the wait if the timer never stops, so that the checks that follow fail instead of
        // the test hanging.
        QElapsedTimer clock;
        clock.start();
        do {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            QThread::msleep(1);
        } while (w.TimerCtrl.Enabled() && clock.elapsed() < kWaitLimitMs);
        // One more pass takes the events that the deferred action itself has posted.
        QCoreApplication::processEvents();
    }

    // Types a formula into the emptied single-line box and calculates it with Enter.
    static void CalculateLine(CalcWindow& w, const QString& formula)
    {
        // A calculated formula stays in the box, so without this the new one would be typed into
        // the old.
        w.TxtFormula.SetText(QString());
        Type(w.TxtFormula, formula);
        Enter(w.TxtFormula);
        RunDeferred(w);
    }

    TempFolders folders;
};

TEST_F(MainWindowEditors, EnterInTheFormulaBoxCalculatesAndTheResultShowsInTheMessageLine)
{
    CalcWindow& w = Open();
    ASSERT_TRUE(w.TxtFormula.Visible());
    Type(w.TxtFormula, QStringLiteral("1+2*3"));
    Enter(w.TxtFormula);
    // Enter in this box only starts the timer; the calculation itself is done in RunDeferred.
    EXPECT_TRUE(w.TimerCtrl.Enabled());
    RunDeferred(w);
    // The register holds the bare number, while the message line shows it with a trailing point.
    // The calculation also rewrites the formula with blanks around its operators.
    EXPECT_EQ(CalcStates[0].RegInp, QStringLiteral("7"));
    EXPECT_EQ(w.TxtMessage.Text(), QStringLiteral("7."));
    EXPECT_EQ(w.TxtFormula.Text(), QStringLiteral("1 + 2 * 3"));

    // An error shows with its line, and the next result replaces it.
    CalculateLine(w, QStringLiteral("2/0"));
    EXPECT_TRUE(w.TxtMessage.Text().endsWith(QStringLiteral("[Line 1]"))) << w.TxtMessage.Text().toStdString();
    CalculateLine(w, QStringLiteral("2^8"));
    EXPECT_EQ(w.TxtMessage.Text(), QStringLiteral("256."));
}

TEST_F(MainWindowEditors, EnterInTheSheetCalculatesAndAppendsTheResultByTheSettings)
{
    CalcWindow& w = Open(QStringLiteral("TextMode=1\r\nMFAutoResult=1\r\n"));
    ASSERT_TRUE(w.TxtMFormula.Visible());
    Type(w.TxtMFormula, QStringLiteral("a=3"));
    // Ctrl+Enter only breaks the line: no result is added behind a=3 or b=4. The plain Enter after
    // the last line calculates the whole sheet, 3*4+1 = 13.
    Key(w.TxtMFormula, Qt::Key_Return, Qt::ControlModifier, QStringLiteral("\r"));
    Type(w.TxtMFormula, QStringLiteral("b=4"));
    Key(w.TxtMFormula, Qt::Key_Return, Qt::ControlModifier, QStringLiteral("\r"));
    Type(w.TxtMFormula, QStringLiteral("a*b+1"));
    Enter(w.TxtMFormula);
    // No RunDeferred comes before these checks: unlike the single-line box, the sheet has its
    // result by the time the key event returns.
    EXPECT_EQ(w.TxtMFormula.Text(), QStringLiteral("a=3\r\nb=4\r\na*b+1 = 13\r\n"));
    EXPECT_EQ(w.TxtMessage.Text(), QStringLiteral("13."));
    // The assigned names went to the top of the variable history.
    ASSERT_GE(w.CboVal.ListCount(), 2);
    // The name assigned last stands first, so b comes before a.
    EXPECT_EQ(w.CboVal.List(0), QStringLiteral("b"));
    EXPECT_EQ(w.CboVal.List(1), QStringLiteral("a"));
}

TEST_F(MainWindowEditors, TypingRightAfterTheStartReachesTheActiveEditor)
{
    CalcWindow& w = Open();
    // Key would set the focus itself and hide a wrong start, so this test sends its presses to
    // whichever widget the load left focused.
    QWidget* focus = w.Widget()->focusWidget();
    ASSERT_EQ(focus, w.TxtFormula.Widget());
    for (const QChar c : QStringLiteral("6*7")) {
        QKeyEvent press(QEvent::KeyPress, int(c.unicode()), Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(focus, &press);
    }
    EXPECT_EQ(w.TxtFormula.Text(), QStringLiteral("6*7"));
}

TEST_F(MainWindowEditors, TheStandInTabsSwitchToTheSheetAndBack)
{
    CalcWindow& w = Open();
    auto& tabs = dynamic_cast<MainWindowBase&>(w).StandInTab;
    ASSERT_TRUE(tabs[1].Visible());
    // The tab of the editor in use is disabled: index 0 stands for the single-line box, index 1
    // for the sheet.
    EXPECT_FALSE(tabs[0].Enabled());

    // Setting the value is enough to switch the editors; no click is sent.
    tabs[1].SetValue(true);
    EXPECT_EQ(TextMode, 1);
    EXPECT_TRUE(w.TxtMFormula.Visible());
    EXPECT_FALSE(w.TxtFormula.Visible());
    EXPECT_FALSE(tabs[1].Enabled());
    EXPECT_TRUE(tabs[0].Enabled());

    Type(w.TxtMFormula, QStringLiteral("x=6"));
    Key(w.TxtMFormula, Qt::Key_Return, Qt::ControlModifier, QStringLiteral("\r"));
    Type(w.TxtMFormula, QStringLiteral("x*7"));
    Enter(w.TxtMFormula);
    EXPECT_EQ(w.TxtMessage.Text(), QStringLiteral("42."));

    tabs[0].SetValue(true);
    EXPECT_EQ(TextMode, 0);
    EXPECT_TRUE(w.TxtFormula.Visible());
    EXPECT_FALSE(w.TxtMFormula.Visible());
}

TEST_F(MainWindowEditors, AutomaticCalculationAfterTyping)
{
    CalcWindow& w = Open(QStringLiteral("AutoCalcMode=2\r\n"));
    Type(w.TxtFormula, QStringLiteral("40+2"));
    RunDeferred(w);
    EXPECT_EQ(w.TxtMessage.Text(), QStringLiteral("42."));
    EXPECT_EQ(w.TxtFormula.Text(), QStringLiteral("40 + 2"));
    // The caret stays behind the last digit typed, so typing goes on there.
    Type(w.TxtFormula, QStringLiteral("1"));
    RunDeferred(w);
    // The added blanks lengthened the text from four to six characters. A caret left at 4 would
    // have put the 1 before the last blank instead of behind the 2.
    EXPECT_EQ(w.TxtFormula.Text(), QStringLiteral("40 + 21"));
    EXPECT_EQ(w.TxtMessage.Text(), QStringLiteral("61."));
}

TEST_F(MainWindowEditors, TabAndShiftSpaceIndent)
{
    CalcWindow& w = Open(QStringLiteral("TabMode=1\r\nIndentNum=0\r\n"));
    Key(w.TxtFormula, Qt::Key_Tab);
    // With IndentNum=0 one step is two blanks. If Tab moved the focus instead, the failure message
    // names the control that has it.
    EXPECT_EQ(w.TxtFormula.Text(), QStringLiteral("  ")) << (w.ActiveControl() ? w.ActiveControl()->Name().toStdString() : "none");
    Key(w.TxtFormula, Qt::Key_Space, Qt::ShiftModifier, QStringLiteral(" "));
    EXPECT_EQ(w.TxtFormula.Text(), QStringLiteral("    "));
    Type(w.TxtFormula, QStringLiteral("1"));
    EXPECT_EQ(w.TxtFormula.Text(), QStringLiteral("    1"));
}

TEST_F(MainWindowEditors, CtrlShiftTogglesShowTheirMessage)
{
    CalcWindow& w = Open();
    // Sets a known start, so that the toggle must end at 0.
    PMatchEnabled = 1;
    Key(w.TxtFormula, Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(PMatchEnabled, 0);
    EXPECT_EQ(w.TxtMessage.Text(), QStringLiteral("パターンマッチを有効にする(×)"));
    Key(w.TxtFormula, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(MFAutoResult, 1);
    EXPECT_EQ(w.TxtMessage.Text(), QStringLiteral("計算後に結果をテキストに挿入する(○)"));
}

TEST_F(MainWindowEditors, UndoWalksTheTextHistory)
{
    CalcWindow& w = Open();
    // Each text is put into the history by SetBackUpFormula; "now" is not, at least not by the
    // test.
    for (const char* text : {"1", "1+1", "1+1+1"}) {
        w.TxtFormula.SetText(QString::fromLatin1(text));
        w.SetBackUpFormula(0);
    }
    w.TxtFormula.SetText(QStringLiteral("now"));
    QStringList seen;
    for (int i = 0; i < 4; ++i) {
        w.SetUndoEdit();
        seen << w.TxtFormula.Text();
    }
    // Undo goes from the newest stored text to the oldest, and the fourth step comes round to the
    // text that stood there before the first undo.
    EXPECT_EQ(seen, QStringList({"1+1+1", "1+1", "1", "now"}));
}

TEST_F(MainWindowEditors, TheFunctionListInsertsThePickedCall)
{
    CalcWindow& w = Open();
    const int32_t count = w.CboFunction.ListCount();
    ASSERT_GT(count, 10);
    int32_t sqrt = -1;
    for (int32_t i = 0; i < count; ++i) {
        // The list's spelling of the name may differ in case, so the checks below use the list's
        // own entry.
        if (w.CboFunction.List(i).compare(QStringLiteral("Sqrt"), Qt::CaseInsensitive) == 0)
            sqrt = i;
    }
    ASSERT_GE(sqrt, 0);
    w.TxtFormula.SetFocus();
    w.TxtFormula.SetText(QStringLiteral("2*"));
    w.TxtFormula.SetSelStart(2);
    w.CboFunction.SetListIndex(sqrt);
    EXPECT_EQ(w.TxtFormula.Text(), QStringLiteral("2*") + w.CboFunction.List(sqrt) + QStringLiteral("()"));
    // The caret stands between the parentheses, at 7 of the 8 characters of "2*Sqrt()", so the 16
    // typed next becomes the argument: 2*Sqrt(16) = 8.
    EXPECT_EQ(w.TxtFormula.SelStart(), w.TxtFormula.Text().size() - 1);
    EXPECT_EQ(w.CboFavorite.List(0), w.CboFunction.List(sqrt));
    Type(w.TxtFormula, QStringLiteral("16"));
    Enter(w.TxtFormula);
    RunDeferred(w);
    EXPECT_EQ(w.TxtMessage.Text(), QStringLiteral("8."));
}

TEST_F(MainWindowEditors, CommentAndIndentCommands)
{
    CalcWindow& w = Open(QStringLiteral("TextMode=1\r\nIndentNum=1\r\n"));
    w.TxtMFormula.SetText(QStringLiteral("1+1\r\n2+2\r\n3+3"));
    w.TxtMFormula.SetFocus();
    // The first line takes 5 characters with its CR and LF, so the selection starts at the second
    // line. Its 8 characters are 3 + 2 + 3: both remaining lines and the break between them.
    w.TxtMFormula.SetSelStart(5);
    w.TxtMFormula.SetSelLength(8);
    CommentOutFormula();
    EXPECT_EQ(w.TxtMFormula.Text(), QStringLiteral("1+1\r\n'2+2\r\n'3+3"));
    // The selection is not set again between the commands, so each must leave it over the same two
    // lines for the next one. With IndentNum=1 a step is four blanks.
    IndentActive();
    EXPECT_EQ(w.TxtMFormula.Text(), QStringLiteral("1+1\r\n    '2+2\r\n    '3+3"));
    UncommentFormula();
    EXPECT_EQ(w.TxtMFormula.Text(), QStringLiteral("1+1\r\n    2+2\r\n    3+3"));
    UnindentActive();
    EXPECT_EQ(w.TxtMFormula.Text(), QStringLiteral("1+1\r\n2+2\r\n3+3"));
    // The commented lines are left out of the sheet's calculation.
    CommentOutFormula();
    // Puts the caret at the end of the first line, without a selection, before Enter. The result
    // is that of 1+1.
    w.TxtMFormula.SetSelStart(3);
    Enter(w.TxtMFormula);
    EXPECT_EQ(CalcStates[0].RegInp, QStringLiteral("2"));
}

}  // namespace
