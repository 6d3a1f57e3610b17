#include "companion/windows/FaceDrawing.h"

#include <QCoreApplication>
#include <QTimer>

#include "companion/core/CalculatorCore.h"
#include "companion/core/CompanionServices.h"
#include "companion/core/CompanionSettings.h"
#include "companion/core/DisplayValues.h"
#include "companion/windows/CompanionDialogHooks.h"
#include "companion/windows/Hint.h"
#include "companion/windows/ZolveCalc.h"
#include "platform/runtime/FreshStart.h"
#include "resources/CompanionFaceLayout.h"
#include "resources/CompanionPictures.h"

namespace companion {

using platform::BitBlt;
using platform::DeviceContext;
using platform::SRCAND;
using platform::SRCCOPY;
using namespace resources;

namespace {

platform::Bitmap g_scr;
platform::Bitmap g_parts;
platform::Bitmap g_menu;
DeviceContext* g_faceDc = nullptr;
const platform::FreshStart freshFace(g_scr, g_parts, g_menu, g_faceDc);

constexpr int16_t kSettingsVersion = 58;
// Where a value of a memory row has its glyphs: rows 8, 24 and 40.
constexpr int16_t kRowGlyphTop[3] = {8, 24, 40};

DeviceContext& OffscreenFace()
{
    static DeviceContext dc(platform::Bitmap(CompanionFaceWidth, CompanionFaceHeight));
    return dc;
}

void EnsurePictures()
{
    if (g_scr.IsNull() || g_parts.IsNull())
        LoadFacePictures();
}

// The picture pressed keys are drawn into: the panel while it is shown, the face otherwise.
platform::Bitmap& WorkingPicture()
{
    return MemoryPanelShown == 1 ? MQX_MENU() : QX_SCR();
}

// The pressed look: the unpressed image O is kept at (sx, sy) of the parts picture, then eleven
// copies out of it swap the light and the dark bevel and move the key's face one pixel right
// and down; the key is then copied to the face.
void DrawPressedFrom(DeviceContext& face, platform::Bitmap& working, int sx, int sy, int t, int l,
                     int h, int w)
{
    EnsurePictures();
    DeviceContext wp(working);
    DeviceContext parts(g_parts);
    BitBlt(parts, sx, sy, w, h, wp, l, t, SRCCOPY);
    const auto from = [&](int x, int y, int cw, int ch, int ox, int oy) {
        BitBlt(wp, x, y, cw, ch, parts, sx + ox, sy + oy, SRCCOPY);
    };
    from(l + 3, t + 3, w - 4, h - 4, 2, 2);  // the face, one pixel right and down
    from(l + w - 1, t, 1, h, 0, 0);          // the right edge becomes light
    from(l + 1, t + h - 1, w - 1, 1, 0, 0);  // the bottom edge becomes light
    from(l + 2, t + 2, 1, h - 4, 2, 2);
    from(l + 2, t + 5, 1, h - 6, 2, 3);
    from(l + 1, t, 1, h - 1, w - 1, 1);      // the left edges become dark
    from(l, t, 1, h, w - 1, 0);
    from(l + 2, t + 2, w - 4, 1, 2, 2);
    from(l + 4, t + 2, w - 5, 1, 2, 2);
    from(l + 1, t + 1, w - 2, 1, 0, h - 1);  // the top edges become dark
    from(l, t, w, 1, 0, h - 1);
    BitBlt(face, l, t, w, h, wp, l, t, SRCCOPY);
}

}  // namespace

void LoadFacePictures()
{
    g_scr = CompanionFacePicture();
    g_parts = CompanionPartsPicture();
}

platform::Bitmap& QX_SCR()
{
    EnsurePictures();
    return g_scr;
}

platform::Bitmap& QX_PARTS()
{
    EnsurePictures();
    return g_parts;
}

platform::Bitmap& MQX_MENU()
{
    if (g_menu.IsNull())
        g_menu = CompanionMemoryPanelPicture();
    return g_menu;
}

bool TempLoaded() { return !g_menu.IsNull(); }

void UnloadTemp() { g_menu = platform::Bitmap(); }

DeviceContext& FaceDC() { return g_faceDc != nullptr ? *g_faceDc : OffscreenFace(); }

void SetFaceDC(DeviceContext* dc) { g_faceDc = dc; }

void ClearPressedRect_MI() { PressRect = PressRectRecord{}; }

void SetPressedRect_MI(int16_t top, int16_t left, int16_t height, int16_t width)
{
    PressRect = PressRectRecord{top, left, height, width};
}

void DrawPressedKey(DeviceContext& face, int16_t top, int16_t left, int16_t height, int16_t width)
{
    DrawPressedFrom(face, WorkingPicture(), 0, 0, top, left, height, width);
}

void RestoreFaceRect(DeviceContext& face, int16_t top, int16_t left, int16_t height,
                     int16_t width)
{
    if (height <= 0 || width <= 0)
        return;
    EnsurePictures();
    DeviceContext parts(g_parts);
    DeviceContext wp(WorkingPicture());
    BitBlt(face, left, top, width, height, parts, 0, 0, SRCCOPY);
    BitBlt(wp, left, top, width, height, parts, 0, 0, SRCCOPY);
}

void SaveOperatorKey(int16_t code)
{
    if (code < 0 || code > 4)
        return;
    DeviceContext scr(QX_SCR());
    DeviceContext parts(QX_PARTS());
    BitBlt(parts, OperatorSaveLeft, OperatorSaveTop, OperatorKeySize, OperatorKeySize, scr,
           OperatorKeyLeft[code], OperatorKeyTop, SRCCOPY);
}

void DrawOperatorMark(int16_t code)
{
    if (code < 0 || code > 4)
        return;
    DrawOperatorKeyPressed(FaceDC(), OperatorKeyTop, OperatorKeyLeft[code], OperatorKeySize,
                           OperatorKeySize);
}

void DrawOperatorKeyPressed(DeviceContext& face, int16_t top, int16_t left, int16_t height,
                            int16_t width)
{
    DrawPressedFrom(face, QX_SCR(), OperatorSaveLeft, OperatorSaveTop, top, left, height, width);
}

void EraseOperatorMark(DeviceContext& face, int16_t code)
{
    if (code < 0 || code > 4)
        return;
    DeviceContext scr(QX_SCR());
    DeviceContext parts(QX_PARTS());
    const int left = OperatorKeyLeft[code];
    BitBlt(scr, left, OperatorKeyTop, OperatorKeySize, OperatorKeySize, parts, OperatorSaveLeft,
           OperatorSaveTop, SRCCOPY);
    BitBlt(face, left, OperatorKeyTop, OperatorKeySize, OperatorKeySize, parts, OperatorSaveLeft,
           OperatorSaveTop, SRCCOPY);
}

void DrawDisplayGlyphs(DeviceContext& face, int x, int y, const QString& text)
{
    const FaceRect& d = CompanionDisplayRect;
    DeviceContext scr(QX_SCR());
    DeviceContext parts(QX_PARTS());
    BitBlt(face, d.Left, d.Top, d.Width, d.Height, scr, d.Left, d.Top, SRCCOPY);
    int offset = 0;
    for (QChar c : text) {
        const LargeGlyph g = CompanionLargeGlyphOf(c.unicode());
        BitBlt(face, x + offset, y, g.Width, LargeGlyphHeight, parts, g.SourceX, LargeGlyphTop,
               SRCAND);
        offset += g.Width + 1;
    }
}

void DrawPanelGlyphs(int x, int y, const QString& text)
{
    DeviceContext panel(MQX_MENU());
    DeviceContext parts(QX_PARTS());
    int i = 0;
    for (QChar c : text) {
        const SmallGlyph g = CompanionSmallGlyphOf(c.unicode());
        BitBlt(panel, x + SmallGlyphWidth * i, y, SmallGlyphWidth, SmallGlyphHeight, parts,
               g.SourceX, g.SourceY, SRCAND);
        ++i;
    }
}

void DrawMemoryRow(const QString& text, int16_t n, int16_t valueFlag)
{
    if (n >= 0 && n <= 2) {
        const int right = 280 - SmallTextWidth(text);
        const int x = valueFlag != 0 ? right - 2 : right - 49;
        DrawPanelGlyphs(x, kRowGlyphTop[n], text);
    }
    CopyMemoryRow(FaceDC(), n);
}

void CopyMemoryRow(DeviceContext& face, int16_t n)
{
    if (n < 0 || n > 2)
        return;
    DeviceContext panel(MQX_MENU());
    BitBlt(face, MemoryRowLeft, MemoryRowTop[n], MemoryRowWidth, MemoryRowHeight, panel,
           MemoryRowLeft, MemoryRowTop[n], SRCCOPY);
}

void ShowMemoryPanel(int16_t reset)
{
    if (reset != 0) {
        ClearPressedRect_MI();
        KeyShownPressed = 0;
    }
    MemoryPanelShown = 1;
    DeviceContext panel(MQX_MENU());
    BitBlt(FaceDC(), 0, 0, CompanionFaceWidth, CompanionFaceHeight, panel, 0, 0, SRCCOPY);
    KeypadStateRecord& s = KeypadState[0];
    for (int16_t n = 0; n < 3; ++n) {
        if (s.MemReg[n] != u" ")
            ShowPanelMemory(s.MemReg[n], n);
        else
            ClearMemorySlot(n);
    }
}

void HideMemoryPanel(int16_t reset)
{
    if (reset != 0) {
        ClearPressedRect_MI();
        KeyShownPressed = 0;
    }
    MemoryPanelShown = 0;
    HideHintWindow();
    UnloadTemp();
    DeviceContext scr(QX_SCR());
    BitBlt(FaceDC(), 0, 0, CompanionFaceWidth, CompanionFaceHeight, scr, 0, 0, SRCCOPY);
    ShowCurrentValue();
}

namespace {

// The openings of the self-test asked for and not yet done. A fresh start (tests) forgets them:
// one asked before it opens nothing after it.
int selfTestsAsked = 0;
const platform::FreshStart freshSelfTests(selfTestsAsked);

// Opens the self-test once the paint that asked for it has returned. A window opened from inside
// a paint runs the event loop while the face is being painted, and there the main window's
// activation makes it always on top, which re-creates its native window and takes away the
// backing store that the running paint is drawing into.
void OpenSelfTestAfterPaint()
{
    ++selfTestsAsked;
    auto open = [] {
        if (selfTestsAsked == 0)
            return;
        --selfTestsAsked;
        if (MainWindow() != nullptr)
            CompanionDialogHooks().OpenDialog(CompanionDialog::Security);
    };
    if (QCoreApplication::instance() == nullptr) {
        open();
        return;
    }
    QTimer::singleShot(0, QCoreApplication::instance(), open);
}

}  // namespace

void PaintFace()
{
    if (MemoryPanelShown == 1)
        ShowMemoryPanel(0);
    else
        HideMemoryPanel(0);
    if (SettingsVersion != kSettingsVersion || (FirstPaint & EnvSettings.Security) != 0) {
        FirstPaint = 0;
        SettingsVersion = kSettingsVersion;
        OpenSelfTestAfterPaint();
    }
}

void InstallFaceHooks()
{
    FaceServices& face = CompanionFaceHooks();
    face.DrawDisplayText = [](const QString& text, int x, int y) {
        DrawDisplayGlyphs(FaceDC(), x, y, text);
    };
    face.EraseOperatorMark = [](int16_t code) { EraseOperatorMark(FaceDC(), code); };
    face.DrawOperatorMark = [](int16_t code) { DrawOperatorMark(code); };
    face.HideMemoryPanel = [](int16_t reset) { HideMemoryPanel(reset); };
    face.RepaintFace = [] { PaintFace(); };
    face.DrawPanelMemory = [](int16_t n, const QString& text, int16_t isValue) {
        DrawMemoryRow(text, n, isValue);
    };
}

}  // namespace companion
