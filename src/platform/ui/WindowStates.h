#pragma once
// The states a window is in (a form's WindowState values), and how Qt's window states show them:
// the one place that says either.
#include <QtCore/qnamespace.h>
#include <cstdint>

namespace platform {

// WindowState values.
enum WindowStateValue : int16_t { StateNormal = 0, StateMinimized = 1, StateMaximized = 2 };

// The state Qt's window states show: a full-screen window counts as maximised (the window manager
// holds its place and size as it does a maximised one's).
inline int16_t StateOfQt(Qt::WindowStates states)
{
    if (states & Qt::WindowMinimized)
        return StateMinimized;
    if (states & (Qt::WindowMaximized | Qt::WindowFullScreen))
        return StateMaximized;
    return StateNormal;
}

// Qt's window states with `state` in place of the state they show (the other flags kept).
inline Qt::WindowStates QtWithState(Qt::WindowStates states, int16_t state)
{
    states &= ~(Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen);
    if (state == StateMinimized)
        states |= Qt::WindowMinimized;
    else if (state == StateMaximized)
        states |= Qt::WindowMaximized;
    return states;
}

}  // namespace platform
