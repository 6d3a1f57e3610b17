// The choice between UTF-8 and code page 932 for an unmarked file of 8 MiB: the weighing of
// ReadsAsUtf8 beside the count of faults it replaces, and beside the whole read (DecodeFileText,
// which makes the choice and builds the text).
#include <benchmark/benchmark.h>

#include "platform/runtime/CodePage.h"
#include "platform/runtime/TextFile.h"
#include "platform/runtime/TextGuess.h"
#include "support/FaultCountGuess.h"

namespace {

constexpr qsizetype kSize = 8 << 20;

const char16_t* const kLines[] = {
    u"日本語のメモ：消費税込みの価格を計算します。\r\n",
    u"ﾒﾓ ｶﾅ 1234.5 ＋ ６７８ = 1912.5\r\n",
    u"【関数】税込(a) = a × 1.1　※端数は切り捨て\r\n",
    u"[STATE]\r\nMemo0=合計は１２３４円です\r\nRegInp=0\r\n",
};

// Japanese text in the encoding `encode` gives, repeated to 8 MiB.
template <typename Encode>
QByteArray JapaneseText(Encode encode)
{
    QByteArray block;
    for (const char16_t* line : kLines) block += encode(QString::fromUtf16(line));
    QByteArray bytes;
    bytes.reserve(kSize + block.size());
    while (bytes.size() < kSize) bytes += block;
    return bytes;
}

const QByteArray& Cp932Text()
{
    static const QByteArray bytes = JapaneseText([](const QString& s) { return platform::ToCp932(s); });
    return bytes;
}

// UTF-8 with one stray byte (a quote of code page 1252) at its middle line.
const QByteArray& Utf8TextWithStrayByte()
{
    static const QByteArray bytes = [] {
        QByteArray text = JapaneseText([](const QString& s) { return s.toUtf8(); });
        text.insert(text.indexOf("\r\n", text.size() / 2) + 2, '\x93');
        return text;
    }();
    return bytes;
}

template <typename Guess>
void Run(benchmark::State& state, const QByteArray& bytes, bool utf8, Guess guess)
{
    if (guess(bytes) != utf8) state.SkipWithError("wrong reading");
    for (auto _ : state) benchmark::DoNotOptimize(guess(bytes));
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

void BM_WeighCp932(benchmark::State& state) { Run(state, Cp932Text(), false, platform::ReadsAsUtf8); }
void BM_CountFaultsCp932(benchmark::State& state) { Run(state, Cp932Text(), false, ReadsAsUtf8ByFaultCount); }
void BM_DecodeFileTextCp932(benchmark::State& state)
{
    for (auto _ : state) benchmark::DoNotOptimize(platform::DecodeFileText(Cp932Text()));
    state.SetBytesProcessed(state.iterations() * Cp932Text().size());
}
void BM_WeighUtf8WithStrayByte(benchmark::State& state) { Run(state, Utf8TextWithStrayByte(), true, platform::ReadsAsUtf8); }
void BM_CountFaultsUtf8WithStrayByte(benchmark::State& state)
{
    Run(state, Utf8TextWithStrayByte(), true, ReadsAsUtf8ByFaultCount);
}
void BM_DecodeFileTextUtf8WithStrayByte(benchmark::State& state)
{
    for (auto _ : state) benchmark::DoNotOptimize(platform::DecodeFileText(Utf8TextWithStrayByte()));
    state.SetBytesProcessed(state.iterations() * Utf8TextWithStrayByte().size());
}
BENCHMARK(BM_WeighCp932)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CountFaultsCp932)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeFileTextCp932)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WeighUtf8WithStrayByte)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CountFaultsUtf8WithStrayByte)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeFileTextUtf8WithStrayByte)->Unit(benchmark::kMillisecond);

}  // namespace
