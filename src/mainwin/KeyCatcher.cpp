// The key catcher GetKey of both main windows: while it has the focus, the keyboard drives the
// calculator. A key-down looks its key up in the key maps and runs the command (shown on the
// face as a pressed key); a character that no handled key-down preceded is looked up by its
// character; the key-up releases the key and runs a command that acts on release.
//
// A quick typist presses the next key before letting go of the last: every key pressed acts, in
// order, whatever is still down. The face shows the key pressed last; a key whose command acts on
// its release runs it at its own release, also when a later key has taken the face from it. The
// repeat lock holds back only the keyboard's auto-repeat of a key held down (KeyRepeat 0), which
// the layer tells apart from a new press (KeyDownRepeats).
#include "common/CalcWindow.h"
#include "common/Settings.h"
#include "common/Startup.h"
#include "common/StateStore.h"
#include "common/services/EditKeyState.h"
#include "common/services/EditingServices.h"
#include "common/services/FaceServices.h"
#include "common/services/KeypadServices.h"
#include "common/services/MainWindowServices.h"
#include "mainwin/EditTarget.h"
#include "mainwin/MainWindow.h"
#include "mainwin/MainWindowState.h"
#include "platform/ui/KeyCodes.h"

#include <algorithm>

namespace {

// The key catcher keeps text composition off, so that keys arrive as plain keys.
void KeepCompositionOff(platform::PictureBox& keyCatcher)
{
    if (keyCatcher.IMEMode() != 2)
        keyCatcher.SetIMEMode(2);
}

// What every key event of the key catcher does before it looks the key up.
void NoteKeyboardPress(platform::PictureBox& keyCatcher)
{
    NoteCursorPos();
    KeepCompositionOff(keyCatcher);
    CursorAnimTick = 0;
    FaceHooks().SetMainPointer(99, ::MousePointer);
    FaceInput.PressMode = 1;
    MarkPopupPending = 0;
}

// The key code a typed character is looked up by: its upper-case code, or the virtual key of the
// symbol keys.
int16_t CharacterKeyCode(int16_t keyAscii)
{
    int16_t code = keyAscii;
    if (code >= 'a' && code <= 'z')
        code = int16_t(code - 'a' + 'A');
    switch (code) {
    case '+': return 107;
    case '-': return 109;
    case '*': return 106;
    case '/': return 111;
    case '.': return 110;
    case '=': return 146;
    case '\\': return 220;
    case ',': return 188;
    case '^': return 222;
    default: return code;
    }
}

// Shift, Ctrl, Alt and the Windows keys: held with other keys, and let go where a window manager
// that takes them (an Alt+drag) has the keyboard. The keys held are the others: a modifier let go
// elsewhere leaves no key held.
bool IsModifierKey(int16_t keyCode)
{
    using namespace platform;
    return keyCode == Vk::Shift || keyCode == Vk::Control || keyCode == Vk::Menu || keyCode == Vk::LWin ||
           keyCode == Vk::RWin;
}

// Runs the command a key left for its release, as the release of the face's press does.
void RunReleaseCommand(int16_t command, bool skinned)
{
    if (skinned)
        FaceHooks().RunPendingKey(command);
    else
        KeypadHooks().RunKeyCommand(command);
}

// What the face's press is: its look and the command it holds.
struct FacePress {
    int16_t ButtonHeld, FireOn, PressPhase, PendingKey;
    bool operator==(const FacePress&) const = default;
};
FacePress CurrentPress()
{
    return {FaceInput.ButtonHeld, FaceInput.FireOn, FaceInput.PressPhase, FaceInput.PendingKey};
}

}  // namespace

void MainWindowBase::GetKey_GotFocus()
{
    const bool skinned = IsSkinnedFace() == 1;
    KeyShiftState = 0;
    KeyDownSeen = 0;
    // Keys went down and up elsewhere meanwhile: none of them is held here.
    keysDown_.clear();
    shownKey_ = 0;
    if (skinned)
        FaceHooks().ClearEchoKey();
    EditingHooks().HideCompletion();
    FocusBox = 0;
    if (FirstKeyFocus == 1 && QxFocus == 1) {
        if (QxFocusMode != 0 && BarUp == 1) {
            platform::TextBox* editors[5] = {&TxtFormula, &TxtMFormula, &TxtMemo, nullptr, &TxtMVal};
            if (TextMode >= 0 && TextMode <= 4 && editors[TextMode])
                editors[TextMode]->SetFocus();
        }
        FirstKeyFocus = 0;
    }
    ShiftEnter = 0;
    if (DirectInput == 1 && BarUp == 1)
        FocusEditTarget();
    GetKey.SetIMEMode(2);
}

void MainWindowBase::GetKey_KeyDown(int16_t& keyCode, int16_t shift)
{
    const bool skinned = IsSkinnedFace() == 1;
    const bool repeat = GetKey.KeyDownRepeats();
    KeyShiftState = shift;
    // The Alt key alone opens the menu bar, on the skinned window without touching the face.
    if (skinned && keyCode == 18 && shift == 4)
        return;
    KeyDownSeen = 1;
    if (skinned)
        KeyDownState = 1;
    if (HintOwner != -1) {
        HintOwner = -1;
        MainWindowHooks().HideHint();
    }
    if (keyCode == 93) {
        // The context-menu key opens the face's popup menu and runs no command.
        if (skinned) {
            FaceHooks().RemoveHover();
            KeyDownState = 0;
        }
        FaceHooks().ShowPopUp1();
        return;
    }
    if (!skinned)
        KeyDownState = 1;
    NoteKeyboardPress(GetKey);
    if (!IsModifierKey(keyCode) && HeldKeyOf(keyCode) == keysDown_.end())
        keysDown_.push_back(HeldKey{keyCode});
    // A key pressed acts whatever is still down; the lock holds back only a held key's
    // auto-repeat, which is looked up anyway with Shift, Ctrl or Alt.
    if (shift != 0 || RepeatLock == 0 || !repeat) {
        SetLastKey(shift, keyCode);
        LookUpKeyDown(keyCode);
    }
    RepeatLock = KeyRepeat == 1 ? 0 : 1;
}

std::vector<MainWindowBase::HeldKey>::iterator MainWindowBase::HeldKeyOf(int16_t keyCode)
{
    return std::find_if(keysDown_.begin(), keysDown_.end(),
                        [keyCode](const HeldKey& k) { return k.KeyCode == keyCode; });
}

void MainWindowBase::LookUpKeyDown(int16_t& keyCode)
{
    const int16_t pressed = keyCode;
    const FacePress before = CurrentPress();
    KeypadHooks().KeyToCommand(keyCode);
    // No command, or one with nothing to animate (the memory panel's focus ignores some keys):
    // the face still shows the earlier press.
    if (keyCode != 0 || (before.ButtonHeld != 0 && CurrentPress() == before))
        return;
    // The key animation let the earlier key's press go: a command that press kept for its release
    // waits for that key's own release (an angle key choosing its unit keeps its press).
    const bool waits = before.ButtonHeld != 0 && before.PressPhase != 2 && before.FireOn == 2 && before.PendingKey > 0;
    if (waits && shownKey_ != pressed) {
        if (const auto earlier = HeldKeyOf(shownKey_); earlier != keysDown_.end())
            earlier->ReleaseCommand = before.PendingKey;
    }
    // The command may have moved the focus away (a dialog), which let every key go.
    shownKey_ = HeldKeyOf(pressed) != keysDown_.end() ? pressed : int16_t(0);
}

void MainWindowBase::GetKey_KeyPress(int16_t& keyAscii)
{
    if (KeyDownSeen == 1)
        return;
    const bool skinned = IsSkinnedFace() == 1;
    KeyDownSeen = 0;
    KeyDownState = 0;
    int16_t code = CharacterKeyCode(keyAscii);
    if (keyAscii >= 'a' && keyAscii <= 'z')
        keyAscii = int16_t(keyAscii - 'a' + 'A');
    NoteKeyboardPress(GetKey);
    if (RepeatLock == 0) {
        SetLastKey(0, code);
        if (skinned)
            KeyDownState = 2;
        KeypadHooks().KeyToCommand(code);
        if (skinned)
            KeyDownState = 0;
    }
    RepeatLock = 0;
    FaceInput.PressMode = 1;
    MarkPopupPending = 0;
    ReleaseKeyboardPress(false);
}

void MainWindowBase::GetKey_KeyUp(int16_t& keyCode, int16_t)
{
    const bool skinned = IsSkinnedFace() == 1;
    FaceInput.PressMode = 1;
    KeyShiftState = 0;
    MarkPopupPending = 0;
    int16_t waiting = -1;
    if (const auto held = HeldKeyOf(keyCode); held != keysDown_.end()) {
        waiting = held->ReleaseCommand;
        keysDown_.erase(held);
    }
    // The key catcher is idle again once the last key is up; a key still down keeps the face
    // the keyboard's and its auto-repeat locked.
    const bool allUp = keysDown_.empty();
    if (allUp) {
        KeyDownSeen = 0;
        RepeatLock = 0;
        if (!skinned)
            KeyDownState = 0;
    }
    if (waiting > 0)
        RunReleaseCommand(waiting, skinned);
    // The press the face shows goes up with its own key, and with the last key.
    if (allUp || keyCode == shownKey_) {
        shownKey_ = 0;
        ReleaseKeyboardPress(true);
    }
    if (skinned && allUp)
        KeyDownState = 0;
}

void MainWindowBase::ReleaseKeyboardPress(bool restoreEchoKey)
{
    if (FaceInput.ButtonHeld == 0 || FaceInput.FireOn == 0)
        return;
    const bool skinned = IsSkinnedFace() == 1;
    const int16_t phase = FaceInput.PressPhase;
    if (phase == 1 || (skinned && phase == 3)) {
        if (NFaceFlag == 1) {
            if (restoreEchoKey)
                FaceHooks().ReleaseEchoKey();
            else
                FaceHooks().ButtonUpEcho();
        } else {
            FaceHooks().RestorePressedRect();
        }
    }
    if (FaceInput.FireOn == 2 && FaceInput.PendingKey != 0) {
        RunReleaseCommand(FaceInput.PendingKey, skinned);
        FaceInput.PendingKey = -1;
    }
    FaceInput.ButtonHeld = 0;
    FaceHooks().ClearPressedRect();
}

void MainWindowBase::GetKey_LostFocus()
{
    // The keys held now go up where the focus went (a dialog opened by Ctrl+Q gets the release of
    // Ctrl and Q): the key catcher lets go of them here, on both windows, or the repeat lock of
    // the held key would swallow the next key typed on the calculator and the held state would
    // keep the mouse off the face.
    if (KeyDownState != 0) {
        if (IsSkinnedFace() == 1)
            FaceHooks().ButtonUpEcho();
        KeyDownState = 0;
    }
    keysDown_.clear();
    shownKey_ = 0;
    RepeatLock = 0;
    FaceInput.PressMode = 1;
    MarkPopupPending = 0;
}
