/*
 * Finds which key of the face or of the memory panel a mouse position or command number means, and
 * acts on it. FaceMouseEvent picks one of two hit tests by MemoryPanelShown; the test leaves its
 * answer in the shared PendingCommand, FireOn, DrawPressed and PressRect, and FaceMouseEvent then
 * draws the key and runs the command. PressMode, MouseX and MouseY must be set before that call.
 * On the way the tests also show or drop hints and change the pointer, with HintCommand
 * remembering whose hint is up.
 */
#include "companion/windows/FacePointer.h"

#include <QRect>
#include <QWidget>
#include <cmath>

#include "common/FaceInputHelpers.h"
#include "common/WindowHelpers.h"
#include "common/WindowMetrics.h"
#include "companion/core/CommandTable.h"
#include "companion/core/CompanionServices.h"
#include "companion/core/CompanionSettings.h"
#include "companion/windows/CommandExecution.h"
#include "companion/windows/CompanionWindowState.h"
#include "companion/windows/FaceDrawing.h"
#include "companion/windows/Hint.h"
#include "companion/windows/MainWindowLifecycle.h"
#include "companion/windows/ZolveCalc.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/shell/Screens.h"
#include "resources/CompanionFaceLayout.h"

namespace companion {

using platform::RGB;
using resources::FaceKey;

namespace {

const platform::ColorRef kWhite = RGB(255, 255, 255);
const platform::ColorRef kBlack = RGB(0, 0, 0);

void UseHand()
{
    if (ZolveCalc* main = MainWindow())
        main->UseCustomPointer();
}

// Forgetting the command as well lets the next step over the same key show its hint again.
void DropHint()
{
    HintCommand = -1;
    HideHintWindow();
}

// Face keys that run on press and are drawn pressed, keeping their rectangle.
bool RunsOnPress(int16_t c) { return (c >= 0 && c <= 11) || c == 18 || c == 19; }
// CommandButtonRect tests these keys without keeping their rectangle, so they leave PressRect as
// it was.
bool IsOperatorKey(int16_t c) { return c >= 12 && c <= 17; }

void ShowKeyHint(int16_t command, const KeyHintLook& look)
{
    // MouseY counts from the top of the face, but the popup is placed from the top of the window's
    // inner area, so the face's own top is added.
    const QString text = look.Label + GetHintKeyText(command, KeyAssignA, KeyAssignB);
    ShowHintPopup(text, look.Text, look.Back, HintForm.Get(), MouseX,
                  MouseY + float(FaceTopPixels()), 20, 26, 1);
}

QRect MainWorkArea(const ZolveCalc& main)
{
    if (main.Widget() != nullptr)
        if (const auto area = platform::shell::MonitorWorkArea(main.Widget()->window()))
            return *area;
    return platform::shell::PrimaryScreenRect();
}

}  // namespace

// The picture's Top is in twips: at 15 twips a pixel, 465 gives 31. Without a main window, or
// before the twips are measured, the answer is 0, which also avoids a division by zero.
int FaceTopPixels()
{
    const ZolveCalc* main = MainWindow();
    if (main == nullptr || TwipsPerPixelY == 0)
        return 0;
    return int(std::lround(main->PicZolveCalc.Top())) / TwipsPerPixelY;
}

bool HitKeyRect(int16_t wanted, int16_t keyIndex, int16_t top, int16_t left, int16_t height,
                int16_t width, float mouseY, float mouseX)
{
    if (MatchKeyRect(wanted, keyIndex, top, left, height, width, mouseY, mouseX) == 0)
        return false;
    // Written only on a hit; a miss leaves the rectangle of the last hit, which FaceMouseEvent may
    // still need.
    SetPressedRect_MI(top, left, height, width);
    return true;
}

bool FaceKeyHint(int16_t command, KeyHintLook& look)
{
    switch (command) {
    // The braces fill Label, Back and Text in that order, so this hint is white on magenta.
    case 10: look = {QStringLiteral("オールクリア"), RGB(255, 0, 255), kWhite}; return true;
    case 11: look = {QStringLiteral("クリア"), RGB(192, 192, 192), kBlack}; return true;
    case 19: look = {QStringLiteral("符号反転"), RGB(192, 192, 192), kBlack}; return true;
    case 20: look = {QStringLiteral("コピー"), RGB(0, 0, 192), kWhite}; return true;
    case 21: look = {QStringLiteral("貼り付け"), RGB(0, 0, 192), kWhite}; return true;
    case 24: look = {QStringLiteral("終了"), RGB(192, 0, 0), kWhite}; return true;
    default: return false;
    }
}

bool PanelKeyHint(int16_t command, KeyHintLook& look)
{
    switch (command) {
    case 25: look = {QStringLiteral("ｿﾞﾙﾍﾞ電卓起動"), RGB(0, 0, 192), kWhite}; return true;
    case 26: look = {QStringLiteral("アンドゥ"), RGB(255, 255, 0), kBlack}; return true;
    case 27: look = {QStringLiteral("ヘルプ"), RGB(0, 255, 0), kBlack}; return true;
    case 38: look = {QStringLiteral("ｷｰｶｽﾀﾏｲｽﾞ"), RGB(192, 0, 192), kWhite}; return true;
    case 39: look = {QStringLiteral("ﾂｰﾙﾊﾞｰｶｽﾀﾏｲｽﾞ"), RGB(192, 0, 0), kWhite}; return true;
    default: return false;
    }
}

// PressMode 0 or 1 picks a command; with another value the step only deals with hints and the
// pointer. FireOn 1 makes FaceMouseEvent run the command at once, while 2 only leaves it in
// PendingCommand.
void CommandButtonRect(int16_t index)
{
    FireOn = 0;
    DrawPressed = 0;
    const auto hit = [index](int16_t command, const resources::FaceRect& r, bool keep) {
        return keep ? HitKeyRect(index, command, r.Top, r.Left, r.Height, r.Width, MouseY, MouseX)
                    : MatchKeyRect(index, command, r.Top, r.Left, r.Height, r.Width, MouseY,
                                   MouseX) != 0;
    };
    bool found = false;
    for (const FaceKey& key : resources::CompanionFaceKeys) {
        const int16_t c = key.Command;
        if (!hit(c, key.Rect, !IsOperatorKey(c)))
            continue;
        found = true;
        if (PressMode == 0 || PressMode == 1) {
            PendingCommand = c;
            if (RunsOnPress(c)) {
                FireOn = 1;
                DrawPressed = 1;
            } else if (IsOperatorKey(c)) {
                FireOn = 1;
                DrawPressed = 0;
            } else {
                FireOn = 2;
                DrawPressed = 1;
            }
            break;
        }
        KeyHintLook look;
        if (FaceKeyHint(c, look)) {
            // Further steps over the same key leave its hint standing instead of building it anew
            // each time.
            if (HintCommand != c) {
                HintCommand = c;
                ShowKeyHint(c, look);
            }
            // The hit test has stored this key's rectangle although nothing is pressed, so it is
            // taken back. The return then skips the DropHint at the end, which would hide the hint
            // just shown.
            ClearPressedRect_MI();
            return;
        }
        ClearPressedRect_MI();
        break;
    }
    // The display is tried only when no key matched. It sets PendingCommand but leaves FireOn and
    // DrawPressed at 0, so nothing is run or drawn for it here.
    if (!found) {
        const resources::FaceRect& d = resources::CompanionDisplayRect;
        if (MatchKeyRect(index, resources::DisplayCode, d.Top, d.Left, d.Height, d.Width, MouseY,
                         MouseX) != 0) {
            if (PressMode == 0 || PressMode == 1)
                PendingCommand = resources::DisplayCode;
            else
                ClearPressedRect_MI();
        }
    }
    if (PressMode == -1) {
        UseHand();
        DropHint();
    }
}

void FaceButtonAt(int16_t index)
{
    FireOn = 0;
    DrawPressed = 0;
    const bool pressMode = PressMode != -1;
    for (const FaceKey& key : resources::CompanionPanelKeys) {
        const int16_t c = key.Command;
        const resources::FaceRect& r = key.Rect;
        if (!HitKeyRect(index, c, r.Top, r.Left, r.Height, r.Width, MouseY, MouseX))
            continue;
        const bool memoryRow = c >= 29 && c <= 31;
        if (!pressMode) {
            if (memoryRow) {
                // Rows 29 to 31 become commands 33 to 35, so row 30 runs 34.
                PendingCommand = int16_t(33 + (c - 29));
                FireOn = 1;
                DrawPressed = 0;
            }
            UseHand();
            DropHint();
            return;
        }
        KeyHintLook look;
        if (PanelKeyHint(c, look)) {
            // A second step on the key whose hint is up takes the hint away and returns with
            // FireOn still 0. HintCommand is then -1, so a third step shows the hint again.
            if (HintCommand == c) {
                DropHint();
                return;
            }
            HintCommand = c;
            ShowKeyHint(c, look);
            UseHand();
        } else if (memoryRow) {
            const int16_t n = int16_t(c - 29);
            if (HintCommand == c) {
                DropHint();
            } else {
                HintCommand = c;
                const QString text = MemoHintText(KeypadState[0].Memo[n]) +
                                     GetHintKeyText(c, KeyAssignA, KeyAssignB);
                // x 286 lies just right of the 284 pixel wide face, and rows are 16 pixels apart:
                // row 2 gives 3 + 32 = 35 below the face's top. Flag 0 shows the memo whatever
                // HintVsbl says.
                ShowHintPopup(text, kWhite, RGB(0, 0, 255), HintForm.Get(), 286,
                              float(FaceTopPixels() + 3 + 16 * n), 0, 132, 0);
            }
            SetMemoryCursor(n);
        } else {
            UseHand();
        }
        PendingCommand = c;
        FireOn = 2;
        DrawPressed = 1;
        return;
    }
    UseHand();
    DropHint();
}

void FaceMouseEvent(int16_t index)
{
    // The old key must be put back before the hit test, because a new hit overwrites PressRect.
    if (KeyShownPressed == 1) {
        RestoreFaceRect(FaceDC(), PressRect);
        PendingCommand = -1;
    }
    if (MemoryPanelShown == 1)
        FaceButtonAt(index);
    else
        CommandButtonRect(index);
    if (DrawPressed == 1) {
        KeyShownPressed = 1;
        DrawPressedKey(FaceDC(), PressRect);
    }
    if (FireOn == 1)
        ExecuteCommand(PendingCommand);
}

void ShowHintPopup(const QString& text, platform::ColorRef textColour,
                   platform::ColorRef backColour, Hint& hint, float x, float y, int yOffset,
                   int distance, int16_t keyHintFlag)
{
    if (keyHintFlag == 1 && EnvSettings.HintVsbl != 1)
        return;
    // Hidden before the text is checked, so an empty text also removes the hint that was up.
    hint.Hide();
    if (text.isEmpty())
        return;
    ZolveCalc* main = MainWindow();
    if (main == nullptr)
        return;
    const double tpx = TwipsPerPixelX;
    const double tpy = TwipsPerPixelY;
    hint.LblHint.SetCaption(text);
    hint.LblHint.SetForeColor(textColour);
    hint.SetBackColor(backColour);
    hint.Cls();
    hint.LblHint.SetBackColor(backColour);
    const double fontSize = ScaleFontSize(12);
    hint.SetFontSize(fontSize);
    platform::Font font;
    font.name = hint.FontName();
    font.size = fontSize;
    platform::DeviceContext dc;
    dc.SelectFont(font);
    // Measured with the same font name and size as the label, so that the window can be cut to the
    // text.
    const QSize extent = platform::GetTextExtentPoint(dc, text);
    const int cx = extent.width();
    const int cy = extent.height();
    // Outer minus inner size is the window's own border; the inner area becomes the text plus 8 by
    // 4 pixels. A text of 60 by 16 at 15 twips a pixel gives 1020 by 300.
    hint.Move(hint.Left(), hint.Top(), (hint.Width() - hint.ScaleWidth()) + tpx * (cx + 8),
              (hint.Height() - hint.ScaleHeight()) + tpy * (cy + 4));
    double top = main->Top() + FrameHeight + tpy * (y + yOffset);
    double left = main->Left() + FrameWidth + tpx * x;
    hint.LblHint.SetFontSize(fontSize);
    // Starts one pixel left of the window and ends two beyond its inner width, so the label covers
    // it from side to side.
    hint.LblHint.Move(-tpx, 2 * tpy, tpx * (cx + 11), tpy * (cy + 4));
    const QRect area = MainWorkArea(*main);
    const double workLeft = area.x(), workTop = area.y();
    const double workRight = area.x() + area.width(), workBottom = area.y() + area.height();
    // The check for room below comes second and wins over the one for the top. Likewise the right
    // edge is checked after the left, so a hint wider than the work area is aligned to its right
    // edge.
    if (keyHintFlag == 1) {
        if (main->Top() < tpy * workTop)
            top = main->Top() + main->Height() + tpy * distance;
        if (main->Top() + main->Height() + hint.Height() + 15 * tpy > tpy * workBottom)
            top = main->Top() + FrameHeight - tpy * distance;
        if (left < tpx * workLeft)
            left = tpx * workLeft;
        if (left + hint.Width() > tpx * workRight)
            left = tpx * workRight - hint.Width();
    } else if (hint.Width() + left > tpx * workRight) {
        // To the left of the window's right edge, the distance away from it.
        const double outside = std::floor(tpx * workRight - (main->Left() + main->Width()));
        // The work area's edge cancels out: with it at 28800, the window's right at 28000, a hint
        // 1500 wide, no frame and 132 pixels of 15 twips, left is 28800 - 800 - 1500 - 1980 =
        // 24520.
        left = tpx * workRight - outside - hint.Width() - (FrameWidth / 2) - tpx * distance;
    }
    hint.Move(left, top);
    SetTopMost_MI(hint, 1, 0);
}

int16_t MemoryPointerShape(int16_t n)
{
    if (n < 0 || n > 2)
        return -1;
    const KeypadStateRecord& s = KeypadState[0];
    // An empty memory is one blank, not an empty string.
    const bool holds = s.MemReg[n] != u" ";
    if (s.LastInpMode == u"OFF")
        return holds ? platform::PointerSizeAll : platform::PointerNoDrop;
    if (s.LastInpMode == u"NUM")
        return platform::PointerCross;
    if (s.LastInpMode == u"OPR") {
        if (s.OprMode == 0)
            return platform::PointerCross;
        if (holds)
            return platform::PointerSizeAll;
        // With an empty row the cross appears only while RegMem has a text; otherwise the pointer
        // shows no-drop.
        return s.RegMem.isEmpty() ? platform::PointerNoDrop : platform::PointerCross;
    }
    return -1;
}

void SetMemoryCursor(int16_t n)
{
    const int16_t shape = MemoryPointerShape(n);
    if (shape < 0)
        return;
    if (ZolveCalc* main = MainWindow())
        main->SetMousePointer(shape);
}

// The thresholds are tested from the highest down, so each branch covers the ticks up to the one
// above it. Tick 249 gives picture 2; tick 250 gives 0 and leaves 81, after which 19 calls return
// -1 until tick 100 starts the round again.
int AnimationCursorStep(int16_t& idleTicks)
{
    const int t = idleTicks;
    int picture = -1;
    if (t >= 250) {
        picture = 0;
        idleTicks = 80;
    } else if (t >= 245) {
        picture = 2;
    } else if (t >= 225) {
        picture = 0;
    } else if (t >= 210) {
        picture = 1;
    } else if (t >= 180) {
        picture = 3;
    } else if (t >= 160) {
        picture = 0;
    } else if (t >= 150) {
        picture = 2;
    } else if (t >= 130) {
        picture = 0;
    } else if (t >= 100) {
        picture = 2;
    }
    idleTicks = int16_t(idleTicks + 1);
    return picture;
}

}  // namespace companion
