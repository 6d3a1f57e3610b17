/*
 * Places controls from table rows and numbers their tab order. Both table functions set a row's
 * font before they call Place, because a combo box takes its height from a size hint that depends
 * on the font. PlaceInPixels differs from PlaceInTwips in converting the rectangle first.
 */
#include "dialogs/DialogLayout.h"

#include <QWidget>

#include "common/WindowHelpers.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Control.h"

namespace {

void Place(const ControlPlace& row, double left, double top, double width, double height)
{
    // The sign is read from the row itself, not from the converted height argument.
    if (row.Height < 0) {
        row.Control->Move(left, top, width);
        if (auto* combo = dynamic_cast<platform::ComboBox*>(row.Control))
            FitComboHeight(*combo);
    } else {
        row.Control->Move(left, top, width, height);
    }
}

}  // namespace

void PlaceInTwips(const std::vector<ControlPlace>& rows, const QString& fontName)
{
    for (const ControlPlace& row : rows) {
        if (row.Font > 0) {
            row.Control->SetFontName(fontName);
            row.Control->SetFontSize(row.Font);
        }
        Place(row, row.Left, row.Top, row.Width, row.Height);
    }
}

void PlaceInPixels(const std::vector<ControlPlace>& rows)
{
    for (const ControlPlace& row : rows) {
        // The cast drops a fraction before scaling: 10.5 goes in as 10.
        if (row.Font > 0)
            row.Control->SetFontSize(ScaleFontSize(int16_t(row.Font)));
        Place(row, Px(row.Left), Py(row.Top), Px(row.Width), Py(row.Height));
    }
}

void FitComboHeight(platform::ComboBox& combo)
{
    // 15 twips per pixel stands in while the metric is not set; a hint of 20 pixels then gives 300
    // twips.
    const double twipsPerPixel = TwipsPerPixelY > 0 ? TwipsPerPixelY : 15;
    if (QWidget* w = combo.Widget())
        combo.SetHeight(double(w->sizeHint().height()) * twipsPerPixel);
}

void SetTabOrder(std::initializer_list<platform::Control*> controls)
{
    int16_t index = 0;
    for (platform::Control* control : controls)
        control->SetTabIndex(index++);
}
