#pragma once
// The main window's toolbar: four toggles for settings changed often (always on top, operator
// priority, full-width and grouped copies) and a back-space button; shown above or below the
// face, and rearranged in its customise dialog.
#include <cstdint>

namespace companion {

void ShowToolbar(int16_t toolbarVsbl);
// The pressed states and tool tips from the settings.
void UpdateToolbarButtons();
// Shows the toolbar and opens its customise dialog; the toolbar then goes back to its setting.
void CustomizeToolbar();

}  // namespace companion
