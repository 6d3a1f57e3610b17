#pragma once
// Keys as the window system hands them to a window of the toolkit: to the window, which hands
// them to the control that has the keyboard (the menu bar, while it has it; an open menu while
// there is one). A press goes to the shortcuts first, at that control: there the toolkit's menu
// bar takes the Alt key's press for the start of a tap, which its release then makes.
#include <QApplication>
#include <QKeyEvent>
#include <QString>
#include <QWidget>
#include <QWindow>

inline void KeyToWindow(QWidget* window, QEvent::Type type, int key, Qt::KeyboardModifiers mods = {},
                        const QString& text = {})
{
    if (type == QEvent::KeyPress) {
        QWidget* focus = QApplication::activePopupWidget() ? QApplication::activePopupWidget()
                         : QApplication::focusWidget()     ? QApplication::focusWidget()
                                                           : window;
        QKeyEvent shortcut(QEvent::ShortcutOverride, key, mods, text);
        QCoreApplication::sendEvent(focus, &shortcut);
    }
    QKeyEvent event(type, key, mods, text);
    QCoreApplication::sendEvent(window->windowHandle(), &event);
}

// A key pressed and let go.
inline void StrokeToWindow(QWidget* window, int key, Qt::KeyboardModifiers mods = {}, const QString& text = {})
{
    KeyToWindow(window, QEvent::KeyPress, key, mods, text);
    KeyToWindow(window, QEvent::KeyRelease, key, mods, text);
}

// The Alt key pressed alone (its press carries Alt), and let go.
inline void AltDownToWindow(QWidget* window) { KeyToWindow(window, QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier); }
inline void AltUpToWindow(QWidget* window) { KeyToWindow(window, QEvent::KeyRelease, Qt::Key_Alt); }
inline void AltTapToWindow(QWidget* window)
{
    AltDownToWindow(window);
    AltUpToWindow(window);
}
