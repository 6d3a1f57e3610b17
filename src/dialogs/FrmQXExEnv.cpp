/*
 * Builds and runs the extended settings window: six pages of controls, shown one at a time and
 * moved by a scroll bar. Four tables tie controls to settings slots; the same tables serve to bind
 * the handlers and to fill the controls. Edits go into EnvCopy.Copy and reach the live record when
 * the OK picture runs ApplyExEnv, while Cancel just unloads. The constructor builds and binds the
 * controls, Form_Load fills the lists, and the first activation takes the live settings and shows
 * them, so the lists exist before an entry is selected.
 */
#include "dialogs/FrmQXExEnv.h"

#include <QRegularExpression>
#include <algorithm>

#include "common/FaceInputHelpers.h"
#include "common/CalcWindow.h"
#include "common/Settings.h"
#include "common/Startup.h"
#include "common/TextHelpers.h"
#include "common/services/WindowRegistry.h"
#include "dialogs/DialogLayout.h"
#include "editing/WindowHooks.h"
#include "face/engine/SkinPictures.h"
#include "mainwin/MainWindowState.h"
#include "mainwin/PopupPlacement.h"
#include "platform/runtime/FreshStart.h"
#include "platform/runtime/TextFile.h"

platform::FormRef<FrmQXExEnv> FrmQXExEnvForm;
// Follows the scroll bar's value, which runs from 0 to kScrollEnd (5000) and so fits an int16_t.
int16_t PageScrollPos = 0;

// A fresh start puts it back as the program starts with it.
static const platform::FreshStart fresh(PageScrollPos);

namespace {

// ---- The defaults that 初期化 loads: one row per setting the window shows ----
struct SettingDefault {
    int Slot;
    int16_t Value;
};
// For a combo box the value is a list position, so it has to match the order in FillCombos:
// CheckAnswer 10 selects the eleventh entry, "10桁". A setting added to the tables in BuildItems
// needs a row here as well, or 初期化 leaves it as the user had it.
const SettingDefault kDefaults[] = {
    // Page 0
    {Slot::WindowStyle, 1}, {Slot::MousePointer, 1}, {Slot::Animation, 0}, {Slot::MouseButton, 2},
    {Slot::QxSkinRandom, 0}, {Slot::QxSkin, 0}, {Slot::Contrast, 75}, {Slot::QxButtonStyleRandom, 0},
    {Slot::QxButtonStyle, 0}, {Slot::QxFontStyleRandom, 0}, {Slot::QxFontStyle, 0}, {Slot::KeyRepeat, 1},
    {Slot::RegFont, 1}, {Slot::DirectInput, 0}, {Slot::MaxButtonMode, 0}, {Slot::ToolTipVisible, 1},
    {Slot::TouchPanelMode, 0},
    // Page 1
    {Slot::FormulaRestore, 1}, {Slot::MFormulaRestore, 1}, {Slot::MemoRestore, 1}, {Slot::MValRestore, 1},
    {Slot::MemClearFlag, 0}, {Slot::QxFocus, 0}, {Slot::AutoRun, 0}, {Slot::MultiRun, 1},
    // Page 2
    {Slot::CmaFormula, 1}, {Slot::Priority, 1}, {Slot::AutoCalcMode, 0}, {Slot::JoinQuick, 0},
    {Slot::CommentAutoOut, 0}, {Slot::ShowFill, 1}, {Slot::UFuncEnabled, 1}, {Slot::MFDblToolTip, 0},
    {Slot::AutoParEnbl, 0}, {Slot::MFPercentMode, 0}, {Slot::ExponentMode, 0}, {Slot::KatakanaMode, 0},
    {Slot::Bin_Flag, 0}, {Slot::Oct_Flag, 0}, {Slot::Hex_Flag, 0}, {Slot::Time_Flag, 1},
    {Slot::MF_Return, 0}, {Slot::MFSelectMode, 0}, {Slot::MFAutoResult, 0}, {Slot::MFCursorEnd, 0},
    {Slot::BracketRight, 1}, {Slot::CheckAnswer, 10},
    // Page 3
    {Slot::UsbProfile, 0}, {Slot::EqualCopy, 0}, {Slot::EditPosEnd, 0}, {Slot::PMatchEnabled, 1},
    {Slot::PMatchRandom, 0}, {Slot::PMatchMode, 1}, {Slot::IndentNum, 0}, {Slot::TabMode, 0},
    // Page 4
    {Slot::FontTextSize0, 0}, {Slot::FontTextSize1, 0}, {Slot::FontTextSize2, 0}, {Slot::FontTextSize3, 0},
    {Slot::FontTextSize4, 0},
    // Page 5
    {Slot::MachineLevel, 1}, {Slot::QualityLevel, 1}, {Slot::FunctionLevel, 1},
};

const QString kPageNames[6] = {QStringLiteral("ﾕｰｻﾞｰｲﾝﾀｰﾌｪｲｽ"), QStringLiteral("起動"),   QStringLiteral("数式"),
                               QStringLiteral("その他"),         QStringLiteral("フォント"), QStringLiteral("動作")};

// The page controls: font, rows and columns (twips).
constexpr double kPageFont = 10.5;
// A row step of 420 with controls 330 high leaves 90 twips between lines.
constexpr double kRow = 420;
constexpr double kFirstRow = 660;
constexpr double kLeft = 180;
constexpr double kControlLeft = 2760;
constexpr double kControlWidth = 2520;
constexpr double kWideWidth = 5100;
constexpr double kLineHeight = 330;
constexpr double kToggleWidth = 1200;
// Page 2 is the longest: its last box starts at 9300 and is 540 high, so it ends at 9840. Controls
// added below that have to stay within 10000 or this height must grow.
constexpr double kPageHeight = 10000;
// The bar's value is the distance in twips that the page moves up, so at the end the page's point
// 5000 stands at the top of the view.
constexpr int kScrollEnd = 5000;
// Blue is the high byte, so this is a dark blue.
constexpr platform::ColorRef kTitleBack = 0xC00000;
constexpr platform::ColorRef kWhite = 0xFFFFFF;
constexpr platform::ColorRef kBoxBorder = 0x808080;

QString StyleName(int i)
{
    static const QString names[] = {QStringLiteral("既定スタイル"), QStringLiteral("標準スタイルＡ"),
                                    QStringLiteral("標準スタイルＢ"), QStringLiteral("標準スタイルＣ"),
                                    QStringLiteral("スタイルＡ"),     QStringLiteral("スタイルＢ"),
                                    QStringLiteral("スタイルＣ"),     QStringLiteral("スタイルＤ")};
    // The index is not checked; callers pass 0 to 7.
    return names[i];
}

// U+FF21 is the full-width A, so 4 gives "Ｅ".
QString FullWidthLetter(int i) { return QString(QChar(0xFF21 + i)); }

}  // namespace

void SetExEnvDefaults(EnvBlockRecord& record)
{
    // Slots without a row, and the named values in front of the slots, keep what they hold.
    for (const SettingDefault& d : kDefaults)
        record.EnvSlot[d.Slot] = d.Value;
}

QString ReadSkinTitle(int16_t n)
{
    const std::optional<QByteArray> bytes = platform::ReadFileBytes(SkinFilePath(n, QStringLiteral("Title.txt")));
    // A file that can't be read gives the same empty title as an empty file, and AddUserSkinNames
    // then uses a made-up name.
    if (!bytes)
        return QString();
    const QString text = platform::DecodeFileText(*bytes);
    // Lines end at CR LF, CR or LF; a break at the very end starts no further line.
    QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    // "A", "B" with a break after both splits into "A", "B" and an empty part; dropping that part
    // makes "B" the last line. One empty part at most is dropped, so a file that ends in two
    // breaks gives an empty title.
    if (lines.size() > 1 && lines.last().isEmpty())
        lines.removeLast();
    // The title is the file's last line, cut to 50 characters.
    return lines.isEmpty() ? QString() : lines.last().left(50);
}

FrmQXExEnv::FrmQXExEnv() : Form(QStringLiteral("FrmQXExEnv"))
{
    MakeDialogWindow(*this, QStringLiteral(" 詳細設定"));
    SetFontName(DialogFontName);
    Move(Left(), Top(), 9002, 8360);
    ImgOK.Move(270, 120, 1215, 435);
    ImgOK.SetBackColor(kWhite);
    ImgOK.SetBorderStyle(0);
    CmdCancel.Move(1680, 120, 1215, 435);
    CmdCancel.SetCaption(QStringLiteral("ｷｬﾝｾﾙ"));
    SetFont(CmdCancel, DialogFontName, 14.25);
    CmdFirst.Move(3180, 120, 1215, 435);
    CmdFirst.SetCaption(QStringLiteral("初期化"));
    SetFont(CmdFirst, DialogFontName, 12);
    SetFont(ListPage, DialogFontName, 14.25);
    ListPage.Move(210, 700, 2535, 6000);
    FraPageWindow.SetBorderStyle(1);
    FraPageVScroll.SetMin(0);
    FraPageVScroll.SetMax(kScrollEnd);
    FraPageVScroll.SetSmallChange(2000);
    FraPageVScroll.SetLargeChange(2000);
    for (int i = 0; i < 6; ++i) {
        FraPage[i].SetBorderStyle(0);
        FraPage[i].SetFontName(DialogFontName);
    }
    // The tables have to be filled before BindItems walks them at the end of the constructor; with
    // empty tables no item would get a handler.
    BuildItems();
    LayoutPages();
    SetTabOrder({&ImgOK, &CmdCancel, &CmdFirst, &ListPage, &FraPageWindow});
    Timer1.SetInterval(35);

    // The handlers are bound after the ranges and positions are set, so nothing set above can
    // reach them.
    Load.Bind(this, &FrmQXExEnv::Form_Load);
    Activate.Bind(this, &FrmQXExEnv::Form_Activate);
    Resize.Bind(this, &FrmQXExEnv::Form_Resize);
    QueryUnload.Bind(this, &FrmQXExEnv::Form_QueryUnload);
    ListPage.Click.Bind(this, &FrmQXExEnv::ListPage_Click);
    FraPage.Bind(&platform::PictureBox::MouseMove, this, &FrmQXExEnv::FraPage_MouseMove);
    FraPageVScroll.Change.Bind(this, &FrmQXExEnv::FraPageVScroll_Change);
    FraPageVScroll.Scroll.Bind(this, &FrmQXExEnv::FraPageVScroll_Scroll);
    FraPageVScroll.LostFocus.Bind(this, &FrmQXExEnv::FraPageVScroll_LostFocus);
    HScrContrast.Change.Bind(this, &FrmQXExEnv::HScrContrast_Change);
    HScrContrast.Scroll.Bind(this, &FrmQXExEnv::HScrContrast_Scroll);
    CmdFirst.Click.Bind(this, &FrmQXExEnv::CmdFirst_Click);
    CmdCancel.Click.Bind(this, &FrmQXExEnv::CmdCancel_Click);
    Timer1.Tick.Bind(this, &FrmQXExEnv::Timer1_Timer);
    BindItems();
}

void FrmQXExEnv::BuildItems()
{
    // A row here gives a check box its click handler, its refill from the copy and its slot. The
    // four history boxes (ChkFunFavoriteClear, ChkValClear, ChkFindClear, ChkReplaceClear) are
    // left out on purpose: they hold no setting, and ApplyInPlace reads them directly as one-time
    // orders.
    checks_ = {
        {&ChkQxSkinRandom, Slot::QxSkinRandom},
        {&ChkQxButtonStyleRandom, Slot::QxButtonStyleRandom},
        {&ChkQxFontStyleRandom, Slot::QxFontStyleRandom},
        {&ChkRegFont, Slot::RegFont},
        {&ChkDirectInput, Slot::DirectInput},
        {&ChkMaxButtonMode, Slot::MaxButtonMode},
        {&ChkToolTipVisible, Slot::ToolTipVisible},
        {&ChkTouchPanelMode, Slot::TouchPanelMode},
        {&ChkFormulaRestore, Slot::FormulaRestore},
        {&ChkMFormulaRestore, Slot::MFormulaRestore},
        {&ChkMemoRestore, Slot::MemoRestore},
        {&ChkMValRestore, Slot::MValRestore},
        {&ChkMemClearFlag, Slot::MemClearFlag},
        {&ChkQxFocus, Slot::QxFocus},
        {&ChkAutoRun, Slot::AutoRun},
        {&ChkMultiRun, Slot::MultiRun},
        {&ChkJoinQuick, Slot::JoinQuick},
        {&ChkCommentAutoOut, Slot::CommentAutoOut},
        {&ChkShowFill, Slot::ShowFill},
        {&ChkUFuncEnabled, Slot::UFuncEnabled},
        {&ChkMFDblToolTip, Slot::MFDblToolTip},
        {&ChkAutoParEnbl, Slot::AutoParEnbl},
        {&ChkMFPercentMode, Slot::MFPercentMode},
        {&ChkExponentMode, Slot::ExponentMode},
        {&ChkKatakanaMode, Slot::KatakanaMode},
        {&ChkBin_Flag, Slot::Bin_Flag},
        {&ChkOct_Flag, Slot::Oct_Flag},
        {&ChkHex_Flag, Slot::Hex_Flag},
        {&ChkTime_Flag, Slot::Time_Flag},
        {&ChkMF_Return, Slot::MF_Return},
        {&ChkMFSelectMode, Slot::MFSelectMode},
        {&ChkMFAutoResult, Slot::MFAutoResult},
        {&ChkMFCursorEnd, Slot::MFCursorEnd},
        {&ChkBracketRight, Slot::BracketRight},
        {&ChkUsbProfile, Slot::UsbProfile},
        {&ChkEqualCopy, Slot::EqualCopy},
        {&ChkEditPosEnd, Slot::EditPosEnd},
        {&ChkPMatchEnabled, Slot::PMatchEnabled},
        {&ChkPMatchRandom, Slot::PMatchRandom},
        {&ChkPMatchMode, Slot::PMatchMode},
        {&ChkTabMode, Slot::TabMode},
    };
    // The slot holds the list position itself, so the order of the entries in FillCombos is part
    // of the stored format.
    combos_ = {
        {&CboWindowStyle, Slot::WindowStyle}, {&CboMousePointer, Slot::MousePointer},
        {&CboMouseButton, Slot::MouseButton}, {&CboSkin, Slot::QxSkin},
        {&CboAutoCalcMode, Slot::AutoCalcMode}, {&CboCheckAnswer, Slot::CheckAnswer},
        {&CboButtonStyle, Slot::QxButtonStyle}, {&CboFontStyle, Slot::QxFontStyle},
    };
    // The five text size slots follow one another, so the control's index is added to the first
    // slot.
    for (int i = 0; i < 5; ++i)
        combos_.push_back({&CboFontTextSize[i], Slot::FontTextSize0 + i});
    toggles_ = {
        {&CmdMsMniEnbl, Slot::Animation},
        {&CmdKeyRepeatEnbl, Slot::KeyRepeat},
        {&CmdCmaFormulaEnbl, Slot::CmaFormula},
        {&CmdPriorityEnbl, Slot::Priority},
    };
    // The index of the chosen button, 0 to 2, is the value stored.
    options_ = {
        {&OptIndentNum, Slot::IndentNum},
        {&OptMachineLevel, Slot::MachineLevel},
        {&OptQualityLevel, Slot::QualityLevel},
        {&OptFunctionLevel, Slot::FunctionLevel},
    };
}

void FrmQXExEnv::BindItems()
{
    for (const CheckItem& item : checks_) {
        // Pointer and slot are copied into locals and captured by value; a captured reference to
        // the loop's item would dangle once the loop has moved on.
        platform::CheckBox* box = item.Box;
        const int slot = item.Slot;
        box->Click.Bind(std::function<void()>([this, box, slot] { EnvCopy.Copy.EnvSlot[slot] = box->Value(); }));
    }
    for (const ComboItem& item : combos_) {
        platform::ComboBox* combo = item.Combo;
        const int slot = item.Slot;
        combo->Click.Bind(
            std::function<void()>([this, combo, slot] { EnvCopy.Copy.EnvSlot[slot] = int16_t(combo->ListIndex()); }));
        // While locked, the box can't take a new choice from a wheel turn or key meant for the
        // page; the window's wheel hooks rely on this.
        LockComboWhileUnfocused(*combo);
    }
    for (const ToggleItem& item : toggles_) {
        platform::CommandButton* button = item.Button;
        const int slot = item.Slot;
        button->Click.Bind(std::function<void()>([this, button, slot] {
            // The reference points into the copy, so CycleUp changes the setting in place and the
            // caption is then taken from the new value.
            int16_t& value = EnvCopy.Copy.EnvSlot[slot];
            CycleUp(value, 0, 1);
            SetButtonCaption(*button, YesNoCaptions.data(), value);
        }));
    }
    for (const OptionItem& item : options_) {
        const int slot = item.Slot;
        // The button's index is captured by value because it is what the click stores; the three
        // handlers of a group differ in nothing else.
        for (int i = 0; i < 3; ++i)
            (*item.Options)[i].Click.Bind(
                std::function<void()>([this, slot, i] { EnvCopy.Copy.EnvSlot[slot] = int16_t(i); }));
    }
}

void FrmQXExEnv::LayoutPages()
{
    // Each page starts with its title in a framed box.
    auto title = [this](int page, double top, const QString& caption) {
        // The heading's box and label are made at run time because a page may have more than one:
        // page 2 gets a second heading for its ダイレクトモード part.
        auto shape = std::make_unique<platform::Shape>(&FraPage[page], QStringLiteral("ShpIndex"));
        shape->Move(kLeft - 60, top - 60, 2700, kLineHeight + 120);
        shape->SetBorderColor(kBoxBorder);
        auto label = std::make_unique<platform::Label>(&FraPage[page], QStringLiteral("LblIndex"));
        label->Move(kLeft, top, 2580, kLineHeight);
        label->SetCaption(caption);
        label->SetAlignment(platform::AlignCenter);
        label->SetBackColor(kTitleBack);
        label->SetForeColor(kWhite);
        SetFont(*label, DialogFontName, 11.25);
        label->SetFontBold(true);
        // The vectors take ownership. Without the move both controls would be destroyed as soon as
        // the lambda returns.
        ShpIndex.push_back(std::move(shape));
        LblIndex.push_back(std::move(label));
    };
    auto font = [](platform::Control& control) { SetFont(control, DialogFontName, kPageFont); };
    auto check = [&](platform::CheckBox& box, const QString& caption, double left, double top, double width) {
        box.SetCaption(caption);
        box.Move(left, top, width, kLineHeight);
        font(box);
    };
    // Check boxes one under the other across the page, the first one row below y.
    auto checkRows = [&](double& y, std::initializer_list<std::pair<platform::CheckBox*, const char*>> rows) {
        // y is advanced before the box is placed and the caller's variable is changed, so
        // afterwards y stands on the last row used. Starting from 4440, the first box is at 4860.
        for (const auto& [box, caption] : rows)
            check(*box, QString::fromUtf8(caption), kLeft, y += kRow, kWideWidth);
    };
    auto label = [&](platform::Label& l, const QString& caption, double top) {
        l.SetCaption(caption);
        l.SetBackStyle(0);
        // The label is 2760 - 180 - 60 = 2520 wide and so ends 60 twips before the control column.
        // The 30 twips down bring its text closer to the middle of the control beside it.
        l.Move(kLeft, top + 30, kControlLeft - kLeft - 60, kLineHeight);
        font(l);
    };
    auto combo = [&](platform::ComboBox& c, double left, double top, double width) {
        // The font comes first, since FitComboHeight measures the height that the font asks for.
        font(c);
        c.Move(left, top, width);
        FitComboHeight(c);
    };
    // A toggle stands at the right end of its line, so that a long label has room.
    auto toggle = [&](platform::CommandButton& b, platform::Label& l, double top) {
        // The button starts at 180 + 5100 - 1200 = 4080 and the label is widened to 3840, ending
        // at 4020. This has to follow the label call for the same line, which would set the width
        // back to 2520.
        b.Move(kLeft + kWideWidth - kToggleWidth, top, kToggleWidth, 375);
        font(b);
        l.SetWidth(kWideWidth - kToggleWidth - 60);
    };

    // ---- Page 0 ----
    double y = kFirstRow;
    title(0, 150, kPageNames[0]);
    label(LblWindowStyle, QStringLiteral("ウィンドウスタイル"), y);
    combo(CboWindowStyle, kControlLeft, y, kControlWidth);
    // y moves on inside the label call and the control in the next statement uses the new value,
    // which keeps the two on one line. A line put in between must keep to this pattern: the first
    // call advances y, the others reuse it.
    label(LblMousePointer, QStringLiteral("マウスポインターの形状"), y += kRow);
    combo(CboMousePointer, kControlLeft, y, kControlWidth);
    label(LblMsMniEnbl, QStringLiteral("マウスポインターをアニメーション"), y += kRow);
    toggle(CmdMsMniEnbl, LblMsMniEnbl, y);
    label(LblMouseButton, QStringLiteral("マウスボタンの効果"), y += kRow);
    combo(CboMouseButton, kControlLeft, y, kControlWidth);
    label(LblSkin, QStringLiteral("画面スキンパターン"), y += kRow);
    check(ChkQxSkinRandom, QStringLiteral("起動時にランダム選択"), kControlLeft, y, kControlWidth);
    // The list has a row to itself under the random choice box. It is indented by 240 and narrowed
    // by the same amount, so its right edge stays at 5280 with the other wide controls.
    combo(CboSkin, kLeft + 240, y += kRow, kWideWidth - 240);
    LblContrast0.SetCaption(QStringLiteral("コントラスト"));
    LblContrast0.SetBackStyle(0);
    LblContrast0.Move(kLeft, (y += kRow) + 30, kControlLeft - kLeft - 60, kLineHeight);
    font(LblContrast0);
    // FillExEnvControls checks a stored contrast against this range before it shows it.
    HScrContrast.SetMin(0);
    HScrContrast.SetMax(100);
    HScrContrast.SetSmallChange(1);
    HScrContrast.SetLargeChange(10);
    HScrContrast.Move(kControlLeft, y + 30, 1800, 300);
    LblContrast.SetBackStyle(0);
    LblContrast.SetAlignment(platform::AlignRight);
    LblContrast.Move(kControlLeft + 1860, y + 30, 660, kLineHeight);
    font(LblContrast);
    // Here a check box stands where other lines have their label: it switches the random choice
    // on, and the combo box beside it holds the style.
    check(ChkQxButtonStyleRandom, QStringLiteral("ボタンスタイル"), kLeft, y += kRow, kControlLeft - kLeft - 60);
    combo(CboButtonStyle, kControlLeft, y, kControlWidth);
    check(ChkQxFontStyleRandom, QStringLiteral("フォントスタイル"), kLeft, y += kRow, kControlLeft - kLeft - 60);
    combo(CboFontStyle, kControlLeft, y, kControlWidth);
    label(LblKeyRepeat, QStringLiteral("キーボード入力をリピート"), y += kRow);
    toggle(CmdKeyRepeatEnbl, LblKeyRepeat, y);
    checkRows(y, {{&ChkRegFont, "メモリーフォントをカラーにする"},
                  {&ChkDirectInput, "[数式／電卓接続]を直接入力モードにする"},
                  {&ChkMaxButtonMode, "最大化ボタンを独自仕様にする"},
                  {&ChkToolTipVisible, "ツールチップを表示する"},
                  {&ChkTouchPanelMode, "タッチパネルモードにする"}});

    // ---- Page 1 ----
    title(1, 150, kPageNames[1]);
    // checkRows steps down before it places a box, so starting one row higher, at 240, puts the
    // first box at 660.
    y = kFirstRow - kRow;
    checkRows(y, {{&ChkFormulaRestore, "起動時に数式(単)を復元する"},
                  {&ChkMFormulaRestore, "起動時に数式(複)を復元する"},
                  {&ChkMemoRestore, "起動時にメモを復元する"},
                  {&ChkMValRestore, "起動時に変数を復元する"},
                  {&ChkMemClearFlag, "起動時にメモリクリアを実行する"},
                  {&ChkQxFocus, "起動時にフォーカスを復元する"},
                  {&ChkAutoRun, "起動時にAutoRunを実行する"},
                  {&ChkMultiRun, "複数起動を有効にする"}});

    // ---- Page 2 ----
    title(2, 150, kPageNames[2]);
    y = kFirstRow;
    label(LblCmaFormula, QStringLiteral("数式(単)の中にカンマを挿入"), y);
    toggle(CmdCmaFormulaEnbl, LblCmaFormula, y);
    label(LblPriority, QStringLiteral("数式計算の優先順位を有効"), y += kRow);
    toggle(CmdPriorityEnbl, LblPriority, y);
    label(LblAutoCalcMode, QStringLiteral("数式(単)の自動計算"), y += kRow);
    combo(CboAutoCalcMode, kControlLeft, y, kControlWidth);
    checkRows(y, {{&ChkJoinQuick, "数式(接続)クイックモード(変数不定)"},
                  {&ChkCommentAutoOut, "数式(単)コメントを自動整形から除外する(減速)"},
                  {&ChkShowFill, "単語補完を有効にする"},
                  {&ChkUFuncEnabled, "ユーザー定義関数を有効にする"},
                  {&ChkMFDblToolTip, "ﾀﾞﾌﾞﾙｸﾘｯｸでﾂｰﾙﾁｯﾌﾟに計算を表示する"},
                  {&ChkAutoParEnbl, "数式(接続)自動括弧入力を有効にする"},
                  {&ChkMFPercentMode, "剰余演算(%)を百分率に使う(#,Mod)"},
                  {&ChkExponentMode, "指数計算を有効にする(14桁以上は近似値)"},
                  {&ChkKatakanaMode, "カタカナを全角にする(減速)"}});
    y += kRow + 60;
    // The box starts 90 above its first row and is 960 high: two rows of 420 and 120 to spare.
    ShpBases.Move(kLeft, y - 90, kWideWidth, 2 * kRow + 120);
    ShpBases.SetBorderColor(kBoxBorder);
    // Half is 2550, so the columns start at 300 and 2790 and are 2370 wide; the right one ends at
    // 5160, inside the box's edge at 5280.
    const double half = kWideWidth / 2;
    check(ChkBin_Flag, QStringLiteral("２進数を有効にする"), kLeft + 120, y, half - 180);
    check(ChkOct_Flag, QStringLiteral("８進数を有効にする"), kLeft + half + 60, y, half - 180);
    check(ChkHex_Flag, QStringLiteral("１６進数を有効にする"), kLeft + 120, y += kRow, half - 180);
    check(ChkTime_Flag, QStringLiteral("時間計算を有効にする"), kLeft + half + 60, y, half - 180);
    // The call moves y to the new heading. With the 60 added next and the step in checkRows, the
    // first box lands 480 below the heading's top, clear of its frame, which reaches 390 down.
    title(2, y += kRow + 150, QStringLiteral("ダイレクトモード"));
    y += 60;
    checkRows(y, {{&ChkMF_Return, "[Ctrl+Enter]で計算する"},
                  {&ChkMFSelectMode, "計算後に選択状態にする"},
                  {&ChkMFAutoResult, "計算後に結果をテキストに挿入する"},
                  {&ChkMFCursorEnd, "カーソル位置の最後で計算を終了する"},
                  {&ChkBracketRight, "カーソルの位置が[)]の時に[Enter]で右へ移動する"}});
    y += kRow + 60;
    ShpCheckAnswer.Move(kLeft, y - 90, kWideWidth, kRow + 120);
    ShpCheckAnswer.SetBorderColor(kBoxBorder);
    LblCheckAnswer.SetCaption(QStringLiteral("照合する小数点以下の桁数"));
    LblCheckAnswer.SetBackStyle(0);
    // The label runs from 300 to 3600 and the combo box from 3660 to 5160, which leaves 60 between
    // them and 120 to the box's edge.
    LblCheckAnswer.Move(kLeft + 120, y + 30, kWideWidth - 1500 - 300, kLineHeight);
    font(LblCheckAnswer);
    combo(CboCheckAnswer, kLeft + kWideWidth - 1500 - 120, y, 1500);

    // ---- Page 3 ----
    title(3, 150, kPageNames[3]);
    y = kFirstRow - kRow;
    checkRows(y, {{&ChkUsbProfile, "出来れば設定ファイルを実行フォルダ(USBなど)"},
                  {&ChkFunFavoriteClear, "最近使った関数履歴を消去する"},
                  {&ChkValClear, "最近使った変数履歴を消去する"},
                  {&ChkFindClear, "最近使った検索履歴を消去する"},
                  {&ChkReplaceClear, "最近使った置換履歴を消去する"},
                  {&ChkEqualCopy, "計算後にコピーを実行する"},
                  {&ChkEditPosEnd, "テキストのカーソルを最後に移動する"}});
    check(ChkPMatchEnabled, QStringLiteral("パターンマッチを有効にする"), kLeft, y += kRow, 3600);
    // The second box shares the row: the first ends at 3780, this one runs from 3900 to 5280.
    check(ChkPMatchRandom, QStringLiteral("ランダム"), kLeft + 3720, y, kWideWidth - 3720);
    check(ChkPMatchMode, QStringLiteral("パターンマッチを先頭だけに適応する"), kLeft, y += kRow, kWideWidth);
    FraIndent.Move(kLeft, (y += kRow) + 60, kWideWidth, 2 * kRow + 120);
    FraIndent.SetBorderStyle(1);
    LblIndent.SetCaption(QStringLiteral("インデント"));
    LblIndent.SetBackStyle(0);
    LblIndent.Move(120, 90, 1500, kLineHeight);
    font(LblIndent);
    // The setting stores the position, not the width: 0 stands for "２", 1 for "４" and 2 for "８".
    const QString indents[] = {QStringLiteral("２"), QStringLiteral("４"), QStringLiteral("８")};
    for (int i = 0; i < 3; ++i) {
        OptIndentNum[i].SetCaption(indents[i]);
        OptIndentNum[i].Move(1800 + i * 900, 60, 780, kLineHeight);
        font(OptIndentNum[i]);
    }
    check(ChkTabMode, QStringLiteral("Tabキーでインデントを優先的に実行する"), 120, 60 + kRow, kWideWidth - 240);

    // ---- Page 4 ----
    title(4, 150, kPageNames[4]);
    // The order has to match the FontTextSize slots and the list of editors in ApplyInPlace:
    // single formula, multi-line formula, memo, clipboard, variables. A swap here would put a
    // label beside another editor's size.
    const QString sizeLabels[] = {QStringLiteral("数式(単)サイズ"), QStringLiteral("数式(複)サイズ"),
                                  QStringLiteral("メモサイズ"), QStringLiteral("ｸﾘｯﾌﾟﾎﾞｰﾄﾞサイズ"),
                                  QStringLiteral("変数サイズ")};
    y = kFirstRow;
    for (int i = 0; i < 5; ++i, y += kRow) {
        label(LblFontTextSize[i], sizeLabels[i], y);
        combo(CboFontTextSize[i], kControlLeft, y, 1500);
    }

    // ---- Page 5 ----
    title(5, 150, kPageNames[5]);
    y = kFirstRow;
    struct LevelBox {
        platform::PictureBox* Box;
        platform::Label* Caption;
        platform::ControlArray<platform::OptionButton>* Options;
        const char* Text;
    };
    const LevelBox levels[] = {{&FraMachineLevel, &LblMachineLevel, &OptMachineLevel, "マシンレベル"},
                               {&FraQualityLevel, &LblQualityLevel, &OptQualityLevel, "品質レベル"},
                               {&FraFunctionLevel, &LblFunctionLevel, &OptFunctionLevel, "機能レベル"}};
    const QString grades[] = {QStringLiteral("低"), QStringLiteral("中"), QStringLiteral("高")};
    // The steps are 720 and the frames 540 high, so they start at 660, 1380 and 2100 with 180
    // between them.
    for (const LevelBox& level : levels) {
        level.Box->Move(kLeft, y, kWideWidth, kRow + 120);
        level.Box->SetBorderStyle(1);
        level.Caption->SetCaption(QString::fromUtf8(level.Text));
        level.Caption->SetBackStyle(0);
        level.Caption->Move(120, 90, 1800, kLineHeight);
        font(*level.Caption);
        for (int i = 0; i < 3; ++i) {
            platform::OptionButton& option = (*level.Options)[i];
            option.SetCaption(grades[i]);
            option.Move(2100 + i * 900, 60, 780, kLineHeight);
            font(option);
        }
        y += kRow + 300;
    }

    // ---- Tool tips ----
    ChkDirectInput.SetToolTipText(QStringLiteral(" [ Shift + Ctrl ] + [ D ] "));
    ChkShowFill.SetToolTipText(QStringLiteral(" [ Shift + Ctrl ] + [ Space ] "));
    ChkUFuncEnabled.SetToolTipText(QStringLiteral(" [ Shift + Ctrl ] + [ U ] "));
    ChkMF_Return.SetToolTipText(QStringLiteral(" [ Shift + Ctrl ] + [ Enter ] "));
    ChkMFAutoResult.SetToolTipText(QStringLiteral(" [ Shift + Ctrl ] + [ S ] "));
    ChkMFCursorEnd.SetToolTipText(QStringLiteral(" [ Shift + Ctrl ] + [ Back ] "));
    ChkBracketRight.SetToolTipText(QStringLiteral(" [ Shift + Ctrl ] + [ ) ] "));
    LblCheckAnswer.SetToolTipText(QStringLiteral(" 桁は大体の目安 "));
    ChkPMatchEnabled.SetToolTipText(QStringLiteral(" [ Shift + Ctrl ] + [ P ] "));
    ChkPMatchRandom.SetToolTipText(QStringLiteral(" [ Shift + Ctrl ] + [ R ] "));
    ChkPMatchMode.SetToolTipText(QStringLiteral(" [ Shift + Ctrl ] + [ T ] "));
    LblIndent.SetToolTipText(QStringLiteral(" 入力 [ Shift + Space ]  削除 [ Shift + Back ] "));
    LblFontTextSize[0].SetToolTipText(QStringLiteral(" 拡大 [ Ctrl + ↓ ]  縮小 [ Ctrl + ↑ ] "));
}

void FrmQXExEnv::FillCombos()
{
    // An entry's position is the value saved in the settings, for this list and those below. New
    // entries belong at the end, because inserting one would give saved settings another meaning.
    // Position 0, "固定", is the one that ApplyExEnv tests as WindowStyle 0 to choose the fixed
    // face.
    const QString windowStyles[] = {QStringLiteral("固定"),         QStringLiteral("可変"),
                                    QStringLiteral("可変(上重視)"), QStringLiteral("可変(中重視)"),
                                    QStringLiteral("可変(下重視)"), QStringLiteral("可変(簡易Ａ)"),
                                    QStringLiteral("可変(簡易Ｂ)"), QStringLiteral("可変(簡易Ｃ)")};
    for (const QString& item : windowStyles)
        CboWindowStyle.AddItem(item);
    for (const char* item : {"既定スタイル", "標準スタイル", "最終スタイル"})
        CboMousePointer.AddItem(QString::fromUtf8(item));
    CboMouseButton.AddItem(QStringLiteral("無し"));
    CboMouseButton.AddItem(QStringLiteral("既定スタイル"));
    // The letters start at position 2 for the first family and at 7 for the second, so the default
    // value 2 is "標準スタイルＡ".
    for (int i = 0; i < 5; ++i)
        CboMouseButton.AddItem(QStringLiteral("標準スタイル") + FullWidthLetter(i));
    for (int i = 0; i < 5; ++i)
        CboMouseButton.AddItem(QStringLiteral("最終スタイル") + FullWidthLetter(i));
    // These five take positions 0 to 4; the user skins must follow at once so that they get 5 to
    // 9.
    for (const char* item : {"既定スタイル", "標準スタイルＡ", "標準スタイルＢ", "最終スタイルＡ", "最終スタイルＢ"})
        CboSkin.AddItem(QString::fromUtf8(item));
    AddUserSkinNames();
    for (int i = 0; i < 8; ++i)
        CboButtonStyle.AddItem(StyleName(i));
    for (int i = 0; i < 8; ++i)
        CboFontStyle.AddItem(StyleName(i));
    // The user fonts come after the eight named styles, at positions 8 to 16.
    for (int i = 0; i < 9; ++i)
        CboFontStyle.AddItem(QStringLiteral("ユーザー") + FullWidthLetter(i));
    for (int i = 0; i < 5; ++i)
        for (const char* item : {"既定", "小", "中", "大", "特大"})
            CboFontTextSize[i].AddItem(QString::fromUtf8(item));
    for (int i = 0; i <= 5; ++i)
        CboAutoCalcMode.AddItem(QStringLiteral("レベル") + QString(QChar(0xFF10 + i)));
    // Position and digit count are the same here; DigitCaption writes 0 to 9 in full-width digits
    // and 10 to 12 in ordinary ones.
    for (int i = 0; i <= 12; ++i)
        CboCheckAnswer.AddItem(DigitCaption(i));
}

void FrmQXExEnv::AddUserSkinNames()
{
    // n is both the skin's number and its position in the list, so an entry is added even when no
    // title is found. Skin 7 without a title appears as "ユーザーＣ"; leaving it out would move skins 8
    // and 9 to the wrong numbers.
    for (int16_t n = 5; n <= 9; ++n) {
        const QString title = ReadSkinTitle(n);
        CboSkin.AddItem(title.isEmpty() ? QStringLiteral("ユーザー") + FullWidthLetter(n - 5) : title);
    }
}

void FrmQXExEnv::Form_Load()
{
    // ApplyExEnv is the path on which the copy is written back; it ends by unloading the window.
    OkButton.Attach(ImgOK, *this, [this] { ApplyExEnv(); }, false);
    // Asks the next activation to take the live settings. It is set on load, so a window that is
    // opened again starts from the settings in force then.
    EnvCopyPending = 1;
    PageScrollPos = 0;
    SetHeight(8360);
    SetWidth(9002);
    // The layout reads the client size, so it runs after the height and width are set.
    LayoutFrame();
    for (int i = 0; i <= 500; ++i)
        CboPageVScroll.AddItem(QString::number(i));
    CboPageVScroll.SetListIndex(255);
    SetDialogPointer(*this);
    for (const QString& name : kPageNames)
        ListPage.AddItem(name);
    // The lists have to be filled before the first activation selects entries in them. AddItem
    // appends, so a second call on the same window would double the entries.
    FillCombos();
    // The captions are indexed by the toggle's value, 0 or 1, and must be in place before the
    // toggles are shown.
    YesNoCaptions[0] = QStringLiteral("しない");
    YesNoCaptions[1] = QStringLiteral("する");
    // SettingsPage is not reset here, so the window opens on the page that it names.
    ShowSettingsPage(SettingsPage);
    // The wheel scrolls the page over the window, over the page list and over a combo box that
    // does not have the focus (an unfocused combo box is locked, so its value stays).
    // The wheel over a control of a page that has no use for it reaches the window.
    HookExEnvForm(
        *this, [this]() -> platform::Control* { return &FraPage[std::clamp<int16_t>(SettingsPage, 0, 5)]; },
        FraPageVScroll);
    HookListPage(ListPage, FraPageVScroll);
    // Form_QueryUnload walks the same table to take these hooks away again.
    for (const ComboItem& item : combos_)
        HookLockedCombo(*item.Combo, FraPageVScroll);
    OkButton.Fit();
}

void FrmQXExEnv::LayoutFrame()
{
    ListPage.SetTop(700);
    ListPage.SetHeight(ScaleHeight() - ListPage.Top() - 200);
    // Uses the list's position and height, so the list is laid out first. With the list 2535 wide,
    // the right edge comes to 5 twips short of the client's width.
    FraPageWindow.Move(2880, ListPage.Top(), ScaleWidth() - ListPage.Width() - 350, ListPage.Height());
    // Read after the move, so that the bar and the pages fit the new inner size.
    const double innerWidth = FraPageWindow.ScaleWidth();
    const double innerHeight = FraPageWindow.ScaleHeight();
    FraPageVScroll.Move(innerWidth - 450, 0, 450, innerHeight);
    CboPageVScroll.Move(innerWidth - 350, 0, 350);
    FitComboHeight(CboPageVScroll);
    for (int i = 0; i < 6; ++i) {
        FraPage[i].SetLeft(0);
        // The pages stop 520 short of the right edge: 450 for the scroll bar and a gap of 70.
        // Their top is left alone here, so a resize keeps the scroll position.
        FraPage[i].SetWidth(innerWidth - 520);
        FraPage[i].SetHeight(kPageHeight);
    }
}

void FrmQXExEnv::Form_Resize()
{
    // The frame that the window manager gives the window once it shows takes room from the
    // client area: the list and the pages fit into what is left.
    if (WindowState() == platform::StateNormal)
        LayoutFrame();
}

void FrmQXExEnv::Form_Activate()
{
    MarkPopupActivated();
    // The live record is taken once per load. Taking it again when the user returns from another
    // window would throw away edits not yet confirmed, and would move the state that the commit
    // compares with.
    if (EnvCopyPending == 1) {
        EnvCopyPending = 0;
        EnvCopy.TakeFromLive();
    }
    // The refill comes from the copy, so on a later activation the controls show the user's
    // pending edits and not the live settings.
    FillExEnvControls();
    FinishActivation(*this);
    OkButton.ShowFocus(false);
}

void FrmQXExEnv::Form_QueryUnload(int16_t&, int16_t)
{
    // The wheel routes of the window go with it.
    MouseWheel.Unbind();
    ListPage.MouseWheel.Unbind();
    // The same boxes that Form_Load hooked; their wheel routes lead to this window's scroll bar.
    for (const ComboItem& item : combos_)
        item.Combo->MouseWheel.Unbind();
}

void FrmQXExEnv::ShowSettingsPage(int16_t page)
{
    // Hiding the six pages first means that the page shown before need not be known. The clamp
    // keeps a SettingsPage outside 0 to 5 from indexing past the pages: 9 shows page 5.
    for (int i = 0; i < 6; ++i)
        FraPage[i].SetVisible(false);
    FraPage[std::clamp<int16_t>(page, 0, 5)].SetVisible(true);
}

void FrmQXExEnv::ListPage_Click()
{
    // A negative index means that no line is selected, and the page in view stays.
    if (ListPage.ListIndex() < 0)
        return;
    // Set before the scroll bar is moved, because the bar's change handler looks up the page to
    // move by SettingsPage. The list has one line per page, so the index needs no clamp.
    SettingsPage = int16_t(ListPage.ListIndex());
    ShowSettingsPage(SettingsPage);
    // A new page starts at its top; page, bar and PageScrollPos are reset together so that they
    // agree.
    FraPage[SettingsPage].SetTop(0);
    FraPageVScroll.SetValue(0);
    PageScrollPos = 0;
}

// Moving the mouse over a page takes the focus away from a combo box on it, which locks that box
// again.
void FrmQXExEnv::FraPage_MouseMove(int16_t index, int16_t, int16_t, double, double) { FraPage[index].SetFocus(); }

void FrmQXExEnv::FraPageVScroll_Change()
{
    PageScrollPos = int16_t(FraPageVScroll.Value());
    // Moves the page up by the bar's value: 2000 puts its top at -2000, and FraPageWindow shows
    // what lies below that.
    FraPage[std::clamp<int16_t>(SettingsPage, 0, 5)].SetTop(-FraPageVScroll.Value());
}

// Makes the page follow while the bar is being dragged, not just when it is let go.
void FrmQXExEnv::FraPageVScroll_Scroll() { FraPageVScroll_Change(); }

void FrmQXExEnv::FraPageVScroll_LostFocus() { CboPageVScroll.SetFocus(); }

void FrmQXExEnv::HScrContrast_Change()
{
    // Contrast has no row in the item tables, so its value is copied by hand here and read back by
    // hand in FillExEnvControls.
    EnvCopy.Copy.EnvSlot[Slot::Contrast] = int16_t(HScrContrast.Value());
    ShowContrast();
}

void FrmQXExEnv::HScrContrast_Scroll() { HScrContrast_Change(); }

// The number comes from the bar and not from the copy, so label and bar agree even when a stored
// contrast was out of range and not taken over.
void FrmQXExEnv::ShowContrast() { LblContrast.SetCaption(ToFullWidth(QString::number(HScrContrast.Value()))); }

void FrmQXExEnv::FillExEnvControls()
{
    const int16_t* slot = EnvCopy.Copy.EnvSlot;
    ListPage.SetListIndex(std::clamp<int16_t>(SettingsPage, 0, 5));
    for (const ComboItem& item : combos_)
        item.Combo->SetListIndex(slot[item.Slot]);
    for (const CheckItem& item : checks_) {
        const int16_t value = slot[item.Slot];
        // Another value leaves the box as it is, and the copy keeps that value. Unless the user
        // clicks the box, Copy and Taken stay equal and the commit doesn't touch the setting.
        if (value == 0 || value == 1)
            item.Box->SetValue(value);
    }
    for (const ToggleItem& item : toggles_)
        SetButtonCaption(*item.Button, YesNoCaptions.data(), slot[item.Slot]);
    for (const OptionItem& item : options_) {
        const int16_t value = slot[item.Slot];
        // The value is used as an index into three buttons, so anything outside 0 to 2 has to be
        // skipped.
        if (value >= 0 && value <= 2)
            (*item.Options)[value].SetValue(true);
    }
    const int16_t contrast = slot[Slot::Contrast];
    // A value outside 0 to 100 leaves the bar where it is, and the setting stays as stored until
    // the user moves the bar.
    if (contrast >= HScrContrast.Min() && contrast <= HScrContrast.Max())
        HScrContrast.SetValue(contrast);
    ShowContrast();
    // Goes by the face in use now, not by the window style chosen in the list; choosing another
    // style has no effect on these items while the window stays open.
    SetSkinnedItemsEnabled(NFaceFlag == 1);
}

void FrmQXExEnv::SetSkinnedItemsEnabled(bool enabled)
{
    // Disabling changes no value: the copy keeps these settings, and 初期化 resets them too. The
    // list's type is written out because the addresses are of different control classes and would
    // not deduce to one element type.
    for (platform::Control* control :
         std::initializer_list<platform::Control*>{&HScrContrast, &LblContrast, &LblContrast0, &CboButtonStyle,
                                                   &ChkQxButtonStyleRandom, &CboFontStyle, &ChkQxFontStyleRandom,
                                                   &ChkMaxButtonMode, &ChkTouchPanelMode})
        control->SetEnabled(enabled);
}

void FrmQXExEnv::CmdFirst_Click()
{
    // The defaults go into Copy alone. Taken keeps the earlier state, so OK writes just the slots
    // whose default differs from it, and Cancel still drops the lot. The refill afterwards is
    // needed because the controls don't follow the copy by themselves.
    SetExEnvDefaults(EnvCopy.Copy);
    FillExEnvControls();
}

// Nothing has to be undone, since the edits are in the copy and nothing is committed on this path.
void FrmQXExEnv::CmdCancel_Click() { platform::Unload(*this); }

void FrmQXExEnv::Timer1_Timer() { OkButton.TickThenRest(Timer1); }
