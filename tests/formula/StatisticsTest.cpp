// Statistics reports over the lines of a formula sheet and over the memories.
#include "DriverFixture.h"

namespace {

// The eight reports of a sheet, in kind order 10 to 17.
QStringList AllReports(DriverTest& test, const QString& sheetText)
{
    QStringList results;
    // The sheet is run again for each kind, so results[k] belongs to kind 10 + k. This relies on
    // the kind constants being consecutive.
    for (int16_t kind = ReportTotal; kind <= ReportGeoMean; ++kind)
        results << test.RunSheet(sheetText, kind);
    return results;
}

}  // namespace

TEST_F(DriverTest, ReportsOverTheLinesOfASheet)
{
    // The deviation divides by the count, not by the count less one: 1, 2, 3, 4, 10 have mean 4
    // and squared distances 9+4+1+0+36 = 50, and the root of 50/5 is 3.162. An even count takes
    // the mean of the two middle values as median, so 10 to 40 gives (20+30)/2 = 25.
    const struct {
        const char* Text;
        QStringList Expected;  // total, average, count, minimum, median, maximum, sd, geometric
    } cases[] = {
        {"1\r\n2\r\n3\r\n4\r\n10",
         {"20", "4", "5", "1", "3", "10", "3.16227766016838", "2.99255573947769"}},
        {"10\r\n20\r\n30\r\n40", {"100", "25", "4", "10", "25", "40", "11.1803398874989", "22.1336383940064"}},
        {"1\r\n2", {"3", "1.5", "2", "1", "1.5", "2", "0.5", "1.41421356237310"}},
        {"2\r\n8", {"10", "5", "2", "2", "5", "8", "3", "4.000000000000013866071583489"}},
        {"4\r\n9", {"13", "6.5", "2", "4", "6.5", "9", "2.5", "6"}},
        {"1\r\n1\r\n1", {"3", "0.9999999999999999999999999999", "3", "1", "1", "1", "0", "1"}},
        {"7", {"7", "7", "1", "7", "7", "7", "0", "7"}},
    };
    for (const auto& c : cases) {
        QStringList expected;
        for (const QString& e : c.Expected)
            expected << e;
        const QStringList got = AllReports(*this, S(c.Text));
        // The texts are compared as numbers within 1e-12, so a difference in the last digits does
        // not fail here. Exact texts are checked in the next test.
        for (int k = 0; k < 8; ++k)
            EXPECT_NEAR(TextToNumber(got[k]).ToDouble(), TextToNumber(expected[k]).ToDouble(), 1e-12)
                << c.Text << " kind " << 10 + k << ": " << got[k].toStdString();
    }
}

TEST_F(DriverTest, ReportTextsAreExactWhereTheRoundingShows)
{
    // Each value is divided before the sum is formed.
    QStringList ones{S("1"), S("1"), S("1")};
    // The sum, count, minimum and maximum are passed in beside the list. Here 1/3 is cut to 28
    // digits, and three of these add up to .9999999999999999999999999999 instead of 1.
    ReportStatistic(ones, S("3"), 3, S("1"), S("1"), ReportAverage);
    EXPECT_EQ(CalcStates[0].RegInp, S(".9999999999999999999999999999"));

    // The roots are written with 15 significant digits before they are multiplied.
    QStringList values{S("2"), S("8")};
    // The factors are 1.41421356237310 and 2.82842712474619. The first is rounded up, which is why
    // the product ends slightly above 4.
    ReportStatistic(values, S("10"), 2, S("2"), S("8"), ReportGeoMean);
    EXPECT_EQ(CalcStates[0].RegInp, S("4.000000000000013866071583489"));

    values = {S("2"), S("8")};
    // The mean is 5, both distances are 3, and the root of (9+9)/2 is exactly 3.
    ReportStatistic(values, S("10"), 2, S("2"), S("8"), ReportStdDev);
    EXPECT_EQ(CalcStates[0].RegInp, S("3"));

    // The list is unsorted on purpose. Taken as they stand, the middle values 40 and 20 would give
    // 30; in sorted order 20 and 30 give 25.
    values = {S("10"), S("40"), S("20"), S("30")};
    ReportStatistic(values, S("100"), 4, S("10"), S("40"), ReportMedian);
    EXPECT_EQ(CalcStates[0].RegInp, S("25"));
    values = {S("4"), S("9")};
    // The roots 2 and 3 are whole numbers, so no rounding shows in the product.
    ReportStatistic(values, S("13"), 2, S("4"), S("9"), ReportGeoMean);
    EXPECT_EQ(CalcStates[0].RegInp, S("6"));
}

TEST_F(DriverTest, ReportLimitsAndFailures)
{
    QStringList none;
    // The old text shows that a report over no values empties the message as well as RegInp.
    message = S("old");
    ReportStatistic(none, QString(), 0, QString(), QString(), ReportTotal);
    EXPECT_EQ(CalcStates[0].RegInp, QString());
    EXPECT_EQ(message, QString());

    // Ten thousand values are too many for the average, which gives "?", while the count of the
    // same list still comes out.
    QStringList many;
    for (int i = 0; i < 10000; ++i)
        many << S("1");
    ReportStatistic(many, S("10000"), 10000, S("1"), S("1"), ReportAverage);
    EXPECT_EQ(CalcStates[0].RegInp, S("?"));
    ReportStatistic(many, S("10000"), 10000, S("1"), S("1"), ReportCountKind);
    EXPECT_EQ(CalcStates[0].RegInp, S("10000"));

    // A negative value makes the geometric mean fail with "?", but ReportCount is set all the
    // same.
    QStringList negative{S("-8"), S("2")};
    ReportStatistic(negative, S("-6"), 2, S("-8"), S("2"), ReportGeoMean);
    EXPECT_EQ(CalcStates[0].RegInp, S("?"));
    EXPECT_EQ(ReportCount, 2);

    // Kinds outside the reports change nothing but the count.
    CalcStates[0].RegInp = S("5");
    ReportStatistic(none, QString(), 3, QString(), QString(), 9);
    EXPECT_EQ(CalcStates[0].RegInp, S("5"));
    EXPECT_EQ(ReportCount, 3);
}

TEST_F(DriverTest, ReportNotesInTheMessageLine)
{
    RunSheet(S("1\r\n2\r\n3\r\n4\r\n10"), ReportTotal);
    // ShowReportMessage takes the count that the run left in ReportCount, so the run has to come
    // first.
    ShowReportMessage(ReportTotal);
    EXPECT_EQ(message, S("[(合計) Count 5]"));

    RunSheet(S("1\r\n2\r\n3\r\n4"), ReportMedian);
    ShowReportMessage(ReportMedian);
    EXPECT_EQ(message, S("[(中央値) Count 4]"));

    // The window's own caption is used when it offers one.
    MainWindowHooks().MnuReportCaption = [](int16_t) { return S("平均(&A)"); };
    RunSheet(S("4"), ReportAverage);
    ShowReportMessage(ReportAverage);
    // The menu's access key "(&A)" is cut from the caption before it goes into the note.
    EXPECT_EQ(message, S("[(平均) Count 1]"));

    // Nothing is appended after an error (not even the count of the report before) or for no
    // values.
    RunSheet(S("zz"), ReportTotal);
    // The error text is kept for comparison, because ShowReportMessage must leave it exactly as it
    // is.
    const QString errorMessage = message;
    ShowReportMessage(ReportTotal);
    EXPECT_EQ(message, errorMessage);
    // A sheet with just a remark yields no values, so the count is 0 and the message ends up
    // empty.
    RunSheet(S("' nothing"), ReportTotal);
    ShowReportMessage(ReportTotal);
    EXPECT_EQ(message, QString());
}

TEST_F(DriverTest, ReportsOverTheMemories)
{
    // Memory 1 between these two is left unset and is skipped, which is why the count is 2 and the
    // total 5+7 = 12.
    CalcStates[0].MemReg[0] = S("5");
    CalcStates[0].MemReg[2] = S("7");
    ReportMemories(ReportTotal);
    ShowReportMessage(ReportTotal);
    EXPECT_EQ(CalcStates[0].RegInp, S("12"));
    EXPECT_EQ(CalcStates[0].RegResult, S("12"));
    EXPECT_EQ(displayed.last(), S("12"));
    EXPECT_EQ(message, S("[(合計) Count 2]"));

    ReportMemories(ReportMinimum);
    EXPECT_EQ(CalcStates[0].RegInp, S("5"));
    ReportMemories(ReportMaximum);
    EXPECT_EQ(CalcStates[0].RegInp, S("7"));

    // The failed mean shows "?" on the display, but RegInp is emptied and LastInpMode set to
    // "OFF", so the "?" does not remain as an entry. The count note is still written.
    CalcStates[0].MemReg[0] = S("-8");
    CalcStates[0].MemReg[2] = S("2");
    ReportMemories(ReportGeoMean);
    ShowReportMessage(ReportGeoMean);
    EXPECT_EQ(displayed.last(), S("?"));
    EXPECT_EQ(CalcStates[0].RegInp, QString());
    EXPECT_EQ(CalcStates[0].LastInpMode, S("OFF"));
    EXPECT_EQ(message, S("[(相乗平均) Count 2]"));

    // A single blank is how an empty memory is held. With nothing but blanks there is no value to
    // report and no note.
    for (QString& m : CalcStates[0].MemReg)
        m = S(" ");
    ReportMemories(ReportTotal);
    ShowReportMessage(ReportTotal);
    EXPECT_EQ(CalcStates[0].RegInp, QString());
    EXPECT_EQ(message, QString());
}
