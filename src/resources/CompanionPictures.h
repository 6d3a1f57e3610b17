#pragma once
// The companion's pictures, drawn by this program: the face, the parts picture with the display
// glyphs, the memory panel, the four hand pointers, the toolbar images and the program icon.
// Each call draws a fresh copy.
#include <QPoint>

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Color.h"

namespace resources {

// QX_SCR, 284 x 56: the empty display window, the keys 1 to 9 and the bottom row of keys.
platform::Bitmap CompanionFacePicture();
// QX_PARTS, 216 x 50: the large and small glyphs, dark on white, and the free save areas.
platform::Bitmap CompanionPartsPicture();
// MQX_MENU, 284 x 56: the memory panel.
platform::Bitmap CompanionMemoryPanelPicture();

// The colour that stands for "no pixel" in the pointer pictures and the toolbar images.
inline constexpr platform::ColorRef CompanionTransparentColor = platform::RGB(255, 0, 255);

// A hand pointer: 0 pointing, 1 pointing with the hot spot one pixel lower, 2 thumb and finger
// touching, 3 closed. Any other index gives pointer 0.
struct CursorPicture {
    platform::Bitmap Picture;  // 32 x 32, transparent colour around the hand
    QPoint HotSpot;
};
CursorPicture CompanionHandCursor(int index);

// Toolbar image 1 (always on top), 2 (priority), 3 (full width), 4 (grouping), 5 (back space):
// 16 x 16 on the transparent colour. Any other index gives an empty picture.
platform::Bitmap CompanionToolbarImage(int index);

// The program's icon at 16, 32 or 48 pixels (any other size is drawn at that size too).
platform::Bitmap CompanionIcon(int size);

}  // namespace resources
