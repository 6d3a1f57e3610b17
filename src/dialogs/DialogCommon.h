#pragma once
// What the settings dialogs and the popups of the main window share:
//  - the dialogs' private copy of the settings record and how OK commits it: a dialog writes
//    back only the settings it edits, and of those only the ones its user changed, so that a
//    change made elsewhere while the dialog stays open (a base switch by key, a menu toggle,
//    another dialog's OK) survives;
//  - the caption tables of the toggle buttons;
//  - the window kinds (dialog, face popup) and the client size rule "outer - client + wanted";
//  - the pointer, the activation bookkeeping, and the combo boxes that take a choice only while
//    they have the focus.
#include <QString>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "common/Settings.h"
#include "platform/ui/ComboBox.h"

namespace platform {
class Control;
class Form;
}  // namespace platform

// 71 captions (index 0-70) from which a toggle button takes the caption of its value.
using CaptionTable = std::array<QString, 71>;

// The settings record seen as its 148 values: 0-12 the named values, 13 + n EnvSlot(n).
inline constexpr int EnvValueCount = 148;
inline constexpr int EnvNamedCount = 13;
int16_t& EnvValue(EnvBlockRecord& record, int index);
int16_t EnvValue(const EnvBlockRecord& record, int index);
// The index of EnvSlot(slot), and of a named value, in that view.
constexpr int EnvSlotIndex(int slot) { return EnvNamedCount + slot; }
enum EnvNamedIndex : int {
    EnvBarUp = 0,
    EnvBarUpVsbl,
    EnvBarDown,
    EnvBarDownVsbl,
    EnvBarLeft,
    EnvBarLeftVsbl,
    EnvBarRight,
    EnvBarRightVsbl,
    EnvCsr,
    EnvTop,
    EnvCalcMode,
    EnvSave,
    EnvTaxRate,
};

// A dialog's copy of the settings and the record as it was when the copy was taken.
struct EnvCopyRecord {
    EnvBlockRecord Copy{};
    EnvBlockRecord Taken{};
    // Copies the live record into both.
    void TakeFromLive();
    // Writes back into the live record each listed value that the dialog changed (Copy differs
    // from Taken); gives the number of values written.
    int CommitChanged(const std::vector<int>& indexes) const;
    // The same for every value of the record.
    int CommitAllChanged() const;
};

// The digit limits of a base's entry and output: integer digits 1..N, fraction digits 0..M.
int16_t MaxIntegerDigits(int16_t base);
int16_t MaxFractionDigits(int16_t base);

// "０桁" .. "９桁" (full-width digits), then "10桁" .. "64桁".
QString DigitCaption(int n);

// Window kinds. A dialog: fixed dialog border, title bar with its caption and close box, no
// minimise or maximise box, not in the taskbar. A face popup: the same border without caption
// and control box (no title bar), its form sees keys first.
void MakeDialogWindow(platform::Form& form, const QString& caption);
void MakeFacePopupWindow(platform::Form& form);
// Gives the form a client area of the size (twips) whatever its frame: outer - client + wanted.
// Unless `keep` is false, the size is kept when a frame added later takes room from the client.
void SetClientSize(platform::Form& form, double width, double height, bool keep = true);

// The pointer of the dialogs and popups: the program's arrow cursor as MouseIcon, shown by the
// MousePointer setting (2, or while the busy pointer is on: the arrow cursor; else the system's).
void SetDialogPointer(platform::Form& form);
// The bookkeeping every activation of a dialog or popup does: first a popup is open (the next
// press on the face closes it); last the main window is no longer the active one and the window
// is kept inside the work area of the main window's monitor.
void MarkPopupActivated();
void FinishActivation(platform::Form& form);

// A drop-down list combo box, as a control array element.
class DropDownListCombo : public platform::ComboBox {
public:
    DropDownListCombo(platform::Container* container, const QString& name)
        : ComboBox(container, name, platform::ComboDropDownList) {}
};

// A combo box that takes a new choice only while it has the focus (locked otherwise).
void LockComboWhileUnfocused(platform::ComboBox& combo);

// The font of the dialogs, "ＭＳ 明朝", and of the popups' titles and keys.
extern const QString DialogFontName;
extern const QString PopupFontName;
// Sets the control's font name and size.
void SetFont(platform::Control& control, const QString& name, double size);
