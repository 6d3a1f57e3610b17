#pragma once
// Services of the calculator face that earlier subsystems call. The face installs the routines
// at start-up; until then they do nothing.
#include <QString>
#include <cstdint>

#include "common/services/Hook.h"

struct FaceServices {
    // Draws the pending-operator mark and the mode caption of the display; the empty operator
    // text clears the mark.
    Hook<void(int16_t base, const QString& opr, int16_t flag)> DrawDisplayIndicators;
    // Lights lamp `level` (3 to 0) of the TIME keypad and dims the others.
    Hook<void(int16_t level)> DrawTimeModeLamps;
    // Redraws the five memory rows.
    Hook<void()> RefreshMemories;
    // Copies a rectangle (pixels) of the live main window's persistent picture to the screen.
    Hook<void(int32_t top, int32_t left, int32_t height, int32_t width)> BlitToScreen;
    // Draws the face key that is shown pressed (by the mouse or by a keyboard key) released, so
    // that it does not stay pressed behind a message box.
    Hook<void()> ReleasePressedKey;
};
FaceServices& FaceHooks();

// Pixel offsets of the fixed face's panel groups: [i][0] vertical, [i][1] horizontal. Entry 0 is
// the display group, 1 the keypad and memory group, 3 the left panel with the editor tabs.
extern int16_t PanelOrigin[6][2];
