// Snippet keys expanded in a box: the inserted texts, the caret positions (CR LF counting two),
// the date, time, random and weekday values.
#include "support/EditorFixture.h"

#include <QLocale>
#include <QRegularExpression>

#include "editing/Snippets.h"

namespace {

// Expands snippet keys in the memo box and checks the inserted text, the caret and what is left of
// the word argument; the value tests further down skip the box and ask SnippetFor directly with a
// fixed moment. The fixture shows the memo editor first, and Expand then reloads the box on each
// call, so expansions within a test do not build on one another. A known key empties the word,
// while an unknown one is inserted and stays in it. Dots before or after a key are part of it and
// choose between its variants.
class Snippets : public EditorFixture {
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        ComCtlVersion = 6;
        ShowEditor(2);
    }
    // Expands the word at a caret offset of the memo box's text; gives the word argument after.
    QString Expand(const QString& text, int32_t caret, const QString& word)
    {
        form->TxtMemo.SetText(text);
        form->TxtMemo.SetSelStart(caret);
        // ExpandSnippet changes its argument, so it works on a copy and the copy is returned for
        // the check.
        QString w = word;
        ExpandSnippet(*BoxAccess(&form->TxtMemo), w);
        return w;
    }
    QString Text() const { return form->TxtMemo.Text(); }
    int32_t Caret() const { return form->TxtMemo.SelStart(); }
};

// The indentation comes from the caret's column in its own line, not from its offset in the text:
// in "ab\r\n  " the caret is at 6 but the block is indented by 2. Lines inside a block get two
// blanks more.
TEST_F(Snippets, BlockSkeletonsTakeTheIndentationOfTheirColumn)
{
    // Column 5: four blanks of indentation.
    EXPECT_EQ(Expand(QStringLiteral("    "), 4, QStringLiteral("if..")), QString());
    EXPECT_EQ(Text(), QStringLiteral("    If  Then\r\n      \r\n    End If\r\n"));
    // Behind "If ", where the condition goes.
    EXPECT_EQ(Caret(), 4 + 3);
    EXPECT_EQ(form->TxtMemo.SelLength(), 0);

    EXPECT_EQ(Expand(QString(), 0, QStringLiteral("func..")), QString());
    EXPECT_EQ(Text(), QStringLiteral("Func ()\r\n  \r\nEnd Func\r\n"));
    // Between "Func " and the parenthesis, where the name goes.
    EXPECT_EQ(Caret(), 5);

    Expand(QStringLiteral("ab\r\n  "), 6, QStringLiteral("func..."));
    EXPECT_EQ(Text(), QStringLiteral("ab\r\n  Func SampleA(a,b)\r\n    \r\n    Return a\r\n  End Func\r\n"));
    // The end of the second line of the block.
    EXPECT_EQ(Caret(), QStringLiteral("ab\r\n  Func SampleA(a,b)\r\n    ").size());

    Expand(QStringLiteral("  "), 2, QStringLiteral("if...."));
    EXPECT_EQ(Text(), QStringLiteral("  If  Then\r\n    \r\n  ElseIf  Then\r\n    \r\n  Else\r\n    \r\n  End If\r\n"));
    EXPECT_EQ(Caret(), 5);

    // Five ElseIf lines and no End If; the text ends with the indentation, no line break.
    Expand(QStringLiteral("  "), 2, QStringLiteral("elseif.5."));
    EXPECT_EQ(Text().count(QStringLiteral("ElseIf  Then")), 5);
    EXPECT_FALSE(Text().contains(QStringLiteral("End If")));
    EXPECT_TRUE(Text().endsWith(QStringLiteral("\r\n    \r\n  ")));
    // The indentation of 2 plus the 7 characters of "ElseIf ".
    EXPECT_EQ(Caret(), 2 + 7);

    Expand(QString(), 0, QStringLiteral("else."));
    EXPECT_EQ(Text(), QStringLiteral("Else\r\n  \r\nEnd If\r\n"));
    // "Else" is 4, CR LF is 2 and the inner indentation is 2, so the caret stands in the empty
    // body line.
    EXPECT_EQ(Caret(), 8);
}

// The caret goes to the first place to fill in, such as 2 for the gap between the first pair of
// quotes, or to the end when nothing is open. The number of dots names a template and is no count
// of arguments: one dot after "pattern" gives two strings, three give three and four give five.
TEST_F(Snippets, OneLineTemplatesAndArgumentTemplates)
{
    const struct {
        const char16_t* word;
        const char16_t* text;
        int32_t caret;
    } cases[] = {
        {u"func.", u"Func ()", 5},
        {u"..if", u"If  Then", 3},
        {u"elseif.", u"ElseIf  Then", 7},
        {u"endif", u"End If", 6},
        {u"endfunc", u"End Func", 8},
        {u"pattern.", u"(\"\",\"\")", 2},
        {u"...pattern", u"(\"\",\"\",\"\")", 2},
        {u"pattern....", u"(\"\",\"\",\"\",\"\",\"\")", 2},
        {u"line.", u"------------------------------", 30},
        {u"...線", u"==============================", 30},
        // Capitals and full-width characters are the same keys.
        {u"FUNC.", u"Func ()", 5},
        {u"ｆｕｎｃ．", u"Func ()", 5},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Expand(QString(), 0, QString::fromUtf16(c.word)), QString()) << QString::fromUtf16(c.word);
        EXPECT_EQ(Text(), QString::fromUtf16(c.text)) << QString::fromUtf16(c.word);
        EXPECT_EQ(Caret(), c.caret) << QString::fromUtf16(c.word);
    }
    Expand(QString(), 0, QStringLiteral("pattern.5."));
    const QString line = QStringLiteral("(\"\",\"\",\"\")");
    // Five copies of the three-string line with breaks only between them, none after the last.
    EXPECT_EQ(Text(), QStringList(5, line).join(QStringLiteral("\r\n")));
    EXPECT_EQ(Caret(), 2);
}

// "If" without dots is plain text, although "endif" without dots is a key.
TEST_F(Snippets, AWordThatIsNoKeyIsInsertedAsTyped)
{
    EXPECT_EQ(Expand(QStringLiteral("x = "), 4, QStringLiteral("If")), QStringLiteral("If"));
    EXPECT_EQ(Text(), QStringLiteral("x = If"));
    // It replaces the selection like any insertion.
    form->TxtMemo.SetText(QStringLiteral("abcdef"));
    form->TxtMemo.SetSelStart(1);
    // Selects "bcd", so the word must land between "a" and "ef". Expand sets only a caret, which
    // is why this case calls ExpandSnippet itself.
    form->TxtMemo.SetSelLength(3);
    QString word = QStringLiteral("Sin()");
    ExpandSnippet(*BoxAccess(&form->TxtMemo), word);
    EXPECT_EQ(Text(), QStringLiteral("aSin()ef"));
    EXPECT_EQ(word, QStringLiteral("Sin()"));
}

TEST(SnippetValues, DateTimeAndWeekdayOfAGivenMoment)
{
    // Sunday 5 May 2024, 07:08:09.
    const QDateTime sunday(QDate(2024, 5, 5), QTime(7, 8, 9));
    // Only for keys that exist, as the optional result is dereferenced without a check.
    auto value = [&](const char16_t* key) { return SnippetFor(QString::fromUtf16(key), 0, sunday)->Text; };
    EXPECT_EQ(value(u"date.."), QStringLiteral("5月5日"));
    EXPECT_EQ(value(u"年."), QStringLiteral("2024"));
    EXPECT_EQ(value(u"..month"), QStringLiteral("5"));
    EXPECT_EQ(value(u"day."), QStringLiteral("5"));
    EXPECT_EQ(value(u"hour."), QStringLiteral("7"));
    EXPECT_EQ(value(u"..分"), QStringLiteral("8"));
    // The single values carry no leading zero, unlike the seconds in LocalTime, which are expected
    // as "09" below.
    EXPECT_EQ(value(u"second."), QStringLiteral("9"));
    EXPECT_EQ(value(u"date."), LocalShortDate(sunday.date()));
    EXPECT_EQ(value(u"today."), value(u"now."));
    EXPECT_EQ(value(u"今日."), LocalShortDate(sunday.date()) + u' ' + LocalTime(sunday.time()));
    EXPECT_TRUE(LocalTime(sunday.time()).contains(QStringLiteral("09")));
    // The real weekday, whatever day the user's week begins with (these tests run in a locale
    // whose week begins on Monday).
    ASSERT_EQ(QLocale::system().firstDayOfWeek(), Qt::Monday);
    // Qt numbers the days from Monday = 1 to Sunday = 7, so 7 is the expected name for this
    // Sunday.
    EXPECT_EQ(value(u"weekday."), QLocale::system().dayName(7, QLocale::ShortFormat));
    EXPECT_EQ(value(u"...曜日"), QLocale::system().dayName(7, QLocale::LongFormat));
    const QDateTime monday = sunday.addDays(1);
    EXPECT_EQ(SnippetFor(QStringLiteral("weekday.."), 0, monday)->Text, QLocale::system().dayName(1, QLocale::LongFormat));
    // WeekdayName counts from Sunday = 1 to Saturday = 7, one day off Qt's numbering: its 1 is
    // Qt's 7 and its 7 is Qt's 6.
    EXPECT_EQ(WeekdayName(1, false), QLocale::system().dayName(7, QLocale::LongFormat));
    EXPECT_EQ(WeekdayName(7, false), QLocale::system().dayName(6, QLocale::LongFormat));
}

// Each key is drawn 300 times and only the smallest and largest value are judged. A text that is
// no number converts to 0 and so fails the lower limit.
TEST(SnippetValues, RandomValuesStayInTheirRanges)
{
    const QDateTime now(QDate(2024, 5, 5), QTime(12, 0));
    auto draw = [&](const char16_t* key) { return SnippetFor(QString::fromUtf16(key), 0, now)->Text.toLongLong(); };
    const struct {
        // The number in a key is not always the upper limit: 100000 must stay within 10000. For
        // the year key the limit is the year of the moment passed in, 2024.
        const char16_t* key;
        long long high;
    } cases[] = {
        {u"dice.", 6},          {u"..ｻｲｺﾛ2", 12},      {u"random.7.", 7},      {u"..月.random", 12},
        {u"random.day.", 31},   {u"ﾗﾝﾀﾞﾑ.秒.", 60},     {u"random.100000.", 10000}, {u"random.年.", 2024},
    };
    for (const auto& c : cases) {
        // Starting from the opposite ends lets the first draw set both within the range. If all
        // draws were 3 for the die, low and high would both end at 3 and the last check would
        // fail.
        long long low = c.high, high = 1;
        for (int i = 0; i < 300; ++i) {
            const long long v = draw(c.key);
            low = std::min(low, v);
            high = std::max(high, v);
        }
        EXPECT_GE(low, 1) << QString::fromUtf16(c.key);
        EXPECT_LE(high, c.high) << QString::fromUtf16(c.key);
        // Draws in a row are not all alike.
        EXPECT_LT(low, high) << QString::fromUtf16(c.key);
    }
    const QString big = SnippetFor(QStringLiteral("random."), 0, now)->Text;
    // No upper limit is set for the bare key, only a positive whole number without a leading zero.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[1-9][0-9]*$")).match(big).hasMatch()) << big;
    const QString day = SnippetFor(QStringLiteral("random.weekday.."), 0, now)->Text;
    bool named = false;
    for (int d = 1; d <= 7; ++d)
        named = named || day == QLocale::system().dayName(d, QLocale::LongFormat);
    EXPECT_TRUE(named) << day;
    // A number does not make a key by itself: 7 is accepted above, 8 gives no snippet.
    EXPECT_FALSE(SnippetFor(QStringLiteral("random.8."), 0, now).has_value());
}

}  // namespace
