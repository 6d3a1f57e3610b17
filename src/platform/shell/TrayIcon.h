#pragma once
// An icon in the desktop's notification area (the system tray). Its owner adds and removes it
// and hears the mouse on it as the mouse message numbers the program expects: 513 a left press,
// 515 a left double click (which follows the left press of its first click) and 516 a right
// press. Desktops report no right double click, so 518 never arrives. A message reaches the
// owner from the event loop, once the icon has handled the click, so that the owner may take the
// icon away while it handles the message (its menu's end of residence does).
//
// Tests and sessions without a desktop use a stand-in (TrayDouble) instead of the real icon: it
// says whether a notification area exists, records what is added and removed, and sends mouse
// messages to the icon as a user's clicks would.
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "platform/gdi/Bitmap.h"

class QSystemTrayIcon;

namespace platform::shell {

enum TrayMessage : int {
    TrayLeftDown = 513,
    TrayLeftDoubleClick = 515,
    TrayRightDown = 516,
    TrayRightDoubleClick = 518,
};

// Whether the desktop has a notification area.
bool TrayAvailable();

class NotifyIcon {
public:
    NotifyIcon();
    ~NotifyIcon();
    NotifyIcon(const NotifyIcon&) = delete;
    NotifyIcon& operator=(const NotifyIcon&) = delete;

    // Shows the icon (the pictures are its sizes, e.g. 16, 32 and 48 pixels) with its tool tip.
    // False when there is no notification area or the icon could not be shown.
    bool Add(const std::vector<Bitmap>& pictures, const QString& tip);
    // Takes the icon away (nothing happens when it is not shown).
    void Remove();
    bool Shown() const { return shown_; }

    // Receives the mouse messages.
    std::function<void(int message)> MessageReceived;

    // For the layer and the stand-in: passes a mouse message to the owner.
    void Deliver(int message);

private:
    std::unique_ptr<QSystemTrayIcon> icon_;
    bool shown_ = false;
};

// The stand-in of the notification area.
struct TrayDouble {
    bool available = true;    // the desktop has a notification area
    bool refuseAdd = false;   // adding an icon fails
    int adds = 0;             // icons added
    int removes = 0;          // icons removed
    QString tip;              // the tip of the icon added last
    NotifyIcon* shown = nullptr;  // the icon on show
    // A click of the user on the icon on show: sends the message to its owner.
    void Send(int message);
};
// Puts the stand-in in place of the desktop's notification area (nullptr: the real one).
void SetTrayDouble(TrayDouble* stand);

}  // namespace platform::shell
