// Scripted key sequences: command codes in, registers and display text out, for every base
// and the time mode.
#include "KeypadFixture.h"

namespace {

// One scripted run and the state it must leave. RegInp holds the entry as digits of the current
// base, while RegMem holds the accumulator in decimal: BIN 101 + 11 leaves "11" and "8", shown as
// "1000.".
struct Seq {
    int16_t Mode;
    const char* Keys;
    const char* RegInp;
    const char* RegMem;
    const char* State;
    const char* Display;  // nullptr: not checked
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Seq. A
// failing case then prints its mode and keys instead of raw bytes.
void PrintTo(const Seq& s, std::ostream* os)
{
    *os << "mode " << s.Mode << ": " << s.Keys;
}

class KeySequence : public KeypadTest, public ::testing::WithParamInterface<Seq> {};

TEST_P(KeySequence, RegistersAndDisplay)
{
    const Seq& c = GetParam();
    // Ten percent gives the tax rows their numbers: 100 becomes 110 with tax, and 110 goes back to
    // 100.
    TaxRate = 10;
    // SetUp already leaves the keypad in DEC, so just the other bases need a switch.
    if (c.Mode != ModeDec)
        SwitchBase(c.Mode);
    Keys(c.Keys);
    EXPECT_EQ(St().RegInp, S(c.RegInp));
    EXPECT_EQ(St().RegMem, S(c.RegMem));
    EXPECT_EQ(St().LastInpMode, S(c.State));
    if (c.Display) {
        EXPECT_EQ(ShownDisplayText, S(c.Display));
    }
}

// Entry stops at twelve digits. A thirteenth digit is ignored, and "000" behind ten digits is
// dropped whole rather than cut to fit. Leading zeros do not pile up. Backspace after an operator
// empties both registers, and a digit after a result starts a new entry and clears the
// accumulator.
const Seq DecEntry[] = {
    {ModeDec, "1 2 3", "123", "", "NUM", "123."},
    {ModeDec, "0 5", "5", "", "NUM", "5."},
    {ModeDec, "0 00", "0", "", "NUM", "0."},
    {ModeDec, "000", "0", "", "NUM", "0."},
    {ModeDec, ". 5", "0.5", "", "NUM", "0.5 "},
    {ModeDec, "1 2 . BS", "1", "", "NUM", "1."},
    {ModeDec, "5 +/- BS", "", "", "NUM", "0."},
    {ModeDec, "7 + BS", "", "", "NUM", "0."},
    {ModeDec, "1 2 . .", "12", "", "NUM", nullptr},
    {ModeDec, "1 2 3 4 5 6 7 8 9 0 1 2 3", "123456789012", "", "NUM", "123,456,789,012."},
    {ModeDec, "1 2 3 4 5 6 7 8 9 0 000", "1234567890", "", "NUM", "1,234,567,890."},
    {ModeDec, "8 BIN", "1000", "", "NUM", "1000."},
    {ModeDec, "2 = 3", "3", "", "NUM", "3."},
};
INSTANTIATE_TEST_SUITE_P(DecEntry, KeySequence, ::testing::ValuesIn(DecEntry));

// Operators work from left to right, so 2 + 3 * 4 gives 20, and a second operator replaces a
// pending one. Division by zero leaves "?" in the accumulator. In the last row the accumulator
// keeps the full fourteen-digit product although the display can no longer show it.
const Seq DecOperators[] = {
    {ModeDec, "2 + 3 * 4 =", "4", "20", "OPR", "20."},
    {ModeDec, "2 + * 3 =", "3", "6", "OPR", "6."},
    {ModeDec, "1 / 0 =", "0", "?", "OPR", "ERROR! "},
    {ModeDec, "5 \\ 0 =", "0", "?", "OPR", "ERROR! "},
    {ModeDec, "7 \\ 2 =", "2", "3", "OPR", "3."},
    {ModeDec, "2 ^ 1 0 =", "10", "1024", "OPR", "1,024."},
    {ModeDec, "=", "", "", "OPR", "0."},
    {ModeDec, "5 + 3 CE 4 =", "4", "9", "OPR", "9."},
    {ModeDec, "5 + CE =", "5", "5", "OPR", "5."},
    {ModeDec, "1 + 2 = =", "2", "3", "OPR", "3."},
    {ModeDec, "9 9 9 9 9 9 9 9 9 9 9 9 * 1 0 0 =", "100", "99999999999900", "OPR", "OVERFLOW! "},
};
INSTANTIATE_TEST_SUITE_P(DecOperators, KeySequence, ::testing::ValuesIn(DecOperators));

// A function works on the entry, or after a result on the accumulator; behind a pending operator
// it takes the accumulator as its operand, so 9 + SQRT is 9 + 3. Percent depends on the operator:
// 200 + 10 % adds 20, and 50 / 200 % gives 25. A digit after SQRT starts a new entry, but after
// TAXOUT it is appended: 100 and 5 give 1005. A second trig or angle key goes back to the original
// 30, so SIN COS gives cos(30), not the cosine of 0.5.
const Seq OneOperand[] = {
    {ModeDec, "9 SQRT", "3", "", "NUM", "3."},
    {ModeDec, "9 SQRT 4", "4", "", "NUM", "4."},
    {ModeDec, "9 + SQRT =", "3", "12", "OPR", "12."},
    {ModeDec, "9 = SQRT", "9", "3", "OPR", "3."},
    {ModeDec, "4 +/- SQRT", "?", "", "NUM", "ERROR! "},
    {ModeDec, "3 X2", "9", "", "NUM", "9."},
    {ModeDec, "2 X3 + 1 =", "1", "9", "OPR", "9."},
    {ModeDec, "2 0 0 + 1 0 %", "", "220", "OPR", "220."},
    {ModeDec, "2 0 0 - 1 0 %", "", "180", "OPR", "180."},
    {ModeDec, "5 0 / 2 0 0 %", "", "25", "OPR", "25."},
    {ModeDec, "4 * 5 0 %", "", "2", "OPR", "2."},
    {ModeDec, "5 0 %", "", "0.5", "OPR", "0.5 "},
    {ModeDec, "2 0 0 + 1 0 % %", "", "220", "OPR", "220."},
    {ModeDec, "1 0 0 TAXIN", "110", "", "NUM", "110."},
    {ModeDec, "1 1 0 TAXOUT", "100", "", "NUM", "100."},
    {ModeDec, "1 1 0 TAXOUT 5", "1005", "", "NUM", "1,005."},
    {ModeDec, "1 1 0 = TAXOUT", "110", "100", "OPR", "100."},
    {ModeDec, "3 0 SIN", "0.5", "", "NUM", "0.5 "},
    {ModeDec, "3 0 SIN COS", "0.866025403784439", "", "NUM", "0.866025403784439 "},
    {ModeDec, "3 0 SIN RAD", "-0.988031624092862", "", "NUM", nullptr},
    {ModeDec, "1 0 0 0 LOG", "3", "", "NUM", "3."},
    {ModeDec, "0 LOG", "?", "", "NUM", "ERROR! "},
    {ModeDec, "+ PI", "3.141592653589793", "", "NUM", "3.141592653589793 "},
    {ModeDec, "2 PI", "6.283185307179586", "", "NUM", "6.283185307179586 "},
};
INSTANTIATE_TEST_SUITE_P(OneOperand, KeySequence, ::testing::ValuesIn(OneOperand));

// Digits foreign to the base are ignored, so 2 to 9 leave nothing in BIN. HEX entry ends at eight
// digits, and a DEC switch reads the 32 bits as signed: FFFFFFFF becomes -1. Changing base with an
// operator pending shows the converted accumulator as the entry, and the next digit replaces it: 5
// + 1 = 6, shown as 110.
const Seq BitBases[] = {
    {ModeBin, "1 0 1 + 1 1 =", "11", "8", "OPR", "1000."},
    {ModeBin, "2 3 4 5 6 7 8 9 1", "1", "", "NUM", "1."},
    {ModeBin, "1 <<", "10", "", "NUM", "10."},
    {ModeBin, "1 1 >>", "1", "", "NUM", "1."},
    {ModeBin, "01", "0", "", "NUM", "0."},
    {ModeBin, "0", "0", "", "NUM", "0."},
    {ModeBin, "0 01 1", "1", "", "NUM", "1."},
    {ModeBin, "1 01", "101", "", "NUM", "101."},
    {ModeBin, "1 111 0000", "11110000", "", "NUM", "1111,0000."},
    {ModeBin, "1 1 0 0 AND 1 0 1 0 =", "1010", "8", "OPR", "1000."},
    {ModeBin, "1 1 0 0 XOR 1 0 1 0 =", "1010", "6", "OPR", "110."},
    {ModeOct, "1 77", "177", "", "NUM", "1,77."},
    {ModeOct, "0", "0", "", "NUM", "0."},
    {ModeHex, "0", "0", "", "NUM", "0."},
    {ModeOct, "8 9 7", "7", "", "NUM", "7."},
    {ModeOct, "7 + 1 =", "1", "8", "OPR", "10."},
    {ModeHex, "F F AND 0 F =", "F", "15", "OPR", "F."},
    {ModeHex, "1 2 3 4 5 6 7 8 9", "12345678", "", "NUM", "12,34,56,78."},
    {ModeHex, "A FF", "AFF", "", "NUM", "A,FF."},
    {ModeHex, "NOT", "FFFFFFFF", "", "NUM", "FF,FF,FF,FF."},
    {ModeHex, "F F OR 1 0 0 =", "100", "511", "OPR", "1,FF."},
    {ModeHex, "F F F F F F F F BIN", "11111111111111111111111111111111", "", "NUM", nullptr},
    {ModeHex, "F F F F F F F F DEC", "-1", "", "NUM", "-1."},
    {ModeDec, "5 + BIN", "101", "5", "OPR", "101."},
    {ModeDec, "5 + BIN 1 =", "1", "6", "OPR", "110."},
};
INSTANTIATE_TEST_SUITE_P(BitBases, KeySequence, ::testing::ValuesIn(BitBases));

// The entry keeps its unit letters while the accumulator counts seconds: 1h + 30m is 3600 + 1800 =
// 5400. A number without a unit gets "h" from the unit or sign key, and one that has a unit stays
// as it is.
const Seq TimeMode[] = {
    {ModeTime, "1 d 2 h", "1d2h", "", "NUM", "1日2時間 "},
    {ModeTime, "1 2 UNIT", "12h", "", "NUM", nullptr},
    {ModeTime, "1 d UNIT", "1d", "", "NUM", nullptr},
    {ModeTime, "1 D", "1d", "", "NUM", nullptr},
    {ModeTime, "2 +/-", "2h", "", "NUM", nullptr},
    {ModeTime, "1 h + 3 0 m =", "30m", "5400", "OPR", nullptr},
};
INSTANTIATE_TEST_SUITE_P(TimeMode, KeySequence, ::testing::ValuesIn(TimeMode));

// Repeated equals keys reuse a constant. Plus and minus repeat the second number: 2 - 3 = -1, then
// -1 - 3 = -4. Times and divide keep the first: 2 * 3 = 6, then 6 * 2 = 12; 8 / 2 = 4, then 4 / 8
// = 0.5. With no second number, 4 / gives 1 / 4 and 5 - gives 0 - 5. In the last row 80 is divided
// by 1 - 0.2, which gives 100.
const Seq Extended[] = {
    {ModeDec, "EXP 3 * =", "3", "9", "OPR", "9."},
    {ModeDec, "EXP 3 * = =", "3", "27", "OPR", "27."},
    {ModeDec, "EXP 4 / =", "4", "0.25", "OPR", "0.25 "},
    {ModeDec, "EXP 5 - =", "5", "-5", "OPR", "-5."},
    {ModeDec, "EXP 2 + 3 = =", "3", "8", "OPR", "8."},
    {ModeDec, "EXP 2 - 3 = =", "3", "-4", "OPR", "-4."},
    {ModeDec, "EXP 2 * 3 = =", "3", "12", "OPR", "12."},
    {ModeDec, "EXP 8 / 2 = =", "2", "0.5", "OPR", "0.5 "},
    {ModeDec, "EXP 7 + =", "7", "7", "OPR", "7."},
    {ModeDec, "EXP 7 + = =", "7", "14", "OPR", "14."},
    {ModeDec, "EXP 8 0 / + 2 0 %", "", "100", "OPR", "100."},
};

// A suite of its own keeps these rows away from the KeySequence test body, which would run them
// without the extended mode.
class ExtendedSequence : public KeySequence {};

TEST_P(ExtendedSequence, ConstantCalculation)
{
    const Seq& c = GetParam();
    Expand = 1;
    // "EXP " is a label in the table, not a key name, so its four characters are cut off before
    // the keys run. The temporary byte array lives until the call returns, which keeps the pointer
    // valid.
    Keys(QString::fromUtf8(c.Keys).mid(4).toUtf8().constData());
    EXPECT_EQ(St().RegInp, S(c.RegInp));
    EXPECT_EQ(St().RegMem, S(c.RegMem));
    EXPECT_EQ(ShownDisplayText, S(c.Display));
}
INSTANTIATE_TEST_SUITE_P(Extended, ExtendedSequence, ::testing::ValuesIn(Extended));

TEST_F(KeypadTest, WithoutTheExtendedModeAnOperatorAndEqualsTakeTheAccumulatorOnly)
{
    // The same keys give 9 when Expand is set.
    Keys("3 * =");
    EXPECT_EQ(St().RegMem, S("3"));
    Keys("=");
    EXPECT_EQ(St().RegMem, S("3"));
}

TEST_F(KeypadTest, ErrorAccumulatorCountsAsZeroAndADigitReplacesAnErrorEntry)
{
    // An error result is set up by hand. The plus key counts it as 0, so 0 + 5 = 5 and the error
    // does not spread.
    St().RegMem = S("?");
    St().LastInpMode = S("OPR");
    St().OprMode = 0;
    Keys("+ 5 =");
    EXPECT_EQ(St().RegMem, S("5"));
    Keys("4 +/- SQRT");
    EXPECT_EQ(St().RegInp, S("?"));
    Keys("7");
    EXPECT_EQ(St().RegInp, S("7"));
}

TEST_F(KeypadTest, NextBaseStepsThroughAllModesAndPreviousBaseWraps)
{
    QList<int16_t> seen;
    for (int i = 0; i < 5; ++i) {
        Keys("NEXTBASE");
        seen << CalcMode;
    }
    EXPECT_EQ(seen, (QList<int16_t>{ModeHex, ModeTime, ModeBin, ModeOct, ModeDec}));
    // Stepping back from BIN must lead to TIME, the reverse of the step from TIME to BIN in the
    // cycle above.
    SwitchBase(ModeBin);
    Keys("PREVBASE");
    EXPECT_EQ(CalcMode, ModeTime);
}

TEST_F(KeypadTest, BaseSwitchConvertsMemoriesAndKeepsAPendingOperation)
{
    Keys("1 2 M1 C 5 +");
    SwitchBase(ModeHex);
    // The memory register stays decimal through the switch and just its shown text changes: 12
    // appears as C. The pending plus survives too, so A adds 10 to the 5 kept from DEC.
    EXPECT_EQ(St().MemReg[0], S("12"));
    EXPECT_EQ(ShownMemText[0], S("C."));
    EXPECT_EQ(St().OprMode, 1);
    Keys("A =");
    EXPECT_EQ(St().RegMem, S("15"));
    EXPECT_EQ(ShownDisplayText, S("F."));
    EXPECT_EQ(DisplayStage, 0);
}

}  // namespace
