// The editor window beside the real main window: placed below it, its functions used by the
// formula box, their debug output in its pane, and its text kept when the program closes.
#include "mainwin/MainWindowFixture.h"

#include "common/TextHelpers.h"
#include "common/services/UserFunctionServices.h"
#include "face/engine/FaceButton.h"
#include "formula/TextBoxAccess.h"
#include "mainwin/PopupPlacement.h"
#include "support/WaitLimit.h"
#include "userfunc/FunctionTable.h"
#include "userfunc/ScriptServices.h"
#include "userfunc/ScriptState.h"
#include "userfunc/editor/FrmUserFun.h"
#include "userfunc/editor/UserFunEditor.h"

namespace {

// Puts the editor beside a real main window, so a test can follow text from the editor through the
// compile to the formula box's result.
class EditorBesideMainWindow : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        // Set after the base set-up so that nothing there can overwrite it. With 0 an edited text
        // stays uncompiled until the close, and a test that waits for the compile would find no
        // function.
        AutoUpdate = 1;
    }
    void TearDown() override
    {
        // The editor goes first because its close stores text in the shared globals. The forms are
        // destroyed last, which also takes those unloaded by the base tear-down.
        platform::Unload(UserFunEditorWindow);
        MainWindowFixture::TearDown();
        platform::DestroyUnloadedForms();
    }
    // Types a formula into the formula box and presses Enter; gives what the face's display shows.
    QString Calculate(CalcWindow& main, const QString& formula)
    {
        main.Activate.Raise();
        // Emptied first so that a second call does not type into the earlier formula.
        main.TxtFormula.SetText(QString());
        Type(main.TxtFormula, formula);
        Key(main.TxtFormula, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        RunDeferred(main);
        return PanelKeys[FacePanels::F0][0].Caption;
    }
};

TEST_F(EditorBesideMainWindow, TheEditorOpensBelowTheMainWindowWithTheStoredFunctions)
{
    CalcWindow& main = Open();
    UserFunSource = QStringLiteral("Func f(a)\r\n  Return a*2\r\nEnd Func\r\n");
    OpenUserFunEditor(0);
    FrmUserFun* w = UserFunEditorWindow.Loaded();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->Visible());
    EXPECT_EQ(UserFunEditorOpen, 1);
    EXPECT_EQ(w->TxtUserFun.Text(), UserFunSource);
    // Placed by the window-relative rule beside the main window; its first activation then
    // keeps it inside the work area.
    double top = 0, left = 0;
    // Only the left edge is compared exactly, since the activation may have moved the window
    // vertically.
    PopupBesideWindow(main.Top(), main.Left(), main.Width(), main.Height(), w->Width(), w->Height(),
                      WorkAreaOf(main), top, left);
    EXPECT_EQ(w->Left(), left);
    const WorkAreaPixels area = WorkAreaOf(main);
    // Pixels become window units at 15 each, with 15 pixels of slack: a work area starting at
    // pixel 40 allows a top down to 600 - 225 = 375.
    EXPECT_GE(w->Top(), area.Top * 15 - 15 * 15);
}

TEST_F(EditorBesideMainWindow, AFunctionWrittenInTheEditorIsUsedByTheFormulaBoxAndPrintsToThePane)
{
    CalcWindow& main = Open();
    OpenUserFunEditor(0);
    FrmUserFun& w = *UserFunEditorWindow.Loaded();
    w.TxtUserFun.SetText(QStringLiteral("Func twice(a)\r\n  Debug.Print a+100\r\n  Return a*2\r\nEnd Func\r\n"));
    QElapsedTimer clock;
    clock.start();
    // The timer stays enabled while the compile is pending. The time limit ends a wait that would
    // hang, and the assertion below then fails.
    while (w.TimerCtrl.Enabled() && clock.elapsed() < kWaitLimitMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    ASSERT_EQ(UserFunctionTable[0].Name, QStringLiteral("twice"));
    // The argument 21 gives 42 as the result and 121 in the pane, so the two checks cannot be met
    // by the same number.
    EXPECT_EQ(Calculate(main, QStringLiteral("twice(21)")), QStringLiteral("42."))
        << main.TxtMessage.Text().toStdString();
    EXPECT_TRUE(w.TxtUserFunMessage.Text().contains(QStringLiteral("121"))) << w.TxtUserFunMessage.Text().toStdString();
}

TEST_F(EditorBesideMainWindow, ClosingTheProgramWithTheEditorOpenKeepsItsText)
{
    CalcWindow& main = Open();
    OpenUserFunEditor(1);
    UserFunEditorWindow.Loaded()->TxtUserFun.SetText(QStringLiteral("(\"a\",\"b\")"));
    // A pattern table is stored only when the editor closes, so the text in PatternSource shows
    // that unloading the main window closed the editor properly.
    platform::Unload(main);
    QCoreApplication::processEvents();
    EXPECT_EQ(UserFunEditorWindow.Loaded(), nullptr);
    EXPECT_EQ(PatternSource, QStringLiteral("(\"a\",\"b\")"));
}

TEST_F(EditorBesideMainWindow, TheDragModeItemFollowsTheMainWindowsItem)
{
    CalcWindow& main = Open();
    OpenUserFunEditor(0);
    FrmUserFun& w = *UserFunEditorWindow.Loaded();
    // Read before the click so that the test holds from either starting state: checked ends as 0,
    // unchecked as 1.
    const bool before = main.MnuOLEDragMode.Checked();
    w.MnuOLEDragMode.Click.Raise();
    EXPECT_EQ(main.MnuOLEDragMode.Checked(), !before);
    EXPECT_EQ(w.MnuOLEDragMode.Checked(), !before);
    EXPECT_EQ(OLEDragMode, before ? 0 : 1);
}

}  // namespace
