#pragma once
// The tool tips of the formula boxes and the message line, shown in the hint window while the
// mouse moves over them: the result of the quick calculation of a selection in TxtFormula or
// TxtMFormula under the caret, and the whole text of TxtMessage under the mouse. Each tip shows
// once per stay (HintOwner 7 or 8 until another owner takes the hint).
#include <QString>
#include <cstdint>

class FormulaBoxAccess;

// The MouseMove behaviour of TxtFormula, TxtMFormula and TxtMessage (only the box is used).
void ShowTextHint(FormulaBoxAccess& box, int16_t button, int16_t shift, double x, double y);
// The message tip's text: the whole message up to 200 characters, else its first 200
// characters followed by "(・・・)".
QString MessageTipText(const QString& message);
