// The text numbers' model: default entries, the title file's format, the validation of slot
// numbers, the move to the front and the dialog's list line.
#include <gtest/gtest.h>

#include "editing/TextSlots.h"
#include "platform/runtime/CodePage.h"
#include "support/QStringPrinting.h"
#include "support/TempFolder.h"

namespace {

// Validates the entries' slot numbers as the dialog does when it loads.
std::vector<int16_t> Validated(SlotTable& table)
{
    std::fill(std::begin(table.SlotUsed), std::end(table.SlotUsed), int16_t(0));
    std::vector<int16_t> numbers;
    for (int i = 0; i < SlotCount; ++i)
        numbers.push_back(table.ChkIndex(int16_t(i), table.SlotList[i].Slot));
    return numbers;
}

TEST(TextSlots, DefaultEntriesAndTheirLines)
{
    SlotTable table;
    table.InitSlotList();
    EXPECT_EQ(table.SlotList[0].Title, QStringLiteral("０１ファイル"));
    EXPECT_EQ(table.SlotList[8].Title, QStringLiteral("０９ファイル"));
    EXPECT_EQ(table.SlotList[98].Title, QStringLiteral("９９ファイル"));
    EXPECT_EQ(table.SlotList[99].Title, QStringLiteral("１００ファイル"));
    EXPECT_EQ(table.SlotList[299].Title, QStringLiteral("３００ファイル"));
    EXPECT_EQ(table.SlotList[299].Slot, 299);
    EXPECT_EQ(table.SlotList[7].Stamp, QString());
    // The title padded to 38 bytes, two blanks, the stamp.
    const QString line = SlotListLine(SlotEntry{QStringLiteral("０１ファイル"), QStringLiteral("[x]"), 0});
    EXPECT_EQ(line, QStringLiteral("０１ファイル") + QString(26, u' ') + QStringLiteral("  [x]"));
    EXPECT_EQ(platform::LenB(line.left(line.size() - 5)), 38);
    // A title of 20 double-byte characters is cut to 19, never inside a character.
    const QString wide(20, u'漢');
    EXPECT_EQ(SlotListLine(SlotEntry{wide, QString(), 0}), QString(19, u'漢') + QStringLiteral("  "));
    EXPECT_EQ(SlotFilePath(QStringLiteral("/d/"), 5), QStringLiteral("/d/Qx_Edit5.dat"));
    EXPECT_EQ(TitleFilePath(QStringLiteral("/d/")), QStringLiteral("/d/Qx_EditTitle.dat"));
}

TEST(TextSlots, TitleFileRoundTrip)
{
    TempFolder folder;
    SlotTable table;
    table.InitSlotList();
    table.SlotList[0] = SlotEntry{QStringLiteral("Tax 2024  "), QStringLiteral("  [2024/05/05 7:08:09] "), 5};
    table.SlotList[1] = SlotEntry{QStringLiteral("税金, 合計"), QString(), 0};
    const QString path = folder.Path(QStringLiteral("Qx_EditTitle.dat"));
    ASSERT_TRUE(table.SaveFileCap(path));
    const QByteArray bytes = folder.Bytes(QStringLiteral("Qx_EditTitle.dat"));
    EXPECT_TRUE(bytes.startsWith(QStringLiteral("\"Tax 2024\",\"[2024/05/05 7:08:09]\",\"5\"\r\n"
                                                "\"税金, 合計\",\"\",\"0\"\r\n").toUtf8()));
    EXPECT_EQ(bytes.count("\r\n"), 300);

    SlotTable again;
    again.InitSlotList();
    again.LoadSlotTitles(path);
    EXPECT_EQ(again.SlotList[0].Title, QStringLiteral("Tax 2024"));
    EXPECT_EQ(again.SlotList[0].Stamp, QStringLiteral("[2024/05/05 7:08:09]"));
    EXPECT_EQ(again.SlotList[0].Slot, 5);
    EXPECT_EQ(again.SlotList[1].Title, QStringLiteral("税金, 合計"));
    EXPECT_EQ(again.SlotList[299].Title, QStringLiteral("３００ファイル"));

    // A missing file leaves the defaults.
    SlotTable none;
    none.InitSlotList();
    none.LoadSlotTitles(folder.Path(QStringLiteral("missing.dat")));
    EXPECT_EQ(none.SlotList[3].Title, QStringLiteral("０４ファイル"));
}

TEST(TextSlots, AShortOrBrokenTitleFileFillsOnlyTheEntriesItReaches)
{
    TempFolder folder;
    QByteArray text;
    for (int i = 0; i < 10; ++i)
        text += "\"t" + QByteArray::number(i) + "\",\"\",\"" + QByteArray::number(9 - i) + "\"\r\n";
    SlotTable table;
    table.InitSlotList();
    table.LoadSlotTitles(folder.Put(QStringLiteral("ten.dat"), text));
    EXPECT_EQ(table.SlotList[0].Title, QStringLiteral("t0"));
    EXPECT_EQ(table.SlotList[9].Slot, 0);
    EXPECT_EQ(table.SlotList[10].Title, QStringLiteral("１１ファイル"));
    // Entries 0-9 keep 9..0; the defaults of 10-19 would repeat nothing, but 0-9 are taken, so
    // every number stays distinct.
    const std::vector<int16_t> numbers = Validated(table);
    EXPECT_EQ(numbers[0], 9);
    EXPECT_EQ(numbers[9], 0);
    EXPECT_EQ(numbers[10], 10);
    std::vector<int16_t> sorted = numbers;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());

    // A line that cannot be read ends the reading there.
    SlotTable broken;
    broken.InitSlotList();
    broken.LoadSlotTitles(folder.Put(QStringLiteral("broken.dat"), "\"a\",\"\",\"3\"\r\n\"b\",\"\r\n\"c\",\"\",\"4\"\r\n"));
    EXPECT_EQ(broken.SlotList[0].Title, QStringLiteral("a"));
    EXPECT_EQ(broken.SlotList[1].Title, QStringLiteral("０２ファイル"));
    EXPECT_EQ(broken.SlotList[2].Title, QStringLiteral("０３ファイル"));
}

TEST(TextSlots, ValidationGivesDuplicatesAndStrayNumbersTheLowestFreeOne)
{
    SlotTable table;
    table.InitSlotList();
    table.SlotList[0].Slot = 3;
    table.SlotList[1].Slot = 3;     // duplicate
    table.SlotList[2].Slot = 500;   // outside 0-299
    table.SlotList[3].Slot = -1;
    const std::vector<int16_t> numbers = Validated(table);
    EXPECT_EQ(numbers[0], 3);
    EXPECT_EQ(numbers[1], 0);
    EXPECT_EQ(numbers[2], 1);
    EXPECT_EQ(numbers[3], 2);
    // Entry 4 names 4 (free), entry 3's default... every number distinct.
    EXPECT_EQ(numbers[4], 4);
    EXPECT_EQ(table.ChkIndex_(4), 1);
    EXPECT_EQ(table.ChkIndex_(300), 0);
    // All taken: GetIndex_ gives 0 and marks nothing.
    EXPECT_EQ(table.GetIndex_(), 0);
}

TEST(TextSlots, ChangeIndexMovesAnEntryToTheFront)
{
    SlotTable table;
    table.InitSlotList();
    table.ChangeIndex(0);
    EXPECT_EQ(table.SlotList[0].Slot, 0);
    table.ChangeIndex(299);
    EXPECT_EQ(table.SlotList[0].Slot, 299);
    EXPECT_EQ(table.SlotList[1].Slot, 0);
    EXPECT_EQ(table.SlotList[299].Slot, 298);
    table.ChangeIndex(5);
    EXPECT_EQ(table.SlotList[0].Slot, 4);
    EXPECT_EQ(table.SlotList[1].Slot, 299);
    EXPECT_EQ(table.SlotList[6].Slot, 5);
}

}  // namespace
