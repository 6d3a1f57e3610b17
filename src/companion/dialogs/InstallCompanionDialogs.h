#pragma once

namespace companion {

// Connects the companion's windows to its dialogs: opening and closing each dialog by its
// name, the memo window, and the notification-area icon of the resident holder. The program
// calls it once, after InstallCompanionWindows.
void InstallCompanionDialogs();

}  // namespace companion
