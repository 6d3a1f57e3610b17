/*
 * Turns the Qt events of the memo's box into window messages and decides for each whether the box
 * gets to see it. eventFilter translates an event and hands it to MemoWndProc, whose answer true
 * means swallowed; a key press goes through it as a key-down and then as a character. That order
 * matters: the key-down leaves ShiftSpaceBack and ShiftTab behind, and HandleCharacter reads them
 * to choose between indenting, unindenting and plain typing. Recolouring is put off in a similar
 * way, by flags on the memo that a later paint or click acts on.
 */
#include "memo/MemoWndProc.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>

#include "common/Settings.h"
#include "common/services/CommandServices.h"
#include "common/services/EditKeyState.h"
#include "common/services/EditingServices.h"
#include "common/services/FaceServices.h"
#include "common/services/MainWindowServices.h"
#include "editing/EditCommands.h"
#include "editing/LineEditing.h"
#include "editing/LineHelpers.h"
#include "memo/SyntaxColor.h"
#include "mainwin/EditTarget.h"
#include "platform/runtime/CodePage.h"
#include "platform/runtime/FreshStart.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/RichTextBox.h"

int16_t ShiftDown = 0;
int16_t CtrlDown = 0;

// A fresh start puts these back as the program starts with them.
static const platform::FreshStart fresh(ShiftDown, CtrlDown);

namespace {

using namespace WindowMessage;

constexpr int16_t kVkShift = 16;
constexpr int16_t kVkControl = 17;

// Types blanks at the caret, as typed keys would (undoable).
void TypeBlanks(C_RichEdit& memo, int32_t count)
{
    if (count <= 0 || !memo.Box())
        return;
    memo.Box()->ReplaceSel(QString(count, QLatin1Char(' ')), true);
}

// Removes the blanks right before the caret, at most `count` of them; nothing else.
void RemoveBlanksBeforeCaret(C_RichEdit& memo, int32_t count)
{
    platform::RichTextBox* box = memo.Box();
    if (count <= 0 || !box || box->SelLength() != 0)
        return;
    const int32_t caret = box->SelStart();
    // Looking no further back than the start of the line keeps the removal from joining two lines.
    const int32_t lineStart = box->LineIndex(box->LineFromChar(caret));
    // The text is read through the selection, so both ways out below have to set the caret again.
    // With "ab" and three blanks before the caret and a count of 4, the loop stops at "b" with 3,
    // and just those three are selected and removed.
    box->SetSel(lineStart, caret);
    const QString before = box->SelText();
    int32_t blanks = 0;
    while (blanks < count && blanks < before.size() && before.at(before.size() - 1 - blanks) == QLatin1Char(' '))
        ++blanks;
    box->SetSel(caret - blanks, caret);
    if (blanks > 0)
        box->ReplaceSel(QString(), true);
    else
        box->SetSel(caret, caret);
}

void ShowPopup()
{
    CommandHooks().ShowMemoPopUp();
}

// Step 3 of the character message: indent, unindent and lock.
int32_t HandleCharacter(C_RichEdit& memo, int32_t c)
{
    const int32_t width = IndentWidth(IndentNum);
    if ((c == 0x20 && ShiftSpaceBack == 1) || (c == 9 && ShiftTab == 0)) {
        // The flags are used up here, so that a character that comes without a key-down, as from
        // an input method, does not find them still set.
        ShiftSpaceBack = 0;
        ShiftTab = 0;
        if (!memo.SelText().isEmpty())
            IndentActive();
        else
            TypeBlanks(memo, width);
        // Besides typing nothing, 0 keeps the unindent test below from matching the same stroke.
        c = 0;
    }
    if ((c == 8 && ShiftSpaceBack == 1) || (c == 9 && ShiftTab == 1)) {
        ShiftSpaceBack = 0;
        ShiftTab = 0;
        if (!memo.SelText().isEmpty())
            UnindentActive();
        else
            RemoveBlanksBeforeCaret(memo, width);
        c = 0;
    }
    // -1 is the true value of this property; in a locked memo the character becomes 0 whatever it
    // was.
    if (memo.Locked() == -1)
        c = 0;
    return c;
}

}  // namespace

bool MemoWndProc(uint32_t msg, int32_t& wParam)
{
    C_RichEdit* memo = MemoRichEdit;
    if (!memo)
        return false;
    // A value that does not fit 16 bits counts as 0 instead of wrapping round: 40000 would
    // otherwise turn into -25536.
    const int16_t code = wParam >= -32768 && wParam <= 32767 ? static_cast<int16_t>(wParam) : 0;

    // 1. The enable gate.
    if (memo->Enabled() != -1 && msg != WM_ENABLE && msg != WM_PAINT)
        return true;

    // 2. Key tracking.
    int16_t modifiers = 0;
    switch (msg) {
    case WM_KEYDOWN:
        // A repaint still pending becomes a colouring at the next paint.
        if (memo->RePaint_Flag == 1) {
            memo->RePaint_Flag = 0;
            memo->Draw_Flag = 1;
        }
        if (code == kVkShift)
            ShiftDown = 1;
        if (code == kVkControl)
            CtrlDown = 1;
        // Shift counts 1 and Ctrl 2, so Ctrl+Shift gives 3 and the test for 1 further down means
        // Shift without Ctrl.
        modifiers = static_cast<int16_t>((ShiftDown ? 1 : 0) + (CtrlDown ? 2 : 0));
        break;
    case WM_KEYUP:
        if (code == kVkShift)
            ShiftDown = 0;
        if (code == kVkControl)
            CtrlDown = 0;
        modifiers = static_cast<int16_t>((ShiftDown ? 1 : 0) + (CtrlDown ? 2 : 0));
        break;
    case WM_CHAR:
        // The box has not taken the character yet, so the colouring waits for the paint that
        // follows it.
        memo->Draw_Flag = 1;
        break;
    default:
        break;
    }

    // 3. The messages.
    switch (msg) {
    case WM_PAINT: {
        // Recolour and OwnRewrite set this while they replace the text; swallowing the paint keeps
        // the half-done states off the screen.
        if (memo->No_Paint == 1)
            return true;
        // The document's changes are the box's own (C_RichEdit::Change_Flag); a load's content
        // is the unchanged one from here.
        if (memo->Change_Flag() == -1)
            memo->SetChange_Flag(0);
        if (memo->Draw_Flag == 1 && memo->Syntax_Color == 1) {
            SyntaxColorAfresh(0);
            // Cleared once the colouring is done, so that further paints do not colour again until
            // a key asks for it.
            memo->Draw_Flag = 0;
        }
        return false;
    }
    case WM_MOUSEMOVE:
        // -1 stands for no owner, so the hint is hidden once and not on each further move.
        if (HintOwner != -1) {
            HintOwner = -1;
            MainWindowHooks().HideHint();
        }
        return false;
    case WM_LBUTTONDOWN:
        // The filter runs before the box handles the click, so the caret is still where the user
        // was typing and scope 1 colours the paragraphs around that place.
        if (memo->RePaint_Flag == 1 && memo->Syntax_Color == 1) {
            memo->RePaint_Flag = 0;
            SyntaxColorAfresh(1);
        }
        SaveCaretPos(*memo);
        return false;
    case WM_LBUTTONDBLCLK:
        SaveCaretPos(*memo);
        SelectSavedLine(*memo);
        // Swallowed, or the box's own double-click handling would follow and could change the line
        // selection just made.
        return true;
    case WM_RBUTTONDOWN:
        ShowPopup();
        return true;
    case WM_KEYDOWN:
        // Recolour scrolls back to this line after it has rewritten the text.
        memo->FirstLine = memo->GetFirstVisibleLine();
        NoteCursorPos();
        // Cleared at each key-down, so a flag holds just for the character of the same stroke.
        ShiftSpaceBack = 0;
        ShiftTab = 0;
        if (modifiers == 1) {
            if (code == 0x20 || code == 8)
                ShiftSpaceBack = 1;
            if (code == 9)
                ShiftTab = 1;
        }
        wParam = code;
        return false;
    case WM_KEYUP:
        wParam = code;
        return false;
    case WM_CHAR:
        wParam = HandleCharacter(*memo, code);
        return false;
    default:
        return false;
    }
}

bool MemoWndProcFilter::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto* e = static_cast<QKeyEvent*>(event);
        const int16_t vk = platform::VirtualKeyOf(*e);
        const int16_t ascii = platform::KeyAsciiOf(*e);
        // A key-down that is swallowed ends the stroke here, and no character message follows.
        if (vk != 0) {
            int32_t code = vk;
            if (MemoWndProc(WM_KEYDOWN, code))
                return true;
        }
        if (ascii != 0) {
            int32_t c = ascii;
            // A character the procedure swallowed or replaced by 0 types nothing.
            if (MemoWndProc(WM_CHAR, c) || c == 0)
                return true;
        }
        return false;
    }
    case QEvent::KeyRelease: {
        auto* e = static_cast<QKeyEvent*>(event);
        int32_t code = platform::VirtualKeyOf(*e);
        // Qt also sends releases for a key that repeats while held; passing them on would clear
        // ShiftDown or CtrlDown too early.
        return code != 0 && !platform::StrokeOf(*e).Repeats && MemoWndProc(WM_KEYUP, code);
    }
    case QEvent::InputMethod: {
        // While text is still being composed the commit string is empty, the loop does not run and
        // the event goes on to the box.
        const QString commit = static_cast<QInputMethodEvent*>(event)->commitString();
        bool swallow = false;
        for (qsizetype i = 0; i < commit.size(); ++i) {
            // A surrogate pair is one character: both halves go into one message and the index
            // skips the second.
            const qsizetype n = commit.at(i).isHighSurrogate() && i + 1 < commit.size() ? 2 : 1;
            int32_t c = platform::Asc(commit.mid(i, n));
            i += n - 1;
            // The event is passed on or held back as a whole, so one swallowed character holds
            // back the entire commit.
            if (MemoWndProc(WM_CHAR, c) || c == 0)
                swallow = true;
        }
        return swallow;
    }
    case QEvent::Paint: {
        int32_t none = 0;
        return MemoWndProc(WM_PAINT, none);
    }
    case QEvent::MouseMove: {
        int32_t none = 0;
        return MemoWndProc(WM_MOUSEMOVE, none);
    }
    case QEvent::MouseButtonPress: {
        const auto* e = static_cast<QMouseEvent*>(event);
        int32_t none = 0;
        if (e->button() == Qt::LeftButton)
            return MemoWndProc(WM_LBUTTONDOWN, none);
        if (e->button() == Qt::RightButton)
            return MemoWndProc(WM_RBUTTONDOWN, none);
        return false;
    }
    case QEvent::MouseButtonRelease: {
        const auto* e = static_cast<QMouseEvent*>(event);
        int32_t none = 0;
        // MemoWndProc has no case for this message, so only its enable gate can swallow it.
        return e->button() == Qt::LeftButton && MemoWndProc(WM_LBUTTONUP, none);
    }
    case QEvent::MouseButtonDblClick: {
        const auto* e = static_cast<QMouseEvent*>(event);
        int32_t none = 0;
        if (e->button() == Qt::LeftButton)
            return MemoWndProc(WM_LBUTTONDBLCLK, none);
        // Qt reports the second of two quick presses as a double-click and not as a press, so the
        // popup menu needs this way in as well.
        return e->button() == Qt::RightButton && MemoWndProc(WM_RBUTTONDOWN, none);
    }
    case QEvent::ContextMenu:
        // The right button's press has already shown the memo's menu; the box's own must not open
        // on top of it.
        return true;
    default:
        return QObject::eventFilter(watched, event);
    }
}
