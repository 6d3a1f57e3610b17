/*
 * Keeps the captions of the main window's menus in step with the key assignments and the memories,
 * and turns a click on an item into a calculator action. SetMenuCaptions joins fixed texts with
 * the key text of each command number and ends in UpdateMemoryMenus, which reads the memory
 * registers of KeypadState[0] through MemoryMenuText and MenuValueText. The functions that change
 * menu items ask MainWindow() at each call and do nothing without a main window. The click
 * handlers hold little logic: they pass on to the calculator core, the dialogs or the toolbar.
 */
#include "companion/windows/MainWindowMenus.h"

#include "companion/core/CalculatorCore.h"
#include "companion/core/CommandTable.h"
#include "companion/core/CompanionSettings.h"
#include "companion/core/DisplayValues.h"
#include "companion/windows/CommandExecution.h"
#include "companion/windows/CompanionDialogHooks.h"
#include "companion/windows/MainCalculatorLaunch.h"
#include "companion/windows/MainWindowLifecycle.h"
#include "companion/windows/MainWindowToolbar.h"
#include "companion/windows/ZolveCalc.h"
#include "platform/runtime/FreshStart.h"
#include "platform/shell/Desktop.h"
#include "platform/shell/Dialogs.h"

namespace companion {

// BuildMenus reads it while the window is constructed, so it has to be set before then for
// BuildMenus to enable the item.
QString HomePageAddress;

// A fresh start puts it back as the program starts with it.
static const platform::FreshStart fresh(HomePageAddress);

namespace {

// The assignment tables are read at each call, so a changed key reaches the captions when
// SetMenuCaptions next runs, for example at the window's next activation.
QString Keys(int command) { return GetKeyText(command, KeyAssignA, KeyAssignB); }

}  // namespace

void ShowMenuBar(int16_t flag)
{
    if (ZolveCalc* main = MainWindow()) {
        main->MnuEdit.SetVisible(flag != 0);
        main->MnuOpt.SetVisible(flag != 0);
    }
}

// Form_Activate passes MenuVsbl as the mode. In mode 0 the two titles lose their & mnemonics and
// the items keep the captions they had; a mode other than 0 and 1 changes nothing.
void SetMenuCaptions(int16_t mode)
{
    ZolveCalc* main = MainWindow();
    if (main == nullptr)
        return;
    ZolveCalc& w = *main;
    if (mode == 0) {
        w.MnuEdit.SetCaption(QStringLiteral("編集"));
        w.MnuOpt.SetCaption(QStringLiteral("ｵﾌﾟｼｮﾝ"));
        return;
    }
    if (mode != 1)
        return;
    w.MnuEdit.SetCaption(QStringLiteral("編集(&E)"));
    w.MnuOpt.SetCaption(QStringLiteral("ｵﾌﾟｼｮﾝ(&O)"));
    // The numbers are those ExecuteCommand takes: 22 is always on top here and in the toolbar. A
    // wrong one would show another command's key beside the item.
    w.MnuUndo.SetCaption(QStringLiteral("アンドゥ") + Keys(26));
    w.MnuCopy.SetCaption(QStringLiteral("コピー") + Keys(20));
    w.MnuPaste.SetCaption(QStringLiteral("貼り付け") + Keys(21));
    w.MnuMem1.SetCaption(QStringLiteral("メモリ１") + Keys(29));
    w.MnuMem2.SetCaption(QStringLiteral("メモリ２") + Keys(30));
    w.MnuMem3.SetCaption(QStringLiteral("メモリ３") + Keys(31));
    w.MnuQX.SetCaption(QStringLiteral("ｿﾞﾙﾍﾞ電卓起動") + Keys(25));
    w.MnuEnd.SetCaption(QStringLiteral("終了") + Keys(24));
    w.MnuTop.SetCaption(QStringLiteral("常時トップ") + Keys(22));
    w.MnuIcon.SetCaption(QStringLiteral("アイコン化") + Keys(23));
    w.MnuEnv.SetCaption(QStringLiteral("環境設定") + Keys(37) + QStringLiteral("..."));
    w.MnuSecurity.SetCaption(QStringLiteral("ｾｷｭﾘﾃｨﾁｪｯｸ") + Keys(68) + QStringLiteral("..."));
    w.MnuKey.SetCaption(QStringLiteral("ｷｰｶｽﾀﾏｲｽﾞ") + Keys(38) + QStringLiteral("..."));
    w.MnuToolBar.SetCaption(QStringLiteral("ﾂｰﾙﾊﾞｰｶｽﾀﾏｲｽﾞ") + Keys(39) + QStringLiteral("..."));
    w.MnuHelp.SetCaption(QStringLiteral("ヘルプ") + Keys(27) + QStringLiteral("..."));
    w.MnuClrMem.SetCaption(QStringLiteral("クリアメモリ") + Keys(28));
    w.MnuClr1.SetCaption(QStringLiteral("メモリクリア１") + Keys(50));
    w.MnuClr2.SetCaption(QStringLiteral("メモリクリア２") + Keys(51));
    w.MnuClr3.SetCaption(QStringLiteral("メモリクリア３") + Keys(52));
    w.MnuAdd1.SetCaption(QStringLiteral("メモリ１＋") + Keys(53));
    w.MnuAdd2.SetCaption(QStringLiteral("メモリ２＋") + Keys(54));
    w.MnuAdd3.SetCaption(QStringLiteral("メモリ３＋") + Keys(55));
    w.MnuSub1.SetCaption(QStringLiteral("メモリ１－") + Keys(56));
    w.MnuSub2.SetCaption(QStringLiteral("メモリ２－") + Keys(57));
    w.MnuSub3.SetCaption(QStringLiteral("メモリ３－") + Keys(58));
    UpdateMemoryMenus(EnvSettings.MenuVsbl);
}

// With flag 0 the captions may go stale; the next call with another flag rebuilds all three from
// the registers.
void UpdateMemoryMenus(int16_t flag)
{
    if (flag == 0)
        return;
    if (ZolveCalc* main = MainWindow()) {
        main->MnuM1.SetCaption(MemoryMenuText(0));
        main->MnuM2.SetCaption(MemoryMenuText(1));
        main->MnuM3.SetCaption(MemoryMenuText(2));
    }
}

// n counts from 0 and the caption from 1, so an empty register 2 gives "M3". An n outside 0 to 2
// gives an empty text instead of a read beyond the three memories.
QString MemoryMenuText(int16_t n)
{
    if (n < 0 || n > 2)
        return QString();
    const QString& memory = KeypadState[0].MemReg[n];
    // A single blank marks an empty memory, so a stored zero still shows as a value.
    if (memory != u" ")
        return MenuValueText(memory);
    return u'M' + QString::number(n + 1);
}

QString MenuValueText(const QString& value)
{
    // FitDisplayValue gets a copy, so the memory register behind the caption stays as it is.
    QString v = value;
    if (FitDisplayValue(v) != 0)
        return QStringLiteral("E");
    // "-.5" becomes "-0.5" and ".5" becomes "0.5". The lone point has to be tested before the
    // leading point, which would turn it into "0.".
    if (v.startsWith(QStringLiteral("-.")))
        v = QStringLiteral("-0.") + v.mid(2);
    else if (v.isEmpty() || v == u".")
        return QStringLiteral("0");
    else if (v.startsWith(u'.'))
        v.prepend(u'0');
    return v;
}

// ---- Item actions ----

void ZolveCalc::MnuUndo_Click() { SwapUndo(KeypadState[0], KeypadState[1]); }
void ZolveCalc::MnuCopy_Click() { CopyValue(); }
void ZolveCalc::MnuPaste_Click() { PasteValue(0, QString()); }
void ZolveCalc::MnuMem1_Click() { RecallMemory(0); }
void ZolveCalc::MnuMem2_Click() { RecallMemory(1); }
void ZolveCalc::MnuMem3_Click() { RecallMemory(2); }

// The snapshot comes before the clearing; taken afterwards, undo would bring back the cleared
// memory.
void ZolveCalc::MnuClr1_Click()
{
    SnapshotUndo();
    ClearMemorySlot(0);
}
void ZolveCalc::MnuClr2_Click()
{
    SnapshotUndo();
    ClearMemorySlot(1);
}
void ZolveCalc::MnuClr3_Click()
{
    SnapshotUndo();
    ClearMemorySlot(2);
}

void ZolveCalc::MnuAdd1_Click() { AddToMemory(0, QStringLiteral("+")); }
void ZolveCalc::MnuAdd2_Click() { AddToMemory(1, QStringLiteral("+")); }
void ZolveCalc::MnuAdd3_Click() { AddToMemory(2, QStringLiteral("+")); }
void ZolveCalc::MnuSub1_Click() { AddToMemory(0, QStringLiteral("-")); }
void ZolveCalc::MnuSub2_Click() { AddToMemory(1, QStringLiteral("-")); }
void ZolveCalc::MnuSub3_Click() { AddToMemory(2, QStringLiteral("-")); }
void ZolveCalc::MnuClrMem_Click() { ClearAllMemories(); }
void ZolveCalc::MnuQX_Click() { LaunchMainCalculator(); }
// The unload leads through Form_QueryUnload to ShutDown, so nothing is saved here.
void ZolveCalc::MnuEnd_Click() { platform::Unload(ZolveCalcForm); }

// The new value is the reverse of the check mark: checked gives 0, unchecked 1. CheckTopMenu then
// has to renew the mark, or the next click would give the same value again.
void ZolveCalc::MnuTop_Click()
{
    EnvSettings.TopWin = MnuTop.Checked() ? 0 : 1;
    SetTopMost_MI(*this, EnvSettings.TopWin, 1);
    CheckTopMenu(EnvSettings.TopWin);
    UpdateToolbarButtons();
}

void ZolveCalc::MnuIcon_Click() { SetWindowState(platform::StateMinimized); }
void ZolveCalc::MnuEnv_Click() { CompanionDialogHooks().OpenDialog(CompanionDialog::Env); }
void ZolveCalc::MnuKey_Click() { CompanionDialogHooks().OpenDialog(CompanionDialog::Key); }
void ZolveCalc::MnuToolBar_Click() { CustomizeToolbar(); }
void ZolveCalc::MnuSecurity_Click()
{
    CompanionDialogHooks().OpenDialog(CompanionDialog::Security);
}
void ZolveCalc::MnuHelp_Click() { CompanionDialogHooks().OpenDialog(CompanionDialog::Help); }

void ZolveCalc::MnuHomepage_Click()
{
    namespace shell = platform::shell;
    if (HomePageAddress.isEmpty())
        return;
    const QString prompt = QStringLiteral("ゾルベ電卓ホームページにアクセスしますか？\r\n<") +
                           HomePageAddress + u'>';
    // Cancel, the third button, is the default, so a hasty Enter does not open the browser; No and
    // Cancel both end here.
    const int answer = shell::MsgBox(prompt,
                                     shell::vbYesNoCancel | shell::vbExclamation |
                                         shell::vbDefaultButton3,
                                     QStringLiteral("インターネット接続"), Widget());
    if (answer == shell::vbYes)
        shell::OpenUrl(HomePageAddress);
}

}  // namespace companion
