// The debug pane of the user functions: the open editor's message box, or the kept text while
// the editor is closed.
#include "common/TextHelpers.h"
#include "common/services/UserFunctionServices.h"

QString DebugPaneText()
{
    if (UserFunEditorOpen == 1)
        return UserFunctionHooks().TxtUserFunMessageText();
    return DebugText;
}

void SetDebugPaneText(const QString& text)
{
    if (UserFunEditorOpen == 1)
        UserFunctionHooks().SetTxtUserFunMessageText(text);
    else
        DebugText = text;
}

void SetDebugPaneToolTip(const QString& text)
{
    if (UserFunEditorOpen == 1)
        UserFunctionHooks().SetTxtUserFunMessageToolTip(text);
}

void SetErrJumpEnabled(bool enabled)
{
    if (UserFunEditorOpen == 1)
        UserFunctionHooks().SetUserFunMnuErrJumpEnabled(enabled ? 1 : 0);
}

void DropDebugLastLine()
{
    SetErrJumpEnabled(false);
    SetDebugPaneText(RemoveLastLine(DebugPaneText()));
    SetDebugPaneToolTip(QString());
}
