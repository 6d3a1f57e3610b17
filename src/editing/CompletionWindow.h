#pragma once
// The completion popup FrmQXFill: a small borderless window holding the list ListFill of the
// words that match what is being typed. It opens at the caret without taking the focus, so
// typing goes on in the box; the user can also click into it, move with the arrow keys and
// accept a word there. Characters typed while the list has the focus go back into the box.
#include "platform/ui/Form.h"
#include "platform/ui/ListBox.h"

class FormulaBoxAccess;

// The list of the window: Tab never moves the focus out of it, it accepts the word as Enter does.
class FillListBox : public platform::ListBox {
public:
    using platform::ListBox::ListBox;

protected:
    bool TabMovesFocus() const override { return false; }
};

class FrmQXFill : public platform::Form {
public:
    FrmQXFill();

    // Sizes the list and the window to the box being edited (called at the start of every fill).
    void FrmQXFill_Resize();

    // Keeps its entries in the case-insensitive order of a sorted list box, and shows whole rows
    // only: the height given to it is rounded down to them.
    FillListBox ListFill{this, QStringLiteral("ListFill"), platform::SelectOne, true};

    void ListFill_Click();
    void ListFill_DblClick();
    void ListFill_GotFocus();
    void ListFill_KeyDown(int16_t& keyCode, int16_t shift);
    void ListFill_KeyPress(int16_t& keyAscii);
    void ListFill_MouseMove(int16_t button, int16_t shift, double x, double y);
};
// The one completion window: created on first use and never unloaded during the run.
extern platform::FormRef<FrmQXFill> FrmQXFillForm;

// The box the accepting handlers and AcceptCompletion act on: EditTarget 0 the main window's
// TxtFormula, TxtMFormula or TxtMemo by TextMode 0, 1, 2; EditTarget 1 the user-function
// editor's TxtUserFun; null for anything else.
FormulaBoxAccess* CompletionTarget();
