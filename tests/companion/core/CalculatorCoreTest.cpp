/*
 * Plays scripts of key presses into the calculator and compares the formula box, the display and
 * sometimes a memory after the keys. A script row goes through Run to Press, which turns the key
 * name into the matching entry call; that call changes the shared state that Run then reads back.
 * The state lives on between Run calls inside one test, so a later script starts where the earlier
 * one stopped unless its first key is AC. Tests change EnvSettings before or between scripts to
 * switch priority, brackets, digit grouping, constant calculation and tax rate. The last tests
 * bypass the keys and call the history, formula bar and operator functions directly.
 */
#include <gtest/gtest.h>

#include <vector>

#include "CompanionFixture.h"
#include "companion/core/FormulaEvaluator.h"

using namespace companion;

namespace {

// One key of a script and what the calculator shows after it: the formula box, the display and
// (when given) memory 1.
struct Step {
    // A name that Press understands. A row may hold several digits, such as "10"; they are typed
    // one by one and the row describes the state after the last of them.
    const char* key;
    const char* box;
    const char* display;
    // Null skips the memory check for the row. An empty memory reads as a single space, so " " is
    // a real expectation and differs from leaving the field out.
    const char* memory1 = nullptr;
};

class CalculatorCoreTest : public CompanionFixture {
protected:
    // Presses one key the way the command executor runs it on the face.
    void Press(const QString& key)
    {
        static const QStringList operators = {"+", "-", "*", "/", "^", "\\", "%", "="};
        // The order matters: the position in this list is passed to EnterTax as its mode, so
        // "BETAX" becomes 2, the same mode the formula bar test passes by hand.
        static const QStringList taxes = {"INTAX", "OUTTAX", "BETAX", "AFTAX"};
        // Without the empty test an empty key would leave the loop as "all digits" and press
        // nothing in silence; this way it runs down to the failure at the end.
        bool allDigits = !key.isEmpty();
        for (QChar c : key)
            allDigits = allDigits && c.isDigit();
        // "00" and "000" are keys of their own and reach EnterDigits in one call. Any other run of
        // digits is split, so "10" means the key 1 followed by the key 0.
        if (key == u"00" || key == u"000" || (key.size() == 1 && allDigits))
            EnterDigits(key);
        else if (allDigits)
            for (QChar c : key)
                EnterDigits(QString(c));
        else if (key == u".")
            EnterDecimalPoint();
        else if (operators.contains(key))
            EnterOperator(key);
        else if (key == u"+/-" || key == u"(" || key == u")")
            EnterSignOrParen(key);
        else if (key == u"C")
            ClearEntry();
        else if (key == u"AC")
            AllClear();
        else if (key == u"BS")
            BackSpaceEntry();
        else if (key == u"U")
            SwapUndo(KeypadState[0], KeypadState[1]);
        else if (key == u"MC")
            ClearAllMemories();
        else if (key.startsWith(u"MC")) {
            // The snapshot has to come before the clearing, because U can bring back the old
            // memory value only if the snapshot still holds it.
            SnapshotUndo();
            // Key names count memories from 1 and slots from 0, so "MC1" clears slot 0. The MC
            // branches must stay ahead of the general M branches: there "MC1" would be cut to
            // "C1", converted to 0 and recalled as slot -1.
            ClearMemorySlot(key.mid(2).toInt() - 1);
        } else if (key.startsWith(u'M') && key.endsWith(u'+'))
            AddToMemory(key.mid(1, 1).toInt() - 1, QStringLiteral("+"));
        else if (key.startsWith(u'M') && key.endsWith(u'-'))
            AddToMemory(key.mid(1, 1).toInt() - 1, QStringLiteral("-"));
        else if (key.startsWith(u'M'))
            RecallMemory(key.mid(1).toInt() - 1);
        else if (taxes.contains(key))
            EnterTax(int(taxes.indexOf(key)), EnvSettings.TaxRate);
        else
            FAIL() << "unknown key " << key.toStdString();
    }

    // Plays the rows in order without resetting anything first. Mismatches are reported with
    // EXPECT, so the rest of the script still runs and one wrong key can cause a series of later
    // messages; the first one is the one to look at.
    void Run(const std::vector<Step>& steps)
    {
        // Collects the keys pressed so far, because a message such as "box after 2 + 3 *" tells
        // which of several equal rows failed.
        QString done;
        for (const Step& step : steps) {
            Press(QString::fromUtf8(step.key));
            done += QString::fromUtf8(step.key) + u' ';
            EXPECT_EQ(BoxText(), QString::fromUtf8(step.box)) << "box after " << done.toStdString();
            EXPECT_EQ(display, QString::fromUtf8(step.display))
                << "display after " << done.toStdString();
            if (step.memory1 != nullptr) {
                EXPECT_EQ(State().MemReg[0], QString::fromUtf8(step.memory1))
                    << "memory 1 after " << done.toStdString();
            }
        }
    }
};

}  // namespace

// While keys are entered the display shows a running result, 2 + 3 = 5 at the "*" key. "="
// evaluates the whole text with priority instead, giving 2 + 12 = 14. The brackets put around the
// finished formula keep its value together when the calculation goes on: (2 + 3 * 4) * 5 is 70.
TEST_F(CalculatorCoreTest, PriorityAndAutomaticBracketsAtEqual)
{
    Run({
        {"2", "", "2."},
        {"+", "2 + ", "2."},
        {"3", "2 + ", "3."},
        {"*", "2 + 3 * ", "5."},
        {"4", "2 + 3 * ", "4."},
        {"=", "(2 + 3 * 4)", "14."},
        {"*", "(2 + 3 * 4) * ", "14."},
        {"5", "(2 + 3 * 4) * ", "5."},
        {"=", "((2 + 3 * 4) * 5)", "70."},
    });
    // 0 is the operator code of "=", as the OperatorCodes test shows. The digit typed further down
    // changes it to -1, the value for no operator.
    EXPECT_EQ(State().OprMode, 0);
    EXPECT_EQ(State().LastInpMode, QStringLiteral("OPR"));
    // An assertion, since the two reads below need both entries to exist. The list holds the
    // newest formula first.
    ASSERT_GE(CboFormula().ListCount(), 2);
    EXPECT_EQ(CboFormula().List(0), QStringLiteral("((2 + 3 * 4) * 5)"));
    EXPECT_EQ(CboFormula().List(1), QStringLiteral("(2 + 3 * 4)"));
    // A digit after "=" starts a new calculation; the finished formula is not added twice.
    Run({{"5", "", "5."}});
    EXPECT_EQ(State().LastInpMode, QStringLiteral("NUM"));
    EXPECT_EQ(State().OprMode, -1);
    EXPECT_EQ(CboFormula().ListCount(), 2);
}

TEST_F(CalculatorCoreTest, WithoutPriorityAndWithoutBrackets)
{
    // With priority off the text is worked from left to right: 2 + 3 is 5, and 5 * 4 is 20,
    // although the box shows no brackets.
    EnvSettings.Priority = 0;
    EnvSettings.AutoParEnbl = 0;
    Run({
        {"2", "", "2."},
        {"+", "2 + ", "2."},
        {"3", "2 + ", "3."},
        {"*", "2 + 3 * ", "5."},
        {"4", "2 + 3 * ", "4."},
        {"=", "2 + 3 * 4", "20."},
    });
    // The next operator evaluates the formula text again, not the earlier result. With priority
    // on, "2 + 3 * 4" now gives 14 where "=" gave 20, and the last step gives 2 + 60 = 62.
    EnvSettings.Priority = 1;
    Run({
        {"*", "2 + 3 * 4 * ", "14."},
        {"5", "2 + 3 * 4 * ", "5."},
        {"=", "2 + 3 * 4 * 5", "62."},
    });
}

TEST_F(CalculatorCoreTest, OperatorKeysReplaceAndDropOperators)
{
    // A second operator replaces the waiting one, and "=" right after an operator drops it,
    // leaving a plain "6". A minus after "*" or "/" is different: it opens a negative operand. The
    // unfinished "2 * -" shows 0 while "2 / -" shows the error, which fits a missing operand
    // counting as 0.
    Run({
        {"6", "", "6."},
        {"+", "6 + ", "6."},
        {"*", "6 * ", "6."},
        {"2", "6 * ", "2."},
        {"=", "(6 * 2)", "12."},
        {"AC", "", "0."},
        {"6", "", "6."},
        {"+", "6 + ", "6."},
        {"=", "6", "6."},
        {"AC", "", "0."},
        {"2", "", "2."},
        {"*", "2 * ", "2."},
        {"-", "2 * -", "0."},
        {"3", "2 * -", "3."},
        {"=", "(2 * -3)", "-6."},
        {"AC", "", "0."},
        {"2", "", "2."},
        {"/", "2 / ", "2."},
        {"-", "2 / -", "E "},
    });
}

TEST_F(CalculatorCoreTest, NegativeEntries)
{
    // The sign key changes the entry on the display and leaves the box alone; the signed number
    // joins the formula at the next operator or "=". With automatic brackets it is wrapped as
    // (-3).
    Run({
        {"5", "", "5."},
        {"*", "5 * ", "5."},
        {"3", "5 * ", "3."},
        {"+/-", "5 * ", "-3."},
        {"=", "(5 * (-3))", "-15."},
    });
    // Without brackets the sign has to fit into the text. "5 * -3" can stand as it is, but a
    // negative entry after "+" turns the operator round, so 5 + -3 is written "5 - 3".
    EnvSettings.AutoParEnbl = 0;
    Run({
        {"AC", "", "0."},
        {"5", "", "5."},
        {"*", "5 * ", "5."},
        {"3", "5 * ", "3."},
        {"+/-", "5 * ", "-3."},
        {"=", "5 * -3", "-15."},
        {"AC", "", "0."},
        {"5", "", "5."},
        {"+", "5 + ", "5."},
        {"3", "5 + ", "3."},
        {"+/-", "5 + ", "-3."},
        {"=", "5 - 3", "2."},
        // After a result the sign key negates it, and the negated value replaces the formula.
        {"+/-", "-2", "-2."},
        {"*", "-2 * ", "-2."},
        {"3", "-2 * ", "3."},
        {"=", "-2 * 3", "-6."},
    });
}

// A negated entry after "-" or "%" keeps its sign also without automatic brackets: 5 - (-3)
// is 8, not 5 - 3.
TEST_F(CalculatorCoreTest, NegatedEntryAfterMinusKeepsItsSign)
{
    // The remainder 7 % (-3) is 1 because -3 goes -2 times into 7, which makes 6. The result
    // follows the sign of the left operand; a quotient rounded down would give -2.
    EnvSettings.AutoParEnbl = 0;
    Run({
        {"5", "", "5."},
        {"-", "5 - ", "5."},
        {"3", "5 - ", "3."},
        {"+/-", "5 - ", "-3."},
        {"=", "5 - (-3)", "8."},
        {"AC", "", "0."},
        {"7", "", "7."},
        {"%", "7 % ", "7."},
        {"3", "7 % ", "3."},
        {"+/-", "7 % ", "-3."},
        {"=", "7 % (-3)", "1."},
    });
}

TEST_F(CalculatorCoreTest, EntryLimitsPointAndZeros)
{
    // Leading zeros collapse into one. A whole number is displayed with a closing point, so typing
    // "." changes nothing visible; the 5 that follows shows that the three points counted as one.
    // A number with decimals ends in a space where the point would be.
    Run({
        {"000", "", "0."},
        {"00", "", "0."},
        {"1", "", "1."},
        {"2", "", "12."},
        {".", "", "12."},
        {".", "", "12."},
        {".", "", "12."},
        {"5", "", "12.5 "},
        {"0", "", "12.50 "},
    });
    Press(QStringLiteral("AC"));
    // The keys run 1 to 9, 0, 1 and so on, so the expected text shows which digits were kept: the
    // first ones stay and those beyond the limit are ignored. RegInp is compared because it holds
    // the number without grouping commas.
    for (int i = 0; i < 14; ++i)
        Press(QString::number((i + 1) % 10));
    EXPECT_EQ(State().RegInp, QStringLiteral("12345678901"));  // grouping on: 11 digits
    EnvSettings.CmaEnbl = 0;
    Press(QStringLiteral("AC"));
    for (int i = 0; i < 16; ++i)
        Press(QString::number((i + 1) % 10));
    EXPECT_EQ(State().RegInp, QStringLiteral("12345678901234"));  // grouping off: 14 digits
    Press(QStringLiteral("AC"));
    // The twelve whole digits leave room for one decimal, so the 3 is taken and the 4 and 5 are
    // ignored.
    for (const char* key : {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "1", "2", ".", "3",
                            "4", "5"})
        Press(QString::fromUtf8(key));
    EXPECT_EQ(State().RegInp, QStringLiteral("123456789012.3"));  // 13 digits once a point is in
    Press(QStringLiteral("AC"));
    // A point as the first key supplies its own leading zero. Of the twelve threes typed next, ten
    // are kept.
    Press(QStringLiteral("."));
    for (int i = 0; i < 12; ++i)
        Press(QStringLiteral("3"));
    EXPECT_EQ(State().RegInp, QStringLiteral("0.3333333333"));  // at most 10 decimals
    EXPECT_EQ(display, QStringLiteral("0.3333333333 "));
}

TEST_F(CalculatorCoreTest, ClearBackspaceAndAllClear)
{
    // C wipes the entry and keeps "2 + ", so the 3 takes the place of the 5. BS behind an operator
    // does two things in one press: it removes the operator, which empties the box, and it cuts
    // the last digit from 12.
    Run({
        {"2", "", "2."},
        {"+", "2 + ", "2."},
        {"5", "2 + ", "5."},
        {"C", "2 + ", "0."},
        {"3", "2 + ", "3."},
        {"=", "(2 + 3)", "5."},
        {"AC", "", "0."},
        {"1", "", "1."},
        {"2", "", "12."},
        {"+", "12 + ", "12."},
        {"BS", "", "1."},
    });
    // After BS the calculator is back in number entry, as if 1 had just been typed and no operator
    // had been pressed.
    EXPECT_EQ(State().OprMode, -1);
    EXPECT_EQ(State().LastInpMode, QStringLiteral("NUM"));
    // BS on "12." takes the point and the digit 2 together. When the last digit goes, the display
    // falls back to 0 while the input register becomes empty, not "0".
    Run({
        {"AC", "", "0."},
        {"1", "", "1."},
        {"2", "", "12."},
        {".", "", "12."},
        {"BS", "", "1."},
        {"BS", "", "0."},
    });
    EXPECT_EQ(State().RegInp, QString());
}

TEST_F(CalculatorCoreTest, MemoryKeysStoreOrRecallByState)
{
    // A memory key decides by the state. A typed 7 is stored in the empty memory; after "+" the
    // filled memory is recalled as the operand, giving 7 + 7; after "=" the result 14 overwrites
    // the 7. After MC1 and AC there is nothing to store or to recall, which causes the beep.
    Run({
        {"7", "", "7.", " "},
        {"M1", "", "7.", "7"},
        {"+", "7 + ", "7.", "7"},
        {"M1", "7 + ", "7.", "7"},
        {"=", "(7 + 7)", "14.", "7"},
        {"M1", "(7 + 7)", "14.", "14"},
        {"MC1", "(7 + 7)", "14.", " "},
        {"AC", "", "0.", " "},
        {"M1", "", "0.", " "},
    });
    EXPECT_EQ(beeps, 1);
    // After an operator whose result is 0 an empty memory cannot take anything: the beep.
    Run({
        {"0", "", "0.", " "},
        {"+", "0 + ", "0.", " "},
        {"M1", "0 + ", "0.", " "},
    });
    // The count continues from the first script, so 2 means exactly one more beep.
    EXPECT_EQ(beeps, 2);
    // The register keeps only the digits the display shows, and a memory takes those.
    Run({
        {"AC", "", "0.", " "},
        {"10", "", "10.", " "},
        {"/", "10 / ", "10.", " "},
        {"3", "10 / ", "3.", " "},
        {"=", "(10 / 3)", "3.3333333333 ", " "},
        {"M1", "(10 / 3)", "3.3333333333 ", "3.3333333333"},
    });
}

TEST_F(CalculatorCoreTest, MemoryPlusAndMinus)
{
    // An empty memory counts as 0 when something is added to it: 5, then 10.
    Run({
        {"5", "", "5.", " "},
        {"M1+", "", "5.", "5"},
        {"M1+", "", "5.", "10"},
        {"AC", "", "0.", "10"},
        {"M1+", "", "0.", "10"},  // nothing after a clear
    });
    // Sets the slot to the empty form by hand, so the subtraction starts from 0 and leaves -3.
    State().MemReg[1] = QStringLiteral(" ");
    Run({{"3", "", "3."}, {"=", "(3)", "3."}, {"M2-", "(3)", "3."}});
    EXPECT_EQ(State().MemReg[1], QStringLiteral("-3"));
    // A memory whose text is not a number is left as it is by M3+, neither replaced nor treated as
    // 0. The MC key below does clear it together with the others.
    State().MemReg[2] = QStringLiteral("?");
    Press(QStringLiteral("M3+"));
    EXPECT_EQ(State().MemReg[2], QStringLiteral("?"));
    Press(QStringLiteral("MC"));
    for (const QString& memory : State().MemReg)
        EXPECT_EQ(memory, QStringLiteral(" "));
}

TEST_F(CalculatorCoreTest, UndoSwapsWithTheSnapshot)
{
    // A typed digit is not an undo step of its own here: U goes back to before the "+" key, so the
    // 3 and the operator vanish together.
    Run({
        {"2", "", "2."},
        {"+", "2 + ", "2."},
        {"3", "2 + ", "3."},
        {"U", "", "2."},
    });
    EXPECT_EQ(State().OprMode, -1);
    // The current state and the snapshot change places, so a second U works as a redo and brings
    // back the operator, code 1 for "+", and the typed 3.
    Run({{"U", "2 + ", "3."}});
    EXPECT_EQ(State().OprMode, 1);
    EXPECT_EQ(State().RegInp, QStringLiteral("3"));
    // Memory changes are undone as well.
    Run({{"M1", "2 + ", "3.", "3"}, {"U", "2 + ", "3.", " "}});
}

TEST_F(CalculatorCoreTest, ConstantCalculation)
{
    // With this setting on, pressing the same operator twice holds the left operand and the
    // operator. After 3 + +, typing 10 and "=" gives 3 + 10 = 13. The "-" key still takes the held
    // part along, as "3 + 2 - ", and ends the constant, so 5 and "=" afterwards give 5.
    EnvSettings.Constant = 1;
    Run({
        {"3", "", "3."},
        {"+", "3 + ", "3."},
        {"+", "3 + ", "3."},
        {"4", "3 + ", "4."},
        {"=", "(3 + 4)", "7."},
        {"10", "", "10."},
        {"=", "(3 + 10)", "13."},
        // Another operator key ends it.
        {"2", "", "2."},
        {"-", "3 + 2 - ", "5."},
        {"1", "3 + 2 - ", "1."},
        {"=", "(3 + 2 - 1)", "4."},
        {"5", "", "5."},
        {"=", "(5)", "5."},
        {"AC", "", "0."},
        {"10", "", "10."},
        {"=", "(10)", "10."},
    });
    // The same with "*": clearing the entry leaves 2 * in force, so 4 gives 8 and 5 gives 10. The
    // repeated "=" shows 10 again but releases the constant, and the following 4 stands alone.
    Run({
        {"AC", "", "0."},
        {"2", "", "2."},
        {"*", "2 * ", "2."},
        {"*", "2 * ", "2."},
        {"3", "2 * ", "3."},
        {"=", "(2 * 3)", "6."},
        {"7", "", "7."},
        {"C", "", "0."},  // CLEAR keeps it
        {"4", "", "4."},
        {"=", "(2 * 4)", "8."},
        {"5", "", "5."},
        {"=", "(2 * 5)", "10."},
        {"=", "(2 * 5)", "10."},  // a second "=" ends it
        {"4", "", "4."},
        {"=", "(4)", "4."},
    });
}

TEST_F(CalculatorCoreTest, ConstantCalculationIsOffUnlessAllowed)
{
    // The setting is left untouched here. The second "+" changes nothing and 10 with "=" is a
    // calculation of its own.
    Run({
        {"3", "", "3."},
        {"+", "3 + ", "3."},
        {"+", "3 + ", "3."},
        {"4", "3 + ", "4."},
        {"=", "(3 + 4)", "7."},
        {"10", "", "10."},
        {"=", "(10)", "10."},
    });
}

TEST_F(CalculatorCoreTest, TaxKeys)
{
    // At 10 percent INTAX gives the tax contained in the entry, 1100 * 10 / 110 = 100, and OUTTAX
    // the tax to be added, 1000 * 10 / 100 = 100. BETAX adds that tax, 1000 to 1100, and AFTAX
    // takes the contained tax out, 1100 to 1000.
    EnvSettings.TaxRate = 10;
    Run({
        {"1", "", "1."},
        {"1", "", "11."},
        {"0", "", "110."},
        {"0", "", "1,100."},
        {"INTAX", "", "100."},
    });
    Press(QStringLiteral("AC"));
    for (const char* key : {"1", "0", "0", "0"})
        Press(QString::fromUtf8(key));
    Press(QStringLiteral("OUTTAX"));
    EXPECT_EQ(display, QStringLiteral("100."));
    Press(QStringLiteral("AC"));
    for (const char* key : {"1", "0", "0", "0"})
        Press(QString::fromUtf8(key));
    Press(QStringLiteral("BETAX"));
    EXPECT_EQ(display, QStringLiteral("1,100."));
    EXPECT_EQ(State().LastInpMode, QStringLiteral("NUM"));
    // The taxed entry is the operand of the next operator.
    Run({{"+", "1,100 + ", "1,100."}});
    Press(QStringLiteral("AC"));
    for (const char* key : {"1", "1", "0", "0"})
        Press(QString::fromUtf8(key));
    Press(QStringLiteral("AFTAX"));
    EXPECT_EQ(display, QStringLiteral("1,000."));

    // A second rate shows that the division uses 100 plus the rate: 1080 * 8 / 108 is 80, where
    // plain 8 percent of 1080 would be 86.4.
    EnvSettings.TaxRate = 8;
    Run({{"AC", "", "0."}, {"1", "", "1."}, {"0", "", "10."}, {"8", "", "108."},
         {"0", "", "1,080."}, {"INTAX", "", "80."}});
    // After an operator the result is taxed.
    Run({{"AC", "", "0."}, {"1", "", "1."}, {"000", "", "1,000."}, {"=", "(1,000)", "1,000."},
         {"BETAX", "(1,000)", "1,080."}});
}

TEST_F(CalculatorCoreTest, FormulaHistoryKeepsFiftyNewestFirst)
{
    // Neighbouring rounds type different digits, so no entry is skipped as a repeat. Rounds 55 and
    // 54 end in 5 and 4, which puts "(5)" and "(4)" on top, and the five oldest entries fall off
    // the end.
    for (int i = 1; i <= 55; ++i) {
        Press(QString::number(i % 10));
        Press(QStringLiteral("="));
    }
    FormulaBoxControl& box = CboFormula();
    EXPECT_EQ(box.ListCount(), 50);
    EXPECT_EQ(box.List(0), QStringLiteral("(5)"));
    EXPECT_EQ(box.List(1), QStringLiteral("(4)"));
    // The same top entry is not repeated.
    Press(QStringLiteral("="));
    EXPECT_EQ(box.List(0), QStringLiteral("(5)"));
    EXPECT_EQ(box.List(1), QStringLiteral("(4)"));
}

TEST_F(CalculatorCoreTest, HistoryChoiceWhileAnOperatorIsPending)
{
    FormulaBoxControl& box = CboFormula();
    box.AddItem(QStringLiteral("(2 + 3 * 4)"), 0);
    Run({{"1", "", "1."}, {"0", "", "10."}, {"+", "10 + ", "10."}});
    box.SetListIndex(0);
    RecallFormula();
    // With "10 + " waiting, the chosen entry supplies its value and not its text: 2 + 3 * 4 is 14,
    // and 10 + 14 is 24.
    EXPECT_EQ(State().Formula, QStringLiteral("10 + 14"));
    EXPECT_EQ(display, QStringLiteral("24."));
    EXPECT_EQ(State().OprMode, 0);
    EXPECT_EQ(FormulaRestorePending, 1);
    // The new calculation is added on top, and the chosen entry stays in the list below it.
    EXPECT_EQ(box.List(0), QStringLiteral("10 + 14"));
    EXPECT_EQ(box.List(1), QStringLiteral("(2 + 3 * 4)"));
    // Without a pending operator the chosen entry becomes the formula and moves to the top.
    box.AddItem(QStringLiteral("7 * 6"), 2);
    box.SetListIndex(2);
    RecallFormula();
    EXPECT_EQ(State().Formula, QStringLiteral("7 * 6"));
    EXPECT_EQ(display, QStringLiteral("42."));
    EXPECT_EQ(box.List(0), QStringLiteral("7 * 6"));
    // The count stays at three, so the entry was moved from index 2 to the top and not copied.
    EXPECT_EQ(box.ListCount(), 3);
}

TEST_F(CalculatorCoreTest, FormulaBarOperatorsInsertAtTheCaret)
{
    // In this input mode the box text itself is the input, so the test sets text and caret by hand
    // before each call.
    State().InputMode = 1;
    FormulaBoxControl& box = CboFormula();
    box.SetText(QStringLiteral("12+3"));
    box.SetSelStart(4);
    EnterFormulaOperator(QStringLiteral("*"));
    EXPECT_EQ(box.Text(), QStringLiteral("12 + 3 * "));
    // Spaces are put around the operators, which shifts the text, so the caret is placed anew:
    // from 4 in "12+3" to 9, directly behind the inserted "* ". The display shows the value of the
    // part before it, 15.
    EXPECT_EQ(box.SelStart(), 9);
    EXPECT_EQ(display, QStringLiteral("15."));
    EXPECT_EQ(State().OprMode, 3);
    // An operator into an empty bar starts from the current value; nothing is evaluated.
    box.SetText(QString());
    State().RegInp = QStringLiteral("42");
    State().LastInpMode = QStringLiteral("NUM");
    // Emptied first so that a display that is still empty afterwards shows that nothing was
    // evaluated.
    display.clear();
    EnterFormulaOperator(QStringLiteral("+"));
    EXPECT_EQ(box.Text(), QStringLiteral("42 + "));
    EXPECT_EQ(box.SelStart(), 5);
    EXPECT_EQ(display, QString());
    box.SetText(QStringLiteral("2+3*4"));
    box.SetSelStart(5);
    // "=" in the bar tidies the spacing but adds no outer brackets, unlike the key entry.
    EnterFormulaOperator(QStringLiteral("="));
    EXPECT_EQ(box.Text(), QStringLiteral("2 + 3 * 4"));
    EXPECT_EQ(display, QStringLiteral("14."));
    // Brackets typed into the bar are evaluated at once; an open one is an error.
    box.SetText(QStringLiteral("2*3"));
    // The caret stands between "*" and 3, so the bracket opens in front of the 3.
    box.SetSelStart(2);
    EnterSignOrParen(QStringLiteral("("));
    EXPECT_EQ(box.Text(), QStringLiteral("2 * (3"));
    EXPECT_EQ(display, QStringLiteral("E "));
    // +/- in the bar negates the result, which replaces the formula.
    box.SetText(QStringLiteral("1000+234"));
    box.SetSelStart(8);
    EnterSignOrParen(QStringLiteral("+/-"));
    EXPECT_EQ(box.Text(), QStringLiteral("-1,234"));
    // The box shows the grouped form with a comma, while the register keeps the bare digits.
    EXPECT_EQ(State().RegMem, QStringLiteral("-1234"));
    EXPECT_EQ(display, QStringLiteral("-1,234."));
    // A tax key in the bar does the same with the taxed result.
    box.SetText(QStringLiteral("1000"));
    box.SetSelStart(4);
    // Mode 2 adds the tax, here at the rate given in the call: 1000 becomes 1100.
    EnterTax(2, 10);
    EXPECT_EQ(box.Text(), QStringLiteral("1,100"));
    EXPECT_EQ(display, QStringLiteral("1,100."));
}

TEST_F(CalculatorCoreTest, EqualCopiesWhenAsked)
{
    EnvSettings.EqualCopy = 1;
    Run({{"1", "", "1."}, {"2", "", "12."}, {"+", "12 + ", "12."}, {"3", "12 + ", "3."},
         {"=", "(12 + 3)", "15."}});
    // The copied text is the bare number, without the closing point of the display.
    EXPECT_EQ(clipboard, QStringLiteral("15"));
}

TEST_F(CalculatorCoreTest, OperatorCodes)
{
    // The order is the code: "=" is 0, "+" is 1 and "^" is 7. OprMode holds these codes, which is
    // why the tests above compare it with 1 after "+" and 3 after "*".
    const char* symbols[] = {"=", "+", "-", "*", "/", "\\", "%", "^"};
    for (int16_t code = 0; code < 8; ++code) {
        EXPECT_EQ(OperatorCode(QString::fromUtf8(symbols[code])), code);
        EXPECT_EQ(OperatorSymbol(code), QString::fromUtf8(symbols[code]));
    }
    // Unknown text gives 0, the same as "=", so a caller cannot tell the two apart by the code. In
    // the other direction a code outside 0 to 7 gives an empty text.
    EXPECT_EQ(OperatorCode(QStringLiteral("x")), 0);
    EXPECT_EQ(OperatorSymbol(8), QString());
    EXPECT_EQ(OperatorSymbol(-1), QString());
}
