#pragma once
// The window-style layouts of the skinned face: the entry that lays out the whole face for
// WindowStyle, the visibility of side frames and bar cells by style, the repaint of the bar
// cells, and the landscape layouts of styles 1 to 4 (seven columns and seven rows: bars of
// weight 1 around the panel rows and columns; the lower row's centre split into the memory
// panel, the divider bar 28 and the keypad by BarLine).
#include <cstdint>

#include "face/engine/FaceButton.h"

// Shows the side frames and every bar cell, then runs the layout of WindowStyle (styles outside
// 1-7 take style 1).
void LayoutFaceStyle(FaceButton& faceFrame, PanelKeyArray& cells);
// flag -1: the six side frames and all 29 bar cells visible. flag 0: styles 1-4 hide all bar
// cells; styles 5-7 hide the side frames and the side columns of bar cells (all cells in
// portrait), styles 6 and 7 also cells 11, 2, 23, 1, 15 and 27; other styles: nothing.
void ApplyStyleVisibility(PanelKeyArray& cells, int16_t flag);
// Visible of bar cells 0 to 28 := flag (non-zero shows).
void SetBarsVisible(PanelKeyArray& cells, int16_t flag);
// Paints the 29 bar cells released.
void RepaintBars(FaceButton& faceFrame, PanelKeyArray& cells);
// The landscape layouts of styles 1 to 4; each hands over to its portrait layout when the main
// window is taller than wide.
void LayoutStyle1(FaceButton& faceFrame, PanelKeyArray& cells);
void LayoutStyle2(FaceButton& faceFrame, PanelKeyArray& cells);
void LayoutStyle3(FaceButton& faceFrame, PanelKeyArray& cells);
void LayoutStyle4(FaceButton& faceFrame, PanelKeyArray& cells);
// The landscape arrangement of style 1 to 4 (any other value: style 1) whatever the window's
// shape.
void LayoutStyleArrangement(int16_t style, FaceButton& faceFrame, PanelKeyArray& cells);
// 1 when the main window is taller than wide (a square window is landscape).
bool IsPortraitWindow();
