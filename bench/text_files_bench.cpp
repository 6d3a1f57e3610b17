// Reading long data files, converting long texts through the code page, and the save of a
// settings file key by key.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include "common/DataFiles.h"
#include "common/IniAccess.h"
#include "platform/runtime/CodePage.h"
#include "platform/runtime/TextFile.h"

namespace {

QString LongText(int lines)
{
    QString text;
    for (int i = 0; i < lines; ++i) text += QString::fromUtf16(u"合計 = 1234.5 * ｶﾝｼﾞ + x%1\r\n").arg(i);
    return text;
}

void BM_ReadTextFile(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Qx_Memo.dat");
    WriteTextFile(path, LongText(int(state.range(0))));
    for (auto _ : state) {
        QString text;
        ReadTextFile(path, text);
        benchmark::DoNotOptimize(text);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ReadTextFile)->Range(1000, 100000)->Complexity();

// A file written back into what it held: unchanged, with one line changed in its middle, and
// with every line changed (in code page 932, lines of range(0)).
void BM_WriteBack(benchmark::State& state)
{
    const int lines = int(state.range(0));
    const QString text = LongText(lines);
    const QByteArray old = platform::ToCp932(text);
    QString changed = text;
    if (state.range(1) == 1) changed.replace(QStringLiteral("x%1\r\n").arg(lines / 2), QStringLiteral("y\r\n"));
    if (state.range(1) == 2) changed.replace(u'x', u'y');
    for (auto _ : state) benchmark::DoNotOptimize(platform::EncodeFileText(changed, old));
    state.SetBytesProcessed(state.iterations() * old.size());
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_WriteBack)->ArgsProduct({{1000, 10000, 250000}, {0, 1, 2}})->Unit(benchmark::kMillisecond);

void BM_StrConvNarrowLower(benchmark::State& state)
{
    const QString text = LongText(int(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(platform::StrConv(text, platform::ConvNarrow | platform::ConvLowerCase));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_StrConvNarrowLower)->Range(1000, 100000)->Complexity();

void BM_LenB(benchmark::State& state)
{
    const QString text = LongText(1000);
    for (auto _ : state) benchmark::DoNotOptimize(platform::LenB(text));
}
BENCHMARK(BM_LenB);

// A whole settings file written key by key, as the save at exit does (about 250 keys).
void BM_SaveSettingsKeyByKey(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("Zolvecal.ini");
    for (auto _ : state) {
        QFile::remove(file);
        for (int i = 0; i < 250; ++i) WriteIniValue(QString("SECTION%1").arg(i / 40), QString("Key%1").arg(i), file, i);
    }
}
BENCHMARK(BM_SaveSettingsKeyByKey)->Unit(benchmark::kMillisecond);

void BM_ReadSettingsKeyByKey(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("Zolvecal.ini");
    for (int i = 0; i < 250; ++i) WriteIniValue(QString("SECTION%1").arg(i / 40), QString("Key%1").arg(i), file, i);
    for (auto _ : state) {
        int sum = 0;
        for (int i = 0; i < 250; ++i) sum += ReadIniInt(QString("SECTION%1").arg(i / 40), QString("Key%1").arg(i), 0, file);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_ReadSettingsKeyByKey)->Unit(benchmark::kMillisecond);

}  // namespace
