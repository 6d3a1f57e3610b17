#pragma once
// The fixed-face window (WindowStyle 0) loaded for real, with the program's services, fresh data
// folders, a 96 dots-per-inch screen (the window fixture of the face tests), fresh state, and
// mouse events sent to its client area.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWidget>

#include "common/BaseConversion.h"
#include "common/Settings.h"
#include "common/Startup.h"
#include "common/services/CalcState.h"
#include "common/services/EditKeyState.h"
#include "common/services/FaceServices.h"
#include "common/services/KeyCatcherKeys.h"
#include "common/services/MainWindowServices.h"
#include "face/FaceWindowFixture.h"
#include "face/engine/FixedFace.h"
#include "keypad/KeyMap.h"
#include "keypad/Keypad.h"
#include "mainwin/ZolveCalc.h"
#include "resources/FixedFaceTables.h"
#include "support/QStringPrinting.h"

struct FixedFaceWindowFixture : FaceWindowFixture {
    void SetUp() override
    {
        FaceWindowFixture::SetUp();
        // Every test starts from fresh settings and press state (also when several run in one
        // process).
        ResetEnvironment();
        FaceInput = FaceInputRecord{};
        for (CalcState& state : CalcStates)
            state = CalcState{};
        HoverShown = 0;
        CatcherKeys.Forget();
        MemRow = 0;
        MemFocus = 0;
    }

    // All four panel groups open, each with its edge strip in view.
    static QString AllOpen()
    {
        return QStringLiteral("BarUp=1\r\nBarDown=1\r\nBarLeft=1\r\nBarRight=1\r\n"
                              "BarUpVsbl=1\r\nBarDownVsbl=1\r\nBarLeftVsbl=1\r\nBarRightVsbl=1\r\n");
    }
    ZolveCalc& Load(const QString& lines = AllOpen())
    {
        WriteSettings(QStringLiteral("WindowStyle=0\r\n") + lines);
        CalcWindow* w = MainWindowHooks().LoadMainWindow(0);
        EXPECT_NE(w, nullptr);
        EXPECT_EQ(NFaceFlag, 0);
        return *static_cast<ZolveCalc*>(w);
    }

    // Mouse events at a client pixel of the window.
    static void Send(ZolveCalc& w, QEvent::Type type, Qt::MouseButton button, QPoint pos,
                     Qt::MouseButtons held)
    {
        QWidget* client = w.ClientArea();
        QMouseEvent e(type, QPointF(pos), client->mapToGlobal(QPointF(pos)), button, held, Qt::NoModifier);
        QCoreApplication::sendEvent(client, &e);
    }
    static void Press(ZolveCalc& w, QPoint pos, Qt::MouseButton button = Qt::LeftButton)
    {
        Send(w, QEvent::MouseButtonPress, button, pos, button);
    }
    static void Release(ZolveCalc& w, QPoint pos, Qt::MouseButton button = Qt::LeftButton)
    {
        Send(w, QEvent::MouseButtonRelease, button, pos, Qt::NoButton);
    }
    static void Click(ZolveCalc& w, QPoint pos, Qt::MouseButton button = Qt::LeftButton)
    {
        Press(w, pos, button);
        Release(w, pos, button);
    }
    static void Hover(ZolveCalc& w, QPoint pos)
    {
        Send(w, QEvent::MouseMove, Qt::NoButton, pos, Qt::NoButton);
    }
    // The centre of a key of a table, by its command code (the first row with the code).
    static QPoint KeyCentre(std::span<const fixedface::FaceKey> keys, int group, int16_t code)
    {
        for (const fixedface::FaceKey& k : keys)
            if (k.Code == code)
                return QPoint(PanelOrigin[group][1] + k.Left + k.Width / 2, PanelOrigin[group][0] + k.Top + k.Height / 2);
        ADD_FAILURE() << "no key " << code;
        return QPoint();
    }
    static QPoint DecKey(int16_t code) { return KeyCentre(fixedface::KeypadKeys(2), fixedface::GroupLower, code); }
    // The client image of the window.
    static QImage Image(ZolveCalc& w) { return w.PersistentImage().Image(); }
};
