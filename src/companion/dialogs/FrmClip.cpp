/*
 * Mirrors the clipboard in a text box and keeps a short history for undo. Each timer tick compares
 * the clipboard with the box, and only a difference moves the old box text into ClipRing. The undo
 * button turns that ring and writes box and clipboard together, so the next tick finds them equal
 * and records nothing.
 */
#include "companion/dialogs/FrmClip.h"

#include "companion/core/CompanionServices.h"
#include "companion/dialogs/DialogPlacement.h"
#include "companion/windows/ZolveCalc.h"
#include "platform/runtime/FreshStart.h"

namespace companion {

// Must stay defined above the fresh-start object, which takes it during static initialization in
// order of definition.
std::array<QString, 3> ClipRing;

// A fresh start puts it back as the program starts with it.
static const platform::FreshStart fresh(ClipRing);
platform::FormRef<FrmClip> FrmClipForm;

namespace {

constexpr int kShownChars = 30000;
constexpr int kKeptChars = 60000;

}  // namespace

FrmClip::FrmClip() : Form(QStringLiteral("FrmClip"))
{
    SetCaption(QStringLiteral("クリップボード"));
    SetBorderStyle(platform::BorderSizableToolWindow);
    SetShowInTaskbar(false);
    SetFontName(QStringLiteral("ＭＳ 明朝"));
    SetFontSize(9);
    CmdOK.SetCaption(QStringLiteral("&OK"));
    CmdOK.SetDefault(true);
    CmdOK.Move(0, 0, 915, 345);
    CmdCancel.SetCaption(QStringLiteral("ｷｬﾝｾﾙ"));
    CmdCancel.Move(975, 0, 915, 345);
    BtnUndo.SetCaption(QStringLiteral("アンドゥ"));
    BtnUndo.Move(1950, 0, 915, 345);
    TextClip.SetFontName(QStringLiteral("ＭＳ Ｐゴシック"));
    TextClip.SetFontSize(14.25);
    TextClip.Move(130, 520, 4498, 2743);
    CmdOK.SetTabIndex(0);
    CmdCancel.SetTabIndex(1);
    TextClip.SetTabIndex(2);
    BtnUndo.SetTabIndex(3);
    Timer1.SetInterval(500);
    Timer1.SetEnabled(true);
    UseDialogFont(*this);

    Load.Bind(this, &FrmClip::Form_Load);
    Resize.Bind(this, &FrmClip::Form_Resize);
    QueryUnload.Bind(this, &FrmClip::Form_QueryUnload);
    Timer1.Tick.Bind(this, &FrmClip::Timer1_Timer);
    BtnUndo.Click.Bind(this, &FrmClip::BtnUndo_Click);
    TextClip.KeyPress.Bind(this, &FrmClip::TextClip_KeyPress);
    CmdOK.Click.Bind(this, &FrmClip::CmdOK_Click);
    CmdCancel.Click.Bind(this, &FrmClip::CmdCancel_Click);
}

void FrmClip::Form_Load()
{
    LoadKeptSize(*this);
    if (ZolveCalc* main = MainWindow())
        PlaceDialog(*main, *this);
}

void FrmClip::Form_Resize()
{
    // When this returns false, the box keeps its size. Otherwise it fills the rest of the window
    // less a margin of 120: an inner width of 4000 gives 4000 - 130 - 120 = 3750.
    if (!KeepMinimumSize(*this, 3200, 2000))
        return;
    TextClip.SetWidth(std::max(0.0, ScaleWidth() - TextClip.Left() - 120));
    TextClip.SetHeight(std::max(0.0, ScaleHeight() - TextClip.Top() - 120));
}

void FrmClip::Form_QueryUnload(int16_t&, int16_t) { SaveKeptSize(*this); }

void FrmClip::Timer1_Timer()
{
    // The box shows the clipboard, and typing into it is refused: the next tick could find
    // something new only once the clipboard's content has changed, which wakes the timer.
    Timer1.Rest();
    // Cut before the comparison: a clipboard of 40000 characters is held against the 30000 the box
    // shows, so it does not count as new on each tick.
    ClipRing[0] = CompanionClipboardHooks().GetText().left(kShownChars);
    if (ClipRing[0] == TextClip.Text())
        return;
    // Slot 2 takes slot 1 before slot 1 is overwritten; the other way round the oldest text would
    // be a second copy of the newer one.
    ClipRing[2] = ClipRing[1];
    ClipRing[1] = TextClip.Text().left(kShownChars);
    TextClip.SetText(ClipRing[0]);
}

// With C in the box, B in slot 1 and A in slot 2, one undo shows B and leaves A and C in the
// slots; the next shows A, the third C again.
void FrmClip::BtnUndo_Click()
{
    ClipboardServices& clipboard = CompanionClipboardHooks();
    clipboard.Clear();
    // Slot 0 holds the box text while the slots turn, since the next line replaces it in the box.
    ClipRing[0] = TextClip.Text().left(kKeptChars);
    TextClip.SetText(ClipRing[1]);
    clipboard.SetText(ClipRing[1]);
    ClipRing[1] = ClipRing[2];
    ClipRing[2] = ClipRing[0];
}

void FrmClip::TextClip_KeyPress(int16_t& KeyAscii) { KeyAscii = 0; }

// Both buttons just close the window: Cancel does not take back an undo already on the clipboard.
void FrmClip::CmdOK_Click() { platform::Unload(*this); }
void FrmClip::CmdCancel_Click() { platform::Unload(*this); }

}  // namespace companion
