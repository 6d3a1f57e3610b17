// The key catcher GetKey of both main windows: while it has the focus, the keyboard drives the
// calculator. A key-down looks its key up in the key maps and runs the command (shown on the
// face as a pressed key); a character that no handled key-down preceded is looked up by its
// character; the key-up releases the key and runs a command that acts on release.
//
// A quick typist presses the next key before letting go of the last: every key pressed acts, in
// order, whatever is still down. The face shows the key pressed last. A key whose command acts on
// its release runs it at its release, at the release of a modifier (any key let go ends a press;
// only a key rolled over to the next leaves the next one's alone), or, when the next key goes down
// or the mouse presses a key of the face first, before that key acts: keys act in the order
// pressed. The keyboard's auto-repeat of a key held down (which the layer tells from a new press)
// runs it again only where the user asked for repeats (KeyRepeat 1), or while Shift, Ctrl or Alt
// is held as it repeats: a key pressed with Shift and held after Shift was let go acts once. Which
// keys are down, and which the face shows, is CatcherKeys's.
#include "common/CalcWindow.h"
#include "common/Settings.h"
#include "common/Startup.h"
#include "common/StateStore.h"
#include "common/services/EditKeyState.h"
#include "common/services/EditingServices.h"
#include "common/services/FaceServices.h"
#include "common/services/KeyCatcherKeys.h"
#include "common/services/KeypadServices.h"
#include "common/services/MainWindowServices.h"
#include "mainwin/EditTarget.h"
#include "mainwin/MainWindow.h"
#include "mainwin/MainWindowState.h"
#include "platform/ui/KeyCodes.h"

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
    // Keys went down and up elsewhere meanwhile: none of them is held here.
    CatcherKeys.Forget();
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

void MainWindowBase::GetKey_KeyDown(int16_t& keyCode, int16_t shift, const platform::KeyStroke& key)
{
    using namespace platform;
    const bool skinned = IsSkinnedFace() == 1;
    KeyShiftState = shift;
    // The Alt key alone opens the menu bar, on the skinned window without touching the face.
    if (skinned && keyCode == Vk::Menu && shift == AltKeyMask)
        return;
    if (HintOwner != -1) {
        HintOwner = -1;
        MainWindowHooks().HideHint();
    }
    // A repeat is one also of a key whose press the key catcher did not see, or forgot (the
    // keyboard was elsewhere): it is no key pressed.
    const bool repeat = key.Repeats;
    // A repeat is looked up with a modifier held down now, not with one its press had.
    const bool acts = !repeat || key.Held != 0 || KeyRepeat == 1;
    const uint32_t shown = CatcherKeys.Shown();
    // A repeat that does not act changes nothing (its key, when down, is down already).
    if (keyCode != Vk::Apps && acts)
        CatcherKeys.Press(key.Key, keyCode);
    // The next key down lets the press of a key whose command waits for its release go, as that
    // key's release would: its command acts before this key does. A modifier is no such key (it is
    // held with the keys it modifies), nor is the key's own repeat.
    if (acts && !platform::IsModifierKey(keyCode) && shown != 0 && !(repeat && key.Key == shown) && FaceInput.FireOn == 2) {
        CatcherKeys.Show(0);
        ReleaseKeyboardPress(true);
    }
    if (keyCode == Vk::Apps) {
        // The context-menu key opens the face's popup menu and runs no command.
        if (skinned)
            FaceHooks().RemoveHover();
        FaceHooks().ShowPopUp1();
        return;
    }
    NoteKeyboardPress(GetKey);
    // A key pressed acts whatever is still down; the auto-repeat of a key held acts where repeats
    // are asked for, and is looked up anyway while Shift, Ctrl or Alt is held.
    if (acts) {
        SetLastKey(shift, keyCode);
        LookUpKeyDown(keyCode, key.Key);
    }
}

void MainWindowBase::LookUpKeyDown(int16_t& keyCode, uint32_t key)
{
    const FacePress before = CurrentPress();
    KeypadHooks().KeyToCommand(keyCode);
    // No command, or one with nothing to animate (the memory panel's focus ignores some keys):
    // the face still shows the earlier press.
    if (keyCode != 0 || (before.ButtonHeld != 0 && CurrentPress() == before))
        return;
    // The command may have moved the focus away (a dialog), which let every key go.
    CatcherKeys.Show(key);
}

void MainWindowBase::GetKey_KeyPress(int16_t& keyAscii)
{
    // A character of a key down was looked up by its key.
    if (CatcherKeys.AnyDown())
        return;
    const bool skinned = IsSkinnedFace() == 1;
    int16_t code = CharacterKeyCode(keyAscii);
    if (keyAscii >= 'a' && keyAscii <= 'z')
        keyAscii = int16_t(keyAscii - 'a' + 'A');
    NoteKeyboardPress(GetKey);
    SetLastKey(0, code);
    if (skinned) {
        const KeyCatcherKeys::Typing typing(CatcherKeys);
        KeypadHooks().KeyToCommand(code);
    } else {
        KeypadHooks().KeyToCommand(code);
    }
    FaceInput.PressMode = 1;
    MarkPopupPending = 0;
    ReleaseKeyboardPress(false);
}

void MainWindowBase::GetKey_KeyUp(int16_t& keyCode, int16_t, const platform::KeyStroke& key)
{
    FaceInput.PressMode = 1;
    KeyShiftState = 0;
    MarkPopupPending = 0;
    // Once the mouse has taken the face, the keys' releases leave its press alone.
    const bool keysHaveFace = !CatcherKeys.MouseHasFace();
    const bool shown = key.Key == CatcherKeys.Shown();
    CatcherKeys.Release(key.Key);
    // The press the face shows goes up with its own key, with a modifier (held with the key it
    // modifies: no key rolled over), and with the last key.
    if (keysHaveFace && (shown || platform::IsModifierKey(keyCode) || !CatcherKeys.AnyDown())) {
        CatcherKeys.Show(0);
        ReleaseKeyboardPress(true);
    }
}

void MainWindowBase::MouseTakesFace()
{
    if (CatcherKeys.State() != 1)
        return;
    CatcherKeys.GiveFaceToMouse();
    FaceInput.PressMode = 1;
    ReleaseKeyboardPress(true);
}

void MainWindowBase::ReleaseKeyboardPress(bool restoreEchoKey)
{
    if (FaceInput.ButtonHeld == 0 || FaceInput.FireOn == 0)
        return;
    // The press is over from here: a release asked for while its command runs (the command moves
    // the keyboard to a window of its own) finds none, and runs nothing twice.
    FaceInput.ButtonHeld = 0;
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
    FaceHooks().ClearPressedRect();
}

void MainWindowBase::GetKey_LostFocus()
{
    // The keys held now go up where the focus went (a dialog opened by Ctrl+Q gets the release of
    // Ctrl and Q; a window manager that takes a click on the window takes the keyboard for a
    // moment): the key catcher lets go of them here, on both windows, or a held key would keep
    // the mouse off the face. Their press on the face goes up as at their release: a command
    // waiting for it acts now, before whatever the focus went for.
    const bool keysHadFace = KeyDownState() == 1;
    if (KeyDownState() != 0 && IsSkinnedFace() == 1)
        FaceHooks().ButtonUpEcho();
    CatcherKeys.Forget();
    FaceInput.PressMode = 1;
    MarkPopupPending = 0;
    if (keysHadFace)
        ReleaseKeyboardPress(true);
}
