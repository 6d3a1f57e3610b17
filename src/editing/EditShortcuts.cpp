/*
 * Handles the keys pressed in a text box before KeyPress sees them, and the box's key releases and
 * focus changes. EditKeyDown does the general work first (hint, timer, font step, caret position),
 * then compares the key and shift state with one shortcut after another. Font steps, Ctrl+Tab and
 * moves in the completion list set the key to 0, so the later tests no longer match it. The
 * options are flipped in place in EnvBlock.EnvSlot, driven by a table. State for later events,
 * such as the Shift marks, the remembered selection and FontStepped, lives in shared variables.
 */
#include "editing/EditShortcuts.h"

#include <QString>

#include "common/ControlHelpers.h"
#include "common/Settings.h"
#include "common/StateStore.h"
#include "common/TextHelpers.h"
#include "common/WindowHelpers.h"
#include "common/services/CalcState.h"
#include "common/services/EditKeyState.h"
#include "common/services/EditingServices.h"
#include "common/services/FaceServices.h"
#include "common/services/KeypadServices.h"
#include "common/services/MainWindowServices.h"
#include "common/services/UserFunctionServices.h"
#include "editing/EditCommands.h"
#include "editing/EditKeys.h"
#include "editing/LineHelpers.h"
#include "editing/SelectionAccess.h"
#include "formula/CalcDrivers.h"
#include "formula/CalcErrors.h"
#include "mainwin/EditTarget.h"
#include "mainwin/EditorHistory.h"
#include "mainwin/EditorWindow.h"
#include "platform/ui/Control.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/TextBox.h"
#include "platform/ui/Timer.h"
#include "userfunc/UserFunEditorServices.h"

namespace {

// The shift state is compared for equality with this mask, so the toggles do not react when Alt is
// held as well.
constexpr int16_t kCtrlShift = platform::CtrlKeyMask | platform::ShiftKeyMask;

// One option of the Ctrl+Shift toggles.
struct OptionToggle {
    // Key code as KeyDown delivers it, for example 83 for S.
    int16_t Key;
    // Index of the option in EnvBlock.EnvSlot.
    int Slot;
    // True when the combination is ignored while the memo box has the key.
    bool OutsideMemoOnly;
    const char16_t* Caption;
};

// In the order they are tested; the Space toggle (word completion) is tested last.
const OptionToggle kToggles[] = {
    {83, Slot::MFAutoResult, true, u"計算後に結果をテキストに挿入する"},
    {68, Slot::DirectInput, true, u"[数式／電卓接続]を直接入力モードにする"},
    {85, Slot::UFuncEnabled, true, u"ユーザー定義関数を有効にする"},
    {57, Slot::BracketRight, true, u"カーソルの位置が[)]の時に[Enter]で右へ移動する"},
    {8, Slot::MFCursorEnd, true, u"カーソル位置の最後で計算を終了する"},
    {13, Slot::MF_Return, false, u"[Ctrl+Enter]で計算する"},
    {80, Slot::PMatchEnabled, false, u"パターンマッチを有効にする"},
    {82, Slot::PMatchRandom, false, u"パターンマッチをランダムにする"},
    {84, Slot::PMatchMode, false, u"パターンマッチを先頭だけに適応する"},
};
const OptionToggle kShowFillToggle = {32, Slot::ShowFill, false, u"単語補完を有効にする"};

// Compares window handles, because the access object and the control are different types. The
// result is false while there is no memo box.
bool IsMemo(const FormulaBoxAccess& box)
{
    const platform::TextBox* memo = Editors().TxtMemo;
    return memo && box.hWnd() == memo->hWnd();
}

bool IsFormula(const FormulaBoxAccess& box)
{
    const platform::TextBox* formula = Editors().TxtFormula;
    return formula && box.hWnd() == formula->hWnd();
}

// Flips the option and confirms it in the message line: "caption(○)" or "caption(×)".
void Toggle(const OptionToggle& toggle)
{
    // A reference, so the flip changes the stored option itself and MarkText shows the new state.
    int16_t& value = EnvBlock.EnvSlot[toggle.Slot];
    ToggleFlag(value);
    ShowMessage(QString::fromUtf16(toggle.Caption) + QLatin1Char('(') + MarkText(value) +
                QLatin1Char(')'));
}

bool ToggleApplies(const OptionToggle& toggle, int16_t key, int16_t shift, bool inMemo)
{
    return shift == kCtrlShift && key == toggle.Key && !(toggle.OutsideMemoOnly && inMemo);
}

void SetKeyCatcherTabStop(bool on)
{
    if (platform::Control* key = Editors().GetKey)
        key->SetTabStop(on);
}

}  // namespace

// The order matters: StepFontSize runs before the completion test, so a Ctrl+Up it has used
// arrives there as 0 and does not also move the list selection. The key is passed by reference,
// and the caller sees the 0 too.
void EditKeyDown(FormulaBoxAccess& box, int16_t& keyCode, int16_t shift, int16_t editorFlag)
{
    int16_t& k = keyCode;
    const int16_t s = shift;
    KeyShiftState = s;
    if (HintOwner != -1) {
        HintOwner = -1;
        MainWindowHooks().HideHint();
    }
    if (BusyCursor == 1)
        FaceHooks().RemoveHover();
    if (platform::Timer* timer = Editors().Timer; timer && !timer->Enabled())
        timer->SetEnabled(true);
    if (k == 13 && s == platform::AltKeyMask && editorFlag == 0)
        MainWindowHooks().CenterMainForm();
    StepFontSize(box, k, s);
    // This path returns early with the key unchanged, so the caret is not saved and neither the
    // Shift marks nor ProgramKeyFlag are reset.
    if (k == 46 && editorFlag == 0 && IsFormula(box) && AutoCalcMode > 3) {
        // Delete asks for the calculation after the deletion.
        KeypadHooks().SaveUndoState();
        CalcLineMode = 1;
        QX_RunTimerCtrl(0, 1);
        return;
    }
    SaveCaretPos(box);
    if (ProgramKeyFlag == 0)
        NoteCursorPos();
    // The marks are cleared before the tests below set them, so a mark from an earlier key does
    // not carry over to this one.
    ShiftTab = 0;
    ShiftSpaceBack = 0;
    ShiftEnter = 0;
    if (editorFlag == 1) {
        EditorKeyChange = 1;
        // A modifier (Shift, Ctrl, Alt, a Windows key) going down on its own types nothing: the
        // error stays shown, so that Ctrl+R can still jump to it.
        if (!platform::IsModifierKey(k))
            ClearEditorError();
    }
    // Left and Right move the caret away from the word being typed, so its tracked start is
    // dropped and the list is hidden.
    if (k == 37 || k == 39) {
        PrefixStart = 0;
        EditingHooks().HideCompletion();
    }
    // The shift state must be exactly Ctrl. Ctrl+Shift+S therefore only flips its option below and
    // does not append a result as well.
    if (k == 83 && s == platform::CtrlKeyMask)
        AppendLineResult(box, CalcStates[0], 1);
    else if (k == 65 && s == platform::CtrlKeyMask)
        box.SetSelText(KeypadHooks().ResultToFormulaText(CalcStates[0].RegInp));

    const bool inMemo = IsMemo(box);
    for (const OptionToggle& toggle : kToggles) {
        if (ToggleApplies(toggle, k, s, inMemo))
            Toggle(toggle);
    }
    if (k == 32 && s == platform::ShiftKeyMask)
        ShiftSpaceBack = 1;
    if (k == 9 && s == platform::ShiftKeyMask)
        ShiftTab = 1;
    // The tab stops are switched on before the focus moves, as the box may have taken them out of
    // the tab order. With any other EditTarget the key stays as it is.
    if (k == 9 && s == platform::CtrlKeyMask) {
        if (EditTarget == 0) {
            SetKeyCatcherTabStop(true);
            if (platform::Control* key = Editors().GetKey)
                key->SetFocus();
            k = 0;
        } else if (EditTarget == 1) {
            SetEditorTabStops(true);
            UserFunEditorHooks().FocusFunctionList();
            k = 0;
        }
    }
    if (k == 8 && s == platform::ShiftKeyMask)
        ShiftSpaceBack = 1;
    // Switching completion off also ends the word in progress; otherwise a list already on screen
    // would stay there.
    if (ToggleApplies(kShowFillToggle, k, s, inMemo)) {
        Toggle(kShowFillToggle);
        if (ShowFill == 0) {
            PrefixStart = 0;
            EditingHooks().HideCompletion();
        }
    }
    if (k == 13 && s == platform::ShiftKeyMask)
        ShiftEnter = 1;
    // Up and Down belong to the list only while it is visible. Setting the key to 0 keeps the
    // caret from moving to another line at the same time.
    if (EditingHooks().CompletionVisible() != 0 && (k == 38 || k == 40)) {
        EditingHooks().MoveCompletionSelection(k == 38 ? -1 : 1);
        k = 0;
    }
    // Cleared only here, after NoteCursorPos was skipped for it above, so the flag covers a single
    // key.
    ProgramKeyFlag = 0;
    if (k == 93) {
        if (editorFlag == 0)
            EditingHooks().ShowTextPopUp(2, 0);
        else
            EditingHooks().ShowEditorPopUp(2, 0);
    }
}

// A selection made with Shift is remembered here in the same variables the mouse handling uses, so
// it can be dragged afterwards. An empty selection leaves the remembered one alone.
void EditKeyUp(FormulaBoxAccess& box, int16_t& keyCode, int16_t shift, int16_t editorFlag)
{
    KeyShiftState = 0;
    WheelFontStep = 0;
    const QString selected = GetSelText(box);
    if (!selected.isEmpty() && shift == platform::ShiftKeyMask && OLEDragMode == 1) {
        DragSelValid = 1;
        GetSelection(box, DragSelStart, DragSelExtent);
        DragText = selected;
    }
}

// With TabMode 1 the key catcher is out of the tab order while a box has the focus; EditLostFocus
// puts it back.
void EditGotFocus() { SetKeyCatcherTabStop(TabMode != 1); }

void EditLostFocus()
{
    // A focus loss after a font step uses up the mark and starts timer action 11 instead of
    // changing the tab stop. The next focus loss without a step takes the normal path.
    if (FontStepped == 1) {
        FontStepped = 0;
        QX_RunTimerCtrl(11, 1);
    } else {
        SetKeyCatcherTabStop(true);
    }
}

void StepFontSize(FormulaBoxAccess& box, int16_t& keyCode, int16_t shift)
{
    // Cleared for every key that gets here, so the mark is 1 only if the latest key was a font
    // step.
    FontStepped = 0;
    if (shift != platform::CtrlKeyMask || (keyCode != 38 && keyCode != 40))
        return;
    switch (EditTarget) {
    case 0: {
        if (TextMode < 0 || TextMode > 4)
            return;
        FontStepped = 1;
        // Each TextMode from 0 to 4 has its own size slot, counted from FontTextSize0; mode 2 uses
        // FontTextSize0 + 2.
        int16_t& size = EnvBlock.EnvSlot[Slot::FontTextSize0 + TextMode];
        if (keyCode == 38)
            StepDownWrap(size, 0, 4, 0);
        else
            StepUpWrap(size, 0, 4, 0);
        // Value 1 gives a smaller font than value 0: the two change places while the font is
        // applied, so that every step from 4 down to 0 shows a smaller font.
        const int16_t kept = size;
        if (kept == 0 || kept == 1)
            size = static_cast<int16_t>(1 - kept);
        // The swapped value must be in the slot during this call and the real one back afterwards.
        // A stored 1 is applied as 0 and then kept as 1, while 2, 3 and 4 are applied unchanged.
        FaceHooks().ApplyTextFontSize();
        size = kept;
        keyCode = 0;
        break;
    }
    case 1:
        UserFunEditorHooks().StepEditorFont(keyCode);
        keyCode = 0;
        break;
    default:
        break;
    }
}
