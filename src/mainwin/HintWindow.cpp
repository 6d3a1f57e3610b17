#include "mainwin/HintWindow.h"

#include <QSize>
#include <cmath>

#include "common/CalcWindow.h"
#include "common/Settings.h"
#include "common/Startup.h"
#include "common/WindowHelpers.h"
#include "common/WindowMetrics.h"
#include "common/services/FaceServices.h"
#include "common/services/MainWindowServices.h"
#include "common/services/WindowRegistry.h"
#include "mainwin/MainWindowState.h"
#include "mainwin/PopupPlacement.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/ui/Screen.h"

platform::FormRef<Hint> HintForm;

namespace {

const QString kMincho = QStringLiteral("ＭＳ 明朝");
// The painted face overlaps the window's edges by this much (pixels).
constexpr int32_t kFaceOverlap = 3;
// Room the window and the face leave around the text (pixels).
constexpr int32_t kWindowSlackX = 5;
constexpr int32_t kWindowSlackY = 5;
constexpr int32_t kFaceSlackY = 10;
// The hint keeps this far inside the work area's width, and 15 pixels above its bottom.
constexpr int32_t kWorkAreaMargin = 10;
constexpr int32_t kBottomMargin = 15;
// The fixed face shows every hint in this font size (scaled to the screen).
constexpr int16_t kFixedHintFont = 19;

void HideIfOwnerAllows()
{
    if (HintOwner == 7)
        return;
    HintOwner = -1;
    if (Hint* hint = HintForm.Loaded())
        hint->Hide();
}

}  // namespace

Hint::Hint() : Form(QStringLiteral("Hint"))
{
    SetBorderStyle(platform::BorderFixedDialog);
    SetCaption(QString());
    SetControlBox(false);
    SetMinButton(false);
    SetMaxButton(false);
    SetShowInTaskbar(false);
    SetFontName(kMincho);
    SetFontSize(12);
    Move(0, 0, 1740, 1440);
    ImgHint.Move(0, 0, 1125, 555);
    ImgHint.SetBackColor(0xFFFFFF);
    ImgHint.SetBorderStyle(0);
    ImgHint.SetTabStop(false);
    LblHint.Move(90, 840, 1245, 315);
    LblHint.SetCaption(QStringLiteral("..."));
    LblHint.SetBackColor(0xFFFFFF);
    Load.Bind(this, &Hint::Form_Load);
    MouseMove.Bind(this, &Hint::Form_MouseMove);
    ImgHint.MouseMove.Bind(this, &Hint::ImgHint_MouseMove);
    LblHint.MouseMove.Bind(this, &Hint::LblHint_MouseMove);
}

void Hint::Form_Load()
{
    HintKey.Caption = QStringLiteral("データ");
    HintKey.FontSize = 10;
    HintKey.Align = 0;
    HintKey.ForeColor = 0;
    HintKey.ShadowColor = 0xFFFFFF;
    HintKey.FaceColor = 0xFAF9BB;
    PaintHintKey();
}

void Hint::Form_MouseMove(int16_t, int16_t, double, double) { HideIfOwnerAllows(); }
void Hint::ImgHint_MouseMove(int16_t, int16_t, double, double) { HideIfOwnerAllows(); }
void Hint::LblHint_MouseMove(int16_t, int16_t, double, double) { HideIfOwnerAllows(); }

void Hint::PaintHintKey()
{
    ImgHint.SetBackColor(static_cast<platform::ColorRef>(HintKey.FaceColor));
    ImgHint.Cls();
    platform::DeviceContext& dc = ImgHint.hDC();
    platform::Font font;
    font.name = kMincho;
    font.size = HintKey.FontSize;
    const platform::Font previous = dc.SelectFont(font);
    const QSize extent = platform::GetTextExtentPoint(dc, HintKey.Caption);
    const int width = platform::TwipsToPixelsX(ImgHint.Width());
    const int height = platform::TwipsToPixelsY(ImgHint.Height());
    int x = kFaceOverlap;
    if (HintKey.Align == 2)
        x = (width - extent.width()) / 2;
    else if (HintKey.Align == 1)
        x = width - extent.width() - kFaceOverlap;
    const int y = (height - extent.height()) / 2;
    // The marker colour &H101001 asks for each character coloured by its kind; the hint's
    // characters are drawn in black then.
    const platform::ColorRef fore =
        HintKey.ForeColor == 0x101001 ? 0 : static_cast<platform::ColorRef>(HintKey.ForeColor);
    if (HintKey.ShadowColor != -1) {
        dc.SetTextColor(static_cast<platform::ColorRef>(HintKey.ShadowColor));
        platform::TextOut(dc, x + 1, y + 1, HintKey.Caption);
    }
    dc.SetTextColor(fore);
    platform::TextOut(dc, x, y, HintKey.Caption);
    dc.SelectFont(previous);
    ImgHint.Refresh();
}

int16_t HintFontSize(int16_t baseFontSize)
{
    return static_cast<int16_t>(std::nearbyint(baseFontSize / 5.0 + baseFontSize));
}

void HideHintWindow()
{
    HintOwner = -1;
    if (Hint* hint = HintForm.Loaded())
        hint->Hide();
}

void ShowHint(const QString& text, int32_t foreColor, int32_t shadowColor, int32_t faceColor,
              double x, double y, double below, double above, bool keepOnMonitor)
{
    const int16_t moveButtons = FaceHooks().FaceMoveButton();
    if (MainActive == 0 || ToolTipVisible == 0 || BusyCursor == 1 ||
        (NFaceFlag == 1 && moveButtons != 0))
        return;
    if (keepOnMonitor && EnvBlock.EnvSlot[Slot::Entry53] != 1)
        return;
    CalcWindow* main = MainForm;
    Hint& hint = HintForm.Get();
    hint.Hide();
    if (text.isEmpty() || !main)
        return;

    const QString caption = text.trimmed();
    hint.HintKey.Caption = caption;
    hint.HintKey.ForeColor = foreColor;
    hint.HintKey.ShadowColor = shadowColor;
    hint.HintKey.FaceColor = faceColor;
    hint.HintKey.Align = 2;
    const int16_t fs = HintFontSize(BaseFontSize);
    const bool skinned = NFaceFlag != 0;
    hint.HintKey.FontSize = skinned ? fs : std::nearbyint(ScaleFontSize(kFixedHintFont));
    hint.PaintHintKey();

    hint.SetFontName(kMincho);
    hint.SetFontBold(false);
    hint.SetFontItalic(false);
    hint.SetFontSize(ScaleFontSize(skinned ? fs : kFixedHintFont));
    const QSize extent = platform::GetTextExtentPoint(hint.hDC(), caption);
    const double cx = extent.width();
    const double cy = extent.height();
    const double tx = TwipsPerPixelX;
    const double ty = TwipsPerPixelY;

    double width = (fs + cx - kWindowSlackX) * tx + (hint.Width() - hint.ScaleWidth());
    const double height = (cy + kWindowSlackY) * ty + (hint.Height() - hint.ScaleHeight());
    double top = main->Top() + FaceInput.NonClientHeight + (y + below) * ty;
    double left = main->Left() + FaceInput.NonClientWidth + x * tx;
    double faceWidth = (fs + cx) * tx;
    if (caption.endsWith(QLatin1Char('.')))
        width -= fs / 2.0 * tx;
    else if (caption.endsWith(QLatin1Char('!')))
        width -= fs / 4.0 * tx;

    const WorkAreaPixels area = WorkAreaOf(*main);
    const double widest = double(area.Right - area.Left - kWorkAreaMargin) * tx;
    if (width > widest) {
        width = widest;
        faceWidth = width - 15;
    }
    if (keepOnMonitor) {
        if (main->Top() + main->Height() + height + kBottomMargin * ty > area.Bottom * ty)
            top = main->Top() + FaceInput.NonClientHeight + (y - above) * ty;
        if (left < area.Left * tx)
            left = area.Left * tx;
        if (left + width > area.Right * tx)
            left = area.Right * tx - width;
    }
    hint.Move(left, top, width, height);
    hint.ImgHint.Move(-kFaceOverlap * tx, -kFaceOverlap * ty, faceWidth, (cy + kFaceSlackY) * ty);

    SetTopMost(hint, 1, 0);
    hint.PaintHintKey();
}

void InstallHintWindow()
{
    MainWindowServices& h = MainWindowHooks();
    h.HideHint = HideHintWindow;
    h.ShowHint = [](const QString& text, int32_t fore, int32_t shadow, int32_t face, double x,
                    double y, double below, double above, int16_t keep) {
        ShowHint(text, fore, shadow, face, x, y, below, above, keep != 0);
    };
    RegisterFormUnloader(QStringLiteral("Hint"), [] { platform::Unload(HintForm); });
    RegisterFormLoader(QStringLiteral("Hint"), []() -> platform::Form* { return &HintForm.Get(); });
}
