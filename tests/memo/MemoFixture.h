#pragma once
// The memo window opened on its own, with a temporary data folder, the editing and memo services
// installed and every dialog answered in advance. Keys go to the rich-edit box as Qt key events,
// so they pass the window procedure and the whole key path of the forms layer.
#include <QCoreApplication>
#include <QDir>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

#include "common/Settings.h"
#include "common/StateStore.h"
#include "common/services/CommandServices.h"
#include "common/services/EditKeyState.h"
#include "editing/InstallEditingServices.h"
#include "memo/C_RichEdit.h"
#include "memo/F_RichMemo.h"
#include "memo/InstallMemoServices.h"
#include "memo/MemoWndProc.h"
#include "platform/shell/Dialogs.h"
#include "platform/ui/RichTextBox.h"
#include "support/QStringPrinting.h"
#include "userfunc/ScriptState.h"

inline std::ostream& operator<<(std::ostream& os, const QString& s) { return os << s.toStdString(); }

class MemoFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        qputenv("XDG_DATA_HOME", data_.path().toUtf8());
        QDir().mkpath(data_.path() + QStringLiteral("/ZolveCal"));
        ResetEnvironment();
        BarUp = 1;
        Top = 0;
        ColorMode = 0;
        MemoTextMode = 0;
        platform::shell::answers::SetUnattended(true);
        platform::shell::answers::Clear();
        InstallEditingServices();
        InstallMemoServices();
        // The shared select-all toggle of the memo, as the editing surface has it: the whole
        // text, or nothing when all of it but at most one character is selected already.
        CommandHooks().ToggleSelectAllMemo = [] {
            C_RichEdit& m = *MemoRichEdit;
            const QString text = m.Text();
            const qsizetype whole = QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\r")).size();
            if (!text.isEmpty() && std::abs(whole - m.SelText().size()) < 2)
                m.SetSelLength(0);
            else
                m.SetSelection(0, int32_t(text.size()));
        };
    }
    void TearDown() override
    {
        CloseUnasked();
        platform::DestroyUnloadedForms();
        platform::shell::answers::Clear();
        CommandHooks() = CommandServices();
    }

    F_RichMemo& Open()
    {
        F_RichMemo& memo = F_RichMemoForm.Get();
        Paint();
        return memo;
    }
    // Closes the memo, when it is open, without prompts: its content counts as unchanged.
    static void CloseUnasked()
    {
        if (F_RichMemo* memo = F_RichMemoForm.Loaded()) {
            if (MemoRichEdit)
                MemoRichEdit->SetChange_Flag(0);
            platform::Unload(*memo);
        }
    }
    static C_RichEdit& Memo() { return *MemoRichEdit; }
    static QWidget* Editor() { return MemoRichEdit->Box()->Widget(); }
    // A paint of the box, as the window system sends it.
    static void Paint()
    {
        QWidget* viewport = MemoRichEdit->Box()->Viewport();
        viewport->update();
        QCoreApplication::processEvents();
        viewport->repaint();
    }

    static void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = QString())
    {
        QKeyEvent press(QEvent::KeyPress, key, mods, text);
        QCoreApplication::sendEvent(Editor(), &press);
        QKeyEvent release(QEvent::KeyRelease, key, mods, text);
        QCoreApplication::sendEvent(Editor(), &release);
        Paint();
    }
    // Types characters (letters, digits, blanks and symbols) as the keyboard would.
    static void Type(const QString& text)
    {
        for (const QChar c : text) {
            int key = c.toUpper().unicode();
            if (c == QLatin1Char(' '))
                key = Qt::Key_Space;
            Key(key, Qt::NoModifier, QString(c));
        }
    }
    // Shift held around a key, with its own key messages.
    static void ShiftKey(int key, const QString& text = QString())
    {
        QKeyEvent shift(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
        QCoreApplication::sendEvent(Editor(), &shift);
        QKeyEvent press(QEvent::KeyPress, key, Qt::ShiftModifier, text);
        QCoreApplication::sendEvent(Editor(), &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::ShiftModifier, text);
        QCoreApplication::sendEvent(Editor(), &release);
        QKeyEvent up(QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier);
        QCoreApplication::sendEvent(Editor(), &up);
        Paint();
    }
    static void Mouse(QEvent::Type type, Qt::MouseButton button, QPoint at = QPoint(5, 5))
    {
        QWidget* viewport = MemoRichEdit->Box()->Viewport();
        QMouseEvent e(type, at, viewport->mapToGlobal(at), button,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : button, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &e);
    }
    QString DataFile(const QString& name) const { return data_.path() + QStringLiteral("/") + name; }
    QString PositionFile() const { return data_.path() + QStringLiteral("/ZolveCal/Qx_pos.ini"); }

    QTemporaryDir data_;
};
