/*
 * Shows settings as pressed toolbar buttons and turns presses back into settings and commands.
 * BuildToolbar, run by the window's constructor, adds the buttons under string keys;
 * UpdateToolbarButtons sets their states from EnvSettings, and QxmToolbar_ButtonClick finds its
 * branch by the same keys. Code that changes one of the four settings elsewhere has to call
 * UpdateToolbarButtons for the bar to follow.
 */
#include "companion/windows/MainWindowToolbar.h"

#include "companion/core/CalculatorCore.h"
#include "companion/core/CommandTable.h"
#include "companion/core/CompanionSettings.h"
#include "companion/core/DisplayValues.h"
#include "companion/windows/CommandExecution.h"
#include "companion/windows/CompanionWindowState.h"
#include "companion/windows/Hint.h"
#include "companion/windows/MainWindowLifecycle.h"
#include "companion/windows/ZolveCalc.h"

namespace companion {

namespace {

// A button is found by its key and not by its position, which the user can change in the customise
// dialog.
const QString kTopWin = QStringLiteral("TOPWIN");
const QString kPriority = QStringLiteral("PRIORITY");
const QString kSize = QStringLiteral("SIZE");
const QString kForm = QStringLiteral("FORM");
const QString kBack = QStringLiteral("BACK");

}  // namespace

void ShowToolbar(int16_t toolbarVsbl)
{
    if (ZolveCalc* main = MainWindow())
        main->QxmToolbar.SetVisible(toolbarVsbl != 0);
}

void UpdateToolbarButtons()
{
    ZolveCalc* main = MainWindow();
    if (main == nullptr)
        return;
    platform::Toolbar& bar = main->QxmToolbar;
    bar.SetValue(kTopWin, EnvSettings.TopWin);
    bar.SetValue(kPriority, EnvSettings.Priority);
    bar.SetValue(kSize, EnvSettings.ClipSize);
    bar.SetValue(kForm, EnvSettings.ClipForm);
    const QString topWin = QStringLiteral("常時トップ");
    const QString back = QStringLiteral("バッククリア");
    // Commands 22 and 36 are also what these two buttons run, so the tip names the key that does
    // the same as the press.
    bar.SetButtonToolTipText(kTopWin, topWin + GetHintKeyText(22, KeyAssignA, KeyAssignB));
    bar.SetButtonToolTipText(kPriority, QStringLiteral("優先順位"));
    bar.SetButtonToolTipText(kSize, QStringLiteral("全角"));
    bar.SetButtonToolTipText(kForm, QStringLiteral("書式"));
    bar.SetButtonToolTipText(kBack, back + GetHintKeyText(36, KeyAssignA, KeyAssignB));
    bar.SetDescription(kTopWin, topWin);
    bar.SetDescription(kPriority, QStringLiteral("優先順位"));
    bar.SetDescription(kSize, QStringLiteral("全角"));
    bar.SetDescription(kForm, QStringLiteral("書式"));
    bar.SetDescription(kBack, back);
}

void CustomizeToolbar()
{
    ZolveCalc* main = MainWindow();
    if (main == nullptr)
        return;
    // The bar is shown for the time of the dialog even when it is switched off; the user's own
    // value waits in visible and is put back with a second layout.
    const int16_t visible = EnvSettings.ToolbarVsbl;
    EnvSettings.ToolbarVsbl = 1;
    ShowToolbar(1);
    LayoutMainWindow(EnvSettings.FormulaVsbl, EnvSettings.ToolbarVsbl, EnvSettings.ToolbarPlace);
    main->QxmToolbar.SetAllowCustomize(true);
    main->QxmToolbar.Customize();
    // The window may have been unloaded while the dialog was open, so main is not used again
    // before this check.
    if (MainWindow() == nullptr)
        return;
    EnvSettings.ToolbarVsbl = visible;
    ShowToolbar(visible);
    // Raised before the layout; the toolbar's Change event or the next activation lowers it again.
    ToolbarBusy = 1;
    LayoutMainWindow(EnvSettings.FormulaVsbl, EnvSettings.ToolbarVsbl, EnvSettings.ToolbarPlace);
}

void ZolveCalc::QxmToolbar_ButtonClick(const QString& Key)
{
    if (Key == kTopWin) {
        ExecuteCommand(22);
    } else if (Key == kPriority) {
        // The setting is stored first, so that the "=" entered next is worked out with the new
        // priority. The two copy toggles below likewise store first and then copy in the new form.
        EnvSettings.Priority = QxmToolbar.Value(kPriority);
        EnterOperator(QStringLiteral("="));
    } else if (Key == kSize) {
        EnvSettings.ClipSize = QxmToolbar.Value(kSize);
        CopyValue();
    } else if (Key == kForm) {
        EnvSettings.ClipForm = QxmToolbar.Value(kForm);
        CopyValue();
    } else if (Key == kBack) {
        ExecuteCommand(36);
    }
}

// A click on the bar gives the keys back to the face, as the face's own focus does.
void ZolveCalc::QxmToolbar_Click() { KeypadState[0].InputMode = 0; }
void ZolveCalc::QxmToolbar_DblClick() { ToolbarBusy = 1; }
void ZolveCalc::QxmToolbar_Change() { ToolbarBusy = 0; }
void ZolveCalc::QxmToolbar_MouseMove(int16_t, int16_t, double, double) { HideHintWindow(); }

void ZolveCalc::BuildToolbar()
{
    std::vector<platform::Bitmap> images;
    // Buttons name their image by this number, counted from 1: TOPWIN takes 1 and BACK 5. A new
    // image belongs at the end, or the numbers after it shift.
    for (int i = 1; i <= 5; ++i)
        images.push_back(resources::CompanionToolbarImage(i));
    QxmToolbar.SetImageList(images, resources::CompanionTransparentColor);
    QxmToolbar.AddButton(QString(), platform::tbrSeparator);
    QxmToolbar.AddButton(kTopWin, platform::tbrCheck, 1, 1);
    QxmToolbar.AddButton(kPriority, platform::tbrCheck, 2);
    QxmToolbar.AddButton(kSize, platform::tbrCheck, 3);
    QxmToolbar.AddButton(kForm, platform::tbrCheck, 4);
    QxmToolbar.AddButton(QString(), platform::tbrSeparator);
    QxmToolbar.AddButton(kBack, platform::tbrDefault, 5);
    QxmToolbar.ButtonClick.Bind(this, &ZolveCalc::QxmToolbar_ButtonClick);
    QxmToolbar.Click.Bind(this, &ZolveCalc::QxmToolbar_Click);
    QxmToolbar.DblClick.Bind(this, &ZolveCalc::QxmToolbar_DblClick);
    QxmToolbar.Change.Bind(this, &ZolveCalc::QxmToolbar_Change);
    QxmToolbar.MouseMove.Bind(this, &ZolveCalc::QxmToolbar_MouseMove);
    // Needs the buttons in place, since values and tips are set by key.
    UpdateToolbarButtons();
}

}  // namespace companion
