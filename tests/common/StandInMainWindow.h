#pragma once
// A main window with the contract's controls and no behaviour of its own, for tests that need
// MainForm without the real one.
#include "common/CalcWindow.h"
#include "common/Startup.h"

class StandInMainWindow : public CalcWindow {
public:
    StandInMainWindow() : CalcWindow(QStringLiteral("StandInMainWindow"), QString(), QStringLiteral("MnuHomePage")) {}
    void QX_RunTimerCtrl(int16_t, int16_t) override {}
    void SetUndoEdit() override {}
    void SetBackUpFormula(int16_t) override {}
    void MnuOLEDragMode_Click() override {}
    void MnuReport_Click(int16_t) override {}
    void MnuTop_Click() override {}
    void Timer_Timer() override {}
    void Formula_Add(platform::TextBox&) override {}
    void M_Formula_Add_2(platform::TextBox&) override {}
    void M_Formula_Add(platform::TextBox&) override {}
    int16_t IsSkinnedFace() const override { return NFaceFlag; }
};
