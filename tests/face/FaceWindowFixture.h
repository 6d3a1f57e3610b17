#pragma once
// The real skinned main window with every service of the program installed (the face's stand-in
// panels included), on a screen of 15 twips per pixel, in temporary program and data folders.
#include <QCoreApplication>
#include <QCursor>
#include <QWidget>
#include <gtest/gtest.h>

#include "apps/zolvecal/ProgramServices.h"
#include "common/CalcWindow.h"
#include "common/CommandLine.h"
#include "common/IniFixture.h"
#include "common/Settings.h"
#include "common/Startup.h"
#include "common/WindowMetrics.h"
#include "common/services/MainWindowServices.h"
#include "face/FaceFixture.h"
#include "mainwin/MainWindowState.h"
#include "mainwin/N_ZolveCalc.h"
#include "platform/ui/Screen.h"
#include "support/QStringPrinting.h"

class FaceWindowFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        UseStandardScreen();
        folders = std::make_unique<TempFolders>();
        InstallProgramServices();
        SetProgramCommandLine(QString());
        ResetSwitch = 0;
        StyleSwitch = 0;
        FirstActivation = 1;
    }
    void TearDown() override
    {
        if (MainForm)
            platform::Unload(*MainForm);
        QCoreApplication::processEvents();
        folders.reset();
        platform::SetScreenMetricsOverride(std::nullopt);
    }
    // A settings file of this version (the window keeps its place) with extra ENVIRONMENT lines.
    void WriteSettings(const QString& environment = QString(), const QString& rest = QString())
    {
        WriteText(folders->UserIni(), QStringLiteral("[ENVIRONMENT]\r\nVer=73\r\n") + environment + rest);
    }
    N_ZolveCalc& LoadSkinned()
    {
        CalcWindow* w = MainWindowHooks().LoadMainWindow(1);
        EXPECT_NE(w, nullptr);
        return *static_cast<N_ZolveCalc*>(w);
    }
    // The skinned window with these ENVIRONMENT lines, shown and active.
    N_ZolveCalc& LoadShown(const QString& environment = QString())
    {
        WriteSettings(environment);
        N_ZolveCalc& w = LoadSkinned();
        w.Show();
        QCoreApplication::processEvents();
        MainActive = 1;
        return w;
    }
    // The pointer moved to a point of a widget as the window system moves it: the widgets under
    // it get their enter, motion and leave events.
    static void PointerTo(QWidget* widget, QPoint at)
    {
        QCursor::setPos(widget->mapToGlobal(at));
        QCoreApplication::processEvents();
    }
    std::unique_ptr<TempFolders> folders;
};
