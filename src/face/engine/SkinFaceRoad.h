#pragma once
// The mouse road of the skinned face: a hover, press, release or double click on a key of one
// of the window's key arrays finds the key's panel and procedure, paints the key and runs the
// stored command at the press or at the release. The key arrays are named by FaceKeySet; the
// keypad is always that of the current number base.
#include <cstdint>

#include "face/engine/FaceButton.h"

// ---- Panels and keys ----
// The panel record index (FacePanels) of a key set; the keypad's is that of CalcMode.
int16_t PanelOfKeySet(int16_t keySet);
// Copies of the keypad's key array and panel record of the current CalcMode (empty for any other
// value).
PanelKeyArray GetModeButtons();
FaceButton GetModePanel();
// The rectangle of a key of a key set in client pixels of the main window, as the press state
// keeps it (Top, Left, Height, Width), written with SetPressedRect. With `withAngleOffset` false
// the last step for the angle panel (its frame lies inside Frame4_Bottom) is left out.
void SetKeyRect(int16_t keySet, const FaceButton& key, bool withAngleOffset = true);

// ---- Dispatch ----
// The panel's dispatcher for a key: calls the key's procedure, ends a hint that belongs to no
// memory key and gives back PendingKey (-1 for a key the panel does not dispatch).
int16_t FrameKeyOp(int16_t keySet, int16_t& index);
int16_t KeypadKeyAction(int16_t& index);
// The common tail of the dispatchers: a memory hint just shown stays; otherwise a hover or a
// right press takes the hint away and sets the pointer back.
void EndButtonHint();
// The hub of the road: a clean press state, the key's procedure, the press drawn (the key, the
// angle lamps) and the command run when the key acts on the press.
void HitFaceButton(int16_t keySet, PanelKeyArray& keys, int16_t index);

// ---- The key arrays' mouse events (x, y in twips relative to the key) ----
void FaceKeyMouseDown(int16_t keySet, int16_t index, int16_t button, int16_t shift, float x, float y);
void FaceKeyMouseMove(int16_t keySet, int16_t index, int16_t button, int16_t shift, float x, float y);
void FaceKeyMouseUp(int16_t keySet, int16_t index, int16_t button, int16_t shift, float x, float y);
void FaceKeyDblClick(int16_t keySet, int16_t index);
void FaceKeyClick(int16_t index);
