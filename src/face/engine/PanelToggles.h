#pragma once
// The panel toggles of both faces: the bar keys and their commands open and close the upper
// part (BarUp), the lower part (BarDown) and the side columns (BarLeft, BarRight) singly or in
// corner pairs, the maximise button opens them all and gives them back, and the divider cell
// steps the divider setting BarLine. Each toggle lays the face out again.
#include <cstdint>

// The eight panel flags as the last toggle left them (in the order of PanelFlags).
extern int16_t SavedBars[8];

void ToggleBarUp();
void ToggleBarDown();
void ToggleBarLeft();
void ToggleBarRight();
void ToggleBarUpLeft();
void ToggleBarUpRight();
void ToggleBarDownLeft();
void ToggleBarDownRight();
// Opens every panel (keeping the flags for later), or gives back the kept flags.
void ToggleAllBars();
void SaveBarState();
void RestoreBarState();
// BarLine one step on (0-7, round), or back with a non-zero `backward`; every panel laid out.
void CycleBarLine(int16_t& backward);
