// Reading RTF: a long paragraph of double-byte characters whose trail bytes are plain characters
// ("\'83e" is one character of code page 932), where the reader must know at every plain
// character whether a lead byte waits for it.
#include <benchmark/benchmark.h>

#include <QString>

#include "platform/runtime/Rtf.h"

namespace {

void BM_RtfReadTrailBytesAsCharacters(benchmark::State& state)
{
    QString rtf = QStringLiteral("{\\rtf1\\ansi\\ansicpg932\\deff0{\\fonttbl{\\f0\\fnil\\fcharset128 Gothic;}}\\f0 ");
    for (int64_t i = 0; i < state.range(0); ++i) rtf += QLatin1String("\\'83e");
    rtf += QLatin1String("\\par}");
    for (auto _ : state) benchmark::DoNotOptimize(platform::rtf::Read(rtf));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_RtfReadTrailBytesAsCharacters)->Arg(5000)->Arg(40000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace
