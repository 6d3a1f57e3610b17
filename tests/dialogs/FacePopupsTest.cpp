// The face popups: the clear choice of a memory row's check-mark key, the command popup of the
// MENU key and the operator choice of a memory row's operator-mark key; opened by the commands
// their keys run, with the right button's request where a key asks for one.
#include "common/CalcWindow.h"
#include "common/Settings.h"
#include "common/services/EditingServices.h"
#include "common/services/FaceServices.h"
#include "common/services/WindowRegistry.h"
#include "dialogs/DialogFixture.h"
#include "dialogs/FacePopups.h"
#include "keypad/Keypad.h"

namespace {

// Each case starts the main window, runs a key command by its number and takes the popup from its
// form holder (QXClearForm, QXMenuForm or QXOprForm). It then clicks the popup's controls and
// reads the result from the program's globals: CalcStates[0] is the live state and CalcStates[1]
// the one undo brings back.
class FacePopups : public DialogFixture {
protected:
    // A right click on a memory row's check-mark key (command 55 + row) or operator-mark key
    // (command 60 + row): the mark changes and the key asks for its popup.
    static void RightClickMark(int16_t code)
    {
        // The request has to be set before the command runs, since the command uses it up: it
        // reads 0 again once the popup is open.
        MarkPopupPending = 1;
        RunKeyCommand(code);
    }
    static void FillMemories()
    {
        // The rows get "11" to "55", so a value found later tells which row it came from. Marks
        // and operators go back to 0, so that a case can refill halfway without carrying over
        // earlier steps. CalcStates[1] is left as it is.
        for (int row = 0; row < 5; ++row) {
            CalcStates[0].MemReg[row] = QString::number((row + 1) * 11);
            CalcStates[0].MemChk[row] = 0;
            CalcStates[0].MemOpr[row] = 0;
        }
    }
    // A cleared register holds one space, not an empty string, so isEmpty() would not recognise
    // it.
    static bool Empty(int row) { return CalcStates[0].MemReg[row] == u" "; }
};

TEST_F(FacePopups, MarkClearsTheMarkedMemoriesAfterTheRightClickToggledItsRow)
{
    Start();
    FillMemories();
    // Rows 0, 2 and 4 are marked, then command 57 (55 + 2) toggles row 2 off. MARK must therefore
    // clear rows 0 and 4 and keep row 2, the row whose key opened the popup.
    for (int row : {0, 2, 4})
        CalcStates[0].MemChk[row] = 1;
    RightClickMark(57);
    EXPECT_EQ(CalcStates[0].MemChk[2], 0) << "the right click toggles the mark first";
    EXPECT_EQ(MemRow, 2);
    QXClear* popup = QXClearForm.Loaded();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->Visible());
    EXPECT_EQ(PopupArg, 2);
    EXPECT_EQ(MarkPopupPending, 0);
    ClickOn(popup->CmdMark);
    // The choice closes the popup, so the pointer taken above is not used after this; later steps
    // go through QXClearForm again.
    EXPECT_FALSE(QXClearForm.IsLoaded());
    EXPECT_TRUE(Empty(0));
    EXPECT_TRUE(Empty(4));
    EXPECT_FALSE(Empty(2));
    EXPECT_FALSE(Empty(1));

    // With no mark left, MARK clears the row of the key.
    FillMemories();
    // The mark is set only for the right click to toggle it off, which leaves no row marked.
    CalcStates[0].MemChk[2] = 1;
    RightClickMark(57);
    ClickOn(QXClearForm->CmdMark);
    EXPECT_TRUE(Empty(2));
    EXPECT_FALSE(Empty(0));
}

TEST_F(FacePopups, ActiveAndAllClearWithAnUndoSnapshot)
{
    Start();
    FillMemories();
    RightClickMark(56);
    ASSERT_TRUE(QXClearForm.IsLoaded());
    ClickOn(QXClearForm->CmdActive);
    EXPECT_TRUE(Empty(1));
    EXPECT_FALSE(Empty(0));
    EXPECT_EQ(CalcStates[0].MemChk[1], 1) << "the mark stays";
    // The clear keeps the state from before it in CalcStates[1], so swapping the two states is the
    // undo: row 1 gets its "22" back.
    EXPECT_EQ(CalcStates[1].MemReg[1], QStringLiteral("22")) << "undo has the value";
    SwapCalcState(CalcStates[0], CalcStates[1]);
    EXPECT_EQ(CalcStates[0].MemReg[1], QStringLiteral("22"));

    FillMemories();
    RightClickMark(55);
    ClickOn(QXClearForm->CmdAll);
    for (int row = 0; row < 5; ++row)
        EXPECT_TRUE(Empty(row));
    SwapCalcState(CalcStates[0], CalcStates[1]);
    EXPECT_EQ(CalcStates[0].MemReg[4], QStringLiteral("55"));
}

TEST_F(FacePopups, EscOrTheTitleClosesThePopupAndTheToggleStays)
{
    Start();
    FillMemories();
    RightClickMark(58);
    ASSERT_TRUE(QXClearForm.IsLoaded());
    Key(QXClearForm->CmdActive, Qt::Key_Escape);
    EXPECT_FALSE(QXClearForm.IsLoaded());
    // Command 58 is row 3, whose mark went from 0 to 1 on opening; closing without a choice does
    // not take that back.
    EXPECT_EQ(CalcStates[0].MemChk[3], 1);
    EXPECT_FALSE(Empty(3));
    // This toggles the mark from 1 to 0, and the popup opens all the same: it depends on the
    // request, not on the mark's new value.
    RightClickMark(58);
    ClickOn(QXClearForm->LblClear);
    EXPECT_FALSE(QXClearForm.IsLoaded());
    EXPECT_FALSE(Empty(3));
}

TEST_F(FacePopups, ALeftClickOrTheKeyboardOnlyTogglesTheMark)
{
    Start();
    FillMemories();
    // Without the request the same commands only change the mark: 56 toggles the check of row 1,
    // and 61 (60 + 1) steps its operator from 0 to 1.
    MarkPopupPending = 0;
    RunKeyCommand(56);
    EXPECT_EQ(CalcStates[0].MemChk[1], 1);
    EXPECT_FALSE(QXClearForm.IsLoaded());
    RunKeyCommand(61);
    EXPECT_EQ(CalcStates[0].MemOpr[1], 1);
    EXPECT_FALSE(QXOprForm.IsLoaded());
}

TEST_F(FacePopups, TheOperatorChoiceSetsTheRowOrAllRows)
{
    Start();
    FillMemories();
    // Row 3 gets an operator of its own to show that a choice made without ChkAll leaves the other
    // rows alone.
    CalcStates[0].MemOpr[3] = 2;
    RightClickMark(61);
    EXPECT_EQ(CalcStates[0].MemOpr[1], 1) << "the right click steps the mark first";
    QXOpr* popup = QXOprForm.Loaded();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->CmdOpr[4].Caption(), QStringLiteral("÷"));
    ClickOn(popup->CmdOpr[4]);
    EXPECT_FALSE(QXOprForm.IsLoaded());
    // The key's index in CmdOpr is the value stored, so CmdOpr[4], the ÷ key, gives 4.
    EXPECT_EQ(CalcStates[0].MemOpr[1], 4);
    EXPECT_EQ(CalcStates[0].MemOpr[3], 2);

    // The fifth step goes back to no mark.
    RunKeyCommand(61);
    EXPECT_EQ(CalcStates[0].MemOpr[1], 0);

    RightClickMark(60);
    popup = QXOprForm.Loaded();
    ASSERT_NE(popup, nullptr);
    // Ticking ChkAll leaves the popup open and widens the next choice to all five rows. CmdOpr[0]
    // then resets row 0, stepped to 1 on opening, and row 3, still at 2.
    ClickOn(popup->ChkAll);
    EXPECT_EQ(popup->ChkAll.Value(), 1);
    EXPECT_EQ(popup->ChkAll.Caption(), QStringLiteral("○"));
    ClickOn(popup->CmdOpr[0]);
    for (int row = 0; row < 5; ++row)
        EXPECT_EQ(CalcStates[0].MemOpr[row], 0) << row;

    RightClickMark(62);
    Key(QXOprForm->CmdOpr[1], Qt::Key_Escape);
    EXPECT_FALSE(QXOprForm.IsLoaded());
    EXPECT_EQ(CalcStates[0].MemOpr[2], 1) << "Esc keeps the step made on opening";
}

TEST_F(FacePopups, TheCommandPopupTogglesDirectInputAndTheTypingMode)
{
    Start(QStringLiteral("CalcMode=2\r\nBarUp=1\r\nDirectInput=0\r\n"));
    int signKeys = 0;
    // The hook counts the redraws instead of drawing, so the test can tell that one click on
    // CmdDirect asks for exactly one.
    FaceHooks().DrawSignKey = [&signKeys] { ++signKeys; };
    AlphaMode = 0;
    RunKeyCommand(32);
    QXMenu* popup = QXMenuForm.Loaded();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->Visible());
    EXPECT_EQ(popup->CmdDirect.Caption(), QStringLiteral("INDIRECT"));
    EXPECT_EQ(popup->CmdNumber.Caption(), QStringLiteral("NUMBER"));
    ClickOn(popup->CmdDirect);
    EXPECT_EQ(DirectInput, 1);
    EXPECT_EQ(popup->CmdDirect.Caption(), QStringLiteral("DIRECT"));
    EXPECT_EQ(signKeys, 1) << "the sign key is drawn again";
    ClickOn(popup->CmdNumber);
    EXPECT_EQ(AlphaMode, 1);
    EXPECT_EQ(popup->CmdNumber.Caption(), QStringLiteral("ALPHA"));
    EXPECT_EQ(MainWindowHooks().TxtMessageText(), QStringLiteral("[ALPHA]モード"));
    EXPECT_TRUE(QXMenuForm.IsLoaded()) << "a command leaves the popup open";
    ClickOn(popup->CmdDirect);
    EXPECT_EQ(DirectInput, 0);

    // Reopened after the setting changed elsewhere, the caption follows it.
    Key(popup->CmdUndo, Qt::Key_Escape);
    EXPECT_FALSE(QXMenuForm.IsLoaded());
    // The setting is changed while the popup is unloaded, so the right caption can only come from
    // reading DirectInput on loading.
    DirectInput = 1;
    RunKeyCommand(32);
    EXPECT_EQ(QXMenuForm->CmdDirect.Caption(), QStringLiteral("DIRECT"));
}

TEST_F(FacePopups, UndoTwiceGivesTheRegistersBackAndSizeTogglesTheLowerPanel)
{
    Start(QStringLiteral("BarDown=0\r\nBarDownVsbl=0\r\n"));
    // The face toggles the panel; the window's resize handling stays out meanwhile.
    int16_t busyDuringToggle = -1;
    // The hook notes WindowFitBusy at the moment of the toggle, as it is back to 0 when the click
    // returns. The starting -1 tells a hook that never ran from one that saw 0.
    FaceHooks().ToggleBarDown = [&busyDuringToggle] { busyDuringToggle = WindowFitBusy; };
    CalcStates[0].RegInp = QStringLiteral("7");
    CalcStates[1].RegInp = QStringLiteral("3");
    RunKeyCommand(32);
    QXMenu& popup = *QXMenuForm.Loaded();
    // Undo swaps the two states rather than copying one: RegInp goes from "7" to "3", and a second
    // click brings "7" back.
    ClickOn(popup.CmdUndo);
    EXPECT_EQ(CalcStates[0].RegInp, QStringLiteral("3"));
    ClickOn(popup.CmdUndo);
    EXPECT_EQ(CalcStates[0].RegInp, QStringLiteral("7"));
    ClickOn(popup.CmdSize);
    EXPECT_EQ(busyDuringToggle, 1);
    EXPECT_EQ(WindowFitBusy, 0);
    EXPECT_TRUE(QXMenuForm.IsLoaded()) << "the popup stays open";
}

TEST_F(FacePopups, OffEndsTheProgramLikeClosingItsWindow)
{
    Start();
    RunKeyCommand(32);
    ClickOn(QXMenuForm->CmdEnd);
    QCoreApplication::processEvents();
    EXPECT_FALSE(QXMenuForm.IsLoaded());
    // Either outcome counts as ended: no main form at all, or one that is no longer loaded. The
    // null test comes first so that IsLoaded() is not called through a null pointer.
    EXPECT_TRUE(MainForm == nullptr || !MainForm->IsLoaded());
}

TEST_F(FacePopups, OnTheSkinnedFaceThePopupsTakeTheirSizeFromTheFaceKeys)
{
    Start();
    // The font size is set before the popup opens, because the popup is laid out as it loads.
    BaseFontSize = 12;
    RightClickMark(55);
    QXClear& clear = *QXClearForm.Loaded();
    const platform::Control* check = PanelKeys[FacePanels::Memory][10].Control;
    ASSERT_NE(check, nullptr);
    // The expected sizes are worked out from the key as it stands on the loaded face, not from
    // constants, so they hold for whatever size the skin gives it.
    EXPECT_NEAR(clear.Frame.Width(), 6.5 * check->Width(), 1e-6);
    EXPECT_NEAR(clear.CmdMark.Top(), 20 * clear.Frame.Height() / 40, 1e-6);
    EXPECT_DOUBLE_EQ(clear.CmdAll.FontSize(), 11);

    RightClickMark(60);
    QXOpr& opr = *QXOprForm.Loaded();
    const platform::Control* mark = PanelKeys[FacePanels::Memory][5].Control;
    EXPECT_NEAR(opr.Frame.Height(), 3 * mark->Height(), 1e-6);
    // The 15 is one pixel, at the 15 twips per pixel the fixture sets.
    EXPECT_NEAR(opr.ChkAll.Left(), opr.CmdOpr[2].Left() + 15, 1e-6);
    EXPECT_NEAR(opr.CmdOpr[4].Top(), opr.Frame.Height() / 2, 1e-6);

    RunKeyCommand(32);
    QXMenu& menu = *QXMenuForm.Loaded();
    const platform::Control* off = PanelKeys[FacePanels::F0][2].Control;
    EXPECT_NEAR(menu.Frame.Height(), 13 * off->Height(), 1e-6);
    // The frame is 13 key heights tall and CmdEnd starts at 70/80 of it, which is 11.375 key
    // heights down.
    EXPECT_NEAR(menu.CmdEnd.Top(), 70 * menu.Frame.Height() / 80, 1e-6);
}

TEST_F(FacePopups, OnTheFixedFaceThePopupsHaveFixedPixelSizes)
{
    Start(QStringLiteral("WindowStyle=0\r\n"), true);
    RightClickMark(56);
    QXClear* clear = QXClearForm.Loaded();
    ASSERT_NE(clear, nullptr);
    // Sizes here are whole pixels times 15 twips: 69 pixels are 1035 twips, whatever the size of
    // the face's keys.
    EXPECT_DOUBLE_EQ(clear->ScaleWidth(), 69 * 15);
    EXPECT_DOUBLE_EQ(clear->ScaleHeight(), 81 * 15);
    EXPECT_DOUBLE_EQ(clear->CmdAll.Top(), 61 * 15);

    RunKeyCommand(32);
    QXMenu* menu = QXMenuForm.Loaded();
    ASSERT_NE(menu, nullptr);
    EXPECT_DOUBLE_EQ(menu->ScaleWidth(), 69 * 15);
    EXPECT_DOUBLE_EQ(menu->ScaleHeight(), 173 * 15);
    EXPECT_DOUBLE_EQ(menu->CmdEnd.Top(), 151 * 15);

    RightClickMark(61);
    QXOpr* opr = QXOprForm.Loaded();
    ASSERT_NE(opr, nullptr);
    EXPECT_DOUBLE_EQ(opr->ScaleWidth(), 67 * 15);
    EXPECT_DOUBLE_EQ(opr->ScaleHeight(), 45 * 15);
    EXPECT_DOUBLE_EQ(opr->CmdOpr[0].Left(), 0);
    // 345 twips are 23 pixels.
    EXPECT_DOUBLE_EQ(opr->CmdOpr[0].Width(), 345) << "the no-mark key keeps its design place";
    ClickOn(opr->ChkAll);
    EXPECT_EQ(opr->ChkAll.Caption(), QString()) << "no caption on the fixed face";
}

TEST_F(FacePopups, TheFaceFindsThePopupsByName)
{
    Start();
    for (const char* name : {"QXClear", "QXMenu", "QXOpr"}) {
        platform::Form* form = LoadNamedForm(QString::fromLatin1(name));
        ASSERT_NE(form, nullptr) << name;
        EXPECT_EQ(form->Name(), QString::fromLatin1(name));
        // LoadedNamedForm only looks up: it gives the form loaded above, and null once that is
        // unloaded.
        EXPECT_EQ(LoadedNamedForm(QString::fromLatin1(name)), form);
        UnloadNamedForm(QString::fromLatin1(name));
        EXPECT_EQ(LoadedNamedForm(QString::fromLatin1(name)), nullptr);
    }
}

}  // namespace
