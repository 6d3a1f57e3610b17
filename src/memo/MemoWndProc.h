#pragma once
// The window procedure of the memo's rich-edit box. Every message to the box passes through it
// first: what the user does arrives as the box's Qt events (an event filter), what the program
// sends arrives through Message. It adds an enable gate, Shift and Ctrl tracking, indentation
// with Tab and Shift+Space and unindentation with Shift+Tab and Shift+Backspace, the read-only
// lock, change detection for the memo document, recolouring of formulas while typing, whole-line
// selection on double-click and the memo's popup menu on the right button.
#include <QString>
#include <cstdint>
#include <functional>

#include "memo/C_RichEdit.h"

// Length of the box's text when it was last compared (0 after the box is destroyed).
extern int32_t LastTextLength;
// 1 while Shift, respectively Ctrl, is held (as the key messages of the box tell).
extern int16_t ShiftDown;
extern int16_t CtrlDown;

// The change detection of the paint: a text whose length differs from the one last compared
// is changed (Change_Flag 1); a Change_Flag of -1 makes the present length the unchanged one
// (Change_Flag 0). Whoever decides from Change_Flag runs it first, as a paint may not have come
// since the last key (a close handled in one go with the key typed before it).
void TakeInTextLength(C_RichEdit& memo);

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

