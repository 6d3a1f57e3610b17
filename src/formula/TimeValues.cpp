/*
 * Converts between seconds as decimal text and time text such as 1d2h3m4s, and handles the keys
 * that enter and finish such text. ParseTimeValue adds the units up; FormatTimeValue splits them
 * off from the largest down with TimeIntDiv and TimeIntMod, limited by TimeMode. The key
 * procedures work on the live registers CalcStates[0]: TimeInput prepares them, ApplyEntryRule
 * decides the new entry text, and TakeResultAsEntry first turns a shown result into an entry for a
 * unit key or backspace.
 */
#include "formula/TimeValues.h"

#include "common/BaseConversion.h"
#include "common/EntryLimits.h"
#include "common/Settings.h"
#include "common/TextHelpers.h"
#include "common/Startup.h"
#include "common/services/CalcState.h"
#include "common/services/FaceServices.h"
#include "common/services/KeypadServices.h"
#include "common/services/MainWindowServices.h"
#include "formula/FlatEvaluator.h"
#include "formula/FormulaNumbers.h"

namespace {

const QString kErrorValue = QStringLiteral("?");

// Chooses the number type by ExponentMode, double for 1 and decimal otherwise.
NumberValue Whole(int64_t n)
{
    return ExponentMode == 1 ? NumberValue::FromDouble(double(n)) : NumberValue::FromDecimal(n);
}

// A whole number of a time unit as plain digits.
QString PlainDigits(const NumberValue& v)
{
    return ExpandExponent(NumText(v), 1);
}

bool IsUnitKey(const QString& k)
{
    return k == u"d" || k == u"h" || k == u"m" || k == u"s";
}

bool EndsWithUnit(const QString& r)
{
    return !r.isEmpty() && IsUnitKey(r.right(1));
}

// Copies of the fixed face's display areas to the screen (the skinned face repaints itself).
enum class FaceArea { DisplayText, OperatorMark, MemoryRows, TimeLamps };

void CopyToScreen(FaceArea area)
{
    if (NFaceFlag != 0)
        return;
    // PanelOrigin holds top before left, for the display panel at 0 and the keypad at 1. The areas
    // below are offsets from these, so they follow the panels.
    const int displayTop = PanelOrigin[0][0], displayLeft = PanelOrigin[0][1];
    const int keypadTop = PanelOrigin[1][0], keypadLeft = PanelOrigin[1][1];
    switch (area) {
    case FaceArea::DisplayText: FaceHooks().BlitToScreen(displayTop + 4, displayLeft + 104, 33, 289); break;
    case FaceArea::OperatorMark: FaceHooks().BlitToScreen(displayTop + 4, displayLeft + 68, 33, 33); break;
    case FaceArea::MemoryRows: FaceHooks().BlitToScreen(keypadTop + 9, keypadLeft + 1, 178, 226); break;
    case FaceArea::TimeLamps: FaceHooks().BlitToScreen(keypadTop + 8, keypadLeft + 228, 180, 168); break;
    }
}

// The entry rules of the TIME keypad: the new entry for key k on entry r.
QString ApplyEntryRule(const QString& r, const QString& k)
{
    const bool unit = IsUnitKey(k);
    const bool zeroKey = k.startsWith(u'0');
    // Digits after "s" are the fraction of a second: "5s" and "2" give "5s2". A unit key can still
    // replace a trailing "s" ("5s" and "m" give "5m") but is ignored once fraction digits follow.
    if (r.contains(u's')) {
        if (!unit)
            return r + k;
        if (r.endsWith(u's'))
            return r.left(r.size() - 1) + k;
        return r;
    }
    // Has to come before the next test, so that a unit attaches to a lone zero ("0h") while a
    // digit replaces it ("0" and "5" give "5").
    if (unit && r == u"0")
        return r + k;
    if (!zeroKey && r == u"0")
        return k;
    // A unit needs a number before it.
    if (unit && r.isEmpty())
        return r;
    // A key that starts with a zero opens the entry with one "0", however long the key is.
    if (zeroKey && r.isEmpty())
        return QStringLiteral("0");
    // These three tests keep the units in falling order without repeats. "3m4" refuses "h", and
    // "1d2h3m" refuses "h" because an "h" is already there further left. An entry that ends in the
    // unit itself passes, so that the last line can replace it.
    if ((k == u"d" || k == u"h" || k == u"m") && r.contains(u'm') && !r.endsWith(u'm'))
        return r;
    if ((k == u"d" || k == u"h") && r.contains(u'h') && !r.endsWith(u'h'))
        return r;
    if (k == u"d" && r.contains(u'd') && !r.endsWith(u'd'))
        return r;
    if (zeroKey && r == u"0")
        return QStringLiteral("0");
    if (!EndsWithUnit(r))
        return r + k;
    if (!unit)
        return r + k;
    // A unit directly after a unit corrects it: "5h" and "m" give "5m".
    return r.left(r.size() - 1) + k;
}

// Takes the shown result over as the entry, so that a unit or backspace applies to it.
void TakeResultAsEntry(CalcState& state)
{
    FaceHooks().DrawDisplayIndicators(CalcMode, QString(), 0);
    state.LastInpMode = QStringLiteral("NUM");
    state.OprMode = -1;
    // The accumulator is decimal, so it is written in the current mode before it becomes the
    // entry. It is emptied afterwards, leaving the value in RegInp alone.
    state.RegMem = DecToBase(CalcMode, state.RegMem);
    state.RegInp = state.RegMem;
    state.RegMem.clear();
}

void RaiseDisplayStage(const QString& entry)
{
    // Each pass can raise the stage by one, and the second measures against the capacity the first
    // has set. A long entry can thus go from 0 to 2 in one call, and not beyond.
    for (int16_t stage = 0; stage < 2; ++stage) {
        const int extra = ExtraCharCount(entry, entry.startsWith(u'-') ? 1 : 0);
        const int shown = int(KeypadHooks().ToDisplayText(entry).size());
        if (KeypadHooks().DisplayCapacity() + extra < shown && DisplayStage == stage) {
            DisplayStage = int16_t(stage + 1);
            KeypadHooks().SetDisplayCapacity(CalcMode);
            FaceHooks().RefreshMemories();
            CopyToScreen(FaceArea::DisplayText);
            CopyToScreen(FaceArea::OperatorMark);
            CopyToScreen(FaceArea::MemoryRows);
        }
    }
}

void TimeInput(const QString& k, bool redrawAfterEquals)
{
    CalcState& state = CalcStates[0];
    // Must come before the operator handling below, which would clear a shown result instead of
    // letting the unit apply to it.
    if (IsUnitKey(k)) {
        if (state.LastInpMode != u"NUM")
            TakeResultAsEntry(state);
        state.LastEntry = state.RegInp;
    }
    RaiseDisplayStage(state.RegInp);
    if (state.RegInp == u".")
        state.RegInp.clear();
    if (UnaryResult == 1)
        KeypadHooks().ClearInput();
    if (state.LastInpMode == u"OPR") {
        // With OprMode 0 the registers are cleared for a new calculation; with another operator
        // pending just the entry is emptied, so the accumulator stays as the left operand.
        if (state.OprMode == 0) {
            if (redrawAfterEquals) {
                FaceHooks().RefreshMemories();
                CopyToScreen(FaceArea::DisplayText);
                CopyToScreen(FaceArea::OperatorMark);
            }
            KeypadHooks().ClearRegisters(1);
        } else {
            state.RegInp.clear();
        }
    }
    // Tested after the clearing above, so that a full old entry does not block the first digit of
    // a new one.
    if (IsEntryFull(state.RegInp, k) == 1)
        return;
    state.RegInp = ApplyEntryRule(state.RegInp, k);
    KeypadHooks().DrawDisplayText(KeypadHooks().ToDisplayText(state.RegInp));
    state.LastEntry = state.RegInp;
    state.LastInpMode = QStringLiteral("NUM");
}

}  // namespace

// Works from left to right, cutting each unit off the text once its number is added: 1d2h3m4s
// gives 86400 + 7200 + 180 + 4 = 93784. The sign is removed first and applied to the finished sum,
// so it covers all units.
QString ParseTimeValue(const QString& text)
{
    try {
        QString t = RTrimBlanks(text);
        const bool negative = t.startsWith(u'-');
        if (negative)
            t.remove(0, 1);
        NumberValue total = Whole(0);
        auto add = [&](const std::optional<NumberValue>& v) {
            const auto sum = v ? NumArith(total, *v, NumOp::Add) : std::nullopt;
            // Leads to the catch below, which returns "?".
            if (!sum)
                throw 0;
            total = *sum;
        };
        auto times = [](std::optional<NumberValue> v, std::initializer_list<int> factors) {
            for (int f : factors)
                if (v)
                    v = NumArith(*v, Whole(f), NumOp::Mul);
            return v;
        };
        auto unit = [&](QChar letter, std::initializer_list<int> factors) {
            const int pos = int(t.indexOf(letter)) + 1;
            // `pos` counts from 1, so 2 or more means that at least one character stands before
            // the letter. A letter at the very start is left in the text.
            if (pos >= 2) {
                add(times(TextToNumber(t.left(pos - 1)), factors));
                t = t.mid(pos);
            }
        };
        unit(u'd', {60, 60, 24});
        unit(u'h', {60, 60});
        unit(u'm', {60});
        add(TextToNumber(t.endsWith(u's') ? t.left(t.size() - 1) : t));
        // What follows "s" is a fraction: for "4s25" the line above has to read 4, stopping at the
        // "s", and 0.25 is added here to make 4.25.
        const int s = int(t.indexOf(u's'));
        if (s >= 0 && s < t.size() - 1)
            add(TextToNumber(QStringLiteral("0.") + t.mid(s + 1)));
        if (negative) {
            const auto neg = NumArith(Whole(0), total, NumOp::Sub);
            if (!neg)
                return kErrorValue;
            total = *neg;
        }
        return NumText(total);
    } catch (...) {
        return kErrorValue;
    }
}

std::optional<NumberValue> TimeIntDiv(const NumberValue& a, const NumberValue& b)
{
    const auto q = NumArith(a, b, NumOp::Div);
    if (!q)
        return std::nullopt;
    return NumFloor(*q);
}

// Multiplies the fraction of the quotient by b: 80 and 60 give 1.333..., then .333... * 60 =
// 19.999..., which the lift and the floor turn into 20. This needs whole operands; FormatTimeValue
// therefore splits the decimals off first.
std::optional<NumberValue> TimeIntMod(const NumberValue& a, const NumberValue& b)
{
    const auto q = NumArith(a, b, NumOp::Div);
    if (!q)
        return std::nullopt;
    const auto whole = NumFloor(*q);
    if (!whole)
        return std::nullopt;
    const auto fraction = NumArith(*q, *whole, NumOp::Sub);
    const auto part = fraction ? NumArith(b, *fraction, NumOp::Mul) : std::nullopt;
    // 0.1 is added before rounding down so that a quotient the division leaves just below a
    // whole number still gives the exact remainder.
    const auto lifted = part ? NumArith(*part, TextToNumber(QStringLiteral(".1")), NumOp::Add) : std::nullopt;
    if (!lifted)
        return std::nullopt;
    return NumFloor(*lifted);
}

QString FormatTimeValue(const QString& text)
{
    try {
        QString s = text;
        const bool negative = s.startsWith(u'-');
        if (negative)
            s.remove(0, 1);
        NumberValue v;
        QString frac;
        const int point = int(s.indexOf(u'.'));
        if (point >= 0) {
            v = TextToNumber(s.left(point));
            frac = s.mid(point + 1);
        } else {
            v = TextToNumber(s);
        }
        // While an operator is being carried out with OprMode not 0, the units are used up to days
        // whatever TimeMode says.
        const bool allUnits = OperatorInProgress == 1 && CalcStates[0].OprMode != 0;
        struct Unit {
            QChar Letter;
            int Size;
            int Level;
        };
        // A unit is used when TimeMode is above its Level. With TimeMode 3, 93784 becomes
        // 1d2h3m4s; with 1 it becomes 1563m4s. The order must stay from large to small, since each
        // step passes its remainder on.
        static const Unit units[] = {{u'd', 86400, 2}, {u'h', 3600, 1}, {u'm', 60, 0}};
        QString out;
        for (const Unit& u : units) {
            // A unit that would count zero is left out: 3604 gives 1h4s.
            if (NumCompare(v, Whole(u.Size)) >= 0 && (TimeMode > u.Level || allUnits)) {
                const auto q = TimeIntDiv(v, Whole(u.Size));
                const auto r = TimeIntMod(v, Whole(u.Size));
                if (!q || !r)
                    return kErrorValue;
                out += PlainDigits(*q) + u.Letter;
                v = *r;
            }
        }
        bool secondsWritten = false;
        if (!v.IsZero()) {
            out += PlainDigits(v) + u's';
            secondsWritten = true;
        }
        if (!frac.isEmpty()) {
            // The fraction needs an "s" before it to be read back, so 60.5 with TimeMode 1 gives
            // 1m0s5.
            if (!secondsWritten)
                out += QStringLiteral("0s");
            out += frac;
        }
        if (negative && !out.isEmpty())
            out.prepend(u'-');
        return out;
    } catch (...) {
        return kErrorValue;
    }
}

void TimeEqualsKey(int16_t level)
{
    QString target;
    if (MainWindowHooks().GetEditTarget(target) == 1)
        return;
    // Set before "=" is pressed, so that the result is already written with the chosen units.
    TimeMode = level;
    CalcState& state = CalcStates[0];
    if ((TextMode == 0 || TextMode == 1) && BarUp == 1 && CalcMode == 4 && FormulaJoin != 0) {
        if (TrailingOperatorLength(target) == 0)
            MainWindowHooks().ResetJoinLine(1);
        // The join to the formula line is switched off while "=" is carried out and set to 1 again
        // at the end of this branch; an early exit in between would leave it off.
        FormulaJoin = 0;
        KeypadHooks().PressOperator(QStringLiteral("="));
        // Makes the result the current entry, with no operator pending, so that further keys act
        // on it as on typed input.
        state.RegInp = DecToBase(CalcMode, state.RegMem);
        state.LastInpMode = QStringLiteral("NUM");
        state.OprMode = -1;
        state.LastOprMode = -1;
        CopyToScreen(FaceArea::OperatorMark);
        FormulaJoin = 1;
    } else {
        KeypadHooks().PressOperator(QStringLiteral("="));
    }
    if (CalcMode == 4)
        FaceHooks().DrawTimeModeLamps(TimeMode);
    CopyToScreen(FaceArea::TimeLamps);
}

void TimeBackspaceKey()
{
    // Keeps the registers as they were before the key; this has to precede the first change to the
    // live ones.
    CalcStates[1] = CalcStates[0];
    CalcState& state = CalcStates[0];
    if (state.LastInpMode != u"NUM") {
        TakeResultAsEntry(state);
        TimeBackspaceEntry(state.RegInp);
        state.LastEntry = state.RegInp;
        if (FormulaJoin != 0 && BarUp == 1 && (TextMode == 0 || TextMode == 1))
            KeypadHooks().DeleteSelAndClear(TextMode);
    } else {
        TimeBackspaceEntry(state.RegInp);
        state.LastEntry = state.RegInp;
    }
    FaceHooks().RefreshMemories();
    CopyToScreen(FaceArea::DisplayText);
    CopyToScreen(FaceArea::OperatorMark);
}

void TimeBackspaceEntry(QString& entry)
{
    if (entry.isEmpty())
        return;
    int n = int(entry.size());
    // A trailing point goes together with the digit before it: "12." becomes "1".
    if (entry.endsWith(u'.'))
        --n;
    entry = n > 0 ? entry.left(n - 1) : QString();
    // A minus sign without digits is no entry, so "-5" becomes empty rather than "-".
    if (entry == u"-")
        entry.clear();
    // The stage is updated before the shorter entry is drawn, since it governs how much the
    // display holds.
    KeypadHooks().UpdateDisplayStage();
    KeypadHooks().DisplayValue(entry);
}

void TimeInputKey(const QString& key)
{
    TimeInput(key, true);
}

void TimeInputChar(const QString& key)
{
    TimeInput(key, false);
}
