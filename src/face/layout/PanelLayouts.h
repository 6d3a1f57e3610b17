#pragma once
// The layouts of the skinned face's panels and keypads: each places its panel's keys in
// proportion to the panel's frame and ends with the panel's caption-font fit, which sizes each
// key's caption from the key's shorter side and repaints the panel. Every routine takes the
// panel's PanelBack record (its Control is the frame) and its PanelKeys array.
#include "face/engine/FaceButton.h"

// The display panel Frame0: OFF, PASTE, COPY, the operator cell and the value display. Its fit
// also sets the popups' base font (BaseFontSize) and the message line's font.
void LayoutFrame0(FaceButton& panel, PanelKeyArray& keys);
void FitFontFrame0(FaceButton& panel, PanelKeyArray& keys);
// The editing area Frame2: the five editors stacked in one place and the message line below
// them. No keys and no fit; it reaches its text boxes on the live main window.
void LayoutFrame2(FaceButton& panel, PanelKeyArray& keys);
// The editor tabs Frame3_Top and the clipboard keys Frame3_Middle.
void LayoutFrame3Top(FaceButton& panel, PanelKeyArray& keys);
void FitFontFrame3Top(FaceButton& panel, PanelKeyArray& keys);
void LayoutFrame3Middle(FaceButton& panel, PanelKeyArray& keys);
void FitFontFrame3Middle(FaceButton& panel, PanelKeyArray& keys);
// Clear and undo with the three history combos, Frame4_Top; the fit also sizes the combos' font.
void LayoutFrame4Top(FaceButton& panel, PanelKeyArray& keys);
void FitFontFrame4Top(FaceButton& panel, PanelKeyArray& keys);
// The angle keys with their lamps (Frame4_Angle) and the base keys with theirs (Frame4_Middle).
void LayoutFrame4Angle(FaceButton& panel, PanelKeyArray& keys);
void FitFontFrame4Angle(FaceButton& panel, PanelKeyArray& keys);
void LayoutFrame4Middle(FaceButton& panel, PanelKeyArray& keys);
void FitFontFrame4Middle(FaceButton& panel, PanelKeyArray& keys);
// The lower side panels: link, cursor, bracket and Enter keys (Frame3_Bottom); powers, function,
// tax and shift keys with the angle panel's frame (Frame4_Bottom).
void LayoutFrame3Bottom(FaceButton& panel, PanelKeyArray& keys);
void FitFontFrame3Bottom(FaceButton& panel, PanelKeyArray& keys);
void LayoutFrame4Bottom(FaceButton& panel, PanelKeyArray& keys, FaceButton& angle);
void FitFontFrame4Bottom(FaceButton& panel, PanelKeyArray& keys, FaceButton& angle);
// The memory panel: five rows of operator mark, memory and check mark, the command row, the band
// of the selected row (MemRow) and the three keyboard-focus frames.
void LayoutFrame1Memory(FaceButton& panel, PanelKeyArray& keys);
void FitFontFrame1Memory(FaceButton& panel, PanelKeyArray& keys);

// The keypads of the five calculation modes, all on Frame1_Calc and ImgButton_F1 0-28: each
// shows the keys its base uses, hides the others, places the shown keys and fits the captions.
void LayoutKeypadBin(FaceButton& panel, PanelKeyArray& keys);
void LayoutKeypadOct(FaceButton& panel, PanelKeyArray& keys);
void LayoutKeypadDec(FaceButton& panel, PanelKeyArray& keys);
void LayoutKeypadHex(FaceButton& panel, PanelKeyArray& keys);
void LayoutKeypadTime(FaceButton& panel, PanelKeyArray& keys);
void FitFontKeypadBin(FaceButton& panel, PanelKeyArray& keys);
void FitFontKeypadOct(FaceButton& panel, PanelKeyArray& keys);
void FitFontKeypadDec(FaceButton& panel, PanelKeyArray& keys);
void FitFontKeypadHex(FaceButton& panel, PanelKeyArray& keys);
void FitFontKeypadTime(FaceButton& panel, PanelKeyArray& keys);
