#pragma once
// The window procedure of the memo's rich-edit box. Every message to the box passes through it
// first: what the user does arrives as the box's Qt events (an event filter), what the program
// sends arrives through Message. It adds an enable gate, Shift and Ctrl tracking, indentation
// with Tab and Shift+Space and unindentation with Shift+Tab and Shift+Backspace, the read-only
// lock, the end of a load's state at the next paint, recolouring of formulas while typing,
// whole-line selection on double-click and the memo's popup menu on the right button.
#include <QString>
#include <cstdint>
#include <functional>

#include "memo/C_RichEdit.h"

// 1 while Shift, respectively Ctrl, is held (as the key messages of the box tell).
extern int16_t ShiftDown;
extern int16_t CtrlDown;

// The procedure: true when the message is swallowed (it never reaches the box); wParam may be
// changed on the way (a character replaced by 0 types nothing).
bool MemoWndProc(uint32_t msg, int32_t& wParam);

// The procedure as the box's event filter: Qt key, character, mouse and paint events become
// the messages above.
class MemoWndProcFilter : public WindowProcedure {
public:
    bool Message(uint32_t msg, int32_t& wParam) override { return MemoWndProc(msg, wParam); }
    bool eventFilter(QObject* watched, QEvent* event) override;
};

