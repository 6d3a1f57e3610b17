#pragma once
// The editor area of both main windows: which editor is shown (with the editing menus that apply
// to it, mainwin/MainMenus.h), the editors' font sizes, and the fixed face's editor panel PicBlack
// with the history combos.
#include <cstdint>

// Shows the editor of a TextMode (with the history combos in the formula modes), hides the others
// and enables the editing menu items that apply to it.
void ShowTextMode(int16_t mode);
// The skinned face's editor font addend for a size step: 3, -2, 10, 20, and 35 for any other.
double TextSizeOffset(int16_t step);
// The fixed face's editor font size for a size step: 12, 10, 16, 19, 28, and 0 for any other.
int16_t TextSizePreset(int16_t step);
// Sets the editors' font sizes from FontTextSize0 to FontTextSize4: the active editor on the
// skinned face (by the size of the display's key 2), all five on the fixed face.
void ApplyTextFontSize();
// Fixed face: sizes PicBlack and the editors (nothing on the skinned face).
void SizeDisplayControls();
// Fixed face: places PicBlack, the editors and the combos by the panel origins, and with resize
// not 0 also sizes them; skinned face: refreshes the editor panel and the combos.
void PlaceDisplayControls(int16_t resize);
void InstallEditorArea();
