// The command procedures and the popup menus on the real main window: which box each command
// serves, the joined mode, the select-all toggle, the window commands that reach the desktop,
// and the state of the popup menus' items per box.
#include <QCoreApplication>
#include <gtest/gtest.h>

#include "common/NumberStrings.h"
#include "common/services/CalcState.h"
#include "common/services/CommandServices.h"
#include "common/services/EditingServices.h"
#include "common/services/EditKeyState.h"
#include "common/services/FaceServices.h"
#include "common/services/MemoServices.h"
#include "editing/CommandProcedures.h"
#include "editing/PopupMenus.h"
#include "formula/CalcErrors.h"
#include "mainwin/EditorHistory.h"
#include "mainwin/MainWindow.h"
#include "mainwin/MainWindowFixture.h"
#include "support/MouseClicks.h"
#include "mainwin/MainWindowState.h"
#include "platform/shell/Clipboard.h"
#include "platform/shell/Dialogs.h"

namespace {

namespace answers = platform::shell::answers;

// What a popup menu showed: the state of each item when the menu opened.
struct ItemState {
    bool visible = false;
    bool enabled = false;
    bool checked = false;
    QString caption;
};
using MenuSnapshot = std::map<QString, ItemState>;

// Walks the submenus depth first and puts all items into one flat map keyed by event source name.
// Items that share a name overwrite each other, so the last one visited remains. Nothing is
// cleared here; the caller must empty the map first.
void Collect(platform::Menu& menu, MenuSnapshot& out)
{
    for (platform::Menu* item : menu.Items()) {
        out[item->EventSourceName()] = {item->Visible(), item->Enabled(), item->Checked(), item->Caption()};
        Collect(*item, out);
    }
}

// Takes the place of the user at a popup menu: the installed handler records what the menu showed
// and, when choose is set, picks an item from it. Tests can therefore open menus without any
// waiting for input, and read the result from opened and openedName afterwards.
class Commands : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        answers::Clear();
        platform::SetPopupMenuHandler([this](platform::Menu& menu) {
            ++menusOpened;
            opened.clear();
            // The snapshot is taken before choose runs, so it holds the state at opening and not
            // what the chosen command changed.
            openedName = menu.Name();
            Collect(menu, opened);
            if (choose)
                choose(menu);
        });
    }
    // A right click on a box: press and release of the right button.
    static void RightClick(platform::TextBox& box)
    {
        // A Qt scroll area receives its mouse events on an inner viewport widget, found here by
        // Qt's own object name for it. A box without such a child is clicked directly.
        QWidget* target = box.Widget()->findChild<QWidget*>(QStringLiteral("qt_scrollarea_viewport"));
        if (!target)
            target = box.Widget();
        ClickAt(target, QPointF(5, 5), Qt::RightButton);
    }
    // Shows a box as the active editor, as the editor tabs do.
    static void Activate(CalcWindow& w, int16_t mode)
    {
        auto& base = static_cast<MainWindowBase&>(w);
        // TextMode is the mode now active, so the tab is clicked only when the mode really
        // changes.
        if (mode != TextMode)
            base.StandInTab_Click(mode);
    }
    // A name that the menu did not contain yields a default entry, hidden and disabled. A false
    // result therefore does not prove that the item exists.
    bool Shown(const char* name) { return opened[QString::fromLatin1(name)].visible; }
    bool Enabled(const char* name) { return opened[QString::fromLatin1(name)].enabled; }

    // Counts over the whole test, whereas opened and openedName describe only the latest menu.
    int menusOpened = 0;
    QString openedName;
    MenuSnapshot opened;
    // Left empty, the menu closes with nothing chosen. Once set, it runs at every later opening
    // until it is replaced.
    std::function<void(platform::Menu&)> choose;
};

TEST_F(Commands, ARightClickInAnEmptyFormulaBoxOffersPasteOnTopAndItsOwnGroups)
{
    CalcWindow& w = Open();
    w.TxtFormula.SetText(QString());
    platform::shell::SetClipboardText(QStringLiteral("12"));
    RightClick(w.TxtFormula);
    EXPECT_EQ(menusOpened, 1) << "one right click, one menu";
    EXPECT_EQ(openedName, QStringLiteral("PopUp2"));
    // Paste exists twice, as MnuPaste20 at the top and MnuPaste2 in the edit group. With text on
    // the clipboard and nothing selected, the top one is offered.
    EXPECT_TRUE(Shown("MnuPaste20"));
    EXPECT_FALSE(Shown("MnuPaste2"));
    EXPECT_FALSE(Enabled("MnuCut2"));
    EXPECT_FALSE(Enabled("MnuCopy2"));
    EXPECT_FALSE(Enabled("MnuAllSelect2"));
    EXPECT_EQ(opened[QStringLiteral("MnuAllSelect2")].caption, QStringLiteral("すべて選択(&A)"));
    for (const char* item : {"MnuCommentIns2", "MnuCommentDel2", "MnuIndent2", "MnuUnIndent2", "MnuIndentAdjust2",
                             "MnuCalc2"})
        EXPECT_TRUE(Enabled(item)) << item;
    // The state must be back at 0 once the menu is done, or the release that follows could open a
    // second one.
    EXPECT_EQ(PopUpState, 0);
}

TEST_F(Commands, EachBoxEnablesOnlyItsOwnGroupsOfThePopupMenu)
{
    CalcWindow& w = Open();
    const struct {
        int16_t mode;
        bool comment, indent, calc;
    } cases[] = {
        {1, true, true, true},    // the sheet
        {2, false, true, false},  // the memo
        {3, false, false, false}, // the clipboard box
        {4, false, false, true},  // the variables box
    };
    for (const auto& c : cases) {
        Activate(w, c.mode);
        // Calls the handler directly with 2 for the right button and 0 for a press, so the result
        // depends on the active box and not on a mouse position.
        EditingHooks().ShowTextPopUp(2, 0);
        EXPECT_EQ(Enabled("MnuCommentIns2"), c.comment) << c.mode;
        EXPECT_EQ(Enabled("MnuIndent2"), c.indent) << c.mode;
        EXPECT_EQ(Enabled("MnuIndentAdjust2"), c.indent) << c.mode;
        EXPECT_EQ(Enabled("MnuCalc2"), c.calc) << c.mode;
    }
}

TEST_F(Commands, PasteItemsFollowTheClipboardAndTheSelection)
{
    CalcWindow& w = Open();
    w.TxtFormula.SetText(QStringLiteral("1+2"));
    w.TxtFormula.SetSelStart(0);
    w.TxtFormula.SetSelLength(3);
    // The paste item of the group is visible when clip and selection agree, and enabled when the
    // clipboard has text. The top one is visible only with clipboard text and no selection. With a
    // selection but an empty clipboard, neither is shown.
    const struct {
        bool clip, selection;
        bool group, groupEnabled, top;
    } cases[] = {
        {true, true, true, true, false},
        {true, false, false, true, true},
        {false, true, false, false, false},
        {false, false, true, false, false},
    };
    for (const auto& c : cases) {
        if (c.clip)
            platform::shell::SetClipboardText(QStringLiteral("5"));
        else
            platform::shell::ClearClipboard();
        // The selection is set anew for each case; a length of 3 covers the whole of 1+2.
        w.TxtFormula.SetSelStart(0);
        w.TxtFormula.SetSelLength(c.selection ? 3 : 0);
        EditingHooks().ShowTextPopUp(2, 0);
        EXPECT_EQ(Shown("MnuPaste2"), c.group) << c.clip << c.selection;
        EXPECT_EQ(Enabled("MnuPaste2"), c.groupEnabled) << c.clip << c.selection;
        EXPECT_EQ(Shown("MnuPaste20"), c.top) << c.clip << c.selection;
        // The top item stays enabled even while hidden; its visibility alone decides whether it is
        // offered.
        EXPECT_TRUE(Enabled("MnuPaste20"));
        EXPECT_EQ(Enabled("MnuCut2"), c.selection);
    }
    // With everything selected the select-all item offers to collapse.
    EXPECT_EQ(opened[QStringLiteral("MnuAllSelect2")].caption, QStringLiteral("すべて選択(&A)"));
    // The last case left nothing selected. Now all three characters are, and the caption is worked
    // out again at the next opening.
    w.TxtFormula.SetSelLength(3);
    EditingHooks().ShowTextPopUp(2, 0);
    EXPECT_EQ(opened[QStringLiteral("MnuAllSelect2")].caption, QStringLiteral("選択の解除(&A)"));
}

TEST_F(Commands, AReleaseOrDoubleClickOpensTheMenuOnlyWhileARightPressLeftItOpen)
{
    CalcWindow& w = Open();
    (void)w;
    EditingHooks().ShowTextPopUp(2, 1);  // a double click while the state is 2
    EXPECT_EQ(menusOpened, 1);
    EXPECT_EQ(PopUpState, 0);
    // PopUpState is 0 after the menu above, so this release opens nothing and the count stays at
    // 1.
    EditingHooks().ShowTextPopUp(PopUpState, 2);
    EXPECT_EQ(menusOpened, 1);
    EditingHooks().ShowTextPopUp(1, 0);  // a left press
    EXPECT_EQ(menusOpened, 1);
}

TEST_F(Commands, ItemsOfThePopupMenuRunTheirCommands)
{
    CalcWindow& w = Open(QStringLiteral("FormulaJoin=0\r\n"));
    w.TxtFormula.SetFocus();
    w.TxtFormula.SetText(QStringLiteral("abc"));
    w.TxtFormula.SetSelStart(0);
    w.TxtFormula.SetSelLength(1);
    // Raises the item's Click from inside the handler, as a choice in the open menu would. Only
    // the top level of the menu is searched.
    choose = [](platform::Menu& menu) {
        for (platform::Menu* item : menu.Items())
            if (item->Name() == u"MnuCut2")
                item->Click.Raise();
    };
    EditingHooks().ShowTextPopUp(2, 0);
    EXPECT_EQ(w.TxtFormula.Text(), QStringLiteral("bc"));
    EXPECT_EQ(platform::shell::ClipboardText(), QStringLiteral("a"));

    // The popup's link toggle reads the main window's tick, and both agree afterwards.
    choose = [](platform::Menu& menu) {
        for (platform::Menu* item : menu.Items())
            if (item->Name() == u"MnuFormulaJoin2")
                item->Click.Raise();
    };
    EditingHooks().ShowTextPopUp(2, 0);
    EXPECT_EQ(FormulaJoin, 1);
    EXPECT_TRUE(w.MnuFormulaJoin.Checked());
    // choose is still set, so this opening clicks the link item once more. The snapshot precedes
    // that click and so shows the tick left by the first one.
    EditingHooks().ShowTextPopUp(2, 0);
    EXPECT_TRUE(opened[QStringLiteral("MnuFormulaJoin2")].checked);
}

TEST_F(Commands, TheMemoryMenuReportsOverTheMemories)
{
    CalcWindow& w = Open();
    // The memories hold 1 to 5, so the total is 1+2+3+4+5 = 15 over a count of 5.
    for (int i = 0; i < 5; ++i)
        CalcStates[0].MemReg[i] = QString::number(i + 1);
    // The reports are children of MnuCalc4 and are told apart by Index; 0 is the total.
    choose = [](platform::Menu& menu) {
        for (platform::Menu* item : menu.Items())
            if (item->Name() == u"MnuCalc4")
                for (platform::Menu* report : item->Items())
                    if (report->Index() == 0)
                        report->Click.Raise();
    };
    // Emptied first, so that the text found afterwards can only come from this report.
    w.TxtMessage.SetText(QString());
    MainWindowHooks().ShowPopUp4();
    EXPECT_EQ(openedName, QStringLiteral("PopUp4"));
    EXPECT_EQ(CalcStates[0].RegInp, QStringLiteral("15"));
    EXPECT_TRUE(w.TxtMessage.Text().endsWith(QStringLiteral("[(合計) Count 5]"))) << w.TxtMessage.Text();
}

TEST_F(Commands, TheFaceMenuTicksItsTogglesFromTheSettings)
{
    Open(QStringLiteral("FormulaJoin=1\r\nOLEDragMode=0\r\n"));
    FaceHooks().ShowPopUp1();
    EXPECT_EQ(openedName, QStringLiteral("PopUp1"));
    EXPECT_TRUE(opened[QStringLiteral("MnuFormulaJoin")].checked);
    EXPECT_FALSE(opened[QStringLiteral("MnuOLEDragMode")].checked);
    // The trailing spaces, one here and two in the next caption, are part of the captions and are
    // compared too.
    EXPECT_EQ(opened[QStringLiteral("MnuEnv")].caption, QStringLiteral("環境設定(&E)... "));
    EXPECT_EQ(opened[QStringLiteral("MnuClip")].caption, QStringLiteral("クリップボード設定(&C)...  "));
}

TEST_F(Commands, UndoOnTheKeypadAlsoUndoesTheFormulaBoxInJoinedMode)
{
    CalcWindow& w = Open(QStringLiteral("FormulaJoin=1\r\n"));
    w.TxtFormula.SetText(QStringLiteral("1+1"));
    // Records 1+1 as the text to return to, so it must come before the box is changed to 1+1+1.
    SetBackUpFormula(0);
    w.TxtFormula.SetText(QStringLiteral("1+1+1"));
    // Entry 0 is the calculator's current state and entry 1 the one that undo brings back. They
    // get different numbers so that an exchange shows.
    CalcStates[0].RegInp = QStringLiteral("7");
    CalcStates[1].RegInp = QStringLiteral("3");
    FocusBox = 0;
    UndoActive();
    EXPECT_EQ(CalcStates[0].RegInp, QStringLiteral("3"));
    EXPECT_EQ(w.TxtFormula.Text(), QStringLiteral("1+1"));

    // Without the link only the keypad.
    FormulaJoin = 0;
    // Undo exchanges the two states: 7 and 3 became 3 and 7, and a second undo brings 7 back. With
    // the link off, the formula box must not move along.
    UndoActive();
    EXPECT_EQ(CalcStates[0].RegInp, QStringLiteral("7"));
    EXPECT_EQ(w.TxtFormula.Text(), QStringLiteral("1+1"));
}

TEST_F(Commands, CutFromTheKeypadClearsTheCalculatorAndCopiesNothing)
{
    CalcWindow& w = Open(QStringLiteral("FormulaJoin=0\r\n"));
    // A known text is put on the clipboard, since a cut that wrongly copied would replace it.
    platform::shell::SetClipboardText(QStringLiteral("kept"));
    CalcStates[0].RegInp = QStringLiteral("9");
    w.TxtFormula.SetText(QStringLiteral("5*5"));
    FocusBox = 0;
    CutActive();
    // Compared as a number, so it does not matter how the cleared register spells zero.
    EXPECT_TRUE(TextToNumber(CalcStates[0].RegInp).IsZero());
    EXPECT_EQ(platform::shell::ClipboardText(), QStringLiteral("kept"));
    EXPECT_EQ(w.TxtFormula.Text(), QStringLiteral("5*5"));
}

TEST_F(Commands, TheMessageLineIsCopiedFromButNeverPastedInto)
{
    CalcWindow& w = Open();
    w.TxtMessage.SetText(QStringLiteral("42 is the answer"));
    w.TxtMessage.SetSelStart(0);
    w.TxtMessage.SetSelLength(2);
    // Box 6 is the message line. Copy reads its selection, but the paste below goes to the
    // calculator's register although the same box is still set.
    FocusBox = 6;
    CopyActiveText();
    EXPECT_EQ(platform::shell::ClipboardText(), QStringLiteral("42"));
    platform::shell::SetClipboardText(QStringLiteral("77"));
    PasteIntoActive();
    EXPECT_EQ(CalcStates[0].RegInp, QStringLiteral("77"));
}

TEST_F(Commands, SelectAllOnAnEmptyBoxCollapsesAndForgetsTheDragSelection)
{
    CalcWindow& w = Open();
    w.TxtFormula.SetText(QString());
    // Drag state is planted by hand to show that the toggle clears it even when there is no text
    // to select.
    DragSelValid = 1;
    DragText = QStringLiteral("x");
    ToggleSelectAll();
    EXPECT_EQ(DragSelValid, 0);
    EXPECT_EQ(DragText, QString());
}

TEST_F(Commands, IndentAdjustShiftsByOneSpaceAndTheErrorJumpServesOnlyFormulaBoxes)
{
    CalcWindow& w = Open(QStringLiteral("IndentNum=2\r\n"));
    w.TxtFormula.SetFocus();
    w.TxtFormula.SetText(QStringLiteral("1+1"));
    // While IndentAdjust is set, the step is a single space and IndentNum=2 plays no part.
    IndentAdjust = 1;
    EditingHooks().IndentActive();
    EXPECT_EQ(w.TxtFormula.Text(), QStringLiteral(" 1+1"));
    IndentAdjust = 0;
    EditingHooks().IndentActive();
    // The ordinary step for IndentNum=2 is eight spaces, added to the one already there: 1 + 8 =
    // 9.
    EXPECT_EQ(w.TxtFormula.Text(), QStringLiteral("         1+1"));

    Activate(w, 2);
    w.TxtMemo.SetText(QStringLiteral("a\r\nb"));
    w.TxtMemo.SetSelStart(0);
    CalcErr.Flag = 1;
    CalcErr.Line = 2;
    JumpToErrorLine();
    EXPECT_EQ(w.TxtMemo.SelStart(), 0) << "the memo has no error line";
    Activate(w, 1);
    w.TxtMFormula.SetText(QStringLiteral("1\r\n2+\r\n3"));
    // The error is set again, so this jump does not depend on what the refused one left behind.
    CalcErr.Flag = 1;
    CalcErr.Line = 2;
    JumpToErrorLine();
    EXPECT_EQ(w.TxtMFormula.SelStart(), 5);
}

TEST_F(Commands, HelpHomePageAndNewInstanceReachTheDesktopWithoutAShell)
{
    Open();
    // The help file is missing: the user is told so.
    ShowHelp();
    // Fatal on purpose: back() on an empty log is undefined, so the test must stop here if nothing
    // was recorded.
    ASSERT_FALSE(answers::Log().empty());
    EXPECT_EQ(answers::Log().back().kind, answers::Kind::MessageBox);
    EXPECT_TRUE(answers::Log().back().text.contains(QStringLiteral("Zolvecal.chm")));
    // With the file in place, the same call takes the other path and opens the help.
    WriteText(AppHelpFile, QStringLiteral("help"));
    ShowHelp();
    EXPECT_EQ(answers::Log().back().kind, answers::Kind::HelpFile);

    // The home page: a question first (Yes/No/Cancel, Cancel the default); only Yes opens it.
    answers::PushMsgBox(platform::shell::vbNo);
    OpenHomePage();
    // The question is still the latest entry after No, which shows that no address was opened.
    EXPECT_EQ(answers::Log().back().kind, answers::Kind::MessageBox);
    // The standard message box values: 3 for Yes/No/Cancel, 48 for the exclamation icon and 512
    // for the third button as default.
    EXPECT_EQ(answers::Log().back().style, 3 + 48 + 512);
    EXPECT_EQ(answers::Log().back().title, QStringLiteral("インターネット接続"));
    EXPECT_TRUE(answers::Log().back().text.startsWith(QStringLiteral("ゾルベ電卓ホームページにアクセスしますか？\r\n<https://")));
    answers::PushMsgBox(platform::shell::vbYes);
    OpenHomePage();
    EXPECT_EQ(answers::Log().back().kind, answers::Kind::Url);
    EXPECT_EQ(answers::Log().back().text, HomePageAddress);

    // A new instance gets this program's arguments one by one.
    SetProgramArguments({QStringLiteral("/HEX"), QStringLiteral("my file.ZPM")});
    RunNewInstance();
    EXPECT_EQ(answers::Log().back().kind, answers::Kind::Program);
    // The log holds the arguments joined by a space, in the order they were given.
    EXPECT_EQ(answers::Log().back().title, QStringLiteral("/HEX my file.ZPM"));
}

TEST_F(Commands, AlwaysOnTopWithoutCompanionWindowsLeavesTheFocusAlone)
{
    CalcWindow& w = Open(QStringLiteral("Top=0\r\n"));
    // The focus is put in a known box first, so that a toggle which moved it would be noticed.
    w.TxtFormula.SetFocus();
    ToggleTopMost();
    EXPECT_EQ(::Top, 1);
    EXPECT_TRUE(w.MnuTop.Checked());
    EXPECT_TRUE(w.TxtFormula.HasFocus());
}

TEST_F(Commands, TheMemosDecorationsNeedASelectionAndTheBrokenUnderlineIsStyleFour)
{
    Open();
    QString memoText = QStringLiteral("memo");
    int32_t selLength = 0;
    // Stands in for the memo's rich edit box. It refers to the test's own text and length, so the
    // test can change the selection between commands and see what a command did to it.
    class FakeRichEdit : public FormulaBoxAccess {
    public:
        FakeRichEdit(QString& text, int32_t& length) : text_(text), length_(length) {}
        QString Text() const override { return text_; }
        void SetText(const QString& t) override { text_ = t; }
        int32_t SelStart() const override { return 0; }
        int32_t SelLength() const override { return length_; }
        // Only the length is kept, which is enough to tell a collapsed selection from a full one.
        void SetSelection(int32_t, int32_t length) override { length_ = length; }
        void SetSelText(const QString&) override {}
        int16_t IsRichEdit() const override { return 1; }

    private:
        QString& text_;
        int32_t& length_;
    } rich(memoText, selLength);
    // -1 is none of the styles used below, so finding it still there means the hook was not
    // called.
    int16_t style = -1;
    MemoHooks().RichEditBox = [&rich]() -> FormulaBoxAccess* { return &rich; };
    MemoHooks().SetSelUnderLine = [&style](int16_t s) { style = s; };
    MemoUnderLine(2);
    EXPECT_EQ(style, -1) << "nothing selected";
    selLength = 2;
    MemoUnderLine(2);
    // Request 2 reaches the box as style 4, while request 1 below passes through unchanged.
    EXPECT_EQ(style, 4);
    MemoUnderLine(1);
    EXPECT_EQ(style, 1);
    // A selection that misses one character of the text counts as all of it.
    selLength = 3;
    ToggleSelectAllMemo();
    EXPECT_EQ(selLength, 0);
    // Both hooks hold references to locals of this test, so they must be reset before it returns;
    // a later call would otherwise reach variables that no longer exist.
    MemoHooks().RichEditBox.Reset();
    MemoHooks().SetSelUnderLine.Reset();
}

}  // namespace
