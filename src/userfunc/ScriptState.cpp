#include "userfunc/ScriptState.h"

#include "common/TextHelpers.h"
#include "platform/runtime/CodePage.h"
#include "userfunc/UserFunEditorServices.h"

int16_t UserFunMode = 0;
int16_t RichMemoOpen = 0;
int32_t CurrentFunction = 0;
int32_t ErrorJumpLine = 0;
int16_t ErrorJumpPending = 0;
int16_t DebugScrollPending = 0;
int16_t SkipEditorChangeOnError = 0;
int16_t KeepVariablesView = 0;
int16_t EditorHasFocus = 0;
QString RunArguments = QStringLiteral("\r\n");
int16_t ElseIfFailed = 0;
int32_t BlockNesting = 0;
int32_t NestedAborts = 0;
int32_t ErrMessageCount = 0;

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

QString NarrowLower(const QString& text)
{
    return platform::LCase(platform::StrConv(text, platform::ConvNarrow));
}

QString DebugPaneText()
{
    if (UserFunEditorOpen == 1)
        return UserFunEditorHooks().PaneText();
    return DebugText;
}

void SetDebugPaneText(const QString& text)
{
    if (UserFunEditorOpen == 1)
        UserFunEditorHooks().SetPaneText(text);
    else
        DebugText = text;
}

void SetDebugPaneToolTip(const QString& text)
{
    if (UserFunEditorOpen == 1)
        UserFunEditorHooks().SetPaneToolTip(text);
}

void SetErrJumpEnabled(bool enabled)
{
    if (UserFunEditorOpen == 1)
        UserFunEditorHooks().SetErrJumpEnabled(enabled);
}

void OpenEditorForDebug()
{
    UserFunEditorServices& editor = UserFunEditorHooks();
    if (UserFunEditorOpen == 1 && UserFunMode == 0)
        return;
    if (UserFunEditorOpen == 1)
        editor.UnloadEditor();
    UserFunMode = 0;
    editor.PlaceEditor();
}

void DropDebugLastLine()
{
    SetErrJumpEnabled(false);
    SetDebugPaneText(RemoveLastLine(DebugPaneText()));
    SetDebugPaneToolTip(QString());
}
