/*
 * Computes one statistic over a list of number texts and leaves it as decimal text in RegInp of
 * the live registers. ReportStatistic picks the calculation; the helpers before it throw when a
 * step has no result, and its catch turns that into "?". ReportMemories builds the list, total and
 * extremes from the memories, runs them through ReportStatistic and then rewrites the result in
 * the current base for the display. ShowReportMessage reads RegInp and ReportCount, so it has to
 * run after ReportStatistic and before either is changed.
 */
#include "formula/StatisticsReports.h"

#include <cmath>
#include <optional>

#include "common/BaseConversion.h"
#include "common/NumberStrings.h"
#include "common/Settings.h"
#include "common/services/CalcState.h"
#include "common/services/FaceServices.h"
#include "common/services/KeypadServices.h"
#include "common/services/MainWindowServices.h"
#include "common/services/UserFunctionServices.h"
#include "formula/FormulaNumbers.h"
#include "formula/ResultDisplay.h"
#include "platform/runtime/FreshStart.h"

int32_t ReportCount = 0;

// A fresh start puts it back as the program starts with it.
static const platform::FreshStart fresh(ReportCount);

namespace {

const QString kError = QStringLiteral("?");

// A report step that cannot be computed (overflow, division by zero, a root of a negative
// number) ends the report with "?".
struct ReportFailure {};

// Unwraps an arithmetic result; an empty one leaves the report at once, so the callers can nest
// their steps without testing each.
NumberValue Checked(const std::optional<NumberValue>& value)
{
    if (!value)
        throw ReportFailure{};
    return *value;
}

// Goes through text so that the count gets the number type of the mode, like the values it is
// combined with.
NumberValue Count(int32_t n)
{
    return TextToNumber(QString::number(n));
}

// The number text of TextToNumber(a) op TextToNumber(b), in the number type of the mode.
QString TextArith(const QString& a, const QString& b, NumOp op)
{
    return NumText(Checked(NumArith(TextToNumber(a), TextToNumber(b), op)));
}

// The counterpart of Checked for double steps, where overflow or an invalid argument gives
// infinity or NaN instead of an empty result.
double CheckedDouble(double value)
{
    if (!std::isfinite(value))
        throw ReportFailure{};
    return value;
}

// The running total of the values, formed through number text.
QString RunningTotal(const QStringList& values, int32_t n)
{
    // Starts as the empty text, so the first addition relies on TextToNumber reading that as zero.
    QString total;
    for (int32_t i = 0; i < n; ++i)
        total = TextArith(total, values[i], NumOp::Add);
    return total;
}

QString Average(QStringList& values, int32_t n)
{
    // Not zero here: ReportStatistic returns early for n <= 0.
    const NumberValue count = Count(n);
    // Each value is divided before the sum is formed, as the report always did: 1, 1 and 1
    // average to .9999999999999999999999999999.
    for (int32_t i = 0; i < n; ++i)
        values[i] = NumText(Checked(NumArith(TextToNumber(values[i]), count, NumOp::Div)));
    return NumPlainText(TextToNumber(RunningTotal(values, n)));
}

// Sorts the values in place up to index n - 1. An odd n takes the middle one (n = 5: index 2); an
// even n takes the mean of the two middle ones, so 1, 2, 3 and 10 give (2 + 3) / 2 = 2.5.
QString Median(QStringList& values, int32_t n)
{
    UserFunctionHooks().QuickSortValues(values, 0, n - 1, 0);
    if (n % 2 == 1)
        return NumPlainText(TextToNumber(values[(n - 1) / 2]));
    const QString a = NumText(TextToNumber(values[n / 2 - 1]));
    const QString b = NumText(TextToNumber(values[n / 2]));
    const NumberValue sum = Checked(NumArith(TextToNumber(a), TextToNumber(b), NumOp::Add));
    return NumPlainText(Checked(NumArith(sum, Count(2), NumOp::Div)));
}

// Divides by n, not n - 1. `total` must be the sum of the same n values, since the mean comes from
// it. For 2 and 4 with total 6 the mean is 3, the squares are 1 and 1, the variance is 1 and the
// result is 1.
QString StandardDeviation(QStringList& values, const QString& total, int32_t n)
{
    const QString mean =
        NumPlainText(Checked(NumArith(TextToNumber(total), Count(n), NumOp::Div)));
    for (int32_t i = 0; i < n; ++i) {
        // The difference is formed in the number type of the mode and becomes a double just for
        // the squaring, which keeps more digits for values close to the mean.
        const double d = TextToNumber(TextArith(values[i], mean, NumOp::Sub)).ToDouble();
        values[i] = NumText(CheckedDouble(d * d));
    }
    const QString sum = RunningTotal(values, n);
    const double variance = Checked(NumArith(TextToNumber(sum), Count(n), NumOp::Div)).ToDouble();
    if (variance < 0)
        throw ReportFailure{};
    return NumPlainText(NumberValue::FromDouble(CheckedDouble(std::sqrt(variance))));
}

// Takes the n-th root of each value before multiplying, so that the product does not outgrow the
// values: 2 and 8 give about 1.414 * 2.828 = 4. A negative value with n > 1 makes pow return NaN,
// which ends the report.
QString GeometricMean(QStringList& values, int32_t n)
{
    const double e = 1.0 / double(n);
    for (int32_t i = 0; i < n; ++i)
        values[i] = NumText(CheckedDouble(std::pow(TextToNumber(values[i]).ToDouble(), e)));
    QString product = QStringLiteral("1");
    for (int32_t i = 0; i < n; ++i)
        product = TextArith(product, values[i], NumOp::Mul);
    return NumPlainText(TextToNumber(product));
}

QString& RegInp()
{
    return CalcStates[0].RegInp;
}

}  // namespace

QString ReportMenuCaption(int16_t index)
{
    // The order follows ReportKind, because the index is the kind minus ReportTotal. Each caption
    // ends in a four-character key mark such as "(&G)", which ShowReportMessage cuts off. The
    // literals must be compiled as UTF-8 for fromUtf8.
    static const char* const captions[8] = {"合計(&G)",   "平均(&A)",   "個数(&C)",     "最小値(&S)",
                                            "中央値(&M)", "最大値(&L)", "標準偏差(&D)", "相乗平均(&R)"};
    if (index < 0 || index > 7)
        return QString();
    return QString::fromUtf8(captions[index]);
}

void ReportStatistic(QStringList& values, const QString& total, int32_t n, const QString& minimum,
                     const QString& maximum, int16_t kind)
{
    ReportCount = n;
    if (kind < ReportTotal || kind > ReportGeoMean)
        return;
    // An empty report also clears the message line and leaves before a division by n.
    if (n <= 0) {
        MainWindowHooks().SetTxtMessageText(QString());
        RegInp().clear();
        return;
    }
    // The other kinds work from the arguments alone, so neither the limit nor a short list stops
    // them. For these four, 9999 values are the most accepted.
    const bool needsValues =
        kind == ReportAverage || kind == ReportMedian || kind == ReportStdDev || kind == ReportGeoMean;
    if (needsValues && (n >= ReportValueLimit || values.size() < n)) {
        RegInp() = kError;
        return;
    }
    try {
        switch (kind) {
        // The total is passed on as it came, while the minimum and maximum are rewritten by
        // NumPlainText.
        case ReportTotal: RegInp() = total; break;
        case ReportAverage: RegInp() = Average(values, n); break;
        case ReportCountKind: RegInp() = NumPlainText(Count(n)); break;
        case ReportMinimum: RegInp() = NumPlainText(TextToNumber(minimum)); break;
        case ReportMedian: RegInp() = Median(values, n); break;
        case ReportMaximum: RegInp() = NumPlainText(TextToNumber(maximum)); break;
        case ReportStdDev: RegInp() = StandardDeviation(values, total, n); break;
        case ReportGeoMean: RegInp() = GeometricMean(values, n); break;
        default: break;
        }
    } catch (...) {
        // The values may already be partly overwritten when a step fails.
        RegInp() = kError;
    }
    ReportCount = n;
}

void ShowReportMessage(int16_t kind)
{
    MainWindowServices& window = MainWindowHooks();
    const int16_t index = int16_t(kind - ReportTotal);
    QString caption = window.MnuReportCaption.IsSet() ? window.MnuReportCaption(index)
                                                      : ReportMenuCaption(index);
    // Drops the key mark: "合計(&G)" becomes "(合計) ".
    const QString label = QStringLiteral("(") + caption.left(caption.size() - 4) + QStringLiteral(") ");
    if (RegInp() == kError || ReportCount == 0)
        return;
    window.SetTxtMessageText(window.TxtMessageText() + QStringLiteral("[") + label
                             + QStringLiteral("Count ") + QString::number(ReportCount)
                             + QStringLiteral("]"));
}

void ReportMemories(int16_t kind)
{
    CalcState& live = CalcStates[0];
    try {
        MainWindowHooks().SetTxtMessageText(QString());
        QStringList values;
        QString total, minimum, maximum;
        for (int i = 0; i < 5; ++i) {
            // A single blank marks an unused memory; a stored zero counts as a value.
            if (live.MemReg[i] == u" ")
                continue;
            const QString value = NumPlainText(TextToNumber(live.MemReg[i]));
            // Formed for each kind, so a total that overflows ends the report even when the
            // minimum was asked for.
            total = NumPlainText(Checked(NumArith(TextToNumber(total), TextToNumber(value), NumOp::Add)));
            // The first used memory sets both extremes, as there is nothing to compare it with
            // yet.
            if (values.isEmpty()) {
                minimum = maximum = value;
            } else {
                const NumberValue v = TextToNumber(value);
                if (NumCompare(v, TextToNumber(maximum)) > 0)
                    maximum = value;
                if (NumCompare(v, TextToNumber(minimum)) < 0)
                    minimum = value;
            }
            values << value;
        }
        ReportStatistic(values, total, int32_t(values.size()), minimum, maximum, kind);

        FaceHooks().ResetMemoryFocus();
        RegMemShown = 0;
        // Keeps the decimal result; this has to come before RegInp is rewritten in the digits of
        // the current base.
        live.RegResult = live.RegInp;
        live.LastInpMode = QStringLiteral("NUM");
        live.RegInp = DecToBase(CalcMode, live.RegInp);
        FitDisplayStage(live.RegInp, false);
        FaceHooks().RefreshMemories();
        DisplayEntry(live, true);
    } catch (...) {
        // Shows "?" without storing it in RegInp.
        KeypadHooks().DisplayValue(kError);
        CopyDisplayAreasToScreen();
    }
}
