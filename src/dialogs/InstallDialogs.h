#pragma once
// Makes the dialogs and popups reachable by name ("QXEnv", "FrmQXExEnv", "QXClip", "QXVer",
// "QXClear", "QXMenu", "QXOpr", "Memo"): the menus, the keypad's commands and the face open and
// place them that way, the shut-down and a press on the face unload them. The keypad's openers
// lay the face popups out through the main-window service ResizePopupForm. Called once at
// program start.
void InstallDialogs();
