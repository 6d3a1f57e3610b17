// Long formula and memo texts: removing the commas before a calculation and the width
// conversion of the katakana output must stay linear in the length of the text.
#include <benchmark/benchmark.h>

#include <QString>

#include "common/NumberStrings.h"
#include "common/TextHelpers.h"

namespace {

QString ManyCommas(int groups)
{
    QString text;
    text.reserve(groups * 8);
    for (int i = 0; i < groups; ++i)
        text += (i % 50 == 49) ? QStringLiteral("1,234 ' a,b\r\n") : QStringLiteral("1,234+");
    return text;
}

void BM_RemoveCommas(benchmark::State& state)
{
    const QString text = ManyCommas(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(RemoveCommas(text));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_RemoveCommas)->RangeMultiplier(4)->Range(1 << 10, 1 << 16)->Complexity();

void BM_ConvertWidthMode10(benchmark::State& state)
{
    QString text;
    for (int i = 0; i < state.range(0); ++i)
        text += QStringLiteral("ｶﾞa１");
    for (auto _ : state)
        benchmark::DoNotOptimize(ConvertWidth(text, 10, 1));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ConvertWidthMode10)->RangeMultiplier(4)->Range(1 << 8, 1 << 14)->Complexity();

}  // namespace
