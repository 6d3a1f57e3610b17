/*
 * Decides what a typed character does before the box receives it: accept a completion word,
 * indent, calculate, or go in as text. EditKeyPress runs these steps in a fixed order, and each
 * may change the key for the next or set it to 0 once it is used up. Results for later steps
 * travel in shared flags such as CalcLineMode, RefillPending and AutoIndentCount, which are reset
 * on each key so that nothing is left from the one before. Characters that stay in the text also
 * feed TypedPrefix, the word completion matches against.
 */
#include "editing/EditKeys.h"

#include "common/ControlHelpers.h"
#include "common/Settings.h"
#include "common/StateStore.h"
#include "common/TextHelpers.h"
#include "common/services/EditKeyState.h"
#include "common/services/EditingServices.h"
#include "common/services/KeypadServices.h"
#include "common/services/MainWindowServices.h"
#include "common/services/UserFunctionServices.h"
#include "editing/EditCommands.h"
#include "editing/LineEditing.h"
#include "editing/LineHelpers.h"
#include "editing/SelectionAccess.h"
#include "formula/CalcDrivers.h"
#include "formula/CalcErrors.h"
#include "formula/FlatEvaluator.h"
#include "mainwin/EditTarget.h"
#include "mainwin/EditorBoxes.h"
#include "mainwin/EditorHistory.h"
#include "mainwin/EditorWindow.h"
#include "mainwin/HistoryCombos.h"
#include "platform/runtime/CodePage.h"
#include "platform/ui/TextBox.h"
#include "platform/ui/Timer.h"
#include "userfunc/UserFunEditorServices.h"

namespace {

enum class Target { Other, Formula, MFormula, Memo, UserFun };

// Which box the key arrived in (by window handle).
Target TargetOf(const FormulaBoxAccess& box, int16_t editorFlag)
{
    // The flag is tested before any handle, so a key from the user-function editor is never
    // compared with the main window's boxes.
    if (editorFlag == 1)
        return Target::UserFun;
    const EditorControls& w = Editors();
    const int32_t handle = box.hWnd();
    if (w.TxtFormula && handle == w.TxtFormula->hWnd())
        return Target::Formula;
    if (w.TxtMFormula && handle == w.TxtMFormula->hWnd())
        return Target::MFormula;
    if (w.TxtMemo && handle == w.TxtMemo->hWnd())
        return Target::Memo;
    return Target::Other;
}

// The typed character narrowed and lower-cased ("Ａ" counts as "a").
QString KeyChar(int16_t keyAscii)
{
    return platform::LCase(platform::StrConv(platform::Chr(keyAscii), 8));
}

// Automatic calculation of TxtFormula: whether the typed character asks for it at level L.
bool AutoCalcRequested(int16_t keyAscii, const QString& ch, int16_t level)
{
    // Each level includes those below it: operators from 1, digits and the point from 2, a to f
    // from 3, other letters and Backspace from 4, the rest from 5. At level 3 a "c" asks for a
    // calculation and an "x" does not.
    static const QString operators = QStringLiteral("+-*/\\^%!#×÷");
    const QChar c = ch.isEmpty() ? QChar() : ch.at(0);
    if (ch.size() == 1 && operators.contains(c))
        return level >= 1;
    if (ch == QLatin1String(".") || ch == QLatin1String("0")) {
        // Set before the level is tested, so a point or a zero is noted even when it starts no
        // calculation.
        KeepFormatting = 1;
        TypedNumberChar = ch;
        return level >= 2;
    }
    if (ch.size() == 1 && c >= QLatin1Char('1') && c <= QLatin1Char('9'))
        return level >= 2;
    if (ch.size() == 1 && c >= QLatin1Char('a') && c <= QLatin1Char('z')) {
        const bool calc = level >= (c <= QLatin1Char('f') ? 3 : 4);
        if (calc)
            KeepFormatting = 1;
        return calc;
    }
    if (keyAscii == 8) {
        const bool calc = level >= 4;
        if (calc)
            BackspaceCalc = 1;
        return calc;
    }
    if (ch.size() == 1 && QStringLiteral("()';:_").contains(c))
        return level >= 5;
    // These never count as automatic requests; EditKeyPress handles Enter and Ctrl+Enter itself.
    if (keyAscii == 13 || keyAscii == 10 || ch == QLatin1String("=") || ch == QLatin1String(" "))
        return false;
    const bool calc = level >= 5;
    if (calc)
        KeepFormatting = 1;
    return calc;
}

// The deferred calculation of TxtFormula is asked for.
void RequestLineCalculation(int16_t mode)
{
    // The undo state is saved first. The calculation is left to the timer because the typed
    // character is not in the box yet.
    KeypadHooks().SaveUndoState();
    CalcLineMode = mode;
    QX_RunTimerCtrl(0, 1);
}

// Enter in TxtMFormula: the sheet is calculated and the post-evaluation hook runs.
void CalculateSheet(FormulaBoxAccess& box, int16_t mode)
{
    KeypadHooks().SaveUndoState();
    CalcFormulaBox(box, mode);
    // Raised only around M_Formula_Add, so that call can tell Ctrl+Enter (mode 0) from Enter (mode
    // 1).
    if (mode == 0)
        CtrlEnterAdd = 1;
    M_Formula_Add(box);
    CtrlEnterAdd = 0;
    if (EqualCopy != 0)
        KeypadHooks().CopyResult(0, QString());
}

// The user-function editor in its function mode recompiles shortly after the key.
bool UserFunRecompiles(Target target)
{
    if (target != Target::UserFun || UserFunEditorHooks().EditorMode() != 0)
        return false;
    // Returns true only when the timer was started; Enter is then swallowed, while the Ctrl+Enter
    // caller ignores the result and keeps its new line.
    UserFunEditorHooks().RunTimerCtrl(1, 1);
    return true;
}

// Whether the character ends the word being typed for completion.
bool EndsWord(int16_t code, const QString& ch)
{
    static const QString breaks = QStringLiteral(",')(:;%");
    if (ch.size() == 1 && breaks.contains(ch.at(0)))
        return true;
    // Backspace (8) is left out of the control codes because it shortens the word instead of
    // ending it.
    if ((code >= 0 && code < 31 && code != 8) || code == 32)
        return true;
    if (!ch.isEmpty() && IsOperatorChar(ch) != 0)
        return true;
    return ch == QLatin1String("=");
}

// Tracks the word typed for completion; false when the rest of the key handling is skipped.
bool TrackTypedWord(FormulaBoxAccess& box, int16_t k, Target target)
{
    // With completion off, the false result also makes EditKeyPress skip the automatic indentation
    // and its last flag resets.
    if (ShowFill == 0) {
        PrefixStart = 0;
        EditingHooks().HideCompletion();
        return false;
    }
    QString ch = KeyChar(k);
    if (ch == QStringLiteral("×"))
        ch = QStringLiteral("*");
    else if (ch == QStringLiteral("÷"))
        ch = QStringLiteral("/");
    const int16_t code = SafeAsc(ch);
    if (EndsWord(code, ch)) {
        PrefixStart = 0;
        EditingHooks().HideCompletion();
        return true;
    }
    // Taken at the first character, before that goes into the box, so it marks where the word
    // begins.
    if (TypedPrefix.isEmpty())
        PrefixStart = GetSelStart(box);
    // The prefix keeps the characters as typed, not narrowed or lower-cased: "S", "i", "n" gives
    // "Sin", and a Backspace then leaves "Si".
    if (!TypedPrefix.isEmpty() && k == 8)
        TypedPrefix.chop(1);
    else if (k != 8)
        TypedPrefix += platform::Chr(k);
    if (TypedPrefix.isEmpty() && k == 8) {
        EditingHooks().HideCompletion();
    } else if (!TypedPrefix.isEmpty()) {
        // The list is not filled here; RefillPending leaves that for later. In an editor that
        // updates automatically, Backspace closes the list instead, unless EditorMode is 1.
        if (k == 8 && target == Target::UserFun && UserFunEditorHooks().AutoUpdate() != 0 &&
            UserFunEditorHooks().EditorMode() != 1)
            EditingHooks().HideCompletion();
        else
            RefillPending = 1;
    }
    return true;
}

// The indentation the user-function editor gives the line after a Ctrl+Enter.
void PrepareAutoIndent(FormulaBoxAccess& box, int16_t k)
{
    AutoIndentCount = 0;
    if (k != 10)
        return;
    SaveCaretPos(box);
    const QString text = box.Text();
    SavedCaretColumn = ColumnAtOffset(SavedCaretPos, text);
    // Columns count from 1, so the line starts at position - column + 1: position 12 in column 3
    // gives 10.
    AutoIndentCount = LineIndentAt(SavedCaretPos - SavedCaretColumn + 1, text);
    // The new line gets no more indentation than lies left of the caret: with four leading spaces
    // and the caret in column 3, the count drops from 4 to 2.
    if (AutoIndentCount + 1 > SavedCaretColumn)
        AutoIndentCount = SavedCaretColumn - 1;
}

}  // namespace

void EditKeyPress(FormulaBoxAccess& box, int16_t& keyAscii, int16_t editorFlag)
{
    // A reference, so every assignment to k below changes the caller's key.
    int16_t& k = keyAscii;
    const Target target = TargetOf(box, editorFlag);

    if (platform::Timer* timer = Editors().Timer; timer && !timer->Enabled())
        timer->SetEnabled(true);
    // These three must be cleared before AutoCalcRequested, which sets them for this key.
    BackspaceCalc = 0;
    KeepFormatting = 0;
    TypedNumberChar.clear();

    // Automatic calculation of the single-line box.
    bool calculate = false;
    if (BarUp == 1 && TextMode == 0 && editorFlag == 0 && target == Target::Formula &&
        AutoCalcMode >= 1 && AutoCalcMode <= 5)
        calculate = AutoCalcRequested(k, KeyChar(k), AutoCalcMode);

    if (UndoSnapshotPending == 1) {
        // One snapshot per request, taken while the box still holds the text from before this key.
        UndoSnapshotPending = 0;
        if (EditTarget == 0)
            SetBackUpFormula(0);
        else if (EditTarget == 1)
            UserFunEditorHooks().SetBackUpUserFun(0);
    }
    CalcOnChange = 0;
    CalcLineMode = 0;
    KeepCaretColumn = 0;
    RefillPending = 0;
    // A 2 lasts for one more key: the completion window sets 2 before it sends a key here, that
    // key leaves 1 and the next leaves 0.
    AutoResultBlock = AutoResultBlock == 2 ? 1 : 0;

    // Enter or Tab accepts the word chosen in the completion list.
    if (EditingHooks().CompletionVisible() != 0 &&
        (k == 13 || (k == 9 && TabMode == 1 && ShiftTab == 0))) {
        if (k == 9)
            k = 13;
        // Cleared first, because AcceptCompletion only sets it when the chosen word used up the
        // key.
        CompletionTookKey = 0;
        EditingHooks().AcceptCompletion();
        // ExchangeEnterKey further down swaps the two Enter keys while MF_Return is set, so the
        // accepting key is handed on in its swapped form.
        if (MF_Return != 0)
            k = 10;
        if (CompletionTookKey == 1) {
            k = 0;
            return;
        }
        // In this mode accepting a word also calculates at once and ends the key here; with
        // automatic calculation on, TxtFormula returns without a request of its own.
        if (MFSelectMode == 1) {
            switch (target) {
            case Target::Formula:
                if (AutoCalcMode == 0) {
                    RequestLineCalculation(0);
                    k = 0;
                }
                return;
            case Target::MFormula:
                // The steps of CalculateSheet in mode 0, but without raising CtrlEnterAdd.
                KeypadHooks().SaveUndoState();
                CalcFormulaBox(box, 0);
                M_Formula_Add(box);
                if (EqualCopy != 0)
                    KeypadHooks().CopyResult(0, QString());
                k = 0;
                return;
            case Target::Memo:
                PatternMatchAtCaret(box, 0);
                k = 0;
                return;
            default:
                return;
            }
        }
    }

    // Indent and unindent: Tab (TabMode 1), Shift+Space, Shift+Tab, Shift+Backspace.
    if (EditorIndentKey(k, box))
        return;

    // Shift+Enter counts as Ctrl+Enter; MF_Return exchanges typed Enter and Ctrl+Enter.
    ExchangeEnterKey(k);
    // Set after the exchange, so it reflects the final key, and before SkipCloseBracket, which
    // requires it to be 1.
    EnterKeyFlag = (k == 13 || k == 10) ? 1 : 0;

    // Enter, or a character that asked for the automatic calculation.
    if (k == 13 || calculate) {
        switch (target) {
        case Target::Formula:
            RequestLineCalculation(1);
            // Enter is used up, but a character that asked for the calculation goes on into the
            // box and the typed word.
            if (k == 13) {
                k = 0;
                return;
            }
            break;
        case Target::MFormula:
            // Reached by Enter alone, since calculate can be true only for TxtFormula.
            CalculateSheet(box, 1);
            k = 0;
            break;
        case Target::Memo:
            PatternMatchAtCaret(box, MFSelectMode == 1 ? 0 : 1);
            k = 0;
            break;
        default:
            break;
        }
        if (UserFunRecompiles(target))
            k = 0;
    }

    // Ctrl+Enter: calculate and keep the new line.
    if (k == 10) {
        switch (target) {
        case Target::Formula:
            // Moves the caret past a closing bracket before the new line goes in, so the bracket
            // stays on the old line. No timer is started here; CalcOnChange marks the calculation
            // as due.
            SkipCloseBracket(box);
            KeypadHooks().SaveUndoState();
            CalcOnChange = 1;
            CalcLineMode = 0;
            KeepCaretColumn = 1;
            break;
        case Target::MFormula:
            CalculateSheet(box, 0);
            break;
        case Target::Memo:
            PatternMatchAtCaret(box, 1);
            break;
        default:
            break;
        }
        UserFunRecompiles(target);
    }

    if (!TrackTypedWord(box, k, target))
        return;

    ProgramKeyFlag = 0;
    if (target == Target::UserFun)
        PrepareAutoIndent(box, k);
    ShiftEnter = 0;
}

int16_t SkipCloseBracket(FormulaBoxAccess& box)
{
    if (BracketRight != 1)
        return 0;
    const Target target = TargetOf(box, 0);
    // The box that received the key must also be the one noted as focused.
    if (!((target == Target::Formula && FocusBox == 1) || (target == Target::MFormula && FocusBox == 2)))
        return 0;
    const int32_t end = GetSelEnd(box);
    if (end <= 0)
        return 0;
    // Narrowed, so a full-width bracket counts too; at the end of the text mid gives an empty
    // string and nothing moves. In "sin(30)" with the selection ending at 6, the caret goes to 7.
    const QString next = platform::StrConv(box.Text().mid(end, 1), 8);
    if (next != QLatin1String(")") || CalcErr.Flag != 0 || EnterKeyFlag != 1)
        return 0;
    SetSelection(box, end + 1, 0);
    return 1;
}

void SetEditorTabStops(bool flag) { UserFunEditorHooks().SetEditorTabStops(flag); }
