#include "mainwin/PopupPlacement.h"

#include "common/Settings.h"
#include "common/WindowHelpers.h"
#include "common/WindowMetrics.h"
#include "platform/shell/Screens.h"
#include "platform/ui/Form.h"

void PlacePopup(platform::Form& reference, platform::Form& popup)
{
    // The work area of the reference's monitor, or the whole screen.
    QRect area;
    if (const std::optional<QRect> work = platform::shell::MonitorWorkArea(reference.Widget()))
        area = *work;
    else
        area = QRect(QPoint(0, 0), platform::shell::PrimaryScreenRect().size());
    const double tpx = TwipsPerPixelX;
    const double tpy = TwipsPerPixelY;
    const double bottom = double(area.y() + area.height()) * tpy;
    const double left = double(area.x()) * tpx;
    const double right = double(area.x() + area.width()) * tpx;

    double top;
    if (reference.Top() + reference.Height() + popup.Height() + 10 * tpy > bottom)
        top = reference.Top() - popup.Height() - (5 + 8) * tpy;
    else
        top = reference.Top() + reference.Height() + (5 + 8) * tpy;
    double x;
    if (reference.Left() + popup.Width() > right)
        x = right - popup.Width() - 5 * tpx;
    else if (reference.Left() >= left)
        x = reference.Left() + 5 * tpx;
    else
        x = left + 5 * tpx;
    popup.Move(x, top);
    SetTopMost(popup, Top, 1);
}
