#pragma once
// The fixed face of the WindowStyle 0 window ZolveCalc: one picture composed in the window's
// persistent image from the screen picture and the parts picture, keys found by fixed pixel
// rectangles relative to the panel origins (PanelOrigin), and its own press and hover feedback.
//
// Rectangles passed between the routines are Top, Left, Height, Width in pixels of the window's
// client area. Drawing goes into the window's persistent image (hDC); BlitToScreen, or the
// window's refresh, brings it to the screen.
#include <QString>
#include <cstdint>

#include "platform/gdi/DeviceContext.h"
#include "resources/FixedFaceTables.h"

namespace platform {
class Form;
}

// ---- The pictures and their drawing surfaces ----
// The screen picture (the whole face at (50, 50), scratch areas in its margins), the parts
// picture (keypad tiles, key images, lamps, masks, save areas) and the tint surface.
extern platform::DeviceContext ScreenDC;
extern platform::DeviceContext PartsDC;
extern platform::DeviceContext PicDC;
// The fixed window's persistent image, or nullptr when the live window is not the fixed one.
platform::DeviceContext* FixedFaceImage();
platform::Form* FixedFaceWindow();

// Loads the pictures of skin n into QX_SCR and QX_PARTS: the built-in ones for skin 0 and
// whenever a skin's pictures do not load or are smaller than the built-in size; QxSkin becomes n
// or 0.
void FixedApplySkin(int16_t n);
// Creates ScreenDC, PartsDC and PicDC from the pictures of QX_SCR, QX_PARTS and ImgOrgQX_PIC,
// and releases them.
void CreateFixedFaceSurfaces();
void ReleaseFixedFaceSurfaces();

// ---- Drawing (fixed branches) ----
void FixedBlitToScreen(int32_t top, int32_t left, int32_t height, int32_t width);
void FixedRestoreRect(int32_t top, int32_t left, int32_t height, int32_t width);
void FixedShowModeKeypad(int16_t mode);
void FixedDrawFunctionCaptions(int16_t mode);
void FixedDrawDisplayIndicators(int16_t mode, const QString& opr, int32_t repaint);
void FixedDrawSignKey();
void FixedDrawSeparatorKey();
// Copies w x h pixels of the screen picture at (srcX, srcY) into the window's image at (x, y).
void CopyFromScreenPicture(int32_t srcX, int32_t srcY, int32_t x, int32_t y, int32_t w, int32_t h);

// ---- Lamps and indicators (fixed branches) ----
void FixedDrawAngleLamps(int16_t live, int16_t angle);
void FixedDrawAngleChoice(int16_t angle);
void FixedDrawPiKey(int16_t mode);
void FixedSelectBaseKey(int16_t n);
void FixedSaveBaseKeyArea(int16_t n);
void FixedReleaseBaseKey(int16_t n);
void FixedSelectEditorTab(int16_t n);
void FixedReleaseEditorTab(int16_t n);
void FixedDrawTimeModeLamps(int16_t timeMode);
void FixedSaveMemoryRowArea(int16_t row);
void FixedSelectMemoryRow(int16_t row, int16_t show);
void FixedDrawMemoryFocus(int16_t page);
void FixedHideMemoryFocus(int16_t page);
// The three rectangles the memory focus changes: display value, indicator area, memory panel.
void FixedBlitMemoryFocusAreas();
// Draws a key rectangle of the window's image in its pressed look, composed from its released
// look saved at `saved` in the screen picture: the face one pixel lower and further right, the
// light and dark edges swapped.
void ComposePressedLook(int32_t top, int32_t left, int32_t height, int32_t width, fixedface::Point saved);
// Draws a latching key (editor tab, base key) pressed; with save 1 its released look is first
// kept at the latch scratch of the screen picture.
void LatchedKeyFrame(int16_t top, int16_t left, int16_t height, int16_t width, int16_t save);

// ---- Hover (fixed branch) ----
// Mode 1 tints the rectangle, any other mode puts the saved key image back.
void FixedDrawHover(int32_t top, int32_t left, int32_t height, int32_t width, int32_t mode);
// 1 when the end of the current hit test is to draw the highlight on HoverRect.
extern int16_t HoverPending;

// ---- Hit tests ----
void FaceHitTest(int16_t code);
bool PointInPanel(int16_t top, int16_t left, int16_t height, int16_t width, float mouseY, float mouseX);
int16_t HitKey(int16_t code, int16_t key, int32_t top, int32_t left, int32_t height, int32_t width, float mouseY,
               float mouseX);
int16_t HitKeyPlain(int16_t code, int16_t key, int16_t top, int16_t left, int16_t height, int16_t width,
                    float mouseY, float mouseX);
// Draws a key rectangle of the window's image as pressed (its released look is kept at the
// press scratch of the screen picture).
void PressedFrame(int32_t top, int32_t left, int32_t height, int32_t width);
void HitDisplayPanel(int16_t code);
void HitMemoryPanel(int16_t code);
void HitPanelBar(int16_t code);
void HitLeftPanel(int16_t code);
void HitRightPanel(int16_t code);
void HitBinKeypad(int16_t code);
void HitOctKeypad(int16_t code);
void HitDecKeypad(int16_t code);
void HitHexKeypad(int16_t code);
void HitTimeKeypad(int16_t code);

// ---- Relayout (fixed branch) ----
// Sizes the window to the open panels and sets PanelOrigin: steps that only the fixed face takes.
// width and height receive the window's new outer size in twips. An axis whose pair of flags is
// not 0 or 1 keeps its origins and the window's current size on that axis.
void FixedLayoutGeometry(int16_t& width, int16_t& height, int16_t up, int16_t down, int16_t left,
                         int16_t right);
// The editor area of the fixed face: sizes PicBlack and the editors, and places them with the
// history combos by the panel origins.
void FixedSizeDisplayControls();
void FixedPlaceDisplayControls(int16_t resize);

// The window's mouse events (the fixed window's handlers call these through the face hooks).
void InstallFixedFaceServices();
