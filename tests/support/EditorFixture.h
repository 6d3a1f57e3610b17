#pragma once
// A form carrying the main window's editor boxes, history combos, key catcher and timers,
// registered as the live editor window, with the engine and editing services installed. Keys
// are sent to the boxes as Qt key events, so they run the whole key path of the forms layer.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QThread>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

#include "common/Settings.h"
#include "common/StateStore.h"
#include "common/services/EditKeyState.h"
#include "common/services/EditingServices.h"
#include "common/services/WindowRegistry.h"
#include "editing/InstallEditingServices.h"
#include "formula/CalcErrors.h"
#include "mainwin/EditorWindow.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Form.h"
#include "platform/ui/TextBox.h"
#include "platform/ui/Timer.h"
#include "support/QStringPrinting.h"
#include "support/WaitLimit.h"

inline std::ostream& operator<<(std::ostream& os, const QString& s) { return os << s.toStdString(); }

class EditorTestForm : public platform::Form {
public:
    EditorTestForm() : Form(QStringLiteral("EditorTestForm"))
    {
        for (platform::TextBox* box : {&TxtFormula, &TxtMFormula, &TxtMemo, &TxtClip, &TxtMVal})
            box->Move(0, 0, 6000, 3000);
        TxtMessage.Move(0, 3100, 6000, 400);
        TxtMessage.SetLocked(true);
        TxtMessage.SetTabStop(false);
        for (platform::ComboBox* combo : {&CboFavorite, &CboFunction, &CboVal}) {
            combo->Move(0, 3600, 2000, 400);
            combo->SetTabStop(false);
            combo->SetLocked(true);
        }
        GetKey.Move(0, 4100, 300, 300);
    }

    platform::TextBox TxtFormula{this, QStringLiteral("TxtFormula"), true, platform::ScrollVertical};
    platform::TextBox TxtMFormula{this, QStringLiteral("TxtMFormula"), true, platform::ScrollVertical};
    platform::TextBox TxtMemo{this, QStringLiteral("TxtMemo"), true, platform::ScrollVertical};
    platform::TextBox TxtClip{this, QStringLiteral("TxtClip"), true, platform::ScrollVertical};
    platform::TextBox TxtMVal{this, QStringLiteral("TxtMVal"), true, platform::ScrollVertical};
    platform::TextBox TxtMessage{this, QStringLiteral("TxtMessage")};
    platform::ComboBox CboFavorite{this, QStringLiteral("CboFavorite")};
    platform::ComboBox CboFunction{this, QStringLiteral("CboFunction")};
    platform::ComboBox CboVal{this, QStringLiteral("CboVal")};
    platform::TextBox GetKey{this, QStringLiteral("GetKey")};
    platform::Timer Timer{this, QStringLiteral("Timer")};
    platform::Timer TimerCtrl{this, QStringLiteral("TimerCtrl")};
    platform::Timer TimerClip{this, QStringLiteral("TimerClip")};

    EditorControls Controls()
    {
        EditorControls c;
        c.Window = this;
        c.TxtFormula = &TxtFormula;
        c.TxtMFormula = &TxtMFormula;
        c.TxtMemo = &TxtMemo;
        c.TxtClip = &TxtClip;
        c.TxtMVal = &TxtMVal;
        c.TxtMessage = &TxtMessage;
        c.CboFavorite = &CboFavorite;
        c.CboFunction = &CboFunction;
        c.CboVal = &CboVal;
        c.GetKey = &GetKey;
        c.Timer = &Timer;
        c.TimerCtrl = &TimerCtrl;
        c.TimerClip = &TimerClip;
        return c;
    }
};

class EditorFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetEnvironment();
        BarUp = 1;
        TextMode = 0;
        InstallFormulaServices();
        InstallEditingServices();
        form = std::make_unique<EditorTestForm>();
        form->Timer.SetEnabled(false);
        form->TimerClip.SetEnabled(false);
        AttachEditorWindow(form->Controls());
    }
    void TearDown() override
    {
        // The completion list outlives the window; a list left open would reach the next test.
        UnloadNamedForm(QStringLiteral("FrmQXFill"));
        DetachEditorWindow(form.get());
        form.reset();
    }

    // Shows the editor of a TextMode and hides the other four, as the window's editor switch
    // does (a hidden box takes no focus and no Tab key).
    void ShowEditor(int16_t textMode)
    {
        TextMode = textMode;
        for (int16_t m = 0; m <= 4; ++m)
            EditorBox(m)->SetVisible(m == textMode);
        EditorBox(textMode)->SetFocus();
    }
    // One key press and release on a box, as the keyboard gives them.
    static void Key(platform::TextBox& box, int key, Qt::KeyboardModifiers mods = Qt::NoModifier,
                    const QString& text = QString())
    {
        box.SetFocus();
        QWidget* w = box.Widget();
        QKeyEvent press(QEvent::KeyPress, key, mods, text);
        QCoreApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, key, mods, text);
        QCoreApplication::sendEvent(w, &release);
    }
    // Types a text character by character (letters, digits and symbols only).
    static void Type(platform::TextBox& box, const QString& text)
    {
        for (const QChar c : text) {
            int key = c.toUpper().unicode();
            if (c == QLatin1Char(' '))
                key = Qt::Key_Space;
            Key(box, key, Qt::NoModifier, QString(c));
        }
    }
    static void Enter(platform::TextBox& box, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        Key(box, Qt::Key_Return, mods, QStringLiteral("\r"));
    }
    // Runs the event loop until the deferred action of TimerCtrl has run (or a second passed).
    void RunDeferred()
    {
        QElapsedTimer clock;
        clock.start();
        while (form->TimerCtrl.Enabled() && clock.elapsed() < kWaitLimitMs) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            QThread::msleep(1);
        }
        QCoreApplication::processEvents();
    }

    std::unique_ptr<EditorTestForm> form;
};
