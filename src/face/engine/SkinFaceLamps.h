#pragma once
// The skinned face's side of the routines that show the calculator's state on both faces: the
// angle keys and lamps, the pi key, the base keys and their lamps, the editor tabs, the TIME
// lamps, the memory row band and the memory panel's focus frames, the display's operator and
// mode word, the function captions, the sign and separator keys, and the end of a hover. They set
// the Pressed flag, the caption colour, the caption, Visible or Enabled of the face keys and
// repaint them; the shared routines (FaceDispatch) choose them while the skinned window is live.
#include <QString>
#include <cstdint>

#include "face/engine/FaceButton.h"

void SkinDrawAngleLamps(int16_t live, int16_t angle);
void SkinDrawAngleChoice(int16_t angle);
void SkinDrawPiKey(int16_t mode);
void SkinSelectBaseKey(int16_t n);
void SkinReleaseBaseKey(int16_t n);
void SkinSelectEditorTab(int16_t n);
void SkinReleaseEditorTab(int16_t n);
void SkinDrawTimeModeLamps(int16_t timeMode);
void SkinSelectMemoryRow(int16_t row, int16_t show);
void SkinDrawMemoryFocus(int16_t page);
void SkinHideMemoryFocus(int16_t page);
void SkinDrawFunctionCaptions(int16_t mode);
void SkinDrawDisplayIndicators(int16_t mode, const QString& opr, int32_t repaint);
void SkinDrawSignKey();
void SkinDrawSeparatorKey();
// Takes the hover tint off MouseKey (keeping its pressed look) and starts the hover timer.
void SkinDrawHover();
// A latching key drawn pressed (Pressed 1) or released (Pressed 0).
void LatchButtonDown(FaceButton& key);
void LatchButtonUp(FaceButton& key);
