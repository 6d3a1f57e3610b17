// Base and angle modes: a base switch redraws the face for the new keypad and converts the
// entry, the accumulator and the five memories. Between the bit bases the digits are converted
// group by group, so that a bit pattern stays the same pattern; any other switch goes through
// the decimal value.
#include "common/BaseConversion.h"
#include "common/EntryLimits.h"
#include "common/Settings.h"
#include "common/services/FaceServices.h"
#include "common/services/MainWindowServices.h"
#include "keypad/Keypad.h"
#include "keypad/KeypadInternal.h"

using namespace keypad_detail;

namespace {

bool BitBase(int16_t m)
{
    return m == ModeBin || m == ModeOct || m == ModeHex;
}

bool DigitWise(int16_t from, int16_t to)
{
    return BitBase(from) && BitBase(to) && from != to;
}

// Digits of base `from` (its digit-wise working width) as digits of base `to`.
QString ConvertDigits(const QString& v, int16_t from, int16_t to)
{
    if (from == ModeBin && to == ModeOct)
        return BinToOct(v, 66, 24);
    if (from == ModeOct && to == ModeBin)
        return OctToBin(v, 24, 66, 0);
    if (from == ModeBin && to == ModeHex)
        return BinToHex(v, 66, 18, 1);
    if (from == ModeHex && to == ModeBin)
        return HexToBin(v, 18, 66, 0);
    if (from == ModeOct && to == ModeHex)
        return OctToHex(v, 24, 18, 1);
    if (from == ModeHex && to == ModeOct)
        return HexToOct(v, 18, 24);
    return v;
}

// A decimal value written in the old base at its width.
QString DecToOld(const QString& v, int16_t from)
{
    switch (from) {
    case ModeBin: return DecToBin(v, 22, IntOut[ModeBin], 0);
    case ModeOct: return DecToOct(v, 22, IntOut[ModeOct]);
    case ModeHex: return DecToHex(v, 22, IntOut[ModeHex], 1);
    default: return v;
    }
}

// Digits of the new base read back as decimal at the digit-wise width.
QString NewToDec(const QString& v, int16_t to)
{
    switch (to) {
    case ModeBin: return BinToDec(v, 66, 22);
    case ModeOct: return OctToDec(v, 24, 22);
    case ModeHex: return HexToDec(v, 18, 22);
    default: return v;
    }
}

// The accumulator column of the conversion: decimal value in, the value shown in the new base
// through `show`, decimal value out.
template <class Show>
QString ConvertDecimalValue(const QString& acc, int16_t from, int16_t to, Show show)
{
    QString shown;
    if (DigitWise(from, to)) {
        shown = ConvertDigits(DecToOld(acc, from), from, to);
        show(shown);
        return NewToDec(shown, to);
    }
    shown = DecToBase(to, acc);
    show(shown);
    return BaseToDec(to, shown);
}

}  // namespace

void SwitchBase(int16_t newMode)
{
    if (newMode < 0 || newMode > 4)
        return;
    CalcState& s = Live();
    MainWindowHooks().HideHint();
    const int16_t old = CalcMode;
    DisplayStage = 0;
    SetDisplayCapacity(old);
    if (newMode != old) {
        FaceHooks().ShowModeKeypad(newMode);
        DrawAngleLamps(0, s.Angle);
        Blit(Area::AngleLamps);
        FaceHooks().RemoveHover();
        FaceHooks().ReleaseBaseKey(old);
        FaceHooks().SaveBaseKeyArea(newMode);
        FaceHooks().SelectBaseKey(newMode);
        FaceHooks().DrawPiKey(newMode);
        SetDisplayCapacity(newMode);
        FaceHooks().DrawDisplayIndicators(newMode, IsOpr() ? OprCodeToSymbol(s.OprMode) : QString(),
                                          1);
        FaceHooks().DrawFunctionCaptions(newMode);
    }
    // The entry, in the digits of the old base.
    if (DigitWise(old, newMode))
        s.RegInp = ConvertDigits(s.RegInp, old, newMode);
    else
        s.RegInp = DecToBase(newMode, BaseToDec(old, s.RegInp));
    CalcMode = newMode;
    if (!IsNum()) {
        s.RegMem = ConvertDecimalValue(s.RegMem, old, newMode,
                                       [](QString& shown) { DisplayValue(shown); });
        s.RegMem = BaseToDec(newMode, DecToBase(newMode, s.RegMem));
        if (s.RegMem == QLatin1String("0"))
            s.RegMem.clear();  // a zero accumulator is kept as the empty text
    } else {
        DisplayValue(s.RegInp);
    }
    ConvertMemories(old, newMode);
    if (CalcMode == ModeTime)
        FaceHooks().DrawTimeModeLamps(TimeMode);
    if (CalcMode != ModeBin) {
        SetMessage(QString());
    } else {
        QString shown = IsNum() ? s.RegInp : DecToBase(ModeBin, s.RegMem);
        QString copy = shown;
        if (IsOverflow(copy) == 1)
            SetMessage(ToDisplayText(shown));
    }
    FaceHooks().DrawSignKey();
    if (FixedFace()) {
        Blit(Area::DisplayStrip);
        Blit(Area::OperatorLamp);
        Blit(Area::MemoryPanel);
        Blit(Area::Keypad);
        Blit(Area::BaseKeys);
    } else {
        FaceHooks().ShowModeKeypad(CalcMode);
        FaceHooks().RepaintModePanels();
    }
}

void NextBase()
{
    SwitchBase(CalcMode >= 4 ? int16_t(0) : int16_t(CalcMode + 1));
}

void PrevBase()
{
    SwitchBase(CalcMode <= 0 ? int16_t(4) : int16_t(CalcMode - 1));
}

void ConvertMemories(int16_t oldMode, int16_t newMode)
{
    CalcMode = newMode;
    CalcState& s = Live();
    for (int16_t n = 0; n < 5; ++n) {
        QString& v = s.MemReg[n];
        if (v == QLatin1String(" ") || v.isEmpty()) {
            ClearMemory(n);
            continue;
        }
        v = ConvertDecimalValue(v, oldMode, newMode, [n](QString& shown) { ShowMemValue(shown, n); });
        v = BaseToDec(newMode, DecToBase(newMode, v));
    }
}

void NextAngleUnit()
{
    const int16_t a = Live().Angle;
    AngleKey(a >= 2 ? int16_t(0) : int16_t(a + 1));
}

void PrevAngleUnit()
{
    const int16_t a = Live().Angle;
    AngleKey(a <= 0 ? int16_t(2) : int16_t(a - 1));
}
