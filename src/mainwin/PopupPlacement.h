#pragma once
// Where the program opens its dialogs and popups: always next to the window they belong to,
// inside the work area of that window's monitor.
//
// Two rules serve every window:
//  - the window-relative rule puts a popup 13 pixels below its reference window, or 13 pixels
//    above it when it would pass the work area's bottom, and keeps it inside the work area
//    horizontally (PlacePopup, PlaceFindDialog, OpenMemLabel);
//  - the face-relative rule puts a window at a pixel offset inside the main window's client
//    area; the offset depends on whether the upper and left panels of the face are open and on
//    which panel edges show (PlaceDialogBesideFace, PlaceFacePopup, PlaceFillList,
//    PlaceUserFunFillList).
// Positions are window positions in twips; the pixel distances are converted with
// TwipsPerPixelX and TwipsPerPixelY.
#include <QString>
#include <cstdint>

#include "platform/ui/Form.h"

class CalcWindow;
class FormulaBoxAccess;
namespace platform {
class Control;
class CommandButton;
}  // namespace platform

// The memory row 0-4 whose label the one-line label editor Memo edits.
extern int16_t MemoRow;

// A work area in pixels; Right and Bottom lie just outside it.
struct WorkAreaPixels {
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Right = 0;
    int32_t Bottom = 0;
};
// The work area of the monitor that holds the window; the whole primary screen from (0, 0) when
// the window lies on no monitor.
WorkAreaPixels WorkAreaOf(const platform::Form& window);
// Whether the whole window, less a frame grown round it (twips: on the left, on the top, and in
// all across and down), lies inside the work area of its monitor. A window that its user or a
// position switch put partly off the screen is left there when its frame grows it.
bool LiesInsideWorkArea(const platform::Form& window, double lessLeft = 0, double lessTop = 0, double lessWidth = 0,
                        double lessHeight = 0);

// ---- The rules on numbers (twips, except the work area) ----
// The window-relative rule: Top and Left of a popup of the given size beside a reference window.
void PopupBesideWindow(double refTop, double refLeft, double refWidth, double refHeight,
                       double popupWidth, double popupHeight, const WorkAreaPixels& area,
                       double& top, double& left);
// The face-relative rule: Top and Left of a window placed at row `row` of a reference whose
// Top and Left are given; the offsets are pixels, chosen by BarUp and BarLeft.
void PositionBesideFace(double refTop, double refLeft, int16_t row, int32_t topOpen,
                        int32_t topClosed, int32_t leftOpen, int32_t leftClosed, int32_t rowStep,
                        double& top, double& left);

// ---- The rules on windows ----
// Places the popup below (or above) the reference window and shows it, topmost by the Top
// setting. The caller has created it afresh (PlacePopup below does that).
void PlaceBesideWindow(const platform::Form& reference, platform::Form& popup);
// The window-relative rule for a form reached by its reference: the popup is unloaded first,
// so that it is created afresh from its design (its load handler runs again), then placed and
// shown. Gives the new popup.
template <class T>
T& PlacePopup(const platform::Form& reference, platform::FormRef<T>& popup)
{
    platform::Unload(popup);
    T& fresh = popup.Get();
    PlaceBesideWindow(reference, fresh);
    return fresh;
}
// The same for a window registered by name (RegisterFormLoader); nothing when none is.
void PlacePopup(const platform::Form& reference, const QString& popupName);
// The find dialog FrmQXFind beside the main window.
void PlaceFindDialog();

// The face-relative rule. Hides the hint first. PlaceDialogBesideFace and PlaceFacePopup then
// show the window, topmost by the Top setting, and take any hover highlight off the face;
// PlaceFillList and PlaceUserFunFillList only move it (the completion list is shown by its
// caller). The main window's non-client sizes count whichever window is the reference.
void PlaceDialogBesideFace(const platform::Form& reference, int16_t row, platform::Form& dialog,
                           int32_t topOpen, int32_t topClosed, int32_t leftOpen,
                           int32_t leftClosed, int32_t rowStep);
void PlaceFacePopup(int16_t row, platform::Form& popup, int32_t topOpen, int32_t topClosed,
                    int32_t leftOpen, int32_t leftClosed, int32_t rowStep);
void PlaceFillList(int16_t row, platform::Form& list, int32_t topOpen, int32_t topClosed,
                   int32_t leftOpen, int32_t leftClosed, int32_t rowStep);
void PlaceUserFunFillList(int16_t row, const platform::Form& reference, platform::Form& list,
                          int32_t topOpen, int32_t topClosed, int32_t leftOpen,
                          int32_t leftClosed, int32_t rowStep);

// The point where the quick-calculation tip of a formula box's selection goes, in pixels as
// ShowHint takes it (from the main window's left edge plus NonClientWidth and its top edge plus
// NonClientHeight): under the caret, a line and half the editors' font size below its top.
// Taken from where the box really stands on the screen, so that it holds on every layout of
// either face.
void QuickTipPoint(const FormulaBoxAccess& box, double& x, double& y);

// The one-line label editor Memo over memory row 0-4: created afresh, its text box TextMemo
// sized to a memory key (skinned face) or to 251 x 24 pixels (fixed face), placed by the
// window-relative rule (16 pixels inside the main window's client area when that is maximised)
// and shown. Nothing while no label editor is registered.
void OpenMemLabel(int16_t row);
// The sizing and placement of OpenMemLabel on a loaded label editor and its text box.
void PlaceMemLabel(platform::Form& memo, platform::Control& textMemo);

// The caption of a settings dialog's button: entry `index` (0-70) of the dialog's caption
// table. An index outside the table sets nothing and gives false.
bool SetButtonCaption(platform::CommandButton& button, const QString* table, int16_t index);

// Puts the placement routines into the main-window services.
void InstallPopupPlacement();
