// The editor window's life: its first activation, the two modes, the close that stores (or,
// for a window never activated, does not store) the text, the settings in Qx_pos.ini, the undo
// snapshots, the buttons and a pattern table handed in while the table is open.
#include "EditorWindowFixture.h"

#include "common/CommandLine.h"
#include "common/WindowHelpers.h"
#include "support/WriteCalls.h"

namespace {

const char* const kTwoFunctions[] = {"Func f(a)", "  Return a*2", "End Func", "Func g(a, b)", "  Return a+b",
                                     "End Func"};

QString TwoFunctions()
{
    QString text;
    for (const char* line : kTwoFunctions)
        text += QString::fromUtf8(line) + kCrLf;
    return text;
}

// ---- Opening and the two modes ----

TEST_F(EditorWindowTest, FirstActivationFillsTheEditorCompilesAndListsTheFunctions)
{
    UserFunSource = TwoFunctions();
    DebugText = QStringLiteral("earlier output") + kCrLf;
    FrmUserFun& w = Open(0);
    EXPECT_EQ(UserFunEditorOpen, 1);
    EXPECT_EQ(w.Caption(), QStringLiteral("ユーザー定義関数"));
    EXPECT_EQ(w.TxtUserFun.Text(), TwoFunctions());
    EXPECT_EQ(w.TxtUserFunMessage.Text(), DebugText);
    ASSERT_EQ(w.LstUserFunc.ListCount(), 2);
    EXPECT_EQ(w.LstUserFunc.List(0), QStringLiteral("f(a)"));
    EXPECT_EQ(w.LstUserFunc.List(1), QStringLiteral("g(a, b)"));
    EXPECT_EQ(UndoSnaps[0][0].Text, TwoFunctions());
    EXPECT_EQ(EditTarget, 1);
    EXPECT_TRUE(w.MnuAutoUpdate.Enabled());
    EXPECT_TRUE(w.MnuAutoUpdate.Checked());
}

TEST_F(EditorWindowTest, PatternModeShowsTheTableAndTheOtherModeReloadsTheWindow)
{
    UserFunSource = TwoFunctions();
    PatternSource = QStringLiteral("(\"hi\",\"hello\")") + kCrLf;
    FrmUserFun& table = Open(1);
    EXPECT_EQ(table.Caption(), QStringLiteral("パターンマッチ"));
    EXPECT_EQ(table.TxtUserFun.Text(), PatternSource);
    EXPECT_FALSE(table.MnuAutoUpdate.Enabled());
    EXPECT_FALSE(table.MnuErrJump.Enabled());
    table.TxtUserFun.SetText(QStringLiteral("(\"x\",\"y\")"));

    // Asking for the functions closes the table (storing it) and opens a fresh window.
    FrmUserFun& functions = Open(0);
    EXPECT_EQ(PatternSource, QStringLiteral("(\"x\",\"y\")"));
    EXPECT_EQ(functions.Caption(), QStringLiteral("ユーザー定義関数"));
    EXPECT_EQ(functions.TxtUserFun.Text(), TwoFunctions());
    EXPECT_EQ(UserFunMode, 0);
}

// ---- C20: the pattern template and the run button of the table ----

TEST_F(EditorWindowTest, UpdateInAnEmptyPatternEditorInsertsTheSampleTable)
{
    FrmUserFun& w = Open(1);
    w.BtnUpdate.Click.Raise();
    EXPECT_EQ(w.TxtUserFun.Text(),
              QStringLiteral("(\"1\",\"First\",\"January\",\"睦月\")\r\n(\"2\",\"Second\",\"February\",\"如月\")\r\n"
                             "(\"3\",\"Third\",\"March\",\"弥生\")\r\n"));
}

TEST_F(EditorWindowTest, UpdateWithTextPresentAndRunInPatternModeChangeNothing)
{
    PatternSource = QStringLiteral("(\"a\",\"b\")");
    FrmUserFun& w = Open(1);
    const QString pane = w.TxtUserFunMessage.Text();
    w.BtnUpdate.Click.Raise();
    w.BtnRun.Click.Raise();
    EXPECT_EQ(w.TxtUserFun.Text(), PatternSource);
    EXPECT_EQ(w.TxtUserFunMessage.Text(), pane);
    EXPECT_TRUE(UserFunSource.isEmpty());
}

// ---- C21: Qx_pos.ini ----

TEST_F(EditorWindowTest, MissingSettingsGiveTheDefaultSizeAndSplitters)
{
    FrmUserFun& w = Open(0);
    EXPECT_EQ(w.Width(), 9200);
    EXPECT_EQ(w.Height(), 6000);
    EXPECT_EQ(w.Separate_1, 6000);
    // The horizontal splitter follows the list, which shows whole items only.
    EXPECT_LE(w.Separate_0, 4000);
    EXPECT_GT(w.Separate_0, 3500);
    EXPECT_EQ(w.HScrlSize.Value(), 1);
    EXPECT_EQ(w.TxtUserFun.FontSize(), 15);
    EXPECT_EQ(AutoUpdate, 1);
}

struct StoredFontSize {
    const char* stored;
    int value;       // the bar after the first activation
    double font;     // the boxes' font size
    const char* written;
};

TEST_F(EditorWindowTest, TheStoredFontSizeIsClampedToTheBarAndWrittenBack)
{
    const StoredFontSize cases[] = {
        {"0", 1, 15, "1"}, {"500", 300, 314, "300"}, {"7", 7, 21, "7"}, {"4123.5", 300, 314, "300"}};
    for (const StoredFontSize& c : cases) {
        SCOPED_TRACE(c.stored);
        WritePositions(QStringLiteral("HScrlSize=") + QString::fromUtf8(c.stored) + kCrLf);
        FrmUserFun& w = Open(0);
        EXPECT_EQ(w.HScrlSize.Value(), c.value);
        EXPECT_EQ(w.TxtUserFun.FontSize(), c.font);
        EXPECT_EQ(w.LstUserFunc.FontSize(), c.font);
        EXPECT_EQ(w.TxtUserFunMessage.FontSize(), c.font);
        CloseUserFunEditor();
        EXPECT_EQ(Position("HScrlSize"), QString::fromUtf8(c.written));
    }
}

TEST_F(EditorWindowTest, AnyStoredAutoUpdateOtherThanZeroReadsAsOne)
{
    for (const auto& [stored, read] : {std::pair{"7", 1}, std::pair{"0", 0}, std::pair{"-3", 1}}) {
        SCOPED_TRACE(stored);
        WritePositions(QStringLiteral("AutoUpdate=") + QString::fromUtf8(stored) + kCrLf);
        FrmUserFun& w = Open(0);
        EXPECT_EQ(AutoUpdate, read);
        EXPECT_EQ(w.MnuAutoUpdate.Checked(), read == 1);
        CloseUserFunEditor();
        EXPECT_EQ(Position("AutoUpdate"), QString::number(read));
    }
}

TEST_F(EditorWindowTest, StoredSizeAndSplittersComeBackAtTheNextOpening)
{
    WritePositions(QStringLiteral("Width=10500\r\nHeight=7000\r\nSeparate_1=5000\r\nHScrlSize=20\r\n"));
    FrmUserFun& w = Open(0);
    EXPECT_EQ(w.Width(), 10500);
    EXPECT_EQ(w.Height(), 7000);
    EXPECT_EQ(w.Separate_1, 5000);
    const float top = w.Separate_0;
    {
        // The window's keys go into the file in one write.
        const WriteLog log;
        CloseUserFunEditor();
        EXPECT_EQ(WriteLog::Replaced(), QStringList{PositionFile()});
    }
    EXPECT_EQ(Position("Width"), QStringLiteral("10500"));
    EXPECT_EQ(Position("Height"), QStringLiteral("7000"));
    EXPECT_EQ(Position("Separate_1"), QStringLiteral("5000"));
    // The splitter over the debug pane stays where it was, opening after opening.
    for (int i = 0; i < 3; ++i) {
        FrmUserFun& again = Open(0);
        EXPECT_EQ(again.Separate_0, top);
        CloseUserFunEditor();
    }
}

// Closed maximised, the window saves the size it had before the maximise: the stored one, or
// the one it was sized to since.
TEST_F(EditorWindowTest, ClosingWhileMaximisedSavesTheSizeBeforeTheMaximise)
{
    WritePositions(QStringLiteral("Width=9900\r\nHeight=6600\r\n"));
    FrmUserFun& w = Open(0);
    w.SetWindowState(platform::StateMaximized);
    QCoreApplication::processEvents();
    ASSERT_EQ(w.WindowState(), platform::StateMaximized);
    CloseUserFunEditor();
    EXPECT_EQ(Position("Width"), QStringLiteral("9900"));
    EXPECT_EQ(Position("Height"), QStringLiteral("6600"));
    FrmUserFun& again = Open(0);
    again.Move(again.Left(), again.Top(), 10500, 7200);
    QCoreApplication::processEvents();
    again.SetWindowState(platform::StateMaximized);
    QCoreApplication::processEvents();
    ASSERT_EQ(again.WindowState(), platform::StateMaximized);
    CloseUserFunEditor();
    EXPECT_EQ(Position("Width"), QStringLiteral("10500"));
    EXPECT_EQ(Position("Height"), QStringLiteral("7200"));
    EXPECT_NE(Position("Separate_0"), QStringLiteral("(missing)"));
    EXPECT_EQ(Position("HScrlSize"), QStringLiteral("1"));
    EXPECT_EQ(Position("AutoUpdate"), QStringLiteral("1"));
}

// ---- The close ----

TEST_F(EditorWindowTest, TheCloseCompilesAndStoresTheEditedFunctions)
{
    AutoUpdate = 0;
    WritePositions(QStringLiteral("AutoUpdate=0\r\n"));
    FrmUserFun& w = Open(0);
    w.TxtUserFun.SetText(TwoFunctions());
    RunDeferred(w);
    EXPECT_TRUE(UserFunSource.isEmpty());
    CloseUserFunEditor();
    EXPECT_EQ(UserFunSource, TwoFunctions());
    EXPECT_EQ(UserFunctionTable[1].Name, QStringLiteral("g"));
    EXPECT_EQ(UserFunEditorOpen, 0);
}

TEST_F(EditorWindowTest, CancelGoesBackToTheOpeningTextAndCompilesIt)
{
    UserFunSource = TwoFunctions();
    FrmUserFun& w = Open(0);
    w.TxtUserFun.SetText(QStringLiteral("Func h()\r\n  Return 1\r\nEnd Func\r\n"));
    RunDeferred(w);
    ASSERT_EQ(UserFunctionTable[0].Name, QStringLiteral("h"));
    w.CmdCancel.Click.Raise();
    platform::DestroyUnloadedForms();
    EXPECT_EQ(UserFunEditorWindow.Loaded(), nullptr);
    EXPECT_EQ(UserFunSource, TwoFunctions());
    EXPECT_EQ(UserFunctionTable[0].Name, QStringLiteral("f"));
    EXPECT_EQ(UserFunctionTable[1].Name, QStringLiteral("g"));
}

TEST_F(EditorWindowTest, ThePatternTableIsStoredAtTheCloseOnly)
{
    PatternSource = QStringLiteral("(\"a\",\"b\")");
    FrmUserFun& w = Open(1);
    w.TxtUserFun.SetText(QStringLiteral("(\"c\",\"d\")"));
    RunDeferred(w);
    EXPECT_EQ(PatternSource, QStringLiteral("(\"a\",\"b\")"));
    CloseUserFunEditor();
    EXPECT_EQ(PatternSource, QStringLiteral("(\"c\",\"d\")"));
    EXPECT_TRUE(UserFunSource.isEmpty());
}

// ---- F1: a window loaded but never activated ----

TEST_F(EditorWindowTest, AWindowNeverActivatedStoresNothingWhenTheProgramCloses)
{
    UserFunSource = TwoFunctions();
    PatternSource = QStringLiteral("(\"a\",\"b\")");
    CompileUserFunctions(0);
    DebugText = QStringLiteral("out") + kCrLf + QStringLiteral("stale");
    for (int16_t mode : {0, 1}) {
        SCOPED_TRACE(mode);
        UserFunMode = mode;
        // Reaching the window's controls loads it hidden; the exit's save then unloads it.
        platform::Form* form = UserFunctionHooks().UserFunEditorForm();
        ASSERT_NE(form, nullptr);
        EXPECT_FALSE(form->Visible());
        EXPECT_EQ(UserFunEditorOpen, 0);
        UserFunctionHooks().UnloadUserFunEditor();
        platform::DestroyUnloadedForms();
        EXPECT_EQ(UserFunSource, TwoFunctions());
        EXPECT_EQ(PatternSource, QStringLiteral("(\"a\",\"b\")"));
        EXPECT_EQ(UserFunctionTable[0].Name, QStringLiteral("f"));
    }
    // The stale last line went from the kept text, not from the empty pane.
    EXPECT_EQ(DebugText, QStringLiteral("out") + kCrLf);
}

TEST_F(EditorWindowTest, OpeningAWindowThatWasLoadedButNeverActivatedKeepsTheText)
{
    UserFunSource = TwoFunctions();
    UserFunMode = 0;
    UserFunctionHooks().UserFunEditorForm();
    ASSERT_NE(UserFunEditorWindow.Loaded(), nullptr);
    // The placement unloads the hidden window before it opens a fresh one.
    FrmUserFun& w = Open(0);
    EXPECT_EQ(UserFunSource, TwoFunctions());
    EXPECT_EQ(w.TxtUserFun.Text(), TwoFunctions());
    EXPECT_EQ(w.LstUserFunc.ListCount(), 2);
}

// ---- F2: a pattern table handed in while the table is open ----

TEST_F(EditorWindowTest, APatternFileHandedInWhileTheTableIsOpenReachesTheEditor)
{
    const QString file = folders.UserFolder() + QStringLiteral("new.ZPM");
    WriteText(file, QStringLiteral("(\"new\",\"table\")"));
    PatternSource = QStringLiteral("(\"old\",\"table\")");
    FrmUserFun& w = Open(1);
    HandOffText = QLatin1Char('"') + file + QLatin1Char('"');
    ProcessCommandLine(2);
    EXPECT_EQ(w.TxtUserFun.Text(), QStringLiteral("(\"new\",\"table\")"));
    // Undo brings the old table back.
    w.BtnUndo.Click.Raise();
    EXPECT_EQ(w.TxtUserFun.Text(), QStringLiteral("(\"old\",\"table\")"));
    // Cancel keeps the table that was handed in.
    w.CmdCancel.Click.Raise();
    platform::DestroyUnloadedForms();
    EXPECT_EQ(PatternSource, QStringLiteral("(\"new\",\"table\")"));
}

TEST_F(EditorWindowTest, AHandedInPatternFileLeavesTheFunctionEditorAlone)
{
    const QString file = folders.UserFolder() + QStringLiteral("new.ZPM");
    WriteText(file, QStringLiteral("(\"new\",\"table\")"));
    UserFunSource = TwoFunctions();
    FrmUserFun& w = Open(0);
    HandOffText = QLatin1Char('"') + file + QLatin1Char('"');
    ProcessCommandLine(2);
    EXPECT_EQ(w.TxtUserFun.Text(), TwoFunctions());
    CloseUserFunEditor();
    EXPECT_EQ(PatternSource, QStringLiteral("(\"new\",\"table\")"));
    EXPECT_EQ(UserFunSource, TwoFunctions());
}

// ---- Undo snapshots (C22) ----

TEST_F(EditorWindowTest, FiveUndosInARowBringBackTheTextFromBeforeTheFirst)
{
    FrmUserFun& w = Open(1);
    const QString texts[] = {QStringLiteral("t0"), QStringLiteral("t1"), QStringLiteral("t2"),
                             QStringLiteral("t3"), QStringLiteral("t4")};
    w.TxtUserFun.SetText(texts[0]);
    for (int i = 1; i < 5; ++i) {
        w.SetBackUpUserFun(0);
        w.TxtUserFun.SetText(texts[i]);
    }
    const QString expected[] = {QStringLiteral("t3"), QStringLiteral("t2"), QStringLiteral("t1"),
                                QStringLiteral("t0"), QStringLiteral("t4")};
    for (const QString& e : expected) {
        w.BtnUndo.Click.Raise();
        EXPECT_EQ(w.TxtUserFun.Text(), e);
    }
    EXPECT_EQ(UndoSnapshotPending, 1);
}

TEST_F(EditorWindowTest, SnapshotsSkipAnEmptyOrUnchangedTextAndUndoOfANewRunShowsTheOpeningText)
{
    PatternSource = QStringLiteral("opening");
    UndoSnaps[1][0].Text = PatternSource;
    FrmUserFun& w = Open(1);
    w.SetBackUpUserFun(0);
    EXPECT_TRUE(UndoSnaps[1][1].Text.isEmpty());
    w.TxtUserFun.SetText(QString());
    w.SetBackUpUserFun(0);
    EXPECT_TRUE(UndoSnaps[1][1].Text.isEmpty());
    // A cut in an empty box does nothing at all.
    w.Cut();
    EXPECT_TRUE(UndoSnaps[1][1].Text.isEmpty());
}

TEST_F(EditorWindowTest, ClearDeletesTheSelectionOrTheWholeTextAndCanBeUndone)
{
    FrmUserFun& w = Open(1);
    w.TxtUserFun.SetText(QStringLiteral("abcdef"));
    w.TxtUserFun.SetSelStart(2);
    w.TxtUserFun.SetSelLength(2);
    w.BtnClear.Click.Raise();
    EXPECT_EQ(w.TxtUserFun.Text(), QStringLiteral("abef"));
    w.BtnClear.Click.Raise();
    EXPECT_EQ(w.TxtUserFun.Text(), QString());
    w.BtnUndo.Click.Raise();
    EXPECT_EQ(w.TxtUserFun.Text(), QStringLiteral("abef"));
    w.BtnUndo.Click.Raise();
    EXPECT_EQ(w.TxtUserFun.Text(), QStringLiteral("abcdef"));
}

TEST_F(EditorWindowTest, TheDebugPaneHasItsOwnClearAndUndo)
{
    DebugText = QStringLiteral("line 1") + kCrLf + QStringLiteral("line 2");
    FrmUserFun& w = Open(1);
    w.TxtUserFunMessage.SetFocus();
    ASSERT_EQ(w.TargetBox, 1);
    w.TxtUserFun.SetText(QStringLiteral("kept"));
    w.Clear();
    EXPECT_EQ(w.TxtUserFunMessage.Text(), QString());
    EXPECT_EQ(DebugText, QString());
    EXPECT_EQ(w.TxtUserFun.Text(), QStringLiteral("kept"));
    w.Undo();
    EXPECT_EQ(w.TxtUserFunMessage.Text(), QStringLiteral("line 1\r\nline 2"));
    EXPECT_EQ(DebugText, QStringLiteral("line 1\r\nline 2"));
}

// ---- Runs ----

TEST_F(EditorWindowTest, RunWithoutMainAddsTheSkeletonsAndCompilesThemSoonAfter)
{
    FrmUserFun& w = Open(0);
    w.BtnRun.Click.Raise();
    EXPECT_TRUE(w.TxtUserFun.Text().startsWith(QStringLiteral("Func AutoRun()")));
    EXPECT_TRUE(w.TxtUserFun.Text().contains(QStringLiteral("Func Main()")));
    RunDeferred(w);
    EXPECT_TRUE(UserFunSource.contains(QStringLiteral("Func Main()")));
    EXPECT_EQ(w.LstUserFunc.ListCount(), 2);
}

TEST_F(EditorWindowTest, DebugPrintOfAFunctionRunFromTheListShowsInThePane)
{
    UserFunSource = Text({"Func Main()", "  Debug.Print 6*7", "  Return 5", "End Func"});
    FrmUserFun& w = Open(0);
    ASSERT_EQ(w.LstUserFunc.ListCount(), 1);
    w.LstUserFunc.SetListIndex(0);
    w.LstUserFunc.DblClick.Raise();
    const QString pane = w.TxtUserFunMessage.Text();
    EXPECT_TRUE(pane.contains(QStringLiteral("42"))) << pane.toStdString();
    EXPECT_TRUE(pane.contains(QStringLiteral("5"))) << pane.toStdString();
    EXPECT_EQ(DebugText, pane);
}

// The window's 35 ms timer rests once a tick has left nothing to do; a debug statement that
// asks for the pane's scroll, a compile and a repaint of PicDummy wake it, and its next tick
// does what was asked.
TEST_F(EditorWindowTest, TheTimerRestsUntilItHasSomethingToDo)
{
    UserFunSource = Text({"Func Main()", "  Debug.Print 6*7", "  Return 5", "End Func"});
    FrmUserFun& w = Open(0);
    BusyCursor = 0;
    w.Timer.Tick.Raise();
    ASSERT_TRUE(w.Timer.Resting());

    // A run from the list prints into the pane: the timer wakes and scrolls it to its end.
    w.TxtUserFunMessage.SetSelStart(0);
    w.LstUserFunc.SetListIndex(0);
    w.LstUserFunc.DblClick.Raise();
    EXPECT_EQ(DebugScrollPending, 1);
    EXPECT_TRUE(w.Timer.Enabled());
    w.Timer.Tick.Raise();
    EXPECT_EQ(DebugScrollPending, 0);
    EXPECT_EQ(w.TxtUserFunMessage.SelStart(), w.TxtUserFunMessage.Text().size());
    EXPECT_TRUE(w.Timer.Resting());

    // A compile of the editor's text wakes it.
    w.TxtUserFun.SetText(Text({"Func k()", "  Return 3", "End Func"}));
    RunDeferred(w);
    w.Timer.Tick.Raise();
    ASSERT_TRUE(w.Timer.Resting());
    w.RunTimerCtrl(1, 1);
    w.TimerCtrl.Tick.Raise();
    EXPECT_TRUE(w.Timer.Enabled());

    // A repaint of PicDummy too; a timer switched off stays off.
    w.Timer.Tick.Raise();
    ASSERT_TRUE(w.Timer.Resting());
    w.PicDummy.Paint.Raise();
    EXPECT_EQ(EditorDummyPainted, 1);
    EXPECT_TRUE(w.Timer.Enabled());
    w.Timer.SetEnabled(false);
    w.PicDummy.Paint.Raise();
    EXPECT_FALSE(w.Timer.Enabled());
}

}  // namespace
