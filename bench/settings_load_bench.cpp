// The reads of a start from a settings file with long histories: every setting and the register
// state with its four histories, as the main window's load step reads them, against reading the
// file's bytes once. Arguments: the length of each of the 120 history entries.
#include <benchmark/benchmark.h>

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include "common/Settings.h"
#include "common/StateStore.h"

namespace {

// Sets the file's time of change `ago` seconds back: a file changed long ago, as at a start, and
// another one each time, so that every load reads it afresh.
void SetChangedAgo(const QString& path, int ago)
{
    QFile file(path);
    if (file.open(QIODevice::ReadWrite))
        file.setFileTime(QDateTime::currentDateTime().addSecs(-ago), QFileDevice::FileModificationTime);
}

// A settings file with the four histories of 30 entries of `length` characters each, and its
// path.
QString WriteSettings(const QTemporaryDir& dir, int length)
{
    const QString path = dir.filePath(QStringLiteral("Zolvecal.ini"));
    QString entry;
    while (entry.size() < length) entry += QStringLiteral("1+");
    entry.truncate(length);
    QString text = QStringLiteral("[ENVIRONMENT]\r\nVer=73\r\nTaxRate=8\r\n[STATE]\r\nRegInp=12\r\n");
    for (const char* stem : {"FunHistory", "ValHistory", "FindHistory", "ReplaceHistory"})
        for (int n = 0; n < 30; ++n) text += QString::fromLatin1(stem) + QString::number(n) + u'=' + entry + "\r\n";
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(text.toUtf8());
    return path;
}

void BM_LoadSettingsAndState(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = WriteSettings(dir, int(state.range(0)));
    int ago = 3600;
    for (auto _ : state) {
        state.PauseTiming();
        SetChangedAgo(path, ++ago);
        state.ResumeTiming();
        LoadEnvironment(QStringLiteral("ENVIRONMENT"), path);
        LoadState(QStringLiteral("STATE"), path);
        benchmark::DoNotOptimize(TaxRate);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * QFile(path).size());
}
BENCHMARK(BM_LoadSettingsAndState)->Arg(0)->Arg(600)->Arg(6000)->Arg(60000)->Unit(benchmark::kMillisecond);

// The floor: the file's bytes read once.
void BM_ReadTheBytesOnce(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = WriteSettings(dir, int(state.range(0)));
    for (auto _ : state) {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        benchmark::DoNotOptimize(file.readAll());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * QFile(path).size());
}
BENCHMARK(BM_ReadTheBytesOnce)->Arg(0)->Arg(600)->Arg(6000)->Arg(60000)->Unit(benchmark::kMillisecond);

}  // namespace
