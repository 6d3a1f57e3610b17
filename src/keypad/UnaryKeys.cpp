// One-operand keys (square root, x², x³, NOT and the shifts, the tax keys) and the percent
// key, which settles the pending operation with a percentage.
#include <cmath>

#include "common/BaseConversion.h"
#include "common/BitStrings.h"
#include "common/NumberStrings.h"
#include "common/Settings.h"
#include "common/services/MainWindowServices.h"
#include "formula/Operators.h"
#include "keypad/Keypad.h"
#include "keypad/KeypadInternal.h"

using namespace keypad_detail;

namespace {

// Shows a one-operand result with OprMode -2, so that the display does not round it as a
// fresh "=" result.
void ShowUnaryResult(QString& value)
{
    CalcState& s = Live();
    const int16_t kept = s.OprMode;
    s.OprMode = -2;
    DisplayValue(value);
    s.OprMode = kept;
}

}  // namespace

void SqrtKey()
{
    // The root goes to RegMem only when a finished result stands there (IsOpr with OprMode 0).
    // With an operation still pending it goes to RegInp, so RegMem and that operation stay as they
    // are.
    CalcState& s = Live();
    JoinPrelude('B');
    // The sign is tested on the text itself, so a negative operand becomes "?" without reaching
    // ApplyOperator.
    auto root = [](QString& r) {
        if (r.startsWith(QLatin1Char('-')))
            r = QStringLiteral("?");
        else
            ApplyOperator(r, r, 24);
    };
    if (IsOpr() && s.OprMode == 0) {
        root(s.RegMem);
        ShowUnaryResult(s.RegMem);
    } else {
        root(s.RegInp);
        ShowUnaryResult(s.RegInp);
        // The root now counts as an entered number, the right operand of a pending operation.
        s.LastInpMode = QStringLiteral("NUM");
    }
    UnaryResult = 1;
    Blit(Area::DisplayStrip);
    Blit(Area::OperatorLamp);
}

void PowerKey(int16_t n)
{
    // Unlike SqrtKey, IsOpr alone selects RegMem here, whatever OprMode holds.
    CalcState& s = Live();
    JoinPrelude('A');
    const QString exponent = QString::number(n);
    if (!IsOpr()) {
        // RegInp holds text in the base of CalcMode, while RegMem is decimal. The entry is
        // therefore converted before the power is taken and converted back afterwards.
        QString t = BaseToDec(CalcMode, s.RegInp);
        ApplyOperator(t, exponent, 5);
        s.RegInp = DecToBase(CalcMode, t);
        ShowUnaryResult(s.RegInp);
    } else {
        ApplyOperator(s.RegMem, exponent, 5);
        // RegMem takes the base of CalcMode just for the display and returns to decimal below, the
        // form in which the other keys expect it.
        s.RegMem = DecToBase(CalcMode, s.RegMem);
        ShowUnaryResult(s.RegMem);
        s.RegMem = BaseToDec(CalcMode, s.RegMem);
    }
    UnaryResult = 1;
    Blit(Area::DisplayStrip);
    Blit(Area::OperatorLamp);
}

void BitShiftKey(const QString& op)
{
    CalcState& s = Live();
    JoinPrelude('A');
    SaveUndoState();
    // The width in bits is the digit count of the mode times the bits of one digit: 8 hexadecimal
    // digits give 4 * 8 = 32. Modes without a width leave before any register changes.
    int w = 0;
    switch (CalcMode) {
    case ModeBin: w = IntOut[ModeBin]; break;
    case ModeOct: w = 3 * IntOut[ModeOct]; break;
    case ModeHex: w = 4 * IntOut[ModeHex]; break;
    case ModeTime: w = 4 * IntOut[ModeTime]; break;
    default: return;
    }
    const bool accumulator = IsOpr();
    QString r = accumulator ? s.RegMem : BaseToDec(CalcMode, s.RegInp);
    r = DecToBin(r, 20, int16_t(w), 0);
    if (op == QLatin1String("NOT"))
        r = BitStrNot(r, int16_t(w));
    else
        r = BitStrShift(op, r, int16_t(w));
    r = BinToDec(r, int16_t(w + 1), 20);
    r = DecToBase(CalcMode, r);
    DisplayValue(r);
    // RegMem gets the result back in decimal, while RegInp keeps the text of the current base.
    if (accumulator)
        s.RegMem = BaseToDec(CalcMode, r);
    else
        s.RegInp = r;
    UnaryResult = 1;
    if (s.LastInpMode == QLatin1String("OFF") && !s.RegInp.isEmpty())
        s.LastInpMode = QStringLiteral("NUM");
    Blit(Area::DisplayStrip);
    Blit(Area::OperatorLamp);
}

void TaxKey(int16_t mode, int16_t rate)
{
    CalcState& s = Live();
    JoinPrelude('B');
    SaveUndoState();
    // A reference, so ApplyTax changes the chosen register in place and DisplayValue then shows
    // it.
    QString& reg = IsNum() ? s.RegInp : s.RegMem;
    ApplyTax(mode, reg, rate);
    DisplayValue(reg);
    Blit(Area::DisplayStrip);
    Blit(Area::OperatorLamp);
}

void ApplyTax(int16_t mode, QString& value, int16_t rate)
{
    // With rate 25 the factor is 1.25: mode 1 turns 80 into 100 and mode 2 turns 100 back into 80.
    // A rate of -100 makes the factor 0, and the quotient of mode 2 is then not finite and becomes
    // "?". Other modes leave the value untouched.
    const double f = 1.0 + rate * 0.01;
    const double x = TextToNumber(value).ToDouble();
    double r = 0;
    if (mode == 1)
        r = x * f;
    else if (mode == 2)
        r = x / f;
    else
        return;
    value = std::isfinite(r) ? NumText(r) : QStringLiteral("?");
}

void PercentKey()
{
    CalcState& s = Live();
    QString target;
    if (MainWindowHooks().GetEditTarget(target) == 1)
        return;
    if ((TextMode == 0 || TextMode == 1) && BarUp == 1 && CalcMode == ModeDec && FormulaJoin != 0) {
        FormulaBoxAccess* box = JoinBox();
        if (!box)
            return;
        if (IsOpr() && s.OprMode == 0)
            MainWindowHooks().ResetJoinLine(1);
        QString suffix;
        // For an entry of 5 the formula gets either "5%" or the value already multiplied by 0.01,
        // never both.
        if (MFPercentMode != 0)
            suffix = QStringLiteral("%");
        else
            ApplyOperator(s.RegInp, QStringLiteral("0.01"), 3);
        DrawIndicators(QStringLiteral("＝"), 1);
        s.RegMem = BaseToDec(CalcMode, s.RegInp);
        UnaryResult = 0;
        QString mem = s.RegMem;
        JoinIntoFormula(*box, NormalizeNumberText(mem) + suffix);
        s.LastOprMode = -1;
        s.OprMode = 0;
        s.LastInpMode = QStringLiteral("OPR");
        return;
    }
    if (!IsNum() || PercentDone != 0)
        return;
    // Stops a second percent key from scaling the entry again; this function does not clear it.
    PercentDone = 1;
    ApplyOperator(s.RegInp, QStringLiteral("0.01"), 3);
    // For operators 1 and 2 the percentage is taken of RegMem: with 200 there and 10 entered,
    // RegInp goes from 0.1 to 20 before the pending operator is applied. In PercentDivState 2
    // operator 2 combines 1 with the fraction instead, and the pending operator becomes 4.
    if (s.OprMode == 1 || s.OprMode == 2) {
        if (PercentDivState == 2) {
            s.OprMode = 4;
            QString one = QStringLiteral("1");
            ApplyOperator(one, s.RegInp, 2);
            s.RegInp = one;
            PercentDivState = 0;
        } else {
            ApplyOperator(s.RegInp, s.RegMem, 3);
        }
    }
    // Needs the final RegInp and the still pending OprMode, so both are reset only after it.
    ApplyOperator(s.RegMem, s.RegInp, s.OprMode);
    s.OprMode = 0;
    DrawIndicators(QStringLiteral("＝"), 1);
    s.RegInp.clear();
    DisplayValue(s.RegMem);
    UnaryResult = 0;
    s.LastInpMode = QStringLiteral("OPR");
    Blit(Area::DisplayStrip);
    Blit(Area::OperatorLamp);
}
