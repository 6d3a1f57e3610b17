// The key catcher of both main windows with the keyboard as the user has it: every key typed on
// the calculator reaches it, also the first one after a dialog that a shortcut opened has been
// closed with the mouse, or left open while the user went back to the main window.
#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <gtest/gtest.h>

#include "common/services/CalcState.h"
#include "dialogs/QXClip.h"
#include "dialogs/QXEnv.h"
#include "mainwin/MainWindowFixture.h"

namespace {

class KeyCatcherTest : public MainWindowFixture {
protected:
    void TearDown() override
    {
        platform::Unload(QXEnvForm);
        platform::Unload(QXClipForm);
        MainWindowFixture::TearDown();
    }

    // A key goes where the keyboard is now, as the window system sends it.
    static void Send(QEvent::Type type, int key, Qt::KeyboardModifiers mods, const QString& text = {})
    {
        QWidget* target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr) << "no widget has the keyboard";
        QKeyEvent e(type, key, mods, text);
        QCoreApplication::sendEvent(target, &e);
        QCoreApplication::processEvents();
    }
    static void TypeDigits(const QString& digits)
    {
        for (const QChar c : digits) {
            const int key = Qt::Key_0 + c.digitValue();
            Send(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
            Send(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        }
    }
    // Ctrl held, the letter pressed and released, Ctrl released: the dialog that the shortcut
    // opens takes the keyboard before the keys go up.
    static void CtrlShortcut(int letter)
    {
        Send(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
        Send(QEvent::KeyPress, letter, Qt::ControlModifier);
        Send(QEvent::KeyRelease, letter, Qt::ControlModifier);
        Send(QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier);
    }
    // The calculator typed on: the key catcher has the keyboard of the active main window.
    CalcWindow& Start(bool fixed)
    {
        CalcWindow& w = Open(QString(), fixed);
        WindowManagerActivates(w);
        EXPECT_TRUE(w.GetKey.SetFocus());
        return w;
    }

    static QString Entry() { return CalcStates[0].RegInp; }

    // The dialog a shortcut opened, closed with the mouse on its キャンセル; the window manager
    // then gives the keyboard back to the main window.
    template <class DialogRef>
    static void CancelByMouse(DialogRef& dialog, platform::Form& back)
    {
        ASSERT_NE(dialog.Loaded(), nullptr);
        ClickOn(dialog->CmdCancel);
        QCoreApplication::processEvents();
        ASSERT_EQ(dialog.Loaded(), nullptr);
        WindowManagerActivates(back);
    }

    // Types 12; 環境設定 by Ctrl+Q, closed by キャンセル, 56; クリップボード設定 by Ctrl+W,
    // closed by キャンセル, 7; 環境設定 again, left open while the user clicks the main window's
    // frame, 8.
    void TypeAroundTheDialogs(CalcWindow& w)
    {
        TypeDigits(QStringLiteral("12"));
        ASSERT_EQ(Entry(), QStringLiteral("12"));

        CtrlShortcut(Qt::Key_Q);
        ASSERT_NE(QXEnvForm.Loaded(), nullptr);
        ASSERT_TRUE(QXEnvForm->IsActive());
        ASSERT_NO_FATAL_FAILURE(CancelByMouse(QXEnvForm, w));
        TypeDigits(QStringLiteral("56"));
        EXPECT_EQ(Entry(), QStringLiteral("1256"));

        CtrlShortcut(Qt::Key_W);
        ASSERT_NO_FATAL_FAILURE(CancelByMouse(QXClipForm, w));
        TypeDigits(QStringLiteral("7"));
        EXPECT_EQ(Entry(), QStringLiteral("12567"));

        CtrlShortcut(Qt::Key_Q);
        ASSERT_NE(QXEnvForm.Loaded(), nullptr);
        WindowManagerActivates(w);
        TypeDigits(QStringLiteral("8"));
        EXPECT_EQ(Entry(), QStringLiteral("125678"));
        EXPECT_NE(QXEnvForm.Loaded(), nullptr);
    }
};

TEST_F(KeyCatcherTest, TheFirstKeyAfterADialogReachesTheSkinnedFace)
{
    TypeAroundTheDialogs(Start(false));
}

TEST_F(KeyCatcherTest, TheFirstKeyAfterADialogReachesTheFixedFace)
{
    TypeAroundTheDialogs(Start(true));
}


}  // namespace
