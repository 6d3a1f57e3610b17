/*
 * Works out in twips where popups, dialogs and completion lists stand, moves them there and, for
 * the popups and dialogs, shows them. PopupBesideWindow and PositionBesideFace hold the arithmetic
 * and touch no window; the Place routines feed them window positions, sizes or panel states and
 * apply the result. The face-relative path also depends on the shared bar flags and on the
 * non-client sizes in FaceInput, so those must be current before a call. InstallPopupPlacement
 * publishes part of this through the main-window services.
 */
#include "mainwin/PopupPlacement.h"

#include <QAbstractScrollArea>
#include <QWidget>
#include <cmath>

#include "common/CalcWindow.h"
#include "common/Settings.h"
#include "common/Startup.h"
#include "common/WindowHelpers.h"
#include "common/WindowMetrics.h"
#include "common/services/FaceServices.h"
#include "common/services/MainWindowServices.h"
#include "common/services/WindowRegistry.h"
#include "mainwin/HintWindow.h"
#include "mainwin/N_ZolveCalc.h"
#include "platform/runtime/FreshStart.h"
#include "platform/shell/Screens.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/Control.h"

int16_t MemoRow = 0;

// A fresh start puts it back as the program starts with it.
static const platform::FreshStart fresh(MemoRow);

namespace {

// Fixed distances of the window-relative rule, in pixels: the gap between the windows (5 + 8),
// the bottom margin the test keeps, and the inset from the left or right edge.
constexpr int32_t kGap = 13;
constexpr int32_t kBottomMargin = 10;
constexpr int32_t kInset = 5;
// The face-relative rule moves a window by this much when a panel edge is not shown.
constexpr int32_t kHiddenEdge = 8;
// The fixed face's label editor, in pixels.
constexpr int32_t kFixedLabelWidth = 251;
constexpr int32_t kFixedLabelHeight = 24;
// The distance of the label editor from the client corner of a maximised main window.
constexpr int32_t kMaximisedInset = 16;

// Pixels to twips across; at 15 twips per pixel the 13-pixel gap becomes 195.
double Px(int32_t pixels) { return double(pixels) * TwipsPerPixelX; }
double Py(int32_t pixels) { return double(pixels) * TwipsPerPixelY; }

// The part shared by dialogs and lists: it moves the window but does not show it. The position
// comes back top first, whereas Move takes left first.
void ApplyFacePosition(const platform::Form& reference, int16_t row, platform::Form& window,
                       int32_t topOpen, int32_t topClosed, int32_t leftOpen, int32_t leftClosed,
                       int32_t rowStep)
{
    HideHintWindow();
    double top = 0, left = 0;
    PositionBesideFace(reference.Top(), reference.Left(), row, topOpen, topClosed, leftOpen,
                       leftClosed, rowStep, top, left);
    window.Move(left, top);
}

void ShowPlaced(platform::Form& window)
{
    SetTopMost(window, ::Top, 1);
    FaceHooks().RemoveHover();
}

}  // namespace

// Right and Bottom are computed as start plus size because QRect's own right() and bottom() lie
// one pixel further in. A monitor area at x 1920 and 1920 wide gives Right 3840. In the fallback
// Left and Top keep their initial 0.
WorkAreaPixels WorkAreaOf(const platform::Form& window)
{
    WorkAreaPixels area;
    if (const std::optional<QRect> work = platform::shell::MonitorWorkArea(window.Widget())) {
        area.Left = work->x();
        area.Top = work->y();
        area.Right = work->x() + work->width();
        area.Bottom = work->y() + work->height();
    } else {
        const QRect screen = platform::shell::PrimaryScreenRect();
        area.Right = screen.width();
        area.Bottom = screen.height();
    }
    return area;
}

bool LiesInsideWorkArea(const platform::Form& window, double lessLeft, double lessTop, double lessWidth,
                        double lessHeight)
{
    const WorkAreaPixels area = WorkAreaOf(window);
    // Whole pixels, as the window stands on the screen: a window fitted to its panels in twips can
    // stand a fraction of a pixel past the edge it was moved to.
    const long left = std::lround((window.Left() + lessLeft) / TwipsPerPixelX);
    // Rounding forgives less than half a pixel: at 15 twips per pixel a top of -7 twips counts as
    // 0, while -8 counts as -1 and lies outside an area that starts at 0.
    const long top = std::lround((window.Top() + lessTop) / TwipsPerPixelY);
    const long width = std::lround((window.Width() - lessWidth) / TwipsPerPixelX);
    const long height = std::lround((window.Height() - lessHeight) / TwipsPerPixelY);
    return left >= area.Left && top >= area.Top && left + width <= area.Right && top + height <= area.Bottom;
}

// Example at 15 twips per pixel with the area's bottom at 1040 pixels (15600 twips) and a
// reference at top 6000, height 6000: a popup 1500 high needs 13650 and goes below at 12195; one
// 4500 high needs 16650, so it goes above at 1305.
void PopupBesideWindow(double refTop, double refLeft, double refWidth, double refHeight,
                       double popupWidth, double popupHeight, const WorkAreaPixels& area,
                       double& top, double& left)
{
    // Below the window, or above it when it would pass the bottom; the top edge of the work area
    // is not tested.
    if (refTop + refHeight + popupHeight + Py(kBottomMargin) > Py(area.Bottom))
        top = refTop - popupHeight - Py(kGap);
    else
        top = refTop + refHeight + Py(kGap);
    // The right edge is tested first. With it at 28800 twips, a popup 3000 wide beside a reference
    // at 27000 would reach 30000, so it is pulled back to 25725, which leaves 5 pixels free.
    if (refLeft + popupWidth > Px(area.Right))
        left = Px(area.Right) - popupWidth - Px(kInset);
    else if (refLeft >= Px(area.Left))
        left = refLeft + Px(kInset);
    else
        left = Px(area.Left) + Px(kInset);
}

void PositionBesideFace(double refTop, double refLeft, int16_t row, int32_t topOpen,
                        int32_t topClosed, int32_t leftOpen, int32_t leftClosed, int32_t rowStep,
                        double& top, double& left)
{
    double dy = Py(BarUp != 0 ? topOpen : topClosed);
    // Only an offset that points down into the face shrinks by the hidden edge; zero and negative
    // offsets stay as given.
    if (BarUpVsbl == 0 && dy > 0)
        dy -= Py(kHiddenEdge);
    // NonClientHeight is already in twips, while the row step is in pixels. Row 2 with a step of
    // 20 adds 600 twips at 15 twips per pixel.
    top = refTop + FaceInput.NonClientHeight + dy + double(row) * rowStep * TwipsPerPixelY;
    double dx = Px(BarLeft != 0 ? leftOpen : leftClosed);
    if (BarLeftVsbl == 0)
        dx -= Px(kHiddenEdge);
    // The right panel's edge counts only for windows placed without a row step. With both edges
    // hidden such a window moves 16 pixels left, a stepped one at most 8.
    if (rowStep == 0 && BarRightVsbl == 0)
        dx -= Px(kHiddenEdge);
    left = refLeft + FaceInput.NonClientWidth + dx;
}

// The popup must be loaded and have its final size, since its height decides between below and
// above. The work area is that of the reference's monitor, wherever the popup was before.
void PlaceBesideWindow(const platform::Form& reference, platform::Form& popup)
{
    double top = 0, left = 0;
    PopupBesideWindow(reference.Top(), reference.Left(), reference.Width(), reference.Height(),
                      popup.Width(), popup.Height(), WorkAreaOf(reference), top, left);
    popup.Move(left, top);
    SetTopMost(popup, ::Top, 1);
}

void PlacePopup(const platform::Form& reference, const QString& popupName)
{
    UnloadNamedForm(popupName);
    if (platform::Form* popup = LoadNamedForm(popupName))
        PlaceBesideWindow(reference, *popup);
}

void PlaceFindDialog()
{
    if (MainForm)
        PlacePopup(*MainForm, QStringLiteral("FrmQXFind"));
}

void PlaceDialogBesideFace(const platform::Form& reference, int16_t row, platform::Form& dialog,
                           int32_t topOpen, int32_t topClosed, int32_t leftOpen,
                           int32_t leftClosed, int32_t rowStep)
{
    ApplyFacePosition(reference, row, dialog, topOpen, topClosed, leftOpen, leftClosed, rowStep);
    ShowPlaced(dialog);
}

// The popup is already loaded by the caller; without a main window it is neither moved nor shown.
void PlaceFacePopup(int16_t row, platform::Form& popup, int32_t topOpen, int32_t topClosed,
                    int32_t leftOpen, int32_t leftClosed, int32_t rowStep)
{
    if (!MainForm)
        return;
    PlaceDialogBesideFace(*MainForm, row, popup, topOpen, topClosed, leftOpen, leftClosed, rowStep);
}

void PlaceFillList(int16_t row, platform::Form& list, int32_t topOpen, int32_t topClosed,
                   int32_t leftOpen, int32_t leftClosed, int32_t rowStep)
{
    if (MainForm)
        ApplyFacePosition(*MainForm, row, list, topOpen, topClosed, leftOpen, leftClosed, rowStep);
}

void PlaceUserFunFillList(int16_t row, const platform::Form& reference, platform::Form& list,
                          int32_t topOpen, int32_t topClosed, int32_t leftOpen,
                          int32_t leftClosed, int32_t rowStep)
{
    ApplyFacePosition(reference, row, list, topOpen, topClosed, leftOpen, leftClosed, rowStep);
}

void QuickTipPoint(const FormulaBoxAccess& box, double& x, double& y)
{
    // These box-relative coordinates remain the result when the box has no widget or there is no
    // main window.
    int32_t caretX = 0, caretY = 0;
    box.CaretPos(caretX, caretY);
    x = caretX;
    y = caretY;
    // A handle that yields no object or something other than a Control ends as a null client,
    // which the later test catches.
    const auto* control = dynamic_cast<const platform::Control*>(platform::UiObject::FromHandle(box.hWnd()));
    QWidget* client = control ? control->Widget() : nullptr;
    // The caret is given in the box's client area, the viewport of a box that scrolls.
    if (auto* scrolled = qobject_cast<QAbstractScrollArea*>(client))
        client = scrolled->viewport();
    if (CalcWindow* main = MainForm; main && client) {
        const QPoint caret = client->mapToGlobal(QPoint(caretX, caretY));
        // The screen point is in pixels and the window position in twips, so the client origin is
        // converted before subtracting. A main window at left 4500 with a non-client width of 60
        // starts at pixel 304; a caret at screen x 500 gives 196.
        x = caret.x() - (main->Left() + FaceInput.NonClientWidth) / TwipsPerPixelX;
        y = caret.y() - (main->Top() + FaceInput.NonClientHeight) / TwipsPerPixelY;
    }
    y += box.DigitHeight() + BaseFontSize / 2.0;
}

// The order matters: the font and text box size come first, then the form is fitted round the text
// box, and only then is the position computed, because it depends on the form's size.
void PlaceMemLabel(platform::Form& memo, platform::Control& textMemo)
{
    CalcWindow* main = MainForm;
    if (!main)
        return;
    textMemo.Move(0, 0);
    if (NFaceFlag == 1) {
        textMemo.SetFontSize(std::nearbyint(ScaleFontSize(BaseFontSize)));
        auto* skinned = dynamic_cast<N_ZolveCalc*>(main);
        // If the main window is not the skinned class or has no memory key 0, the text box keeps
        // the size it had.
        if (skinned && skinned->ImgButton_F1_Memory.Exists(0)) {
            const platform::Image& key = skinned->ImgButton_F1_Memory[0];
            textMemo.SetWidth(key.Width());
            textMemo.SetHeight(key.Height());
        }
    } else {
        textMemo.SetFontSize(std::nearbyint(ScaleFontSize(12)));
        textMemo.SetWidth(Px(kFixedLabelWidth));
        textMemo.SetHeight(Py(kFixedLabelHeight));
    }
    // Outer size minus inner size is the frame, so the form becomes the frame plus the text box.
    // An outer width of 4000 with 3880 inside and a text box of 3765 gives 3885. Sizes are read
    // afresh on each call, which lets the second fit correct the first.
    auto fitToText = [&] {
        memo.SetWidth(memo.Width() - memo.ScaleWidth() + textMemo.Width());
        memo.SetHeight(memo.Height() - memo.ScaleHeight() + textMemo.Height());
    };
    fitToText();
    double top = 0, left = 0;
    PopupBesideWindow(main->Top(), main->Left(), main->Width(), main->Height(), memo.Width(),
                      memo.Height(), WorkAreaOf(*main), top, left);
    // Replaces the position just computed, since a maximised main window leaves no room beside it.
    if (main->WindowState() == platform::StateMaximized) {
        left = main->Left() + (main->Width() - main->ScaleWidth()) + Px(kMaximisedInset);
        top = main->Top() + (main->Height() - main->ScaleHeight()) + Py(kMaximisedInset);
    }
    memo.Move(left, top);
    SetTopMost(memo, ::Top, 1);
    // The window frame is known exactly once the window shows.
    fitToText();
}

void OpenMemLabel(int16_t row)
{
    const QString name = QStringLiteral("Memo");
    UnloadNamedForm(name);
    // Set between unloading and loading, so that the old editor goes while its own row is still
    // current and the new one loads with the new row.
    MemoRow = row;
    platform::Form* memo = LoadNamedForm(name);
    if (!memo)
        return;
    if (platform::Control* textMemo = memo->Controls(QStringLiteral("TextMemo")))
        PlaceMemLabel(*memo, *textMemo);
}

// The table pointer carries no length, so the caller must supply at least 71 entries. On false the
// button keeps its caption.
bool SetButtonCaption(platform::CommandButton& button, const QString* table, int16_t index)
{
    if (!table || index < 0 || index > 70)
        return false;
    button.SetCaption(table[index]);
    return true;
}

void InstallPopupPlacement()
{
    MainWindowServices& h = MainWindowHooks();
    // The lambda settles which PlacePopup is meant, as the name is overloaded with a template for
    // form references.
    h.PlacePopup = [](const platform::Form& reference, const QString& popup) { PlacePopup(reference, popup); };
    h.PlaceDialogBesideFace = [](const platform::Form& reference, int16_t row, platform::Form& dialog,
                                 int32_t topOpen, int32_t topClosed, int32_t leftOpen, int32_t leftClosed,
                                 int32_t rowStep) {
        PlaceDialogBesideFace(reference, row, dialog, topOpen, topClosed, leftOpen, leftClosed, rowStep);
    };
    h.PlaceUserFunFillList = [](int16_t row, const platform::Form& reference, platform::Form& list,
                                int32_t topOpen, int32_t topClosed, int32_t leftOpen, int32_t leftClosed,
                                int32_t rowStep) {
        PlaceUserFunFillList(row, reference, list, topOpen, topClosed, leftOpen, leftClosed, rowStep);
    };
    // Takes a form name and loads it here, without the unload that PlacePopup does first. The
    // 16-bit offsets widen to the 32-bit parameters without loss.
    h.PlaceFacePopup = [](int16_t row, const QString& form, int16_t topOpen, int16_t topClosed,
                          int16_t leftOpen, int16_t leftClosed, int16_t rowStep) {
        if (platform::Form* popup = LoadNamedForm(form))
            PlaceFacePopup(row, *popup, topOpen, topClosed, leftOpen, leftClosed, rowStep);
    };
    h.OpenMemLabel = OpenMemLabel;
    h.QuickTipPoint = QuickTipPoint;
}
