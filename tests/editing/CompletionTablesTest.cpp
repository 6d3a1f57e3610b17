// The character-code table and the keyword list that word completion draws from.
#include <gtest/gtest.h>

#include "common/services/EditingServices.h"
#include "common/Settings.h"
#include "editing/CompletionLists.h"
#include "editing/CompletionTables.h"
#include "editing/InstallEditingServices.h"
#include "editing/Snippets.h"
#include "formula/Literals.h"
#include "support/QStringPrinting.h"

namespace {

// Each block holds 158 entries: codes 32 to 126 at offsets 0 to 94, then 161 to 223 at offsets 95
// to 157. The blocks follow one another as decimal, hexadecimal, octal and binary, so one code
// recurs every 158 entries: "A" (65) has offset 65 - 32 = 33 and stands at 33, 191, 349 and 507.
TEST(CompletionTables, CharCodeTableHoldsFourBlocksOfTheSameCodes)
{
    BuildCharCodeTable();
    // This is the last index of one block, not of the whole table, which ends at 4 * 158 - 1 =
    // 631.
    EXPECT_EQ(CharCodeLast, 157);
    const struct {
        int index;
        const char16_t* text;
    } cases[] = {
        {0, u"@32[ ]"},         {33, u"@65[A]"},         {59, u"@91[[]"},         {61, u"@93[]]"},
        {94, u"@126[~]"},       {95, u"@161[｡]"},        {157, u"@223[ﾟ]"},       {158, u"@&h20[ ]"},
        {191, u"@&h41[A]"},     {252, u"@&h7E[~]"},      {253, u"@&hA1[｡]"},      {315, u"@&hDF[ﾟ]"},
        {316, u"@&o40[ ]"},     {349, u"@&o101[A]"},     {473, u"@&o337[ﾟ]"},     {474, u"@&b100000[ ]"},
        {507, u"@&b1000001[A]"}, {568, u"@&b1111110[~]"}, {630, u"@&b11011110[ﾞ]"}, {631, u"@&b11011111[ﾟ]"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CharCodeTable[c.index], QString::fromUtf16(c.text)) << c.index;
    EXPECT_TRUE(CharCodeTable[632].isEmpty());
    // A second build writes the same texts.
    BuildCharCodeTable();
    EXPECT_EQ(CharCodeTable[474], QStringLiteral("@&b100000[ ]"));
}

// The table is global and another test may have filled it, so it is emptied first; otherwise the
// check after the hook call could not tell a postponed build from an immediate one.
TEST(CompletionTables, TheTableTheProgramAsksForIsFilledWhenTheCompletionFirstReadsIt)
{
    InstallEditingServices();
    // Codes are offered only with a FunctionLevel other than 0, and CalcMode 2 selects the decimal
    // forms, which leaves a single match for "@65".
    FunctionLevel = 1;
    CalcMode = 2;
    for (QString& entry : CharCodeTable)
        entry.clear();
    CharCodeLast = 0;
    // As the main window's load asks for it: nothing is made yet.
    EditingHooks().BuildCharCodeTable();
    EXPECT_TRUE(CharCodeTable[33].isEmpty());
    // The first completion of a code has the whole table.
    EXPECT_EQ(CollectCompletions(0, QStringLiteral("@65")).Items, QStringList{QStringLiteral("@65[A]")});
    EXPECT_EQ(CharCodeLast, 157);
    // The last binary entry shows that all four blocks were filled, not just the decimal one being
    // read.
    EXPECT_EQ(CharCodeTable[631], QStringLiteral("@&b11011111[ﾟ]"));
}

TEST(CompletionTables, KeywordListHasItsFixedLayout)
{
    BuildKeywordList();
    EXPECT_EQ(KeywordList.size(), 2161);
    // Each line break ends one entry, so 221 breaks give indexes 0 to 220. The leading break makes
    // entry 0 empty and the doubled one at the end makes entry 220 empty.
    EXPECT_EQ(KeywordList.count(QStringLiteral("\r\n")), 221);
    EXPECT_TRUE(KeywordList.startsWith(QStringLiteral("\r\nDate.\r\n")));
    EXPECT_TRUE(KeywordList.endsWith(QStringLiteral("..5.Pattern\r\n\r\n")));
    EXPECT_EQ(LastKeyword, 220);
    const struct {
        int index;
        const char16_t* text;
    } cases[] = {
        {0, u""},           {1, u"Date."},        {4, u"...Date"},         {5, u"Time."},
        {28, u"..Dice2"},   {29, u"Weekday."},    {37, u"日付."},          {62, u"..ｻｲｺﾛ2"},
        {63, u"曜日."},     {71, u"Random.6."},   {72, u"..6.Random"},     {112, u"..Year.Random"},
        {115, u"Random.Weekday.."}, {116, u"...Weekday.Random"}, {117, u"ﾗﾝﾀﾞﾑ.6."},
        {152, u"...曜日.ﾗﾝﾀﾞﾑ"}, {153, u"Global."}, {160, u"U."},          {161, u"&B"},
        {165, u"Ref "},     {166, u"If"},         {174, u".....If"},       {175, u"Then"},
        {185, u"ElseIf.5."}, {190, u"EndIf"},     {191, u"Func"},          {201, u"ErrMessage.Print "},
        {208, u"..Count"},  {209, u"Pattern"},    {219, u"..5.Pattern"},   {220, u""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KeywordTable[c.index], QString::fromUtf16(c.text)) << c.index;
    EXPECT_TRUE(KeywordTable[221].isEmpty());

    // The list is the script's reserved words: a whole line, in any case or width.
    EXPECT_EQ(IsReservedWord(QStringLiteral("if")), 1);
    EXPECT_EQ(IsReservedWord(QStringLiteral("ＤＡＴＥ．")), 1);
    // "dat" only begins the line "Date.", and a partial line does not count.
    EXPECT_EQ(IsReservedWord(QStringLiteral("dat")), 0);
}

TEST(CompletionTables, SplitKeywordListTakesOnlyEndedLines)
{
    SplitKeywordList(QStringLiteral("no line break"));
    EXPECT_EQ(LastKeyword, -1);
    // Three breaks end three entries: an empty one, "a" and "b". The unended "tail" is dropped.
    SplitKeywordList(QStringLiteral("\r\na\r\nb\r\ntail"));
    EXPECT_EQ(LastKeyword, 2);
    EXPECT_EQ(KeywordTable[1], QStringLiteral("a"));
    EXPECT_EQ(KeywordTable[2], QStringLiteral("b"));
    // A longer list stops after entry 300.
    QString many;
    for (int i = 0; i < 400; ++i)
        many += QString::number(i) + QStringLiteral("\r\n");
    SplitKeywordList(many);
    // Entries 0 to 300 are kept, 301 in all; the remaining 99 lines are ignored.
    EXPECT_EQ(LastKeyword, 300);
    EXPECT_EQ(KeywordTable[300], QStringLiteral("300"));
}

}  // namespace
