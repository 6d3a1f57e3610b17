// Number entry: digits and digit groups in every base, the TIME keys (handed to the time
// entry of the formula engine), the point, back space and the sign change, with the entry
// limits and the display stage check.
#include "common/BaseConversion.h"
#include "common/EntryLimits.h"
#include "common/Settings.h"
#include "common/TextHelpers.h"
#include "common/services/EditingServices.h"
#include "common/services/MainWindowServices.h"
#include "formula/FlatEvaluator.h"
#include "formula/TimeValues.h"
#include "keypad/Keypad.h"
#include "keypad/KeypadInternal.h"

using namespace keypad_detail;

namespace {

// The display stage check on the entry before a key is added.
void EntryStageCheck(const QString& entry)
{
    // Counting starts behind a leading minus. The extra characters are added to the capacity, so
    // they do not use up room meant for digits.
    const int e = ExtraCharCount(entry, entry.startsWith(QLatin1Char('-')) ? 1 : 0);
    // A pass moves up one stage at most, and the second pass tests against the capacity the first
    // has just set, so one call can go from stage 0 to 2. With capacity 50 and no extras, 51 shown
    // characters trigger a step and 50 do not.
    for (int stage = 0; stage < 2; ++stage) {
        if (DisplayCapacity + e < ToDisplayText(entry).size() && DisplayStage == stage) {
            DisplayStage = int16_t(stage + 1);
            SetDisplayCapacity(CalcMode);
        }
    }
}

// Step 9 of the entry: appends the key text to the entry by the first rule that fits.
void AppendByRules(QString& entry, const QString& text)
{
    // The point rule comes first so that zeros behind a point are kept: "0.0" and "0" give "0.00".
    // A lone "." and "5" give "0.5".
    if (entry.contains(QLatin1Char('.'))) {
        entry = entry == QLatin1String(".") ? QStringLiteral("0.") + text : entry + text;
    } else if (!text.startsWith(QLatin1Char('0')) && entry == QLatin1String("0")) {
        // A lone zero gives way to the new digits: "0" and "7" give "7".
        entry = text;
    } else if (text.startsWith(QLatin1Char('0')) && (entry.isEmpty() || entry == QLatin1String("0"))) {
        // Leading zeros do not pile up: "00" on an empty entry or on "0" leaves "0", while "12"
        // and "00" reach the last rule and give "1200".
        entry = QStringLiteral("0");
    } else {
        entry += text;
    }
}

bool Full(const QString& entry, const QString& text)
{
    return (CalcMode == ModeBin ? IsEntryFullBin(entry, text) : IsEntryFull(entry, text)) == 1;
}

// The shared body of EnterDigitKey (typed) and AppendPastedChar (pasted).
void EnterText(const QString& text, bool pasted)
{
    CalcState& s = Live();
    JoinPrelude('C');
    if (s.RegInp == QLatin1String("?"))
        s.RegInp.clear();
    // TIME entry has its own rules and leaves here, after the error value was removed but before
    // the stage, limit and append steps.
    if (CalcMode == ModeTime) {
        if (pasted)
            TimeInputChar(text);
        else
            TimeInputKey(text);
        return;
    }
    EntryStageCheck(s.RegInp);
    if (UnaryResult == 1)
        ClearInput();
    // Read before the clearing below and before LastInpMode becomes NUM; the binary overflow
    // message depends on the earlier state.
    const bool wasNum = IsNum();
    if (IsOpr()) {
        // With OprMode 0 a finished result is replaced, so the registers are cleared. With an
        // operator pending just the entry goes, because RegMem holds the first operand.
        if (s.OprMode == 0)
            ClearRegisters(1);
        else
            s.RegInp.clear();
    }
    // A refused key leaves LastEntry and LastInpMode unchanged.
    if (Full(s.RegInp, text))
        return;
    AppendByRules(s.RegInp, text);
    if (CalcMode == ModeBin) {
        // The display fits a copy: fitting turns a lone "0" into "", and the entry keeps its "0"
        // as in the other bases.
        QString shown = s.RegInp;
        if (pasted) {
            DisplayTypedValue(shown);
        } else {
            DisplayValue(shown);
            QString c = s.RegInp;
            if (wasNum && IsOverflow(c) == 1)
                SetMessage(ToDisplayText(s.RegInp));
        }
    } else {
        SetMessage(QString());
        DrawDisplayText(ToDisplayText(s.RegInp));
    }
    // Pasted text comes in character by character, so the memory refresh and the screen copies are
    // skipped here.
    if (!pasted) {
        RefreshMemories();
        Blit(Area::DisplayStrip);
        Blit(Area::OperatorLamp);
        Blit(Area::MemoryPanel);
    }
    s.LastEntry = s.RegInp;
    s.LastInpMode = QStringLiteral("NUM");
}

// The sign key on a value: a leading "-" comes off or goes on and the value is shown again; an
// empty value stays as it is.
void NegateShown(QString& reg)
{
    if (reg.startsWith(QLatin1Char('-')))
        reg.remove(0, 1);
    else if (reg.isEmpty())
        return;
    else
        reg.prepend(QLatin1Char('-'));
    DrawDisplayText(ToDisplayText(reg));
}

}  // namespace

void EnterDigitKey(const QString& text)
{
    // While keys go to the editor, the entry and the registers are not touched. AlphaMode is asked
    // first, so in TIME the letters d, h, m and s become unit words only when it is 0.
    if (DirectInputActive()) {
        if (AlphaMode != 0) {
            EditingHooks().AlphaKeyEntry(text);
        } else if (CalcMode == ModeTime && text.size() == 1 &&
                   QStringLiteral("dhms").contains(text)) {
            static const QString words[4] = {QStringLiteral("日"), QStringLiteral("時間"),
                                             QStringLiteral("分"), QStringLiteral("秒")};
            MainWindowHooks().InsertEditorText(words[QStringLiteral("dhms").indexOf(text)], 0);
        } else {
            MainWindowHooks().TypeToEditor(text);
        }
        return;
    }
    EnterText(text, false);
}

// Goes straight to the entry, without the editor test of EnterDigitKey.
void AppendPastedChar(const QString& text)
{
    EnterText(text, true);
}

// Replaces the whole entry in one step, with the same preparation as a typed key but without the
// entry limit, the stage check or the TIME rules.
void SetEntryText(const QString& text)
{
    CalcState& s = Live();
    JoinPrelude('C');
    if (s.RegInp == QLatin1String("?"))
        s.RegInp.clear();
    if (UnaryResult == 1)
        ClearInput();
    if (IsOpr()) {
        if (s.OprMode == 0)
            ClearRegisters(1);
        else
            s.RegInp.clear();
    }
    s.RegInp = text;
    if (CalcMode != ModeBin)
        DrawDisplayText(ToDisplayText(text));
    s.LastEntry = s.RegInp;
    s.LastInpMode = QStringLiteral("NUM");
}

// Applies the entry rules to a text of the caller's; neither the registers nor LastInpMode change
// and nothing is drawn.
void AppendNumberText(const QString& text, QString& value)
{
    if (CalcMode == ModeTime) {
        AppendTimeText(text, value);
        return;
    }
    EntryStageCheck(value);
    if (IsEntryFull(value, text) == 1)
        return;
    AppendByRules(value, text);
}

// Builds a time such as 1h30m in which d, h and m must keep falling order. Keys that would break
// the order are dropped silently.
void AppendTimeText(const QString& text, QString& value)
{
    if (value == QLatin1String("."))
        value.clear();
    EntryStageCheck(value);
    if (IsEntryFull(value, text) == 1)
        return;
    static const QString units = QStringLiteral("dhms");
    const bool isUnit = text.size() == 1 && units.contains(text);
    // Units are left out of this rule, so "0" and "h" give "0h" instead of losing the zero.
    if (!text.startsWith(QLatin1Char('0')) && value == QLatin1String("0") && !isUnit) {
        value = text;
        return;
    }
    if (value.isEmpty()) {
        if (isUnit)
            return;
        if (text.startsWith(QLatin1Char('0'))) {
            value = QStringLiteral("0");
            return;
        }
    }
    if (isUnit) {
        // A unit at the very end does not count yet, because the step below can still swap it.
        // After "1h30" the keys d and h are refused and m is taken.
        auto holdsNotLast = [&](QChar u) {
            return value.contains(u) && !value.endsWith(u);
        };
        const QChar t = text.at(0);
        if (holdsNotLast(u'm') && (t == u'd' || t == u'h' || t == u'm'))
            return;
        if (holdsNotLast(u'h') && (t == u'd' || t == u'h'))
            return;
        if (holdsNotLast(u'd') && t == u'd')
            return;
    }
    if (text.startsWith(QLatin1Char('0')) && value == QLatin1String("0"))
        return;
    // Two units in a row make no time, so the later one replaces the earlier: "2h" and "m" give
    // "2m".
    if (isUnit && !value.isEmpty() && units.contains(value.back())) {
        value.chop(1);
        value += text;
        return;
    }
    value += text;
}

void PointKey()
{
    CalcState& s = Live();
    if (IsOpr()) {
        // A pending operator starts a new entry and keeps RegMem; after a result the registers are
        // cleared, and the joined line is reset unless JoinMode is 2.
        if (s.OprMode != 0) {
            s.LastInpMode = QStringLiteral("NUM");
            s.RegInp.clear();
        } else {
            if (JoinActive() && JoinMode != 2)
                MainWindowHooks().ResetJoinLine(1);
            ClearRegisters(1);
        }
    }
    // A second press takes back a point at the end, "12." to "12"; a point further inside stays
    // and the key has no effect.
    if (s.RegInp.contains(QLatin1Char('.'))) {
        if (s.RegInp.endsWith(QLatin1Char('.')))
            s.RegInp.chop(1);
        return;
    }
    s.RegInp += QLatin1Char('.');
    DrawDisplayText(ToDisplayText(s.RegInp));
    s.LastInpMode = QStringLiteral("NUM");
}

void BackSpaceKey()
{
    CalcState& s = Live();
    if (CalcMode == ModeTime) {
        TimeBackspaceKey();
        return;
    }
    SaveUndoState();
    if (IsNum()) {
        BackSpaceText(s.RegInp);
        s.LastEntry = s.RegInp;
    } else {
        // After an operator or a result the accumulator comes back as the entry and loses its last
        // digit: 123 becomes 12. RegMem is decimal, so it is converted to the current base, and
        // this must happen before it is cleared.
        DrawIndicators(QString(), 1);
        s.LastInpMode = QStringLiteral("NUM");
        s.OprMode = -1;
        s.RegInp = DecToBase(CalcMode, s.RegMem);
        s.RegMem.clear();
        BackSpaceText(s.RegInp);
        s.LastEntry = s.RegInp;
        if (JoinActive())
            DeleteSelAndClear(JoinBox());
    }
    if (CalcMode == ModeBin) {
        QString c = s.RegInp;
        SetMessage(IsOverflow(c) == 1 ? ToDisplayText(s.RegInp) : QString());
    }
    RefreshMemories();
    Blit(Area::DisplayStrip);
    Blit(Area::OperatorLamp);
}

void BackSpaceText(QString& text)
{
    if (text.isEmpty())
        return;
    int n = int(text.size());
    // A point at the end goes together with the digit before it: "12." becomes "1". A lone "."
    // becomes empty.
    if (text.endsWith(QLatin1Char('.')))
        n -= 1;
    text = n > 0 ? text.left(n - 1) : QString();
    // Deleting the last digit of "-5" would leave a bare minus, which is no number.
    if (text == QLatin1String("-"))
        text.clear();
    UpdateDisplayStage();
    DisplayValue(text);
}

// The formula line is changed in decimal with the join active, no percent applied and a box
// present; in the other cases the register alone is negated.
void SignChange(QString& reg)
{
    if (PercentDone == 0 && CalcMode == ModeDec && JoinActive()) {
        if (FormulaBoxAccess* box = JoinBox()) {
            JoinSignChange(*box, reg);
            return;
        }
    }
    NegateShown(reg);
}

void JoinSignChange(FormulaBoxAccess& box, QString& reg)
{
    CalcState& s = Live();
    s.JoinText.clear();
    // During number entry the formula line is left alone and just the typed value turns its sign.
    if (!IsOpr()) {
        NegateShown(reg);
        return;
    }
    // The pending operator is dropped here, and its sign is cut from the end of the line below;
    // OprMode ends at 0, the state after a result.
    s.OprMode = -1;
    DrawIndicators(QString(), 1);
    Blit(Area::OperatorLamp);
    QString text = RTrimBlanks(box.Text());
    const int16_t t = TrailingOperatorLength(text);
    if (t > 0)
        text.chop(t);
    s.JoinText = text;
    box.SetText(text);
    // SelectLastLine leaves the line selected, so the empty selection text removes it before the
    // new form is joined in.
    QString line = EditingHooks().SelectLastLine(box);
    box.SetSelText(QString());
    // "5+3" becomes "-(5+3)", the next press gives "(5+3)" and one more "-(5+3)" again, so
    // repeated presses add no further brackets.
    if (line.startsWith(QLatin1String("-(")) && line.endsWith(QLatin1Char(')')))
        line.remove(0, 1);
    else if (line.startsWith(QLatin1Char('(')) && line.endsWith(QLatin1Char(')')))
        line.prepend(QLatin1Char('-'));
    else
        line = QStringLiteral("-(") + line + QLatin1Char(')');
    JoinIntoFormula(box, line);
    JoinMode = 0;
    s.OprMode = 0;
}
