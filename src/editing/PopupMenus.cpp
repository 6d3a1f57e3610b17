/*
 * Builds the program's context menus on one form, binds their clicks and opens the right menu for
 * the place that was clicked. The constructor sets captions and binds handlers once; each show
 * procedure then refreshes ticks, enabled states and visibility from the shared settings and the
 * current selection just before opening its menu. Clicks mostly travel on through the service
 * hooks or the free editing commands, which receive no box, so the text show procedures set
 * EditTarget first: 0 main window, 1 function editor, 2 memo. InstallPopupMenus connects the show
 * procedures to the hooks and must run before other code can open a menu through them.
 */
#include "editing/PopupMenus.h"

#include <QGuiApplication>
#include <cmath>
#include <cstdlib>

#include "common/CalcWindow.h"
#include "common/ControlHelpers.h"
#include "common/Settings.h"
#include "common/StateStore.h"
#include "common/Startup.h"
#include "common/TextHelpers.h"
#include "common/services/CommandServices.h"
#include "common/services/EditKeyState.h"
#include "common/services/EditingServices.h"
#include "common/services/FaceServices.h"
#include "common/services/KeypadServices.h"
#include "common/services/MainWindowServices.h"
#include "common/services/MemoServices.h"
#include "common/services/UserFunctionServices.h"
#include "common/services/WindowRegistry.h"
#include "editing/CommandProcedures.h"
#include "editing/EditCommands.h"
#include "editing/LineEditing.h"
#include "editing/LineHelpers.h"
#include "editing/SelectionAccess.h"
#include "formula/CalcErrors.h"
#include "formula/StatisticsReports.h"
#include "mainwin/EditTarget.h"
#include "mainwin/EditorHistory.h"
#include "mainwin/EditorWindow.h"
#include "mainwin/MainMenus.h"
#include "mainwin/PopupPlacement.h"
#include "platform/runtime/FreshStart.h"
#include "platform/shell/Clipboard.h"
#include "userfunc/ScriptState.h"
#include "userfunc/UserFunEditorServices.h"

// Get() creates the form when needed, while Loaded() is used where a lookup must not create it, as
// in the loader registered by InstallPopupMenus.
platform::FormRef<FrmQXPopUp> FrmQXPopUpForm;

// A fresh start unloads the popup if it was left loaded: it holds no files.
static const platform::FreshStart unload(platform::FreshStage::Forms,
                                         [] { platform::Unload(FrmQXPopUpForm); });

namespace {

// The order is part of the contract: a caption's position is the index its click handler receives.
// The eight entries match the 0 to 7 bounds of MnuReport, MnuReport2 and MnuReport4, so reordering
// them here would make an item run a different statistic from the one it names.
const char16_t* const kReportCaptions[8] = {u"合計(&G)", u"平均(&A)", u"個数(&C)", u"最小値(&S)",
                                            u"中央値(&M)", u"最大値(&L)", u"標準偏差(&D)", u"相乗平均(&R)"};
// Both captions carry the same access key, A, so the keyboard choice stays the same whichever of
// the two the item shows.
const QString kSelectAll = QStringLiteral("すべて選択(&A)");
const QString kDeselect = QStringLiteral("選択の解除(&A)");

void HideCompletion() { EditingHooks().HideCompletion(); }

// True when an action on the calculator must also reach the formula text: FormulaJoin is on, BarUp
// is 1 and TextMode is 0 or 1. With TextMode 2, for example, all clear and undo leave the formula
// alone even if FormulaJoin is set.
bool JoinedMode() { return (TextMode == 0 || TextMode == 1) && BarUp == 1 && FormulaJoin != 0; }

void Bind(platform::Menu& item, std::function<void()> handler)
{
    item.Click.Bind(std::move(handler));
}

// The two paste items of a text menu: with a selection the paste item of the cut/copy group,
// without one (and text on the clipboard) a single paste item at the top of the menu. The top
// item is never disabled.
void ShowPasteItems(platform::Menu& group, platform::Menu& top, bool selection)
{
    // The clipboard is read again at every opening, since other programs can change it between two
    // menus.
    const bool clip = !platform::shell::ClipboardText().isEmpty();
    if (clip) {
        group.SetEnabled(true);
        group.SetVisible(selection);
        top.SetVisible(!selection);
    } else {
        // With no text to paste, the group item appears greyed when nothing is selected and is
        // hidden beside a selection. The top item is hidden in both cases, which is why it needs
        // no disabled state.
        group.SetEnabled(false);
        group.SetVisible(!selection);
        top.SetVisible(false);
    }
}

// The select-all item: "選択の解除(&A)" while all of a text is selected; disabled for an empty text.
void ShowSelectAllItem(platform::Menu& item, const QString& text, bool allSelected)
{
    // The empty check matters because callers compare text with selection: for an empty box both
    // are empty and compare equal, so allSelected arrives as true. The item then still reads as
    // select all, and the next line greys it.
    item.SetCaption(!text.isEmpty() && allSelected ? kDeselect : kSelectAll);
    item.SetEnabled(!text.isEmpty());
}

// Opens a menu of the form at the mouse and waits until it has closed.
void Open(platform::Menu& menu)
{
    FrmQXPopUp& form = FrmQXPopUpForm.Get();
    form.PopupMenu(menu);
}

// Tells whether box stands for the given control. Window handles are compared rather than the
// access objects, so two different access objects for one control still match. A control for which
// BoxAccess gives nothing counts as no match.
bool SameBox(FormulaBoxAccess& box, platform::TextBox* named)
{
    FormulaBoxAccess* access = BoxAccess(named);
    return access && access->hWnd() == box.hWnd();
}

}  // namespace

FrmQXPopUp::FrmQXPopUp() : Form(QStringLiteral("FrmQXPopUp"))
{
    // The form serves only as the owner of the menus, so it gets no taskbar button.
    SetShowInTaskbar(false);
    // The menus are only ever shown as popups: the form has no menu bar.
    for (platform::Menu* menu : {&PopUp1, &PopUp2, &PopUp3, &PopUp4, &PopUp5, &PopUp6})
        menu->SetVisible(false);
    SetCaptions();
    BindHandlers();
}

// Sets the caption of every menu and item from one table, then those of the three statistics
// arrays, which share one list. A new item needs its own row here. The two paste items of a menu
// carry the same caption on purpose, because ShowPasteItems shows at most one of them.
void FrmQXPopUp::SetCaptions()
{
    struct Caption {
        platform::Menu* item;
        const char16_t* text;
    };
    const Caption captions[] = {
        {&PopUp1, u"ポップアップ１"},
        {&MnuCopy, u"コピー(&C)"},
        {&MnuPaste, u"貼り付け(&P)"},
        {&MnuLine130, u"-"},
        {&MnuCalc, u"計算(&G)"},
        {&MnuLine120, u"-"},
        {&MnuOLEDragMode, u"ドラッグモード(&D)"},
        {&MnuFormulaJoin, u"数式／電卓接続(&J)"},
        {&MnuTop, u"常時トップ(&T)"},
        {&MnuLine110, u"-"},
        {&MnuAllClear, u"オールクリア(&A)"},
        {&MnuClear, u"クリア(&B)"},
        {&MnuUndo, u"アンドゥ(&U)"},
        {&MnuLine115, u"-"},
        {&MnuSet, u"設定(&O)"},
        {&MnuEnv, u"環境設定(&E)... "},
        {&MnuExEnv, u"詳細設定(&X)..."},
        {&MnuClip, u"クリップボード設定(&C)...  "},
        {&MnuLine160, u"-"},
        {&MnuUserFun, u"ユーザー定義関数(&F)..."},
        {&MnuPatternMatch, u"パターンマッチ(&M)..."},
        {&MnuRichMemo, u"メモ(&W)..."},
        {&MnuLine170, u"-"},
        {&MnuHelp, u"ヘルプ(&H)"},
        {&MnuExplanation, u"説明書(&E)..."},
        {&MnuZolveCalc, u"ｿﾞﾙﾍﾞ電卓について(&A)..."},
        {&MnuLine180, u"-"},
        {&MnuHomepage, u"ｿﾞﾙﾍﾞ電卓 ﾎｰﾑﾍﾟｰｼﾞ(&W)"},
        {&MnuLine171, u"-"},
        {&MnuRun, u"起動(&N)"},

        {&PopUp2, u"ポップアップ２"},
        {&MnuPaste20, u"貼り付け(&P)"},
        {&MnuCut2, u"切り取り(&T)"},
        {&MnuCopy2, u"コピー(&C)"},
        {&MnuPaste2, u"貼り付け(&P)"},
        {&MnuLine200, u"-"},
        {&MnuCalc2, u"計算(&G)"},
        {&MnuLine262, u"-"},
        {&MnuFile, u"ファイル(&N)"},
        {&MnuLoad2, u"読み込み(&O)..."},
        {&MnuSave2, u"保存(&S)..."},
        {&MnuLine220, u"-"},
        {&MnuOLEDragMode2, u"ドラッグモード(&D)"},
        {&MnuFormulaJoin2, u"数式／電卓接続(&J)"},
        {&MnuLine210, u"-"},
        {&MnuClear2, u"クリア(&B)"},
        {&MnuUndo2, u"アンドゥ(&U)"},
        {&MnuLine230, u"-"},
        {&MnuCommentIns2, u"コメント入力(&I)"},
        {&MnuCommentDel2, u"コメント削除(&O)"},
        {&MnuLine240, u"-"},
        {&MnuAllSelect2, u"すべて選択(&A)"},
        {&MnuLine241, u"-"},
        {&MnuIndent2, u"インデント(&T)"},
        {&MnuUnIndent2, u"インデント解除(&Y)"},
        {&MnuIndentAdjust2, u"インデント調節(&M)"},
        {&MnuLine250, u"-"},
        {&MnuFind2, u"検索(&F)"},
        {&MnuLine260, u"-"},
        {&MnuErrJump2, u"エラージャンプ(&L)"},

        {&PopUp3, u"ポップアップ３"},
        {&MnuPaste30, u"貼り付け(&P)"},
        {&MnuCut3, u"切り取り(&T)"},
        {&MnuCopy3, u"コピー(&C)"},
        {&MnuPaste3, u"貼り付け(&P)"},
        {&MnuLine320, u"-"},
        {&MnuOLEDragMode3, u"ドラッグモード(&D)"},
        {&MnuAutoUpdate3, u"自動更新(&A)"},
        {&MnuLine310, u"-"},
        {&MnuClear3, u"クリア(&B)"},
        {&MnuUndo3, u"アンドゥ(&U)"},
        {&MnuLine330, u"-"},
        {&MnuCommentIns3, u"コメント入力(&I)"},
        {&MnuCommentDel3, u"コメント削除(&O)"},
        {&MnuLine340, u"-"},
        {&MnuAllSelect3, u"すべて選択(&A)"},
        {&MnuLine345, u"-"},
        {&MnuIndent3, u"インデント(&T)"},
        {&MnuUnIndent3, u"インデント解除(&Y)"},
        {&MnuIndentAdjust3, u"インデント調節(&M)"},
        {&MnuLine350, u"-"},
        {&MnuFind3, u"検索(&F)"},
        {&MnuLine360, u"-"},
        {&MnuErrJump3, u"エラージャンプ(&L)"},

        {&PopUp4, u"ポップアップ４"},
        {&MnuCopy4, u"コピー(&C)"},
        {&MnuPaste4, u"貼り付け(&P)"},
        {&MnuLine440, u"-"},
        {&MnuCalc4, u"計算(&G)"},
        {&MnuLine430, u"-"},
        {&MnuOLEDragMode4, u"ドラッグモード(&D)"},
        {&MnuLine410, u"-"},
        {&MnuClear4, u"クリア(&B)"},
        {&MnuUndo4, u"アンドゥ(&U)"},
        {&MnuLine420, u"-"},
        {&MnuMemo4, u"メモ入力(&I)"},

        {&PopUp5, u"ポップアップ５"},
        {&MnuCut5, u"切り取り(&T)"},
        {&MnuCopy5, u"コピー(&C)"},
        {&MnuPaste5, u"貼り付け(&P)"},
        {&MnuLine540, u"-"},
        {&MnuClear5, u"クリア(&B)"},
        {&MnuUndo5, u"アンドゥ(&U)"},
        {&MnuLine550, u"-"},
        {&MnuAllSelect5, u"すべて選択(&A)"},

        {&PopUp6, u"ポップアップ６"},
        {&MnuPaste60, u"貼り付け(&P)"},
        {&MnuEdit6, u"装飾(&D)"},
        {&MnuForeColor6, u"文字色(&C)"},
        {&MnuBackColor6, u"背景色(&B)"},
        {&MnuFont6, u"フォント(&F)"},
        {&MnuLine615, u"-"},
        {&MnuStrikeOut6, u"取り消し線(&O)"},
        {&MnuUnderLine60, u"(実線)アンダーライン(&L)"},
        {&MnuUnderLine61, u"(破線)アンダーライン(&H)"},
        {&MnuUndecked6, u"解除(&D)"},
        {&MnuCut6, u"切り取り(&T)"},
        {&MnuCopy6, u"コピー(&C)"},
        {&MnuPaste6, u"貼り付け(&P)"},
        {&MnuLine620, u"-"},
        {&MnuClear6, u"クリア(&B)"},
        {&MnuUndo6, u"アンドゥ(&U)"},
        {&MnuLine630, u"-"},
        {&MnuAllSelect6, u"すべて選択(&A)"},
        {&MnuLine641, u"-"},
        {&MnuIndent6, u"インデント(&T)"},
        {&MnuUnIndent6, u"インデント解除(&Y)"},
        {&MnuIndentAdjust6, u"インデント調節(&M)"},
        {&MnuLine650, u"-"},
        {&MnuFind6, u"検索(&F)"},
    };
    // fromUtf16 without a length reads up to the terminating zero and copies the characters, so
    // the captions do not depend on the table, which ends with this call.
    for (const Caption& c : captions)
        c.item->SetCaption(QString::fromUtf16(c.text));
    for (int i = 0; i < 8; ++i) {
        const QString caption = QString::fromUtf16(kReportCaptions[i]);
        MnuReport[i].SetCaption(caption);
        MnuReport2[i].SetCaption(caption);
        MnuReport4[i].SetCaption(caption);
    }
}

// Connects the items to their actions. Items that only open submenus, the separators and the whole
// of PopUp5 get no handler. Settings such as MemoryPopupRow are read inside the lambdas when an
// item is clicked, not when it is bound here.
void FrmQXPopUp::BindHandlers()
{
    CommandServices& c = CommandHooks();
    // Captures the hook by reference and calls it at the click, so a hook filled or replaced after
    // this form was created still takes effect. This relies on the CommandServices object
    // outliving the form.
    auto command = [](const Hook<void()>& hook) { return [&hook] { hook(); }; };
    // PopUp2 and PopUp4 reach the drag mode through the main window's own menu handler; without a
    // main window the click does nothing.
    auto dragMode = [] {
        if (MainForm)
            MainForm->MnuOLEDragMode_Click();
    };

    // PopUp1.
    Bind(MnuCopy, [] {
        HideCompletion();
        KeypadHooks().CopyResult(0, QString());
    });
    Bind(MnuPaste, [] {
        HideCompletion();
        KeypadHooks().PasteToEntry(0, QString());
    });
    // The array passes the clicked item's index, 0 to 7, to the handler.
    MnuReport.Bind(&platform::Menu::Click, this, &FrmQXPopUp::MnuReport_Click);
    Bind(MnuOLEDragMode, ToggleOLEDragMode);
    Bind(MnuFormulaJoin, ToggleFormulaJoin);
    Bind(MnuTop, ToggleTopMost);
    Bind(MnuAllClear, [this] { MnuAllClear_Click(); });
    Bind(MnuClear, [this] { MnuClear_Click(); });
    Bind(MnuUndo, [this] { MnuUndo_Click(); });
    Bind(MnuEnv, command(c.ShowEnvDialog));
    Bind(MnuExEnv, command(c.ShowExEnvDialog));
    Bind(MnuClip, command(c.ShowClipDialog));
    Bind(MnuUserFun, command(c.ShowUserFunEditor));
    Bind(MnuPatternMatch, command(c.ShowPatternEditor));
    Bind(MnuRichMemo, command(c.ShowRichMemo));
    Bind(MnuExplanation, command(c.ShowHelp));
    Bind(MnuZolveCalc, command(c.ShowAboutBox));
    Bind(MnuHomepage, command(c.OpenHomePage));
    Bind(MnuRun, command(c.RunNewInstance));

    // PopUp2.
    Bind(MnuPaste20, PasteIntoActive);
    Bind(MnuPaste2, PasteIntoActive);
    Bind(MnuCut2, CutActive);
    Bind(MnuCopy2, CopyActiveText);
    MnuReport2.Bind(&platform::Menu::Click, this, &FrmQXPopUp::MnuReport_Click);
    Bind(MnuLoad2, ShowLoadSlots);
    Bind(MnuSave2, ShowSaveSlots);
    Bind(MnuOLEDragMode2, dragMode);
    Bind(MnuFormulaJoin2, ToggleFormulaJoin);
    Bind(MnuClear2, ClearActive);
    Bind(MnuUndo2, UndoActive);
    Bind(MnuCommentIns2, CommentOutFormula);
    Bind(MnuCommentDel2, UncommentFormula);
    // ToggleSelectAll is bound here and in PopUp3, and IndentActive here, in PopUp3 and in PopUp6,
    // all without an argument. The EditTarget set by the show procedure is what distinguishes
    // these menus.
    Bind(MnuAllSelect2, ToggleSelectAll);
    Bind(MnuIndent2, IndentActive);
    Bind(MnuUnIndent2, UnindentActive);
    Bind(MnuIndentAdjust2, ToggleIndentAdjust);
    Bind(MnuFind2, ShowFindDialog);
    Bind(MnuErrJump2, JumpToErrorLine);

    // PopUp3.
    Bind(MnuPaste3, [this] { MnuPaste3_Click(); });
    Bind(MnuPaste30, [this] { MnuPaste3_Click(); });
    // Cut, clear and undo are left to the function editor's own hooks, while copy and paste fetch
    // its box and go through the keypad service.
    Bind(MnuCut3, [] {
        HideCompletion();
        UserFunEditorHooks().Cut();
    });
    Bind(MnuClear3, [] {
        HideCompletion();
        UserFunEditorHooks().Clear();
    });
    Bind(MnuUndo3, [] {
        HideCompletion();
        UserFunEditorHooks().Undo();
    });
    Bind(MnuCopy3, [] {
        HideCompletion();
        if (FormulaBoxAccess* box = UserFunEditorHooks().EditorBox())
            KeypadHooks().CopySelText(*box);
    });
    Bind(MnuOLEDragMode3, [] { UserFunEditorHooks().MnuOLEDragMode_Click(); });
    Bind(MnuAutoUpdate3, [] { UserFunEditorHooks().MnuAutoUpdate_Click(); });
    Bind(MnuCommentIns3, [this] { MnuCommentIns3_Click(); });
    Bind(MnuCommentDel3, [this] { MnuCommentDel3_Click(); });
    Bind(MnuAllSelect3, ToggleSelectAll);
    Bind(MnuIndent3, IndentActive);
    Bind(MnuUnIndent3, UnindentActive);
    Bind(MnuIndentAdjust3, ToggleIndentAdjust);
    Bind(MnuFind3, [this] { MnuFind3_Click(); });
    Bind(MnuErrJump3, [this] { MnuErrJump3_Click(); });

    // PopUp4.
    Bind(MnuCopy4, [] { KeypadHooks().CopyCheckedMem(MemoryPopupRow); });
    Bind(MnuPaste4, [] { KeypadHooks().PasteToCheckedMem(MemoryPopupRow, 0, QString()); });
    MnuReport4.Bind(&platform::Menu::Click, this, &FrmQXPopUp::MnuReport4_Click);
    Bind(MnuOLEDragMode4, dragMode);
    Bind(MnuClear4, [this] { MnuClear4_Click(); });
    // The memory menu shares its undo with the face menu: both swap the calculator state through
    // MnuUndo_Click.
    Bind(MnuUndo4, [this] { MnuUndo_Click(); });
    Bind(MnuMemo4, [] { OpenMemLabel(MemoryPopupRow); });

    // PopUp6: the rich edit's own commands (these do not close the completion list).
    Bind(MnuPaste60, [] { MemoHooks().Paste(); });
    Bind(MnuPaste6, [] { MemoHooks().Paste(); });
    Bind(MnuCut6, [] { MemoHooks().Cut(); });
    Bind(MnuCopy6, [] { MemoHooks().Copy(); });
    Bind(MnuClear6, [] { MemoHooks().Clear(); });
    Bind(MnuUndo6, [] { MemoHooks().Undo(); });
    Bind(MnuForeColor6, [] { MemoHooks().MemoTextColor(); });
    Bind(MnuBackColor6, [] { MemoHooks().MemoBackColor(); });
    Bind(MnuFont6, [] { MemoHooks().MemoFontDialog(); });
    Bind(MnuStrikeOut6, MemoStrikeOut);
    Bind(MnuUndecked6, MemoUndecked);
    // The argument selects the line style: 1 for the solid underline, 2 for the dashed one, as the
    // two captions say.
    Bind(MnuUnderLine60, [] { MemoUnderLine(1); });
    Bind(MnuUnderLine61, [] { MemoUnderLine(2); });
    Bind(MnuAllSelect6, ToggleSelectAllMemo);
    Bind(MnuIndent6, IndentActive);
    Bind(MnuUnIndent6, UnindentActive);
    Bind(MnuIndentAdjust6, [this] { MnuIndentAdjust6_Click(); });
    Bind(MnuFind6, [this] { MnuFind6_Click(); });
}

// Serves the face and text box menus. The index is handed on unchanged, unlike in
// MnuReport4_Click, which shifts it by 10.
void FrmQXPopUp::MnuReport_Click(int16_t index)
{
    // The statistics over the lines of the active formula editor.
    if (MainForm)
        MainForm->MnuReport_Click(index);
}

// Clears the message box if there is one, then the calculator, and also the formula text when
// JoinedMode holds.
void FrmQXPopUp::MnuAllClear_Click()
{
    HideCompletion();
    if (platform::TextBox* message = Editors().TxtMessage)
        message->SetText(QString());
    KeypadHooks().AllClear(1);
    if (JoinedMode())
        ClearFormulaText();
}

void FrmQXPopUp::MnuClear_Click()
{
    // Alpha mode is ended before the calculator is cleared, and only with direct input on, BarUp
    // at 1 and TextMode other than 2 or 3.
    if (DirectInput == 1 && BarUp == 1 && TextMode != 2 && TextMode != 3)
        EndAlphaMode(1);
    KeypadHooks().ClearCalc(1);
}

void FrmQXPopUp::MnuUndo_Click()
{
    HideCompletion();
    KeypadHooks().SwapCalcState(0, 1);
    // In joined mode the formula editor takes its undo step too, so that calculator and formula go
    // back together.
    if (JoinedMode())
        SetUndoEdit();
}

void FrmQXPopUp::MnuReport4_Click(int16_t index)
{
    HideCompletion();
    // The state is saved before the report runs, so the undo state holds the values from before
    // it.
    KeypadHooks().SaveUndoState();
    // Memory reports use the kinds 10 to 17: the fourth item, 最小値(&S), has index 3 and becomes
    // kind 13. The same kind goes to both calls so that the message matches the calculation.
    const int16_t kind = int16_t(10 + index);
    ReportMemories(kind);
    ShowReportMessage(kind);
}

void FrmQXPopUp::MnuClear4_Click()
{
    // Must come before ClearMemory; saved afterwards, the undo state would already lack the
    // cleared value.
    KeypadHooks().SaveUndoState();
    KeypadHooks().ClearMemory(MemoryPopupRow);
    // Only with NFaceFlag at 0 is the changed area copied to the screen here. Its position follows
    // the panel: with an origin of 100, 50 the first two arguments are 109 and 51.
    if (NFaceFlag == 0)
        FaceHooks().BlitToScreen(PanelOrigin[1][0] + 9, PanelOrigin[1][1] + 1, 178, 226);
}

void FrmQXPopUp::MnuPaste3_Click()
{
    HideCompletion();
    // Called while the box still holds its old text. The comment handlers below keep the same
    // order, backup first and edit second.
    UserFunEditorHooks().SetBackUpUserFun(0);
    if (FormulaBoxAccess* box = UserFunEditorHooks().EditorBox())
        KeypadHooks().PasteSelText(*box);
}

void FrmQXPopUp::MnuCommentIns3_Click()
{
    HideCompletion();
    UserFunEditorHooks().SetBackUpUserFun(0);
    if (FormulaBoxAccess* box = UserFunEditorHooks().EditorBox())
        CommentOutLines(*box);
    // Runs after the lines have changed, so the editor refreshes from the new text; it is called
    // even when there was no box to edit.
    UserFunEditorHooks().Update(0);
}

void FrmQXPopUp::MnuCommentDel3_Click()
{
    HideCompletion();
    UserFunEditorHooks().SetBackUpUserFun(0);
    if (FormulaBoxAccess* box = UserFunEditorHooks().EditorBox())
        UncommentLines(*box);
    UserFunEditorHooks().Update(0);
}

void FrmQXPopUp::MnuFind3_Click()
{
    HideCompletion();
    // Set again before the find dialog opens, so the dialog starts with the function editor as its
    // target. MnuFind6_Click does the same with 2 for the memo.
    EditTarget = 1;
    if (platform::Form* editor = UserFunctionHooks().UserFunEditorForm())
        PlacePopup(*editor, QStringLiteral("FrmQXFind"));
}

void FrmQXPopUp::MnuErrJump3_Click()
{
    HideCompletion();
    // The same condition enables the item in ShowEditorPopUp. Checking it again keeps
    // ErrorJumpLine from being used when neither error flag is 1.
    if (FunErr.Flag != 1 && CompileErr.Flag != 1)
        return;
    if (FormulaBoxAccess* box = UserFunEditorHooks().EditorBox())
        GotoLineEnd(*box, ErrorJumpLine);
}

void FrmQXPopUp::MnuIndentAdjust6_Click()
{
    // The toggle has to come first, because the next line passes the new value of IndentAdjust to
    // the memo.
    ToggleIndentAdjust();
    MemoHooks().CheckIndentAdjust(IndentAdjust);
}

void FrmQXPopUp::MnuFind6_Click()
{
    HideCompletion();
    EditTarget = 2;
    if (platform::Form* memo = MemoHooks().RichMemoForm())
        PlacePopup(*memo, QStringLiteral("FrmQXFind"));
}

// ---- The show procedures ----

void ShowPopUp1()
{
    FrmQXPopUp& f = FrmQXPopUpForm.Get();
    // The ticks are set at each opening because the same settings can be switched from other menus
    // as well.
    f.MnuFormulaJoin.SetChecked(FormulaJoin != 0);
    f.MnuOLEDragMode.SetChecked(OLEDragMode != 0);
    f.MnuTop.SetChecked(::Top != 0);
    Open(f.PopUp1);
}

// Opens PopUp2 for the main window's active text box on a right click. It returns without a menu
// if GetEditTarget reports a nonzero result, if there is no box, or if another button was used.
void ShowTextPopUp(int16_t button, int16_t mode)
{
    EditTarget = 0;
    // A new press starts from 0 before any early return, so a press that opens no menu cannot
    // leave the 2 of an earlier one behind.
    if (mode == 0)
        PopUpState = 0;
    FormulaBoxAccess* box = nullptr;
    if (GetEditTarget(box) != 0 || !box)
        return;
    if (button != 2) {
        PopUpState = 0;
        return;
    }
    if (mode == 0)
        PopUpState = 2;
    // The text boxes show no menu of their own; the box takes the focus before the menu opens.
    box->SetFocus();

    FrmQXPopUp& f = FrmQXPopUpForm.Get();
    const EditorControls& w = Editors();
    const QString text = box->Text();
    const QString selected = GetSelText(*box);
    // The box decides what is offered. The two formula boxes get comments, indents and statistics;
    // TxtMemo gets indents only; TxtMVal gets statistics only; another box gets none of these.
    const bool formula = SameBox(*box, w.TxtFormula) || SameBox(*box, w.TxtMFormula);
    f.MnuErrJump2.SetEnabled(CalcErr.Flag != 0);
    ShowSelectAllItem(f.MnuAllSelect2, text, text == selected);
    f.MnuCommentIns2.SetEnabled(formula);
    f.MnuCommentDel2.SetEnabled(formula);
    const bool indentable = formula || SameBox(*box, w.TxtMemo);
    f.MnuIndent2.SetEnabled(indentable);
    f.MnuIndentAdjust2.SetEnabled(indentable);
    f.MnuUnIndent2.SetEnabled(indentable);
    f.MnuCalc2.SetEnabled(formula || SameBox(*box, w.TxtMVal));
    f.MnuIndentAdjust2.SetChecked(IndentAdjust != 0);
    f.MnuCut2.SetEnabled(!selected.isEmpty());
    f.MnuCopy2.SetEnabled(!selected.isEmpty());
    ShowPasteItems(f.MnuPaste2, f.MnuPaste20, !selected.isEmpty());
    f.MnuFormulaJoin2.SetChecked(FormulaJoin != 0);
    f.MnuOLEDragMode2.SetChecked(OLEDragMode != 0);
    Open(f.PopUp2);
    // The menu took the release of the button that opened it: a right click opens one menu.
    PopUpState = 0;
}

// The counterpart of ShowTextPopUp for the function editor. There is just one box here, so comment
// and indent items need no check of the box kind and are simply enabled.
void ShowEditorPopUp(int16_t button, int16_t mode)
{
    EditTarget = 1;
    if (mode == 0)
        PopUpState = 0;
    FormulaBoxAccess* box = UserFunEditorHooks().EditorBox();
    if (!box || button != 2)
        return;
    if (mode == 0)
        PopUpState = 2;
    box->SetFocus();

    FrmQXPopUp& f = FrmQXPopUpForm.Get();
    const QString text = box->Text();
    const QString selected = GetSelText(*box);
    f.MnuErrJump3.SetEnabled(FunErr.Flag == 1 || CompileErr.Flag == 1);
    ShowSelectAllItem(f.MnuAllSelect3, text, text == selected);
    f.MnuCut3.SetEnabled(!selected.isEmpty());
    f.MnuCopy3.SetEnabled(!selected.isEmpty());
    ShowPasteItems(f.MnuPaste3, f.MnuPaste30, !selected.isEmpty());
    f.MnuIndentAdjust3.SetChecked(IndentAdjust != 0);
    f.MnuAutoUpdate3.SetChecked(UserFunEditorHooks().AutoUpdate() != 0);
    f.MnuOLEDragMode3.SetChecked(OLEDragMode != 0);
    for (platform::Menu* item : {&f.MnuCommentIns3, &f.MnuCommentDel3, &f.MnuIndent3, &f.MnuUnIndent3,
                                 &f.MnuIndentAdjust3, &f.MnuClear3, &f.MnuUndo3, &f.MnuFind3})
        item->SetEnabled(true);
    Open(f.PopUp3);
    PopUpState = 0;
}

// Sets only the drag mode tick; the row that the items act on is not passed in but taken from
// MemoryPopupRow.
void ShowPopUp4()
{
    FrmQXPopUp& f = FrmQXPopUpForm.Get();
    f.MnuOLEDragMode4.SetChecked(OLEDragMode != 0);
    Open(f.PopUp4);
}

// Takes no button or mode and leaves PopUpState alone, so the caller decides when the memo menu
// opens. Without a rich edit box it returns before the form is loaded.
void ShowMemoPopUp()
{
    EditTarget = 2;
    FormulaBoxAccess* box = MemoHooks().RichEditBox();
    if (!box)
        return;
    FrmQXPopUp& f = FrmQXPopUpForm.Get();
    const QString text = box->Text();
    const QString selected = GetSelText(*box);
    f.MnuIndentAdjust6.SetChecked(IndentAdjust != 0);
    f.MnuCut6.SetEnabled(!selected.isEmpty());
    f.MnuCopy6.SetEnabled(!selected.isEmpty());
    ShowPasteItems(f.MnuPaste6, f.MnuPaste60, !selected.isEmpty());
    ShowSelectAllItem(f.MnuAllSelect6, text, WholeMemoSelected(*box));
    Open(f.PopUp6);
}

// Stores functions only; the form itself is not created here but at the first opening or a load
// request.
void InstallPopupMenus()
{
    EditingHooks().ShowTextPopUp = ShowTextPopUp;
    EditingHooks().ShowEditorPopUp = ShowEditorPopUp;
    MainWindowHooks().ShowPopUp4 = ShowPopUp4;
    FaceHooks().ShowPopUp1 = ShowPopUp1;
    CommandHooks().ShowMemoPopUp = ShowMemoPopUp;
    RegisterFormUnloader(QStringLiteral("FrmQXPopUp"), [] { platform::Unload(FrmQXPopUpForm); });
    RegisterFormLoader(QStringLiteral("FrmQXPopUp"), [](bool load) -> platform::Form* {
        // With load false the caller only asks for the form as it stands, so a mere query does not
        // create it.
        return load ? &FrmQXPopUpForm.Get() : FrmQXPopUpForm.Loaded();
    });
}
