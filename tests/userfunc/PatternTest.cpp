// The pattern-match table: rotation through a key's answers in both modes, random answers,
// "@" formulas, comments and the conditions that end a lookup early.
#include "ScriptFixture.h"

#include <QSet>

#include "common/services/MainWindowServices.h"
#include "userfunc/PatternMatch.h"

namespace {

// A pattern table is text with one parenthesised entry per line, a key followed by its answers.
// Each test looks texts up in this sample or in a table of its own and checks what reaches the
// message line, which a hook copies into shown. Repeated lookups move on through an entry's
// answers, so the order of the calls is part of each test.
const char* kSample = "(\"1\",\"First\",\"January\",\"睦月\")\r\n"
                      "(\"2\",\"Second\",\"February\",\"如月\")\r\n"
                      "(\"3\",\"Third\",\"March\",\"弥生\")\r\n";

class PatternTest : public ScriptFixture {
protected:
    void SetUp() override
    {
        ScriptFixture::SetUp();
        PatternSource = QString::fromUtf8(kSample);
        MainWindowHooks().SetTxtMessageText = [this](const QString& text) { shown = text; };
    }

    // The hook captures this and must not outlive the fixture object.
    void TearDown() override { MainWindowHooks().SetTxtMessageText.Reset(); }

    QString Lookup(const QString& input, int16_t mode = 1)
    {
        // The marker tells a lookup that showed nothing from one that emptied the message line.
        shown = QStringLiteral("<none>");
        PatternMatch(input, mode);
        return shown;
    }

    QString shown;
};

TEST_F(PatternTest, KeyModeRotatesThroughTheAnswers)
{
    // Braces evaluate their elements from left to right, so the list records the answers in the
    // order of the calls. The fourth lookup wraps round to the first answer.
    const QStringList seen = {Lookup("1"), Lookup("1"), Lookup("1"), Lookup("1"), Lookup("1")};
    EXPECT_EQ(seen, (QStringList{"First", "January", "睦月", "First", "January"}));
    EXPECT_EQ(Lookup("2"), QStringLiteral("Second"));
    // Looking up another key in between starts the rotation again: without it, 睦月 would be next.
    EXPECT_EQ(Lookup("1"), QStringLiteral("First"));
}

TEST_F(PatternTest, AnyFieldModeCyclesThroughTheOtherFields)
{
    PMatchMode = 0;
    const QStringList seen = {Lookup("January", 0), Lookup("January", 0), Lookup("January", 0)};
    // The looked-up field itself is skipped, and the key takes its turn last.
    EXPECT_EQ(seen, (QStringList{"First", "睦月", "1"}));
}

TEST_F(PatternTest, SingleAnswerCommentsAndBlanks)
{
    // Entries 8 and 9 stand behind an apostrophe, 5 has a blank after its parenthesis and 6 has no
    // answer: none of them may match.
    PatternSource = QStringLiteral("(\"7\",\"Seven\")\r\n' (\"8\",\"Eight\")\r\nx ' (\"9\",\"Nine\")\r\n"
                                   "( \"5\",\"Five\")\r\n(\"6\")");
    EXPECT_EQ(Lookup("7"), QStringLiteral("Seven"));
    EXPECT_EQ(Lookup("7"), QStringLiteral("Seven"));
    EXPECT_EQ(Lookup("8"), QStringLiteral("<none>"));
    EXPECT_EQ(Lookup("9"), QStringLiteral("<none>"));
    EXPECT_EQ(Lookup("5"), QStringLiteral("<none>"));
    EXPECT_EQ(Lookup("6"), QStringLiteral("<none>"));
}

TEST_F(PatternTest, TrailingPointIsDroppedOnlyForTheFormulaBoxes)
{
    PatternSource = QStringLiteral("(\"12\",\"twelve\")\r\n(\"12.\",\"point\")");
    EXPECT_EQ(Lookup("12."), QStringLiteral("twelve"));
    TextMode = 4;
    EXPECT_EQ(Lookup("12."), QStringLiteral("point"));
}

TEST_F(PatternTest, FormulaAnswersUseTheLookedUpText)
{
    // Unquoted, @*2 is calculated with the input, 21 * 2 = 42; the quoted "@" is plain text.
    PatternSource = QStringLiteral("(\"21\",@*2,\"@\")");
    CalcStates[0].RegInp = QStringLiteral("21");
    EXPECT_EQ(Lookup("21"), QStringLiteral("42"));
    EXPECT_EQ(Lookup("21"), QStringLiteral("@"));
    EXPECT_EQ(CalcStates[0].RegInp, QStringLiteral("21"));
    // An answer that cannot be evaluated shows "?" and does not count as a calculation error.
    PatternSource = QStringLiteral("(\"3\",@/0)");
    EXPECT_EQ(Lookup("3"), QStringLiteral("?"));
    EXPECT_EQ(CalcErr.Flag, 0);
}

TEST_F(PatternTest, NothingHappensWhileAnErrorIsPendingOrWithoutATable)
{
    CalcErr.Flag = 1;
    EXPECT_EQ(Lookup("1"), QStringLiteral("<none>"));
    CalcErr.Flag = 0;
    PatternSource = QStringLiteral("   ");
    EXPECT_EQ(Lookup("1"), QStringLiteral("<none>"));
    // An entry whose ")" is missing empties the message line.
    PatternSource = QStringLiteral("(\"4\",\"Four\"");
    EXPECT_EQ(Lookup("4"), QString());
}

TEST_F(PatternTest, RandomAnswersReachEveryAnswer)
{
    PMatchRandom = 1;
    QSet<QString> keyMode;
    // With so many draws, missing one of three answers by chance is very unlikely.
    for (int i = 0; i < 200; ++i)
        keyMode.insert(Lookup("1"));
    EXPECT_EQ(keyMode, (QSet<QString>{"First", "January", "睦月"}));
    PMatchMode = 0;
    QSet<QString> anyMode;
    for (int i = 0; i < 200; ++i)
        anyMode.insert(Lookup("First", 0));
    EXPECT_TRUE(anyMode.contains(QStringLiteral("1")));
    EXPECT_TRUE(anyMode.contains(QStringLiteral("January")));
}

}  // namespace
