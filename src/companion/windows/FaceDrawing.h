#pragma once
// The companion's painted face: nothing on it is a control of its own. Keys, display digits,
// the pressed look of a key, the mark of the pending operator and the memory panel are copied
// as rectangles out of three pictures: the face QX_SCR (also the working picture into which
// pressed keys and the operator mark are drawn), the parts QX_PARTS (glyphs and the two save
// areas) and the memory panel MQX_MENU, which is loaded fresh for every showing and discarded
// when the panel goes away. Coordinates are face pixels; rectangles go Top, Left, Height, Width.
#include <QString>
#include <cstdint>

#include "companion/windows/CompanionWindowState.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DeviceContext.h"

namespace companion {

// The pictures. LoadFacePictures gives the face and the parts their pristine state (the main
// window's load does it).
void LoadFacePictures();
platform::Bitmap& QX_SCR();
platform::Bitmap& QX_PARTS();
// The memory panel picture, loaded when it is first needed after the panel was hidden.
platform::Bitmap& MQX_MENU();
// Whether the panel picture is loaded, and its discarding.
bool TempLoaded();
void UnloadTemp();

// The device context of the face on screen. Until the main window gives its own, an off-screen
// face of the same size is drawn on.
platform::DeviceContext& FaceDC();
void SetFaceDC(platform::DeviceContext* dc);

void ClearPressedRect_MI();
void SetPressedRect_MI(int16_t top, int16_t left, int16_t height, int16_t width);

// Draws a key of the working picture pressed and copies it to the face.
void DrawPressedKey(platform::DeviceContext& face, int16_t top, int16_t left, int16_t height,
                    int16_t width);
// Puts back the unpressed image kept in the key save area, on the face and in the working
// picture.
void RestoreFaceRect(platform::DeviceContext& face, int16_t top, int16_t left, int16_t height,
                     int16_t width);
inline void DrawPressedKey(platform::DeviceContext& face, const PressRectRecord& r)
{
    DrawPressedKey(face, r.Top, r.Left, r.Height, r.Width);
}
inline void RestoreFaceRect(platform::DeviceContext& face, const PressRectRecord& r)
{
    RestoreFaceRect(face, r.Top, r.Left, r.Height, r.Width);
}

// The operator mark: codes 0 to 4 have a face key, other codes draw and erase nothing.
void SaveOperatorKey(int16_t code);
void DrawOperatorMark(int16_t code);
void DrawOperatorKeyPressed(platform::DeviceContext& face, int16_t top, int16_t left,
                            int16_t height, int16_t width);
void EraseOperatorMark(platform::DeviceContext& face, int16_t code);

// Clears the display window and writes the text in large glyphs at (x, y).
void DrawDisplayGlyphs(platform::DeviceContext& face, int x, int y, const QString& text);
// Writes the text in small glyphs into the panel picture (not onto the face).
void DrawPanelGlyphs(int x, int y, const QString& text);
// Writes a memory text (valueFlag 1) or the label of an empty memory (0) into row n of the
// panel and shows the row.
void DrawMemoryRow(const QString& text, int16_t n, int16_t valueFlag);
void CopyMemoryRow(platform::DeviceContext& face, int16_t n);

// The memory panel covers the face, or goes away.
void ShowMemoryPanel(int16_t reset);
void HideMemoryPanel(int16_t reset);

// The repaint of the face: the panel or the face with the current value again, and the first
// paint's self-test, which opens as soon as the paint has returned (never from inside it).
void PaintFace();

// Connects the calculator core's drawing requests to the routines above.
void InstallFaceHooks();

}  // namespace companion

