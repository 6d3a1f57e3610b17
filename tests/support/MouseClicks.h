#pragma once
// A mouse click on a widget as the mouse gives it: a press and a release of one button at a
// point of the widget (pixels).
#include <QCoreApplication>
#include <QMouseEvent>
#include <QWidget>

inline void ClickAt(QWidget* widget, QPointF at, Qt::MouseButton button = Qt::LeftButton)
{
    QMouseEvent press(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), button, button, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, widget->mapToGlobal(at), button, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &release);
}
