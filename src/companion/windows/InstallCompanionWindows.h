#pragma once
// Connects the companion's calculator core to its windows: the face drawing, the memory menus,
// the window's timer and commands, the clipboard and the system beep.

namespace companion {

void InstallCompanionWindows();

}  // namespace companion
