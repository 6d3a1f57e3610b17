// Clipboard copy formats and paste parsing.
#include "KeypadFixture.h"

namespace {

// The rows below fill these fields by position, so a new field or a changed order has to be
// carried through all of them.
struct CopyCase {
    const char* Name;
    int16_t Form, Size, Head, Foot, AddEnbl, SpcEnbl, Space, SpcMode;
    const char* Value;
    int16_t Mode;
    const char* Copied;
};

// The test library finds this overload by the argument's type and prints the case name instead of
// the raw bytes of the struct.
void PrintTo(const CopyCase& c, std::ostream* os)
{
    *os << c.Name;
}

class CopyFormat : public KeypadTest, public ::testing::WithParamInterface<CopyCase> {};

TEST_P(CopyFormat, CopyResult)
{
    const CopyCase& c = GetParam();
    // The tables are set up before the settings are assigned, so the set-up cannot overwrite the
    // values of the case.
    InitClipTables();
    ClipForm = c.Form;
    ClipSize = c.Size;
    ClipHead = c.Head;
    ClipFoot = c.Foot;
    ClipAddEnbl = c.AddEnbl;
    ClipSpcEnbl = c.SpcEnbl;
    ClipSpace = c.Space;
    ClipSpcMode = c.SpcMode;
    CalcMode = c.Mode;
    TimeMode = 3;
    St().RegInp = S(c.Value);
    // "NUM" marks RegInp as the current entry, which is what the copy takes. After "=" the result
    // is copied instead, as the next test shows.
    St().LastInpMode = S("NUM");
    QString none;
    CopyResult(0, none);
    EXPECT_EQ(platform::shell::ClipboardText(), S(c.Copied));
}

// Form 0 copies the bare number and ignores head, foot and filling. The fill width counts "円" as
// two columns: "\1,000,000円" takes 12, so a width of 16 adds 4 blanks. SpcMode 1 puts the blanks
// behind the number, and a width that is too small cuts nothing. Large digits are full width, but
// the comma stays narrow.
INSTANTIATE_TEST_SUITE_P(
    Formats, CopyFormat,
    ::testing::Values(
        CopyCase{"value", 0, 0, 1, 0, 0, 0, 0, 0, "1000000", ModeDec, "1000000"},
        CopyCase{"form", 1, 0, 1, 0, 0, 0, 0, 0, "1000000", ModeDec, "1,000,000"},
        CopyCase{"headfoot", 1, 0, 1, 1, 1, 0, 0, 0, "1000000", ModeDec, "\\1,000,000円"},
        CopyCase{"large", 1, 1, 1, 1, 1, 0, 0, 0, "1000000", ModeDec, "￥１,０００,０００円"},
        CopyCase{"filled", 1, 0, 1, 1, 1, 1, 16, 0, "1000000", ModeDec, "    \\1,000,000円"},
        CopyCase{"filledright", 1, 0, 0, 0, 0, 1, 12, 1, "1000000", ModeDec, "1,000,000   "},
        CopyCase{"toowide", 1, 0, 0, 0, 0, 1, 4, 0, "1000000", ModeDec, "1,000,000"},
        CopyCase{"enter", 1, 0, 0, 9, 1, 0, 0, 0, "1000000", ModeDec, "1,000,000\r\n"},
        CopyCase{"valueignoresheadfoot", 0, 0, 1, 1, 1, 1, 16, 0, "1000000", ModeDec, "1000000"},
        CopyCase{"largevalue", 0, 1, 0, 0, 0, 0, 0, 0, "-25", ModeDec, "－２５"},
        CopyCase{"typedpoint", 0, 0, 0, 0, 0, 0, 0, 0, "12.", ModeDec, "12"},
        CopyCase{"minuspoint", 0, 0, 0, 0, 0, 0, 0, 0, "-.5", ModeDec, "-0.5"},
        CopyCase{"time", 1, 0, 0, 0, 0, 0, 0, 0, "1d2h", ModeTime, "1日2時間 "},
        CopyCase{"hex", 1, 0, 0, 0, 0, 0, 0, 0, "FFFF", ModeHex, "FF,FF"}));

TEST_F(KeypadTest, CopyOfTheAccumulatorAfterAnOperator)
{
    InitClipTables();
    Keys("1 2 + 3 0 =");
    QString none;
    CopyResult(0, none);
    EXPECT_EQ(platform::shell::ClipboardText(), S("42"));
    // With 1 as first argument the copy uses the given text, not the result, and cleans it in
    // place: blanks and commas are gone from the variable too.
    QString given = S(" 1,234 ");
    CopyResult(1, given);
    EXPECT_EQ(given, S("1234"));
    EXPECT_EQ(platform::shell::ClipboardText(), S("1234"));
}

TEST_F(KeypadTest, CopyCheckedMemoriesOrTheSelectedOne)
{
    InitClipTables();
    Keys("1 M1 C 2 2 M2 C 3 M3 C");
    // MemRow counts from 0, so row 1 is M2. It is used while no memory is checked; otherwise the
    // checked ones are copied, joined by a blank.
    MemRow = 1;
    CopyCheckedMem(MemRow);
    EXPECT_EQ(platform::shell::ClipboardText(), S("22"));
    Keys("CHK1 CHK3");
    CopyCheckedMem(MemRow);
    EXPECT_EQ(platform::shell::ClipboardText(), S("1 3"));
    // Pressing the same check keys again removes the marks. Row 4 is an empty memory, so the
    // clipboard ends up empty.
    Keys("CHK1 CHK3");
    MemRow = 4;
    CopyCheckedMem(MemRow);
    EXPECT_EQ(platform::shell::ClipboardText(), S(""));
}

TEST_F(KeypadTest, CheckedMemoriesWithTheEnterFootKeepTheirLineBreaksAndErrorCopiesAsIs)
{
    InitClipTables();
    Keys("1 M1 C 3 M3 C CHK1 CHK3");
    ClipForm = 1;
    ClipAddEnbl = 1;
    ClipHead = 0;
    ClipFoot = 9;  // "Enter"
    CopyCheckedMem(MemRow);
    // The "Enter" foot ends each value with a line break, and no joining blank is put between
    // them.
    EXPECT_EQ(platform::shell::ClipboardText(), S("1\r\n3\r\n"));
    Keys("1 / 0 =");
    QString none;
    CopyResult(0, none);
    EXPECT_EQ(platform::shell::ClipboardText(), S("?\r\n"));
}

TEST_F(KeypadTest, SwitchingTheFormatRecopiesTheResult)
{
    InitClipTables();
    Keys("1 2 3 4");
    // The command switches the setting and copies again at once, so the clipboard changes without
    // a copy key. The size switch below keeps this format.
    RunKeyCommand(92);  // ClipForm
    EXPECT_EQ(ClipForm, 1);
    EXPECT_EQ(platform::shell::ClipboardText(), S("1,234"));
    RunKeyCommand(93);  // ClipSize
    EXPECT_EQ(platform::shell::ClipboardText(), S("１,２３４"));
}

struct PasteCase {
    int16_t Mode;
    const char* Text;
    const char* Passed;
};

class PasteFilter : public KeypadTest, public ::testing::WithParamInterface<PasteCase> {};

TEST_P(PasteFilter, PreparedCharacters)
{
    CalcMode = GetParam().Mode;
    // PreparePastedText reports an exponent through this flag, and none of these texts may set it.
    bool exponent = false;
    EXPECT_EQ(PreparePastedText(S(GetParam().Text), exponent), S(GetParam().Passed));
    EXPECT_FALSE(exponent);
}

// Characters that do not fit the mode are dropped one by one, not the whole text: binary "1021"
// gives "101". Only the first point counts, so "1.2.3" becomes "1.23", and a "-" inside the number
// is skipped. Clock times get their units from the right, so "12:34" is minutes and seconds, while
// "1:02:03" starts with hours.
INSTANTIATE_TEST_SUITE_P(
    Texts, PasteFilter,
    ::testing::Values(PasteCase{ModeDec, "\\1,234.5円", "1234.5"}, PasteCase{ModeDec, "1.2.3", "1.23"},
                      PasteCase{ModeDec, "-12-3", "-123"}, PasteCase{ModeDec, "１２３", "123"},
                      PasteCase{ModeHex, "ff", "FF"}, PasteCase{ModeBin, "1021", "101"},
                      PasteCase{ModeOct, "1289", "12"},
                      PasteCase{ModeTime, "2時間30分", "2h30m"},
                      PasteCase{ModeTime, "1:02:03", "1h02m03s"},
                      PasteCase{ModeTime, "12:34", "12m34s"},
                      PasteCase{ModeTime, "3 day 4 hour", "3d4h"}));

TEST_F(KeypadTest, PasteToEntryAppliesTheEntryRules)
{
    platform::shell::SetClipboardText(S("\\1,234.5円"));
    Keys("PASTE");
    EXPECT_EQ(St().RegInp, S("1234.5"));
    EXPECT_EQ(St().LastInpMode, S("NUM"));
    EXPECT_EQ(ShownDisplayText, S("1,234.5 "));
    PasteToEntry(1, S("9876543210987654"));
    EXPECT_EQ(St().RegInp, S("987654321098"));  // the IntIn limit drops the rest
    // One undo takes back the whole paste, not just its last character.
    Keys("UNDO");
    EXPECT_EQ(St().RegInp, S("1234.5"));
}

TEST_F(KeypadTest, PastedZeroInBinaryStaysTheEntry)
{
    SwitchBase(ModeBin);
    // A lone zero has to remain as the entry, although a leading zero is dropped when another
    // digit follows: the "01" pasted below leaves "1".
    PasteToEntry(1, S("0"));
    EXPECT_EQ(St().RegInp, S("0"));
    EXPECT_EQ(ShownDisplayText, S("0."));
    PasteToEntry(1, S("01"));
    EXPECT_EQ(St().RegInp, S("1"));
}

TEST_F(KeypadTest, PasteLooksAtTheFirst300CharactersOnly)
{
    bool exponent = false;
    // The "1" is character 300 and the "2" is character 301, so just the "1" is looked at; the
    // filler is dropped.
    const QString text = QString(299, QLatin1Char('x')) + S("12");
    EXPECT_EQ(PreparePastedText(text, exponent), S("1"));
}

TEST_F(KeypadTest, PasteInTimeModeBuildsTheTimeEntry)
{
    SwitchBase(ModeTime);
    // The Japanese units are changed to "h" and "m" before the text goes through the entry rules
    // of the TIME keypad.
    PasteToEntry(1, S("2時間30分"));
    EXPECT_EQ(St().RegInp, S("2h30m"));
}

TEST_F(KeypadTest, TimeValueOfAMemoryPasteKeepsTheUnitOrder)
{
    CalcMode = ModeTime;
    struct Case {
        const char* Value;
        const char* Key;
        const char* After;
    };
    // A unit that directly follows another replaces it, so "2h" and "m" give "2m". After digits it
    // has to be smaller than the last one: "1m5" takes "s" but ignores "d", "h" and "m". A lone
    // "0" or "." gives way to the next digit.
    const Case cases[] = {{"2h", "h", "2h"},   {"2h", "m", "2m"},  {"1m5", "d", "1m5"},
                          {"1m5", "h", "1m5"}, {"1m5", "m", "1m5"}, {"1m5", "s", "1m5s"},
                          {"2h3", "d", "2h3"}, {"", "h", ""},       {"", "0", "0"},
                          {"0", "5", "5"},     {".", "5", "5"}};
    for (const Case& c : cases) {
        QString v = S(c.Value);
        AppendTimeText(S(c.Key), v);
        EXPECT_EQ(v, S(c.After)) << c.Value << " + " << c.Key;
    }
}

TEST_F(KeypadTest, ExponentPaste)
{
    // In this mode the "e+30" is kept as an exponent and written with a capital E.
    ExponentMode = 1;
    PasteToEntry(1, S("1.5e+30"));
    EXPECT_EQ(St().RegInp, S("1.5E+30"));
    // The exponent is read to two digits, so 500 counts as 50. Text without a number gives 0.
    EXPECT_DOUBLE_EQ(ParseExponentNumber(S("1e+500")), 1e50);
    EXPECT_DOUBLE_EQ(ParseExponentNumber(S("2.5E-3")), 2.5e-3);
    EXPECT_DOUBLE_EQ(ParseExponentNumber(S("abc")), 0);
}

TEST_F(KeypadTest, PasteIntoMemoriesByTheirOperatorMarks)
{
    // M1 holds 5 and OPR1 sets its operator mark, so the pasted 3 is added to it and gives 8
    // instead of replacing it.
    Keys("5 M1 C OPR1");
    platform::shell::SetClipboardText(S("3"));
    RunKeyCommand(118);  // memory paste into the selected row (none checked)
    EXPECT_EQ(St().MemReg[0], S("8"));
    // Once memories are checked, the paste goes to these and the selected row keeps its 8. The
    // sign in "+7" is not stored.
    Keys("CHK2 CHK3");
    platform::shell::SetClipboardText(S("+7"));
    RunKeyCommand(118);
    EXPECT_EQ(St().MemReg[0], S("8"));
    EXPECT_EQ(St().MemReg[1], S("7"));
    EXPECT_EQ(St().MemReg[2], S("7"));
    Keys("UNDO");
    // Undo brings back the single blank that stands for an empty memory.
    EXPECT_EQ(St().MemReg[1], S(" "));
}

}  // namespace
