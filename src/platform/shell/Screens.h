#pragma once
// Monitors, window stacking and the pointer: the work area of the monitor that holds a window,
// the primary screen, system sizes of window parts, always-on-top, showing a window without
// activating it, and the global cursor position. All values are pixels in global (desktop)
// coordinates.
#include <QPoint>
#include <QRect>
#include <optional>

class QWidget;

namespace platform::shell {

// The work area (the screen without panels and task bars) of the monitor that holds the largest
// part of the window's frame; nullopt when the window lies on no monitor.
std::optional<QRect> MonitorWorkArea(const QWidget* window);
// The whole primary screen.
QRect PrimaryScreenRect();
// The work areas of all monitors together: the smallest rectangle that holds them. nullopt when
// there is no screen.
std::optional<QRect> DesktopWorkArea();

// Sizes of window parts, by the index numbers the program uses.
enum SystemMetric : int {
    SM_CXSCREEN = 0,   // primary screen width
    SM_CYSCREEN = 1,   // primary screen height
    SM_CYCAPTION = 4,  // height of a window caption
    SM_CYMENU = 15,    // height of a one-line menu bar
    SM_CXFRAME = 32,   // width of a sizing frame
    SM_CYFRAME = 33,   // height of a sizing frame
};
// The size in pixels; 0 for an index not listed above.
int GetSystemMetrics(int index);

// Shows the window (keeping its position and size), above all other windows when onTop is
// true, as an ordinary window otherwise; it takes the focus only when activate is true.
void SetWindowTopMost(QWidget* window, bool onTop, bool activate);
// Shows the window without taking the focus from the active window.
void ShowWithoutActivating(QWidget* window);

// The mouse pointer's position on the desktop.
QPoint GetCursorPos();

}  // namespace platform::shell
