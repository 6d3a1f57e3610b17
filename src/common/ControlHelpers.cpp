/*
 * Reads the selection and caret of an editor box and passes the text found there to the pattern
 * matcher through the hook tables; simulated keys go straight to the control.
 */
#include "common/ControlHelpers.h"

#include "common/Settings.h"
#include "common/TextHelpers.h"
#include "common/services/EditingServices.h"
#include "common/services/MainWindowServices.h"
#include "common/services/UserFunctionServices.h"
#include "platform/ui/UiObject.h"

void SendKeyTo(platform::UiObject& control, int16_t code, int16_t asChar)
{
    if (asChar != 0)
        control.SendChar(code);
    else
        control.SendKeyDown(code, 0);
}

QString GetSelText(FormulaBoxAccess& box)
{
    if (box.IsRichEdit() != 0) {
        // A rich-edit box gives its selected text itself, a break as a lone CR.
        QString selected = box.SelLength() > 0 ? box.SelText() : QString();
        // Pairs are halved before the lone CRs grow into CR LF, so "a\r\rb" ends as "a\r\nb".
        selected.replace(QStringLiteral("\r\r"), QStringLiteral("\r"));
        selected.replace(QStringLiteral("\n\n"), QStringLiteral("\n"));
        selected.replace(QStringLiteral("\r"), QStringLiteral("\r\n"));
        return selected;
    }
    const QString text = box.Text();
    const int32_t start = box.SelStart();
    const int32_t length = box.SelLength();
    // Rejects an empty selection or a start outside the text; a length running past the end is cut
    // by mid.
    if (start < 0 || length <= 0 || start >= text.size())
        return QString();
    return text.mid(start, length);
}

int32_t CaretLineNumber(FormulaBoxAccess& box)
{
    return LineNumberAt(box.SelStart(), box.Text());
}

void PatternMatchAtCaret(FormulaBoxAccess& box, int16_t mode)
{
    MainWindowHooks().SetTxtMessageText(QString());
    const int32_t caret = box.SelStart();
    QString input;
    if (mode == 1) {
        input = LineAtOffset(caret, box.Text());
    } else {
        // An existing selection is kept. Otherwise the caret's line is selected first, because
        // GetSelText reads the selection.
        if (box.SelLength() == 0)
            EditingHooks().SelectLineAt(box, caret);
        input = GetSelText(box);
    }
    if (PMatchEnabled != 0)
        UserFunctionHooks().PatternMatch(input, PMatchMode);
}
