/*
 * Answers an input from a table of text lines, each holding a bracketed list of quoted texts and
 * formulas, and shows the answer in the message line. PatternMatch finds the line with the quoted
 * input, picks a field at random or by rotation, and lets EvalPatternAnswer turn it into text.
 * LastPatternKey and LastPatternAnswer carry the rotation from one lookup to the next and receive
 * the new answer only when it is shown.
 */
#include "userfunc/PatternMatch.h"

#include <QStringList>

#include "common/Settings.h"
#include "common/TextHelpers.h"
#include "common/services/CalcState.h"
#include "common/services/KeypadServices.h"
#include "common/services/MainWindowServices.h"
#include "common/services/UserFunctionServices.h"
#include "formula/CalcErrors.h"
#include "formula/ExpressionReducer.h"
#include "platform/runtime/FreshStart.h"
#include "userfunc/Executor.h"
#include "userfunc/ScriptState.h"

QString LastPatternKey;
PatternAnswer LastPatternAnswer;

// A fresh start puts these back as the program starts with them.
static const platform::FreshStart fresh(LastPatternKey, LastPatternAnswer);

namespace {

// The fields of an entry's bracket text, split at commas outside quotes.
QStringList SplitFields(const QString& text)
{
    QStringList fields;
    QString list = text;
    do {
        fields.append(PopField(list, QStringLiteral(",")));
    } while (!list.isEmpty());
    return fields;
}

bool SameAnswer(const QString& a, const QString& b)
{
    return NarrowLower(a) == NarrowLower(b);
}

void ShowAnswer(const QString& text)
{
    MainWindowHooks().SetTxtMessageText(text);
}

}  // namespace

QString EvalKeepingRegister(const QString& expression, const QString& separator)
{
    const QString kept = CalcStates[0].RegInp;
    const QString value = EvalExpression(expression, separator);
    CalcStates[0].RegInp = kept;
    return value;
}

QString EvalPatternAnswer(const QString& input, const QString& field)
{
    QString text = TrimBlanks(field);
    if (text.size() >= 2 && text.startsWith(u'"') && text.endsWith(u'"'))
        return TrimBlanks(text.mid(1, text.size() - 2));
    text.replace(u'@', input);
    text = TrimBlanks(text);
    // The error flag is put back after the evaluation, so a formula that ends in "?" does not mark
    // the surrounding calculation as failed; the "?" itself becomes the answer text.
    const int16_t errorFlag = CalcErr.Flag;
    QString value = EvalKeepingRegister(NarrowLower(text), QStringLiteral(";"));
    if (value != u"?")
        value = KeypadHooks().ToDisplayText(value);
    CalcErr.Flag = errorFlag;
    return TrimBlanks(value);
}

void PatternMatch(const QString& inputText, int16_t mode)
{
    if (CalcErr.Flag == 1)
        return;
    try {
        QString input = inputText;
        if ((TextMode == 0 || TextMode == 1) && input.endsWith(u'.'))
            input.chop(1);
        input = TrimBlanks(input);
        const QString table = TrimBlanks(PatternSource);
        if (input.isEmpty() || table.isEmpty())
            return;
        const QString key = mode == 1 ? QStringLiteral("(\"") + input + u'"' : u'"' + input + u'"';
        const int32_t hit = InStrCode(1, table, key);
        if (hit == 0)
            return;
        const qsizetype lineStart = table.lastIndexOf(kCrLf, hit - 1);
        const qsizetype from = lineStart < 0 ? 0 : lineStart + 2;
        const qsizetype lineEnd = table.indexOf(kCrLf, hit - 1);
        const QString line = CutComment(table.mid(from, lineEnd < 0 ? -1 : lineEnd - from));
        const qsizetype open = line.indexOf(u'(');
        const qsizetype close = line.lastIndexOf(u')');
        if (open < 0 && close < 0)
            return;
        if (close < 0 || close < open)
            throw 0;  // an entry without its ")" or with ")" before "("
        const QString entry = open < 0 ? line.left(close) : line.mid(open + 1, close - open - 1);
        // Commas inside quotes count here although SplitFields does not split at them: "a,b","c"
        // has 2 commas but only 2 fields. That is why later accesses are also checked against
        // fields.size().
        const int32_t commas = int32_t(entry.count(u','));
        if (!entry.isEmpty() && commas == 0)
            return;

        int32_t d = 0;
        if (PMatchRandom != 0) {
            d = int32_t(RandomInt(0, commas));
        } else if (input != LastPatternKey || LastPatternKey.isEmpty()) {
            d = PMatchMode != 0 ? 0 : 1;
            LastPatternAnswer.AnswerIndex = d;
            LastPatternKey.clear();
            LastPatternAnswer.AnswerText.clear();
        } else {
            int32_t& index = LastPatternAnswer.AnswerIndex;
            // The rotation runs from 1 to commas and then returns to 1, so with 2 commas a
            // repeated key gives 1, 2, 1. A start at 0 also goes on to 1, and rotation does not
            // come back to 0.
            index = (index >= 1 && index < commas) ? index + 1 : 1;
            d = index;
        }

        const QStringList fields = SplitFields(entry);
        // In mode 1 field 0 is the key itself, so the index moves up by one. For ("a","b","c") and
        // d = 2 field 3 is wanted; the loop runs out and leaves the last field, "c", as the
        // answer.
        const int32_t wanted = mode == 1 ? d + 1 : d;
        QStringList evaluated;
        QString answer;
        for (int32_t j = 0; j < fields.size(); ++j) {
            answer = EvalPatternAnswer(input, fields[j]);
            evaluated.append(answer);
            if (j == wanted)
                break;
        }
        // In mode 0 the input may be any field, so the rotation can land on it: for "b" in
        // ("a","b","c"), d = 1 picks "b" and the next field, "c", replaces it. At the last index
        // the first field is used.
        if (mode == 0 && SameAnswer(answer, input)) {
            if (d < commas) {
                if (d + 1 < fields.size())
                    answer = EvalPatternAnswer(input, fields[d + 1]);
            } else if (!evaluated.isEmpty()) {
                answer = evaluated.first();
            }
        }
        const QString previous = LastPatternAnswer.AnswerText;
        // For a new key outside random mode the previous text is empty, so a blank answer also
        // starts this search. If no field differs from both the input and the previous answer, the
        // repeat stays.
        if (SameAnswer(answer, previous)) {
            for (int32_t j = 0; j < fields.size() && j <= commas; ++j) {
                const QString candidate = EvalPatternAnswer(input, fields[j]);
                if (!SameAnswer(candidate, input) && !SameAnswer(candidate, previous)) {
                    answer = candidate;
                    break;
                }
            }
        }
        if (CalcErr.Flag == 0) {
            LastPatternAnswer.AnswerText = answer;
            LastPatternKey = input;
            ShowAnswer(answer);
        }
    } catch (...) {
        // Malformed brackets also end here, and the old message is blanked.
        if (CalcErr.Flag == 0)
            ShowAnswer(QString());
    }
}
