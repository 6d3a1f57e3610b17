/*
 * Keeps the resident form behind the notification-area icon and turns icon messages and menu
 * choices into calls that show, close or start windows. A message from the icon is scaled into an
 * X coordinate and raised as MouseMove; Form_MouseMove divides it back and picks the action.
 * AddNotifyIcon obtains the form and puts the icon up, and the icon goes again through
 * DeleteNotifyIcon or the form's unload. MainShown decides which menu items are enabled.
 */
#include "companion/dialogs/TaskBar.h"

#include <cmath>

#include "common/WindowMetrics.h"
#include "companion/core/CompanionSettings.h"
#include "companion/dialogs/FrmClip.h"
#include "companion/windows/CompanionWindowState.h"
#include "companion/windows/MainCalculatorLaunch.h"
#include "companion/windows/MainWindowLifecycle.h"
#include "companion/windows/ZolveCalc.h"
#include "platform/ui/Screen.h"
#include "resources/CompanionPictures.h"

namespace companion {

platform::FormRef<TaskBar> TaskBarForm;

TaskBar::TaskBar() : Form(QStringLiteral("TaskBar"))
{
    SetBorderStyle(platform::BorderNone);
    SetShowInTaskbar(false);
    SetIcon(resources::CompanionIcon(32));
    Move(0, 0, 15 * 15, 15 * 15);

    MnuPopup.SetCaption(QStringLiteral("ﾎﾟｯﾌﾟｱｯﾌﾟ"));
    MnuPopup.SetVisible(false);
    MnuQXM.SetCaption(QStringLiteral("Ｍ起動"));
    MnuExit.SetCaption(QStringLiteral("Ｍ終了"));
    MnuSepa.SetCaption(QStringLiteral("-"));
    MnuClipboard.SetCaption(QStringLiteral("ｸﾘｯﾌﾟﾎﾞｰﾄﾞ起動"));
    MnuZolveCalc.SetCaption(QStringLiteral("ｿﾞﾙﾍﾞ電卓起動"));
    mnuSepa1.SetCaption(QStringLiteral("-"));
    MnuStationExit.SetCaption(QStringLiteral("Ｍ常駐終了"));
    MnuCancel.SetCaption(QStringLiteral("ｷｬﾝｾﾙ"));

    MouseMove.Bind(this, &TaskBar::Form_MouseMove);
    Unload.Bind(this, &TaskBar::Form_Unload);
    MnuQXM.Click.Bind(this, &TaskBar::MnuQXM_Click);
    MnuExit.Click.Bind(this, &TaskBar::MnuExit_Click);
    MnuClipboard.Click.Bind(this, &TaskBar::MnuClipboard_Click);
    MnuZolveCalc.Click.Bind(this, &TaskBar::MnuZolveCalc_Click);
    MnuStationExit.Click.Bind(this, &TaskBar::MnuStationExit_Click);
    MnuCancel.Click.Bind(this, &TaskBar::MnuCancel_Click);

    // The icon's mouse messages reach the holder as its MouseMove, the message coded in X.
    NotifyIconData.MessageReceived = [this](int message) {
        // Form_MouseMove has to apply the same fallback to 15, or its division would not give the
        // message back: 513 * 15 = 7695 goes out as X, and 7695 / 15 = 513 is read there.
        const int16_t tpx = TwipsPerPixelX > 0 ? TwipsPerPixelX : 15;
        MouseMove.Raise(0, 0, double(message) * tpx, 0);
    };
}

// The handler captures this, and NotifyIconData is destroyed only after this body has run, so
// clearing it here keeps a late message from reaching a half-destroyed form.
TaskBar::~TaskBar() { NotifyIconData.MessageReceived = nullptr; }

void TaskBar::Form_MouseMove(int16_t, int16_t, double X, double)
{
    if (ToolbarBusy != 0)
        return;
    // Refreshed before the message is examined, so a menu opened below already matches MainShown:
    // one of the two items is enabled and the other is not.
    MnuQXM.SetEnabled(MainShown == 0);
    MnuExit.SetEnabled(MainShown != 0);
    const int16_t tpx = TwipsPerPixelX > 0 ? TwipsPerPixelX : 15;
    const int32_t message = int32_t(std::lround(X)) / tpx;
    switch (message) {
    case platform::shell::TrayLeftDown:
    case platform::shell::TrayRightDoubleClick:
        ShowMainWindowFromHolder();
        break;
    case platform::shell::TrayLeftDoubleClick:
        LaunchMainCalculator();
        break;
    case platform::shell::TrayRightDown:
        ShowPopup();
        break;
    default:
        break;
    }
}

void TaskBar::ShowPopup()
{
    // The holder stands off the screen while its menu is open, and is hidden again after.
    const int16_t tpx = TwipsPerPixelX > 0 ? TwipsPerPixelX : 15;
    Move(platform::Screen::Width() * tpx, platform::Screen::Height());
    SetTopMost_MI(*this, 1, 0);
    PopupMenu(MnuPopup);
    // Tested after the menu has closed, since a choice made in it may have unloaded the form.
    if (IsLoaded())
        Hide();
}

void TaskBar::Form_Unload(int16_t&) { NotifyIconData.Remove(); }

void TaskBar::MnuQXM_Click() { ShowMainWindowFromHolder(); }

void TaskBar::MnuExit_Click()
{
    // Tested here as well as through the item's enabled state, so a call while the window is not
    // shown unloads nothing.
    if (MainShown != 0)
        platform::Unload(ZolveCalcForm);
}

void TaskBar::MnuClipboard_Click() { SetTopMost_MI(FrmClipForm.Get(), EnvSettings.TopWin, 1); }

void TaskBar::MnuZolveCalc_Click() { LaunchMainCalculator(); }

void TaskBar::MnuStationExit_Click() { EndResidence(); }

void TaskBar::MnuCancel_Click() { Hide(); }

bool AddNotifyIcon()
{
    TaskBar& holder = TaskBarForm.Get();
    return holder.NotifyIconData.Add(
        {resources::CompanionIcon(16), resources::CompanionIcon(32), resources::CompanionIcon(48)},
        NotifyIconTip);
}

void DeleteNotifyIcon()
{
    // A null result means that no holder is loaded, and so there is no icon of its own to take
    // away.
    if (TaskBar* holder = TaskBarForm.Loaded())
        holder->NotifyIconData.Remove();
}

}  // namespace companion
