#pragma once
// The mouse wheel where the program takes it before the control does, and the painting pause of
// the formula box:
//  - the five editors of the main window and the user-function editor's box: Ctrl+wheel steps the
//    font size (the box does not scroll then);
//  - the main window: the wheel moves the memory cursor, Ctrl+wheel makes the skinned face 5 %
//    larger or smaller;
//  - TxtFormula is not repainted while the deferred calculation rewrites it;
//  - the extended settings window: the wheel scrolls its page, also over the page list and over
//    its locked combo boxes.
// Each hook is installed when its window loads and removed when it unloads.
#include <cstdint>
#include <functional>

namespace platform {
class ComboBox;
class Control;
class Form;
class ScrollBar;
class UiObject;
}  // namespace platform

// The hooks of the live main window: 0 the window, 1-5 TxtFormula, TxtMFormula, TxtMemo,
// TxtClip, TxtMVal.
void HookMainForm();
void HookTxtFormula();
void HookTxtMFormula();
void HookTxtMemo();
void HookTxtClip();
void HookTxtMVal();
void UnhookWndProc(int16_t which);
// The user-function editor's box TxtUserFun: Ctrl+wheel sends Up (turned away from the user) or
// Down to the editor's font-size bar.
void HookTxtUserFun(platform::UiObject& box);

// The wheel on the main window with a wheel distance and the wheel's shift mask.
void MainFormWheel(int16_t& delta, int16_t shift);

// The settings page's scroll value after a wheel turn: 500 back for a turn away from the user,
// 500 on otherwise, kept within 0..5000.
int32_t ScrolledPageValue(int32_t value, int16_t delta);
// Scrolls the settings page by its scroll bar.
void ScrollSettingsPage(platform::ScrollBar& pageScroll, int16_t delta);
// The extended settings window's hooks: its form (the focus goes to the current page's frame),
// its page list, and each of its combo boxes (only a locked combo scrolls the page; an unlocked
// one takes the wheel itself).
void HookExEnvForm(platform::Form& form, std::function<platform::Control*()> currentPage,
                   platform::ScrollBar& pageScroll);
void HookListPage(platform::Control& listPage, platform::ScrollBar& pageScroll);
void HookLockedCombo(platform::ComboBox& combo, platform::ScrollBar& pageScroll);
