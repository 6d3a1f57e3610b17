/*
 * Checks the formula evaluator from the typed text to the result text, together with the text
 * helpers it is built on. CalcFormulaText brings the formula into display form before evaluating
 * it, while EvaluateFormula takes the text as it is, so the two can differ for the same input.
 * Numbers are passed as text and "?" stands for an error. Priority, CmaFormula and CmaEnbl are
 * read from EnvSettings, so a test sets them before the call.
 */
#include <gtest/gtest.h>

#include "CompanionFixture.h"
#include "companion/core/FormulaEvaluator.h"

using namespace companion;

namespace {

// The same formula is expected to give two results: one with the usual operator ranks and one
// worked out strictly from left to right.
struct EvalCase {
    const char* formula;
    const char* withPriority;
    const char* withoutPriority;
};

class EvaluatorTest : public CompanionFixture {};

// Gives the caret mark as a string, so that it can be joined to other text and passed to functions
// that take one.
QString Caret()
{
    return QString(CaretMark);
}

}  // namespace

TEST_F(EvaluatorTest, FormulasThroughTheKeypadEvaluation)
{
    // Without priority 1+2*3-4/2 runs as ((1+2)*3-4)/2 = 2.5. Powers group from the left, so 2^3^2
    // is 8^2, and a leading minus belongs to its number, so -2^2 is 4. The backslash rounds its
    // operands first: 7.5 becomes 8 and gives 4. Its quotient is cut towards zero, and the
    // remainder of -7%3 keeps the minus. A number before a bracket multiplies, but one right after
    // a bracket is an error.
    const EvalCase cases[] = {
        {"2+3*4", "14", "20"},
        {"2^3^2", "64", "64"},
        {"-2^2", "4", "4"},
        {"2*-3", "-6", "-6"},
        {"10/4", "2.5", "2.5"},
        {"1/3", ".3333333333333333333333333333", ".3333333333333333333333333333"},
        {"1/0", "?", "?"},
        {"7\\2", "3", "3"},
        {"7.5\\2", "4", "4"},
        {"6.5\\2", "3", "3"},
        {"-7\\2", "-3", "-3"},
        {"-7%3", "-1", "-1"},
        {"5%0", "?", "?"},
        {"2^10", "1024", "1024"},
        {"2^0.5", "1.4142135623731", "1.4142135623731"},
        {"2^70", "1180591620717410000000", "1180591620717410000000"},
        {"(-8)^0.5", "?", "?"},
        {"0^-1", "?", "?"},
        {"100000000000000000000*100000000000000000000", "?", "?"},
        {"2(3+4)", "14", "14"},
        {"(2)(3)", "6", "6"},
        {"(2)3", "?", "?"},
        {"()", "?", "?"},
        {"(2+)", "?", "?"},
        {"(2", "?", "?"},
        {"2)", "?", "?"},
        {"", "0", "0"},
        {"2+", "2", "2"},
        {"2+*3", "6", "6"},
        {"2--3", "-1", "-1"},
        {"1+2*3-4/2", "5", "2.5"},
        {"2-(3-5)", "4", "4"},
        {"1,234+5", "1239", "1239"},
        {"3000000000\\2", "?", "?"},
    };
    for (const EvalCase& c : cases) {
        EnvSettings.Priority = 1;
        EXPECT_EQ(CalcFormulaText(QString::fromUtf8(c.formula)), QString::fromUtf8(c.withPriority))
            << c.formula << " with priority";
        EnvSettings.Priority = 0;
        EXPECT_EQ(CalcFormulaText(QString::fromUtf8(c.formula)),
                  QString::fromUtf8(c.withoutPriority))
            << c.formula << " without priority";
    }
}

TEST_F(EvaluatorTest, EvaluateFormulaFoldsSignRunsWithoutTheFormatter)
{
    // A run of signs is folded here, so 2--3 is 2+3. In the table above the formatter had first
    // reduced the same text to 2 - 3, which gives -1.
    EXPECT_EQ(EvaluateFormula(QStringLiteral("2--3")), QStringLiteral("5"));
    EXPECT_EQ(EvaluateFormula(QStringLiteral("2-+-3")), QStringLiteral("5"));
    EXPECT_EQ(EvaluateFormula(QStringLiteral("1 000 + 1")), QStringLiteral("1001"));
    // An error operand makes the whole result an error, while letters are simply not counted.
    EXPECT_EQ(EvaluateFormula(QStringLiteral("?+1")), QStringLiteral("?"));
    EXPECT_EQ(EvaluateFormula(QStringLiteral("abc+1")), QStringLiteral("1"));
}

// A result or a typed number beyond the decimal range is an error, never a silent 0.
TEST_F(EvaluatorTest, NumbersBeyondTheDecimalRangeAreErrors)
{
    EXPECT_EQ(CalcFormulaText(QStringLiteral("10^30")), QStringLiteral("?"));
    // The largest power of ten that still fits; it has 29 digits.
    EXPECT_EQ(CalcFormulaText(QStringLiteral("10^28")), QStringLiteral("10000000000000000000000000000"));
    const QString huge = QStringLiteral("1000000000000000000000000000000");  // 31 digits
    EnvSettings.CmaFormula = 0;
    // The formatter works on text only and accepts a number of any length shown here; the range is
    // checked when the number is evaluated.
    EXPECT_EQ(FormatFormula(huge + QStringLiteral("+1")), huge + QStringLiteral(" + 1"));
    EXPECT_EQ(CalcFormulaText(huge + QStringLiteral("+1")), QStringLiteral("?"));
    // Even without an operator the number is checked, not just handed back.
    EXPECT_EQ(CalcFormulaText(huge), QStringLiteral("?"));
    EXPECT_EQ(ApplyBinaryOp(huge, QStringLiteral("1"), QStringLiteral("-")), QStringLiteral("?"));
    // Text that is no number at all still counts as 0.
    EXPECT_EQ(ApplyBinaryOp(QStringLiteral("x"), QStringLiteral("1"), QStringLiteral("+")),
              QStringLiteral("1"));
}

TEST_F(EvaluatorTest, FormatFormulaShowsTheDisplayForm)
{
    // Of two operators in a row the later one wins, as in 2+*3. A minus after * is kept as a sign,
    // but after % it replaces the operator. A plus at the start or after an opening bracket is
    // dropped, and so are a second point and unknown characters. Full-width text leaves nothing,
    // so it has to go through ToHalfWidthFormula first.
    struct Case {
        const char* formula;
        int16_t cmaFormula;
        const char* shown;
    } cases[] = {
        {"1,234+5", 1, "1,234 + 5"},
        {"1,234+5", 0, "1234 + 5"},
        {"+5", 1, "5"},
        {"(+5)", 1, "(5)"},
        {"007+.5", 1, "7 + 0.5"},
        {"2+(-3)*4", 1, "2 + (-3) * 4"},
        {"2+", 1, "2 + "},
        {"2+*3", 1, "2 * 3"},
        {"2--3", 1, "2 - 3"},
        {"2*-3", 1, "2 * -3"},
        {"5%-3", 1, "5 - 3"},
        {"1.2.3", 0, "1.23"},
        {"2 a=b 3", 0, "23"},
        {"1234567.891*2", 1, "1,234,567.891 * 2"},
        {"１２＋３", 0, ""},
    };
    for (const Case& c : cases) {
        EnvSettings.CmaFormula = c.cmaFormula;
        EXPECT_EQ(FormatFormula(QString::fromUtf8(c.formula)), QString::fromUtf8(c.shown))
            << c.formula;
    }
    // Grouping in the formula needs CmaEnbl as well.
    EnvSettings.CmaFormula = 1;
    EnvSettings.CmaEnbl = 0;
    EXPECT_EQ(FormatFormula(QStringLiteral("1234+5")), QStringLiteral("1234 + 5"));
}

TEST_F(EvaluatorTest, CaretMarkStaysBehindItsNumber)
{
    // The mark splits 1234 here. The digits are joined and grouped as one number, and the mark
    // moves behind it.
    const QString formula = QStringLiteral("12") + Caret() + QStringLiteral("34+1");
    EXPECT_EQ(FormatFormula(formula), QStringLiteral("1,234") + Caret() + QStringLiteral(" + 1"));
    const QString afterOperator = QStringLiteral("2+3*") + Caret();
    EXPECT_EQ(FormatFormula(afterOperator), QStringLiteral("2 + 3 * ") + Caret());
    // Positions count from 1, so 0 is free to mean that there is no mark.
    EXPECT_EQ(FindCaretMark(QStringLiteral("ab") + Caret()), 3);
    EXPECT_EQ(FindCaretMark(QStringLiteral("ab")), 0);
    EXPECT_EQ(RemoveCaretMark(QStringLiteral("a") + Caret() + QStringLiteral("b")),
              QStringLiteral("ab"));
}

TEST_F(EvaluatorTest, TextUtilities)
{
    QString text = QStringLiteral("1.5E-03");
    // The expanded text is returned and also written back into the argument; PadZeros below does
    // the same.
    EXPECT_EQ(ExpandExponent_MI(text), QStringLiteral("0.0015"));
    EXPECT_EQ(text, QStringLiteral("0.0015"));
    EXPECT_EQ(PlainNumberText(QStringLiteral("1.5E+03")), QStringLiteral("1500"));
    // The exponent moves the point 20 places: 14 of them are covered by decimals and 6 are filled
    // with zeros.
    EXPECT_EQ(PlainNumberText(QStringLiteral("1.23456789012346E+20")),
              QStringLiteral("123456789012346000000"));
    EXPECT_EQ(PlainNumberText(QStringLiteral("-1E-05")), QStringLiteral("-0.00001"));
    EXPECT_EQ(PlainNumberText(QStringLiteral("12.5")), QStringLiteral("12.5"));

    EXPECT_EQ(StripTrailingZeros_MI(QStringLiteral("2.500")), QStringLiteral("2.5"));
    // The point stays when all decimals are zeros, and the zeros of a whole number such as 200 are
    // not touched.
    EXPECT_EQ(StripTrailingZeros_MI(QStringLiteral("2.000")), QStringLiteral("2."));
    EXPECT_EQ(StripTrailingZeros_MI(QStringLiteral("200")), QStringLiteral("200"));

    QString seven = QStringLiteral("7");
    EXPECT_EQ(PadZeros(seven, 3), QStringLiteral("007"));
    EXPECT_EQ(seven, QStringLiteral("007"));
    QString long1234 = QStringLiteral("1234");
    EXPECT_EQ(PadZeros(long1234, 3), QStringLiteral("1234"));

    EXPECT_EQ(GroupDigits_MI(QStringLiteral("-1234567.891"), 3, 0, 1),
              QStringLiteral("-1,234,567.891"));
    // The third argument picks the separator, 0 for a comma and 1 for an apostrophe; a 0 in the
    // last one turns grouping off.
    EXPECT_EQ(GroupDigits_MI(QStringLiteral("1234567"), 3, 1, 1), QStringLiteral("1'234'567"));
    EXPECT_EQ(GroupDigits_MI(QStringLiteral("1234567"), 3, 0, 0), QStringLiteral("1234567"));

    EXPECT_EQ(ToHalfWidthNumber(QString::fromUtf8("－１２．５")), QStringLiteral("-12.5"));
    EXPECT_EQ(ToHalfWidthNumber(QStringLiteral("1.2.3")), QStringLiteral("1.23"));
    EXPECT_EQ(ToHalfWidthNumber(QString::fromUtf8("¥1,234.5")), QStringLiteral("1234.5"));
    // A minus counts only in front of the number; inside it, it is dropped and the digits close
    // up.
    EXPECT_EQ(ToHalfWidthNumber(QStringLiteral("12-3")), QStringLiteral("123"));
    EXPECT_EQ(ToHalfWidthFormula(QString::fromUtf8("１＋２×３÷４．５－６＊７／８＾９％")),
              QString::fromUtf8("1+2×3/4.5-6*7/8^9%"));
    EXPECT_EQ(ToFullWidth_MI(QStringLiteral("1.5")), QString::fromUtf8("１.５"));
    EXPECT_EQ(ToFullWidth_MI(QStringLiteral("-a\\$ ")), QString::fromUtf8("－ａ￥＄　"));

    EXPECT_EQ(RemoveSpaces_MI(QString::fromUtf8("1 +\u30002")), QStringLiteral("1+2"));
    EXPECT_EQ(RemoveSeparators_MI(QStringLiteral("1,234'5")), QStringLiteral("12345"));
    // The text goes in front of the given position, counted from 1. Positions outside the text
    // mean its start or its end.
    EXPECT_EQ(InsertAtPos(3, QStringLiteral("X"), QStringLiteral("abcd")), QStringLiteral("abXcd"));
    EXPECT_EQ(InsertAtPos(0, QStringLiteral("X"), QStringLiteral("ab")), QStringLiteral("Xab"));
    EXPECT_EQ(InsertAtPos(9, QStringLiteral("X"), QStringLiteral("ab")), QStringLiteral("abX"));
}

TEST_F(EvaluatorTest, CharacterClassesAndOperatorSearch)
{
    // The caret mark counts as part of a number, so a number with the mark inside it is not broken
    // in two.
    EXPECT_TRUE(IsDigitOrPoint(Caret()));
    EXPECT_TRUE(IsDigitOrPoint(QStringLiteral(".")));
    EXPECT_FALSE(IsDigitOrPoint(QString()));
    // The class tests accept exactly one character; longer and empty texts fail.
    EXPECT_FALSE(IsDigitOrPoint(QStringLiteral("12")));
    EXPECT_TRUE(IsMulDivChar(QStringLiteral("#")));
    EXPECT_FALSE(IsMulDivChar(QStringLiteral("%")));
    EXPECT_TRUE(IsOperatorChar_MI(QStringLiteral("%")));
    EXPECT_FALSE(IsOperatorChar_MI(QStringLiteral("#")));
    EXPECT_EQ(FindFirstDigit(QStringLiteral("ab.5")), 3);
    EXPECT_EQ(FindFirstDigit(QStringLiteral("ab")), 0);

    QString op;
    // Starts at a value that is none of the expected ranks, so a rank that is never set would
    // show.
    int priority = -1;
    EnvSettings.Priority = 1;
    // The leading minus is a sign, so the search passes over it and finds the ^ at position 3. A
    // text with only a sign, such as -5, gives position 0 and rank 0.
    EXPECT_EQ(FindNextOperator(QStringLiteral("-2^3"), op, priority), 3);
    EXPECT_EQ(op, QStringLiteral("^"));
    EXPECT_EQ(priority, 5);
    EXPECT_EQ(FindNextOperator(QStringLiteral("7\\2"), op, priority), 2);
    EXPECT_EQ(priority, 3);
    EXPECT_EQ(FindNextOperator(QStringLiteral("7%2"), op, priority), 2);
    EXPECT_EQ(priority, 2);
    EXPECT_EQ(FindNextOperator(QStringLiteral("-5"), op, priority), 0);
    EXPECT_EQ(priority, 0);
    EnvSettings.Priority = 0;
    FindNextOperator(QStringLiteral("2^3"), op, priority);
    // With priority off even ^ gets rank 1 instead of 5, which is what makes formulas run from
    // left to right.
    EXPECT_EQ(priority, 1);
}
