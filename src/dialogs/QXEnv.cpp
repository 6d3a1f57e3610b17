/*
 * Edits the general settings on a private copy, and the live settings change when OK commits it.
 * Form_Load fills the lists and marks the copy as due, the first Form_Activate takes it, and
 * EnvDialogRefresh shows it. The digit and comma settings exist once per calculator base, and
 * ListBase tells which of the five columns the controls show. EnvDialogCommit clamps all five
 * columns, commits, saves, applies the bars to the face and unloads. Two layouts serve the two
 * faces, one in twips and one in pixels.
 */
#include "dialogs/QXEnv.h"

#include <algorithm>

#include "common/FaceInputHelpers.h"
#include "common/CalcWindow.h"
#include "common/IniAccess.h"
#include "common/Settings.h"
#include "common/Startup.h"
#include "common/TextHelpers.h"
#include "common/WindowHelpers.h"
#include "common/WindowMetrics.h"
#include "common/services/FaceServices.h"
#include "dialogs/DialogLayout.h"
#include "keypad/Keypad.h"
#include "mainwin/PopupPlacement.h"
#include "platform/profile/Profile.h"
#include "platform/runtime/FileAccess.h"

platform::FormRef<QXEnv> QXEnvForm;

namespace {

constexpr platform::ColorRef kOptionBack = 0xFF8080;
constexpr platform::ColorRef kOptionFore = 0x800000;
constexpr platform::ColorRef kBoxBack = 0xC00000;
constexpr platform::ColorRef kWhite = 0xFFFFFF;
constexpr platform::ColorRef kTaxRateFore = 0xFF0000;
constexpr platform::ColorRef kExciseFore = 0x0000FF;
// The client area: 6255 x 6455 twips on the skinned face, 416 x 422 pixels on the fixed face.
constexpr double kSkinnedClientWidth = 6255;
constexpr double kSkinnedClientHeight = 6455;
constexpr int kFixedClientWidth = 416;
constexpr int kFixedClientHeight = 422;
// The gap between two time options (twips).
constexpr double kTimeOptionGap = 26;

}  // namespace

QXEnv::QXEnv() : Form(QStringLiteral("QXEnv"))
{
    MakeDialogWindow(*this, QStringLiteral(" 環境設定"));
    SetFontName(DialogFontName);
    SetClientSize(*this, kSkinnedClientWidth, kSkinnedClientHeight);

    // ---- The design (the skinned face's layout) ----
    const std::vector<ControlPlace> design = {
        {&ImgOK, 450, 330, 1215, 435, 0},
        {&CmdCancel, 1980, 330, 1215, 435, 14.25},
        {&CmdFirst, 1995, 1020, 1215, 435, 12},
        {&LblScreen, 3630, 120, 2415, 315, 12},
        {&ShpScreen, 3600, 90, 2475, 1635, 0},
        {&CmdBarVsbl[0], 4050, 510, 1585, 345, 11.25},
        {&CmdBarVsbl[1], 4050, 1320, 1585, 345, 11.25},
        {&CmdBarVsbl[2], 3720, 510, 345, 1155, 11.25},
        {&CmdBarVsbl[3], 5625, 510, 345, 1155, 11.25},
        {&LblOpr, 4125, 930, 195, 315, 9},
        {&LblDisplay, 4380, 930, 1155, 315, 9},
        {&Shape[0], 180, 1830, 5895, 555, 0},
        {&Shape[1], 180, 2370, 5895, 585, 0},
        {&Shape[2], 180, 2940, 5895, 555, 0},
        {&Shape[3], 180, 3480, 5895, 555, 0},
        {&Shape[4], 180, 4020, 5895, 585, 0},
        {&Shape[5], 180, 4590, 5895, 570, 0},
        {&Shape[6], 180, 5145, 5895, 570, 0},
        {&Shape[7], 180, 5700, 5895, 570, 0},
        {&LblCsr, 270, 1980, 2235, 315, 11.25},
        {&LblPause, 270, 2550, 2235, 315, 11.25},
        {&LblInteger, 270, 3120, 2175, 315, 11.25},
        {&LblDecimal, 270, 3660, 2205, 315, 11.25},
        {&LblOutResult, 270, 4200, 2175, 315, 11.25},
        {&LblTax, 270, 4770, 2145, 315, 11.25},
        {&LblExpand, 285, 5325, 2085, 315, 11.25},
        {&LblSave, 300, 5880, 2055, 315, 11.25},
        {&CboCsr, 2700, 1950, 3285, -1, 12},
        {&CmdCmaEnbl, 2700, 2460, 975, 405, 11.25},
        {&CboCmaFig, 3780, 2490, 1095, -1, 12},
        {&CmdCmaForm, 5010, 2460, 975, 405, 11.25},
        // The time options and their hint lie right of the client area until the layout runs.
        {&OptTimeMode[3], 6500, 2490, 368, 368, 11.25},
        {&OptTimeMode[2], 6900, 2490, 368, 368, 11.25},
        {&OptTimeMode[1], 7300, 2490, 368, 368, 11.25},
        {&OptTimeMode[0], 7700, 2490, 368, 368, 11.25},
        {&LblTimeHint, 8100, 2490, 1620, 390, 9},
        {&Lbl[0], 2700, 3030, 495, 390, 0},
        {&LblIn[0], 2760, 3120, 480, 285, 9.75},
        {&CboIntIn, 3210, 3030, 1095, -1, 12},
        {&Lbl[1], 4380, 3030, 495, 405, 0},
        {&LblOut[0], 4440, 3120, 465, 285, 9.75},
        {&CboIntOut, 4890, 3030, 1095, -1, 12},
        {&Lbl[2], 2700, 3570, 495, 390, 0},
        {&LblIn[1], 2760, 3660, 495, 285, 9.75},
        {&CboDecIn, 3210, 3570, 1095, -1, 12},
        {&Lbl[3], 4380, 3570, 495, 375, 0},
        {&LblOut[1], 4440, 3660, 525, 285, 9.75},
        {&CboDecOut, 4890, 3570, 1095, -1, 12},
        {&CboOutResult, 2700, 4140, 3285, -1, 12},
        {&LblTaxRate, 2880, 4800, 465, 225, 10.5},
        {&LblExcise, 3375, 4785, 1425, 225, 11.25},
        {&HScrTaxRate, 4575, 4710, 1380, 345, 0},
        {&CmdExpand, 2715, 5235, 3255, 405, 11.25},
        {&CmdSave, 2715, 5790, 3255, 405, 11.25},
    };
    PlaceInTwips(design, DialogFontName);
    // The divider between captions and controls stays just inside the frames, which span 1830 to
    // 5700 + 570 = 6270.
    Line1.SetPoints(2580, 1845, 2580, 6250);

    // ---- Captions and colours ----
    CmdCancel.SetCaption(QStringLiteral("ｷｬﾝｾﾙ"));
    CmdFirst.SetCaption(QStringLiteral("初期化"));
    LblScreen.SetCaption(QStringLiteral("境界設定"));
    LblScreen.SetBorderStyle(1);
    LblScreen.SetAlignment(platform::AlignCenter);
    for (platform::Label* label : {&LblOpr, &LblDisplay}) {
        label->SetBackColor(platform::ColorWindowBackground);
        label->SetBorderStyle(1);
    }
    const QString rowCaptions[] = {QStringLiteral("カーソルラバー"), QStringLiteral("カンマ区切り"),
                                   QStringLiteral("整数部桁数"),     QStringLiteral("小数部桁数"),
                                   QStringLiteral("計算結果の処理"), QStringLiteral("消費税の税率"),
                                   QStringLiteral("拡張機能をＯＮ"), QStringLiteral("終了時保存")};
    // Labels and captions are paired by position, so both arrays must keep the same order and
    // length.
    platform::Label* rowLabels[] = {&LblCsr, &LblPause, &LblInteger, &LblDecimal,
                                    &LblOutResult, &LblTax, &LblExpand, &LblSave};
    for (int i = 0; i < 8; ++i) {
        rowLabels[i]->SetCaption(rowCaptions[i]);
        rowLabels[i]->SetBackStyle(0);
        rowLabels[i]->SetForeColor(platform::ColorWindowText);
    }
    // The position is the time level that gets stored: 0 seconds, 1 minutes, 2 hours, 3 days. On
    // screen the order is reversed, with days on the left.
    const QString timeCaptions[] = {QStringLiteral("秒"), QStringLiteral("分"), QStringLiteral("時"),
                                    QStringLiteral("日")};
    for (int i = 0; i < 4; ++i) {
        // Each time level is a small square: it shows its caption as a button that stays down.
        OptTimeMode[i].SetStyle(1);
        OptTimeMode[i].SetCaption(timeCaptions[i]);
        OptTimeMode[i].SetBackColor(kOptionBack);
        OptTimeMode[i].SetForeColor(kOptionFore);
    }
    LblTimeHint.SetCaption(QStringLiteral("ランプボタン右クリック"));
    // The hint is longer than its box is wide: it breaks onto a second line.
    LblTimeHint.SetWordWrap(true);
    // The boxes are empty coloured backings. The transparent LblIn and LblOut labels lie over them
    // and carry the words.
    for (int i = 0; i < 4; ++i) {
        Lbl[i].SetBackColor(kBoxBack);
        Lbl[i].SetBorderStyle(1);
        Lbl[i].SetCaption(QString());
    }
    for (int i = 0; i < 2; ++i) {
        LblIn[i].SetCaption(QStringLiteral("入力"));
        LblOut[i].SetCaption(QStringLiteral("出力"));
        for (platform::Label* label : {&LblIn[i], &LblOut[i]}) {
            label->SetForeColor(kWhite);
            label->SetBackStyle(0);
        }
    }
    LblTaxRate.SetCaption(QStringLiteral("０"));
    LblTaxRate.SetForeColor(kTaxRateFore);
    LblTaxRate.SetAlignment(platform::AlignRight);
    LblTaxRate.SetBackStyle(0);
    LblExcise.SetCaption(QStringLiteral("％にする"));
    LblExcise.SetForeColor(kExciseFore);
    LblExcise.SetBackStyle(0);
    // The rate is a whole percentage, so the scroll bar's range is also the range of values the
    // user can choose.
    HScrTaxRate.SetMin(0);
    HScrTaxRate.SetMax(99);
    ImgOK.SetBackColor(kWhite);
    ImgOK.SetBorderStyle(0);

    // ---- Tab order ----
    SetTabOrder({&ImgOK,          &CmdCancel,      &CmdFirst,       &CmdBarVsbl[2],
                                  &CmdBarVsbl[0],  &CmdBarVsbl[3],  &CmdBarVsbl[1],  &CboCsr,
                                  &OptTimeMode[3], &OptTimeMode[2], &OptTimeMode[1], &OptTimeMode[0],
                                  &CmdCmaEnbl,     &CboCmaFig,      &CmdCmaForm,     &CboIntIn,
                                  &CboIntOut,      &CboDecIn,       &CboDecOut,      &CboOutResult,
                                  &HScrTaxRate,    &CmdExpand,      &CmdSave});

    Timer1.SetInterval(35);

    Load.Bind(this, &QXEnv::Form_Load);
    Activate.Bind(this, &QXEnv::Form_Activate);
    Click.Bind(this, &QXEnv::Form_Click);
    CboCsr.Click.Bind(this, &QXEnv::CboCsr_Click);
    CboCmaFig.Click.Bind(this, &QXEnv::CboCmaFig_Click);
    CboIntIn.Click.Bind(this, &QXEnv::CboIntIn_Click);
    CboIntOut.Click.Bind(this, &QXEnv::CboIntOut_Click);
    CboDecIn.Click.Bind(this, &QXEnv::CboDecIn_Click);
    CboDecOut.Click.Bind(this, &QXEnv::CboDecOut_Click);
    CboOutResult.Click.Bind(this, &QXEnv::CboOutResult_Click);
    for (platform::ComboBox* combo : {&CboCsr, &CboCmaFig, &CboIntIn, &CboIntOut, &CboDecIn, &CboDecOut, &CboOutResult})
        LockComboWhileUnfocused(*combo);
    CmdCmaEnbl.Click.Bind(this, &QXEnv::CmdCmaEnbl_Click);
    CmdCmaForm.Click.Bind(this, &QXEnv::CmdCmaForm_Click);
    CmdExpand.Click.Bind(this, &QXEnv::CmdExpand_Click);
    CmdSave.Click.Bind(this, &QXEnv::CmdSave_Click);
    // One handler serves the four bar buttons and receives the index: 0 up, 1 down, 2 left, 3
    // right.
    CmdBarVsbl.Bind(&platform::CommandButton::Click, this, &QXEnv::CmdBarVsbl_Click);
    HScrTaxRate.Change.Bind(this, &QXEnv::HScrTaxRate_Change);
    HScrTaxRate.Scroll.Bind(this, &QXEnv::HScrTaxRate_Scroll);
    OptTimeMode.Bind(&platform::OptionButton::Click, this, &QXEnv::OptTimeMode_Click);
    CmdFirst.Click.Bind(this, &QXEnv::CmdFirst_Click);
    CmdCancel.Click.Bind(this, &QXEnv::CmdCancel_Click);
    Timer1.Tick.Bind(this, &QXEnv::Timer1_Timer);
}

void QXEnv::Form_Load()
{
    // Attached first, because QXEnv_Resize below ends up calling OkButton.Fit() in either layout.
    OkButton.Attach(ImgOK, *this, [this] { EnvDialogCommit(); }, false);
    SetDialogPointer(*this);
    // The copy is not taken here but at the next activation, which clears this flag. Later
    // activations then find 0 and keep the edits made so far.
    EnvCopyPending = 1;
    QXEnv_Resize();

    // The digit lists look their captions up in this table, so it must be filled before
    // FillBaseLists and reach the largest digit limit of any base.
    for (int i = 0; i <= 64; ++i)
        DigitCaptions[size_t(i)] = DigitCaption(i);
    // The position is the stored cursor setting: 0 hidden, 1 steady, 2 blinking. Reordering the
    // items would change what saved values mean.
    for (const char* item : {"非表示", "静止表示", "点滅表示"})
        CboCsr.AddItem(QString::fromUtf8(item));
    // Stored by position as well: 0 rounds down, 1 rounds half up, 2 rounds up.
    for (const char* item : {"切り捨て", "四捨五入", "切り上げ"})
        CboOutResult.AddItem(QString::fromUtf8(item));
    // The 13 items, 0 to 12, match the range to which EnvDialogCommit clamps this setting.
    for (int i = 0; i <= 12; ++i)
        CboCmaFig.AddItem(DigitCaptions[size_t(i)]);
    // The clamp keeps ListBase a valid column number even if CalcMode is outside 0 to 4. It must
    // be set before the lists are filled, since their lengths depend on it.
    ListBase = std::clamp<int16_t>(CalcMode, 0, 4);
    FillBaseLists();

    YesNoCaptions[0] = QStringLiteral("しない");
    YesNoCaptions[1] = QStringLiteral("する");
    SeparatorCaptions[0] = QStringLiteral("下");
    SeparatorCaptions[1] = QStringLiteral("上");
    BarCaptions[0] = QStringLiteral("×");
    BarCaptions[1] = QStringLiteral("○");
}

// Integer lists start at 1 digit, so an item's position is one less than its value: 8 digits stand
// at position 7. EnvDialogRefresh subtracts the one and the click handlers add it back.
void QXEnv::FillIntInList()
{
    CboIntIn.Clear();
    for (int i = 1; i <= MaxIntegerDigits(ListBase); ++i)
        CboIntIn.AddItem(DigitCaptions[size_t(i)]);
}

void QXEnv::FillIntOutList()
{
    CboIntOut.Clear();
    for (int i = 1; i <= MaxIntegerDigits(ListBase); ++i)
        CboIntOut.AddItem(DigitCaptions[size_t(i)]);
}

// Fraction lists start at 0 digits, so here the position equals the value and no offset is needed.
void QXEnv::FillDecInList()
{
    CboDecIn.Clear();
    for (int i = 0; i <= MaxFractionDigits(ListBase); ++i)
        CboDecIn.AddItem(DigitCaptions[size_t(i)]);
}

void QXEnv::FillDecOutList()
{
    CboDecOut.Clear();
    for (int i = 0; i <= MaxFractionDigits(ListBase); ++i)
        CboDecOut.AddItem(DigitCaptions[size_t(i)]);
}

// Refilling clears the four boxes, so the caller has to select the current values again
// afterwards, as EnvDialogRefresh does.
void QXEnv::FillBaseLists()
{
    FillIntInList();
    FillIntOutList();
    FillDecInList();
    FillDecOutList();
}

void QXEnv::Form_Activate()
{
    MarkPopupActivated();
    // Only the first activation after a load takes the live settings; taking them each time would
    // discard unsaved choices when the user returns to the dialog.
    if (EnvCopyPending == 1) {
        EnvCopyPending = 0;
        EnvCopy.TakeFromLive();
    }
    EnvDialogRefresh();
    FinishActivation(*this);
}

// Brings every control in line with the copy and with the current base. It selects by position, so
// the lists must match the base before any selection is made.
void QXEnv::EnvDialogRefresh()
{
    // The lists and the edited column follow the calculator's base; a base switched while the
    // dialog stayed open gets its own lists, so that no list offers another base's range.
    const int16_t base = std::clamp<int16_t>(CalcMode, 0, 4);
    if (base != ListBase) {
        ListBase = base;
        FillBaseLists();
    }
    EnvBlockRecord& c = EnvCopy.Copy;
    CboCsr.SetListIndex(c.Csr);
    CboCmaFig.SetListIndex(Column(Slot::CmaFig));
    // The integer lists have no item for 0, hence the shift: a stored 1 selects position 0.
    CboIntIn.SetListIndex(Column(Slot::IntIn) - 1);
    CboIntOut.SetListIndex(Column(Slot::IntOut) - 1);
    CboDecIn.SetListIndex(Column(Slot::DecIn));
    CboDecOut.SetListIndex(Column(Slot::DecOut));
    SetButtonCaption(CmdCmaEnbl, YesNoCaptions.data(), Column(Slot::CmaEnbl));
    SetButtonCaption(CmdCmaForm, SeparatorCaptions.data(), Column(Slot::CmaForm));
    SetButtonCaption(CmdSave, YesNoCaptions.data(), c.Save);
    SetButtonCaption(CmdExpand, YesNoCaptions.data(), c.EnvSlot[Slot::Expand]);
    // The order must match the indexes of CmdBarVsbl and the pointer array in CmdBarVsbl_Click, or
    // a button would show one bar and switch another.
    const int16_t bars[] = {c.BarUpVsbl, c.BarDownVsbl, c.BarLeftVsbl, c.BarRightVsbl};
    for (int i = 0; i < 4; ++i)
        SetButtonCaption(CmdBarVsbl[i], BarCaptions.data(), bars[i]);
    HScrTaxRate.SetValue(c.TaxRate);
    // The caption is set directly, so it is right even when the scroll bar already had this value
    // and has no change to report.
    ShowTaxRate();
    // The rounding choice can be edited only while base 2 is shown. Its stored value is still
    // displayed for the other bases.
    CboOutResult.SetEnabled(ListBase == 2);
    // Base 4 shows times. The comma row then becomes the time-level row, and the digit lists are
    // greyed because they do not apply there.
    const bool time = ListBase == 4;
    LblPause.SetCaption(time ? QStringLiteral("時間表示") : QStringLiteral("カンマ区切り"));
    CmdCmaEnbl.SetVisible(!time);
    CboCmaFig.SetVisible(!time);
    CmdCmaForm.SetVisible(!time);
    for (platform::ComboBox* combo : {&CboIntIn, &CboIntOut, &CboDecIn, &CboDecOut})
        combo->SetEnabled(!time);
    for (int i = 0; i < 4; ++i)
        OptTimeMode[i].SetVisible(time);
    LblTimeHint.SetVisible(time);
    // The time level shown is the dialog's own (an unsaved choice survives a re-activation).
    const int16_t timeMode = c.EnvSlot[Slot::TimeMode];
    // The check keeps a stored value outside 0 to 3 from indexing past the four options; in that
    // case no option is set.
    if (timeMode >= 0 && timeMode <= 3)
        OptTimeMode[timeMode].SetValue(true);
    CboOutResult.SetListIndex(c.EnvSlot[Slot::OutResult]);
}

// The number is converted to full-width digits, so 8 appears as ８ like the label's initial
// caption.
void QXEnv::ShowTaxRate() { LblTaxRate.SetCaption(ToFullWidth(QString::number(HScrTaxRate.Value()))); }

// These handlers touch just the copy. Those going through Column() change the column of the base
// on show and leave the other bases alone.
void QXEnv::CboCsr_Click() { EnvCopy.Copy.Csr = int16_t(CboCsr.ListIndex()); }
void QXEnv::CboOutResult_Click() { EnvCopy.Copy.EnvSlot[Slot::OutResult] = int16_t(CboOutResult.ListIndex()); }
void QXEnv::CboCmaFig_Click() { Column(Slot::CmaFig) = int16_t(CboCmaFig.ListIndex()); }
// Position 0 is the item for 1 digit, so the stored value is the position plus one.
void QXEnv::CboIntIn_Click() { Column(Slot::IntIn) = int16_t(CboIntIn.ListIndex() + 1); }
void QXEnv::CboIntOut_Click() { Column(Slot::IntOut) = int16_t(CboIntOut.ListIndex() + 1); }
void QXEnv::CboDecIn_Click() { Column(Slot::DecIn) = int16_t(CboDecIn.ListIndex()); }
void QXEnv::CboDecOut_Click() { Column(Slot::DecOut) = int16_t(CboDecOut.ListIndex()); }

void QXEnv::CmdCmaEnbl_Click()
{
    // CycleUp works on the slot itself, so the caption below is looked up from the value just
    // changed.
    CycleUp(Column(Slot::CmaEnbl), 0, 1);
    SetButtonCaption(CmdCmaEnbl, YesNoCaptions.data(), Column(Slot::CmaEnbl));
}

void QXEnv::CmdCmaForm_Click()
{
    CycleUp(Column(Slot::CmaForm), 0, 1);
    SetButtonCaption(CmdCmaForm, SeparatorCaptions.data(), Column(Slot::CmaForm));
}

void QXEnv::CmdExpand_Click()
{
    int16_t& expand = EnvCopy.Copy.EnvSlot[Slot::Expand];
    CycleUp(expand, 0, 1);
    SetButtonCaption(CmdExpand, YesNoCaptions.data(), expand);
}

void QXEnv::CmdSave_Click()
{
    CycleUp(EnvCopy.Copy.Save, 0, 1);
    SetButtonCaption(CmdSave, YesNoCaptions.data(), EnvCopy.Copy.Save);
}

void QXEnv::CmdBarVsbl_Click(int16_t index)
{
    EnvBlockRecord& c = EnvCopy.Copy;
    // Pointers let one body toggle whichever field the index selects. The range check below comes
    // before the array is used.
    int16_t* bars[] = {&c.BarUpVsbl, &c.BarDownVsbl, &c.BarLeftVsbl, &c.BarRightVsbl};
    if (index < 0 || index > 3)
        return;
    CycleUp(*bars[index], 0, 1);
    SetButtonCaption(CmdBarVsbl[index], BarCaptions.data(), *bars[index]);
}

void QXEnv::HScrTaxRate_Change()
{
    EnvCopy.Copy.TaxRate = int16_t(HScrTaxRate.Value());
    ShowTaxRate();
}

// Forwarding Scroll lets the label and the copy follow the thumb while it is being dragged, not
// just after it is released.
void QXEnv::HScrTaxRate_Scroll() { HScrTaxRate_Change(); }

// The option's index is the time level itself, so it is stored unchanged.
void QXEnv::OptTimeMode_Click(int16_t index) { EnvCopy.Copy.EnvSlot[Slot::TimeMode] = index; }

// A click on the bare form takes the focus away from the control that had it.
void QXEnv::Form_Click() { CmdCancel.SetFocus(); }

void QXEnv::CmdFirst_Click()
{
    // Just the copy is reset. The refresh is needed because the controls do not watch the copy,
    // and the defaults reach the live settings through OK alone.
    SetDefaultFormats(EnvCopy.Copy);
    EnvDialogRefresh();
}

void QXEnv::CmdCancel_Click() { platform::Unload(*this); }

void QXEnv::Timer1_Timer() { OkButton.TickThenRest(Timer1); }

// The order matters: limits are clamped before the commit, and the saving and the face update come
// after it because they read the live values. Unloading is last, since the steps before it still
// use the form's copy.
void QXEnv::EnvDialogCommit()
{
    // Every digit limit stays inside the range of its base.
    EnvBlockRecord& c = EnvCopy.Copy;
    // All five columns are checked, not just the one on show, because the commit covers them all.
    // A comma position of 15 becomes 12, and an integer limit of 0 becomes 1.
    for (int16_t base = 0; base <= 4; ++base) {
        // Settings kept per base lie in groups of five consecutive slots, one for each base.
        // Shifting the start by the base makes column[Slot::IntIn] the same slot as
        // EnvSlot[Slot::IntIn + base].
        int16_t* column = c.EnvSlot + base;
        column[Slot::CmaFig] = std::clamp<int16_t>(column[Slot::CmaFig], 0, 12);
        column[Slot::IntIn] = std::clamp<int16_t>(column[Slot::IntIn], 1, MaxIntegerDigits(base));
        column[Slot::IntOut] = std::clamp<int16_t>(column[Slot::IntOut], 1, MaxIntegerDigits(base));
        column[Slot::DecIn] = std::clamp<int16_t>(column[Slot::DecIn], 0, MaxFractionDigits(base));
        column[Slot::DecOut] = std::clamp<int16_t>(column[Slot::DecOut], 0, MaxFractionDigits(base));
    }
    // The copy holds the whole record, so naming the edited values keeps the rest of it from
    // replacing settings this dialog does not show.
    EnvCopy.CommitChanged(QXEnvEditedValues());

    if (NFaceFlag == 0)
        FaceHooks().ApplyBarVisibility(BarUp, BarDown, BarLeft, BarRight);
    // A file these writes could not write is told at once.
    TellSettingsNotSaved(platform::FailedWrites([] {
        // Each settings file written is written once, with all its keys.
        const platform::ProfileWriteScope oneWriteEach;
        // A guest run writes no settings file, not even these two keys.
        if (GuestMode == 0) {
            // The key is written even when Save is 0; otherwise switching the option off would
            // never reach the file.
            WriteIniValue(QStringLiteral("ENVIRONMENT"), QStringLiteral("Save"),
                          UserDataFolder() + QStringLiteral("Zolvecal.ini"), Save);
            if (Save == 1)
                WriteProgramFolderUsbProfile(UsbProfile);
        }
        SaveEnvironmentNow();
    }));
    if (NFaceFlag == 1) {
        // The window's Resize handler stays idle while the face is fitted to its panels, so the
        // size changes of this re-layout do not count as a user's resize (which opens them all).
        WindowFitBusy = 1;
        FaceHooks().ApplyBarVisibility(BarUp, BarDown, BarLeft, BarRight);
        // The flag has to be cleared again, or the window would go on ignoring real resizes by the
        // user.
        WindowFitBusy = 0;
    } else {
        FaceHooks().ApplyBarVisibility(BarUp, BarDown, BarLeft, BarRight);
        // The display controls are placed after the bars have been shown or hidden.
        FaceHooks().PlaceDisplayControls(0);
    }
    platform::Unload(*this);
}

// Called from Form_Load and, through the main-window hook, by the code that lays popups out, so it
// must work whether or not the dialog has been activated.
void QXEnv::QXEnv_Resize()
{
    if (NFaceFlag == 1)
        LayoutSkinned();
    else
        LayoutFixed();
}

void QXEnv::LayoutSkinned()
{
    SetClientSize(*this, kSkinnedClientWidth, kSkinnedClientHeight);
    // The day option is the fixed starting point, and the other three are chained to its right.
    OptTimeMode[3].Move(2716, 2490, 368, 368);
    // The loop counts down because each option reads the position of the one with the next higher
    // index. The lefts come to 3110, 3504 and 3898, so the last ends at 4266, clear of the hint at
    // 4320.
    for (int i = 2; i >= 0; --i) {
        const platform::OptionButton& before = OptTimeMode[i + 1];
        OptTimeMode[i].Move(before.Left() + before.Width() + kTimeOptionGap, before.Top(), before.Width(),
                            before.Height());
    }
    LblTimeHint.Move(4320, 2490, 1620, 390);
    OkButton.Fit();
}

void QXEnv::LayoutFixed()
{
    SetClientSize(*this, Px(kFixedClientWidth), Py(kFixedClientHeight));
    ImgOK.Move(Px(30), Py(22), Px(81), Py(29));
    // Fit follows the move so that the OK key is fitted to the picture's new size.
    OkButton.Fit();
    std::vector<ControlPlace> fixed = {
        {&CmdCancel, 132, 22, 81, 29, 14},
        {&CmdFirst, 132, 68, 81, 29, 12},
        {&LblScreen, 242, 8, 161, 21, 13},
        {&ShpScreen, 240, 6, 165, 109, 0},
        {&CmdBarVsbl[0], 270, 34, 105, 23, 10},
        {&CmdBarVsbl[1], 270, 88, 105, 23, 10},
        {&CmdBarVsbl[2], 248, 34, 23, 77, 10},
        {&CmdBarVsbl[3], 374, 34, 23, 77, 10},
        {&LblOpr, 275, 62, 13, 21, 0},
        {&LblDisplay, 292, 62, 77, 21, 0},
        {&LblCsr, 18, 133, 155, 21, 11},
        {&LblPause, 18, 169, 155, 21, 11},
        {&LblInteger, 18, 205, 155, 21, 11},
        {&LblDecimal, 18, 241, 155, 21, 11},
        {&LblOutResult, 18, 277, 155, 21, 11},
        {&LblTax, 18, 313, 155, 21, 11},
        {&LblExpand, 18, 349, 155, 21, 11},
        {&LblSave, 18, 385, 155, 21, 11},
        {&CboCsr, 180, 128, 217, -1, 13},
        {&CmdCmaEnbl, 180, 163, 65, 27, 11},
        {&CboCmaFig, 252, 164, 73, -1, 13},
        {&CmdCmaForm, 332, 163, 65, 27, 11},
        {&OptTimeMode[3], 185, 166, 23, 23, 11},
        {&OptTimeMode[2], 209, 166, 23, 23, 11},
        {&OptTimeMode[1], 233, 166, 23, 23, 11},
        {&OptTimeMode[0], 257, 166, 23, 23, 11},
        {&LblTimeHint, 288, 166, 108, 26, 9},
        {&Lbl[0], 180, 198, 33, 29, 0},
        {&LblIn[0], 181, 204, 31, 21, 10},
        {&CboIntIn, 212, 200, 73, -1, 13},
        {&Lbl[1], 292, 198, 33, 29, 0},
        {&LblOut[0], 293, 204, 31, 21, 10},
        {&CboIntOut, 324, 200, 73, -1, 13},
        {&Lbl[2], 180, 234, 33, 29, 0},
        {&LblIn[1], 181, 240, 31, 21, 10},
        {&CboDecIn, 212, 236, 73, -1, 13},
        {&Lbl[3], 292, 234, 33, 29, 0},
        {&LblOut[1], 293, 240, 31, 21, 10},
        {&CboDecOut, 324, 236, 73, -1, 13},
        {&CboOutResult, 180, 272, 217, -1, 13},
        {&LblTaxRate, 183, 313, 40, 27, 11},
        {&LblExcise, 224, 313, 75, 27, 11},
        {&HScrTaxRate, 300, 310, 95, 20, 0},
        {&CmdExpand, 180, 343, 217, 27, 11},
        {&CmdSave, 180, 379, 217, 27, 11},
    };
    // Frames are 37 high but start 36 apart, so neighbours share a border line. The last begins at
    // 122 + 252 = 374 and ends at pixel row 410, where the divider also ends.
    for (int i = 0; i < 8; ++i)
        fixed.push_back({&Shape[i], 12, 122 + 36.0 * i, 393, 37, 0});
    PlaceInPixels(fixed);
    Line1.SetPoints(Px(172), Py(122), Px(172), Py(410));
}

// Lists what the commit may change: 10 single values and 7 groups of 5, 45 in all. A setting added
// to the dialog needs its index here too, or its edit is not named in the commit.
std::vector<int> QXEnvEditedValues()
{
    std::vector<int> indexes = {EnvCsr,
                                EnvTaxRate,
                                EnvSave,
                                EnvBarUpVsbl,
                                EnvBarDownVsbl,
                                EnvBarLeftVsbl,
                                EnvBarRightVsbl,
                                EnvSlotIndex(Slot::Expand),
                                EnvSlotIndex(Slot::OutResult),
                                EnvSlotIndex(Slot::TimeMode)};
    // All five bases are included because the calculator's base can change while the dialog is
    // open, so one session can edit several columns.
    for (int group : {Slot::CmaEnbl, Slot::CmaFig, Slot::CmaForm, Slot::IntIn, Slot::IntOut, Slot::DecIn, Slot::DecOut})
        for (int base = 0; base <= 4; ++base)
            indexes.push_back(EnvSlotIndex(group + base));
    return indexes;
}
