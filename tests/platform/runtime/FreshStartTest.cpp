#include <gtest/gtest.h>

#include <QString>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/runtime/FreshStart.h"

namespace {

// Globals registered as a module registers its own: after their definitions, in their file.
struct SampleRecord {
    int16_t flag = 1;
    QString name = QStringLiteral("record");
};

int16_t SampleCount = 7;
QString SampleText = QStringLiteral("start");
int32_t SampleGrid[2][3] = {{1, 2, 3}, {4, 5, 6}};
QString SampleRing[3] = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
SampleRecord SampleRecordValue;

const platform::FreshStart fresh(SampleCount, SampleText, SampleGrid, SampleRing, SampleRecordValue);

// A value that counts its copies: a registration copies nothing (the programs never ask for a
// fresh start); only the test binary's start keeps a copy.
int SampleCopies = 0;
struct Tally {
    Tally() = default;
    Tally(const Tally&) { ++SampleCopies; }
    Tally& operator=(const Tally&)
    {
        ++SampleCopies;
        return *this;
    }
};
Tally SampleTally;
const platform::FreshStart freshTally(SampleTally);
// Initialised after the registration above, as the files' globals are in their order.
const int CopiesByRegistration = SampleCopies;

// A function's static registered beside it, on the function's first call.
int& LateCount()
{
    static int count = 5;
    static const platform::FreshStart freshCount(count);
    return count;
}

// Routines registered out of the stages' order; the one of the values' stage notes the value that
// the registration before it put back.
std::vector<std::string> ran;
const platform::FreshStart disposal(platform::FreshStage::Disposal, [] { ran.push_back("disposal"); });
const platform::FreshStart forms(platform::FreshStage::Forms, [] { ran.push_back("forms"); });
const platform::FreshStart values(platform::FreshStage::Values,
                                  [] { ran.push_back("values " + std::to_string(SampleCount)); });

}  // namespace

TEST(FreshStart, PutsEveryKeptGlobalBackToTheValueItStartedWith)
{
    SampleCount = -3;
    SampleText = QStringLiteral("changed");
    SampleGrid[0][0] = 0;
    SampleGrid[1][2] = 60;
    SampleRing[2].clear();
    SampleRecordValue.flag = 0;
    SampleRecordValue.name = QStringLiteral("other");

    platform::RunFreshStart();

    EXPECT_EQ(SampleCount, 7);
    EXPECT_EQ(SampleText, QStringLiteral("start"));
    const int32_t grid[2][3] = {{1, 2, 3}, {4, 5, 6}};
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 3; ++column)
            EXPECT_EQ(SampleGrid[row][column], grid[row][column]) << row << ", " << column;
    }
    EXPECT_EQ(SampleRing[0], QStringLiteral("a"));
    EXPECT_EQ(SampleRing[2], QStringLiteral("c"));
    EXPECT_EQ(SampleRecordValue.flag, 1);
    EXPECT_EQ(SampleRecordValue.name, QStringLiteral("record"));
}

TEST(FreshStart, RunsTheValuesThenTheFormsThenTheDisposal)
{
    SampleCount = 99;
    ran.clear();

    platform::RunFreshStart();

    EXPECT_EQ(ran, (std::vector<std::string>{"values 7", "forms", "disposal"}));
}

TEST(FreshStart, ARegistrationCopiesNothing)
{
    EXPECT_EQ(CopiesByRegistration, 0);
}

TEST(FreshStart, PutsBackAFunctionsStaticRegisteredOnItsFirstCall)
{
    LateCount() = 9;

    platform::RunFreshStart();

    EXPECT_EQ(LateCount(), 5);
}
