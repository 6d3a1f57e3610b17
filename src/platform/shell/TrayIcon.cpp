#include "platform/shell/TrayIcon.h"

#include <QCoreApplication>
#include <QIcon>
#include <QPixmap>
#include <QSystemTrayIcon>

#include "platform/runtime/FreshStart.h"

namespace platform::shell {

namespace {

TrayDouble* g_double = nullptr;

// A fresh start (tests) takes the stand-in away.
const FreshStart freshDouble(g_double);

int MessageOfReason(QSystemTrayIcon::ActivationReason reason)
{
    switch (reason) {
    case QSystemTrayIcon::Trigger:
        return TrayLeftDown;
    case QSystemTrayIcon::DoubleClick:
        return TrayLeftDoubleClick;
    case QSystemTrayIcon::Context:
        return TrayRightDown;
    default:
        return 0;
    }
}

}  // namespace

bool TrayAvailable()
{
    if (g_double != nullptr)
        return g_double->available;
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void SetTrayDouble(TrayDouble* stand) { g_double = stand; }

void TrayDouble::Send(int message)
{
    if (shown != nullptr)
        shown->Deliver(message);
}

NotifyIcon::NotifyIcon() = default;

NotifyIcon::~NotifyIcon() { Remove(); }

bool NotifyIcon::Add(const std::vector<Bitmap>& pictures, const QString& tip)
{
    if (shown_)
        return true;
    if (g_double != nullptr) {
        if (!g_double->available || g_double->refuseAdd)
            return false;
        ++g_double->adds;
        g_double->tip = tip;
        g_double->shown = this;
        shown_ = true;
        return true;
    }
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return false;
    QIcon icon;
    for (const Bitmap& picture : pictures) {
        if (!picture.IsNull())
            icon.addPixmap(QPixmap::fromImage(picture.Image()));
    }
    icon_ = std::make_unique<QSystemTrayIcon>(icon);
    icon_->setToolTip(tip);
    // The toolkit tells of a click while the icon's own window handles its mouse press, and goes
    // on with that window once its owner has handled the message. The owner's handling may
    // outlast the window: the icon's menu runs there, and its end of residence takes the icon
    // away, which destroys that window at once. So the message reaches the owner from the event
    // loop, once the icon's window has handled its press, as the desktop's messages to a window
    // come; a message of an icon taken away meanwhile reaches no one.
    QObject::connect(
        icon_.get(), &QSystemTrayIcon::activated, icon_.get(),
        [this](QSystemTrayIcon::ActivationReason reason) {
            if (const int message = MessageOfReason(reason))
                Deliver(message);
        },
        Qt::QueuedConnection);
    icon_->show();
    shown_ = true;
    return true;
}

void NotifyIcon::Remove()
{
    if (!shown_)
        return;
    shown_ = false;
    if (g_double != nullptr) {
        ++g_double->removes;
        if (g_double->shown == this)
            g_double->shown = nullptr;
        return;
    }
    if (icon_) {
        // Its messages not delivered yet reach no one.
        QCoreApplication::removePostedEvents(icon_.get(), QEvent::MetaCall);
        icon_->hide();
        icon_.release()->deleteLater();
    }
}

void NotifyIcon::Deliver(int message)
{
    if (MessageReceived)
        MessageReceived(message);
}

}  // namespace platform::shell
