// The fixed face's lamps and latched keys: the angle keys and their lamps, the pi key, the number
// base keys, the editor tabs, the TIME lamps, the memory row band and the memory panel's focus
// frames. Lamps, bands and frames are drawn like sprites from the parts picture: the mask ANDed,
// then the image ORed; a save area keeps what a band or frame covers.
#include "common/Settings.h"
#include "common/Startup.h"
#include "common/services/FaceServices.h"
#include "common/services/KeypadServices.h"
#include "face/engine/FaceDispatch.h"
#include "face/engine/FixedFace.h"
#include "resources/FixedFaceTables.h"

using namespace fixedface;
using platform::BitBlt;
using platform::NOTSRCCOPY;
using platform::SRCAND;
using platform::SRCCOPY;
using platform::SRCPAINT;

namespace {

int T(int g)
{
    return PanelOrigin[g][0];
}
int L(int g)
{
    return PanelOrigin[g][1];
}

void FromParts(Point from, int x, int y, int w, int h, platform::RasterOp rop)
{
    if (platform::DeviceContext* image = FixedFaceImage())
        BitBlt(*image, x, y, w, h, PartsDC, from.X, from.Y, rop);
}

// A sprite: AND the mask, then OR the image.
void Sprite(Point mask, Point image, int x, int y, int w, int h)
{
    FromParts(mask, x, y, w, h, SRCAND);
    FromParts(image, x, y, w, h, SRCPAINT);
}

// Save area := (NOT mask) AND the target's pixels at (x, y).
void SaveUnder(Point save, Point mask, int x, int y, int w, int h)
{
    platform::DeviceContext* image = FixedFaceImage();
    if (!image)
        return;
    BitBlt(PartsDC, save.X, save.Y, w, h, PartsDC, mask.X, mask.Y, NOTSRCCOPY);
    BitBlt(PartsDC, save.X, save.Y, w, h, *image, x, y, SRCAND);
}

// The target := (target AND mask) OR save area: what a sprite covered comes back.
void RestoreUnder(Point save, Point mask, int x, int y, int w, int h)
{
    FromParts(mask, x, y, w, h, SRCAND);
    FromParts(save, x, y, w, h, SRCPAINT);
}

}  // namespace

// ---- Angle keys ----

void FixedDrawAngleLamps(int16_t live, int16_t angle)
{
    const int t4 = T(GroupRight), l4 = L(GroupRight);
    CopyFromScreenPicture(blank::AngleArea.X, blank::AngleArea.Y, l4 + AngleArea.Left, t4 + AngleArea.Top,
                          AngleArea.Width, AngleArea.Height);
    for (int u = 0; u < 3; ++u)
        Sprite(parts::LampOffMask, parts::LampOffImage, l4 + 57, t4 + AngleLampTops[u], 13, 13);
    for (int u = 0; u < 3; ++u) {
        const int x = l4 + 73, y = t4 + AngleLabelTops[u], w = parts::LabelWidths[u];
        const int row = parts::LabelRows[u];
        if (live != 0)
            FromParts({int16_t(parts::LabelMaskX[u]), int16_t(row)}, x, y, w, 16, SRCAND);
        else
            FromParts({int16_t(parts::LabelGreyX[u]), int16_t(row)}, x, y, w, 16, SRCAND);
    }
    if (live != 0)
        for (int u = 0; u < 3; ++u)
            FromParts({int16_t(parts::LabelLiveX[u]), int16_t(parts::LabelRows[u])}, l4 + 73, t4 + AngleLabelTops[u],
                      parts::LabelWidths[u], 16, SRCPAINT);
    if (angle >= 0 && angle <= 2)
        Sprite(parts::LampOnMask, live != 0 ? parts::LampLive : parts::LampDead, l4 + 57, t4 + AngleLampTops[angle],
               13, 13);
}

void FixedDrawAngleChoice(int16_t angle)
{
    const int t4 = T(GroupRight), l4 = L(GroupRight);
    if (angle >= 0 && angle <= 2) {
        Sprite(parts::LampOnMask, parts::LampChosen, l4 + 57, t4 + AngleLampTops[angle], 13, 13);
        const int x = l4 + 73, y = t4 + AngleLabelTops[angle], w = parts::LabelWidths[angle];
        const int row = parts::LabelRows[angle];
        FromParts({int16_t(parts::LabelMaskX[angle]), int16_t(row)}, x, y, w, 16, SRCAND);
        FromParts(parts::LabelChosenMask[angle], x, y, w, 16, SRCAND);
        FromParts({int16_t(parts::LabelChosenX[angle]), int16_t(row)}, x, y, w, 16, SRCPAINT);
    }
    FixedBlitToScreen(t4 + AngleArea.Top, l4 + AngleArea.Left, 62, 54);
}

// ---- Pi key ----

void FixedDrawPiKey(int16_t mode)
{
    PiKeyLive = mode == 2 ? -1 : 0;
    FromParts(PiKeyLive != 0 ? parts::PiLive : parts::PiGreyed, L(GroupRight) + PiKeyRect.Left,
              T(GroupRight) + PiKeyRect.Top, PiKeyRect.Width, PiKeyRect.Height, SRCCOPY);
}

// ---- Latched keys ----

void ComposePressedLook(int32_t top, int32_t left, int32_t height, int32_t width, fixedface::Point saved)
{
    platform::DeviceContext* image = FixedFaceImage();
    if (!image)
        return;
    const int W = width, H = height;
    // Each copy takes a part of the saved released look, (fx, fy) inside it, to (x, y).
    auto copy = [&](int x, int y, int w, int h, int fx, int fy) {
        BitBlt(*image, x, y, w, h, ScreenDC, saved.X + fx, saved.Y + fy, SRCCOPY);
    };
    copy(left + 3, top + 3, W - 4, H - 4, 2, 2);      // the face moves one pixel right and down
    copy(left + W - 1, top, 1, H, 0, 0);              // right column := left column
    copy(left + 1, top + H - 1, W - 1, 1, 0, 0);      // bottom row := top row
    copy(left + 2, top + 2, 1, H - 4, 2, 2);
    copy(left + 2, top + 5, 1, H - 6, 2, 3);
    copy(left + 1, top, 1, H - 1, W - 1, 1);          // columns 1 and 0 := right column
    copy(left, top, 1, H, W - 1, 0);
    copy(left + 2, top + 2, W - 4, 1, 2, 2);
    copy(left + 4, top + 2, W - 5, 1, 2, 2);
    copy(left + 1, top + 1, W - 2, 1, 0, H - 1);      // rows 1 and 0 := bottom row
    copy(left, top, W, 1, 0, H - 1);
}

void LatchedKeyFrame(int16_t top, int16_t left, int16_t height, int16_t width, int16_t save)
{
    platform::DeviceContext* image = FixedFaceImage();
    if (!image)
        return;
    if (save == 1)
        BitBlt(ScreenDC, LatchSave.X, LatchSave.Y, width, height, *image, left, top, SRCCOPY);
    ComposePressedLook(top, left, height, width, LatchSave);
}

// ---- Base keys ----

void FixedSaveBaseKeyArea(int16_t n)
{
    platform::DeviceContext* image = FixedFaceImage();
    if (!image || n < 0 || n > 4)
        return;
    BitBlt(PartsDC, parts::BaseKeySave.X, parts::BaseKeySave.Y, 15, 23, *image, L(GroupRight) + BaseKeyLeft(n),
           T(GroupRight) + BaseKeyTop, SRCCOPY);
}

void FixedSelectBaseKey(int16_t n)
{
    if (n < 0 || n > 4)
        return;
    const int left = L(GroupRight) + BaseKeyLeft(n);
    LatchedKeyFrame(int16_t(T(GroupRight) + BaseKeyTop), int16_t(left), 23, 15, 1);
    FromParts(parts::BaseLampOn, left, T(GroupRight) + BaseLampTop, 15, 7, SRCCOPY);
}

void FixedReleaseBaseKey(int16_t n)
{
    if (n < 0 || n > 4)
        return;
    const int left = L(GroupRight) + BaseKeyLeft(n);
    FromParts(parts::BaseKeySave, left, T(GroupRight) + BaseKeyTop, 15, 23, SRCCOPY);
    FromParts(parts::BaseLampOff, left, T(GroupRight) + BaseLampTop, 15, 7, SRCCOPY);
}

// ---- Editor tabs ----

void FixedSelectEditorTab(int16_t n)
{
    if (n < 0 || n > 4)
        return;
    LatchedKeyFrame(int16_t(T(GroupLeft) + EditorTabTop(n)), int16_t(L(GroupLeft) + EditorTabLeft), 25, 86, 1);
}

void FixedReleaseEditorTab(int16_t n)
{
    if (n < 0 || n > 4)
        return;
    const Point from = blank::EditorTab(n);
    CopyFromScreenPicture(from.X, from.Y, L(GroupLeft) + EditorTabLeft, T(GroupLeft) + EditorTabTop(n), 86, 25);
}

// ---- TIME lamps ----

void FixedDrawTimeModeLamps(int16_t timeMode)
{
    const int top = T(GroupLower) + TimeLampTop;
    for (int i = 0; i < 4; ++i)
        FromParts(parts::TimeLampOff, L(GroupLower) + TimeLampLefts[i], top, 24, 3, SRCCOPY);
    // The lamps for the time modes 3, 2, 1, 0 lie from left to right.
    if (timeMode >= 0 && timeMode <= 3)
        FromParts(parts::TimeLampOn, L(GroupLower) + TimeLampLefts[3 - timeMode], top, 24, 3, SRCCOPY);
}

// ---- Memory row band ----

void FixedSaveMemoryRowArea(int16_t row)
{
    SaveUnder(parts::BandSave, parts::BandMask, L(GroupLower) + BandLeft, T(GroupLower) + BandTop(row), 219, 31);
}

void FixedSelectMemoryRow(int16_t row, int16_t show)
{
    const int left = L(GroupLower) + BandLeft;
    RestoreUnder(parts::BandSave, parts::BandMask, left, T(GroupLower) + BandTop(MemRow), 219, 31);
    MemRow = row;
    FixedSaveMemoryRowArea(row);
    if (show == 0)
        return;
    Sprite(parts::BandMask, parts::BandImage, left, T(GroupLower) + BandTop(row), 219, 31);
}

// ---- Memory focus frames ----

namespace {

struct FocusLook {
    Point Mask, Image;
};

bool FocusOf(int16_t page, FocusLook& look)
{
    switch (page) {
    case 1: look = {parts::FocusRowsMask, parts::FocusRowsImage}; return true;
    case 2: look = {parts::FocusNarrowMask, parts::FocusCheckImage}; return true;
    case 3: look = {parts::FocusNarrowMask, parts::FocusOprImage}; return true;
    default: return false;
    }
}

}  // namespace

void FixedDrawMemoryFocus(int16_t page)
{
    FocusLook look;
    if (!FocusOf(page, look))
        return;
    const GroupRect& c = FocusColumns[page - 1];
    const int x = L(GroupLower) + c.Left, y = T(GroupLower) + c.Top;
    SaveUnder(parts::FocusSave, look.Mask, x, y, c.Width, c.Height);
    Sprite(look.Mask, look.Image, x, y, c.Width, c.Height);
}

void FixedHideMemoryFocus(int16_t page)
{
    FocusLook look;
    if (!FocusOf(page, look))
        return;
    const GroupRect& c = FocusColumns[page - 1];
    RestoreUnder(parts::FocusSave, look.Mask, L(GroupLower) + c.Left, T(GroupLower) + c.Top, c.Width, c.Height);
}

void FixedBlitMemoryFocusAreas()
{
    FixedBlitToScreen(T(GroupDisplay) + ValueBox.Top, L(GroupDisplay) + ValueBox.Left, ValueBox.Height,
                      ValueBox.Width);
    FixedBlitToScreen(T(GroupDisplay) + OperatorBox.Top, L(GroupDisplay) + OperatorBox.Left, OperatorBox.Height,
                      OperatorBox.Width);
    FixedBlitToScreen(T(GroupLower) + 9, L(GroupLower) + 1, 178, 226);
}
