/*
 * Checks the settings record and the table that describes it: where the named values lie in
 * memory, which keys the table holds with which limits, and how validation, reset and the single
 * range check change values. The tests reach the same global record in several ways: by plain
 * names such as TaxRate, by arrays such as IntOut, and by EnvBlock.EnvSlot with a Slot index. They
 * write to that record without restoring it, so a test that needs known values calls
 * ResetEnvironment first or sets the values itself.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "common/Settings.h"

namespace {

// Looks a row up by section and key together, because IntOut, for one, has a row for BIN and
// another for HEX. A null section finds only the ENVIRONMENT rows, whose Section is null. The
// result is null when no row matches.
const EnvKey* FindKey(const char* section, const char* key)
{
    for (const EnvKey& k : EnvKeyTable()) {
        // strcmp must not get a null pointer, so null is handled apart on both sides.
        const bool sameSection = section == nullptr ? k.Section == nullptr
                                                    : (k.Section && std::strcmp(k.Section, section) == 0);
        if (sameSection && std::strcmp(k.Key, key) == 0)
            return &k;
    }
    return nullptr;
}

}  // namespace

TEST(SettingsBlock, LayoutAndNamedEntries)
{
    // The record is one plain value of 148 16-bit numbers, named values first.
    EXPECT_EQ(sizeof(EnvBlockRecord), 296u);
    // 24 bytes are twelve 16-bit values, so TaxRate is the thirteenth and EnvSlot starts right
    // behind it at byte 26.
    EXPECT_EQ(reinterpret_cast<char*>(&EnvBlock.TaxRate) - reinterpret_cast<char*>(&EnvBlock), 24);
    EXPECT_EQ(reinterpret_cast<char*>(&EnvBlock.EnvSlot[0]) - reinterpret_cast<char*>(&EnvBlock), 26);

    // The global names reach the live record.
    ExponentMode = 1;
    EXPECT_EQ(EnvBlock.EnvSlot[123], 1);
    EnvBlock.EnvSlot[Slot::WindowStyle] = 5;
    EXPECT_EQ(WindowStyle, 5);
    CalcMode = 3;
    // CalcMode 3 picks the HEX column. The IntOut group starts at slot 25, so the write lands in
    // slot 25 + 3 = 28.
    IntOut[CalcMode] = 16;
    EXPECT_EQ(EnvBlock.EnvSlot[28], 16);
    EXPECT_EQ(&MenuBarFlag, &MenuVisible);
}

TEST(SettingsBlock, TableHoldsEveryKeyOnce)
{
    const auto& table = EnvKeyTable();
    // Fatal, because the fixed indexes below, up to 122, would read past the end of a shorter
    // table. The count is 87 + 8 CLIPBOARD keys + 7 groups for 4 bases = 123.
    ASSERT_EQ(table.size(), 123u);
    std::set<std::string> seen;
    std::set<const int16_t*> entries;
    for (const EnvKey& k : table) {
        const std::string id = std::string(k.Section ? k.Section : "ENVIRONMENT") + "/" + k.Key;
        EXPECT_TRUE(seen.insert(id).second) << id;
        // Fails when two keys point at one entry, even if their names differ.
        EXPECT_TRUE(entries.insert(k.Entry).second) << id;
        // Every default lies in its range, and so does every fallback.
        EXPECT_GE(k.Default, k.Low) << id;
        EXPECT_LE(k.Default, k.High) << id;
        EXPECT_GE(k.Fallback, k.Low) << id;
        EXPECT_LE(k.Fallback, k.High) << id;
    }
    // Read order: ENVIRONMENT first (87 keys, Repeat last), CLIPBOARD, then the bases.
    EXPECT_STREQ(table[0].Key, "BarUp");
    EXPECT_STREQ(table[86].Key, "Repeat");
    EXPECT_EQ(table[86].Entry, &Repeat);
    EXPECT_STREQ(table[87].Section, "CLIPBOARD");
    EXPECT_STREQ(table[95].Section, "BIN");
    EXPECT_STREQ(table[95].Key, "CmaEnbl");
    EXPECT_STREQ(table[122].Section, "HEX");
    EXPECT_STREQ(table[122].Key, "DecOut");
    // The TIME column and the run-time entries have no key.
    for (int group : {Slot::CmaEnbl, Slot::CmaFig, Slot::CmaForm, Slot::IntIn, Slot::IntOut,
                      Slot::DecIn, Slot::DecOut})
        for (int column : {4, 5})
            EXPECT_FALSE(entries.count(&EnvBlock.EnvSlot[group + column])) << group + column;
    for (int slot : {51, 52, 53, 54, 55, 66, 99, 107, 111, 112, 114, 125})
        EXPECT_FALSE(entries.count(&EnvBlock.EnvSlot[slot])) << slot;
}

TEST(SettingsBlock, SelectedTableRows)
{
    struct Row {
        const char* section;
        const char* key;
        int def, low, high, fallback, reset;
    };
    // Default and fallback are separate columns: KeyRepeat has 0 and 1, so mixing them up shows
    // here. A range of 0 to 0, as for DecIn in HEX, admits only zero.
    const Row rows[] = {
        {nullptr, "KeyRepeat", 0, 0, 1, 1, 1},
        {nullptr, "DirectInput", 0, 0, 1, 1, 1},
        {nullptr, "TaxRate", 10, 0, 99, 10, 10},
        {nullptr, "Contrast", 75, 0, 100, 75, 75},
        {nullptr, "MouseButton", 2, 0, 11, 2, 2},
        {nullptr, "QxFontStyle", 0, 0, 16, 0, 0},
        {nullptr, "Repeat", 0, 0, 9999, 0, 0},
        {nullptr, "WindowStyle", 1, 0, 7, 1, 1},
        {"CLIPBOARD", "ClipHead", 1, 0, 8, 1, 1},
        {"CLIPBOARD", "ClipSpace", 0, 0, 20, 0, 0},
        {"BIN", "IntOut", 32, 1, 64, 32, 32},
        {"OCT", "IntIn", 11, 1, 22, 11, 11},
        {"DEC", "DecOut", 12, 0, 14, 12, 12},
        {"HEX", "CmaFig", 2, 0, 12, 2, 2},
        {"HEX", "DecIn", 0, 0, 0, 0, 0},
    };
    for (const Row& r : rows) {
        const EnvKey* k = FindKey(r.section, r.key);
        ASSERT_NE(k, nullptr) << r.key;
        EXPECT_EQ(k->Default, r.def) << r.key;
        EXPECT_EQ(k->Low, r.low) << r.key;
        EXPECT_EQ(k->High, r.high) << r.key;
        EXPECT_EQ(k->Fallback, r.fallback) << r.key;
        EXPECT_EQ(k->Reset, r.reset) << r.key;
    }
}

TEST(SettingsBlock, ValidateReplacesOutOfRangeByFallback)
{
    ResetEnvironment();
    KeyRepeat = 7;
    // -1 becomes the fallback 1, although both the default and the nearest limit are 0.
    DirectInput = -1;
    TaxRate = 150;
    Contrast = 100;
    QxFocusMode = 6;
    EnvBlock.EnvSlot[Slot::IntOut + 0] = 64;   // BIN allows 64
    EnvBlock.EnvSlot[Slot::IntOut + 3] = 64;   // HEX does not
    EnvBlock.EnvSlot[Slot::DecIn + 1] = 3;     // OCT has no decimals
    EnvBlock.EnvSlot[Slot::IntIn + 4] = 999;   // TIME column is left alone
    UsbProfile = 2;
    MenuVisible = 7;                           // run-time entries are left alone
    Repeat = 10000;
    ValidateEnvironment();
    EXPECT_EQ(KeyRepeat, 1);
    EXPECT_EQ(DirectInput, 1);
    EXPECT_EQ(TaxRate, 10);
    EXPECT_EQ(Contrast, 100);
    EXPECT_EQ(QxFocusMode, 6);
    EXPECT_EQ(IntOut[0], 64);
    EXPECT_EQ(IntOut[3], 8);
    EXPECT_EQ(DecIn[1], 0);
    EXPECT_EQ(IntIn[4], 999);
    EXPECT_EQ(UsbProfile, 0);
    EXPECT_EQ(MenuVisible, 7);
    EXPECT_EQ(Repeat, 0);

    // One past the upper limit, while 100 itself was kept above: the limits belong to the range.
    Contrast = 101;
    ValidateEnvironment();
    EXPECT_EQ(Contrast, 75);
}

TEST(SettingsBlock, ResetGivesResetValues)
{
    // These values differ from the reset values, so an entry that reset skips is noticed.
    EnvBlock.EnvSlot[Slot::IntIn + 4] = 28;
    TitleVisible = 1;
    UsbProfile = 1;
    Repeat = 55;
    BarLine = 6;
    ResetEnvironment();
    EXPECT_EQ(BarLine, 2);
    EXPECT_EQ(Contrast, 75);
    EXPECT_EQ(QxButtonStyle, 0);
    EXPECT_EQ(QxFontStyle, 0);
    // Reset takes the Reset column: KeyRepeat gets 1, though its Default is 0.
    EXPECT_EQ(KeyRepeat, 1);
    EXPECT_EQ(DirectInput, 1);
    EXPECT_EQ(Repeat, 0);
    EXPECT_EQ(UsbProfile, 0);
    EXPECT_EQ(CalcMode, 2);
    EXPECT_EQ(CmaFig[0], 4);
    EXPECT_EQ(DecOut[2], 12);
    // Not touched: the TIME column and the run-time entries.
    EXPECT_EQ(IntIn[4], 28);
    EXPECT_EQ(TitleVisible, 1);
}

TEST(SettingsBlock, EnsureInRangeKeepsInsideValues)
{
    int16_t v = 0;
    // The arguments are value, fallback, low and high. The value is changed in place, and an
    // outside value becomes the fallback instead of the nearest limit: -1 gives 75, not 0.
    EnsureInRange(v, 75, 0, 100);
    EXPECT_EQ(v, 0);
    v = -1;
    EnsureInRange(v, 75, 0, 100);
    EXPECT_EQ(v, 75);
    v = 101;
    EnsureInRange(v, 75, 0, 100);
    EXPECT_EQ(v, 75);
}
