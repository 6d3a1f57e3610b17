/*
 * Directs text, keys, focus and caret moves to the editor that is current. EditTarget chooses
 * between the main window, the user-function editor and the memo, and within the main window
 * TextMode chooses the box. The senders look the target up anew on each call, give up when there
 * is none, and give it the focus before they send anything. The commands for the formula boxes
 * ignore EditTarget and go by TextMode alone. The rest selects text, cuts an operand out of a
 * string, or resets input state.
 */
#include "mainwin/EditTarget.h"

#include "common/Settings.h"
#include "common/StateStore.h"
#include "common/TextHelpers.h"
#include "common/services/EditKeyState.h"
#include "common/services/EditingServices.h"
#include "common/services/FaceServices.h"
#include "common/services/KeyCatcherKeys.h"
#include "common/services/KeypadServices.h"
#include "common/services/MainWindowServices.h"
#include "common/services/MemoServices.h"
#include "common/services/UserFunctionServices.h"
#include "formula/FlatEvaluator.h"
#include "mainwin/EditorHistory.h"
#include "mainwin/EditorWindow.h"
#include "platform/runtime/FreshStart.h"
#include "platform/shell/Screens.h"
#include "platform/ui/Control.h"
#include "platform/ui/TextBox.h"
#include "userfunc/UserFunEditorServices.h"

int32_t CursorPos[2] = {0, 0};

// A fresh start puts it back as the program starts with it.
static const platform::FreshStart fresh(CursorPos);

namespace {

// The main-window editor that typing reaches: TextMode 0, 1, 2 or 4 (never the clipboard box).
FormulaBoxAccess* TypingBox()
{
    if (TextMode == 3)
        return nullptr;
    return BoxAccess(EditorBox(TextMode));
}

// The target of TypeToEditor and InsertEditorText: `memo` says whether the memo counts.
FormulaBoxAccess* TypingTarget(bool memo)
{
    switch (EditTarget) {
    case 0:
        return TypingBox();
    case 1:
        return UserFunEditorHooks().EditorBox();
    case 2:
        return memo ? MemoHooks().RichEditBox() : nullptr;
    default:
        return nullptr;
    }
}

// The current formula box of the keypad commands: TxtFormula, TxtMFormula or TxtMVal.
FormulaBoxAccess* FormulaEditor()
{
    if (TextMode == 0 || TextMode == 1 || TextMode == 4)
        return BoxAccess(EditorBox(TextMode));
    return nullptr;
}

}  // namespace

int16_t GetEditTarget(FormulaBoxAccess*& target)
{
    switch (EditTarget) {
    case 0: {
        platform::TextBox* box = EditorBox(TextMode);
        if (TextMode < 0 || TextMode > 4)
            return 1;
        target = BoxAccess(box);
        return 0;
    }
    case 1:
        target = UserFunEditorHooks().EditorBox();
        return 0;
    case 2:
        target = MemoHooks().RichEditBox();
        return 0;
    default:
        target = nullptr;
        return 0;
    }
}

void TypeToEditor(const QString& text)
{
    if (BarUp == 0)
        return;
    FormulaBoxAccess* target = TypingTarget(true);
    if (!target)
        return;
    target->SetFocus();
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A surrogate pair is sent as one character, so a text of one letter and one emoji has
        // three units but makes two SendChar calls. The extra step at the end of the loop skips
        // the second half of the pair.
        const qsizetype n = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        // Set again before each character, so that every one of them is marked as typed by the
        // program.
        ProgramKeyFlag = 1;
        target->SendChar(SafeAsc(text.mid(i, n)));
        i += n - 1;
    }
}

void InsertEditorText(const QString& text, int16_t remember)
{
    if (BarUp == 0)
        return;
    EditingHooks().HideCompletion();
    FormulaBoxAccess* target = TypingTarget(false);
    if (!target)
        return;
    target->SetFocus();
    // Collapses the selection to its end, so the insertion below adds to the selected text instead
    // of replacing it.
    EditingHooks().SetSelection(*target, EditingHooks().GetSelEnd(*target), 0);
    if (remember != 0) {
        TypedPrefix = text;
        // Must be read before the insertion, as it marks where the inserted word begins.
        PrefixStart = EditingHooks().GetSelEnd(*target);
    }
    target->SetSelText(text);
}

void SendKeyToEditor(int16_t keyCode)
{
    if (BarUp == 0)
        return;
    FormulaBoxAccess* target = nullptr;
    // Both tests are needed: a return of 0 can still come with a null target.
    if (GetEditTarget(target) != 0 || !target)
        return;
    target->SetFocus();
    ProgramKeyFlag = 1;
    target->SendKeyDown(keyCode);
}

void DeleteEditorSel()
{
    EditingHooks().HideCompletion();
    FormulaBoxAccess* box = FormulaEditor();
    if (!box)
        return;
    box->SetFocus();
    // The backup and the undo copy are taken before the text changes. The caret is then saved
    // first because SelectSavedLine works from the saved position.
    SetBackUpFormula(0);
    KeypadHooks().SaveUndoState();
    EditingHooks().SaveCaretPos(*box);
    EditingHooks().SelectSavedLine(*box);
    box->SetSelText(QString());
}

void MoveCaretBack(int32_t count)
{
    EditingHooks().HideCompletion();
    if (FormulaBoxAccess* box = FormulaEditor())
        EditingHooks().MoveCaretLeft(*box, count);
}

void FocusEditTarget()
{
    FormulaBoxAccess* target = nullptr;
    if (GetEditTarget(target) == 0 && target)
        target->SetFocus();
}

void FocusInputTarget()
{
    // With the panel open and direct input off, neither branch applies and the focus stays where
    // it is.
    if (BarUp == 0) {
        if (platform::Control* key = Editors().GetKey)
            key->SetFocus();
    }
    if (DirectInput == 1 && BarUp == 1)
        FocusEditTarget();
}

void SelectTail(FormulaBoxAccess& box, int32_t count)
{
    const int32_t n = static_cast<int32_t>(box.Text().size());
    if (count > 0 && count < n) {
        // For a text of 10 characters and a count of 3, the selection starts at 7. The other kind
        // of box first gets a bare caret there, and the selection is then built from the position
        // it reports back.
        if (UsesSelProperties(box)) {
            box.SetSelection(n - count, count);
        } else {
            box.SetSel(n - count, n - count);
            int32_t start = 0, end = 0;
            box.GetSel(start, end);
            box.SetSel(start, start + count);
            box.ScrollCaret();
        }
        return;
    }
    box.SetSelection(0, n);
}

void MoveCaretToEnd(FormulaBoxAccess& box)
{
    box.SetSelection(static_cast<int32_t>(box.Text().size()), 0);
}

void MoveCaretToEnd(platform::TextBox& box) { box.SetSelStart(static_cast<int32_t>(box.Text().size())); }

QString OperandAt(const QString& text, int32_t position)
{
    // Positions are 1-based, hence the i - 1 in each access. In "12+345", position 5 walks back to
    // the "+" at 3, so the start is 4 and the result "345"; position 3 gives the same. Position 2
    // meets no operator going back, stops before the "+" and gives "12".
    const int32_t n = static_cast<int32_t>(text.size());
    if (n <= 1)
        return text;
    // Back from the position to the first operator character; the operand starts after it.
    int32_t start = 1;
    for (int32_t i = std::min(position, n); i >= 1; --i) {
        if (IsOperatorChar(text.at(i - 1))) {
            start = i + 1;
            break;
        }
    }
    // At most one character is left. After a trailing operator, as in "12+" at position 3, the
    // start is 4 and the result is empty.
    if (start >= n)
        return text.mid(start - 1);
    // Forward from the start to the next operator character.
    int32_t stop = n + 1;
    for (int32_t i = start; i <= n; ++i) {
        if (IsOperatorChar(text.at(i - 1))) {
            stop = i;
            break;
        }
    }
    return text.mid(start - 1, stop - start);
}

void EndAlphaMode(int32_t flag)
{
    if (flag == 1) {
        if (AlphaMode == 1)
            EditingHooks().ShowInputMode(0);
        AlphaMode = 0;
    }
    // The collected digits go whatever the flag is; with a flag other than 1 the letter mode
    // itself stays on.
    AlphaKeys.clear();
}

void NoteCursorPos()
{
    const QPoint p = platform::shell::GetCursorPos();
    CursorPos[0] = p.x();
    CursorPos[1] = p.y();
}

void ResetFaceInput()
{
    FaceInput.PendingKey = -1;
    FaceInput.ButtonHeld = 0;
    FaceInput.FireOn = 0;
    FaceInput.PressPhase = 0;
    FaceInput.PressMode = 0;
    CatcherKeys.Forget();
    MarkPopupPending = 0;
    FaceHooks().ResetPressAndHover();
}
