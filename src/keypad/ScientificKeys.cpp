// The scientific keys of the DEC keypad: Log, Ln, Sin, Cos, Tan, the angle keys and π. Each
// works on the registers, or, with the formula join active, writes a function call into the
// formula line. Right after a trigonometric key the angle keys re-apply it in another unit.
#include "common/BaseConversion.h"
#include "common/Settings.h"
#include "common/services/EditingServices.h"
#include "common/services/FaceServices.h"
#include "common/services/MainWindowServices.h"
#include "formula/FlatEvaluator.h"
#include "formula/Literals.h"
#include "formula/Operators.h"
#include "keypad/Keypad.h"
#include "keypad/KeypadInternal.h"

using namespace keypad_detail;

namespace {

// The index is the function number that AngleFactor adds to 20 to get the operator code, so the
// order must match there.
const char* const TrigNames[3] = {"Sin", "Cos", "Tan"};
// Indexed by the angle unit, in the numbering AngleFactor uses.
const char* const UnitSuffixes[3] = {"_Deg", "_Rad", "_Grad"};

// The key works only when the edit target is an editor of the main window or none.
bool EditTargetUsable()
{
    QString text;
    return MainWindowHooks().GetEditTarget(text) != 1;
}

// A null result tells the key to work on the registers. That also happens while PercentDone is
// set, which PressOperator clears.
FormulaBoxAccess* JoinPathBox()
{
    if (TextMode < 2 && PercentDone == 0 && BarUp == 1 && CalcMode == ModeDec && FormulaJoin != 0)
        return JoinBox();
    return nullptr;
}

// The start shared by the Log and trigonometric keys: leaves join mode and gives the entry as
// result text with its literal prefix; false when the key cannot work now.
bool StartFunctionKey(QString& value, QString& prefix)
{
    if (!EditTargetUsable())
        return false;
    CalcState& s = Live();
    JoinMode = 0;
    s.JoinText.clear();
    value = FormatResult(s.RegInp);
    GetLiteralPrefix(prefix, value, CalcMode);
    return true;
}

// Right after an operator the display shows the accumulator, so the key acts on that; otherwise it
// acts on the entry. The reference points into the live record, so writing through it changes the
// register itself.
QString& RegisterOfKey()
{
    CalcState& s = Live();
    return IsOpr() ? s.RegMem : s.RegInp;
}

// OprMode is -2 just for the display call. The pending operator is put back, so in 5 + 100 Log the
// addition still waits for its second operand.
void ShowHeld(QString& r)
{
    CalcState& s = Live();
    const int16_t kept = s.OprMode;
    s.OprMode = -2;
    DisplayValue(r);
    s.OprMode = kept;
}

// Copies the accumulator into the entry and marks the state as following an operator, so that the
// next key treats the value as a result and not as a new operand. OprMode is left at 0; a caller
// that needs the earlier operator must restore it afterwards.
void JoinedResultToRegisters()
{
    CalcState& s = Live();
    s.OprMode = 0;
    DrawIndicators(QStringLiteral("＝"), 1);
    s.RegInp = DecToBase(CalcMode, s.RegMem);
    s.LastInpMode = QStringLiteral("OPR");
    Blit(Area::DisplayStrip);
    Blit(Area::OperatorLamp);
    Blit(Area::AngleLamps);
}

}  // namespace

// Stores the unit and the live flag as well as drawing them, so a caller that wants to keep the
// unit passes the current Angle.
void DrawAngleLamps(int16_t live, int16_t angle)
{
    AngleKeysLive = live;
    Live().Angle = angle;
    FaceHooks().DrawAngleLamps(live, angle);
}

// n of 0 is the logarithm to base 10, other values the natural one. On the registers, operator 23
// takes the base as its second operand, so 100 with base 10 shows 2.
void LogKey(int16_t n)
{
    QString v, p;
    if (!StartFunctionKey(v, p))
        return;
    CalcState& s = Live();
    FormulaBoxAccess* box = JoinPathBox();
    if (!box) {
        QString& r = RegisterOfKey();
        ApplyOperator(r, n == 0 ? QStringLiteral("10") : EText, 23);
        ShowHeld(r);
        UnaryResult = 1;
        Blit(Area::DisplayStrip);
        Blit(Area::OperatorLamp);
        return;
    }
    // The operator is blanked while the call is joined and restored at the end, after
    // JoinedResultToRegisters has set it to 0.
    const int16_t kept = s.OprMode;
    s.OprMode = -1;
    DrawIndicators(QString(), 1);
    Blit(Area::OperatorLamp);
    const QString fn = n == 0 ? QStringLiteral("Log") : QStringLiteral("Ln");
    s.JoinText = BoxTextForJoin(*box);
    QString text;
    // After an operator the last operand of the formula line is wrapped; otherwise the entry is.
    // With entry 100 and an empty prefix the text is "Log(100)".
    if (!IsNum()) {
        text = fn + QLatin1Char('(') + p + TakeLastLineOperand(*box) + QLatin1Char(')');
    } else {
        NormalizeNumberText(v);
        JoinLastText = p + v;
        text = fn + QLatin1Char('(') + p + v + QLatin1Char(')');
    }
    JoinIntoFormula(*box, text);
    JoinedResultToRegisters();
    s.OprMode = kept;
}

// Applies the function in the current unit and remembers the function and its argument, so that
// AngleKey can repeat it in another unit.
void TrigKey(int16_t n)
{
    QString v, p;
    if (!StartFunctionKey(v, p))
        return;
    CalcState& s = Live();
    FormulaBoxAccess* box = JoinPathBox();
    if (!box) {
        QString& r = RegisterOfKey();
        // While the angle keys are live the register holds a result, so the key starts again from
        // the saved angle: 30 Sin followed by Cos gives the cosine of 30, not of the sine.
        if (AngleKeysLive == 1)
            r = s.LastEntry;
        else
            s.LastEntry = r;
        AngleFactor(n, s.Angle, r);
        ShowHeld(r);
        s.TrigFunc = n;
        DrawAngleLamps(1, s.Angle);
        UnaryResult = 1;
        Blit(Area::DisplayStrip);
        Blit(Area::OperatorLamp);
        Blit(Area::AngleLamps);
        return;
    }
    DrawAngleLamps(1, s.Angle);
    UnaryResult = 1;
    Blit(Area::AngleLamps);
    // A number outside the table falls back to the first name, which keeps the index in range.
    const QString fn = QString::fromLatin1(TrigNames[n < 0 || n > 2 ? 0 : n]);
    s.TrigFunc = n;
    s.OprMode = -1;
    DrawIndicators(QString(), 1);
    Blit(Area::OperatorLamp);
    s.JoinText = BoxTextForJoin(*box);
    if (!IsNum()) {
        const QString operand = TakeLastLineOperand(*box);
        JoinIntoFormula(*box, fn + QLatin1Char('(') + p + operand + QLatin1Char(')'));
        // The argument is kept with its parentheses but without the function name, so that
        // AngleKey can put another name in front of it.
        JoinLastText = QLatin1Char('(') + p + operand + QLatin1Char(')');
    } else {
        JoinLastText = QLatin1Char('(') + p + v + QLatin1Char(')');
        JoinIntoFormula(*box, fn + JoinLastText);
    }
    // Length of the whole call, 7 for "Sin(30)"; AngleKey uses it to find the call at the end of
    // the line.
    JoinLastLength = int32_t((fn + JoinLastText).size());
    JoinedResultToRegisters();
}

// Repeats the last trigonometric function in unit n. On the registers, 100 Sin in degrees shows
// about 0.985, and the grad key then changes it to 1.
void AngleKey(int16_t n)
{
    if (!EditTargetUsable())
        return;
    CalcState& s = Live();
    FormulaBoxAccess* box = JoinPathBox();
    if (!box) {
        // Has to come first, because it stores the unit that AngleFactor reads below.
        DrawAngleLamps(AngleKeysLive, n);
        if (CalcMode == ModeDec) {
            // Works on a copy, so LastEntry keeps the angle and a further unit can be tried.
            QString r = s.LastEntry;
            AngleFactor(s.TrigFunc, s.Angle, r);
            QString& reg = RegisterOfKey();
            reg = r;
            ShowHeld(reg);
        }
        return;
    }
    const int16_t kept = s.OprMode;
    s.OprMode = -1;
    DrawIndicators(QString(), 1);
    Blit(Area::OperatorLamp);
    const int16_t f = s.TrigFunc < 0 || s.TrigFunc > 2 ? int16_t(0) : s.TrigFunc;
    const int16_t u = n < 0 || n > 2 ? int16_t(0) : n;
    const QString call = QString::fromLatin1(TrigNames[f]) + QString::fromLatin1(UnitSuffixes[u]);
    DrawAngleLamps(AngleKeysLive, n);
    AngleKeysLive = 1;
    const QString text = box->Text();
    const int32_t length = JoinLastLength;
    // Selects the call at the end of the text: in "2+Sin(30)", 9 characters with length 7, the
    // selection starts at 2. If the length does not fit the text, everything is selected.
    if (length <= 0 || length >= text.size())
        box->SetSelection(0, int32_t(text.size()));
    else
        box->SetSelection(int32_t(text.size()) - length, length);
    // The suffix makes the call longer, "Sin_Rad(30)" having 11 characters, so the length is
    // renewed for the next angle key.
    JoinLastLength = int32_t((call + JoinLastText).size());
    box->SetSelText(call + JoinLastText);
    // No text is passed because the new call already stands in the box.
    JoinIntoFormula(*box, QString());
    s.OprMode = 0;
    DrawIndicators(QStringLiteral("＝"), 1);
    s.RegMem = BaseToDec(CalcMode, s.RegInp);
    s.LastInpMode = QStringLiteral("OPR");
    Blit(Area::DisplayStrip);
    Blit(Area::OperatorLamp);
    Blit(Area::AngleLamps);
    s.OprMode = kept;
}

// Multiplies the entry by π: 2 becomes about 6.283. The pending operator is not touched, so the
// product serves as its second operand.
void PiKey()
{
    CalcState& s = Live();
    // When a finished result stands in the joined line, the line is reset before π begins a new
    // entry.
    if (TextMode < 2 && BarUp == 1 && CalcMode == ModeDec && FormulaJoin != 0 && IsOpr() &&
        s.OprMode == 0)
        MainWindowHooks().ResetJoinLine(1);
    if (CalcMode == ModeDec) {
        // Starting from 1 makes the key give π itself. The test must precede the switch to "NUM",
        // after which IsOpr would be false and an old entry would be multiplied.
        if (IsOpr() || s.RegInp.isEmpty())
            s.RegInp = QStringLiteral("1");
        s.LastInpMode = QStringLiteral("NUM");
        ApplyOperator(s.RegInp, PiText, 3);
        ShowHeld(s.RegInp);
    }
    UnaryResult = 1;
    Blit(Area::DisplayStrip);
    Blit(Area::OperatorLamp);
}
