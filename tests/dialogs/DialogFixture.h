#pragma once
// The program with its dialogs installed and the skinned (or the fixed) main window loaded as the
// program loads it, on a screen of 15 twips per pixel, in temporary folders; and the user's
// gestures on a dialog's controls.
#include <QCoreApplication>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>
#include <gtest/gtest.h>

#include "mainwin/MainWindowFixture.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/Control.h"
#include "platform/ui/Screen.h"

class DialogFixture : public MainWindowFixture {
protected:
    void SetUp() override
    {
        platform::ScreenMetrics metrics;
        metrics.twipsPerPixelX = 15;
        metrics.twipsPerPixelY = 15;
        metrics.geometry = QRect(0, 0, 1600, 1000);
        platform::SetScreenMetricsOverride(metrics);
        MainWindowFixture::SetUp();
    }
    void TearDown() override
    {
        MainWindowFixture::TearDown();
        platform::DestroyUnloadedForms();
        platform::SetScreenMetricsOverride(std::nullopt);
    }

    // Loads a main window with this ENVIRONMENT section (and further sections); nothing else is
    // in the settings file.
    CalcWindow& Start(const QString& environment = QString(), bool fixed = false, const QString& rest = QString())
    {
        WriteText(folders.UserIni(), QStringLiteral("[ENVIRONMENT]\r\nVer=73\r\n") + environment + rest);
        CalcWindow* w = MainWindowHooks().LoadMainWindow(fixed ? 0 : 1);
        EXPECT_NE(w, nullptr);
        QCoreApplication::processEvents();
        return *w;
    }
    // Closes the main window as the user does (its settings are saved when Save is 1), then
    // starts the program's window again from the saved files.
    CalcWindow& Restart(bool fixed = false)
    {
        if (MainForm)
            platform::Unload(*MainForm);
        QCoreApplication::processEvents();
        platform::DestroyUnloadedForms();
        PanelBack = {};
        PanelKeys = {};
        EnvBlock = EnvBlockRecord{};
        CalcWindow* w = MainWindowHooks().LoadMainWindow(fixed ? 0 : 1);
        EXPECT_NE(w, nullptr);
        QCoreApplication::processEvents();
        return *w;
    }

    // One notch of the mouse wheel over a control: away from the user (up) or towards.
    static void WheelOver(platform::UiObject& target, bool up)
    {
        QWidget* w = target.Widget();
        ASSERT_NE(w, nullptr);
        const QPointF at(w->width() / 2.0, w->height() / 2.0);
        QWheelEvent wheel(at, w->mapToGlobal(at), QPoint(), QPoint(0, up ? 120 : -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(w, &wheel);
    }
    // Enter pressed and released on a control that has the focus.
    static void Enter(platform::UiObject& target) { Key(target, Qt::Key_Return); }
};
