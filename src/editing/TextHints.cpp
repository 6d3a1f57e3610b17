/*
 * Decides on each mouse move over an edit box whether a tip is shown, left alone or hidden.
 * ShowTextHint finds out which box it was given and whether text is selected, then calls one of
 * two helpers that place the hint window. HintOwner is shared with other users of that window and
 * keeps a tip from being shown again at every move.
 */
#include "editing/TextHints.h"

#include <QPoint>

#include "common/CalcWindow.h"
#include "common/ControlHelpers.h"
#include "common/Settings.h"
#include "common/Startup.h"
#include "common/WindowMetrics.h"
#include "common/services/FaceServices.h"
#include "common/services/MainWindowServices.h"
#include "formula/QuickCalc.h"
#include "mainwin/EditorWindow.h"
#include "mainwin/HintWindow.h"
#include "mainwin/PopupPlacement.h"
#include "platform/shell/Screens.h"
#include "platform/ui/TextBox.h"

namespace {

// The longest message shown whole in its tip.
constexpr qsizetype kMessageTipLength = 200;
// Colours of the tips: the editor tip's face, the quick tip's caption (the marker that colours
// each character by its kind), the message tip's caption and both shadows.
constexpr int32_t kTipFace = 16447931;        // RGB(187, 249, 250)
// Red is in the lowest byte: 1 + 16 * 256 + 16 * 65536 = 1052673.
constexpr int32_t kQuickTipFore = 1052673;    // RGB(1, 16, 16)
constexpr int32_t kMessageTipFore = 0;
constexpr int32_t kTipShadow = 0xFFFFFF;

enum class HintBox { Formula, MFormula, Message, Other };

// Compares window handles, since the argument and the named controls are objects of different
// types. A control without box access simply does not match.
HintBox KindOf(const FormulaBoxAccess& box)
{
    const EditorControls& w = Editors();
    auto is = [&box](platform::TextBox* named) {
        const FormulaBoxAccess* access = BoxAccess(named);
        return access && access->hWnd() == box.hWnd();
    };
    if (is(w.TxtFormula))
        return HintBox::Formula;
    if (is(w.TxtMFormula))
        return HintBox::MFormula;
    if (is(w.TxtMessage))
        return HintBox::Message;
    return HintBox::Other;
}

// The quick-calculation tip under the caret.
void ShowQuickTip(FormulaBoxAccess& box, const QString& tip)
{
    double left = 0, top = 0;
    QuickTipPoint(box, left, top);
    ShowHint(tip, kQuickTipFore, kTipShadow, kTipFace, left, top, 0, 0, true);
}

// The message tip under the mouse.
void ShowMessageTip(const QString& message)
{
    CalcWindow* main = MainForm;
    platform::TextBox* line = Editors().TxtMessage;
    if (!main || !line)
        return;
    line->SetToolTipText(QString());
    const QPoint cursor = platform::shell::GetCursorPos();
    // Turns the screen position into one relative to the window, in pixels: at 15 twips per pixel,
    // a Left of 1500 and a cursor at 400 give 300. Below, the line's height is added so the tip
    // appears lower than the mouse.
    const double left = cursor.x() - main->Left() / TwipsPerPixelX;
    const double top = cursor.y() - main->Top() / TwipsPerPixelY -
                       double(FaceInput.NonClientHeight) / TwipsPerPixelY + line->Height() / TwipsPerPixelY;
    ShowHint(MessageTipText(message), kMessageTipFore, kTipShadow, kTipFace, left, top, 0, 0, true);
}

}  // namespace

QString MessageTipText(const QString& message)
{
    if (message.size() <= kMessageTipLength)
        return message;
    return message.left(kMessageTipLength) + QStringLiteral("(・・・)");
}

void ShowTextHint(FormulaBoxAccess& box, int16_t, int16_t, double, double)
{
    const HintBox kind = KindOf(box);
    // Selected text in the message line shows no tip. While HintOwner stays 7, later moves leave
    // the quick tip as it is.
    if (!GetSelText(box).isEmpty()) {
        if ((kind == HintBox::Formula || kind == HintBox::MFormula) && HintOwner != 7) {
            HintOwner = 7;
            ShowQuickTip(box, QuickTipText[kind == HintBox::Formula ? 0 : 1]);
        }
    } else if (kind == HintBox::Formula || kind == HintBox::MFormula) {
        HideHintWindow();
        QuickTipText[kind == HintBox::Formula ? 0 : 1].clear();
    } else if (kind == HintBox::Message && HintOwner != 8) {
        HintOwner = 8;
        ShowMessageTip(box.Text());
    }
    FaceHooks().SetMainPointer(99, MousePointer);
    FaceHooks().RemoveHover();
}
