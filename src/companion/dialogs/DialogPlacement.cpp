/*
 * Places dialogs beside their owner window, keeps the size of some of them in the position file,
 * and holds small helpers the dialogs share. PlaceDialog gathers the measurements and leaves the
 * arithmetic to PlaceInWorkArea, which touches no window. The size must be settled before
 * PlaceDialog runs, because the dialog's width and height decide how far it is moved back.
 */
#include "companion/dialogs/DialogPlacement.h"

#include <QWidget>

#include "common/Startup.h"
#include "common/WindowGeometry.h"
#include "common/WindowMetrics.h"
#include "companion/core/CompanionServices.h"
#include "companion/windows/CompanionWindowState.h"
#include "companion/windows/ZolveCalc.h"
#include "platform/shell/Screens.h"
#include "platform/ui/Form.h"
#include "platform/ui/ListBox.h"

namespace companion {

QString PositionFile() { return UserDataFolder() + QStringLiteral("Qxm_pos.ini"); }

namespace {

// A dialog that keeps its size: its form's name, its section of the position file and its size
// at the first opening (twips; the dialog's resize raises a size below its minimum).
struct KeptSize {
    const char* form;
    const char* section;
    double width;
    double height;
};
constexpr KeptSize kKeptSizes[] = {
    {"Help", "HELP", 5775, 3375},         {"Key", "KEY", 5925, 4815},
    {"Security", "SECURITY", 5100, 5310}, {"Sound", "SOUND", 5550, 3750},
    {"FrmClip", "CLIPBOARD", 4992, 3445},
};

// The form's name is the key. Null means the dialog keeps no size, and loading and saving then do
// nothing.
const KeptSize* KeptSizeOf(const platform::Form& dialog)
{
    for (const KeptSize& kept : kKeptSizes) {
        if (dialog.Name() == QLatin1String(kept.form))
            return &kept;
    }
    return nullptr;
}

}  // namespace

void LoadKeptSize(platform::Form& dialog)
{
    if (const KeptSize* kept = KeptSizeOf(dialog))
        LoadFormSize(QString::fromLatin1(kept->section), PositionFile(), dialog, kept->width, kept->height);
}

void SaveKeptSize(platform::Form& dialog)
{
    if (const KeptSize* kept = KeptSizeOf(dialog))
        SaveFormSize(QString::fromLatin1(kept->section), PositionFile(), dialog);
}

QRect CompanionWorkArea()
{
    // A main window without a widget, or one whose monitor is not found, falls through to the
    // primary screen.
    if (ZolveCalc* main = MainWindow()) {
        if (main->Widget() != nullptr) {
            if (const auto area = platform::shell::MonitorWorkArea(main->Widget()->window()))
                return *area;
        }
    }
    return platform::shell::PrimaryScreenRect();
}

DialogPlace PlaceInWorkArea(double ownerLeft, double ownerTop, double ownerNonClientWidth,
                            double ownerNonClientHeight, double dialogWidth, double dialogHeight,
                            const QRect& workArea, int16_t twipsPerPixelX, int16_t twipsPerPixelY)
{
    const int32_t tpx = twipsPerPixelX;
    const int32_t tpy = twipsPerPixelY;
    DialogPlace place;
    // With 15 twips to the pixel, an owner at 1500 with 600 of non-client height gives 1500 + 600
    // + 30 = 2130.
    place.Top = ownerTop + ownerNonClientHeight + 2 * tpy;
    place.Left = ownerLeft + ownerNonClientWidth + 2 * tpx;
    const int32_t top = workArea.y() * tpy;
    const int32_t bottom = (workArea.y() + workArea.height()) * tpy;
    const int32_t left = workArea.x() * tpx;
    const int32_t right = (workArea.x() + workArea.width()) * tpx;
    if (place.Top < top)
        place.Top = top + 5 * tpy;
    // Tested after the top edge, so the bottom edge wins when both are crossed. With the bottom at
    // 15600, a dialog 4905 high placed at 12000 moves to 15600 - 4905 - 75 = 10620.
    if (place.Top + dialogHeight > bottom)
        place.Top = bottom - dialogHeight - 5 * tpy;
    if (place.Left < left)
        place.Left = left + 5 * tpx;
    if (place.Left + dialogWidth > right)
        place.Left = right - dialogWidth - 5 * tpx;
    return place;
}

void PlaceDialog(platform::Form& owner, platform::Form& dialog)
{
    // 15 twips make one pixel at 96 dpi. A factor of 0 would collapse the work area to a single
    // point.
    const int16_t tpx = TwipsPerPixelX > 0 ? TwipsPerPixelX : 15;
    const int16_t tpy = TwipsPerPixelY > 0 ? TwipsPerPixelY : 15;
    const DialogPlace place = PlaceInWorkArea(
        owner.Left(), owner.Top(), owner.Width() - owner.ScaleWidth(),
        owner.Height() - owner.ScaleHeight(), dialog.Width(), dialog.Height(),
        CompanionWorkArea(), tpx, tpy);
    dialog.Move(place.Left, place.Top);
}

void NoteDialogActivated()
{
    DialogActivated = 1;
    MainActive = 0;
}

void UseDialogFont(platform::Form& dialog)
{
    // Needs the dialog's own font name to be set already, since that is the name handed out.
    for (platform::Control* control : dialog.ControlList()) {
        if (control->FontName().isEmpty())
            control->SetFontName(dialog.FontName());
    }
}

bool KeepMinimumSize(platform::Form& dialog, double minWidth, double minHeight)
{
    // A minimised window must not be resized to the minimum, and the caller learns that it has
    // nothing to lay out.
    if (dialog.WindowState() == platform::StateMinimized)
        return false;
    if (dialog.Width() < minWidth)
        dialog.SetWidth(minWidth);
    if (dialog.Height() < minHeight)
        dialog.SetHeight(minHeight);
    return true;
}

void SelectAsClick(platform::ListBox& list, int index)
{
    // Setting the index that is already selected is no change, so the click is raised by hand in
    // that case.
    if (list.ListIndex() == index)
        list.Click.Raise();
    else
        list.SetListIndex(index);
}

void PutOnClipboard(const QString& text)
{
    ClipboardServices& clipboard = CompanionClipboardHooks();
    clipboard.Clear();
    clipboard.SetText(text);
}

void DialogBeep() { CompanionWindowHooks().Beep(); }

}  // namespace companion
