#include "common/WindowGeometry.h"

#include <cmath>

#include "common/IniAccess.h"
#include "common/NumberStrings.h"
#include "platform/profile/Profile.h"
#include "platform/runtime/NumberText.h"
#include "platform/ui/Control.h"
#include "platform/ui/Form.h"

namespace {

const QString kTop = QStringLiteral("Top");
const QString kLeft = QStringLiteral("Left");
const QString kWidth = QStringLiteral("Width");
const QString kHeight = QStringLiteral("Height");

// A position key read as text and converted as a single-precision number.
double ReadPosition(const QString& section, const QString& key, const QString& file)
{
    const QString text = ReadIniStr(section, key, file, QStringLiteral("0"));
    return double(float(TextToNumber(text).ToDouble()));
}

// A size key read as a whole number; the default is rounded half to even.
double ReadSize(const QString& section, const QString& key, const QString& file, double def)
{
    const auto rounded = platform::CLngOf(def);
    return double(platform::GetPrivateProfileInt(section, key, rounded ? *rounded : 0, file));
}

void WriteSingle(const QString& section, const QString& key, const QString& file, double value)
{
    WriteIniValue(section, key, file, double(float(value)));
}

bool IsNormal(const platform::Form& form)
{
    return form.WindowState() == platform::StateNormal;
}

}  // namespace

void LoadFormPos(const QString& section, const QString& file, platform::Form& form)
{
    form.SetTop(ReadPosition(section, kTop, file));
    form.SetLeft(ReadPosition(section, kLeft, file));
}

void SaveFormPos(const QString& section, const QString& file, platform::Form& form)
{
    if (!IsNormal(form))
        return;
    WriteSingle(section, kTop, file, form.Top());
    WriteSingle(section, kLeft, file, form.Left());
}

void SavePosValues(const QString& section, const QString& file, double top, double left)
{
    WriteSingle(section, kTop, file, top);
    WriteSingle(section, kLeft, file, left);
}

void LoadFormSize(const QString& section, const QString& file, platform::Form& form,
                  double defaultWidth, double defaultHeight)
{
    form.SetWidth(ReadSize(section, kWidth, file, defaultWidth));
    form.SetHeight(ReadSize(section, kHeight, file, defaultHeight));
}

void SaveFormSize(const QString& section, const QString& file, platform::Form& form)
{
    if (!IsNormal(form))
        return;
    WriteSingle(section, kWidth, file, form.Width());
    WriteSingle(section, kHeight, file, form.Height());
}

void LoadControlSize(const QString& section, const QString& file, platform::Control& control,
                     double defaultWidth, double defaultHeight)
{
    control.SetWidth(ReadSize(section, kWidth, file, defaultWidth));
    control.SetHeight(ReadSize(section, kHeight, file, defaultHeight));
}

void SaveControlSize(const QString& section, const QString& file, platform::Control& control)
{
    WriteSingle(section, kWidth, file, control.Width());
    WriteSingle(section, kHeight, file, control.Height());
}

void SaveSizeValues(const QString& section, const QString& file, double height, double width)
{
    WriteSingle(section, kWidth, file, width);
    WriteSingle(section, kHeight, file, height);
}
