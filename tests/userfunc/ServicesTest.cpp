// The script services: AutoRun at start-up, taking over the editor's text (never from an editor
// that was not filled), opening the editor, runs from the editor and the call template.
#include "ScriptFixture.h"

#include "userfunc/Executor.h"
#include "userfunc/UserFunEditorServices.h"

namespace {

// A stand-in editor window that records what the script module asks of it.
struct FakeEditor {
    // Answers the EditorFilled hook. While it is false the script module must keep its stored
    // sources, whatever the text member holds.
    bool filled = false;
    QString text;
    QString pane;
    int32_t caret = 0;
    QStringList calls;
    QStringList list;

    FakeEditor() = default;
    // Install captures this in the hooks, so a copy would leave them pointing at the first object
    // while the copy's destructor cleared them.
    FakeEditor(const FakeEditor&) = delete;
    FakeEditor& operator=(const FakeEditor&) = delete;
    ~FakeEditor()
    {
        // The hooks must go before the object they point to. The editor table is replaced whole,
        // but of the function services just the three entries set by Install are reset, which
        // leaves its other entries alone.
        UserFunEditorHooks() = UserFunEditorServices{};
        UserFunctionHooks().UnloadUserFunEditor.Reset();
        UserFunctionHooks().TxtUserFunMessageText.Reset();
        UserFunctionHooks().SetTxtUserFunMessageText.Reset();
        UserFunEditorOpen = 0;
    }

    void Install()
    {
        UserFunEditorServices& h = UserFunEditorHooks();
        UserFunctionServices& messages = UserFunctionHooks();
        // Notes the mode at the moment of placing, so the mode has to be set before this hook is
        // called. The open flag is raised here because no real window does it.
        h.PlaceEditor = [this] {
            calls.append(QStringLiteral("place %1").arg(UserFunMode));
            UserFunEditorOpen = 1;
        };
        messages.UnloadUserFunEditor = [this] {
            calls.append(QStringLiteral("unload"));
            // With the flag lowered, the next open places the editor again instead of bringing it
            // to the front.
            UserFunEditorOpen = 0;
        };
        h.ShowEditorInFront = [this] { calls.append(QStringLiteral("front")); };
        h.EditorFilled = [this] { return filled; };
        h.EditorText = [this] { return text; };
        h.InsertAtEditorStart = [this](const QString& t) { text = t + text; };
        messages.TxtUserFunMessageText = [this] { return pane; };
        messages.SetTxtUserFunMessageText = [this](const QString& t) { pane = t; };
        h.PaneSelStart = [this] { return caret; };
        h.SetPaneSelStart = [this](int32_t c) { caret = c; };
        h.ClearFunctionList = [this] { list.clear(); };
        h.AddFunctionListItem = [this](const QString& item) { list.append(item); };
        // Records the request and runs nothing later, so a test sees the mode and interval but no
        // effect of the timer.
        h.RunTimerCtrl = [this](int16_t mode, int16_t interval) {
            calls.append(QStringLiteral("timer %1 %2").arg(mode).arg(interval));
        };
    }
};

class ServicesTest : public ScriptFixture {};

TEST_F(ServicesTest, AutoRunRunsWithoutLoadingTheEditor)
{
    Compile(Lines({"Func AutoRun()", "  Debug.Print \"ready\"", "  g.started = 1", "End Func"}));
    // A marker in the calculator's input; the run must leave it as it was.
    CalcStates[0].RegInp = QStringLiteral("42");
    DebugText.clear();
    RunAutoRun(QStringLiteral("AutoRun"));
    EXPECT_EQ(DebugText, QStringLiteral("AutoRun() > ready \r\n"));
    // The g. prefix makes the variable global, and it is stored under its bare name.
    EXPECT_EQ(VariableTable[0].Name, QStringLiteral("started"));
    EXPECT_EQ(CalcStates[0].RegInp, QStringLiteral("42"));
    EXPECT_EQ(UserFunEditorOpen, 0);
}

TEST_F(ServicesTest, AutoRunAddsItsSkeletonWhenMissing)
{
    const QString source = Lines({"Func f(x)", "  Return x", "End Func"});
    Compile(source);
    RunAutoRun(QStringLiteral("AutoRun"));
    // The skeleton goes before the existing source with one blank line between them.
    EXPECT_EQ(UserFunSource, QStringLiteral("Func AutoRun()\r\n  \r\nEnd Func\r\n\r\n") + source);
    // The key is in lower case with a line break on both sides, so the search matches a whole
    // entry and not part of a longer one.
    EXPECT_TRUE(CompiledKeyList.contains(QStringLiteral("\r\nautorun999999\r\n")));
    // Once listed, the skeleton is not added again.
    RunAutoRun(QStringLiteral("AutoRun"));
    EXPECT_EQ(UserFunSource.count(QStringLiteral("Func AutoRun()")), 1);
}

TEST_F(ServicesTest, TextOfAnEditorThatWasNeverFilledIsNeverTakenOver)
{
    FakeEditor editor;
    editor.Install();
    UserFunSource = Lines({"Func keep()", "  Return 1", "End Func"});
    PatternSource = QStringLiteral("(\"1\",\"one\")");
    const QString functions = UserFunSource;
    // Loaded but not filled: its empty box must not replace either text.
    UserFunMode = 0;
    CompileUserFunctions(1);
    StoreEditorText();
    UserFunMode = 1;
    StoreEditorText();
    EXPECT_EQ(UserFunSource, functions);
    EXPECT_EQ(PatternSource, QStringLiteral("(\"1\",\"one\")"));
    EXPECT_EQ(UserFunctionTable[0].Name, QStringLiteral("keep"));
    // Filled by its first activation: the edited text is taken over.
    editor.filled = true;
    editor.text = Lines({"Func edited()", "End Func"});
    UserFunMode = 0;
    CompileUserFunctions(1);
    EXPECT_EQ(UserFunSource, editor.text);
    EXPECT_EQ(UserFunctionTable[0].Name, QStringLiteral("edited"));
    EXPECT_EQ(editor.list, QStringList());
    UserFunMode = 1;
    // Once the editor is filled, an empty box is a real edit and clears the stored patterns.
    editor.text = QString();
    StoreEditorText();
    EXPECT_EQ(PatternSource, QString());
}

TEST_F(ServicesTest, OpenEditorSwitchesModeOrBringsItToTheFront)
{
    FakeEditor editor;
    editor.Install();
    OpenUserFunEditor(0);
    OpenUserFunEditor(1);
    OpenUserFunEditor(1);
    // The first open places mode 0, the change to mode 1 unloads and places again, and the
    // repeated mode 1 just brings the window to the front.
    EXPECT_EQ(editor.calls, (QStringList{"place 0", "unload", "place 1", "front"}));
    // Debug output reopens the editor on the user functions.
    editor.calls.clear();
    Compile(Lines({"Func p()", "  Debug.Print 3", "End Func"}));
    // The editor is open on the patterns here, so the print has to unload it and set the mode back
    // to 0.
    Eval("p()");
    EXPECT_EQ(editor.calls.first(), QStringLiteral("unload"));
    EXPECT_EQ(UserFunMode, 0);
    EXPECT_TRUE(editor.pane.endsWith(QStringLiteral("p() > [3] \r\n")));
}

TEST_F(ServicesTest, RunFromEditorInsertsSkeletonsOrRunsTheChosenFunction)
{
    FakeEditor editor;
    editor.Install();
    UserFunEditorOpen = 1;
    Compile(Lines({"Func add(a, b)", "  Return a + b", "End Func"}));
    FillUserFunList();
    EXPECT_EQ(editor.list, QStringList{"add(a, b)"});
    QString name = QStringLiteral("Main");
    // Index -1 means that no list item is chosen, so the run inserts the AutoRun and Main
    // skeletons and requests a timer action.
    RunFromEditor(name, -1, 1);
    EXPECT_TRUE(editor.text.startsWith(QStringLiteral("Func AutoRun()\r\n  \r\nEnd Func\r\n\r\nFunc Main()")));
    EXPECT_TRUE(editor.calls.contains(QStringLiteral("timer 1 1")));

    ShowCallTemplate(0);
    EXPECT_TRUE(editor.pane.endsWith(QStringLiteral("add(,)")));
    editor.pane = QStringLiteral("add(2,3)");
    // Caret 3 lies between the name and the bracket; the run still takes the arguments of the
    // whole line.
    editor.caret = 3;
    name = QStringLiteral("Main");
    RunFromEditor(name, 0, 1);
    // The name is also an output: it comes back as the function picked by the index.
    EXPECT_EQ(name, QStringLiteral("add"));
    EXPECT_EQ(editor.pane, QStringLiteral("add(2,3)\r\nadd(a, b) > [5] \r\n"));
    EXPECT_EQ(RunArguments, QStringLiteral("\r\nadd99998\r\n2,3\r\n"));
    // Running it again from the same line keeps one record, and the template offers the
    // arguments used last.
    editor.pane = QStringLiteral("add(4,3)");
    RunFromEditor(name, 0, 1);
    EXPECT_EQ(RunArguments, QStringLiteral("\r\nadd99998\r\n4,3\r\n"));
    ShowCallTemplate(0);
    EXPECT_TRUE(editor.pane.endsWith(QStringLiteral("add(4,3)")));
}

TEST_F(ServicesTest, StaleErrorLinesAreDroppedOnlyWithoutAPendingCompileError)
{
    DebugText = QStringLiteral("out\r\n\r\nerror[Line 1]");
    CompileErr.Flag = 1;
    ClearDebugErrorLine();
    EXPECT_EQ(DebugText, QStringLiteral("out\r\n\r\nerror[Line 1]"));
    CompileErr.Flag = 0;
    // The error line goes together with one line break before it, so the output keeps the break
    // that ends "out".
    ClearDebugErrorLine();
    EXPECT_EQ(DebugText, QStringLiteral("out\r\n"));
}

}  // namespace
