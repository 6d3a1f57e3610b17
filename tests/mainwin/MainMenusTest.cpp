// The menu bar of the main window: the enabling and captions decided when a menu opens, the
// statistics reports of 計算, the text repair, the option toggles and their twins, the
// shortcuts that reach the menu commands while the keypad has the focus, and a key after an Alt
// tap.
#include <QApplication>
#include <QCoreApplication>
#include <QImage>
#include <QMenuBar>
#include <functional>
#include <gtest/gtest.h>

#include "common/NumberStrings.h"
#include "common/services/CalcState.h"
#include "common/services/EditKeyState.h"
#include "common/services/UserFunctionServices.h"
#include "formula/CalcErrors.h"
#include "mainwin/MainWindowFixture.h"
#include "platform/shell/Clipboard.h"
#include "support/KeysToWindow.h"
#include "userfunc/UserFunEditorServices.h"

namespace {

class MainMenus : public MainWindowFixture {
protected:
    // Opens a menu of the menu bar as the user does (its Click runs first).
    static void OpenMenu(platform::Menu& menu) { menu.Click.Raise(); }
    // 42 typed, an Alt tap: the menu bar has the keyboard, a title lit. 7: the bar does not take
    // it, so its keyboard mode ends, the bar back as it was at rest, and the 7 goes where the
    // keyboard was before the tap: on the keypad's key catcher into the entry, in the formula
    // box into the formula (427 either way).
    void ADigitAfterAnAltTapGoesWhereTheKeyboardWas(bool fixed)
    {
        CalcWindow& w = Open(QString(), fixed);
        ASSERT_NO_FATAL_FAILURE(WindowManagerActivates(w));
        QWidget* window = w.Widget();
        auto* bar = window->findChild<QMenuBar*>();
        ASSERT_NE(bar, nullptr);
        ASSERT_TRUE(bar->isVisible());
        const QImage rest = bar->grab().toImage();
        struct Case {
            const char* where;
            platform::Control& control;
            std::function<QString()> typed;
        };
        const Case cases[] = {
            {"the key catcher", w.GetKey, [] { return CalcStates[0].RegInp; }},
            {"the formula box", w.TxtFormula, [&w] { return w.TxtFormula.Text(); }},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.where);
            w.TxtFormula.SetText(QString());
            ASSERT_TRUE(c.control.SetFocus());
            QWidget* keyboard = QApplication::focusWidget();
            StrokeToWindow(window, Qt::Key_4, {}, QStringLiteral("4"));
            StrokeToWindow(window, Qt::Key_2, {}, QStringLiteral("2"));
            AltTapToWindow(window);
            ASSERT_NE(bar->activeAction(), nullptr) << "the tap gives the bar the keyboard";
            ASSERT_NE(bar->grab().toImage(), rest);
            StrokeToWindow(window, Qt::Key_7, {}, QStringLiteral("7"));
            EXPECT_EQ(c.typed(), QStringLiteral("427"));
            EXPECT_EQ(bar->activeAction(), nullptr);
            EXPECT_EQ(bar->grab().toImage(), rest);
            EXPECT_EQ(QApplication::focusWidget(), keyboard) << "the keyboard back where it was";
        }
    }
    // The key catcher has the focus: the keypad is the target of the edit commands.
    static void FocusKeypad(CalcWindow& w)
    {
        w.GetKey.SetFocus();
        FocusBox = 0;
    }
};

TEST_F(MainMenus, EditMenuDecidesCopyAndSelectAllByTheEditTarget)
{
    CalcWindow& w = Open();
    ASSERT_EQ(TextMode, 0);
    w.TxtFormula.SetText(QString());
    OpenMenu(w.MnuEdit);
    EXPECT_FALSE(w.MnuCopy.Enabled());
    EXPECT_FALSE(w.MnuAllSelect.Enabled());
    EXPECT_EQ(w.MnuAllSelect.Caption(), QStringLiteral("すべて選択(&A)"));

    w.TxtFormula.SetText(QStringLiteral("1+2"));
    w.TxtFormula.SetSelStart(0);
    w.TxtFormula.SetSelLength(3);
    OpenMenu(w.MnuEdit);
    EXPECT_TRUE(w.MnuCopy.Enabled());
    EXPECT_TRUE(w.MnuAllSelect.Enabled());
    EXPECT_EQ(w.MnuAllSelect.Caption(), QStringLiteral("選択の解除(&A)"));

    w.TxtFormula.SetSelLength(1);
    OpenMenu(w.MnuEdit);
    EXPECT_TRUE(w.MnuCopy.Enabled());
    EXPECT_EQ(w.MnuAllSelect.Caption(), QStringLiteral("すべて選択(&A)"));

    // The item itself toggles: all selected, then collapsed to the end.
    w.MnuAllSelect.Click.Raise();
    EXPECT_EQ(w.TxtFormula.SelLength(), 3);
    EXPECT_EQ(DragSelValid, 1);
    w.MnuAllSelect.Click.Raise();
    EXPECT_EQ(w.TxtFormula.SelLength(), 0);
    EXPECT_EQ(w.TxtFormula.SelStart(), 3);
    EXPECT_EQ(DragSelValid, 0);
}

TEST_F(MainMenus, FileMenuReadsMultiRunAgainEachTimeItOpens)
{
    CalcWindow& w = Open(QStringLiteral("MultiRun=1\r\n"));
    OpenMenu(w.MnuFile);
    EXPECT_TRUE(w.MnuRun.Enabled());
    // Another instance writes MultiRun=0 into the settings file.
    WriteText(folders.UserIni(), QStringLiteral("[ENVIRONMENT]\r\nVer=73\r\nSave=0\r\nMultiRun=0\r\n"));
    OpenMenu(w.MnuFile);
    EXPECT_FALSE(w.MnuRun.Enabled());
}

TEST_F(MainMenus, ReportsRunOverTheSheetOrOverTheMemoriesAndAddTheirLine)
{
    CalcWindow& w = Open(QStringLiteral("TextMode=1\r\n"));
    ASSERT_EQ(TextMode, 1);
    w.TxtMFormula.SetText(QStringLiteral("1\r\n2\r\n3\r\n4\r\n5"));
    w.TxtMessage.SetText(QString());
    w.MnuReport[0].Click.Raise();
    EXPECT_EQ(CalcStates[0].RegInp, QStringLiteral("15"));
    EXPECT_TRUE(w.TxtMessage.Text().endsWith(QStringLiteral("[(合計) Count 5]"))) << w.TxtMessage.Text();
    EXPECT_EQ(w.TxtMessage.ToolTipText(), w.TxtMessage.Text());
    w.MnuReport[7].Click.Raise();
    EXPECT_TRUE(w.TxtMessage.Text().endsWith(QStringLiteral("[(相乗平均) Count 5]"))) << w.TxtMessage.Text();

    // The memo active: the report runs over the five memories (here 10, 20, 30, 40 and 50).
    for (int i = 0; i < 5; ++i)
        CalcStates[0].MemReg[i] = QString::number((i + 1) * 10);
    TextMode = 2;
    w.TxtMessage.SetText(QString());
    w.MnuReport[5].Click.Raise();
    EXPECT_EQ(CalcStates[0].RegInp, QStringLiteral("50"));
    EXPECT_TRUE(w.TxtMessage.Text().endsWith(QStringLiteral("[(最大値) Count 5]"))) << w.TxtMessage.Text();

    // No values: no report line.
    for (int i = 0; i < 5; ++i)
        CalcStates[0].MemReg[i] = QStringLiteral(" ");
    w.TxtMessage.SetText(QString());
    w.MnuReport[0].Click.Raise();
    EXPECT_FALSE(w.TxtMessage.Text().contains(QStringLiteral("Count"))) << w.TxtMessage.Text();
}

TEST_F(MainMenus, TextRepairDropsLoneLineBreaksOrSaysThereWasNothingToRepair)
{
    CalcWindow& w = Open();
    w.TxtFormula.SetText(QStringLiteral("1+1\n2"));
    CalcErr.Flag = 1;
    w.MnuTxtRestore.Click.Raise();
    EXPECT_EQ(w.TxtFormula.Text(), QStringLiteral("1+12"));
    EXPECT_EQ(w.TxtMessage.Text(), QStringLiteral("問題箇所を修復しました。"));
    EXPECT_EQ(w.TxtFormula.SelStart(), 4);
    EXPECT_EQ(BackUpRing[0][0], QStringLiteral("1+1\n2")) << "the broken text can be brought back";

    // A clean text: no snapshot, the text stays, also right after a calculation error.
    w.TxtFormula.SetText(QStringLiteral("3*3"));
    const QString ring = BackUpRing[0][0];
    CalcErr.Flag = 1;
    w.MnuTxtRestore.Click.Raise();
    EXPECT_EQ(w.TxtFormula.Text(), QStringLiteral("3*3"));
    EXPECT_EQ(w.TxtMessage.Text(), QStringLiteral("修復できませんでした。"));
    EXPECT_EQ(BackUpRing[0][0], ring);
    EXPECT_EQ(CalcErr.Flag, 0);
}

TEST_F(MainMenus, TogglesFollowTheMainWindowsTickAndTheirTwins)
{
    CalcWindow& w = Open(QStringLiteral("FormulaJoin=0\r\nOLEDragMode=1\r\n"));
    EXPECT_FALSE(w.MnuFormulaJoin.Checked());
    w.MnuFormulaJoin.Click.Raise();
    EXPECT_EQ(FormulaJoin, 1);
    EXPECT_TRUE(w.MnuFormulaJoin.Checked());
    w.MnuFormulaJoin.Click.Raise();
    EXPECT_EQ(FormulaJoin, 0);
    EXPECT_FALSE(w.MnuFormulaJoin.Checked());

    // The drag mode also ticks the open function editor's item.
    int16_t editorTick = -1;
    UserFunEditorHooks().CheckOLEDragMode = [&editorTick](int16_t checked) { editorTick = checked; };
    UserFunEditorOpen = 1;
    ASSERT_TRUE(w.MnuOLEDragMode.Checked());
    w.MnuOLEDragMode.Click.Raise();
    EXPECT_EQ(OLEDragMode, 0);
    EXPECT_FALSE(w.MnuOLEDragMode.Checked());
    EXPECT_EQ(editorTick, 0);
    UserFunEditorOpen = 0;
    UserFunEditorHooks().CheckOLEDragMode.Reset();

    w.MnuIndentAdjust.Click.Raise();
    EXPECT_EQ(IndentAdjust, 1);
    EXPECT_TRUE(w.MnuIndentAdjust.Checked());

    const int16_t before = ::Top;
    w.MnuTop.Click.Raise();
    EXPECT_EQ(::Top, before == 0 ? 1 : 0);
    EXPECT_EQ(w.MnuTop.Checked(), ::Top != 0);
    EXPECT_EQ(w.TopMost(), ::Top != 0);
    w.MnuTop.Click.Raise();
    EXPECT_EQ(::Top, before);
}

TEST_F(MainMenus, ClearAndUndoShortcutsServeTheKeypadWhileItHasTheFocus)
{
    CalcWindow& w = Open();
    FocusKeypad(w);
    CalcStates[0].RegInp = QStringLiteral("12");
    CalcStates[0].RegMem = QStringLiteral("5");
    for (int i = 0; i < 5; ++i)
        CalcStates[0].MemReg[i] = QString::number(i + 1);
    w.TxtMessage.SetText(QStringLiteral("hello"));
    Key(w.GetKey, Qt::Key_B, Qt::ControlModifier);
    EXPECT_FALSE(w.TxtMessage.Text().contains(QStringLiteral("hello"))) << w.TxtMessage.Text();
    EXPECT_TRUE(TextToNumber(CalcStates[0].RegInp).IsZero()) << CalcStates[0].RegInp;
    EXPECT_TRUE(TextToNumber(CalcStates[0].RegMem).IsZero()) << CalcStates[0].RegMem;
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(CalcStates[0].MemReg[i].trimmed(), QString()) << i;

    Key(w.GetKey, Qt::Key_U, Qt::ControlModifier);
    EXPECT_EQ(CalcStates[0].RegInp, QStringLiteral("12"));
    EXPECT_EQ(CalcStates[0].MemReg[2], QStringLiteral("3"));
}

TEST_F(MainMenus, PasteAndCopyOnTheKeypadLoadsTheEntryAndCopiesTheResultBack)
{
    CalcWindow& w = Open();
    FocusKeypad(w);
    platform::shell::SetClipboardText(QStringLiteral("1234"));
    Key(w.GetKey, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(CalcStates[0].RegInp, QStringLiteral("1234"));
    EXPECT_TRUE(RemoveSeparators(platform::shell::ClipboardText()).contains(QStringLiteral("1234")))
        << platform::shell::ClipboardText();
}

TEST_F(MainMenus, PasteAndCopyInABoxCanBeUndone)
{
    CalcWindow& w = Open();
    w.TxtFormula.SetFocus();
    ASSERT_EQ(FocusBox, 1);
    w.TxtFormula.SetText(QStringLiteral("1+2"));
    w.TxtFormula.SetSelStart(0);
    w.TxtFormula.SetSelLength(1);
    platform::shell::SetClipboardText(QStringLiteral("7"));
    Key(w.TxtFormula, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(w.TxtFormula.Text(), QStringLiteral("7+2"));
    // Ctrl+U brings the replaced text back.
    Key(w.TxtFormula, Qt::Key_U, Qt::ControlModifier);
    EXPECT_EQ(w.TxtFormula.Text(), QStringLiteral("1+2"));
}

TEST_F(MainMenus, TheBoxKeepsItsOwnCutKeyAndTheMenuBarCanBeHidden)
{
    SetProgramCommandLine(QStringLiteral("/UNMENU"));
    CalcWindow& w = Open();
    EXPECT_FALSE(w.MnuEdit.Visible());
    EXPECT_FALSE(w.MnuFile.Visible());
    w.TxtFormula.SetFocus();
    w.TxtFormula.SetText(QStringLiteral("abc"));
    w.TxtFormula.SetSelStart(0);
    w.TxtFormula.SetSelLength(2);
    Key(w.TxtFormula, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(w.TxtFormula.Text(), QStringLiteral("c"));
    EXPECT_EQ(platform::shell::ClipboardText(), QStringLiteral("ab"));
    // The shortcuts still reach the commands with the bar hidden.
    Key(w.TxtFormula, Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(w.TxtFormula.Text(), QString());
}

TEST_F(MainMenus, ADigitAfterAnAltTapGoesWhereTheKeyboardWasOnTheSkinnedFace)
{
    ADigitAfterAnAltTapGoesWhereTheKeyboardWas(false);
}

TEST_F(MainMenus, ADigitAfterAnAltTapGoesWhereTheKeyboardWasOnTheFixedFace)
{
    ADigitAfterAnAltTapGoesWhereTheKeyboardWas(true);
}

}  // namespace
