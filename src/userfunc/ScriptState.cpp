#include "userfunc/ScriptState.h"

#include <sys/resource.h>

#include <algorithm>
#include <cstdint>

#include "common/TextHelpers.h"
#include "platform/runtime/CodePage.h"
#include "platform/runtime/FreshStart.h"
#include "userfunc/UserFunEditorServices.h"

int16_t UserFunMode = 0;
int16_t MemoOpen = 0;
int32_t CurrentFunction = 0;
int32_t ErrorJumpLine = 0;
int16_t ErrorJumpPending = 0;
int16_t DebugScrollPending = 0;
int16_t SkipEditorChangeOnError = 0;
int16_t SkipEditorChange = 0;
int16_t KeepVariablesView = 0;
int16_t EditorHasFocus = 0;
int16_t ElseIfFailed = 0;
int32_t BlockNesting = 0;
int32_t NestedAborts = 0;
int32_t ErrMessageCount = 0;

// A fresh start puts these back as the program starts with them.
static const platform::FreshStart fresh(UserFunMode, MemoOpen, CurrentFunction, ErrorJumpLine,
    ErrorJumpPending, DebugScrollPending, SkipEditorChangeOnError, SkipEditorChange,
    KeepVariablesView, EditorHasFocus, ElseIfFailed, BlockNesting, NestedAborts, ErrMessageCount);

UserFunEditorServices& UserFunEditorHooks()
{
    static UserFunEditorServices hooks;
    return hooks;
}

LocalTable* GlobalLocals()
{
    static LocalTable global{{}, true};
    return &global;
}

// A fresh start puts these back as the program starts with them.
static const platform::FreshStart freshTables(UserFunEditorHooks(), *GlobalLocals());

QString NarrowLower(const QString& text)
{
    return platform::LCase(platform::StrConv(text, platform::ConvNarrow));
}

void OpenEditorForDebug()
{
    UserFunEditorServices& editor = UserFunEditorHooks();
    // What the caller asks next (the pane scrolled to its end, the caret put on the error's
    // line) is done by the window's timer.
    editor.WakeTimer();
    if (UserFunEditorOpen == 1 && UserFunMode == 0)
        return;
    if (UserFunEditorOpen == 1)
        UserFunctionHooks().UnloadUserFunEditor();
    UserFunMode = 0;
    editor.PlaceEditor();
}

namespace {

uintptr_t OutermostFrame = 0;
const platform::FreshStart freshFrame(OutermostFrame);

uintptr_t BudgetBytes()
{
    static const uintptr_t budget = [] {
        uintptr_t bytes = uintptr_t(4) << 20;
        rlimit limit{};
        if (getrlimit(RLIMIT_STACK, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
            bytes = std::min<uintptr_t>(bytes, uintptr_t(limit.rlim_cur / 2));
        return bytes;
    }();
    return budget;
}

}  // namespace

void StackBudget::NoteOutermost(const void* frame)
{
    OutermostFrame = reinterpret_cast<uintptr_t>(frame);
}

bool StackBudget::Exhausted(const void* frame)
{
    const uintptr_t here = reinterpret_cast<uintptr_t>(frame);
    // The stack grows downwards.
    return OutermostFrame != 0 && here < OutermostFrame && OutermostFrame - here > BudgetBytes();
}
