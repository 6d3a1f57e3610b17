// Operators and equals: each operator key settles the pending operation into the accumulator
// at once (no precedence) and stores the new operator; in DEC with the extended mode the keys
// follow the constant-calculation rules of desk calculators. ApplyOperator is the arithmetic
// on value texts that every keypad procedure uses.
#include <cmath>

#include "common/BaseConversion.h"
#include "common/BitStrings.h"
#include "common/EntryLimits.h"
#include "common/NumberStrings.h"
#include "common/Settings.h"
#include "common/services/FormulaServices.h"
#include "common/services/UserFunctionServices.h"
#include "formula/FormulaNumbers.h"
#include "formula/Literals.h"
#include "formula/Operators.h"
#include "keypad/Keypad.h"
#include "keypad/KeypadInternal.h"

using namespace keypad_detail;

namespace {

// Gate for the desk-calculator rules: with it false, an operator pressed straight after another
// operator replaces the pending one and computes nothing.
bool Extended()
{
    return CalcMode == ModeDec && Expand == 1;
}

// The operator step shared by PressOperator and EqualsForMemory.
void OperatorStep(const QString& op, bool binMessage)
{
    CalcState& s = Live();
    if (IsNum()) {
        // PercentDivState goes to 1 on an entry followed by "/", and to 2 when "+" comes next
        // without a new entry.
        if (Extended() && op == QLatin1String("/"))
            PercentDivState = 1;
        s.NumBeforeOpr = 1;
        if (Extended()) {
            // This must run before the accumulator is settled, because "=" may need the old
            // RegMem. For 5 + 3 = the constant is the entry 3, so another "=" turns 8 into 11. For
            // 3 * 4 = it is the first factor 3, so another "=" turns 12 into 36.
            if (op == QLatin1String("-") || op == QLatin1String("*") || op == QLatin1String("/"))
                s.KeyConst = s.RegInp;
            else if (op == QLatin1String("="))
                s.KeyConst = (s.LastOprMode == 1 || s.LastOprMode == 2) ? s.RegInp : s.RegMem;
        }
        // The operator settled here is the one stored by the previous key; the new one replaces it
        // further down.
        ApplyOperator(s.RegMem, BaseToDec(CalcMode, s.RegInp), s.OprMode);
    } else {
        if (Extended() && PercentDivState == 1 && op == QLatin1String("+"))
            PercentDivState = 2;
        if (Extended() && s.KeyConstOpr != -1 && op == QLatin1String("=")) {
            // A repeated "=" applies the constant once more. The branches after this one handle
            // "=" pressed directly after an operator, with no second operand.
            if (s.LastOprMode == 0 || s.LastOprMode == -1) {
                ApplyOperator(s.RegMem, s.KeyConst, s.KeyConstOpr);
            } else if (s.KeyConstOpr == 2) {
                // 5 - = changes the sign and gives -5.
                ApplyOperator(s.RegMem, BaseToDec(CalcMode, QStringLiteral("-1")), 3);
            } else if (s.KeyConstOpr == 4) {
                // 4 / = gives the reciprocal 0.25. The division runs on a separate text because
                // ApplyOperator writes its result into its first argument.
                QString one = QStringLiteral("1");
                ApplyOperator(one, s.KeyConst, 4);
                s.RegMem = one;
            } else if (s.KeyConstOpr == 1 && s.NumBeforeOpr == 1) {
                // 5 + = leaves 5 standing. Clearing the flag means a later + = without a new entry
                // adds the constant.
                s.NumBeforeOpr = 0;
            } else {
                // 3 * = arrives here with 3 in both the accumulator and the constant, and gives 9.
                ApplyOperator(s.RegMem, s.KeyConst, s.KeyConstOpr);
            }
        }
    }
    s.OprMode = OprCode(op);
    DrawIndicators(OprSymbol(op), 1);
    // After a real operator the settled accumulator becomes the constant; "=" leaves the constant
    // and its operator alone so that it can be repeated.
    if (Extended() && s.OprMode != -1 && s.OprMode != 0) {
        s.KeyConstOpr = s.OprMode;
        s.KeyConst = s.RegMem;
    }
    OperatorInProgress = 1;
    // RegMem is kept in decimal. It holds digits of the current base just long enough to be
    // displayed and checked for overflow, and is then converted back, since ApplyOperator works on
    // decimal text.
    s.RegMem = DecToBase(CalcMode, s.RegMem);
    DisplayValue(s.RegMem);
    if (binMessage && CalcMode == ModeBin) {
        QString c = s.RegMem;
        if (IsOverflow(c) == 1)
            SetMessage(ToDisplayText(c));
        else
            SetMessage(QString());
    }
    s.RegMem = BaseToDec(CalcMode, s.RegMem);
    OperatorInProgress = 0;
    // Until an entry sets "NUM" again, the next operator key takes the branch without an operand.
    s.LastInpMode = QStringLiteral("OPR");
    s.LastOprMode = s.OprMode;
    UnaryResult = 0;
}

bool Finite(double v)
{
    return std::isfinite(v);
}

}  // namespace

// With the join active and a box available, the formula line takes the operator and the registers
// stay untouched. Otherwise the step runs on the registers, followed by memory links and, for "=",
// pattern matching.
void PressOperator(const QString& op)
{
    PercentDone = 0;
    if (JoinActive()) {
        if (FormulaBoxAccess* box = JoinBox()) {
            JoinOperator(*box, op);
            return;
        }
    }
    OperatorStep(op, true);
    CalcState& s = Live();
    // Zero can be held as "0" or as empty text, so both are tested; memory links are skipped for
    // it.
    if (s.RegMem != QLatin1String("0") && !s.RegMem.isEmpty())
        ApplyMemLinks();
    RedrawMemoryPanel();
    if (op == QLatin1String("=") && PMatchEnabled != 0) {
        const QString value = s.RegMem.isEmpty() ? QStringLiteral("0") : s.RegMem;
        UserFunctionHooks().PatternMatch(value, PMatchMode);
    }
    Blit(Area::DisplayStrip);
    Blit(Area::OperatorLamp);
    Blit(Area::MemoryPanel);
}

// The same step without the join, memory links, pattern match or BIN message, and PercentDone
// keeps its value.
void EqualsForMemory(const QString& op)
{
    OperatorStep(op, false);
    RedrawMemoryPanel();
    Blit(Area::DisplayStrip);
    Blit(Area::OperatorLamp);
    Blit(Area::MemoryPanel);
}

// Computes a op b into a. Failure leaves "?" in a, and a zero result leaves it empty, so callers
// have to accept both.
void ApplyOperator(QString& a, QString b, int16_t op)
{
    SaveUndoState();
    if (IsNumberInRange(a) != 1) {
        a = QStringLiteral("?");
        return;
    }
    const NumberValue x = TextToNumber(a);
    const NumberValue y = TextToNumber(b);
    QString r;
    auto arith = [&](NumOp o) -> bool {
        const auto v = NumArith(x, y, o);
        if (!v)
            return false;
        r = NumText(*v);
        return true;
    };
    // Rejects infinity and NaN, so that for example -8 to the power 0.5 ends as "?".
    auto real = [&](double v) -> bool {
        if (!Finite(v))
            return false;
        r = NumText(v);
        return true;
    };
    bool ok = true;
    switch (op) {
    // With no operator pending, b replaces a; this is how a first operand reaches the accumulator.
    case -1:
    case 0: r = NumText(y); break;
    case 1: ok = arith(NumOp::Add); break;
    case 2: ok = arith(NumOp::Sub); break;
    case 3: ok = arith(NumOp::Mul); break;
    case 4: ok = !y.IsZero() && arith(NumOp::Div); break;
    case 5: ok = real(std::pow(x.ToDouble(), y.ToDouble())); break;
    case 6:
    case 7:
    case 8: {
        const QString bitsA = DecToBin(a, 20, 64, 0);
        const QString bitsB = DecToBin(b, 20, 64, 0);
        // Both operands are combined as 64-bit strings: 12 AND 10 is 1100 with 1010, giving 1000,
        // which is 8.
        const QString bits = op == 6 ? BitStrAnd(bitsA, bitsB, 0)
                             : op == 7 ? BitStrOr(bitsA, bitsB, 0)
                                       : BitStrXor(bitsA, bitsB, 0);
        r = BinToDec(bits, 64, 20);
        ok = bitsA != QLatin1String("?") && bitsB != QLatin1String("?") &&
             bits != QLatin1String("?") && r != QLatin1String("?");
        break;
    }
    case 9: {
        // XNOR sets a bit wherever both operands have 0, so the result depends on the width. It is
        // taken from the digits of the base, three bits per octal and four per hexadecimal digit.
        int w = 0;
        if (CalcMode == ModeBin)
            w = IntOut[ModeBin];
        else if (CalcMode == ModeOct)
            w = 3 * IntOut[ModeOct];
        else if (CalcMode == ModeHex)
            w = 4 * IntOut[ModeHex];
        const QString bitsA = PadBits(DecToBin(a, 20, int16_t(w), 0), w);
        const QString bitsB = DecToBin(b, 20, int16_t(w), 0);
        r = BinToDec(BitStrXnor(bitsA, bitsB, 0), int16_t(w), 20);
        ok = r != QLatin1String("?");
        break;
    }
    case 10: {
        const auto lx = NumToLong(x);
        const auto ly = NumToLong(y);
        ok = lx && ly && *ly != 0;
        // Integer division truncates toward zero, so -7 by 2 gives -3.
        if (ok)
            r = QString::number(int64_t(*lx) / int64_t(*ly));
        break;
    }
    case 20:
    case 21:
    case 22: {
        // For the trigonometric codes b is the factor that turns the angle into radians, supplied
        // by AngleFactor.
        const double arg = x.ToDouble() * y.ToDouble();
        ok = real(op == 20 ? std::sin(arg) : op == 21 ? std::cos(arg) : std::tan(arg));
        break;
    }
    case 23: {
        const double xv = x.ToDouble();
        const double yv = y.ToDouble();
        // Logarithm of a to base b: 100 with base 10 gives 2. Base 1 is excluded because its
        // logarithm, the divisor, is zero.
        ok = xv > 0 && yv > 0 && yv != 1 && real(std::log(xv) / std::log(yv));
        break;
    }
    case 24: ok = !x.IsNegative() && real(std::sqrt(x.ToDouble())); break;
    default: r = b; break;
    }
    if (!ok || r == QLatin1String("?")) {
        a = QStringLiteral("?");
        return;
    }
    r = NormalizeNumberText(r);
    r = ExpandExponent(r, 0);
    a = r == QLatin1String("0") ? QString() : r;
}

// Unit 0 is degrees, 2 is grads, and other values leave the factor at 1 for radians. 90 degrees is
// multiplied by π/180, about 1.5708, so function 0 yields 1. A function outside 0 to 2 leaves the
// value unchanged.
void AngleFactor(int16_t function, int16_t unit, QString& value)
{
    QString f = QStringLiteral("1");
    if (unit == 0 || unit == 2) {
        const auto q = NumArith(TextToDecimal(PiText),
                                NumberValue::FromDecimal(platform::Decimal(unit == 0 ? 180 : 200)),
                                NumOp::Div);
        f = q ? NumText(*q) : QStringLiteral("?");
    }
    if (function >= 0 && function <= 2)
        ApplyOperator(value, f, int16_t(20 + function));
}
