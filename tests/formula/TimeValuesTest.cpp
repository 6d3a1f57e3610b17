// Time text to seconds and back at every time unit setting, and the TIME keypad's entry rules.
#include "FormulaFixture.h"
#include "common/Startup.h"
#include "common/services/KeypadServices.h"
#include "common/services/MainWindowServices.h"
#include "formula/TimeValues.h"

TEST_F(FormulaTest, ParseTimeText)
{
    // Units add up in seconds: "1d2h3m4s" is 86400+7200+180+4 = 93784. Digits after "s" are
    // decimals, so "1m30s25" is 90.25, whereas trailing digits without a unit are whole seconds,
    // so "10m5" is 605.
    const struct {
        const char* In;
        const char* Seconds;
    } cases[] = {
        {"1d2h3m4s", "93784"}, {"90", "90"}, {"1m30s25", "90.25"}, {"-1h", "-3600"},
        {"1.5h", "5400"},      {"5s", "5"},   {"s5", ".5"},         {"", "0"},
        {"d5", "0"},           {"2h ", "7200"}, {"1d", "86400"},    {"10m5", "605"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseTimeValue(S(c.In)), S(c.Seconds)) << c.In;
    // 29 digits times 86400 is more than the number type can hold, and the overflow is returned as
    // "?".
    EXPECT_EQ(ParseTimeValue(S("99999999999999999999999999999d")), S("?"));
}

TEST_F(FormulaTest, FormatTimeTextAtEveryTimeMode)
{
    // The mode sets the largest unit: 0 seconds, 1 minutes, 2 hours, 3 days. So 93784 is 26h3m4s
    // at 2 but 1563m4s at 1, as 1563*60+4 = 93784. Units of zero are left out, except that a
    // fraction needs its "s" in front: 60.5 becomes "1m0s5". Zero itself becomes an empty text.
    const struct {
        int16_t Mode;
        const char* Seconds;
        const char* Text;
    } cases[] = {
        {2, "93784", "26h3m4s"}, {3, "93784", "1d2h3m4s"}, {1, "93784", "1563m4s"}, {0, "93784", "93784s"},
        {2, "3600", "1h"},       {2, "90.25", "1m30s25"},   {2, "0.5", "0s5"},      {2, ".5", "0s5"},
        {2, "60.5", "1m0s5"},    {2, "-0.5", "-0s5"},       {2, "0", ""},           {3, "86400", "1d"},
        {3, "-93784", "-1d2h3m4s"}, {1, "59", "59s"},       {0, "3600.", "3600s"},
    };
    for (const auto& c : cases) {
        TimeMode = c.Mode;
        EXPECT_EQ(FormatTimeValue(S(c.Seconds)), S(c.Text)) << c.Seconds << " at " << c.Mode;
    }
}

TEST_F(FormulaTest, TimeTextWhileAnOperatorIsPressedUsesAllUnits)
{
    // By itself this setting would give "93784s". OperatorInProgress together with a nonzero
    // OprMode overrides it and splits up to days.
    TimeMode = 0;
    OperatorInProgress = 1;
    CalcStates[0].OprMode = 1;
    EXPECT_EQ(FormatTimeValue(S("93784")), S("1d2h3m4s"));
    CalcStates[0].OprMode = 0;  // "=" follows the setting
    EXPECT_EQ(FormatTimeValue(S("93784")), S("93784s"));
}

TEST_F(FormulaTest, TimeTextRoundTripsAtEveryTimeMode)
{
    const char* values[] = {"0", "1", "59", "60", "3599", "3600", "86399", "86400", "93784", "90.25",
                            "0.5", "60.5", "-3600", "-0.5", "123456789", "1000000.125"};
    for (int16_t mode = 0; mode <= 3; ++mode) {
        TimeMode = mode;
        for (const char* v : values) {
            // Both sides go through TextToNumber, so ".5" and "0.5" count as equal. Zero survives
            // the trip too: it is formatted as an empty text, which parses back to "0".
            const QString back = ParseTimeValue(FormatTimeValue(S(v)));
            EXPECT_EQ(NumText(TextToNumber(back)), NumText(TextToNumber(S(v)))) << v << " at " << mode;
        }
    }
}

TEST_F(FormulaTest, TimeFloorDivisionAndRemainder)
{
    auto n = [](int v) { return NumberValue::FromDecimal(v); };
    // The quotient is rounded down, not towards zero: -70/60 gives -2, and the remainder is
    // -70+120 = 50. For a positive divisor the remainder is thus not negative.
    EXPECT_EQ(NumText(*TimeIntMod(n(-70), n(60))), S("50"));
    EXPECT_EQ(NumText(*TimeIntDiv(n(-70), n(60))), S("-2"));
    EXPECT_EQ(NumText(*TimeIntMod(n(86400), n(86400))), S("0"));
    EXPECT_EQ(NumText(*TimeIntMod(n(93784), n(86400))), S("7384"));
    // A zero divisor gives an empty optional, so a caller has to test the result before reading
    // it.
    EXPECT_FALSE(TimeIntDiv(n(1), n(0)).has_value());
    // The remainder also has to work on values built from doubles: 93784 - 26*3600 = 184.
    ExponentMode = 1;
    EXPECT_EQ(NumText(*TimeIntMod(NumberValue::FromDouble(93784), NumberValue::FromDouble(3600))), S("184"));
}

TEST_F(FormulaTest, TimeLiteralsInFormulasFollowTheParser)
{
    // A literal opens with "&t" or "0t" and enters the calculation in seconds, so 90+30 gives 120.
    // The units may also be written in Japanese.
    ExpectCase({"&t1m30s+0t30s", "120"});
    ExpectCase({"&t1m30s25", "90.25"});
    ExpectCase({"&t1分30秒*2", "180"});
}

class TimeKeypadTest : public FormulaTest {
protected:
    void SetUp() override
    {
        // The base set-up runs first so that the TIME settings below are not overwritten by it.
        FormulaTest::SetUp();
        CalcMode = 4;
        IntIn[4] = 28;
        DecIn[4] = 28;
        IntOut[4] = 28;
        // The fresh state has to be assigned before its fields are set. OprMode -1 means that no
        // operator is pending.
        CalcStates[0] = CalcState();
        CalcStates[0].LastInpMode = S("NUM");
        CalcStates[0].OprMode = -1;
    }

    static QString Keys(std::initializer_list<const char*> keys)
    {
        // The keys add to the entry already in RegInp; nothing is cleared here, so a test that
        // needs an empty entry clears it itself.
        for (const char* k : keys)
            TimeInputKey(S(k));
        return CalcStates[0].RegInp;
    }
};

TEST_F(TimeKeypadTest, EntryRules)
{
    // Units have to get smaller from left to right, so "h" or "d" after "5h3" is ignored. A unit
    // typed straight after another replaces it: "5h" then "m" gives "5m". After "s" the digits are
    // decimals, so "m" is refused at "5s2". A unit needs a digit before it, and a leading zero
    // gives way to the next digit.
    const struct {
        std::initializer_list<const char*> Keys;
        const char* Entry;
    } cases[] = {
        {{"0", "5"}, "5"},
        {{"5", "h", "3", "m"}, "5h3m"},
        {{"5", "h", "3", "h"}, "5h3"},
        {{"5", "h", "3", "d"}, "5h3"},
        {{"5", "m", "1", "h"}, "5m1"},
        {{"5", "h", "m"}, "5m"},
        {{"5", "s", "2", "5"}, "5s25"},
        {{"5", "s", "m"}, "5m"},
        {{"5", "s", "2", "m"}, "5s2"},
        {{"h"}, ""},
        {{"0", "h"}, "0h"},
        {{"00"}, "0"},
        {{"0", "00"}, "0"},
        {{"1", "d", "2", "h", "3", "m", "4", "s"}, "1d2h3m4s"},
        {{"12", "60"}, "1260"},
    };
    for (const auto& c : cases) {
        CalcStates[0].RegInp.clear();
        EXPECT_EQ(Keys(c.Keys), S(c.Entry)) << c.Entry;
        EXPECT_EQ(CalcStates[0].LastEntry, S(c.Entry));
        EXPECT_EQ(CalcStates[0].LastInpMode, S("NUM"));
    }
}

TEST_F(TimeKeypadTest, KeysAfterAnOperatorOrEquals)
{
    QStringList drawn;
    KeypadHooks().DrawDisplayText = [&](const QString& t) { drawn << t; };
    int cleared = 0;
    // The hook empties RegInp as well as counting, so the digit typed after "=" starts from an
    // empty entry.
    KeypadHooks().ClearRegisters = [&](int16_t) {
        ++cleared;
        CalcStates[0].RegInp.clear();
    };

    // A unit right after "=" applies to the value shown.
    CalcStates[0].LastInpMode = S("OPR");
    CalcStates[0].OprMode = 0;
    CalcStates[0].RegMem = S("5");
    // The shown value 5 moves from RegMem into the entry and gets the unit. OprMode returns to -1,
    // so further keys continue this entry.
    EXPECT_EQ(Keys({"m"}), S("5m"));
    EXPECT_EQ(CalcStates[0].OprMode, -1);
    EXPECT_EQ(CalcStates[0].RegMem, QString());

    // A digit after "=" starts a new calculation; after another operator a new operand.
    CalcStates[0].LastInpMode = S("OPR");
    CalcStates[0].OprMode = 0;
    EXPECT_EQ(Keys({"7"}), S("7"));
    EXPECT_EQ(cleared, 1);
    // With an operator other than "=" pending, the old "7" is replaced by the new operand, but
    // ClearRegisters is not called again, because the running calculation has to survive.
    CalcStates[0].LastInpMode = S("OPR");
    CalcStates[0].OprMode = 1;
    EXPECT_EQ(Keys({"8"}), S("8"));
    EXPECT_EQ(cleared, 1);
    EXPECT_EQ(drawn.last(), S("8"));
}

TEST_F(TimeKeypadTest, FullEntryRefusesMoreDigits)
{
    // At the limit of 4 digits the fifth key is dropped and the entry stays as it was.
    IntIn[4] = 4;
    EXPECT_EQ(Keys({"1", "2", "3", "4", "5"}), S("1234"));
}

TEST_F(TimeKeypadTest, Backspace)
{
    // One character goes at a time, except that a trailing point takes the digit before it along:
    // "12." becomes "1". A lone sign leaves an empty entry, and an empty entry stays empty.
    QString e = S("1h3");
    TimeBackspaceEntry(e);
    EXPECT_EQ(e, S("1h"));
    e = S("12.");
    TimeBackspaceEntry(e);
    EXPECT_EQ(e, S("1"));
    e = S("-");
    TimeBackspaceEntry(e);
    EXPECT_EQ(e, QString());
    e.clear();
    TimeBackspaceEntry(e);
    EXPECT_EQ(e, QString());

    QString shown;
    KeypadHooks().DisplayValue = [&](const QString& t) { shown = t; };
    CalcStates[0].RegInp = S("2h30");
    TimeBackspaceKey();
    EXPECT_EQ(CalcStates[0].RegInp, S("2h3"));
    EXPECT_EQ(CalcStates[0].LastEntry, S("2h3"));
    EXPECT_EQ(CalcStates[1].RegInp, S("2h30"));  // the undo copy
    EXPECT_EQ(shown, S("2h3"));

    // On a shown result the result becomes the entry first.
    CalcStates[0].LastInpMode = S("OPR");
    // 7200 seconds are turned into "2h" first, and the backspace then removes the "h", leaving "2"
    // as an entry that can be typed on.
    CalcStates[0].RegMem = S("7200");
    TimeBackspaceKey();
    EXPECT_EQ(CalcStates[0].RegInp, QString::fromUtf8("2"));
    EXPECT_EQ(CalcStates[0].LastInpMode, S("NUM"));
}

TEST_F(TimeKeypadTest, TimeEqualsKeySetsTheUnitAndLightsItsLamp)
{
    QStringList pressed;
    KeypadHooks().PressOperator = [&](const QString& op) { pressed << op; };
    int lamp = -1;
    FaceHooks().DrawTimeModeLamps = [&](int16_t level) { lamp = level; };
    // The fields stand in the order of the hook's arguments, because push_back fills them by
    // position.
    struct Blit {
        int Top, Left, Height, Width;
    };
    std::vector<Blit> blits;
    FaceHooks().BlitToScreen = [&](int32_t t, int32_t l, int32_t h, int32_t w) { blits.push_back({t, l, h, w}); };

    NFaceFlag = 1;
    TimeEqualsKey(3);
    EXPECT_EQ(TimeMode, 3);
    EXPECT_EQ(lamp, 3);
    EXPECT_EQ(pressed, QStringList{S("=")});
    EXPECT_TRUE(blits.empty());  // the skinned face repaints itself

    // On the fixed face the lamp area is copied to the screen.
    NFaceFlag = 0;
    // The copied area is placed relative to this origin: the top is 10+8 = 18 and the left edge
    // 20+228 = 248.
    PanelOrigin[1][0] = 10;
    PanelOrigin[1][1] = 20;
    TimeEqualsKey(0);
    EXPECT_EQ(TimeMode, 0);
    // The size is asserted, not just expected, because the lines below index blits[0].
    ASSERT_EQ(blits.size(), 1u);
    EXPECT_EQ(blits[0].Top, 18);
    EXPECT_EQ(blits[0].Left, 248);
    EXPECT_EQ(blits[0].Height, 180);
    EXPECT_EQ(blits[0].Width, 168);
}

TEST_F(TimeKeypadTest, TimeEqualsKeyWhileJoiningFormulas)
{
    TextMode = 0;
    BarUp = 1;
    FormulaJoin = 1;
    int joinResets = 0;
    MainWindowHooks().GetEditTarget = [](QString& text) -> int16_t {
        text = S("1h +");
        return 0;
    };
    MainWindowHooks().ResetJoinLine = [&](int16_t) { ++joinResets; };
    // The value is recorded inside the hook because FormulaJoin is 0 just for the duration of the
    // press and is back at 1 afterwards.
    int16_t joinDuringPress = -1;
    KeypadHooks().PressOperator = [&](const QString&) {
        joinDuringPress = FormulaJoin;
        // The simulated "=" leaves 5400 seconds. TimeEqualsKey turns them into "1h30m" and puts
        // this into RegInp as an entry, with both operator modes at -1, so the joined formula can
        // go on with it.
        CalcStates[0].RegMem = S("5400");
    };
    TimeEqualsKey(2);
    EXPECT_EQ(joinResets, 0);  // the line ends with an operator
    EXPECT_EQ(joinDuringPress, 0);
    EXPECT_EQ(FormulaJoin, 1);
    EXPECT_EQ(CalcStates[0].RegInp, S("1h30m"));
    EXPECT_EQ(CalcStates[0].OprMode, -1);
    EXPECT_EQ(CalcStates[0].LastOprMode, -1);

    // This line ends with an operand, so it is complete and the join line is reset once before the
    // new result.
    MainWindowHooks().GetEditTarget = [](QString& text) -> int16_t {
        text = S("1h + 30m");
        return 0;
    };
    TimeEqualsKey(2);
    EXPECT_EQ(joinResets, 1);

    // Outside 0 to 4 the edit target is missing and the key does nothing.
    MainWindowHooks().GetEditTarget = [](QString&) -> int16_t { return 1; };
    TimeEqualsKey(3);
    // TimeMode still holds 2 from the press before, so the key returned without setting the unit.
    EXPECT_EQ(TimeMode, 2);
}
