#pragma once
// The resident holder "TaskBar": a window that is never shown in the normal way. It owns the
// companion's icon in the notification area and the icon's popup menu, from which the user
// shows the calculator, closes it, opens the clipboard window, starts the main program or ends
// the residence. The mouse on the icon arrives as the holder's MouseMove, with the mouse
// message number (513, 515, 516, 518) times the twips per pixel as X.
#include <QString>
#include <cstdint>

#include "platform/shell/TrayIcon.h"
#include "platform/ui/Form.h"
#include "platform/ui/Menu.h"

namespace companion {

// The tip of the icon.
inline const QString NotifyIconTip = QStringLiteral("ｿﾞﾙﾍﾞ電卓Ｍ");

class TaskBar : public platform::Form {
public:
    TaskBar();
    ~TaskBar() override;

    platform::Menu MnuPopup{this, QStringLiteral("MnuPopup")};
    platform::Menu MnuQXM{&MnuPopup, QStringLiteral("MnuQXM")};
    platform::Menu MnuExit{&MnuPopup, QStringLiteral("MnuExit")};
    platform::Menu MnuSepa{&MnuPopup, QStringLiteral("MnuSepa")};
    platform::Menu MnuClipboard{&MnuPopup, QStringLiteral("MnuClipboard")};
    platform::Menu MnuZolveCalc{&MnuPopup, QStringLiteral("MnuZolveCalc")};
    platform::Menu mnuSepa1{&MnuPopup, QStringLiteral("mnuSepa1")};
    platform::Menu MnuStationExit{&MnuPopup, QStringLiteral("MnuStationExit")};
    platform::Menu MnuCancel{&MnuPopup, QStringLiteral("MnuCancel")};

    // The icon in the notification area.
    platform::shell::NotifyIcon NotifyIconData;

    void Form_MouseMove(int16_t Button, int16_t Shift, double X, double Y);
    void Form_Unload(int16_t& Cancel);
    void MnuQXM_Click();
    void MnuExit_Click();
    void MnuClipboard_Click();
    void MnuZolveCalc_Click();
    void MnuStationExit_Click();
    void MnuCancel_Click();

private:
    void ShowPopup();
};

extern platform::FormRef<TaskBar> TaskBarForm;

// Adds the holder's icon to the notification area (NIM_ADD); false when it could not be added.
bool AddNotifyIcon();
// Takes the icon away (NIM_DELETE); nothing happens when it is not there.
void DeleteNotifyIcon();

}  // namespace companion
