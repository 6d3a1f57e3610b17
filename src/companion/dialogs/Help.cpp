/*
 * Lists the commands with their keys, runs the one double-clicked and copies the list as text.
 * FillList loads Commands and Names in the chosen order and builds the rows from them, so a row's
 * index is also its index in both arrays. The double click and the copied text rely on that match,
 * and a change of order has to go through FillList.
 */
#include "companion/dialogs/Help.h"

#include "common/TextHelpers.h"
#include "companion/core/CompanionServices.h"
#include "companion/core/FormulaEvaluator.h"
#include "companion/dialogs/DialogPlacement.h"
#include "companion/windows/CommandExecution.h"
#include "companion/windows/CompanionWindowState.h"
#include "companion/windows/ZolveCalc.h"

namespace companion {

platform::FormRef<Help> HelpForm;

namespace {

// The memory-panel switch is no command a list can run.
constexpr int16_t kChangeCommand = 32;

}  // namespace

// The number is the row's position counted from 0, not the command's own number: position 7 gives
// "(007)" whatever command stands there.
QString CommandListLine(int position, int command, const QString& name, const KeySlots& slotsA,
                        const KeySlots& slotsB)
{
    QString number = QString::number(position);
    return u'(' + PadZeros(number, 3) + u')' + PadToBytes(name, 16, QStringLiteral("R")) +
           GetKeyText(command, slotsA, slotsB);
}

Help::Help() : Form(QStringLiteral("Help"))
{
    SetCaption(QStringLiteral("ヘルプ"));
    SetBorderStyle(platform::BorderSizableToolWindow);
    SetShowInTaskbar(false);
    SetFontName(QStringLiteral("ＭＳ 明朝"));
    SetFontSize(12);
    CmdOK.SetCaption(QStringLiteral("&OK"));
    CmdOK.SetDefault(true);
    CmdOK.Move(0, 0, 855, 315);
    CmdOK.SetFontSize(9);
    ChkInside.SetCaption(QString());
    ChkInside.Move(960, 0, 315, 315);
    ChkInside.SetFontSize(10.5);
    ChkInside.SetToolTipText(QStringLiteral("コマンド番号順"));
    CmdPrint.SetCaption(QStringLiteral("ｸﾘｯﾌﾟﾎﾞｰﾄﾞ(&C)"));
    CmdPrint.Move(3960, 0, 1635, 345);
    CmdPrint.SetFontSize(9);
    ListFun.Move(60, 435, 5535, 1980);
    ListFun.SetFontSize(12);
    CmdOK.SetTabIndex(0);
    ChkInside.SetTabIndex(1);
    CmdPrint.SetTabIndex(2);
    ListFun.SetTabIndex(3);
    UseDialogFont(*this);

    Load.Bind(this, &Help::Form_Load);
    Activate.Bind(this, &Help::Form_Activate);
    Resize.Bind(this, &Help::Form_Resize);
    QueryUnload.Bind(this, &Help::Form_QueryUnload);
    ChkInside.Click.Bind(this, &Help::ChkInside_Click);
    ListFun.DblClick.Bind(this, &Help::ListFun_DblClick);
    CmdPrint.Click.Bind(this, &Help::CmdPrint_Click);
    CmdOK.Click.Bind(this, &Help::CmdOK_Click);
}

void Help::Form_Load()
{
    // The kept size is loaded before the placing, so PlaceDialog is handed the form with that size
    // already applied. With no main window the form is not placed.
    LoadKeptSize(*this);
    if (ZolveCalc* main = MainWindow())
        PlaceDialog(*main, *this);
    FillList(0);
}

// Refills arrays and rows together and selects the first row again, so a change of order does not
// keep the earlier selection. The key texts are those assigned at this moment; a later
// reassignment shows only after another fill.
void Help::FillList(int16_t mode)
{
    GetCommandList(mode, Commands, Names);
    ListFun.Clear();
    for (int p = 0; p < CommandCount; ++p)
        ListFun.AddItem(CommandListLine(p, Commands[p], Names[p], KeyAssignA, KeyAssignB));
    ListFun.SetListIndex(0);
}

// This window leaves the dialog-open flag alone: a press on the face does not close it.
void Help::Form_Activate() { MainActive = 0; }

void Help::Form_Resize()
{
    // The list keeps 60 free on either side and the copy button ends at the right edge: an inner
    // width of 5655 gives a list of 5535 and puts the button at 5655 - 1635 = 4020.
    if (!KeepMinimumSize(*this, 3100, 1300))
        return;
    ListFun.SetWidth(std::max(0.0, ScaleWidth() - 120));
    ListFun.SetHeight(std::max(0.0, ScaleHeight() - 510));
    CmdPrint.SetLeft(ScaleWidth() - CmdPrint.Width());
}

void Help::Form_QueryUnload(int16_t&, int16_t) { SaveKeptSize(*this); }

void Help::ChkInside_Click() { FillList(ChkInside.Value() != 0 ? 1 : 0); }

void Help::ListFun_DblClick()
{
    // The index is -1 when no row is selected, so it is checked before it reaches the array.
    const int position = ListFun.ListIndex();
    if (position < 0 || position >= CommandCount)
        return;
    const int16_t command = Commands[position];
    if (command != kChangeCommand)
        ExecuteCommand(command);
}

// Builds the lines anew from the arrays instead of reading the rows, so it uses the current key
// assignments. Every line, the last included, ends in CR LF.
QString Help::ListText() const
{
    QString text;
    for (int p = 0; p < CommandCount; ++p)
        text += CommandListLine(p, Commands[p], Names[p], KeyAssignA, KeyAssignB) +
                QStringLiteral("\r\n");
    return text;
}

// Copies the whole list in its present order, whatever row is selected; nothing is printed.
void Help::CmdPrint_Click()
{
    PutOnClipboard(ListText());
}

void Help::CmdOK_Click() { platform::Unload(*this); }

}  // namespace companion
