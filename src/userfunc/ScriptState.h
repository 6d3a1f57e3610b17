#pragma once
// The shared state of the script module (user functions and the pattern-match table) and the
// debug pane that the statements write into: the pane of the open editor window, or DebugText
// while the window is closed.
#include <QString>
#include <cstdint>
#include <vector>

#include "common/VariableTable.h"
#include "common/services/UserFunctionServices.h"

// A user function's local variables, or the global table. Entries are appended in order and
// never removed, so the end of the vector is the end of the used part (at most 1000 entries).
struct LocalTable {
    std::vector<VarEntry> Entries;
    // True for the stand-in of the global VariableTable used as a local scope.
    bool Global = false;
};
// The global VariableTable seen as the local table of code that runs at the formula level.
LocalTable* GlobalLocals();

// Which text the editor window edits: 0 the user functions, 1 the pattern-match table.
extern int16_t UserFunMode;
// 1 while the rich-text memo window is open (set by that window).
extern int16_t MemoOpen;
// The UserFunctionTable index of the running function (-1 before a run from the editor).
extern int32_t CurrentFunction;
// The source line of the last script error and the requests the editor's timer carries out.
extern int32_t ErrorJumpLine;
extern int16_t ErrorJumpPending;
extern int16_t DebugScrollPending;
// Marks shared with the editor window and the editing surface.
extern int16_t SkipEditorChangeOnError;
// 1 while AutoRun runs at the first activation: the editors' Change handling stays out.
extern int16_t SkipEditorChange;
extern int16_t KeepVariablesView;
extern int16_t EditorHasFocus;
// 1 when the last ElseIf test failed (malformed line or an error value).
extern int16_t ElseIfFailed;

// The upper bound of nested user-function calls: a deeper call fails like a run-time failure
// instead of exhausting the stack (the script language has no loops, so users iterate by
// recursion and an endless one must end with a message).
inline constexpr int32_t MaxCallDepth = 400;
// The upper bound of nested If structures and block loops inside the calls that run.
inline constexpr int32_t MaxBlockNesting = 2000;
// The number of block loops (RunBlockBody) that run.
extern int32_t BlockNesting;

// A second bound on the same nesting, by the stack the running calls take: an outermost call
// notes where its stack begins, and nested calls and blocks stop like the depth bounds do once
// they use more than half of the stack the system allows (at most 4 MB), whatever the build's
// frame sizes are.
class StackBudget {
public:
    // Notes the outermost call's stack position (while no user function runs).
    static void NoteOutermost(const void* frame);
    // True when the frame lies beyond the budget.
    static bool Exhausted(const void* frame);
};

// Counters that let a statement loop tell what happened during one of its statements: the
// number of calls that ended with an abort raised inside their own body, and the number of
// ErrMessage.Print statements run.
extern int32_t NestedAborts;
extern int32_t ErrMessageCount;

// The narrow, lower-case form in which scripts and names are compared.
QString NarrowLower(const QString& text);

// Opens the editor in user-function mode for debug output: creates it when it is closed,
// reloads it when it shows the pattern table.
void OpenEditorForDebug();
