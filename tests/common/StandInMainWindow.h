#pragma once
// A main window with the contract's controls and no behaviour of its own, for tests that need
// MainForm without the real one.
#include "common/CalcWindow.h"
#include "common/Settings.h"
#include "common/StateStore.h"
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

// The exit save of a run whose fixed-face main window holds `formula` and `memo`, with saving
// allowed and TaxRate changed to 5 during the run.
inline void ExitSaveWith(const QString& formula, const QString& memo = QString())
{
    StandInMainWindow window;
    window.TxtFormula.SetText(formula);
    window.TxtMemo.SetText(memo);
    MainForm = &window;
    NFaceFlag = 0;
    Save = 1;
    GuestMode = 0;
    StyleSwitch = 0;
    TaxRate = 5;
    SaveAllAndClose();
    MainForm = nullptr;
}
