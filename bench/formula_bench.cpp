// Speed of the calculation drivers: a generated formula sheet of 2,000 lines (arithmetic,
// built-in functions, variables and time values) run through CalcFormulaBox, and one
// expression of 200 terms.
#include <benchmark/benchmark.h>

#include <QString>

#include "common/Settings.h"
#include "common/services/CalcState.h"
#include "common/services/MainWindowServices.h"
#include "formula/CalcDrivers.h"
#include "formula/CalcErrors.h"
#include "formula/Statements.h"

namespace {

// Keeps the sheet in memory in place of a box on the screen. The caret is reported at the end of
// the text with nothing selected, and selection calls are dropped, so only SetText can change what
// the next pass reads.
class SheetBox : public FormulaBoxAccess {
public:
    explicit SheetBox(const QString& text) : text_(text) {}
    QString Text() const override { return text_; }
    void SetText(const QString& text) override { text_ = text; }
    int32_t SelStart() const override { return int32_t(text_.size()); }
    int32_t SelLength() const override { return 0; }
    void SetSelection(int32_t, int32_t) override {}
    void SetSelText(const QString&) override {}

private:
    QString text_;
};

// Six kinds of line take turns by i % 6. n runs from 1 to 97, so the divisor 1+n of the last kind
// is never zero.
QString GeneratedSheet(int lines)
{
    QString text;
    for (int i = 0; i < lines; ++i) {
        const QString n = QString::number(i % 97 + 1);
        switch (i % 6) {
        case 0: text += QStringLiteral("a%1 = %2*3+%2/4-7").arg(i % 50).arg(n); break;
        case 1: text += QStringLiteral("sqr(%1)+sin(%1)*cos(%1)").arg(n); break;
        // Reads the variable assigned two lines earlier, so it is already set: with i = 56 it
        // reads a4, which i = 54 assigned.
        case 2: text += QStringLiteral("b = a%1*2; c = b+%2").arg((i - 2) % 50).arg(n); break;
        case 3: text += QStringLiteral("&t1h%1m + &t%1s").arg(i % 60); break;
        case 4: text += QStringLiteral("sum(%1,2,3,4)+max(%1,50) ' a comment").arg(n); break;
        default: text += QStringLiteral("(%1+2)*(%1-3)^2/(1+%1) = (%1+2)*(%1-3)^2/(1+%1)").arg(n); break;
        }
        text += QStringLiteral("\r\n");
    }
    return text;
}

// The calculation state is global, so both benchmarks start from reset settings and no variables.
void Prepare()
{
    ResetEnvironment();
    InstallFormulaServices();
    ClearVariables();
}

void BM_SheetOf2000Lines(benchmark::State& state)
{
    Prepare();
    SheetBox box(GeneratedSheet(2000));
    for (auto _ : state) {
        // Inside the timed loop, so its cost counts; no pass sees variables left by the one
        // before.
        ClearVariables();
        CalcFormulaBox(box, 0);
        if (CalcErr.Flag != 0) {
            // SkipWithError does not leave the loop by itself, hence the break.
            state.SkipWithError(CalcErr.Text.toStdString().c_str());
            break;
        }
        benchmark::DoNotOptimize(CalcStates[0].RegInp);
    }
}
BENCHMARK(BM_SheetOf2000Lines)->Unit(benchmark::kMillisecond);

void BM_ExpressionOf200Terms(benchmark::State& state)
{
    Prepare();
    QString expression = QStringLiteral("1");
    // Gives 1-2*3/4+5-6*7/8+9-1 and so on; the numbers stay within 1 to 9, so no division is by
    // zero.
    for (int i = 1; i < 200; ++i)
        expression += QStringLiteral("+-*/").mid(i % 4, 1) + QString::number(i % 9 + 1);
    SheetBox box(expression);
    for (auto _ : state) {
        CalcFormulaBox(box, 0);
        if (CalcErr.Flag != 0) {
            state.SkipWithError(CalcErr.Text.toStdString().c_str());
            break;
        }
        benchmark::DoNotOptimize(CalcStates[0].RegInp);
    }
}
BENCHMARK(BM_ExpressionOf200Terms)->Unit(benchmark::kMicrosecond);

}  // namespace
