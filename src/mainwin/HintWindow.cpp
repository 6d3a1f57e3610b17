/*
 * Keeps one popup window that is loaded on first use and reused for later hints. ShowHint puts the
 * text and colours into HintKey, measures the text in the popup's own font, derives the window and
 * face sizes from that, then moves, raises and repaints the window; Form_Load is what ties HintKey
 * to the ImgHint control it is painted on. Taking a hint down goes through HintOwner, which the
 * callers set: a mouse move respects the value 7, while HideHintWindow ignores it.
 * InstallHintWindow hands showing and hiding to the main-window services and registers the form by
 * name.
 */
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
#include "platform/runtime/FreshStart.h"

platform::FormRef<Hint> HintForm;
FaceButton HintKey;

// A fresh start puts it back as the program starts with it.
static const platform::FreshStart fresh(HintKey);
// A fresh start unloads the popup if it was left loaded: it holds no files.
static const platform::FreshStart unload(platform::FreshStage::Forms,
                                         [] { platform::Unload(HintForm); });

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
    // Owner 7 returns before anything changes, so that hint stays up and keeps its owner under the
    // mouse. Loaded() is asked below instead of Get(), which would load the window just to hide
    // it.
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
    // Starting sizes only: ShowHint moves and resizes both the window and ImgHint before it shows
    // a text.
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
    // The caption and colours given here are starting values; ShowHint overwrites them. The form
    // must therefore be loaded before HintKey is filled.
    FaceHooks().InitFaceButton(&ImgHint, HintKey, QStringLiteral("データ"), 10, 0, 0, 0xFFFFFF, 0xFAF9BB, 3, 50,
                               0, kMincho, 0, 0, 0xFFFFFF, 0xFFFFFF);
}

void Hint::Form_MouseMove(int16_t, int16_t, double, double) { HideIfOwnerAllows(); }
void Hint::ImgHint_MouseMove(int16_t, int16_t, double, double) { HideIfOwnerAllows(); }
void Hint::LblHint_MouseMove(int16_t, int16_t, double, double) { HideIfOwnerAllows(); }

int16_t HintFontSize(int16_t baseFontSize)
{
    // 12 gives 2.4 + 12 = 14.4, so 14; 14 gives 16.8, so 17. A fifth of a whole number never ends
    // in a half, so no tie arises.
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
    // These returns come before the Hide below, so a hint already on screen stays as it is.
    if (MainActive == 0 || ToolTipVisible == 0 || BusyCursor == 1 || (NFaceFlag == 1 && MoveButton != 0))
        return;
    if (keepOnMonitor && EnvBlock.EnvSlot[Slot::Entry53] != 1)
        return;
    CalcWindow* main = MainForm;
    Hint& hint = HintForm.Get();
    // Hiding first means that an empty text or a missing main window ends with no hint on screen.
    // HintOwner is not reset on that path.
    hint.Hide();
    if (text.isEmpty() || !main)
        return;

    const QString caption = text.trimmed();
    HintKey.Caption = caption;
    HintKey.ForeColor = foreColor;
    HintKey.ShadowColor = shadowColor;
    HintKey.FaceColor = faceColor;
    HintKey.Align = 2;
    const int16_t fs = HintFontSize(BaseFontSize);
    const bool skinned = NFaceFlag != 0;
    // The skinned face gets the unscaled size, the fixed face the scaled and rounded one. The
    // window font below is scaled in both cases.
    HintKey.FontSize = skinned ? fs : int32_t(std::nearbyint(ScaleFontSize(kFixedHintFont)));
    FaceHooks().RepaintButton(HintKey, 0);

    hint.SetFontName(kMincho);
    hint.SetFontBold(false);
    hint.SetFontItalic(false);
    // The font has to be set before the extent is taken, because the text is measured with the
    // device context's font.
    hint.SetFontSize(ScaleFontSize(skinned ? fs : kFixedHintFont));
    const QSize extent = platform::GetTextExtentPoint(hint.hDC(), caption);
    const double cx = extent.width();
    const double cy = extent.height();
    const double tx = TwipsPerPixelX;
    const double ty = TwipsPerPixelY;

    // Pixels become twips here, and the window's border is added on top. With fs 14, cx 80 and 15
    // twips per pixel, the client width is (14 + 80 - 5) * 15 = 1335 and the face 94 * 15 = 1410.
    // The face starts 3 pixels outside the client area, so it also passes the right edge, by 2
    // pixels.
    double width = (fs + cx - kWindowSlackX) * tx + (hint.Width() - hint.ScaleWidth());
    const double height = (cy + kWindowSlackY) * ty + (hint.Height() - hint.ScaleHeight());
    // The non-client sizes are added unscaled because they are in twips like Top() and Left(); x,
    // y, below and above are pixels.
    double top = main->Top() + FaceInput.NonClientHeight + (y + below) * ty;
    double left = main->Left() + FaceInput.NonClientWidth + x * tx;
    double faceWidth = (fs + cx) * tx;
    // A narrow last character needs less room: with fs 14 a full stop takes 7 pixels off. Only the
    // window shrinks; faceWidth keeps its value.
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
        // The test uses the main window's bottom edge, not the hint's own top. With 15 twips per
        // pixel, a window bottom at 15000, a hint 435 high and a work area ending at 15600, 15000
        // + 435 + 225 = 15660 is too low, so the hint goes above the point.
        if (main->Top() + main->Height() + height + kBottomMargin * ty > area.Bottom * ty)
            top = main->Top() + FaceInput.NonClientHeight + (y - above) * ty;
        if (left < area.Left * tx)
            left = area.Left * tx;
        // Running last, this cannot push the hint past the left edge, since width was capped at 10
        // pixels less than the work area.
        if (left + width > area.Right * tx)
            left = area.Right * tx - width;
    }
    hint.Move(left, top, width, height);
    hint.ImgHint.Move(-kFaceOverlap * tx, -kFaceOverlap * ty, faceWidth, (cy + kFaceSlackY) * ty);

    SetTopMost(hint, 1, 0);
    // Painted again because ImgHint has only now got its final size.
    FaceHooks().RepaintButton(HintKey, 0);
    hint.ImgHint.Refresh();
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
    RegisterFormLoader(QStringLiteral("Hint"), [](bool load) -> platform::Form* {
        // Without the load flag this returns the window only if it is already loaded, so asking
        // for it does not create it.
        return load ? &HintForm.Get() : HintForm.Loaded();
    });
}
