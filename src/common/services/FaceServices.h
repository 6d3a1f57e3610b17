#pragma once
// Services of the calculator face that earlier subsystems call. The face installs the routines
// at start-up; until then they do nothing.
#include <QString>
#include <cstdint>

#include "common/services/Hook.h"
#include "platform/gdi/Bitmap.h"

namespace platform {
class Form;
}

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

    // ---- Called by the main windows' load, activation, resize and unload ----
    // Fixed face: sizes the display panel PicBlack and fits the editors into it.
    Hook<void()> SizeDisplayControls;
    // Fixed face: moves PicBlack, the editors, the message line and the combos to the origin
    // of the editor area.
    Hook<void(int16_t flag)> PlaceDisplayControls;
    // Sets the editor font sizes from FontTextSize0 to FontTextSize4.
    Hook<void()> ApplyTextFontSize;
    // Applies a skin (0-9), a font style (0-16) and a key colour scheme (0-7) to the face.
    Hook<void(int16_t skin)> ApplySkin;
    Hook<void(int16_t style)> ApplyFontStyle;
    Hook<void(int16_t style)> ApplyButtonStyle;
    // Skinned face: applies QxSkin to every panel (the work of StartScreen).
    Hook<void()> ApplyFaceSkin;
    // Fixed face: creates the drawing surfaces ScreenDC, PartsDC and PicDC, and releases them.
    Hook<void()> CreateFixedFaceSurfaces;
    Hook<void()> ReleaseFixedFaceSurfaces;
    // Closes the panels whose flag is 0 and lays the whole face out again.
    Hook<void(int16_t up, int16_t down, int16_t left, int16_t right)> ApplyBarVisibility;
    // Shows the editor of a TextMode and hides the others, and enables its menu items.
    Hook<void(int16_t mode)> ShowTextMode;
    // Skinned face: lays the whole face out for WindowStyle, and every panel.
    Hook<void()> LayoutFaceStyle;
    Hook<void(int16_t flag)> LayoutAllPanels;
    // Skinned face: refits the caption fonts of every panel; sizes the window to the open panels.
    Hook<void(int16_t flag)> FitAllPanels;
    Hook<void(int16_t up, int16_t down, int16_t left, int16_t right)> FitFormToPanels;
    // Lays the face out and redraws it.
    Hook<void(int16_t up, int16_t down, int16_t left, int16_t right)> LayoutFace;
    // Fixed face: clears the pressed-key rectangle.
    Hook<void()> ClearPressedRect;
    // Gives the keyboard focus back to the key catcher GetKey.
    Hook<void()> SetKeyFocus;
    // Sets the main window's mouse pointer by the MousePointer setting.
    Hook<void(int16_t pointer, int16_t mode)> SetMainPointer;
    // The same for another form, without the drag test.
    Hook<void(platform::Form& form, int16_t pointer, int16_t mode)> SetFormPointer;
    // The pointer pictures of the hidden picture-store window TaskBar: Cursor(0) the program's
    // normal pointer, Cursor(4) its busy pointer.
    Hook<platform::Bitmap(int16_t index)> CursorPicture;
    // The pressed-key cursor of the main window.
    Hook<void()> SetPressCursor;
    // Keep and restore the eight panel flags; open all panels or restore them.
    Hook<void()> SaveBarState;
    Hook<void()> RestoreBarState;
    Hook<void()> ToggleAllBars;
    // Enables the formula menu items by the editor panel and TextMode.
    Hook<void()> EnableFormulaMenus;
    // Sets the check mark of MnuTop.
    Hook<void(int16_t flag)> CheckMnuTop;
    // Hides the memory panel's focus frame and returns the focus when the panel has it.
    Hook<void()> ResetMemoryFocus;
    // Draws the editor tab of a TextMode released, or pressed with the other tabs released.
    Hook<void(int16_t mode)> ReleaseEditorTab;
    Hook<void(int16_t mode)> SelectEditorTab;
    // Draws the separator key's caption (";" while TextMode is 0, "," otherwise).
    Hook<void()> DrawSeparatorKey;
};
FaceServices& FaceHooks();

// Pixel offsets of the fixed face's panel groups: [i][0] vertical, [i][1] horizontal. Entry 0 is
// the display group, 1 the keypad and memory group, 3 the left panel with the editor tabs.
extern int16_t PanelOrigin[6][2];

// Face state the main windows read and write.
// 1 while the face lays the window out itself (the window's resize handling stays out).
extern int16_t LayoutBusy;
// 1 while a face command runs, and while the skinned window restores a maximised window.
extern int16_t KeyCommandBusy;
// 1 while all panels are opened by the all-panels toggle.
extern int16_t AllBarsOpen;
// 1 while a key of GetKey drives the face, 2 while a typed character runs its command.
extern int16_t KeyDownState;
// The hint shown now: -1 none, 7 the quick-calculation tip, 8 an editor tip, 50-54 a memory key.
extern int16_t HintOwner;

// The face's press and hover state; the main windows use these fields.
struct FaceInputRecord {
    int16_t PendingKey = -1;        // -1 none, 999 the value item, -9999 set by the completion list
    int16_t NonClientHeight = 0;    // window height minus inner height, twips
    int16_t NonClientWidth = 0;     // window width minus inner width, twips
};
extern FaceInputRecord FaceInput;
