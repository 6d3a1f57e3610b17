/*
 * Keeps the editors' undo texts and runs the one-shot deferred action of the main window. Storing
 * and undoing both pick the box and its BackUpRing row by TextMode, and both ask for the
 * link-driven case first, because it decides whether a formula box takes the focus at the end.
 * QX_RunTimerCtrl leaves the action's number in TimerCtrlMode for TimerCtrl_Timer to read. Action
 * 0 measures caret and scroll position, lets the line calculation rewrite the text, then puts both
 * back, with FormulaPaintFreeze at 1 in between.
 */
#include "mainwin/EditorHistory.h"

#include "common/NumberStrings.h"
#include "common/Settings.h"
#include "common/StateStore.h"
#include "common/TextHelpers.h"
#include "common/services/EditKeyState.h"
#include "common/services/EditingServices.h"
#include "common/services/FaceServices.h"
#include "common/services/KeypadServices.h"
#include "common/services/MainWindowServices.h"
#include "common/services/UserFunctionServices.h"
#include "common/Startup.h"
#include "formula/CalcDrivers.h"
#include "formula/CalcErrors.h"
#include "formula/Statements.h"
#include "mainwin/EditTarget.h"
#include "mainwin/EditorWindow.h"
#include "mainwin/HistoryCombos.h"
#include "platform/runtime/FreshStart.h"
#include "platform/shell/Clipboard.h"
#include "platform/ui/Control.h"
#include "platform/ui/TextBox.h"
#include "platform/ui/Timer.h"

int16_t TimerCtrlMode = 0;
int16_t FormulaPaintFreeze = 0;

// A fresh start puts these back as the program starts with them.
static const platform::FreshStart fresh(TimerCtrlMode, FormulaPaintFreeze);

namespace {

// The undo of the clipboard mirror keeps at most this many characters of the shown text.
constexpr int kClipUndoLimit = 60000;

void StoreInRing(QString (&ring)[6], const QString& text)
{
    // The shift runs from the old end so that no text is overwritten before it has moved: A, B, C,
    // D with X stored becomes X, A, B, C.
    ring[3] = ring[2];
    ring[2] = ring[1];
    ring[1] = ring[0];
    ring[0] = text;
}

void FocusControl(platform::Control* control)
{
    if (control)
        control->SetFocus();
}

}  // namespace

bool LinkDrivenCase()
{
    return BarUp == 1 && FormulaJoin != 0 && KeypadHooks().PercentApplied() == 0 && FocusBox != 1 &&
           FocusBox != 2;
}

void ClearJoinFlags()
{
    JoinState = 0;
    JoinPending = 0;
    JoinCount = 0;
    KeypadHooks().ClearJoinMode();
}

void SetBackUpFormula(int16_t mode)
{
    const bool linkDriven = mode == 1 && LinkDrivenCase();
    if (linkDriven)
        ClearJoinFlags();

    const int16_t textMode = TextMode;
    platform::TextBox* box = EditorBox(textMode);
    if (!box)
        return;
    QString(&ring)[6] = BackUpRing[textMode];
    switch (textMode) {
    case 0:
    case 1:
    case 4:
        // An unchanged text is not stored again, so that repeated calls do not push older texts
        // out; the memo below is stored each time.
        if (box->Text() != ring[0])
            StoreInRing(ring, box->Text());
        break;
    case 2:
        StoreInRing(ring, box->Text());
        break;
    default:
        break;
    }
    if (mode <= 0)
        return;

    if (textMode == 3) {
        // The clipboard mirror: the clipboard is emptied, nothing is copied.
        platform::shell::ClearClipboard();
        // The box keeps its text here; the next working tick of TimerClip finds that it differs
        // from the clipboard and moves it to [1] of the row.
        platform::shell::SetClipboardText(QString());
        box->SetFocus();
        FocusControl(Editors().GetKey);
        return;
    }
    if (box->SelLength() > 0) {
        if (mode == 2)
            EditingHooks().CopyActiveText();
        box->SetSelText(QString());
    } else if (mode != 2) {
        box->SetText(QString());
    }
    if (textMode == 4)
        ClearVariables();
    if (!(linkDriven && (textMode == 0 || textMode == 1)))
        box->SetFocus();
}

void SetUndoEdit()
{
    UndoSnapshotPending = 1;
    const bool linkDriven = LinkDrivenCase();
    if (linkDriven)
        ClearJoinFlags();

    EditingHooks().HideCompletion();
    CalcErr.Flag = 0;
    CalcErr.Text.clear();
    if (platform::TextBox* message = Editors().TxtMessage) {
        message->SetText(QString());
        message->SetToolTipText(message->Text());
    }

    const int16_t textMode = TextMode;
    platform::TextBox* box = EditorBox(textMode);
    if (!box)
        return;
    QString(&ring)[6] = BackUpRing[textMode];
    switch (textMode) {
    case 0:
    case 1:
    case 2:
    case 4: {
        // The shown text is read before it is replaced. With X shown and A, B, C stored, one undo
        // shows A and leaves B, C, X; the fourth shows X again. [3] takes no part.
        const QString current = box->Text();
        box->SetText(ring[0]);
        ring[0] = ring[1];
        ring[1] = ring[2];
        ring[2] = current;
        if (textMode == 4) {
            box->SetFocus();
            ClearVariables();
            if (FormulaBoxAccess* access = BoxAccess(box))
                CalcFormulaBox(*access, 1);
        } else if (textMode == 2 || !linkDriven) {
            box->SetFocus();
        }
        break;
    }
    case 3:
        // The mirror's row is used differently: TimerClip_Timer keeps [0] for the clipboard's text
        // and [1] for the newest earlier one, so the undo takes [1]. With X shown and A, B in [1]
        // and [2], the box shows A and the two become B, X.
        ring[0] = box->Text().left(kClipUndoLimit);
        box->SetText(ring[1]);
        platform::shell::ClearClipboard();
        // Box and clipboard get the same text, so that the mirror's next tick sees no change to
        // store; this has to happen before [1] is overwritten.
        platform::shell::SetClipboardText(ring[1]);
        ring[1] = ring[2];
        ring[2] = ring[0];
        FocusControl(Editors().GetKey);
        break;
    default:
        return;
    }
    if (EditPosEnd != 0)
        MoveCaretToEnd(*box);
}

void QX_RunTimerCtrl(int16_t mode, int16_t interval)
{
    TimerCtrlMode = mode;
    if (platform::Timer* timer = Editors().TimerCtrl) {
        timer->SetInterval(interval);
        timer->SetEnabled(true);
    }
}

namespace {

// Action 0: the calculation of the single-line box after typing. The caret goes back to its
// line and column (moved right by the growth of its line) and the box keeps its scroll position.
void DeferredFormulaCalculation()
{
    platform::TextBox* box = Editors().TxtFormula;
    FormulaBoxAccess* access = BoxAccess(box);
    if (!access)
        return;
    FormulaPaintFreeze = 1;

    const int32_t firstLine = access->GetFirstVisibleLine();
    EditingHooks().SaveCaretPos(*access);
    const int32_t caret = SavedCaretPos < 0 ? 0 : SavedCaretPos;
    const QString before = access->Text();
    const QString line = LineAtOffset(caret, before);
    const int32_t oldLength = static_cast<int32_t>(line.size());
    const int32_t lineNumber = LineNumberAt(caret, before);
    int32_t column = ColumnAtOffset(caret, before);
    const QString operand = OperandAt(line, column);

    if (KeepFormatting == 1 && TypedNumberChar == QLatin1String("0")) {
        // A typed 0 ends KeepFormatting when the number is not zero and has no point: 100 ends it,
        // 1.50 and 0 do not.
        if (!TextToNumber(RemoveSeparators(operand)).IsZero() && !operand.contains(QLatin1Char('.')))
            KeepFormatting = 0;
    }
    if (BackspaceCalc == 1 && line.contains(QLatin1Char('='))) {
        FormulaPaintFreeze = 0;
        return;
    }

    // A line break just typed at the end (Ctrl+Enter) stays: the line calculation writes the text
    // back without a final line break, which would pull the caret back into the line above.
    const bool onNewLastLine = before.endsWith(QStringLiteral("\r\n")) && lineNumber == CountLines(before);

    CalcFormulaLine(*access, CalcLineMode);
    if (onNewLastLine && !access->Text().endsWith(QStringLiteral("\r\n")))
        access->SetText(access->Text() + QStringLiteral("\r\n"));

    if (BackspaceCalc == 1 && AutoCalcMode > 3) {
        BackspaceCalc = 0;
        QString text = access->Text();
        qsizetype end = text.size();
        while (end > 0 && text.at(end - 1) == QLatin1Char(' '))
            --end;
        text.truncate(end);
        access->SetText(text);
    }

    const QString after = access->Text();
    int32_t start = LineStartOffset(lineNumber, after);
    if (start < 0)
        start = 0;
    const int32_t newLength = LineLengthAt(start, after);
    // When the line grew from 5 to 8 characters, column 6 becomes 9; a line that got shorter
    // leaves the column to the limit below.
    if (KeepCaretColumn != 1 && newLength > oldLength)
        column += newLength - oldLength;
    // Column 0 becomes 2, and the limit then allows at most one past the last character: 2 on a
    // line of 5, 1 on an empty line.
    if (column == 0)
        column = 2;
    if (column > newLength)
        column = newLength + 1;
    if (FunErr.Flag == 0 && FocusBox == 1)
        EditingHooks().GotoLineCol(*access, lineNumber, column);
    if (FocusBox == 1) {
        const int32_t nowFirst = access->GetFirstVisibleLine();
        if (nowFirst != firstLine)
            access->LineScroll(firstLine - nowFirst);
    }
    Formula_Add(*access);
    if (EqualCopy != 0)
        KeypadHooks().CopyResult(0, QString());
    FormulaPaintFreeze = 0;
}

void FocusBack()
{
    FormulaBoxAccess* target = nullptr;
    if (GetEditTarget(target) == 0 && target) {
        target->SetFocus();
        WheelFontStep = 0;
    }
}

}  // namespace

void TimerCtrl_Timer()
{
    // While StyleSwitch is not 0 the action is dropped, not put off: the timer is stopped below
    // all the same.
    if (StyleSwitch == 0) {
        switch (TimerCtrlMode) {
        case 0:
            DeferredFormulaCalculation();
            break;
        case 5:
            // The relayout of the skinned face; the fixed face has none.
            if (NFaceFlag == 1)
                FaceHooks().LayoutAllPanels(0);
            break;
        case 11:
            FocusBack();
            break;
        default:
            break;
        }
    }
    if (platform::Timer* timer = Editors().TimerCtrl)
        timer->SetEnabled(false);
    // Covers the cases in which action 0 did not lift the freeze itself: no box, or StyleSwitch
    // not 0.
    if (TimerCtrlMode == 0)
        FormulaPaintFreeze = 0;
}
