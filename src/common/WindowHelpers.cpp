#include "common/WindowHelpers.h"

#include <algorithm>
#include <cmath>

#include "common/Settings.h"
#include "common/StateStore.h"
#include "common/WindowMetrics.h"
#include "common/services/FaceServices.h"
#include "common/services/MainWindowServices.h"
#include "common/services/MemoServices.h"
#include "common/services/UserFunctionServices.h"
#include "platform/runtime/FreshStart.h"
#include "platform/shell/Screens.h"
#include "platform/ui/Form.h"
#include "platform/ui/Screen.h"

int16_t BusyCursor = 0;
platform::shell::CustomColorTable CustomColors{};

// A fresh start puts these back as the program starts with them.
static const platform::FreshStart fresh(BusyCursor, CustomColors);

namespace {

// Whole numbers the way the integer conversions make them: halves to the even neighbour.
long RoundHalfEven(double value) { return std::lrint(value); }

void ApplyBusyCursor(platform::Form& form, int16_t normal, bool mainWindow)
{
    FaceServices& face = FaceHooks();
    if (normal == 0) {
        BusyCursor = 1;
        form.SetMouseIcon(face.CursorPicture(4));
    } else {
        BusyCursor = 0;
        if (MousePointer == 2)
            form.SetMouseIcon(face.CursorPicture(0));
    }
    if (mainWindow)
        face.SetMainPointer(platform::PointerCustom, MousePointer);
    else
        face.SetFormPointer(form, platform::PointerCustom, MousePointer);
}

}  // namespace

void SetBusyCursor(int16_t normal)
{
    platform::Form* form = nullptr;
    switch (EditTarget) {
    case 0:
        form = MainWindowHooks().MainWindowForm();
        break;
    case 1:
        form = UserFunctionHooks().UserFunEditorForm();
        break;
    case 2:
        form = MemoHooks().RichMemoForm();
        break;
    default:
        return;
    }
    if (form)
        ApplyBusyCursor(*form, normal, EditTarget == 0);
}

void SetFormBusyCursor(platform::Form& form, int16_t normal)
{
    ApplyBusyCursor(form, normal, false);
}

void CenterForm(platform::Form& form)
{
    if (form.WindowState() != platform::StateNormal || WindowFitBusy != 0)
        return;
    // Left = (screen width - Width) / 2, Top likewise, kept so round the frame the window gets.
    form.Centre();
}

int16_t FrameBorderPixels(double outerHeight, double clientHeight, int16_t twipsPerPixelY,
                          bool titleVisible, bool menuVisible, int captionPixels, int menuPixels)
{
    if (twipsPerPixelY <= 0)
        return 0;
    long rest = RoundHalfEven((outerHeight - clientHeight) / twipsPerPixelY);
    if (titleVisible)
        rest -= captionPixels;
    if (menuVisible)
        rest -= menuPixels;
    return static_cast<int16_t>(RoundHalfEven(rest / 2.0));
}

void FitIntoWorkArea(double& top, double& left, double width, double height, const QRect& workArea,
                     int16_t borderPixels, int16_t twipsPerPixelX, int16_t twipsPerPixelY)
{
    // A work area's right and bottom edges lie just outside it.
    const double topBound = double(workArea.y()) * twipsPerPixelY;
    const double bottomBound = double(workArea.y() + workArea.height()) * twipsPerPixelY;
    const double leftBound = double(workArea.x()) * twipsPerPixelX;
    const double rightBound = double(workArea.x() + workArea.width()) * twipsPerPixelX;
    // A frame narrower than nothing (the caption and menu metrics can exceed what the window
    // really has) must not push the window past the bound it is kept inside.
    const double marginY = double(std::max<int16_t>(borderPixels, 0)) * twipsPerPixelY;
    const double marginX = double(std::max<int16_t>(borderPixels, 0)) * twipsPerPixelX;
    if (top < topBound)
        top = topBound + marginY;
    if (top + height > bottomBound)
        top = bottomBound - height - marginY;
    if (left < leftBound)
        left = leftBound + marginX;
    if (left + width > rightBound)
        left = rightBound - width - marginX;
}

namespace {

// The main window (the owner while there is none).
platform::Form& MainOr(platform::Form& owner)
{
    platform::Form* main = MainWindowHooks().MainWindowForm();
    return main ? *main : owner;
}

// The width of one window frame of the main window, in pixels.
int16_t MainFrameBorder(const platform::Form& main)
{
    return FrameBorderPixels(main.Height(), main.ScaleHeight(), TwipsPerPixelY, TitleVisible != 0, MenuVisible != 0,
                             platform::shell::GetSystemMetrics(platform::shell::SM_CYCAPTION),
                             platform::shell::GetSystemMetrics(platform::shell::SM_CYMENU));
}

// The work area of the monitor that holds the owner; the whole primary screen when it lies on
// none.
QRect OwnersWorkArea(const platform::Form& owner)
{
    if (const std::optional<QRect> work = platform::shell::MonitorWorkArea(owner.Widget()))
        return *work;
    return QRect(QPoint(0, 0), platform::shell::PrimaryScreenRect().size());
}

}  // namespace

QSizeF ExcessOverMonitor(platform::Form& form)
{
    const QRect area = OwnersWorkArea(form);
    const long border = std::max<int16_t>(MainFrameBorder(MainOr(form)), 0);
    // Whole pixels: a size worked out in twips can carry a fraction of a pixel that no window has.
    const long overX = RoundHalfEven(form.Width() / TwipsPerPixelX) - (area.width() - border);
    const long overY = RoundHalfEven(form.Height() / TwipsPerPixelY) - (area.height() - border);
    return QSizeF(double(std::max(overX, 0L)) * TwipsPerPixelX, double(std::max(overY, 0L)) * TwipsPerPixelY);
}

void FitFormToMonitor(platform::Form& owner, platform::Form& form)
{
    // The frame width is always that of the main window.
    platform::Form* main = &MainOr(owner);
    const int16_t border = MainFrameBorder(*main);
    if (&owner == &form && main->WindowState() != platform::StateNormal)
        return;
    const QRect area = OwnersWorkArea(owner);
    double top = form.Top();
    double left = form.Left();
    FitIntoWorkArea(top, left, form.Width(), form.Height(), area, border, TwipsPerPixelX,
                    TwipsPerPixelY);
    if (top != form.Top())
        form.SetTop(top);
    if (left != form.Left())
        form.SetLeft(left);
}

double ScaleFontSize(int16_t size)
{
    const double t = platform::Screen::TwipsPerPixelX();
    return size + ((size - 12) * 0.059 + 0.8) * (t - 15);
}

void SetTopMost(platform::Form& form, int16_t mode, int16_t activate)
{
    if (mode != 0 && mode != 1)
        return;
    form.SetTopMost(mode == 1);
    if (activate != 0)
        form.Show();
    else
        form.ShowWithoutActivation();
}

int16_t HiWord(int32_t value)
{
    return static_cast<int16_t>(static_cast<uint32_t>(value) >> 16);
}

int16_t ChooseFontDialog(platform::LogFont& font)
{
    platform::Form* memo = MemoHooks().RichMemoForm();
    const std::optional<platform::Font> chosen = platform::shell::ChooseFont(
        platform::FontFromLogFont(font), memo ? memo->Widget() : nullptr);
    if (!chosen)
        return 0;
    const uint8_t charSet = font.lfCharSet;
    font = platform::LogFontFromFont(*chosen);
    font.lfCharSet = charSet;
    return 1;
}

int16_t ChooseColorDialog(int32_t& colour)
{
    platform::Form* memo = MemoHooks().RichMemoForm();
    const std::optional<platform::ColorRef> chosen =
        platform::shell::ChooseColor(0, CustomColors, memo ? memo->Widget() : nullptr);
    if (!chosen)
        return 0;
    colour = static_cast<int32_t>(*chosen);
    return 1;
}
