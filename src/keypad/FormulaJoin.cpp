// The formula join: with the join on, the keypad also writes what the user computes into the
// formula box as formula text, appended to the last line; the box is calculated after each
// step and its result flows back into the registers.
#include "common/BaseConversion.h"
#include "common/EntryLimits.h"
#include "common/Settings.h"
#include "common/TextHelpers.h"
#include "common/services/EditingServices.h"
#include "common/services/MainWindowServices.h"
#include "formula/CalcDrivers.h"
#include "formula/FlatEvaluator.h"
#include "formula/Literals.h"
#include "formula/Operators.h"
#include "keypad/Keypad.h"
#include "keypad/KeypadInternal.h"
#include "keypad/UserAction.h"
#include "mainwin/EditTarget.h"

using namespace keypad_detail;

namespace {

// Removes a single line break, so of two at the end one remains.
void DropFinalLineBreak(FormulaBoxAccess& box)
{
    const QString t = box.Text();
    if (t.endsWith(QLatin1String("\r\n")))
        box.SetText(t.left(t.size() - 2));
}

// With a selection from 3 of length 4 the caret goes to 7 and nothing stays selected.
void CollapseAtEnd(FormulaBoxAccess& box)
{
    box.SetSelection(box.SelStart() + box.SelLength(), 0);
}

// The value of the entry as formula text, lower case in the single-line box, and its prefix.
void ValueAndPrefix(QString& v, QString& p)
{
    // The prefix is worked out from v after the change to lower case, so the two belong together.
    v = FormatResult(Live().RegInp);
    if (TextMode == 0)
        v = v.toLower();
    GetLiteralPrefix(p, v, CalcMode);
}

}  // namespace

// Trailing blanks go, but after an operator longer than one character a blank is put back, so that
// the next operand does not run into it.
QString BoxTextForJoin(FormulaBoxAccess& box)
{
    QString t = RTrimBlanks(box.Text());
    if (TrailingOperatorLength(t) > 1)
        t += QLatin1Char(' ');
    return t;
}

// JoinText must already hold the text of the box. A trailing operator is cut from both, then the
// last line is taken as the operand: "12+" gives "12" and its line is deleted, ready to be written
// back inside a call. From a line with "=" the part before the sign is used on a new line, and the
// old line stays.
QString TakeLastLineOperand(FormulaBoxAccess& box)
{
    CalcState& s = Live();
    const int16_t t = TrailingOperatorLength(s.JoinText);
    if (t > 0) {
        s.JoinText.chop(t);
        box.SetText(s.JoinText);
    }
    const QString line = EditingHooks().SelectLastLine(box);
    const int eq = int(line.indexOf(QLatin1Char('=')));
    if (eq >= 0) {
        // The new line's reset empties the join texts, so the operand is taken from the line
        // as it was selected.
        MainWindowHooks().ResetJoinLine(1);
        JoinLastText = line.left(eq).trimmed();
    } else {
        JoinLastText = line;
        box.SetSelText(QString());
    }
    return NormalizeNumberText(JoinLastText);
}

// Text mode 0 uses the single-line driver and other modes the box driver; with JoinQuick set the
// last line is selected beforehand.
void CalculateJoinBox(FormulaBoxAccess& box)
{
    if (JoinQuick != 0)
        EditingHooks().SelectLastLine(box);
    if (TextMode == 0)
        CalcFormulaLine(box, 5);
    else
        CalcFormulaBox(box, 5);
}

void JoinIntoFormula(FormulaBoxAccess& box, const QString& text)
{
    CalcState& s = Live();
    s.JoinText.clear();
    // In an empty box after an operator there is no entry to work from, so the stored value,
    // converted from decimal to the current base, becomes the entry.
    if (box.Text().isEmpty() && IsOpr()) {
        s.JoinText.clear();
        s.LastInpMode = QStringLiteral("NUM");
        s.RegInp = DecToBase(CalcMode, s.RegMem);
    }
    if (!box.Text().isEmpty())
        s.JoinText = BoxTextForJoin(box);
    s.JoinText += text;
    box.SetText(s.JoinText);
    DropFinalLineBreak(box);
    CollapseAtEnd(box);
    CalculateJoinBox(box);
    MoveCaretToEnd(box);
    // RegMem must be taken after the calculation, because that is what brings the result into
    // RegInp.
    s.RegMem = BaseToDec(CalcMode, s.RegInp);
    s.LastInpMode = QStringLiteral("OPR");
    s.LastOprMode = s.OprMode;
    // An empty or zero result does not trigger the memory links.
    if (s.RegMem != QLatin1String("0") && !s.RegMem.isEmpty())
        ApplyMemLinks();
    RedrawMemoryPanel();
    Blit(Area::MemoryPanel);
}

// A typed entry is appended together with the operator, whereas a second operator in a row
// replaces the first. The new text is then calculated and the result goes to RegMem, unless the
// text ends in "=".
void JoinOperator(FormulaBoxAccess& box, const QString& op)
{
    CalcState& s = Live();
    s.OprMode = OprCode(op);
    s.JoinText.clear();
    QString v, p;
    // The entry has to be read now, since the calculation below overwrites RegInp.
    ValueAndPrefix(v, p);
    const bool equals = s.OprMode == 0;
    if (equals && s.LastOprMode == -2 && !box.Text().isEmpty()) {
        box.SetText(box.Text() + QStringLiteral("\r\n"));
        MoveCaretToEnd(box);
    }
    if (!box.Text().isEmpty())
        s.JoinText = BoxTextForJoin(box);
    // The equals key adds no operator text of its own; it leads to the calculation.
    const QString oprText = equals ? QString() : OprToFormula(op);
    if (IsNum()) {
        // With an empty prefix, "5*" followed by -3 and "+" becomes "5*(-3)+". At the start of the
        // text a negative value needs no parentheses.
        if (!RTrimBlanks(s.JoinText).isEmpty() && v.startsWith(QLatin1Char('-')) &&
            AutoParEnbl != 0)
            s.JoinText += QLatin1Char('(') + p + v + QLatin1Char(')') + oprText;
        else
            s.JoinText += p + v + oprText;
        ++JoinCount;
        // Equals puts the line in parentheses, so "1+2" becomes "(1+2)" and an operator pressed
        // later applies to the whole sum. A line that already contains "=" is left as it is.
        if (equals && s.JoinText != QLatin1String("=") && JoinState != 2 && AutoParEnbl != 0) {
            QString head = s.JoinText;
            JoinLastText = EditingHooks().SplitLastLine(head);
            if (head == s.JoinText && JoinLastText == s.JoinText && !JoinLastText.isEmpty()) {
                if (!s.JoinText.contains(QLatin1Char('=')))
                    s.JoinText = QLatin1Char('(') + s.JoinText + QLatin1Char(')');
            } else {
                // With earlier lines present only the last one is wrapped; head keeps the others
                // unchanged.
                QString last = JoinLastText;
                last.chop(TrailingOperatorLength(s.JoinText));
                if (!last.contains(QLatin1Char('=')))
                    s.JoinText = head + QLatin1Char('(') + last + QLatin1Char(')');
            }
        }
    } else {
        // The old operator is removed and its count taken back: "12+" followed by "*" becomes "12"
        // and then "12*", with JoinCount the same as before.
        const int16_t t = TrailingOperatorLength(s.JoinText);
        if (t != 0) {
            s.JoinText.chop(t);
            if (JoinCount > 0)
                --JoinCount;
        }
        const QString trimmed = RTrimBlanks(s.JoinText);
        if (!equals) {
            if (!trimmed.isEmpty() && !s.JoinText.endsWith(QLatin1String("\r\n"))) {
                // The box has not been rewritten yet, so this line still shows the replaced
                // operator. A line of just "-" gets no further operator.
                JoinLastText = EditingHooks().SelectLastLine(box);
                if (JoinLastText.trimmed() != QLatin1String("-")) {
                    s.JoinText += oprText;
                    ++JoinCount;
                }
                JoinLastText.clear();
            } else if (op == QLatin1String("-") && CalcMode == ModeDec) {
                // On an empty line only a minus in decimal is accepted, as the sign of the coming
                // number.
                s.JoinText += QLatin1Char('-');
                ++JoinCount;
            }
        } else if (!trimmed.isEmpty() && !s.JoinText.endsWith(QLatin1String("\r\n")) &&
                   JoinPending == 1 && JoinCount == 0) {
            // PickValue sets JoinPending when it starts from a zero count, and this is where that
            // is used up. ClearInput and PickValue later recognise the state by JoinState 2 with
            // JoinCount 1.
            s.JoinText = trimmed + QStringLiteral(" = ");
            JoinMode = 2;
            JoinState = 2;
            JoinPending = 0;
            ++JoinCount;
        }
    }
    box.SetText(s.JoinText);
    const QString trimmedBox = RTrimBlanks(box.Text());
    QChar c = trimmedBox.isEmpty() ? QChar() : trimmedBox.back();
    const QString lastLine = EditingHooks().SelectLastLine(box);
    MoveCaretToEnd(box);
    // A closing "=" in a line with a comment mark does not hold back the calculation.
    if (lastLine.contains(QLatin1String("//")) || lastLine.contains(QLatin1Char('\'')))
        c = QChar();
    DropFinalLineBreak(box);
    CollapseAtEnd(box);
    // A text ending in "=" is still open, so the box is not calculated and RegMem keeps its value.
    if (c != QLatin1Char('=')) {
        CalculateJoinBox(box);
        s.RegMem = BaseToDec(CalcMode, s.RegInp);
        s.LastInpMode = QStringLiteral("OPR");
        s.LastOprMode = s.OprMode;
        s.OprMode = OprCode(op);
        DrawIndicators(OprSymbol(op), 1);
        if (s.RegMem != QLatin1String("0") && !s.RegMem.isEmpty())
            ApplyMemLinks();
        RedrawMemoryPanel();
        Blit(Area::DisplayStrip);
        Blit(Area::OperatorLamp);
        Blit(Area::MemoryPanel);
    }
    MoveCaretToEnd(box);
    // Mode 2 lasts beyond this call; any other mode ends here.
    if (JoinMode != 2)
        JoinMode = 0;
}

// The value replaces the selection in the box and is selected again after the calculation, so
// picking another value straight away swaps it. The register step at the top runs even when the
// later checks stop the insertion.
void PickValue(const QString& value)
{
    UserAction action;
    CalcState& s = Live();
    if (JoinActive() && IsOpr()) {
        // After an operator other than equals, or after another pick, only the entry is dropped.
        // After equals a new line begins, unless " = " has just been written and waits for this
        // value.
        if (s.OprMode != 0 || JoinMode == 1)
            s.RegInp.clear();
        else if (!(JoinState == 2 && JoinCount == 1 && JoinPending == 0))
            MainWindowHooks().ResetJoinLine(1);
    }
    if (TextMode < 0 || TextMode > 2)
        return;
    FormulaBoxAccess* box = MainWindowHooks().FormulaBox(TextMode);
    if (!box || TextMode >= 2 || PercentDone != 0 || BarUp != 1 || FormulaJoin == 0)
        return;
    s.OprMode = -1;
    DrawIndicators(QString(), 1);
    Blit(Area::OperatorLamp);
    JoinLastText = value;
    JoinLastLength = int32_t(value.size());
    box->SetSelText(value);
    // The value is already in the box, so nothing more is added and the call serves to calculate
    // and update the registers.
    JoinIntoFormula(*box, QString());
    SelectTail(*box, JoinLastLength);
    s.OprMode = 0;
    DrawIndicators(QStringLiteral("＝"), 1);
    s.LastInpMode = QStringLiteral("OPR");
    Blit(Area::DisplayStrip);
    Blit(Area::OperatorLamp);
    Blit(Area::AngleLamps);
    // A zero count sets JoinPending, which lets the next equals key write " = ". Otherwise the
    // count becomes 2, which ends the special case for JoinCount 1.
    if (JoinCount != 0)
        JoinCount = 2;
    else
        JoinPending = 1;
    JoinMode = 1;
}

// A typed entry is appended as an argument, name(entry). Without one the last line itself is
// wrapped, so "3+4" becomes name(3+4).
void PickFormula(const QString& name)
{
    UserAction action;
    CalcState& s = Live();
    JoinMode = 0;
    s.JoinText.clear();
    QString v, p;
    ValueAndPrefix(v, p);
    if (TextMode < 0 || TextMode > 2)
        return;
    FormulaBoxAccess* box = MainWindowHooks().FormulaBox(TextMode);
    if (!box || TextMode >= 2 || PercentDone != 0 || BarUp != 1 || FormulaJoin == 0)
        return;
    s.OprMode = -1;
    DrawIndicators(QString(), 1);
    Blit(Area::OperatorLamp);
    // TakeLastLineOperand cuts the trailing operator from JoinText, so the box text must be loaded
    // before it is called.
    s.JoinText = BoxTextForJoin(*box);
    QString text;
    if (!IsNum()) {
        text = name + QLatin1Char('(') + TakeLastLineOperand(*box) + QLatin1Char(')');
    } else {
        JoinLastText = NormalizeNumberText(v);
        text = name + QLatin1Char('(') + p + v + QLatin1Char(')');
    }
    JoinIntoFormula(*box, text);
    s.OprMode = 0;
    DrawIndicators(QStringLiteral("＝"), 1);
    s.RegMem = BaseToDec(CalcMode, s.RegInp);
    s.LastInpMode = QStringLiteral("OPR");
    Blit(Area::DisplayStrip);
    Blit(Area::OperatorLamp);
    Blit(Area::AngleLamps);
}
