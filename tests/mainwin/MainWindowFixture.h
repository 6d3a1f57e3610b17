#pragma once
// The program's services, temporary folders and settings, and the skinned main window loaded as
// the program loads it, for the tests of the menus, hints and placements.
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QThread>
#include <QWidget>
#include <gtest/gtest.h>

#include "apps/zolvecal/ProgramServices.h"
#include "common/CalcWindow.h"
#include "common/CommandLine.h"
#include "common/IniFixture.h"
#include "common/Settings.h"
#include "common/Startup.h"
#include "common/StateStore.h"
#include "common/services/MainWindowServices.h"
#include "face/engine/FaceButton.h"
#include "mainwin/MainWindowState.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/Form.h"
#include "support/WaitLimit.h"

inline std::ostream& operator<<(std::ostream& os, const QString& s) { return os << s.toStdString(); }

class MainWindowFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstallProgramServices();
        SetProgramCommandLine(QString());
        ResetSwitch = 0;
        StyleSwitch = 0;
        FirstActivation = 1;
    }
    void TearDown() override
    {
        platform::SetPopupMenuHandler(nullptr);
        if (MainForm)
            platform::Unload(*MainForm);
        QCoreApplication::processEvents();
        // The face's key records pointed at the unloaded window's controls: the next test starts
        // without them.
        PanelBack = {};
        PanelKeys = {};
    }
    // Loads the skinned window (fixed: the fixed one) with extra ENVIRONMENT settings; Save 0
    // keeps the test folders clean.
    CalcWindow& Open(const QString& environment = QString(), bool fixed = false)
    {
        WriteText(folders.UserIni(),
                  QStringLiteral("[ENVIRONMENT]\r\nVer=73\r\nSave=0\r\nBarUp=1\r\n") + environment);
        CalcWindow* w = MainWindowHooks().LoadMainWindow(fixed ? 0 : 1);
        EXPECT_NE(w, nullptr);
        QCoreApplication::processEvents();
        return *w;
    }

    static void Key(platform::UiObject& target, int key, Qt::KeyboardModifiers mods = Qt::NoModifier,
                    const QString& text = QString())
    {
        QKeyEvent press(QEvent::KeyPress, key, mods, text);
        QCoreApplication::sendEvent(target.Widget(), &press);
        QKeyEvent release(QEvent::KeyRelease, key, mods, text);
        QCoreApplication::sendEvent(target.Widget(), &release);
    }
    static void Type(platform::TextBox& box, const QString& text)
    {
        box.SetFocus();
        for (const QChar c : text)
            Key(box, c == u' ' ? int(Qt::Key_Space) : int(c.toUpper().unicode()), Qt::NoModifier, QString(c));
    }
    // A left click on a control, as the mouse gives it: in its middle, or on the box of a check
    // box or option button.
    static void ClickOn(platform::Control& control, Qt::MouseButton button = Qt::LeftButton)
    {
        QWidget* w = control.Widget();
        ASSERT_NE(w, nullptr);
        const bool box = dynamic_cast<platform::CheckBox*>(&control) || dynamic_cast<platform::OptionButton*>(&control);
        const QPointF at(box ? 6.0 : w->width() / 2.0, w->height() / 2.0);
        const QPointF global = w->mapToGlobal(at);
        QMouseEvent press(QEvent::MouseButtonPress, at, global, button, button, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, global, button, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &release);
    }
    // The window manager gives the keyboard to a window: the one the user clicked, or the one
    // left when a dialog has closed.
    static void WindowManagerActivates(platform::Form& form)
    {
        form.Widget()->activateWindow();
        QCoreApplication::processEvents();
        ASSERT_EQ(QApplication::activeWindow(), form.Widget());
    }
    // Lets the window's timers run until the deferred action is done.
    static void RunDeferred(CalcWindow& w)
    {
        QElapsedTimer clock;
        clock.start();
        do {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            QThread::msleep(1);
        } while (w.TimerCtrl.Enabled() && clock.elapsed() < kWaitLimitMs);
        QCoreApplication::processEvents();
    }

    TempFolders folders;
};
