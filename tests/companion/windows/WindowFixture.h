#pragma once
// The companion's main window on the offscreen platform: temporary data and program folders, a
// settings file that marks the window as placed before (no centring, no self-test), the
// clipboard and the beep replaced by recorders, and helpers that press keys and click the face
// as a user does.
#include <gtest/gtest.h>

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

#include "common/IniFixture.h"
#include "common/WindowMetrics.h"
#include "common/services/FaceServices.h"
#include "companion/core/CalculatorCore.h"
#include "companion/core/CommandTable.h"
#include "companion/core/CompanionServices.h"
#include "companion/core/CompanionSettings.h"
#include "companion/core/DisplayValues.h"
#include "companion/windows/CompanionDialogHooks.h"
#include "companion/windows/CompanionWindowState.h"
#include "companion/windows/FaceDrawing.h"
#include "companion/windows/Hint.h"
#include "companion/windows/InstallCompanionWindows.h"
#include "companion/windows/MainWindowLifecycle.h"
#include "companion/windows/ZolveCalc.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/shell/Dialogs.h"
#include "platform/sound/Sound.h"
#include "platform/ui/Form.h"
#include "resources/CompanionFaceLayout.h"
#include "support/QStringPrinting.h"

class CompanionWindowTest : public ::testing::Test, public TempFolders {
protected:
    void SetUp() override
    {
        using namespace companion;
        platform::shell::answers::SetUnattended(true);
        platform::sound::ClearPlayedLog();
        InstallCompanionWindows();
        CompanionClipboardHooks().Clear = [this]() { clipboard.clear(); };
        CompanionClipboardHooks().SetText = [this](const QString& text) { clipboard = text; };
        CompanionClipboardHooks().GetText = [this]() { return clipboard; };
        CompanionWindowHooks().Beep = [this]() { ++beeps; };
        CompanionDialogHooks().OpenDialog = [this](CompanionDialog d) { opened.push_back(d); };
        CompanionDialogHooks().UnloadDialog = [this](CompanionDialog d) { unloaded.push_back(d); };
        CompanionDialogHooks().ShowMemo = [this](int16_t n) { memos.push_back(n); };
        CompanionDialogHooks().TrayAvailable = [] { return false; };
        SetCompanionCommandLine(QString());
    }

    void TearDown() override
    {
        if (companion::ZolveCalc* main = companion::MainWindow()) {
            companion::LoadPhase = 1;  // close without the shut-down
            platform::Unload(*main);
        }
        platform::Unload(companion::HintForm);
        QCoreApplication::processEvents();
        platform::DestroyUnloadedForms();
    }

    QString Ini() const { return UserFolder() + QStringLiteral("Qxm.ini"); }

    // Writes Qxm.ini: the window counts as placed before, plus the given ENVIRONMENT lines.
    void WriteSettings(const QString& environment = QString())
    {
        WriteText(Ini(), QStringLiteral("[ENVIRONMENT]\r\nVer=58\r\n") + environment);
    }

    // Loads and shows the main window as the start does.
    companion::ZolveCalc& Open(const QString& environment = QString())
    {
        WriteSettings(environment);
        companion::HolderLoad();
        QCoreApplication::processEvents();
        return *companion::MainWindow();
    }

    // A small sound file of the given name, in a folder of the test's own whose path is short
    // whatever the temporary folder's is: a sound file's path is read back from the settings as
    // a profile string, of at most 98 bytes.
    QString MakeWav(const QString& name) const
    {
        const QString path = sounds_.filePath(name);
        QByteArray data("RIFF", 4);
        data.append(QByteArray::fromHex("24000000"));
        data.append("WAVEfmt ");
        data.append(QByteArray(32, '\0'));
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.write(data);
        return path;
    }

    // The folder MakeWav makes its files in, with a trailing "/".
    QString SoundFolder() const { return sounds_.path() + QLatin1Char('/'); }

    // The folder of the sound files: in the temporary folder when its path is short, else in /tmp.
    QTemporaryDir sounds_{(QDir::tempPath().size() <= 40 ? QDir::tempPath() : QStringLiteral("/tmp")) +
                          QStringLiteral("/zolve-XXXXXX")};

    static QWidget* FaceWidget()
    {
        return companion::MainWindow()->PicZolveCalc.ClientArea();
    }
    // The face painted as the window system paints it, and then what waits for the paint to
    // return.
    static void PaintTheFace()
    {
        FaceWidget()->repaint();
        QCoreApplication::processEvents();
    }

    static QWidget* FormulaWidget()
    {
        companion::ZolveCalc* main = companion::MainWindow();
        auto* combo = main->CboFormula.Widget();
        return combo->focusProxy() != nullptr ? combo->focusProxy() : combo;
    }

    // A key pressed and released on a widget: Qt key, modifiers, the text it types.
    static void Press(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier,
                      const QString& text = QString())
    {
        QKeyEvent e(QEvent::KeyPress, key, mods, text);
        QCoreApplication::sendEvent(w, &e);
    }
    static void Release(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier,
                        const QString& text = QString())
    {
        QKeyEvent e(QEvent::KeyRelease, key, mods, text);
        QCoreApplication::sendEvent(w, &e);
    }
    static void Stroke(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier,
                       const QString& text = QString())
    {
        Press(w, key, mods, text);
        Release(w, key, mods, text);
    }
    // A numeric-keypad key.
    static void Pad(QWidget* w, int key, const QString& text)
    {
        Stroke(w, key, Qt::KeypadModifier, text);
    }
    // Characters that arrive without a key-down, as an input method delivers them.
    static void Commit(QWidget* w, const QString& text)
    {
        QInputMethodEvent e;
        e.setCommitString(text);
        QCoreApplication::sendEvent(w, &e);
    }

    // Mouse events on the face at face pixel (x, y).
    static void Mouse(QEvent::Type type, Qt::MouseButton button, QPoint p,
                      Qt::MouseButtons held = Qt::NoButton)
    {
        QWidget* w = FaceWidget();
        QMouseEvent e(type, QPointF(p), w->mapToGlobal(QPointF(p)), button, held,
                      Qt::NoModifier);
        QCoreApplication::sendEvent(w, &e);
    }
    static void Click(QPoint p, Qt::MouseButton button = Qt::LeftButton)
    {
        Mouse(QEvent::MouseButtonPress, button, p, button);
        Mouse(QEvent::MouseButtonRelease, button, p);
    }

    // What the face shows now.
    static QImage FaceImage() { return companion::MainWindow()->PicZolveCalc.PersistentImage().Image(); }

    // The face's display as it looks with the text drawn right-aligned on it.
    static QImage ExpectedDisplay(const QString& text)
    {
        platform::Bitmap face = companion::QX_SCR().Clone();
        platform::DeviceContext dc(face);
        companion::DrawDisplayGlyphs(dc, 226 - companion::LargeTextWidth(text), 8, text);
        return face.Image().copy(5, 5, 221, 27);
    }
    static bool DisplayShows(const QString& text)
    {
        return FaceImage().copy(5, 5, 221, 27) == ExpectedDisplay(text);
    }

    QString clipboard;
    int beeps = 0;
    std::vector<companion::CompanionDialog> opened;
    std::vector<companion::CompanionDialog> unloaded;
    std::vector<int16_t> memos;
};
