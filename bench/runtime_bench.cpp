/*
 * Times decimal addition, multiplication and division, and the conversions between numbers and
 * text. D parses the operands before the timed loop, so the arithmetic benchmarks measure the
 * operation alone; the text round trip parses inside its loop. DoNotOptimize keeps the unused
 * results from being removed.
 */
#include <benchmark/benchmark.h>

#include "platform/runtime/Decimal.h"
#include "platform/runtime/NumberText.h"

using platform::Decimal;

namespace {

// The result is dereferenced unchecked, so the text must be a valid decimal.
Decimal D(const char* text) { return *platform::TextToDecimal(QString::fromLatin1(text)); }

void BM_DecimalAddSameScale(benchmark::State& state) {
    const Decimal a = D("12345.678"), b = D("98765.432");
    for (auto _ : state) benchmark::DoNotOptimize(platform::DecAdd(a, b));
}
BENCHMARK(BM_DecimalAddSameScale);

// The exact sum, 8.1234567890123456789012345678, needs 29 significant digits, one more than the
// first operand has.
void BM_DecimalAddRounded(benchmark::State& state) {
    const Decimal a = D("0.1234567890123456789012345678"), b = D("8");
    for (auto _ : state) benchmark::DoNotOptimize(platform::DecAdd(a, b));
}
BENCHMARK(BM_DecimalAddRounded);

// The exact product, 10821520.22374638, has only 16 digits.
void BM_DecimalMultiply(benchmark::State& state) {
    const Decimal a = D("1234.5678"), b = D("8765.4321");
    for (auto _ : state) benchmark::DoNotOptimize(platform::DecMul(a, b));
}
BENCHMARK(BM_DecimalMultiply);

void BM_DecimalMultiplyRounded(benchmark::State& state) {
    const Decimal a = D("1.1111111111111111111111111111");
    for (auto _ : state) benchmark::DoNotOptimize(platform::DecMul(a, a));
}
BENCHMARK(BM_DecimalMultiplyRounded);

// 2/3 never terminates, so the quotient is cut at the type's precision.
void BM_DecimalDivide(benchmark::State& state) {
    const Decimal a = D("2"), b = D("3");
    for (auto _ : state) benchmark::DoNotOptimize(platform::DecDiv(a, b));
}
BENCHMARK(BM_DecimalDivide);

// Both operands have 20 digits before the point, yet the quotient is only about 0.125.
void BM_DecimalDivideWide(benchmark::State& state) {
    const Decimal a = D("12345678901234567890.123456789"), b = D("98765432109876543210.98765");
    for (auto _ : state) benchmark::DoNotOptimize(platform::DecDiv(a, b));
}
BENCHMARK(BM_DecimalDivideWide);

void BM_TextToDecimalToText(benchmark::State& state) {
    const QString text = QStringLiteral("-12345.6789012345678901234");
    for (auto _ : state) {
        const auto d = platform::TextToDecimal(text);
        benchmark::DoNotOptimize(platform::StrOf(*d));
    }
}
BENCHMARK(BM_TextToDecimalToText);

void BM_DoubleToText(benchmark::State& state) {
    double v = 1.0 / 3.0;
    for (auto _ : state) benchmark::DoNotOptimize(platform::StrOf(v));
}
BENCHMARK(BM_DoubleToText);

}  // namespace
