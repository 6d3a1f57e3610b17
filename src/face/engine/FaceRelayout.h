#pragma once
// The relayout of the whole skinned face: every panel laid out (LayoutAllPanels), every caption
// fitted again (FitAllPanels), and, once at the first activation, the window sized to the open
// panels (FitFormToPanels).
#include <cstdint>

// The keyboard goes back to the key catcher GetKey (errors ignored); FocusBox 0 unless direct
// input is on.
void SetKeyFocus();
// The face frame's record gets the live window's Frame_N_ZolveCalc as its control.
void BindFaceFrame();
// The window-style layout, the display panel (twice, around the bevel scaling), the keypad of
// CalcMode, every other panel, then the bevels again (repainting, with the caller's force).
void LayoutAllPanels(int16_t forced);
// The caption fits of every panel but the keypad, the bar cells repainted, the bevels scaled.
void FitAllPanels(int16_t forced);
// Sizes the main window to its open panels (landscape styles 1-5, normal window): the face
// frame is moved so that closed panels lie outside the client area. Portrait, maximised and
// minimised windows and styles 6 and 7 fill the client area with the frame and open every panel.
// The flags are the settings BarUp, BarDown, BarLeft, BarRight, written back. A pair of flags
// outside 0 and 1 leaves the window's size on that axis as it is.
void FitFormToPanels(int16_t& up, int16_t& down, int16_t& left, int16_t& right);
// The skinned window's fitting after a relayout of the face (LayoutFace): cut to the open panels
// as FitFormToPanels does; a portrait, square, maximised or minimised window, or styles 6 and 7,
// are filled with every panel open and the face laid out anew; then the window is refreshed.
void FitWindowAfterLayout(int16_t& up, int16_t& down, int16_t& left, int16_t& right);
