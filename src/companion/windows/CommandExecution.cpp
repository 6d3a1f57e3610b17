/*
 * Runs the companion's commands by number and routes keys to them. FindCommandOfLastKey looks a
 * key up in two slot tables; HandleFaceKey passes the hit to PressCommandKey, while
 * HandleFormulaKey may instead type a character, replace the key code or edit the box. Commands
 * that are to run end in ExecuteCommand, which the calculator core reaches through the hook set by
 * InstallWindowHooks. PressRect, KeyShownPressed and PendingCommand carry the pressed key from one
 * key event to the next, so an old key is put back before another is drawn.
 */
#include "companion/windows/CommandExecution.h"

#include "common/FaceInputHelpers.h"
#include "companion/core/CalculatorCore.h"
#include "companion/core/CompanionServices.h"
#include "companion/core/CompanionSettings.h"
#include "companion/core/DisplayValues.h"
#include "companion/windows/CompanionDialogHooks.h"
#include "companion/windows/CompanionWindowState.h"
#include "companion/windows/FaceDrawing.h"
#include "companion/windows/FacePointer.h"
#include "companion/windows/MainCalculatorLaunch.h"
#include "companion/windows/MainWindowLifecycle.h"
#include "companion/windows/MainWindowMenus.h"
#include "companion/windows/MainWindowToolbar.h"
#include "companion/windows/ZolveCalc.h"
#include "platform/runtime/CodePage.h"

namespace companion {

namespace {

void OpenDialog(CompanionDialog dialog) { CompanionDialogHooks().OpenDialog(dialog); }

// A value other than 1 turns into 1, and 1 into 0. The setting and the menu's check mark change
// even when there is no main window to restack.
void ToggleTopWin()
{
    EnvSettings.TopWin = EnvSettings.TopWin != 1 ? 1 : 0;
    if (ZolveCalc* main = MainWindow())
        SetTopMost_MI(*main, EnvSettings.TopWin, 1);
    CheckTopMenu(EnvSettings.TopWin);
}

void MinimiseMainWindow()
{
    if (ZolveCalc* main = MainWindow())
        main->SetWindowState(platform::StateMinimized);
}

// Puts the unpressed key back and forgets the pending command. The drawing code keeps one saved
// key image, at the corner of the parts picture; drawing a second key first would overwrite it,
// and the old key would stay pressed on the face.
void RestorePressedKey()
{
    RestoreFaceRect(FaceDC(), PressRect);
    PendingCommand = -1;
    KeyShownPressed = 0;
}

}  // namespace

void ExecuteCommand(int16_t index)
{
    PlayEventSound(2, EnvSettings.Sound, SoundFiles[1]);
    static const QString digits[10] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
    static const QString operators[4] = {"+", "-", "*", "/"};
    // Related commands share a case, and the index minus the group's first number gives the
    // position: 14 - 12 = 2 picks "*", and 30 - 29 = 1 recalls memory 1.
    switch (index) {
    case 0: case 1: case 2: case 3: case 4: case 5: case 6: case 7: case 8: case 9:
        EnterDigits(digits[index]);
        break;
    case 10:
        AllClear();
        break;
    case 11:
        ClearEntry();
        break;
    case 12: case 13: case 14: case 15:
        EnterOperator(operators[index - 12]);
        break;
    case 16: case 17:
        EnterOperator(QStringLiteral("="));
        break;
    case 18:
        EnterDecimalPoint();
        break;
    case 19:
        EnterSignOrParen(QStringLiteral("+/-"));
        break;
    case 20:
        CopyValue();
        break;
    case 21:
        PasteValue(0, QString());
        break;
    case 22:
        ToggleTopWin();
        break;
    case 23:
        MinimiseMainWindow();
        break;
    case 24:
        platform::Unload(ZolveCalcForm);
        break;
    case 25:
        LaunchMainCalculator();
        break;
    case 26:
        SwapUndo(KeypadState[0], KeypadState[1]);
        break;
    case 27:
        OpenDialog(CompanionDialog::Help);
        break;
    case 28:
        ClearAllMemories();
        break;
    case 29: case 30: case 31:
        RecallMemory(index - 29);
        break;
    case 32:
        // The argument 1 clears PressRect and KeyShownPressed. The panel replaces the whole face,
        // so restoring the old key later would paste a piece of the face over the panel.
        ShowMemoryPanel(1);
        break;
    case 33: case 34: case 35:
        CompanionDialogHooks().ShowMemo(int16_t(index - 33));
        HideMemoryPanel(1);
        break;
    case 36:
        BackSpaceEntry();
        break;
    case 37:
        OpenDialog(CompanionDialog::Env);
        break;
    case 38:
        OpenDialog(CompanionDialog::Key);
        break;
    case 39:
        CustomizeToolbar();
        break;
    case 40:
        ToggleInputMode();
        break;
    case 41:
        EnterSignOrParen(QStringLiteral("("));
        break;
    case 42:
        EnterSignOrParen(QStringLiteral(")"));
        break;
    case 43:
        if (ZolveCalc* main = MainWindow())
            CenterForm_MI(*main);
        break;
    case 44: case 45: case 46: case 47: case 48: case 49:
        FocusFormulaBox(1);
        break;
    case 50: case 51: case 52:
        // The snapshot comes first, because the slot's old value is gone once it is cleared.
        SnapshotUndo();
        ClearMemorySlot(index - 50);
        break;
    case 53: case 54: case 55:
        AddToMemory(index - 53, QStringLiteral("+"));
        break;
    case 56: case 57: case 58:
        AddToMemory(index - 56, QStringLiteral("-"));
        break;
    case 59:
        EnterDigits(QStringLiteral("00"));
        break;
    case 60:
        EnterDigits(QStringLiteral("000"));
        break;
    case 61:
        EnterOperator(QStringLiteral("^"));
        break;
    case 62:
        EnterOperator(QStringLiteral("\\"));
        break;
    case 63:
        EnterOperator(QStringLiteral("%"));
        break;
    case 64: case 65: case 66: case 67:
        EnterTax(index - 64, EnvSettings.TaxRate);
        break;
    case 68:
        OpenDialog(CompanionDialog::Security);
        break;
    default:
        break;
    }
}

// FireOn and DrawPressed decide what happens. With both 0 the command runs at once and no key is
// drawn; FireOn 1 runs it here, after the drawing; FireOn 2 leaves it for the release.
void PressCommandKey(int16_t index)
{
    if (KeyShownPressed != 0) {
        RestoreFaceRect(FaceDC(), PressRect);
        PendingCommand = -1;
    }
    CommandButtonRect(index);
    if (FireOn == 0 && DrawPressed == 0) {
        ExecuteCommand(index);
        return;
    }
    if (DrawPressed == 1) {
        DrawPressedKey(FaceDC(), PressRect);
        KeyShownPressed = 1;
    }
    // Stays behind the drawing: commands such as 32 reset KeyShownPressed, and setting the flag
    // after them would mark a key as pressed that is no longer on the face.
    if (FireOn == 1)
        ExecuteCommand(PendingCommand);
}

// The search goes upwards and stops at the first hit, so a key held by several commands runs the
// one with the lowest number.
int16_t FindCommandOfLastKey(const KeySlots& slotsA, const KeySlots& slotsB)
{
    for (int i = 0; i < CommandCount; ++i) {
        if (IsLastKey(slotsA[i].Shift, slotsA[i].KeyCode) ||
            IsLastKey(slotsB[i].Shift, slotsB[i].KeyCode))
            return int16_t(i);
    }
    return -1;
}

void HandleFaceKey(const KeySlots& slotsA, const KeySlots& slotsB, int16_t& keyCode)
{
    const int16_t command = FindCommandOfLastKey(slotsA, slotsB);
    if (command < 0)
        return;
    PressCommandKey(command);
    // Reached for an assigned key only; any other key leaves with its code unchanged.
    keyCode = 0;
}

// Each case chooses among separate results: character to be typed, faceCommand to be drawn
// pressed, runCommand to be executed, or a replaced key code. Digit 5 sets character to "5" and
// draws its key but runs nothing, as the box does the typing; command 10 is both drawn and run.
void HandleFormulaKey(int16_t& character, const KeySlots& slotsA, const KeySlots& slotsB,
                      int16_t& keyCode, int16_t& shift)
{
    PressMode = 1;
    if (KeyShownPressed != 0)
        RestorePressedKey();
    int16_t faceCommand = -1;
    int16_t runCommand = -1;
    const int16_t i = FindCommandOfLastKey(slotsA, slotsB);
    FormulaBoxControl& box = CboFormula();
    const auto setKey = [&keyCode, &shift](int16_t code) {
        keyCode = code;
        shift = 0;
    };
    switch (i) {
    case -1:
        break;
    case 0: case 1: case 2: case 3: case 4: case 5: case 6: case 7: case 8: case 9:
        character = int16_t(u'0' + i);
        faceCommand = i;
        break;
    case 10:
        faceCommand = runCommand = 10;
        break;
    case 11:
        DeleteAtCaret();
        setKey(0);
        break;
    case 12: case 13: case 14: case 15: case 61: case 62: case 63: {
        static const QString ops = QStringLiteral("+-*/");
        const QString op = i <= 15 ? QString(ops[i - 12])
                                   : QString(QStringLiteral("^\\%")[i - 61]);
        // With the whole formula selected, the start moves to its end, so the operator is entered
        // behind the formula: start 0 and length 5 give 5. For an empty formula the start stays 0.
        if (box.SelStart() == 0 && box.SelLength() == KeypadState[0].Formula.size())
            box.SetSelStart(box.SelLength());
        EnterFormulaOperator(op);
        break;
    }
    case 16: case 17:
        EnterFormulaOperator(QStringLiteral("="));
        AddFormulaHistory();
        // Leaves the whole formula selected, which is the state the operator case above tests for
        // when a calculation is carried on.
        box.SetSelStart(0);
        box.SetSelLength(int(KeypadState[0].Formula.size()));
        break;
    case 18:
        character = u'.';
        faceCommand = 18;
        break;
    case 19: case 20: case 21: case 24:
        faceCommand = runCommand = i;
        break;
    case 36:
        character = 8;
        break;
    case 44:
        // Commands 44, 45, 48 and 49 hand the box a substitute key with shift cleared; on the face
        // the same commands move the keyboard to the formula bar.
        setKey(38);
        break;
    case 45:
        setKey(40);
        break;
    case 46:
        FormulaCaretLeft();
        setKey(0);
        break;
    case 47:
        FormulaCaretRight();
        setKey(0);
        break;
    case 48:
        setKey(33);
        break;
    case 49:
        setKey(34);
        break;
    case 59: case 60:
        break;
    default:
        runCommand = i;
        break;
    }
    // Drawn before the command runs, because command 24 unloads the main window. The flag makes
    // the next key handled here restore this one first.
    if (faceCommand != -1) {
        CommandButtonRect(faceCommand);
        DrawPressedKey(FaceDC(), PressRect);
        KeyShownPressed = 1;
    }
    if (runCommand != -1)
        ExecuteCommand(runCommand);
}

// Converts through a one-character string: 97, "a", becomes 65, "A".
int16_t UpperCaseAscii(int16_t keyAscii)
{
    return platform::Asc(platform::UCase(platform::Chr(keyAscii)));
}

void KeyOfCharacter(int16_t keyAscii, bool formulaBar, int16_t& keyCode, int16_t& shift)
{
    shift = 0;
    switch (keyAscii) {
    case '+': keyCode = 107; return;
    case '-': keyCode = 109; return;
    case '*': keyCode = 106; return;
    case '/': keyCode = 111; return;
    case '.': keyCode = 110; return;
    case '=': keyCode = 146; return;
    case '\\': keyCode = 220; return;
    case ',': keyCode = 188; return;
    case '^': keyCode = 222; return;
    case '(':
        if (formulaBar) {
            keyCode = 56;
            shift = 1;
            return;
        }
        break;
    case ')':
        if (formulaBar) {
            keyCode = 57;
            shift = 1;
            return;
        }
        break;
    default:
        break;
    }
    // Other characters pass with their own code, so "A" gives 65 but "a" stays 97 unless it was
    // upper-cased before.
    keyCode = keyAscii;
}

// Does nothing when the face has the keyboard and the formula bar is hidden.
void ToggleInputMode()
{
    if (KeypadState[0].InputMode != 0)
        FocusFormulaBox(0);
    else if (EnvSettings.FormulaVsbl != 0)
        FocusFormulaBox(1);
}

// A request for a hidden formula bar falls back to the face. InputMode is set even without a main
// window; only the focus change needs one.
void FocusFormulaBox(int16_t flag)
{
    ZolveCalc* main = MainWindow();
    if (flag != 0 && EnvSettings.FormulaVsbl != 0) {
        KeypadState[0].InputMode = 1;
        if (main != nullptr)
            main->CboFormula.SetFocus();
    } else {
        KeypadState[0].InputMode = 0;
        if (main != nullptr)
            main->PicZolveCalc.SetFocus();
    }
}

void FormulaCaretLeft()
{
    FormulaBoxControl& box = CboFormula();
    // At position 0 the start goes to the end of the selection: 5 when the first five characters
    // are selected, still 0 when nothing is.
    if (box.SelStart() > 0)
        box.SetSelStart(box.SelStart() - 1);
    else
        box.SetSelStart(box.SelStart() + box.SelLength());
}

void FormulaCaretRight()
{
    FormulaBoxControl& box = CboFormula();
    // Steps past the selection: start 1 with length 2 goes to 4, and without a selection to 2.
    if (box.SelStart() < box.Text().size())
        box.SetSelStart(box.SelStart() + box.SelLength() + 1);
}

void DeleteAtCaret()
{
    FormulaBoxControl& box = CboFormula();
    // Read before the text is replaced and set again afterwards, so the caret does not depend on
    // where SetText leaves it. One character goes, however long the selection is.
    const int p = box.SelStart();
    box.SetText(RemoveCharAt(p, box.Text()));
    box.SetSelStart(p);
}

// For "12+3", position 2 gives "123". A position at or past the end returns the text whole, so
// deleting there changes nothing.
QString RemoveCharAt(int position, const QString& text)
{
    const QString head = position > 0 ? text.left(position) : QString();
    const QString tail = position < text.size() ? text.mid(position + 1) : QString();
    return head + tail;
}

void InstallWindowHooks()
{
    WindowServices& window = CompanionWindowHooks();
    window.UpdateMemoryMenus = [](int16_t menuVsbl) { UpdateMemoryMenus(menuVsbl); };
    window.StartFormulaRestoreTimer = [] {
        // The window is looked up at each call and not captured, so the hook can be installed
        // before the window is loaded and outlives its unloading.
        if (ZolveCalc* main = MainWindow())
            main->Timer.SetEnabled(true);
    };
    window.ExecuteCommand = [](int16_t index) { ExecuteCommand(index); };
    InstallFaceHooks();
}

}  // namespace companion
