// Automatic formatting of formula lines and the line normaliser of the single-line box.
#include "DriverFixture.h"
#include "formula/AutoFormat.h"
#include "formula/OperatorTokens.h"

namespace {

// One formula line as typed and the text AutoFormatLine must give for it. A pair with equal sides
// states that the line has to come back unchanged.
struct FormatCase {
    const char* Input;
    const char* Output;
};

// Formats under whatever flags the caller has set just before, so the same input can be expected
// differently further down a test. The error record is cleared per case, so that a flag raised by
// one input cannot fail the next.
void ExpectFormats(std::initializer_list<FormatCase> cases)
{
    for (const FormatCase& c : cases) {
        ClearCalcError(CalcErr);
        EXPECT_EQ(AutoFormatLine(S(c.Input)), S(c.Output)) << "input: " << c.Input;
        EXPECT_EQ(CalcErr.Flag, 0) << "input: " << c.Input;
    }
}

}  // namespace

TEST_F(DriverTest, AutoFormatSpacesOperatorsAndDropsMisplacedOnes)
{
    // A minus after an operator or at the start is a sign and stays against its number, as in 3 *
    // -2. Of two operators in a row such as +* the later one wins, and an operator with no left
    // operand goes: (*5) becomes (5).
    ExpectFormats({
        {"", ""},
        {"1+2", "1 + 2"},
        {"1+2*(3-4)", "1 + 2 * (3 - 4)"},
        {"x=5", "x = 5"},
        {"x+=1", "x += 1"},
        {"-2+3", "-2 + 3"},
        {"3*-2", "3 * -2"},
        {"1+-2", "1 + -2"},
        {"3+*2", "3 * 2"},
        {"(+5)", "(5)"},
        {"(*5)", "(5)"},
        {"*5", "5"},
        {"a;b", "a; b"},
        {"x>=1", "x> = 1"},
        {"1 + 2", "1 + 2"},
        {"sin(30)+cos(60)", "sin(30) + cos(60)"},
        {"==", "=="},
    });
}

TEST_F(DriverTest, AutoFormatWordAndShiftOperators)
{
    const QString andTok = Tk(Tok::And), shl = Tk(Tok::Shl), mod = Tk(Tok::Mod);
    // The And token gets no spaces put round it, while the shift token below is spaced like a sign
    // operator.
    EXPECT_EQ(AutoFormatLine(S("5") + andTok + S("3")), S("5") + andTok + S("3"));
    EXPECT_EQ(AutoFormatLine(andTok + S("3")), S("3"));
    EXPECT_EQ(AutoFormatLine(S("(") + mod + S("3)")), S("(3)"));
    EXPECT_EQ(AutoFormatLine(S("1") + shl + S("2")), S("1 ") + shl + S(" 2"));
}

TEST_F(DriverTest, AutoFormatPercent)
{
    // In mode 0 the percent sign is an operator between two numbers and is spaced on both sides;
    // in mode 1 it belongs to the number before it, so 5%*2 keeps 5% together.
    MFPercentMode = 0;
    ExpectFormats({{"7%3", "7 % 3"}});
    MFPercentMode = 1;
    ExpectFormats({{"5%*2", "5% * 2"}, {"50%", "50%"}});
}

TEST_F(DriverTest, AutoFormatRewritesNumbers)
{
    ExpectFormats({
        {"007", "7"},
        {"1.50", "1.5"},
        {".5", "0.5"},
        {"2.", "2"},
        {"12.000+0.250", "12 + 0.25"},
        {".", "."},
    });
}

TEST_F(DriverTest, AutoFormatGroupsDigitsWithCmaFormula)
{
    // CmaFig[2] is the group size for decimal digits and CmaFormula switches the grouping on. The
    // size alone must change nothing, hence the first case with the switch off.
    CmaFig[2] = 3;
    CmaFormula = 0;
    ExpectFormats({{"1234567.5", "1234567.5"}});
    CmaFormula = 1;
    ExpectFormats({{"1234567.5", "1,234,567.5"}, {"1234*2", "1,234 * 2"}});
}

TEST_F(DriverTest, AutoFormatLeavesDigitsOfNamesAlone)
{
    // Digits that continue a name are part of the name: the formula keeps naming x01.
    for (int16_t octal : {0, 1}) {
        // Oct_Flag decides whether leading zeros of a number are kept, so both settings are run:
        // neither may turn x01 into x1, which would be another variable.
        Oct_Flag = octal;
        ExpectFormats({{"x01", "x01"}, {"x01+1", "x01 + 1"}, {"a2.50*3", "a2.50 * 3"},
                       {"変数01", "変数01"}, {"sum(x007)", "sum(x007)"}});
    }
    CmaFormula = 1;
    CmaFig[2] = 3;
    ExpectFormats({{"abc12345", "abc12345"}});
    // A number behind an operator word or a shift operator is no part of a name.
    const QString andTok = Tk(Tok::And), shl = Tk(Tok::Shl), mod = Tk(Tok::Mod);
    // Grouping is still on here, so the comma in 1,234 shows that the digits after the token were
    // taken as a number.
    EXPECT_EQ(AutoFormatLine(S("5") + andTok + S("1234")), S("5") + andTok + S("1,234"));
    EXPECT_EQ(AutoFormatLine(S("1") + shl + S("1234")), S("1 ") + shl + S(" 1,234"));
    EXPECT_EQ(NormalizeFormula(S("7 mod 1000000")), S("7 Mod 1,000,000"));
}

TEST_F(DriverTest, AutoFormatLeavesAnInvalidNumberAsTyped)
{
    // "1.2.3" must reach the evaluation as typed so that the engine reports it.
    CmaFormula = 1;
    // With grouping on, 1234.5.6 would gain a comma if its first part were treated as a number on
    // its own.
    CmaFig[2] = 3;
    ExpectFormats({{"1.2.3", "1.2.3"}, {"1.2.3+1", "1.2.3 + 1"}, {"1234.5.6", "1234.5.6"}});
}

TEST_F(DriverTest, AutoFormatLiteralsOfOtherBases)
{
    Oct_Flag = 1;
    ExpectFormats({{"007", "007"}});
    Oct_Flag = 0;

    Hex_Flag = 1;
    // The part after the point is dropped from a hexadecimal literal: &h1f.8 gives &h1f.
    ExpectFormats({{"&h1f.8", "&h1f"}, {"&hff+1", "&hff + 1"}});
    CmaFormula = 1;
    // Hexadecimal digits have their own group size: with 2, 1f2f is cut into 1f,2f. Binary digits
    // below use CmaFig[0] in the same way, with 4.
    CmaFig[3] = 2;
    ExpectFormats({{"&h1f2f", "&h1f,2f"}});

    Bin_Flag = 1;
    CmaFig[0] = 4;
    ExpectFormats({{"&b10110011", "&b1011,0011"}});
}

TEST_F(DriverTest, AutoFormatKeepsTheFormatMarkAtTheEndOfANumber)
{
    const QString mark = Tk(FormatMark);
    // A mark typed inside a number moves behind its last digit, so 1, mark, 00 becomes 100 and
    // then the mark. A mark in front of the number stays there, and the minus after it is still a
    // sign.
    EXPECT_EQ(AutoFormatLine(S("1") + mark + S("00+1")), S("100") + mark + S(" + 1"));
    EXPECT_EQ(AutoFormatLine(mark + S("-2-1")), mark + S("-2 - 1"));
}

TEST_F(DriverTest, NormalizeFormulaSpellsAndSpacesEachLine)
{
    // With grouping off, commas typed in a number are removed: 1,234+1 gives 1234 + 1. The last
    // case switches grouping on and gets the comma back.
    CmaFormula = 0;
    EXPECT_EQ(NormalizeFormula(S("1+2")), S("1 + 2"));
    EXPECT_EQ(NormalizeFormula(S("１＋２×３")), S("1 + 2 * 3"));
    EXPECT_EQ(NormalizeFormula(S("1,234+1")), S("1234 + 1"));
    EXPECT_EQ(NormalizeFormula(S("5 and 3")), S("5 And 3"));
    EXPECT_EQ(NormalizeFormula(S("1<<2")), S("1 << 2"));
    EXPECT_EQ(NormalizeFormula(S("7 mod 2")), S("7 Mod 2"));
    EXPECT_EQ(NormalizeFormula(S("x=1+1 'sum")), S("x = 1 + 1 'sum"));
    EXPECT_EQ(NormalizeFormula(S("  'only a comment")), S("  'only a comment"));
    EXPECT_EQ(NormalizeFormula(S("1+1//c")), S("1 + 1 'c"));
    EXPECT_EQ(NormalizeFormula(S("1+1\r\n2*3")), S("1 + 1\r\n2 * 3"));
    EXPECT_EQ(NormalizeFormula(S("x01+1.2.3")), S("x01 + 1.2.3"));
    CmaFormula = 1;
    CmaFig[2] = 3;
    EXPECT_EQ(NormalizeFormula(S("1,234+1")), S("1,234 + 1"));
}

TEST_F(DriverTest, NormalizeFormulaWritesLiteralPrefixesInCapitals)
{
    // The prefix letter is raised only while its base is enabled; the digits and the unit behind
    // it keep their case, as in &Hff and &T1h.
    Hex_Flag = 1;
    Time_Flag = 1;
    EXPECT_EQ(NormalizeFormula(S("&hff+&t1h")), S("&Hff + &T1h"));
    Hex_Flag = 0;
    Time_Flag = 0;
    EXPECT_EQ(NormalizeFormula(S("&t1h")), S("&t1h"));
}
