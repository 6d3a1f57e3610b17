/*
 * Answers from the toolkit's current screens, style and pointer on each call and keeps no state,
 * so a result holds only until these change. GetSystemMetrics takes its screen sizes from
 * PrimaryScreenRect, and SetWindowTopMost leaves a showing without focus to ShowWithoutActivating.
 */
#include "platform/shell/Screens.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>
#include <QStyle>
#include <QWidget>

namespace platform::shell {

std::optional<QRect> MonitorWorkArea(const QWidget* window)
{
    if (!window)
        return std::nullopt;
    const QRect frame = window->frameGeometry();
    const QScreen* best = nullptr;
    long long bestArea = 0;
    for (const QScreen* screen : QGuiApplication::screens()) {
        // Rectangles that do not meet give an empty one, whose area 0 never beats bestArea. A
        // frame 800 by 600 with 300 columns on one screen and 500 on the next compares 180000 with
        // 300000 and takes the second; on a tie the screen listed first stays.
        const QRect common = screen->geometry().intersected(frame);
        const long long area = static_cast<long long>(common.width()) * common.height();
        if (area > bestArea) {
            bestArea = area;
            best = screen;
        }
    }
    if (!best)
        return std::nullopt;
    return best->availableGeometry();
}

QRect PrimaryScreenRect()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect();
}

std::optional<QRect> DesktopWorkArea()
{
    // Without an application object there is no screen to ask for, and the result is nullopt.
    const QScreen* screen = qGuiApp ? QGuiApplication::primaryScreen() : nullptr;
    if (!screen)
        return std::nullopt;
    const QRect area = screen->availableVirtualGeometry();
    if (area.isEmpty())
        return std::nullopt;
    return area;
}

int GetSystemMetrics(int index)
{
    switch (index) {
    case SM_CXSCREEN:
        return PrimaryScreenRect().width();
    case SM_CYSCREEN:
        return PrimaryScreenRect().height();
    case SM_CYCAPTION:
        return QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight);
    case SM_CYMENU: {
        // Never shown: one title gives the size hint an item to measure in the current style and
        // font.
        QMenuBar bar;
        bar.addMenu(QStringLiteral("M"));
        return bar.sizeHint().height();
    }
    case SM_CXFRAME:
    case SM_CYFRAME:
        return QApplication::style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth);
    }
    return 0;
}

void SetWindowTopMost(QWidget* window, bool onTop, bool activate)
{
    if (!window)
        return;
    // Read before the flag changes, as the window's place is put back from it.
    const QRect geometry = window->geometry();
    if (window->windowFlags().testFlag(Qt::WindowStaysOnTopHint) != onTop) {
        // Changing a window flag hides the window; it is shown again below at the same place.
        window->setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
        window->setGeometry(geometry);
    }
    if (activate) {
        window->show();
        window->raise();
        window->activateWindow();
    } else {
        ShowWithoutActivating(window);
    }
}

void ShowWithoutActivating(QWidget* window)
{
    if (!window)
        return;
    // The attribute is set only for this show; putting the earlier value back lets a later show()
    // activate the window as before.
    const bool before = window->testAttribute(Qt::WA_ShowWithoutActivating);
    window->setAttribute(Qt::WA_ShowWithoutActivating, true);
    window->show();
    window->raise();
    window->setAttribute(Qt::WA_ShowWithoutActivating, before);
}

QPoint GetCursorPos()
{
    return QCursor::pos();
}

}  // namespace platform::shell
