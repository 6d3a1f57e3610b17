/*
 * Checks how keyboard shortcuts travel between text, key tables and an ini file. Each command has
 * two key slots, and a slot pairs a shift value with a key code. ParseKeyPair reads text into the
 * slots, KeyPairText and GetKeyText turn them back into text for files and for menus, and
 * ReadKeyTable and WriteKeyTable move whole tables through a profile section. The tests rely on
 * the default table, on zero meaning an empty slot, and on both slots being set anew by each read.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "CompanionFixture.h"
#include "companion/core/CommandTable.h"
#include "platform/profile/Profile.h"

using namespace companion;

namespace {

class CommandTableTest : public CompanionFixture {
protected:
    // The first and second key of the commands, indexed by command number. The braces start them
    // as zeros, that is without keys.
    KeySlots a{};
    KeySlots b{};
};

}  // namespace

TEST_F(CommandTableTest, DefaultValuesParseToTheDefaultPairs)
{
    for (int i = 0; i < CommandCount; ++i) {
        // The defaults exist as text, as key values and as the outcome of ResetKeyTable, and all
        // three must agree. The comparison after the loop also needs each call to leave the slots
        // of other commands alone, because the table is filled one command at a time.
        ParseKeyPair(QString::fromLatin1(CommandTable[i].DefaultValue), i, a, b);
        EXPECT_EQ(a[i], CommandTable[i].DefaultA) << CommandTable[i].Word;
        EXPECT_EQ(b[i], CommandTable[i].DefaultB) << CommandTable[i].Word;
    }
    KeySlots resetA{};
    KeySlots resetB{};
    ResetKeyTable(resetA, resetB);
    EXPECT_EQ(resetA, a);
    EXPECT_EQ(resetB, b);
}

TEST_F(CommandTableTest, WrittenNotation)
{
    ResetKeyTable(a, b);
    // The first key, one space, then the second key. The space stays when the second slot is
    // empty, as in "S " or "Alt+Alt ".
    const struct {
        int command;
        const char* text;
    } cases[] = {
        {0, "0 T0"},          {10, "Home Ctrl+Y"},   {12, "Shift+Add TAdd"},
        {16, "TEqu Shift+Sub"}, {32, "Alt+Alt "},    {44, "↑ Ctrl+E"},
        {60, "F10 SC+0"},     {62, "\\ Ctrl+TDiv"},  {19, "S "},
        {36, "BackSpace Ctrl+H"}, {63, "Shift+5 Ctrl+TSub"}, {33, "Ctrl+F1 CA+T1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KeyPairText(c.command, a, b), QString::fromUtf8(c.text)) << c.command;
}

TEST_F(CommandTableTest, ReadingValues)
{
    // Reading ignores case and accepts "SFT+" as well as "Shift+". Shift values add up as bits: 1,
    // 2 for Ctrl and 4 for Alt, so "SCA+" is 7. A prefix with nothing behind it gives an empty
    // slot, but a prefix with an unknown name keeps its shift value with code 0. In "A B C" the
    // first key is read and the second slot stays empty.
    const struct {
        const char* value;
        KeyAssign slotA;
        KeyAssign slotB;
    } cases[] = {
        {"SFT+ADD TADD", {1, 187}, {0, 107}},
        {"sft+add tadd", {1, 187}, {0, 107}},
        {"Shift+Add TAdd", {1, 187}, {0, 107}},
        {"ALT+ALT", {4, 18}, {0, 0}},
        {"CTRL+", {0, 0}, {0, 0}},
        {"SFT+XYZ", {1, 0}, {0, 0}},
        {"A B C", {0, 65}, {0, 0}},
        {"1 ", {0, 0}, {0, 0}},
        {"", {0, 0}, {0, 0}},
        {"GRPH+ROLLUP yen", {4, 34}, {0, 220}},
        {"SCA+F12 NO+EXPONENT", {7, 123}, {0, 222}},
        {"F1 FA", {0, 112}, {0, 128}},
        {"← DOWN", {0, 37}, {0, 40}},
        {"(@) (\\)", {0, 192}, {0, 226}},
        {": HELP", {0, 0}, {0, 35}},
    };
    for (const auto& c : cases) {
        // Every row uses command 5 again, so an expected empty slot also shows that the keys of
        // the row before were overwritten; "CTRL+" comes right after a row that filled slot A.
        ParseKeyPair(QString::fromUtf8(c.value), 5, a, b);
        EXPECT_EQ(a[5], c.slotA) << c.value;
        EXPECT_EQ(b[5], c.slotB) << c.value;
    }
    EXPECT_EQ(KeyCodeName(58), QStringLiteral(":"));
    // A code without a name gives an empty text. The round trip test uses this same code to show
    // what happens to such a key in a file.
    EXPECT_EQ(KeyCodeName(91), QString());
    EXPECT_EQ(ShiftPrefix(8), QString());
    EXPECT_EQ(ParseShiftName(QStringLiteral("bogus")), 0);
}

TEST_F(CommandTableTest, KeyTextsForMenusAndHints)
{
    ResetKeyTable(a, b);
    EXPECT_EQ(GetKeyText(12, a, b), QStringLiteral("[Shift+Add][TAdd]"));
    EXPECT_EQ(GetKeyText(22, a, b), QStringLiteral("[T]"));
    EXPECT_EQ(GetKeyText(44, a, b), QString::fromUtf8("[↑][Ctrl+E]"));
    // An empty slot is left out completely, brackets included, so a command with just a second key
    // shows "[F]" and one without keys shows nothing.
    a[5] = {};
    b[5] = {};
    EXPECT_EQ(GetKeyText(5, a, b), QString());
    b[5] = {0, 70};
    EXPECT_EQ(GetKeyText(5, a, b), QStringLiteral("[F]"));
    // A slot counts as filled when it has a shift value, even if its key code is 0.
    a[5] = {1, 0};
    EXPECT_EQ(GetKeyText(5, a, b), QStringLiteral("[Shift+][F]"));

    EXPECT_EQ(GetHintKeyText(22, a, b), QStringLiteral("[T]"));
    // Hints follow two separate settings, one for the key and one for the memo; switching one off
    // empties its text.
    EnvSettings.KeyVsbl = 0;
    EXPECT_EQ(GetHintKeyText(22, a, b), QString());
    EXPECT_EQ(MemoHintText(QStringLiteral("memo")), QStringLiteral("memo"));
    EnvSettings.MemoVsbl = 0;
    EXPECT_EQ(MemoHintText(QStringLiteral("memo")), QString());
}

TEST_F(CommandTableTest, CommandListsAndGroups)
{
    std::array<int16_t, CommandCount> indexes{};
    std::array<QString, CommandCount> names{};
    // List 0 is sorted by the position stored in the table: entry 68 is command 24 because that
    // command has position 68.
    GetCommandList(0, indexes, names);
    EXPECT_EQ(indexes[10], 59);
    EXPECT_EQ(indexes[68], 24);
    EXPECT_EQ(names[0], QString::fromUtf8("０入力"));
    // Every command sits at the position the table gives it.
    for (int p = 0; p < CommandCount; ++p)
        EXPECT_EQ(CommandTable[indexes[p]].Position, p) << p;
    // List 1 goes by command number, so entry 24 is command 24 itself.
    GetCommandList(1, indexes, names);
    EXPECT_EQ(indexes[24], 24);
    EXPECT_EQ(names[62], QString::fromUtf8("整数除算｢\\｣"));
    // Fills in a value no list contains, to show that an unknown list number leaves the arrays as
    // they were.
    indexes.fill(-5);
    GetCommandList(2, indexes, names);
    EXPECT_EQ(indexes[0], -5);

    EXPECT_EQ(CommandGroupLabel(0), QString::fromUtf8("入力"));
    EXPECT_EQ(CommandGroupLabel(15), QString::fromUtf8("入力"));
    EXPECT_EQ(CommandGroupLabel(16), QString::fromUtf8("演算子"));
    EXPECT_EQ(CommandGroupLabel(32), QString::fromUtf8("ﾒﾆｭｰﾎﾞｯｸｽ"));
    EXPECT_EQ(CommandGroupLabel(68), QString::fromUtf8("その他"));
}

TEST_F(CommandTableTest, KeyTableRoundTripThroughAFile)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("keys.ini"));
    // A missing section gives the defaults.
    ReadKeyTable(QStringLiteral("KEYBOARD"), file, a, b);
    KeySlots defaultA{};
    KeySlots defaultB{};
    ResetKeyTable(defaultA, defaultB);
    EXPECT_EQ(a, defaultA);
    EXPECT_EQ(b, defaultB);

    WriteKeyTable(QStringLiteral("KEYBOARD"), file, a, b);
    // The default passed here is empty, so the expected text can come from nowhere but the file.
    EXPECT_EQ(platform::GetPrivateProfileString(QStringLiteral("KEYBOARD"), QStringLiteral("ADD"),
                                                QString(), 99, file),
              QStringLiteral("Shift+Add TAdd"));
    QFile raw(file);
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    const QString content = QString::fromUtf8(raw.readAll());
    // The raw text shows that the line ends right after the S, without the space KeyPairText
    // leaves behind a lone first key. Either kind of line end is accepted.
    EXPECT_TRUE(content.contains(QStringLiteral("SIGNFLAG=S\r\n")) ||
                content.contains(QStringLiteral("SIGNFLAG=S\n")));
    KeySlots readA{};
    KeySlots readB{};
    ReadKeyTable(QStringLiteral("KEYBOARD"), file, readA, readB);
    EXPECT_EQ(readA, a);
    EXPECT_EQ(readB, b);

    // A slot-B-only command comes back in slot A; a key without a name is lost; an empty
    // entry gives two empty slots.
    a[3] = {};
    b[3] = {0, 70};
    // Code 91 has no name, so nothing readable can be written for it.
    a[4] = {0, 91};
    b[4] = {};
    WriteKeyTable(QStringLiteral("KEYBOARD"), file, a, b);
    ReadKeyTable(QStringLiteral("KEYBOARD"), file, readA, readB);
    // The extra parentheses keep the comma inside the braces from splitting the macro argument.
    EXPECT_EQ(readA[3], (KeyAssign{0, 70}));
    EXPECT_EQ(readB[3], KeyAssign{});
    EXPECT_EQ(readA[4], KeyAssign{});
    EXPECT_EQ(readB[4], KeyAssign{});
}
