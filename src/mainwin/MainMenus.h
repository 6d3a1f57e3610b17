#pragma once
// The menu bar of both main windows: ﾌｧｲﾙ, 編集, 計算, 設定 and ヘルプ. Almost every item runs a command
// procedure of the editing surface (CommandServices.h); the window does its own work when the
// File and Edit menus open (enabling and captions), for the statistics reports of 計算, the two
// option toggles, paste-and-copy and the text repair. MainWindowBase::BindMenus binds them all.
#include <cstdint>

#include "common/CalcWindow.h"

// An option toggle: closes the completion list; the option becomes the opposite of the main
// window's check mark `item`, which then shows it. False while no main window is loaded.
bool FlipByTick(platform::Menu CalcWindow::*item, int16_t& option);
// The option toggles, shared with the popup menus: the new value is the opposite of the main
// window's check mark, which then shows it. The drag mode's tick also goes to the open
// function editor.
void ToggleOLEDragMode();
void ToggleFormulaJoin();
// Shows the check mark of MnuTop of the main window by the flag.
void CheckMnuTop(int16_t flag);
// The editing items as the editor panel opens or closes: with BarUp 1 enables the slot, find, link
// and repair items, for TextMode 0-1 the comment items and the error jump (only while an error is
// recorded), for TextMode 0-2 the indent items; with the panel closed disables all of them and
// closes the find window.
void EnableFormulaMenus();
// The editing items of the editor of a TextMode: the comment items (0-1, panel open), the error
// jump (0-1, while an error is recorded) and the indent items (0-2, panel open); the others off.
void EnableTextModeMenus(int16_t mode);
// The face's services that only touch the menu bar, for as long as no face provides them.
void InstallMenuServices();
