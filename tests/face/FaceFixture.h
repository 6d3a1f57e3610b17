#pragma once
// What the face tests share: a screen of 15 twips per pixel (96 dots per inch), fresh
// settings, the face services installed, and a small stand-in main window where a test needs
// MainForm without the real one.
#include <gtest/gtest.h>

#include "common/CalcWindow.h"
#include "common/Settings.h"
#include "common/StandInMainWindow.h"
#include "common/Startup.h"
#include "common/WindowMetrics.h"
#include "common/services/FaceServices.h"
#include "face/engine/InstallFaceServices.h"
#include "platform/ui/Screen.h"
#include "support/QStringPrinting.h"

// A screen of 15 twips per pixel, 1600 x 1000 pixels, whatever the test machine has.
inline void UseStandardScreen()
{
    platform::ScreenMetrics metrics;
    metrics.twipsPerPixelX = 15;
    metrics.twipsPerPixelY = 15;
    metrics.geometry = QRect(0, 0, 1600, 1000);
    platform::SetScreenMetricsOverride(metrics);
}

class FaceFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        UseStandardScreen();
        TwipsPerPixelX = 15;
        TwipsPerPixelY = 15;
        ResetEnvironment();
        NFaceFlag = 1;
        InstallFaceServices();
    }
    void TearDown() override
    {
        if (MainForm == standIn_.get())
            MainForm = nullptr;
        standIn_.reset();
        platform::SetScreenMetricsOverride(std::nullopt);
    }
    // Twips per pixel of the screen as the face reads it at each call.
    static void SetScreenTwips(int16_t x, int16_t y)
    {
        platform::ScreenMetrics metrics = platform::CurrentScreenMetrics();
        metrics.twipsPerPixelX = x;
        metrics.twipsPerPixelY = y;
        platform::SetScreenMetricsOverride(metrics);
    }
    StandInMainWindow& StandIn()
    {
        if (!standIn_)
            standIn_ = std::make_unique<StandInMainWindow>();
        MainForm = standIn_.get();
        return *standIn_;
    }

private:
    std::unique_ptr<StandInMainWindow> standIn_;
};
