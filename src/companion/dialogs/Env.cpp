/*
 * Runs the settings dialog, which works on EnvCopy, a copy of the live EnvSettings. Loading takes
 * the copy, each activation fills the controls from it, and the control handlers write single
 * changes back to it. OK makes the copy live and applies it to the main window, which may be
 * unloaded and built anew on the way; Cancel just closes. Eight pages share one spot, and EnvPage
 * says which is shown while the tab strip, the scroll bar and the page button follow it.
 */
#include "companion/dialogs/Env.h"

#include <QStringList>
#include <algorithm>

#include "common/FaceInputHelpers.h"
#include "common/IniAccess.h"
#include "common/WindowMetrics.h"
#include "companion/core/CalculatorCore.h"
#include "companion/core/FormulaEvaluator.h"
#include "companion/dialogs/DialogPlacement.h"
#include "companion/dialogs/Sound.h"
#include "companion/dialogs/TaskBar.h"
#include "companion/windows/CompanionWindowState.h"
#include "companion/windows/MainWindowLifecycle.h"
#include "companion/windows/MainWindowMenus.h"
#include "companion/windows/MainWindowToolbar.h"
#include "companion/windows/ZolveCalc.h"
#include "platform/profile/Profile.h"
#include "platform/runtime/FileAccess.h"
#include "platform/runtime/FreshStart.h"
#include "platform/shell/Dialogs.h"
#include "platform/shell/NotWritten.h"

namespace companion {

// Counts from 0, as the page scroll bar does; the tab strip counts from 1, hence the + 1 and - 1
// wherever the two meet.
int16_t EnvPage = 0;

// A fresh start puts it back as the program starts with it.
static const platform::FreshStart fresh(EnvPage);
platform::FormRef<Env> EnvForm;

namespace {

// Colours hold red in the lowest byte and blue in the third, the reverse of the usual web
// notation.
constexpr platform::ColorRef kRed = 0x0000FF;
constexpr platform::ColorRef kBlue = 0xFF0000;
// The number of history lines carried over when OK builds the main window anew.
constexpr int kHistoryKept = 50;

// Sound bits of the Sound setting.
constexpr int16_t kSoundBegin = 1;
constexpr int16_t kSoundInput = 2;
constexpr int16_t kSoundEnd = 4;
constexpr int16_t kSoundSync = 64;
constexpr int16_t kSoundNostop = 128;

// A check box of a page: the caption, its colour and its row (0 the first).
void SetUpBox(platform::CheckBox& box, const QString& caption, int row,
              platform::ColorRef color = platform::ColorButtonText, double width = 3540)
{
    box.SetCaption(caption);
    // Rows are 350 twips apart: row 0 lies at 125 and row 5 at 1875.
    box.Move(120, 125 + 350 * row, width, 300);
    if (color != platform::ColorButtonText)
        box.SetForeColor(color);
}

}  // namespace

void SetCaptionByIndex(platform::CommandButton& button, const QString* captions, int count,
                       int index)
{
    // An index outside the list leaves the caption as it was.
    if (index < 0 || index >= count)
        return;
    button.SetCaption(captions[index]);
}

Env::Env() : Form(QStringLiteral("Env"))
{
    SetCaption(QStringLiteral("環境設定"));
    SetBorderStyle(platform::BorderFixedDialog);
    SetMinButton(false);
    SetMaxButton(false);
    SetShowInTaskbar(false);
    SetFontName(QStringLiteral("ＭＳ 明朝"));
    SetFontSize(9);
    LayOutControls();
    // Has to follow SetFontName, because it hands the dialog's font name to the controls.
    UseDialogFont(*this);

    Load.Bind(this, &Env::Form_Load);
    Activate.Bind(this, &Env::Form_Activate);
    QueryUnload.Bind(this, &Env::Form_QueryUnload);
    CmdPage.Click.Bind(this, &Env::CmdPage_Click);
    HscrPage.Change.Bind(this, &Env::HscrPage_Change);
    HscrPage.Scroll.Bind(this, &Env::HscrPage_Scroll);
    TabStrip2.Click.Bind(this, &Env::TabStrip2_Click);
    HScrTaxRate.Change.Bind(this, &Env::HScrTaxRate_Change);
    HScrTaxRate.Scroll.Bind(this, &Env::HScrTaxRate_Scroll);
    CmdToolbarPlace.Click.Bind(this, &Env::CmdToolbarPlace_Click);
    ChkSoundBegin.Bind(&platform::CheckBox::Click, this, &Env::ChkSoundBegin_Click);
    ChkSoundInput.Click.Bind(this, &Env::ChkSoundInput_Click);
    ChkSoundEnd.Bind(&platform::CheckBox::Click, this, &Env::ChkSoundEnd_Click);
    ChkSoundSync.Click.Bind(this, &Env::ChkSoundSync_Click);
    ChkSoundNostop.Click.Bind(this, &Env::ChkSoundNostop_Click);
    CmdSoundBegin.Click.Bind(this, &Env::CmdSoundBegin_Click);
    CmdSoundInput.Click.Bind(this, &Env::CmdSoundInput_Click);
    CmdSoundEnd.Click.Bind(this, &Env::CmdSoundEnd_Click);
    CmdFirst.Click.Bind(this, &Env::CmdFirst_Click);
    CmdOK.Click.Bind(this, &Env::CmdOK_Click);
    CmdCancel.Click.Bind(this, &Env::CmdCancel_Click);
    for (const SlotBox& entry : SlotBoxes()) {
        platform::CheckBox* box = entry.Box;
        const int slot = entry.Slot;
        // The box pointer and slot are captured by value, because the table entry is gone once the
        // loop ends; the box itself is a member and stays.
        box->Click.Bind([this, box, slot] {
            // Without this test, filling the controls would write back what the box shows: a
            // stored 2 is shown as a tick and would become 1.
            if (!filling_)
                EnvCopy.Slot(slot) = box->Value();
        });
    }
}

// The single table that ties check boxes to setting slots; both the click handlers and
// LoadEnvControls run through it, so a box added here is filled and written alike. The sound boxes
// are absent because they share the bits of one setting, and ChkFormulaClear because it is an
// action and not a setting.
std::array<Env::SlotBox, 24> Env::SlotBoxes()
{
    return {{
        {&ChkBeginPaste, 21}, {&ChkRestore, 18},     {&ChkSendQx, 24},     {&ChkSecurity, 29},
        {&ChkStationStart, 15}, {&ChkPriority, 20},  {&ChkConstant, 28},   {&ChkClipForm, 9},
        {&ChkClipSize, 10},   {&ChkEqualCopy, 23},   {&ChkStation, 14},    {&ChkFormulaVsbl, 19},
        {&ChkCaptionVsbl, 25}, {&ChkMenuVsbl, 26},   {&ChkAutoParEnbl, 16}, {&ChkToolBarVsbl, 32},
        {&ChkTopWin, 0},      {&ChkKeyVsbl, 13},     {&ChkHintVsbl, 11},   {&ChkMemoVsbl, 12},
        {&ChkCmaEnbl, 1},     {&ChkCmaFormula, 4},   {&ChkEndCopy, 22},    {&ChkSave, 17},
    }};
}

void Env::LayOutControls()
{
    static const char16_t* const kTabs[] = {u"起動", u"計算", u"ｸﾘｯﾌﾟﾎﾞｰﾄﾞ", u"ﾕｰｻﾞｰｲﾝﾀｰﾌｪｲｽ",
                                            u"画面", u"その他", u"ｻｳﾝﾄﾞ", u"終了"};
    // The order of the tabs is the order of FraPage, since the page number is taken from the tab's
    // position.
    for (const char16_t* tab : kTabs)
        TabStrip2.AddTab(QString::fromUtf16(tab));
    for (platform::Frame& page : FraPage) {
        page.SetBorderStyle(0);
        page.SetCaption(QString());
    }
    // The start and end sounds each have two boxes, one on the sound page and this second one on
    // the start or end page; their click handlers keep each pair equal.
    ChkSoundBegin[1].SetContainer(&FraPage[0]);
    ChkSoundEnd[1].SetContainer(&FraPage[7]);

    // Page 0 起動
    SetUpBox(ChkBeginPaste, QStringLiteral("(&1)起動時に貼り付けを実行する"), 0);
    SetUpBox(ChkRestore, QStringLiteral("(&2)起動時に状態を復元する"), 1, kBlue);
    SetUpBox(ChkSendQx, QStringLiteral("(&3)ｿﾞﾙﾍﾞ電卓起動時にデータを送る"), 2, kBlue);
    SetUpBox(ChkSecurity, QStringLiteral("(&4)起動時にｾｷｭﾘﾃｨﾁｪｯｸを実行する"), 3);
    SetUpBox(ChkSoundBegin[1], QStringLiteral("(&5)起動時に音を出力する"), 4);
    SetUpBox(ChkStationStart, QStringLiteral("(&6)常駐時も起動する"), 5);
    // Page 1 計算
    SetUpBox(ChkPriority, QStringLiteral("(&1)計算の優先順位を有効にする"), 0, kRed);
    SetUpBox(ChkConstant, QStringLiteral("(&2)コンスタント計算を有効にする"), 1);
    LblExcise[0].SetCaption(QStringLiteral("消費税の税率を"));
    LblExcise[0].SetForeColor(kRed);
    LblExcise[0].Move(120, 900, 1320, 285);
    LblTaxRate.SetCaption(QStringLiteral("０"));
    LblTaxRate.SetForeColor(kBlue);
    LblTaxRate.SetAlignment(platform::AlignCenter);
    LblTaxRate.Move(1440, 900, 480, 285);
    LblExcise[1].SetCaption(QStringLiteral("％にする"));
    LblExcise[1].SetForeColor(kRed);
    LblExcise[1].Move(1920, 900, 1200, 285);
    HScrTaxRate.SetMin(0);
    // The same range as the clamp in LoadEnvControls; the two must change together.
    HScrTaxRate.SetMax(99);
    HScrTaxRate.SetLargeChange(5);
    HScrTaxRate.Move(120, 1200, 3450, 285);
    // Page 2 ｸﾘｯﾌﾟﾎﾞｰﾄﾞ
    SetUpBox(ChkClipForm, QStringLiteral("(&1)書式付きでコピーする"), 0);
    SetUpBox(ChkClipSize, QStringLiteral("(&2)全角文字でコピーする"), 1);
    SetUpBox(ChkEqualCopy, QStringLiteral("(&3)計算後にコピーを実行する"), 2);
    // Page 3 ﾕｰｻﾞｰｲﾝﾀｰﾌｪｲｽ
    SetUpBox(ChkStation, QStringLiteral("(&1)ゾルベ電卓Ｍを常駐する"), 0);
    SetUpBox(ChkFormulaVsbl, QStringLiteral("(&2)数式バーを表示する"), 1, kBlue);
    SetUpBox(ChkCaptionVsbl, QStringLiteral("(&3)タイトルバーを表示する"), 2, kBlue);
    SetUpBox(ChkMenuVsbl, QStringLiteral("(&4)メニューバーを表示する"), 3, kBlue);
    SetUpBox(ChkAutoParEnbl, QStringLiteral("(&5)自動括弧入力を有効にする"), 4, kBlue);
    // Narrower than the other boxes, to end at 120 + 2700 = 2820 and leave room for the placement
    // button at 2865 in the same row.
    SetUpBox(ChkToolBarVsbl, QStringLiteral("(&6)ツールバーを表示する"), 5,
             platform::ColorButtonText, 2700);
    CmdToolbarPlace.Move(2865, 1875, 660, 360);
    // Page 4 画面
    SetUpBox(ChkTopWin, QStringLiteral("(&1)画面を常時トップに表示する"), 0);
    SetUpBox(ChkKeyVsbl, QStringLiteral("(&2)キー情報を付加する"), 1, kBlue);
    SetUpBox(ChkHintVsbl, QStringLiteral("(&3)ボタンヒントを表示する"), 2, kBlue);
    SetUpBox(ChkMemoVsbl, QStringLiteral("(&4)メモを表示する"), 3, kBlue);
    // Page 5 その他
    SetUpBox(ChkCmaEnbl, QStringLiteral("(&1)カンマ３桁区切を有効にする"), 0, kBlue);
    SetUpBox(ChkCmaFormula, QStringLiteral("(&2)３桁区切を数式まで反映させる"), 1, kBlue);
    SetUpBox(ChkFormulaClear, QStringLiteral("(&3)最近使った数式履歴を消去する"), 2, kRed);
    // Page 6 ｻｳﾝﾄﾞ: a box without caption beside each button, the two options below.
    const double soundRows[] = {165, 705, 1230};
    platform::CheckBox* soundBoxes[] = {&ChkSoundBegin[0], &ChkSoundInput, &ChkSoundEnd[0]};
    platform::CommandButton* soundButtons[] = {&CmdSoundBegin, &CmdSoundInput, &CmdSoundEnd};
    const char16_t* soundCaptions[] = {u"起動時の音を設定する", u"入力時の音を設定する",
                                       u"終了時の音を設定する"};
    for (int i = 0; i < 3; ++i) {
        soundBoxes[i]->SetCaption(QString());
        soundBoxes[i]->Move(120, soundRows[i], 300, 405);
        soundButtons[i]->SetCaption(QString::fromUtf16(soundCaptions[i]));
        soundButtons[i]->Move(480, soundRows[i], 3090, 405);
    }
    ChkSoundSync.SetCaption(QStringLiteral("同期的に再生する"));
    ChkSoundSync.Move(120, 1755, 1800, 300);
    ChkSoundNostop.SetCaption(QStringLiteral("非優先的"));
    ChkSoundNostop.Move(2040, 1755, 1500, 300);
    // Page 7 終了
    SetUpBox(ChkEndCopy, QStringLiteral("(&1)終了時にコピーを実行する"), 0);
    SetUpBox(ChkSave, QStringLiteral("(&2)終了時の状態を保存する"), 1, kBlue);
    SetUpBox(ChkSoundEnd[1], QStringLiteral("(&3)終了時に音を出力する"), 2);

    CmdPage.Move(240, 780, 900, 285);
    CmdCancel.SetCaption(QStringLiteral("ｷｬﾝｾﾙ"));
    CmdCancel.Move(240, 1215, 900, 315);
    CmdOK.SetCaption(QStringLiteral("&OK"));
    CmdOK.Move(240, 1650, 900, 315);
    CmdFirst.SetCaption(QStringLiteral("初期化"));
    CmdFirst.Move(240, 3150, 900, 315);
    HscrPage.SetMin(0);
    // One position for each of the eight pages, as HscrPage_Change takes the value directly as the
    // page number.
    HscrPage.SetMax(7);
    HscrPage.Move(1305, 780, 3660, 285);
    platform::Label& ver = LblVer[0];
    // Form_Load derives the size of the tab strip from this position and width.
    ver.Move(105, 3765, 5100, 600);
    ver.SetFontSize(12);
    ver.SetFontItalic(true);
    ver.SetForeColor(platform::RGB(255, 255, 255));
    ver.SetBackColor(platform::RGB(128, 128, 128));
    ver.SetAlignment(platform::AlignCenter);
}

// ---------------------------------------------------------------------------------------------
// Lifecycle.

void Env::Form_Load()
{
    // The size is set ahead of PlaceDialog below, which needs it to keep the dialog inside the
    // work area.
    SetHeight(4905);
    SetWidth(5400);
    for (platform::Frame& page : FraPage)
        page.Move(1260, 1155, 3780, 2385);
    platform::Label& ver = LblVer[0];
    // With the label 5100 wide and at 3765, the strip is 5042 wide and 3647 high. It ends at 30 +
    // 3647 = 3677, 88 above the label.
    TabStrip2.Move(128, 30, ver.Width() - 58, ver.Top() - 88 - 30);
    if (ZolveCalc* main = MainWindow())
        PlaceDialog(*main, *this);
    EnvPage = 0;
    ver.SetCaption(CompanionVersionText);
    // The copy is taken once for each loading of the dialog. Edits live in it until OK, so leaving
    // the dialog for another window does not lose them.
    EnvCopy = EnvSettings;
    for (int i = 0; i < 8; ++i)
        PageCaptions[i] = QStringLiteral("ﾍﾟｰｼﾞ") + QString::number(i + 1);
    PageCaptions[8].clear();
    PlaceCaptions = {QStringLiteral("下"), QStringLiteral("上")};
    ShowEnvPage(EnvPage);
}

void Env::Form_Activate()
{
    // Runs at each activation, also on the way back from another window, so the controls are
    // filled from EnvCopy and not from EnvSettings.
    NoteDialogActivated();
    LoadEnvControls();
    // Staying resident needs an icon in the notification area, which Windows has only from version
    // 4 on.
    if (WindowsMajor < 4)
        ChkStation.SetEnabled(false);
}

// The sound chooser is opened from here and goes when this dialog closes, by whichever button. The
// cancel argument is left alone, so closing is not held up.
void Env::Form_QueryUnload(int16_t&, int16_t) { platform::Unload(SoundForm); }

void Env::LoadEnvControls()
{
    // A value the controls cannot show is shown in their range (a box ticked for any value but
    // 0, the rate bar held to 0..99, the placement "上" for any value but 0) and left as it is
    // in EnvCopy until the user changes it.
    filling_ = true;
    // Any value but 0 becomes a tick; EnvCopy itself keeps the stored value because filling_ is
    // set.
    for (const SlotBox& entry : SlotBoxes())
        entry.Box->SetValue(EnvCopy.Slot(entry.Slot) != 0 ? 1 : 0);
    const int16_t sound = EnvCopy.Sound;
    // Turns one bit of the sound setting into a box value. With a setting of 5 the begin and end
    // boxes are ticked and the input box is not.
    const auto bit = [sound](int16_t mask) { return int16_t((sound & mask) != 0 ? 1 : 0); };
    ChkSoundBegin[0].SetValue(bit(kSoundBegin));
    ChkSoundBegin[1].SetValue(bit(kSoundBegin));
    ChkSoundInput.SetValue(bit(kSoundInput));
    ChkSoundEnd[0].SetValue(bit(kSoundEnd));
    ChkSoundEnd[1].SetValue(bit(kSoundEnd));
    ChkSoundSync.SetValue(bit(kSoundSync));
    ChkSoundNostop.SetValue(bit(kSoundNostop));
    HScrTaxRate.SetValue(std::clamp<int32_t>(EnvCopy.TaxRate, 0, 99));
    // Called directly so that the label is right even if setting the value raised no Change. A
    // stored rate of 120 is shown as 99, and filling_ keeps the 120 in EnvCopy.
    HScrTaxRate_Change();
    // Keeps the current page when the dialog is activated again.
    HscrPage.SetValue(EnvPage);
    SetCaptionByIndex(CmdToolbarPlace, PlaceCaptions.data(), 2, EnvCopy.ToolbarPlace != 0 ? 1 : 0);
    // The request to clear the history is not part of EnvCopy, so it starts unticked at each
    // filling.
    ChkFormulaClear.SetValue(0);
    // Must be the last step: while the flag is set, changes made by the user would not reach
    // EnvCopy.
    filling_ = false;
}

// ---------------------------------------------------------------------------------------------
// Pages.

void Env::ShowEnvPage(int16_t page)
{
    // The frames lie on top of each other, so all are hidden before one is shown; a page outside
    // 0..7 leaves all of them hidden.
    for (int i = 0; i < 8; ++i)
        FraPage[i].SetVisible(false);
    if (page >= 0 && page <= 7)
        FraPage[page].SetVisible(true);
    SetCaptionByIndex(CmdPage, PageCaptions.data(), 9, page);
}

void Env::CmdPage_Click()
{
    if (EnvPage >= 0 && EnvPage <= 7)
        FraPage[EnvPage].SetVisible(false);
    CycleUp(EnvPage, 0, 7);
    // Moving the bar may run HscrPage_Change in turn. That is harmless to the state, as it reads
    // back the page number just set.
    HscrPage.SetValue(EnvPage);
    TabStrip2.SetSelectedIndex(int16_t(EnvPage + 1));
    ShowEnvPage(EnvPage);
}

void Env::HscrPage_Change()
{
    EnvPage = int16_t(HscrPage.Value());
    ShowEnvPage(EnvPage);
    TabStrip2.SetSelectedIndex(int16_t(EnvPage + 1));
}

// Follows the thumb while it is being dragged, not only when it is let go.
void Env::HscrPage_Scroll() { HscrPage_Change(); }

void Env::TabStrip2_Click()
{
    // The first tab has index 1, so the third tab gives page 2.
    EnvPage = int16_t(TabStrip2.SelectedIndex() - 1);
    ShowEnvPage(EnvPage);
    HscrPage.SetValue(EnvPage);
}

// ---------------------------------------------------------------------------------------------
// Controls that edit EnvCopy.

void Env::HScrTaxRate_Change()
{
    // While the controls are being filled only the label follows; the bar may show a clamped value
    // that must not replace the stored one.
    if (!filling_)
        EnvCopy.TaxRate = int16_t(HScrTaxRate.Value());
    LblTaxRate.SetCaption(ToFullWidth_MI(QString::number(HScrTaxRate.Value())));
}

void Env::HScrTaxRate_Scroll() { HScrTaxRate_Change(); }

void Env::CmdToolbarPlace_Click()
{
    // A stored value other than 0 or 1 counts as 1, and the click then replaces it by a value in
    // range.
    int16_t place = EnvCopy.ToolbarPlace != 0 ? 1 : 0;
    CycleUp(place, 0, 1);
    EnvCopy.ToolbarPlace = place;
    SetCaptionByIndex(CmdToolbarPlace, PlaceCaptions.data(), 2, place);
}

void Env::SetSoundBit(int16_t value, int16_t bit)
{
    if (filling_)
        return;
    // Changes one bit and leaves the other sound options alone: clearing the input bit in 7 gives
    // 7 & 253 = 5, and setting the sync bit in 5 gives 69.
    if (value != 0)
        EnvCopy.Sound = int16_t(EnvCopy.Sound | bit);
    else
        EnvCopy.Sound = int16_t(EnvCopy.Sound & (0xFF & ~bit));
}

void Env::ChkSoundBegin_Click(int16_t Index)
{
    // Index is 0 or 1, so 1 - Index is the twin box. If the twin's own Click runs in turn, both
    // boxes already agree.
    ChkSoundBegin[1 - Index].SetValue(ChkSoundBegin[Index].Value());
    // Box 0 can be read whichever box was clicked, because the pair has just been made equal.
    SetSoundBit(ChkSoundBegin[0].Value(), kSoundBegin);
}

void Env::ChkSoundInput_Click() { SetSoundBit(ChkSoundInput.Value(), kSoundInput); }

void Env::ChkSoundEnd_Click(int16_t Index)
{
    // The same mirroring as for the start sound, here between the sound page and the end page.
    ChkSoundEnd[1 - Index].SetValue(ChkSoundEnd[Index].Value());
    SetSoundBit(ChkSoundEnd[0].Value(), kSoundEnd);
}

void Env::ChkSoundSync_Click() { SetSoundBit(ChkSoundSync.Value(), kSoundSync); }
void Env::ChkSoundNostop_Click() { SetSoundBit(ChkSoundNostop.Value(), kSoundNostop); }

void Env::OpenSoundChooser(int16_t slot)
{
    // Set before the chooser is fetched, so that the slot is in place whenever the chooser reads
    // it. 0 is the start sound, 1 the input sound and 2 the end sound.
    SoundSlot = slot;
    SetTopMost_MI(SoundForm.Get(), EnvSettings.TopWin, 1);
}

void Env::CmdSoundBegin_Click() { OpenSoundChooser(0); }
void Env::CmdSoundInput_Click() { OpenSoundChooser(1); }
void Env::CmdSoundEnd_Click() { OpenSoundChooser(2); }

void Env::CmdFirst_Click()
{
    // Only the copy gets the defaults; the live settings stay until OK, and Cancel still drops the
    // change.
    FillDefaultEnvironment(EnvCopy);
    LoadEnvControls();
}

// ---------------------------------------------------------------------------------------------
// OK and Cancel.

void Env::CmdOK_Click()
{
    EnvSettingsRecord& live = EnvSettings;
    // The comparisons must come before the copy is made live, since afterwards both sides would be
    // equal.
    const bool stationChanged = live.Station != EnvCopy.Station;
    const bool reload = live.CaptionVsbl != EnvCopy.CaptionVsbl;
    const bool reformat = live.CmaEnbl != EnvCopy.CmaEnbl || live.CmaFormula != EnvCopy.CmaFormula;
    live = EnvCopy;

    ZolveCalc& main = ZolveCalcForm.Get();
    // Done ahead of the reload below, so that a cleared history is not carried over into the new
    // window.
    if (ChkFormulaClear.Value() != 0)
        companion::CboFormula().ClearList();

    // Only a real change touches the icon; adding it again at each OK is avoided this way.
    if (stationChanged) {
        if (live.Station == 1) {
            // Never resident without an icon: the window could not be reached again.
            if (!AddNotifyIcon())
                live.Station = 0;
        } else if (live.Station == 0) {
            DeleteNotifyIcon();
        }
    }

    const QString& formula = KeypadState[0].Formula;
    // The live settings are already the new ones here, so FormatFormula groups the old lines by
    // the new rule, or leaves them ungrouped.
    if (main.CboFormula.ListCount() >= 1 && reformat) {
        for (int i = 0; i < main.CboFormula.ListCount(); ++i)
            main.CboFormula.SetList(i, FormatFormula(RemoveSeparators_MI(main.CboFormula.List(i))));
        if (!formula.isEmpty())
            main.CboFormula.SetText(FormatFormula(RemoveSeparators_MI(formula)));
    }

    // A changed title bar setting takes effect by unloading the main window and fetching it again.
    if (reload) {
        QStringList history;
        // The lines go with the window, so they are saved first. The loop asks for 50 lines
        // whatever the list holds, and empty ones are skipped when the list is refilled.
        for (int i = 0; i < kHistoryKept; ++i)
            history << main.CboFormula.List(i);
        // The position and the load phase have to be set before the window is unloaded, while the
        // old position can still be read.
        ReloadLeft = float(main.Left());
        ReloadTop = float(main.Top());
        LoadPhase = 2;
        // The reference main must not be used from here on; the code below fetches the window
        // again through ZolveCalcForm.
        platform::Unload(ZolveCalcForm);
        for (const QString& item : history) {
            if (!item.isEmpty())
                ZolveCalcForm.Get().CboFormula.AddItem(item);
        }
    }

    // From here on the steps run with or without a reload, and act on the window that exists now.
    SetTopMost_MI(ZolveCalcForm.Get(), live.TopWin, 1);
    LayoutMainWindow(live.FormulaVsbl, live.ToolbarVsbl, live.ToolbarPlace);
    // Enters "=" again for a formula in the keypad state, now under the new settings, such as a
    // changed operator priority.
    if (!KeypadState[0].Formula.isEmpty())
        EnterFormulaOperator(QStringLiteral("="));
    // (Not into a settings file left as it is: its writes are refused.) A file that could not
    // be written is told at once.
    const QStringList failed = platform::FailedWrites([&live] {
        const platform::ProfileWriteScope oneWrite;
        // Of the settings, only Save and Restore are written to the settings file by this handler.
        WriteIniValue(QStringLiteral("ENVIRONMENT"), QStringLiteral("Save"), IniPath, int32_t(live.Save));
        WriteIniValue(QStringLiteral("ENVIRONMENT"), QStringLiteral("Restore"), IniPath, int32_t(live.Restore));
    });
    platform::shell::TellNotWritten(failed, QStringLiteral("ゾルベ電卓Ｍ"), ZolveCalcForm.Get().Widget());
    ShowMenuBar(live.MenuVsbl);
    ShowToolbar(live.ToolbarVsbl);
    // Unloading comes last, because the steps above still read the dialog's controls.
    platform::Unload(*this);
}

// EnvCopy is simply left behind; the next loading overwrites it from the live settings.
void Env::CmdCancel_Click() { platform::Unload(*this); }

}  // namespace companion
