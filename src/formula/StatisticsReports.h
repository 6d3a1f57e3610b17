#pragma once
// Statistics reports: total, average, count, minimum, median, maximum, standard deviation and
// geometric mean of the values of a formula run in report mode (kinds 10 to 17) or of the five
// memories. The statistic becomes the entry RegInp of the live registers and a note such as
// "[(合計) Count 5]" is appended to the message line.
#include <QString>
#include <QStringList>
#include <cstdint>

// The report kinds: 10 + the index of the report menu item.
enum ReportKind : int16_t {
    ReportTotal = 10,
    ReportAverage = 11,
    ReportCountKind = 12,
    ReportMinimum = 13,
    ReportMedian = 14,
    ReportMaximum = 15,
    ReportStdDev = 16,
    ReportGeoMean = 17,
};

// The kinds that need the values themselves refuse this many values or more.
inline constexpr int32_t ReportValueLimit = 10000;

// The number of values of the most recent ReportStatistic call.
extern int32_t ReportCount;

// The caption of report menu item `index` (0 to 7), "合計(&G)" ... "相乗平均(&R)"; "" outside.
QString ReportMenuCaption(int16_t index);

// Computes the statistic of `kind` over values[0..n-1] into RegInp of CalcStates[0] ("" for no
// values, "?" when it cannot be computed). The average, median, standard deviation and geometric
// mean change the values in place. Kinds outside 10 to 17 change nothing but ReportCount.
void ReportStatistic(QStringList& values, const QString& total, int32_t n, const QString& minimum,
                     const QString& maximum, int16_t kind);
// Appends the report note of `kind` to the message line.
void ShowReportMessage(int16_t kind);
// The report over the non-blank memories, shown on the calculator display.
void ReportMemories(int16_t kind);
