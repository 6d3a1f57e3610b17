#pragma once
// The editor boxes, history combos, key catcher and timers of the live main window, as the
// window's editing members and handlers reach them. The window registers its controls when it
// loads (AttachEditorWindow) and takes them back when it unloads; both main windows carry the
// same controls under the same names.
#include <cstdint>
#include <memory>

class FormulaBoxAccess;
namespace platform {
class ComboBox;
class Control;
class Form;
class TextBox;
class Timer;
}  // namespace platform

struct EditorControls {
    platform::Form* Window = nullptr;
    platform::TextBox* TxtFormula = nullptr;
    platform::TextBox* TxtMFormula = nullptr;
    platform::TextBox* TxtMemo = nullptr;
    platform::TextBox* TxtClip = nullptr;
    platform::TextBox* TxtMVal = nullptr;
    platform::TextBox* TxtMessage = nullptr;
    platform::ComboBox* CboFavorite = nullptr;
    platform::ComboBox* CboFunction = nullptr;
    platform::ComboBox* CboVal = nullptr;
    // The hidden key catcher that holds the focus while no editor has it.
    platform::Control* GetKey = nullptr;
    // The hover timer (35 ms), the one-shot deferred action and the clipboard mirror.
    platform::Timer* Timer = nullptr;
    platform::Timer* TimerCtrl = nullptr;
    platform::Timer* TimerClip = nullptr;
};

// Registers the controls of the main window that is loading and binds the events of its editor
// boxes, history combos and TimerCtrl to the shared handlers (EditorBoxes.h, HistoryCombos.h,
// EditorHistory.h). Also installs the main-window services the engines reach the editors by.
void AttachEditorWindow(const EditorControls& controls);
// Forgets the window's controls (when it unloads); nothing when another window is registered.
void DetachEditorWindow(const platform::Form* window);

// The controls of the live main window (all null while none is registered).
const EditorControls& Editors();

// The box interface of one of the live window's six text boxes (kept while the window is
// registered); null for any other box.
FormulaBoxAccess* BoxAccess(platform::TextBox* box);
// The editor of a TextMode value: 0 TxtFormula, 1 TxtMFormula, 2 TxtMemo, 3 TxtClip, 4 TxtMVal;
// null for any other value or while no window is registered.
platform::TextBox* EditorBox(int16_t textMode);
