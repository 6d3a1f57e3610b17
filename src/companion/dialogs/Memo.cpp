#include "companion/dialogs/Memo.h"

#include <cmath>

#include "common/WindowHelpers.h"
#include "common/WindowMetrics.h"
#include "companion/core/CalculatorCore.h"
#include "companion/core/CompanionSettings.h"
#include "companion/dialogs/DialogPlacement.h"
#include "companion/windows/CompanionWindowState.h"
#include "companion/windows/MainWindowLifecycle.h"
#include "companion/windows/ZolveCalc.h"
#include "platform/runtime/FreshStart.h"
#include "platform/ui/KeyCodes.h"

namespace companion {

int16_t MemoIndex = 0;

// A fresh start puts it back as the program starts with it.
static const platform::FreshStart fresh(MemoIndex);
platform::FormRef<Memo> MemoForm;

namespace {

constexpr int kClientWidth = 251;
constexpr int kClientHeight = 24;

int16_t Tpx() { return TwipsPerPixelX > 0 ? TwipsPerPixelX : 15; }
int16_t Tpy() { return TwipsPerPixelY > 0 ? TwipsPerPixelY : 15; }

// Below the main window with a 13-pixel gap, or above it when the memo would reach past the
// work area's bottom; from the main window's left edge, kept inside the work area's sides.
void PlaceMemo(Memo& memo)
{
    const int32_t tpx = Tpx();
    const int32_t tpy = Tpy();
    ZolveCalc* main = MainWindow();
    if (main != nullptr) {
        const QRect area = CompanionWorkArea();
        const double bottom = double(area.y() + area.height()) * tpy;
        const double right = double(area.x() + area.width()) * tpx;
        const double left = double(area.x()) * tpx;
        if (main->Top() + main->Height() + memo.Height() + 10 * tpy > bottom)
            memo.SetTop(main->Top() - memo.Height() - 13 * tpy);
        else
            memo.SetTop(main->Top() + main->Height() + 13 * tpy);
        if (memo.Width() + main->Left() > right)
            memo.SetLeft(right - memo.Width() - 5 * tpx);
        else if (main->Left() < left)
            memo.SetLeft(left + 5 * tpx);
        else
            memo.SetLeft(main->Left() + 5 * tpx);
    }
}

}  // namespace

Memo::Memo() : Form(QStringLiteral("Memo"))
{
    SetCaption(QStringLiteral("メモ"));
    SetBorderStyle(platform::BorderFixedToolWindow);
    SetShowInTaskbar(false);
    TextMemo.SetFontName(QStringLiteral("ＭＳ 明朝"));
    TextMemo.SetMaxLength(30);
    Move(0, 0, kClientWidth * 15, kClientHeight * 15);

    Load.Bind(this, &Memo::Form_Load);
    Activate.Bind(this, &Memo::Form_Activate);
    Resize.Bind(this, &Memo::Form_Resize);
    TextMemo.KeyDown.Bind(this, &Memo::TextMemo_KeyDown);
}

void Memo::Form_Load()
{
    const QString& text = MemoIndex >= 0 && MemoIndex <= 2 ? KeypadState[0].Memo[MemoIndex]
                                                           : QString();
    TextMemo.SetText(text);
    TextMemo.SetSelStart(0);
    TextMemo.SetSelLength(int32_t(text.size()));
}

void Memo::Form_Activate() { NoteDialogActivated(); }

void Memo::Form_Resize()
{
    // The inside stays 251 x 24 pixels also when the window manager adds its frame later.
    if (sizing_ || WindowState() != platform::StateNormal)
        return;
    const double wantW = kClientWidth * Tpx();
    const double wantH = kClientHeight * Tpy();
    if (ScaleWidth() == wantW && ScaleHeight() == wantH)
        return;
    sizing_ = true;
    Move(Left(), Top(), Width() - ScaleWidth() + wantW, Height() - ScaleHeight() + wantH);
    // The place depends on the window's outer size: it is found again with the new frame.
    PlaceMemo(*this);
    sizing_ = false;
}

void Memo::TextMemo_KeyDown(int16_t& KeyCode, int16_t)
{
    if (KeyCode != platform::Vk::Return)
        return;
    SnapshotUndo();
    KeyCode = 0;
    if (MemoIndex >= 0 && MemoIndex <= 2)
        KeypadState[0].Memo[MemoIndex] = TextMemo.Text();
    HintCommand = -1;
    platform::Unload(*this);
}

void ShowMemo(int16_t n)
{
    platform::Unload(MemoForm);
    MemoIndex = n;
    Memo& memo = MemoForm.Get();
    const int32_t tpx = Tpx();
    const int32_t tpy = Tpy();
    memo.SetWidth(memo.Width() - memo.ScaleWidth() + kClientWidth * tpx);
    memo.SetHeight(memo.Height() - memo.ScaleHeight() + kClientHeight * tpy);
    memo.TextMemo.SetFontSize(ScaleFontSize(12));
    memo.TextMemo.Move(0, 0, kClientWidth * tpx, kClientHeight * tpy);
    PlaceMemo(memo);
    SetTopMost_MI(memo, EnvSettings.TopWin, 1);
}

}  // namespace companion
