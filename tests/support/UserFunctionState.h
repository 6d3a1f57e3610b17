#pragma once
// The state of the script module (user functions and the pattern-match table) as a new process
// has it.
#include "support/FormulaState.h"
#include "userfunc/FunctionTable.h"
#include "userfunc/PatternMatch.h"
#include "userfunc/ScriptState.h"
#include "userfunc/UserFunEditorServices.h"

// The editor window's services as the program starts with them, taken before any test runs.
inline const UserFunEditorServices kFreshUserFunEditorHooks = UserFunEditorHooks();

// The formula engine's state too.
inline void ResetUserFunctionState()
{
    ResetFormulaState();
    UserFunEditorHooks() = kFreshUserFunEditorHooks;
    Fresh(UserFunctionTable);
    NormalizedSource.clear();
    CompiledKeyList = QStringLiteral("\r\n");
    FunctionComboNames = QStringLiteral("\r\n");
    LastPatternKey.clear();
    Fresh(LastPatternAnswer);
    UserFunMode = 0;
    MemoOpen = 0;
    CurrentFunction = 0;
    ErrorJumpLine = 0;
    ErrorJumpPending = 0;
    DebugScrollPending = 0;
    SkipEditorChangeOnError = 0;
    SkipEditorChange = 0;
    KeepVariablesView = 0;
    EditorHasFocus = 0;
    ElseIfFailed = 0;
    BlockNesting = 0;
    NestedAborts = 0;
    ErrMessageCount = 0;
    *GlobalLocals() = LocalTable{{}, true};
}
