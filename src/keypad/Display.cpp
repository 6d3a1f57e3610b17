// Display rendering: a register value becomes the display text ("1,234." for an integer, a
// blank behind a fraction, time units as words, "ERROR! " and "OVERFLOW! ") and is painted on
// the live face; the same for the memory rows; the display stage and capacity.
#include <QStringList>

#include "common/BaseConversion.h"
#include "common/EntryLimits.h"
#include "common/NumberStrings.h"
#include "common/Settings.h"
#include "common/TextHelpers.h"
#include "common/services/FaceServices.h"
#include "formula/Literals.h"
#include "keypad/Keypad.h"
#include "keypad/KeypadInternal.h"
#include "platform/runtime/FreshStart.h"

using namespace keypad_detail;

// These three start values equal those that SetDisplayCapacity assigns.
int16_t DisplayCapacity = 50;
int16_t DisplayFontSize = 22;
int16_t MemFontSize = 13;
// The text last given to the display, recorded by PaintDisplay and DrawDisplayText whichever face
// is in use.
QString ShownDisplayText = QStringLiteral("0.");
QString ShownMemText[5];

// A fresh start puts these back as the program starts with them.
static const platform::FreshStart fresh(DisplayCapacity, DisplayFontSize, MemFontSize,
    ShownDisplayText, ShownMemText);

namespace {

bool HasExponent(const QString& s)
{
    return s.contains(QLatin1Char('e'), Qt::CaseInsensitive);
}

// An e counts as an exponent only in decimal with ExponentMode 1. Such values skip both digit
// fitting and grouping.
bool ExponentForm(const QString& s)
{
    return HasExponent(s) && CalcMode == ModeDec && ExponentMode == 1;
}

// CalcMode is the index into the per-base grouping settings, so it must be a valid base.
QString Grouped(const QString& s)
{
    const int b = CalcMode;
    return GroupDigits(s, CmaFig[b], CmaForm[b], CmaEnbl[b]);
}

// The stage check of a fitted value with `extra` characters besides the digits; `refresh`
// selects the full stage-change refresh (memories and screen copies).
void StageCheck(const QString& fitted, int extra, bool refresh, bool refreshMemories)
{
    bool raised = false;
    // Stage 0 is tested before stage 1, so one call can climb both steps. With a capacity of 50
    // and 2 extra characters, a text of 60 exceeds 52 and moves from 0 to 1 and then to 2. The
    // stage is not lowered here; UpdateDisplayStage works it out afresh.
    for (int stage = 0; stage < 2; ++stage) {
        if (ToDisplayText(fitted).size() > DisplayCapacity + extra && DisplayStage == stage) {
            DisplayStage = int16_t(stage + 1);
            SetDisplayCapacity(CalcMode);
            raised = true;
        }
    }
    // The repaint happens only after a raise. ShowMemValue, which is itself drawing a memory row,
    // passes false for refreshMemories.
    if (raised && refresh) {
        if (refreshMemories)
            RefreshMemories();
        Blit(Area::DisplayStrip);
        Blit(Area::OperatorLamp);
        Blit(Area::MemoryPanel);
    }
}

int ExtraOf(const QString& v)
{
    return ExtraCharCount(v, v.startsWith(QLatin1Char('-')) ? 1 : 0);
}

// Paints a display text on the live face.
void PaintDisplay(const QString& t, bool setColor)
{
    ShownDisplayText = t;
    if (FixedFace()) {
        // Copying the background over the 289 by 33 area removes the old text; without it the new
        // text would be drawn on top.
        FaceHooks().CopyFromScreenDC(275, 246, PanelOrigin[0][1] + 104, PanelOrigin[0][0] + 4, 289,
                                     33);
        DrawFittedText(289, PanelOrigin[0][1] + 393, PanelOrigin[0][0] + 4, t, DisplayFontSize,
                       0xFFFFFF, QStringLiteral("ＭＳ 明朝"), 1, 0, 0, 33);
    } else {
        // Only the caption button needs its colour set, because DrawFittedText on the fixed face
        // uses DisplayColor directly.
        if (setColor)
            FaceHooks().SetFaceButtonForeColor(PanelDisplay, 0, DisplayColor);
        FaceHooks().SetFaceButtonCaption(PanelDisplay, 0, t, 1);
    }
}

// Steps 2 and 3 of DisplayValue: the text to show for v; v is fitted in place. `beep` and
// `stage` choose what an error and a too long value do besides.
QString DisplayTextOf(QString& v, bool beep, bool fullRefresh, bool refreshMemories)
{
    if (ExponentForm(v))
        return TrimBlanks(v.toUpper()) + QLatin1Char(' ');
    const int x = ExtraOf(v);
    {
        // The first fit runs on a copy, so that the stage is raised before the second fit changes
        // v itself.
        QString fitted = v;
        if (FitToDisplay(fitted) == FitOverflow)
            StageCheck(fitted, x, fullRefresh, refreshMemories);
    }
    const int16_t r = FitToDisplay(v);
    if (r == FitOverflow)
        return GetOverflowText(v, 1);
    if (r == FitError) {
        if (beep)
            SystemBeep();
        // v is the caller's own variable, so after an error the register or memory text holds "?"
        // while the display shows ErrorText.
        v = QStringLiteral("?");
        return ErrorText;
    }
    return ToDisplayText(v);
}

}  // namespace

// With groups of three, "1234" gives "1,234.", "12.5" gives "12.5 " and "-.5" gives "-0.5 ". An
// integer thus ends in a point and a fraction in a blank. Callers that need plain text must strip
// that last character, as ResultToFormulaText does.
QString ToDisplayText(const QString& text)
{
    QString s = text;
    if (ExponentForm(s))
        return TrimBlanks(s.toUpper()) + QLatin1Char(' ');
    if (CalcMode == ModeTime) {
        // A unit letter without a number counts as zero. Otherwise each letter is replaced, so
        // "1h30m" becomes "1時間30分 ".
        static const QStringList bare = {"", ".", "d", "h", "m", "s"};
        if (bare.contains(s))
            return QStringLiteral("0 ");
        s.replace(QLatin1Char('d'), QStringLiteral("日"));
        s.replace(QLatin1Char('h'), QStringLiteral("時間"));
        s.replace(QLatin1Char('m'), QStringLiteral("分"));
        s.replace(QLatin1Char('s'), QStringLiteral("秒"));
        return s + QLatin1Char(' ');
    }
    if (s.startsWith(QLatin1String("-.")))
        s = QStringLiteral("-0.") + s.mid(2);
    if (s.isEmpty() || s == QLatin1String("."))
        return QStringLiteral("0.");
    if (s.contains(QLatin1Char('.'))) {
        if (s.startsWith(QLatin1Char('.')))
            return QStringLiteral("0") + s + QLatin1Char(' ');
        if (s.endsWith(QLatin1Char('.')))
            return Grouped(s);
        return Grouped(s) + QLatin1Char(' ');
    }
    // The point is added before grouping, so GroupDigits receives an integer in the same shape as
    // a typed "1234.".
    return Grouped(s + QLatin1Char('.'));
}

// Works on a copy and leaves the value alone. Unlike DisplayTextOf it runs the stage check
// whatever FitToDisplay returns.
void CheckDisplayStage(const QString& value)
{
    QString fitted = value;
    FitToDisplay(fitted);
    StageCheck(fitted, ExtraOf(value), true, true);
}

// v is changed in place: the fitted number, the overflow number or "?" stays in the register that
// was passed. Pass a copy where the full value must survive.
void DisplayValue(QString& v)
{
    CheckDisplayStage(v);
    const QString t = DisplayTextOf(v, true, true, true);
    if (CalcMode == ModeBin && !ExponentForm(v)) {
        // The copy is taken after fitting and keeps v out of reach of IsOverflow, which takes its
        // argument by reference.
        QString c = v;
        if (IsOverflow(c) == 1)
            SetMessage(ToDisplayText(c));
    }
    PaintDisplay(t, true);
}

// Differs from DisplayValue in three ways: a raised stage causes no repaint of memories and
// strips, ModeBin sets no message, and the caption button keeps its colour.
void DisplayTypedValue(QString& v)
{
    QString t;
    if (ExponentForm(v)) {
        t = TrimBlanks(v.toUpper()) + QLatin1Char(' ');
    } else {
        const int x = ExtraOf(v);
        QString fitted = v;
        if (FitToDisplay(fitted) == FitOverflow)
            StageCheck(fitted, x, false, false);
        const int16_t r = FitToDisplay(v);
        if (r == FitOverflow) {
            t = GetOverflowText(v, 1);
        } else if (r == FitError) {
            SystemBeep();
            v = QStringLiteral("?");
            t = ErrorText;
        } else {
            t = ToDisplayText(v);
        }
    }
    PaintDisplay(t, false);
}

// OprMode is -2 while the text is built and is put back afterwards, so the pending operator
// survives. The value is fitted in every mode but drawn only in modes 0 and 1.
void ShowPopupMemValue(QString& value, int16_t mode)
{
    CalcState& s = Live();
    const int16_t kept = s.OprMode;
    s.OprMode = -2;
    QString t = DisplayTextOf(value, true, true, true);
    s.OprMode = kept;
    if (mode == 0 || mode == 1)
        DrawMemValue(t, PopupArg);
}

// Uses the same temporary OprMode as ShowPopupMemValue, but an error makes no beep and a raised
// stage does not refresh the memories.
void ShowMemValue(QString& value, int16_t row)
{
    CalcState& s = Live();
    const int16_t kept = s.OprMode;
    s.OprMode = -2;
    QString t = DisplayTextOf(value, false, true, false);
    s.OprMode = kept;
    DrawMemValue(t, row);
}

void RedisplayRegister()
{
    CalcState& s = Live();
    if (IsOpr()) {
        // RegMem is decimal, so it goes to the current base for display and back afterwards.
        // DisplayValue fits it in between, so what returns is the fitted value. RegInp needs no
        // conversion.
        s.RegMem = DecToBase(CalcMode, s.RegMem);
        DisplayValue(s.RegMem);
        s.RegMem = BaseToDec(CalcMode, s.RegMem);
    } else {
        DisplayValue(s.RegInp);
    }
}

// Takes finished text: nothing is fitted, no stage is checked and no register changes.
void DrawDisplayText(const QString& text)
{
    ShownDisplayText = text;
    if (FixedFace()) {
        PaintDisplay(text, false);
        Blit(Area::DisplayStrip);
        Blit(Area::OperatorLamp);
    } else {
        FaceHooks().SetFaceButtonCaption(PanelDisplay, 0, text, 1);
    }
}

QString GetOverflowText(QString& v, int16_t flag)
{
    QString t;
    if (ExponentMode == 1) {
        if (CalcMode == ModeDec) {
            // The number text is written back to v without its blank, so the caller's value agrees
            // with what is shown.
            t = NumText(ParseExponentNumber(v)) + QLatin1Char(' ');
            v = TrimBlanks(t);
        } else {
            t = OverflowText;
        }
        // The test ignores case, so the text "OVERFLOW! " passes through its letter E and is
        // returned as it is. Only a number without an exponent is formatted again from v.
        if (!HasExponent(t))
            t = ToDisplayText(v);
        return t;
    }
    return flag != 0 ? OverflowText : ToDisplayText(v);
}

// The result of FitToDisplay is not looked at, so neither an error text nor a stage change comes
// from here.
QString FitDisplayText(const QString& text)
{
    QString copy = text;
    FitToDisplay(copy);
    return ToDisplayText(copy);
}

// For example "1,234." loses its point, and the separators stay only in text mode 0 with
// CmaFormula set. Trimming removes the blank that follows a fraction.
QString ResultToFormulaText(const QString& value)
{
    QString t = ToDisplayText(value);
    if (t.endsWith(QLatin1Char('.')))
        t.chop(1);
    if (TextMode != 0 || CmaFormula == 0)
        t = RemoveSeparators(t);
    return TrimBlanks(BasePrefix() + t);
}

// Starts again from stage 0, so the stage can also fall. RegInp and the five memories are tested;
// if one is too long the stage becomes 1, and if one still fails the repeated test it becomes 2.
// RegMem takes no part.
void UpdateDisplayStage()
{
    DisplayStage = 0;
    SetDisplayCapacity(CalcMode);
    auto test = [] {
        if (ExceedsDisplay(Live().RegInp))
            return true;
        for (int i = 0; i < 5; ++i)
            if (ExceedsDisplay(Live().MemReg[i]))
                return true;
        return false;
    };
    const bool first = test();
    DisplayStage = first ? 1 : 0;
    SetDisplayCapacity(CalcMode);
    if (first && test())
        DisplayStage = 2;
    SetDisplayCapacity(CalcMode);
}

// The numbers are the same for each base and stage.
void SetDisplayCapacity(int16_t)
{
    DisplayCapacity = 50;
    DisplayFontSize = 22;
    MemFontSize = 13;
}

// Shrinks the size by 1 until the text is narrower than the box less 4; a box of 289 needs a width
// below 285. It gives up once the size is under 2, so a very long text can still be too wide.
double FitFontSize(int32_t boxWidth, const QString& text, double startSize,
                   const QString& fontName, int16_t bold, int16_t italic)
{
    double size = startSize;
    for (;;) {
        const int32_t w = FaceHooks().MeasureFormText(text, size, fontName, bold, italic);
        if (boxWidth - 4 > w)
            break;
        if (size >= 2)
            size -= 1;
        else
            break;
    }
    return size;
}

// The shadow is drawn first, one pixel right and down, so that the text in DisplayColor lies over
// it.
void DrawFittedText(int32_t boxWidth, int32_t x, int32_t y, const QString& text, double startSize,
                    int32_t shadowColor, const QString& fontName, int16_t bold, int16_t italic,
                    int32_t centreWidth, int32_t centreHeight)
{
    const double size = FitFontSize(boxWidth, text, startSize, fontName, bold, italic);
    FaceHooks().DrawTextAt(x + 1, y + 1, text, size, shadowColor, fontName, bold, italic,
                           centreWidth, centreHeight);
    FaceHooks().DrawTextAt(x, y, text, size, DisplayColor, fontName, bold, italic, centreWidth,
                           centreHeight);
}

void SetDefaultFormats(EnvBlockRecord& record)
{
    record.Csr = 1;
    record.Save = 1;
    record.TaxRate = 10;
    record.BarUpVsbl = record.BarDownVsbl = record.BarLeftVsbl = record.BarRightVsbl = 1;
    record.EnvSlot[Slot::Expand] = 0;
    record.EnvSlot[Slot::OutResult] = 0;
    // The three tables share the index b, the same offset as in the slots. Input and output limits
    // start out equal, and only entry 2 has a nonzero value in decs.
    static const int16_t fig[4] = {4, 2, 3, 2};
    static const int16_t ints[4] = {32, 11, 12, 8};
    static const int16_t decs[4] = {0, 0, 12, 0};
    for (int b = 0; b < 4; ++b) {
        record.EnvSlot[Slot::CmaEnbl + b] = 1;
        record.EnvSlot[Slot::CmaFig + b] = fig[b];
        record.EnvSlot[Slot::CmaForm + b] = 0;
        record.EnvSlot[Slot::IntIn + b] = ints[b];
        record.EnvSlot[Slot::IntOut + b] = ints[b];
        record.EnvSlot[Slot::DecIn + b] = decs[b];
        record.EnvSlot[Slot::DecOut + b] = decs[b];
    }
}
