// The editor window's owner-drawn OK key: pressing, releasing, the double click, Enter, the
// focus bevel and the release when the held key is left.
#include <QPoint>
#include <QWidget>
#include <algorithm>
#include <cmath>

#include "common/Settings.h"
#include "common/WindowMetrics.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/shell/Screens.h"
#include "platform/ui/Screen.h"
#include "userfunc/editor/FrmUserFun.h"
#include "userfunc/editor/UserFunEditor.h"

namespace {

// Any button presses the key in touch mode, else only the left one.
bool PressButton(int16_t button) { return button == 1 || TouchPanelMode == 1; }

}  // namespace

// Repaints with okDown_ as it stands, so a change of bevel colours leaves a pressed key looking
// pressed.
void FrmUserFun::SetOkBevel(uint32_t light, uint32_t dark)
{
    okLight_ = light;
    okDark_ = dark;
    PaintOkKey(okDown_);
}

void FrmUserFun::ImgOK_Paint() { PaintOkKey(okDown_); }

void FrmUserFun::PaintOkKey(bool pressed)
{
    // Recorded before the size test, so the next paint knows the state even if the key is too
    // small to draw now.
    okDown_ = pressed;
    const int w = platform::TwipsToPixelsX(ImgOK.Width());
    const int h = platform::TwipsToPixelsY(ImgOK.Height());
    if (w <= 2 || h <= 2)
        return;
    platform::DeviceContext& dc = ImgOK.hDC();
    // The face: black, lightening towards the top.
    for (int y = 0; y < h; ++y) {
        // Integer steps down from 80 in the top row: with h = 40, row 20 gets 40 and row 39 gets
        // 2.
        const int level = std::max(0, 80 - y * 80 / h);
        platform::FillRect(dc, QRect(0, y, w, 1), platform::CreateSolidBrush(platform::RGB(level, level, level)));
    }
    // The bevel: light above and left, dark below and right; swapped while pressed.
    const platform::ColorRef upper = pressed ? okDark_ : okLight_;
    const platform::ColorRef lower = pressed ? okLight_ : okDark_;
    dc.SelectPen(platform::CreatePen(platform::PS_SOLID, 1, upper));
    platform::MoveToEx(dc, 0, h - 1);
    platform::LineTo(dc, 0, 0);
    platform::LineTo(dc, w, 0);
    dc.SelectPen(platform::CreatePen(platform::PS_SOLID, 1, lower));
    // Drawn second and from x = 1, so this stroke takes the top right corner while the bottom left
    // one keeps the upper colour. It ends at -1, outside the key, because a GDI LineTo leaves out
    // its end point.
    platform::MoveToEx(dc, 1, h - 1);
    platform::LineTo(dc, w - 1, h - 1);
    platform::LineTo(dc, w - 1, -1);
    // The caption, centred, one pixel down and right while pressed.
    platform::Font font;
    font.name = QStringLiteral("ＭＳ 明朝");
    // Half the shorter side, rounded, then times 0.75: 40 pixels give 20 and then 15. A tiny key
    // still gets 1.
    font.size = std::max(1.0, std::round(std::min(w, h) / 6.0 * 3.0) * 0.75);
    dc.SelectFont(font);
    const QString caption = QStringLiteral("OK");
    const QSize extent = platform::GetTextExtentPoint(dc, caption);
    const int shift = pressed ? 1 : 0;
    dc.SetTextColor(platform::RGB(255, 255, 255));
    platform::TextOut(dc, (w - extent.width()) / 2 + shift, (h - extent.height()) / 2 + shift, caption);
    ImgOK.Refresh();
}

void FrmUserFun::ImgOK_MouseDown(int16_t button, int16_t, double, double)
{
    if (!PressButton(button))
        return;
    // ImgOK_GotFocus leaves the colours alone once OkPressed is 1, so the focused bevel is set
    // here.
    SetOkBevel(0xFFFFFF, 0);
    PaintOkKey(true);
    OkPressed = 1;
    OkRect[0] = float(ImgOK.Left() / TwipsPerPixelX);
    OkRect[1] = float(ImgOK.Top() / TwipsPerPixelY);
    OkRect[2] = float(ImgOK.Width() / TwipsPerPixelX);
    OkRect[3] = float(ImgOK.Height() / TwipsPerPixelY);
}

void FrmUserFun::ImgOK_MouseUp(int16_t button, int16_t, double, double)
{
    // Kept for ImgOK_DblClick, which is not told the button. In touch mode button 2 is stored as 1
    // too.
    if (PressButton(button))
        OkLastButton = 1;
    else if (button == 2)
        OkLastButton = 2;
    // A press dropped by ReleaseOkKeyOnLeave has OkPressed 0 and closes nothing. The state is put
    // back before the close, which unloads the window.
    if (PressButton(button) && OkPressed == 1) {
        PaintOkKey(false);
        OkPressed = 0;
        CloseUserFunEditor();
    }
}

void FrmUserFun::ImgOK_DblClick()
{
    if (OkLastButton != 1)
        return;
    // Counts as a new press, so the next accepted ImgOK_MouseUp closes the editor.
    PaintOkKey(true);
    OkPressed = 1;
}

void FrmUserFun::ImgOK_KeyDown(int16_t& keyCode, int16_t)
{
    // OkPressed is not set, so ReleaseOkKeyOnLeave does not act on a key held down by Enter alone.
    if (keyCode == 13)
        PaintOkKey(true);
}

void FrmUserFun::ImgOK_KeyUp(int16_t& keyCode, int16_t)
{
    if (keyCode != 13)
        return;
    PaintOkKey(false);
    CloseUserFunEditor();
}

void FrmUserFun::ImgOK_GotFocus()
{
    if (OkPressed != 1)
        SetOkBevel(0xFFFFFF, 0);
}

void FrmUserFun::ImgOK_LostFocus()
{
    if (OkPressed != 1)
        SetOkBevel(0xC0C0C0, 0);
}

void FrmUserFun::ReleaseOkKeyOnLeave()
{
    if (OkPressed != 1 || !ImgOK.Widget())
        return;
    // One pixel of tolerance on every side.
    const QWidget* key = ImgOK.Widget();
    const QRect onScreen(key->mapToGlobal(QPoint(0, 0)), key->size());
    if (onScreen.adjusted(-1, -1, 1, 1).contains(platform::shell::GetCursorPos()))
        return;
    PaintOkKey(false);
    // In touch mode the key only looks released: OkPressed stays 1, so a later ImgOK_MouseUp still
    // closes the editor.
    if (TouchPanelMode != 1)
        OkPressed = 0;
}
