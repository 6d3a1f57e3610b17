#pragma once
// The user-function editor window on real widgets: temporary program and data folders (for
// Qx_pos.ini), the engine, editing and editor services installed, and helpers that open the
// window as the program does, send it keys and mouse events and run its timers.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QThread>
#include <QWidget>
#include <gtest/gtest.h>

#include "common/IniFixture.h"
#include "common/Settings.h"
#include "common/StateStore.h"
#include "common/TextHelpers.h"
#include "common/services/EditKeyState.h"
#include "common/services/UserFunctionServices.h"
#include "editing/InstallEditingServices.h"
#include "formula/CalcErrors.h"
#include "support/WaitLimit.h"
#include "userfunc/FunctionTable.h"
#include "userfunc/ScriptServices.h"
#include "userfunc/ScriptState.h"
#include "userfunc/editor/FrmUserFun.h"
#include "userfunc/editor/UserFunEditor.h"
#include "support/QStringPrinting.h"

// Lines joined with CR LF, each ended by CR LF, as the editor box holds a text.
inline QString Text(std::initializer_list<const char*> lines)
{
    QString text;
    for (const char* line : lines)
        text += QString::fromUtf8(line) + kCrLf;
    return text;
}

class EditorWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetEnvironment();
        UFuncEnabled = 1;
        InstallFormulaServices();
        InstallUserFunctionServices();
        InstallEditingServices();
        InstallUserFunEditor();
        UserFunSource.clear();
        PatternSource.clear();
        DebugText.clear();
        ClearCalcError(CompileErr);
        ClearCalcError(FunErr);
        AutoUpdate = 1;
        for (auto& ring : UndoSnaps)
            for (UndoSnap& snap : ring)
                snap = UndoSnap{};
    }
    void TearDown() override
    {
        platform::Unload(UserFunEditorWindow);
        platform::DestroyUnloadedForms();
        QCoreApplication::processEvents();
    }

    // Opens the window as the menu does and gives it back.
    FrmUserFun& Open(int16_t mode)
    {
        OpenUserFunEditor(mode);
        FrmUserFun* w = UserFunEditorWindow.Loaded();
        EXPECT_NE(w, nullptr);
        return *w;
    }
    QString PositionFile() const { return folders.UserFolder() + QStringLiteral("Qx_pos.ini"); }
    void WritePositions(const QString& lines)
    {
        WriteText(PositionFile(), QStringLiteral("[USERFUN]\r\n") + lines);
    }
    QString Position(const char* key)
    {
        for (const QString& entry : IniFileEntries(PositionFile())) {
            const QString prefix = QStringLiteral("[USERFUN] ") + QString::fromUtf8(key) + u'=';
            if (entry.startsWith(prefix))
                return entry.mid(prefix.size());
        }
        return QStringLiteral("(missing)");
    }

    // Runs the event loop until the window's one-shot action has run (at most a second).
    static void RunDeferred(FrmUserFun& w)
    {
        QElapsedTimer clock;
        clock.start();
        while (w.TimerCtrl.Enabled() && clock.elapsed() < kWaitLimitMs) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            QThread::msleep(1);
        }
        QCoreApplication::processEvents();
    }
    // A key press and release on a control, as the keyboard gives them.
    static void Key(platform::Control& control, int key, Qt::KeyboardModifiers mods = Qt::NoModifier,
                    const QString& text = QString())
    {
        control.SetFocus();
        QWidget* widget = control.Widget();
        QKeyEvent press(QEvent::KeyPress, key, mods, text);
        QCoreApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, key, mods, text);
        QCoreApplication::sendEvent(widget, &release);
    }
    static void Type(platform::Control& control, const QString& text)
    {
        for (const QChar c : text)
            Key(control, c == u' ' ? int(Qt::Key_Space) : int(c.toUpper().unicode()), Qt::NoModifier, QString(c));
    }
    // A left-button drag on a widget from one point to another (pixels of the widget).
    static void Drag(QWidget* widget, QPoint from, QPoint to)
    {
        QMouseEvent press(QEvent::MouseButtonPress, from, widget->mapToGlobal(from), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &press);
        QMouseEvent move(QEvent::MouseMove, to, widget->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &move);
        QMouseEvent release(QEvent::MouseButtonRelease, to, widget->mapToGlobal(to), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &release);
    }

    TempFolders folders;
};
