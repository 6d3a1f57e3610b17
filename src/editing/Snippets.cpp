/*
 * Turns a word into the text it stands for and builds the keyword list that offers such words.
 * ExpandSnippet takes the indentation from the caret column and asks SnippetFor, which looks the
 * word up in a hash table of builders and runs the one it finds. A builder returns the text and
 * the steps the caret goes back from its end. BuildKeywordList writes the words into KeywordList,
 * and SplitKeywordList cuts that text into KeywordTable and sets LastKeyword. The hash table and
 * the keyword list are filled separately, so a new key has to be entered in both.
 */
#include "editing/Snippets.h"

#include <QHash>
#include <QLocale>
#include <QStringList>
#include <functional>

#include "common/TextHelpers.h"
#include "common/services/EditingServices.h"
#include "common/services/MainWindowServices.h"
#include "editing/LineHelpers.h"
#include "editing/SelectionAccess.h"
#include "platform/runtime/CodePage.h"
#include "platform/runtime/FreshStart.h"
#include "userfunc/ScriptServices.h"

QString KeywordTable[KeywordTableSize];
int32_t LastKeyword = 0;

// A fresh start puts these back as the program starts with them.
static const platform::FreshStart fresh(KeywordTable, LastKeyword);

namespace {

// ---- The keyword list ----

void AddLine(QString& list, const QString& line) { list += line + kCrLf; }

// word., ..word
void AddKeyForms(QString& list, const QString& word)
{
    AddLine(list, word + u'.');
    AddLine(list, QStringLiteral("..") + word);
}
// word., word.., ..word, ...word
void AddKeyForms2(QString& list, const QString& word)
{
    AddLine(list, word + u'.');
    AddLine(list, word + QStringLiteral(".."));
    AddLine(list, QStringLiteral("..") + word);
    AddLine(list, QStringLiteral("...") + word);
}
// word, word. to word...., ..word to .....word
void AddBlockKeyForms(QString& list, const QString& word)
{
    AddLine(list, word);
    for (int dots = 1; dots <= 4; ++dots)
        AddLine(list, word + QString(dots, u'.'));
    // A leading form carries one dot more than the trailing form of the same variant: "If.." and
    // "...If" are one snippet. That is why this loop runs from 2 to 5 and the one above from 1 to
    // 4.
    for (int dots = 2; dots <= 5; ++dots)
        AddLine(list, QString(dots, u'.') + word);
}
// word.range., ..range.word
void AddRangeKeyForms(QString& list, const QString& word, const QString& range)
{
    // The two parts swap places when the dots lead: "Random" and "6" give "Random.6." and
    // "..6.Random".
    AddLine(list, word + u'.' + range + u'.');
    AddLine(list, QStringLiteral("..") + range + u'.' + word);
}
// The two of AddRangeKeyForms, then word.range.., ...range.word
void AddRangeKeyForms2(QString& list, const QString& word, const QString& range)
{
    AddRangeKeyForms(list, word, range);
    AddLine(list, word + u'.' + range + QStringLiteral(".."));
    AddLine(list, QStringLiteral("...") + range + u'.' + word);
}

// Keeps the order of the arguments, which matters because the position of a word in the keyword
// list becomes its index in KeywordTable.
QStringList Words(std::initializer_list<const char16_t*> words)
{
    QStringList list;
    for (const char16_t* w : words)
        list.append(QString::fromUtf16(w));
    return list;
}

// ---- Snippets ----

using Builder = std::function<SnippetExpansion(int32_t indent, const QDateTime& now)>;

// The narrow lower-case form that keys are looked up by.
QString KeyForm(const QString& word) { return platform::LCase(platform::StrConv(word, 8)); }

// One template line: the indentation, the text, CR LF.
QString Line(const QString& indent, const QString& text) { return indent + text + kCrLf; }

// The steps count back from the end of the text, with CR and LF as one step each. The builders
// derive them from the text behind the wanted caret position, so a changed template needs a new
// count.
SnippetExpansion Template(const QString& text, int32_t steps) { return SnippetExpansion{text, steps}; }

// Format 'f' without decimals keeps large values as plain digits; the default format would write
// 1e14 as "1e+14".
QString Number(double value) { return QString::number(value, 'f', 0); }

// A random number from 1 to n as digits.
SnippetExpansion RandomUpTo(double n) { return SnippetExpansion{Number(RandomInt(1, n)), 0}; }

// The If blocks: "If  Then" or "ElseIf  Then" with 1 to 4 dots (the block sizes), the caret
// between the keyword and "Then".
SnippetExpansion IfBlock(const QString& keyword, int dots, int32_t indentLength)
{
    const QString I(indentLength, u' ');
    const QString B = QStringLiteral("  ");
    // The head carries no indentation because it goes in at the caret, which already stands at
    // that column. Only the lines after it begin with I.
    const QString head = keyword + QStringLiteral("  Then");
    const int32_t L = indentLength;
    // In each case the steps are the 5 characters of " Then" plus all that follows the head. A
    // Line costs L, its text and 2 for CR LF, so the blank body line counts L + 4.
    switch (dots) {
    case 1:
        return Template(head, 5);
    case 2:
        // The head's CR LF (2), the body line (L + 4), "End If" (L + 8) and " Then" (5) make 2 * L
        // + 19, which is 27 for an indentation of 4.
        return Template(head + kCrLf + Line(I, B) + Line(I, QStringLiteral("End If")), 2 * L + 19);
    case 3:
        // "Else" (L + 6) and its body line (L + 4) add 2 * L + 10 to the two-dot count.
        return Template(head + kCrLf + Line(I, B) + Line(I, QStringLiteral("Else")) + Line(I, B) +
                            Line(I, QStringLiteral("End If")),
                        4 * L + 29);
    // Four dots end up here, and so would a count outside 1 to 3. The "ElseIf  Then" line (L + 14)
    // and its body line (L + 4) add 2 * L + 18 to the three-dot count.
    default:
        return Template(head + kCrLf + Line(I, B) + Line(I, QStringLiteral("ElseIf  Then")) + Line(I, B) +
                            Line(I, QStringLiteral("Else")) + Line(I, B) + Line(I, QStringLiteral("End If")),
                        6 * L + 47);
    }
}

// Five lines of an argument template of three texts, the caret in the first pair of quotes.
SnippetExpansion FivePatterns()
{
    QStringList lines;
    for (int i = 0; i < 5; ++i)
        lines.append(ArgTemplate(3));
    const QString text = lines.join(kCrLf);
    // Going back by the whole length less 2 puts the caret behind the second character of the
    // first line, however long the five lines are.
    return Template(text, int32_t(text.size()) - 2);
}

// The caret ends behind the second character of the template, whatever the number of fields.
SnippetExpansion Pattern(int16_t fields)
{
    const QString text = ArgTemplate(fields);
    return Template(text, int32_t(text.size()) - 2);
}

// Maps each key to the function that makes its expansion. The table is filled once in the
// constructor and has no changing method afterwards, so the pointers Find returns stay valid as
// long as the object lives.
class SnippetTable {
public:
    SnippetTable() { Build(); }
    const Builder* Find(const QString& key) const
    {
        auto it = table_.constFind(key);
        return it == table_.constEnd() ? nullptr : &it.value();
    }

private:
    // Gives each key its own copy of the builder. Keys must be written in the form KeyForm
    // produces, narrow and lower case, or no lookup will reach them. A key entered twice keeps the
    // later builder.
    void Add(std::initializer_list<const char16_t*> keys, Builder builder)
    {
        for (const char16_t* key : keys)
            table_.insert(QString::fromUtf16(key), builder);
    }
    // Wraps a function of the time into a builder without caret steps. The value is worked out
    // when the snippet is expanded, not when the table is built.
    void AddValue(std::initializer_list<const char16_t*> keys, std::function<QString(const QDateTime&)> value)
    {
        Add(keys, [value](int32_t, const QDateTime& now) { return SnippetExpansion{value(now), 0}; });
    }
    // Only the upper limit is stored; the number is drawn anew at each expansion.
    void AddRandom(std::initializer_list<const char16_t*> keys, double n)
    {
        Add(keys, [n](int32_t, const QDateTime&) { return RandomUpTo(n); });
    }

    void Build()
    {
        // The lambdas capture this and the other locals by value, because they run long after
        // Build has returned. A capture by reference would dangle.
        const QString B = QStringLiteral("  ");
        // Script skeletons.
        Add({u"func.", u"..func"}, [](int32_t, const QDateTime&) { return Template(QStringLiteral("Func ()"), 2); });
        Add({u"func..", u"...func"}, [B](int32_t L, const QDateTime&) {
            const QString I(L, u' ');
            // The caret goes in front of "()", where the name belongs: 2 for the brackets, 2 for
            // CR LF, L + 4 for the body line and L + 10 for "End Func" make 2 * L + 18.
            return Template(QStringLiteral("Func ()") + kCrLf + Line(I, B) + Line(I, QStringLiteral("End Func")),
                            2 * L + 18);
        });
        auto sample = [B](const QString& first) {
            return [B, first](int32_t L, const QDateTime&) {
                const QString I(L, u' ');
                // Here the caret goes behind the two blanks of the body line. What follows is its
                // CR LF (2), the "Return a" line (L + 12) and "End Func" (L + 10), together 2 * L
                // + 24. The length of the first line plays no part.
                return Template(first + kCrLf + Line(I, B) + Line(I, B + QStringLiteral("Return a")) +
                                    Line(I, QStringLiteral("End Func")),
                                2 * L + 24);
            };
        };
        Add({u"func...", u"....func"}, sample(QStringLiteral("Func SampleA(a,b)")));
        Add({u"func....", u".....func"}, sample(QStringLiteral("Func SampleB(a,b,c)")));
        const QString ifWord = QStringLiteral("If");
        const QString elseIfWord = QStringLiteral("ElseIf");
        Add({u"if.", u"..if"}, [ifWord](int32_t L, const QDateTime&) { return IfBlock(ifWord, 1, L); });
        Add({u"if..", u"...if"}, [ifWord](int32_t L, const QDateTime&) { return IfBlock(ifWord, 2, L); });
        Add({u"if...", u"....if"}, [ifWord](int32_t L, const QDateTime&) { return IfBlock(ifWord, 3, L); });
        Add({u"if....", u".....if"}, [ifWord](int32_t L, const QDateTime&) { return IfBlock(ifWord, 4, L); });
        Add({u"elseif.", u"..elseif"}, [elseIfWord](int32_t L, const QDateTime&) { return IfBlock(elseIfWord, 1, L); });
        Add({u"elseif..", u"...elseif"}, [elseIfWord](int32_t L, const QDateTime&) { return IfBlock(elseIfWord, 2, L); });
        Add({u"elseif...", u"....elseif"},
            [elseIfWord](int32_t L, const QDateTime&) { return IfBlock(elseIfWord, 3, L); });
        Add({u"elseif....", u".....elseif"},
            [elseIfWord](int32_t L, const QDateTime&) { return IfBlock(elseIfWord, 4, L); });
        Add({u"elseif.5.", u"..5.elseif"}, [B](int32_t L, const QDateTime&) {
            const QString I(L, u' ');
            QString text = QStringLiteral("ElseIf  Then") + kCrLf;
            for (int i = 0; i < 4; ++i)
                text += Line(I, B) + Line(I, QStringLiteral("ElseIf  Then"));
            // The text ends with a body line and a bare indentation instead of "End If", so typing
            // can go on in the right column.
            text += Line(I, B) + I;
            // Each of the four rounds adds (L + 4) + (L + 14). With the head's CR LF (2), the last
            // body line (L + 4), the bare indentation (L) and " Then" (5) this comes to 10 * L +
            // 83.
            return Template(text, 10 * L + 83);
        });
        Add({u"else.", u"..else"}, [B](int32_t L, const QDateTime&) {
            const QString I(L, u' ');
            // Behind the caret are the CR LF of the body line (2) and "End If" (L + 8), so it
            // stands after the two blanks.
            return Template(QStringLiteral("Else") + kCrLf + Line(I, B) + Line(I, QStringLiteral("End If")), L + 10);
        });
        Add({u"endif"}, [](int32_t, const QDateTime&) { return Template(QStringLiteral("End If"), 0); });
        Add({u"endfunc"}, [](int32_t, const QDateTime&) { return Template(QStringLiteral("End Func"), 0); });
        // Argument templates of the pattern table.
        Add({u"pattern.", u"..pattern"}, [](int32_t, const QDateTime&) { return Pattern(2); });
        Add({u"pattern..", u"...pattern"}, [](int32_t, const QDateTime&) { return Pattern(3); });
        Add({u"pattern...", u"....pattern"}, [](int32_t, const QDateTime&) { return Pattern(4); });
        Add({u"pattern....", u".....pattern"}, [](int32_t, const QDateTime&) { return Pattern(5); });
        Add({u"pattern.5.", u"..5.pattern"}, [](int32_t, const QDateTime&) { return FivePatterns(); });
        // Separator lines.
        Add({u"line.", u"..line", u"線.", u"..線"},
            [](int32_t, const QDateTime&) { return Template(QString(30, u'-'), 0); });
        Add({u"line..", u"...line", u"線..", u"...線"},
            [](int32_t, const QDateTime&) { return Template(QString(30, u'='), 0); });

        // Date and time values.
        AddValue({u"date.", u"..date", u"日付.", u"..日付"}, [](const QDateTime& now) { return LocalShortDate(now.date()); });
        AddValue({u"date..", u"...date"}, [](const QDateTime& now) {
            // Month and day without leading zeros, in this form whatever the user's locale: 5
            // March gives "3月5日".
            return QString::number(now.date().month()) + u'月' + QString::number(now.date().day()) + u'日';
        });
        AddValue({u"time.", u"..time", u"時間.", u"..時間"}, [](const QDateTime& now) { return LocalTime(now.time()); });
        AddValue({u"now.", u"..now", u"today.", u"..today", u"今.", u"..今", u"今日.", u"..今日"},
                 [](const QDateTime& now) { return LocalShortDate(now.date()) + u' ' + LocalTime(now.time()); });
        AddValue({u"year.", u"..year", u"年.", u"..年"}, [](const QDateTime& now) { return QString::number(now.date().year()); });
        AddValue({u"month.", u"..month", u"月.", u"..月"},
                 [](const QDateTime& now) { return QString::number(now.date().month()); });
        AddValue({u"day.", u"..day", u"日.", u"..日"}, [](const QDateTime& now) { return QString::number(now.date().day()); });
        AddValue({u"hour.", u"..hour", u"時.", u"..時"}, [](const QDateTime& now) { return QString::number(now.time().hour()); });
        AddValue({u"minute.", u"..minute", u"分.", u"..分"},
                 [](const QDateTime& now) { return QString::number(now.time().minute()); });
        AddValue({u"second.", u"..second", u"秒.", u"..秒"},
                 [](const QDateTime& now) { return QString::number(now.time().second()); });
        // Today's real weekday, in the user's language.
        AddValue({u"weekday.", u"..weekday", u"曜日.", u"..曜日"}, [](const QDateTime& now) {
            // Qt counts Monday 1 to Sunday 7, WeekdayName counts from Sunday 1: Sunday gives 7 % 7
            // + 1 = 1 and Monday 1 % 7 + 1 = 2.
            return WeekdayName(now.date().dayOfWeek() % 7 + 1, true);
        });
        AddValue({u"weekday..", u"...weekday", u"曜日..", u"...曜日"}, [](const QDateTime& now) {
            return WeekdayName(now.date().dayOfWeek() % 7 + 1, false);
        });

        // Random values from 1 to N.
        AddRandom({u"dice.", u"..dice", u"ｻｲｺﾛ.", u"..ｻｲｺﾛ"}, 6);
        AddRandom({u"dice2.", u"..dice2", u"ｻｲｺﾛ2.", u"..ｻｲｺﾛ2"}, 12);
        // The limit is far beyond 32 bits, which is why the limits are passed as double.
        AddRandom({u"random.", u"..random", u"ﾗﾝﾀﾞﾑ.", u"..ﾗﾝﾀﾞﾑ"}, 1e14);
        AddRandom({u"random.6.", u"..6.random", u"ﾗﾝﾀﾞﾑ.6.", u"..6.ﾗﾝﾀﾞﾑ"}, 6);
        AddRandom({u"random.7.", u"..7.random", u"ﾗﾝﾀﾞﾑ.7.", u"..7.ﾗﾝﾀﾞﾑ"}, 7);
        AddRandom({u"random.12.", u"..12.random", u"ﾗﾝﾀﾞﾑ.12.", u"..12.ﾗﾝﾀﾞﾑ", u"random.月.", u"..月.random", u"ﾗﾝﾀﾞﾑ.月.",
                   u"..月.ﾗﾝﾀﾞﾑ", u"random.month.", u"..month.random"},
                  12);
        AddRandom({u"random.24.", u"..24.random", u"ﾗﾝﾀﾞﾑ.24.", u"..24.ﾗﾝﾀﾞﾑ"}, 24);
        AddRandom({u"random.日.", u"..日.random", u"ﾗﾝﾀﾞﾑ.日.", u"..日.ﾗﾝﾀﾞﾑ", u"random.day.", u"..day.random"}, 31);
        AddRandom({u"random.60.", u"..60.random", u"ﾗﾝﾀﾞﾑ.60.", u"..60.ﾗﾝﾀﾞﾑ", u"random.秒.", u"..秒.random", u"ﾗﾝﾀﾞﾑ.秒.",
                   u"..秒.ﾗﾝﾀﾞﾑ", u"random.second.", u"..second.random", u"random.分.", u"..分.random", u"ﾗﾝﾀﾞﾑ.分.",
                   u"..分.ﾗﾝﾀﾞﾑ", u"random.minute.", u"..minute.random"},
                  60);
        AddRandom({u"random.100.", u"..100.random", u"ﾗﾝﾀﾞﾑ.100.", u"..100.ﾗﾝﾀﾞﾑ"}, 100);
        AddRandom({u"random.1000.", u"..1000.random", u"ﾗﾝﾀﾞﾑ.1000.", u"..1000.ﾗﾝﾀﾞﾑ"}, 1000);
        AddRandom({u"random.2000.", u"..2000.random", u"ﾗﾝﾀﾞﾑ.2000.", u"..2000.ﾗﾝﾀﾞﾑ"}, 2000);
        AddRandom({u"random.3000.", u"..3000.random", u"ﾗﾝﾀﾞﾑ.3000.", u"..3000.ﾗﾝﾀﾞﾑ"}, 3000);
        AddRandom({u"random.10000.", u"..10000.random", u"ﾗﾝﾀﾞﾑ.10000.", u"..10000.ﾗﾝﾀﾞﾑ"}, 10000);
        // The six-digit range draws up to 10000, as the program always has.
        AddRandom({u"random.100000.", u"..100000.random", u"ﾗﾝﾀﾞﾑ.100000.", u"..100000.ﾗﾝﾀﾞﾑ"}, 10000);
        // The upper limit is the current year, so it cannot be a fixed number given to AddRandom
        // and is read from the time at each expansion.
        Add({u"random.年.", u"..年.random", u"ﾗﾝﾀﾞﾑ.年.", u"..年.ﾗﾝﾀﾞﾑ", u"random.year.", u"..year.random"},
            [](int32_t, const QDateTime& now) { return RandomUpTo(now.date().year()); });
        Add({u"random.weekday.", u"..weekday.random", u"ﾗﾝﾀﾞﾑ.曜日.", u"..曜日.ﾗﾝﾀﾞﾑ"}, [](int32_t, const QDateTime&) {
            // The draw from 1 to 7 is already in WeekdayName's numbering and needs no conversion.
            return SnippetExpansion{WeekdayName(int(RandomInt(1, 7)), true), 0};
        });
        Add({u"random.weekday..", u"...weekday.random", u"ﾗﾝﾀﾞﾑ.曜日..", u"...曜日.ﾗﾝﾀﾞﾑ"}, [](int32_t, const QDateTime&) {
            return SnippetExpansion{WeekdayName(int(RandomInt(1, 7)), false), 0};
        });
    }

    QHash<QString, Builder> table_;
};

// The table is built at the first lookup and then shared by all later ones.
const SnippetTable& Snippets()
{
    static const SnippetTable table;
    return table;
}

}  // namespace

// The order of the blocks is a rule to keep: the completion lists take their groups by index, so a
// word added or moved here shifts every later index.
void BuildKeywordList()
{
    // The leading CR LF makes entry 0 empty, so the first word gets index 1.
    QString list = kCrLf;
    // Date has a second variant with more dots, as do Weekday, Line, 曜日 and 線, so these take four
    // forms. Words with a single variant take two.
    AddKeyForms2(list, QStringLiteral("Date"));
    for (const QString& w : Words({u"Time", u"Now", u"Today", u"Year", u"Day", u"Hour", u"Second", u"Month",
                                   u"Minute", u"Random", u"Dice", u"Dice2"}))
        AddKeyForms(list, w);
    for (const QString& w : Words({u"Weekday", u"Line"}))
        AddKeyForms2(list, w);
    for (const QString& w :
         Words({u"日付", u"時間", u"今", u"今日", u"年", u"日", u"時", u"分", u"秒", u"月", u"ﾗﾝﾀﾞﾑ", u"ｻｲｺﾛ", u"ｻｲｺﾛ2"}))
        AddKeyForms(list, w);
    for (const QString& w : Words({u"曜日", u"線"}))
        AddKeyForms2(list, w);
    // Words 1 to 70 are in the list by now. The Random ranges take 71 to 116 (21 ranges with two
    // forms, then four for Weekday) and the kana ones 117 to 152.
    const QString random = QStringLiteral("Random");
    for (const QString& r : Words({u"6", u"7", u"12", u"24", u"60", u"秒", u"分", u"日", u"月", u"年", u"100", u"1000",
                                   u"2000", u"3000", u"10000", u"100000", u"Second", u"Minute", u"Day", u"Month",
                                   u"Year"}))
        AddRangeKeyForms(list, random, r);
    AddRangeKeyForms2(list, random, QStringLiteral("Weekday"));
    const QString randomKana = QStringLiteral("ﾗﾝﾀﾞﾑ");
    for (const QString& r : Words({u"6", u"7", u"12", u"24", u"60", u"秒", u"分", u"日", u"月", u"年", u"100", u"1000",
                                   u"2000", u"3000", u"10000", u"100000"}))
        AddRangeKeyForms(list, randomKana, r);
    AddRangeKeyForms2(list, randomKana, QStringLiteral("曜日"));
    // The eight scope words get 153 to 160, the four base prefixes 161 to 164, and "Ref " opens
    // the script keywords at 165.
    for (const QString& w : Words({u"Global.", u"Local.", u"System.", u"User.", u"G.", u"L.", u"S.", u"U.", u"&B",
                                   u"&O", u"&H", u"&T", u"Ref "}))
        AddLine(list, w);
    AddBlockKeyForms(list, QStringLiteral("If"));
    AddLine(list, QStringLiteral("Then"));
    AddBlockKeyForms(list, QStringLiteral("ElseIf"));
    for (const QString& w : Words({u"ElseIf.5.", u"..5.ElseIf", u"Else", u"..Else", u"Else.", u"EndIf"}))
        AddLine(list, w);
    AddBlockKeyForms(list, QStringLiteral("Func"));
    for (const QString& w : Words({u"EndFunc", u"ErrMessage.Print ", u"Debug.Print ", u"Debug.Assert", u"Debug.Line",
                                   u"Debug.Clear", u"Return", u"..All", u"..Count"}))
        AddLine(list, w);
    AddBlockKeyForms(list, QStringLiteral("Pattern"));
    // The empty word at the end adds a bare CR LF, which becomes the empty entry 220.
    for (const QString& w : Words({u"Pattern.5.", u"..5.Pattern", u""}))
        AddLine(list, w);
    KeywordList = list;
    SplitKeywordList(KeywordList);
}

// Each line ends at its CR LF, so "\r\nA\r\nB" stores "" and "A" and sets LastKeyword to 1.
// Entries above the new LastKeyword keep what they held, so readers must go by LastKeyword.
void SplitKeywordList(const QString& list)
{
    qsizetype position = 0;
    int32_t index = 0;
    // Stops after entry 300, which stays inside the 306 entries of the table however long the list
    // is.
    while (index <= 300) {
        const qsizetype end = list.indexOf(kCrLf, position);
        if (end < 0)
            break;
        KeywordTable[index] = list.mid(position, end - position);
        ++index;
        // Skips both characters of the CR LF.
        position = end + 2;
    }
    LastKeyword = index - 1;
}

std::optional<SnippetExpansion> SnippetFor(const QString& word, int32_t indent, const QDateTime& now)
{
    // KeyForm also narrows full-width katakana, so "サイコロ．" finds the key written in half-width
    // letters.
    const Builder* builder = Snippets().Find(KeyForm(word));
    if (!builder)
        return std::nullopt;
    return (*builder)(indent, now);
}

// The clock is read once per call, so the date and the time in a "now." expansion belong to the
// same moment.
void ExpandSnippet(FormulaBoxAccess& box, QString& word)
{
    SaveCaretPos(box);
    // This has to come before SetSelText, which moves the caret. Columns count from 1, so a caret
    // in column 5 means 4 blanks.
    const int32_t indent = ColumnAtOffset(GetSelStart(box), box.Text()) - 1;
    const std::optional<SnippetExpansion> snippet = SnippetFor(word, indent, QDateTime::currentDateTime());
    if (!snippet) {
        // A word that is no key, such as "Return", goes in unchanged and the argument keeps its
        // text.
        box.SetSelText(word);
        return;
    }
    box.SetSelText(snippet->Text);
    // Zero steps leave the caret behind the inserted text, as the date, random and separator
    // snippets want it.
    if (snippet->CaretSteps > 0) {
        int32_t steps = snippet->CaretSteps;
        MoveCaretLeft(box, steps);
    }
    word.clear();
}

QString LocalShortDate(const QDate& date)
{
    return QLocale::system().toString(date, QLocale::ShortFormat);
}

QString LocalTime(const QTime& time)
{
    // The short time format, with the seconds the program always shows.
    QString format = QLocale::system().timeFormat(QLocale::ShortFormat);
    // A short format that already has seconds is used as it is.
    if (!format.contains(u's')) {
        const qsizetype minutes = format.indexOf(QStringLiteral("mm"));
        // The seconds go directly behind the minutes, not at the end, so an AM/PM mark stays last:
        // "h:mm AP" becomes "h:mm:ss AP". A format without "mm" is replaced by a fixed 24-hour
        // one.
        if (minutes >= 0)
            format.insert(minutes + 2, QStringLiteral(":ss"));
        else
            format = QStringLiteral("H:mm:ss");
    }
    return QLocale::system().toString(time, format);
}

// The conversion shifts by five and wraps: 1 (Sunday) gives 6 % 7 + 1 = 7, 2 (Monday) gives 7 % 7
// + 1 = 1 and 7 (Saturday) gives 12 % 7 + 1 = 6.
QString WeekdayName(int sundayBased, bool abbreviated)
{
    // Qt numbers the days from Monday (1) to Sunday (7).
    const int day = (sundayBased + 5) % 7 + 1;
    return QLocale::system().dayName(day, abbreviated ? QLocale::ShortFormat : QLocale::LongFormat);
}
