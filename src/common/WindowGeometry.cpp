#include "common/WindowGeometry.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "common/IniAccess.h"
#include "common/NumberStrings.h"
#include "platform/profile/Profile.h"
#include "platform/runtime/NumberText.h"
#include "platform/shell/Screens.h"
#include "platform/ui/Control.h"
#include "platform/ui/Form.h"
#include "platform/ui/Screen.h"

namespace {

const QString kTop = QStringLiteral("Top");
const QString kLeft = QStringLiteral("Left");
const QString kWidth = QStringLiteral("Width");
const QString kHeight = QStringLiteral("Height");

// How much of a restored window stays on the work area at least, in pixels: about a caption.
constexpr int kVisiblePixels = 40;

// The desktop's work area along one axis, in twips: its start and its length.
struct Span {
    double start;
    double length;
};

std::optional<Span> DesktopSpan(Axis axis)
{
    const std::optional<QRect> area = platform::shell::DesktopWorkArea();
    if (!area)
        return std::nullopt;
    if (axis == Axis::Horizontal)
        return Span{platform::PixelsToTwipsX(area->left()), platform::PixelsToTwipsX(area->width())};
    return Span{platform::PixelsToTwipsY(area->top()), platform::PixelsToTwipsY(area->height())};
}

double Twips(int pixels, Axis axis)
{
    return axis == Axis::Horizontal ? platform::PixelsToTwipsX(pixels) : platform::PixelsToTwipsY(pixels);
}

// A position key read as text and converted as a single-precision number.
double ReadPosition(const QString& section, const QString& key, const QString& file)
{
    const QString text = ReadIniStr(section, key, file, QStringLiteral("0"));
    return double(float(TextToNumber(text).ToDouble()));
}

// A size key read as a whole number; the default is rounded half to even. A stored size is
// limited to the desktop; the window's own default is not.
double ReadSize(const QString& section, const QString& key, const QString& file, double def, Axis axis)
{
    const int32_t rounded = platform::CLngOf(def).value_or(0);
    const int32_t size = platform::GetPrivateProfileInt(section, key, rounded, file);
    return size == rounded ? double(size) : LimitRestoredSize(size, axis);
}

// The two keys of a place (Top, Left) or a size (Width, Height), as single-precision values,
// written into the file at once.
void WritePair(const QString& section, const QString& file, const QString& firstKey, double first,
               const QString& secondKey, double second)
{
    const platform::ProfileWriteScope oneWrite;
    WriteIniValue(section, firstKey, file, double(float(first)));
    WriteIniValue(section, secondKey, file, double(float(second)));
}

bool IsNormal(const platform::Form& form)
{
    return form.WindowState() == platform::StateNormal;
}

}  // namespace

double LimitRestoredSize(double size, Axis axis)
{
    const std::optional<Span> desktop = DesktopSpan(axis);
    if (!desktop)
        return size;
    return size > desktop->length ? desktop->length : size;
}

double LimitRestoredPlace(double place, double size, Axis axis)
{
    const std::optional<Span> desktop = DesktopSpan(axis);
    if (!desktop)
        return place;
    const double shown = std::clamp(Twips(kVisiblePixels, axis), 0.0, std::max(size, 0.0));
    const double first = desktop->start - std::max(size, 0.0) + shown;
    const double last = desktop->start + desktop->length - shown;
    if (!(place >= first))  // also a place that is no number
        return first;
    return place > last ? last : place;
}

void LoadFormPos(const QString& section, const QString& file, platform::Form& form)
{
    form.SetTop(LimitRestoredPlace(ReadPosition(section, kTop, file), form.Height(), Axis::Vertical));
    form.SetLeft(LimitRestoredPlace(ReadPosition(section, kLeft, file), form.Width(), Axis::Horizontal));
}

void SaveFormPos(const QString& section, const QString& file, platform::Form& form)
{
    if (!IsNormal(form))
        return;
    WritePair(section, file, kTop, form.Top(), kLeft, form.Left());
}

void SavePosValues(const QString& section, const QString& file, double top, double left)
{
    WritePair(section, file, kTop, top, kLeft, left);
}

void LoadFormSize(const QString& section, const QString& file, platform::Form& form,
                  double defaultWidth, double defaultHeight)
{
    form.SetWidth(ReadSize(section, kWidth, file, defaultWidth, Axis::Horizontal));
    form.SetHeight(ReadSize(section, kHeight, file, defaultHeight, Axis::Vertical));
}

void SaveFormSize(const QString& section, const QString& file, platform::Form& form)
{
    if (!IsNormal(form))
        return;
    WritePair(section, file, kWidth, form.Width(), kHeight, form.Height());
}

void LoadControlSize(const QString& section, const QString& file, platform::Control& control,
                     double defaultWidth, double defaultHeight)
{
    control.SetWidth(ReadSize(section, kWidth, file, defaultWidth, Axis::Horizontal));
    control.SetHeight(ReadSize(section, kHeight, file, defaultHeight, Axis::Vertical));
}

void SaveControlSize(const QString& section, const QString& file, platform::Control& control)
{
    WritePair(section, file, kWidth, control.Width(), kHeight, control.Height());
}

void SaveSizeValues(const QString& section, const QString& file, double height, double width)
{
    WritePair(section, file, kWidth, width, kHeight, height);
}
