#pragma once
// The menu bar of both main windows: ﾌｧｲﾙ, 編集, 計算, 設定 and ヘルプ. Almost every item runs a command
// procedure of the editing surface (CommandServices.h); the window does its own work when the
// File and Edit menus open (enabling and captions), for the statistics reports of 計算, the two
// option toggles, paste-and-copy and the text repair. MainWindowBase::BindMenus binds them all.
#include <cstdint>

// The option toggles, shared with the popup menus: the new value is the opposite of the main
// window's check mark, which then shows it. The drag mode's tick also goes to the open
// function editor.
void ToggleOLEDragMode();
void ToggleFormulaJoin();
// Shows the check mark of MnuTop of the main window by the flag.
void CheckMnuTop(int16_t flag);
// Enables the items that follow the editor panel (BarUp) and the active editor (TextMode): the
// slot, find, link and repair items, the comment items (TextMode 0-1), the indent items
// (TextMode 0-2) and the error jump (TextMode 0-1 while an error is recorded).
void EnableModeMenus();
// The face's services that only touch the menu bar, for as long as no face provides them.
void InstallMenuServices();
