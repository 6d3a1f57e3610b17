#pragma once
// The panel insides of the skinned face as the face engine calls them: the layouts and caption
// fits of each panel and keypad, the window-style layouts that lay the face out in styles 5 to 7
// and in portrait, and the skin definition of each panel. The layout and skin subsystems install
// their routines here.
//
// Routines that serve both faces have a thin dispatcher in the engine; the fixed face installs
// its branch in FixedFaceHooks.
#include <cstdint>

#include "common/services/Hook.h"
#include "face/engine/FaceButton.h"

struct FacePanelServices {
    using PanelLayout = Hook<void(FaceButton& panel, PanelKeyArray& keys)>;
    using PanelLayoutWithAngle = Hook<void(FaceButton& panel, PanelKeyArray& keys, FaceButton& angle)>;

    // Place a panel's keys in the frame's current size and fit their captions; the font fits
    // paint the panel and size its captions without moving anything.
    PanelLayout LayoutFrame0, FitFontFrame0;
    PanelLayout LayoutFrame1Memory, FitFontFrame1Memory;
    PanelLayout LayoutFrame2;
    PanelLayout LayoutFrame3Top, FitFontFrame3Top;
    PanelLayout LayoutFrame3Middle, FitFontFrame3Middle;
    PanelLayout LayoutFrame3Bottom, FitFontFrame3Bottom;
    PanelLayout LayoutFrame4Top, FitFontFrame4Top;
    PanelLayout LayoutFrame4Middle, FitFontFrame4Middle;
    // Frame4_Bottom also places the angle panel Frame4_Angle (its record is the third argument).
    PanelLayoutWithAngle LayoutFrame4Bottom, FitFontFrame4Bottom;
    PanelLayout LayoutFrame4Angle, FitFontFrame4Angle;
    // The keypads of the five bases, each with its own records on Frame1_Calc.
    PanelLayout LayoutKeypadBin, LayoutKeypadOct, LayoutKeypadDec, LayoutKeypadHex, LayoutKeypadTime;

    // The whole face for WindowStyle (the face frame's record and the bar cells), and the
    // repaint of the bar cells.
    PanelLayout LayoutFaceStyle, RepaintBars;
    // Window styles 5 to 7 in landscape, and the portrait layouts of all seven styles (the face
    // frame's record and the bar cells).
    PanelLayout LayoutStyle5, LayoutStyle6, LayoutStyle7;
    PanelLayout LayoutStyle1Portrait, LayoutStyle2Portrait, LayoutStyle3Portrait, LayoutStyle4Portrait;
    PanelLayout LayoutStyle5Portrait, LayoutStyle6Portrait, LayoutStyle7Portrait;

    // The skin definition of each panel for a skin number (1-9 that skin, any other skin 0).
    using Skin = Hook<void(int16_t& skin)>;
    Skin SkinPanel_Bar, SkinPanel_F0;
    Skin SkinKeypad_Bin, SkinKeypad_Oct, SkinKeypad_Dec, SkinKeypad_Hex, SkinKeypad_Time;
    Skin SkinPanel_Memory, SkinPanel_F3Top, SkinPanel_F3Middle, SkinPanel_F3Bottom, SkinPanel_F4Angle;
    Skin SkinPanel_F4Top, SkinPanel_F4Middle, SkinPanel_F4Bottom;
};
FacePanelServices& FacePanelHooks();

// The fixed face's branches of the routines that serve both faces.
struct FixedFaceServices {
    // Draws the keypad tile of a number base.
    Hook<void(int16_t mode)> ShowModeKeypad;
    // Loads the fixed face's skin pictures (or the built-in ones).
    Hook<void(int16_t skin)> ApplySkin;
};
FixedFaceServices& FixedFaceHooks();

// The keypad of the current CalcMode laid out (skinned face, with LayoutBusy raised), or its tile
// drawn (fixed face).
void ShowModeKeypad(int16_t mode);
