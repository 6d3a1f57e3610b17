#pragma once
// Snippets and the keyword list. A word accepted from the completion list is inserted by
// ExpandSnippet: most words as they are, the dotted snippet keys as their expansion (script
// skeletons, argument templates, separator lines, the date and time, random numbers, weekday
// names). The number of dots in front of or behind the word chooses the variant, so the dots can
// be typed on either side.
//
// The keyword list holds the snippet keys with capital initials, the scope prefixes of function
// names, the literal prefixes of the number bases and the script keywords. Its text is the
// script language's list of reserved words (KeywordList); split into KeywordTable it is a source
// of the completion lists, which take its groups by index: 1-152 the snippet words, 153-160 the
// scope words, 161-164 the base prefixes, 165 on the script keywords.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <cstdint>
#include <optional>

class FormulaBoxAccess;

inline constexpr int KeywordTableSize = 306;
// The lines of KeywordList: entry 0 is empty, the built list fills 0 to 220 (220 empty).
extern QString KeywordTable[KeywordTableSize];
// The index of the last filled entry (220 for the built list).
extern int32_t LastKeyword;

// Builds KeywordList (CR LF, then every keyword followed by CR LF, the last one empty) and
// splits it into KeywordTable.
void BuildKeywordList();
// Fills KeywordTable (at most entries 0 to 300) with the lines of a CR LF list and sets
// LastKeyword; text after the last CR LF is not taken, so a list without CR LF stores nothing
// and gives -1.
void SplitKeywordList(const QString& list);

// What a snippet key inserts: the text, and how many characters the caret then goes back.
struct SnippetExpansion {
    QString Text;
    int32_t CaretSteps = 0;
};
// The expansion of a word for an indentation of `indent` blanks (the column of the insertion
// point minus 1) at the time `now`; nullopt when the word is no snippet key. The word is matched
// in narrow lower case, so "FUNC." and "ｆｕｎｃ．" are "func.".
std::optional<SnippetExpansion> SnippetFor(const QString& word, int32_t indent, const QDateTime& now);

// Replaces the box's selection by the expansion of the word, or by the word itself when it is no
// snippet key. A snippet key leaves the argument empty.
void ExpandSnippet(FormulaBoxAccess& box, QString& word);

// The date in the user's short date format, and the time in the user's time format with seconds.
QString LocalShortDate(const QDate& date);
QString LocalTime(const QTime& time);
// The name of a weekday (1 Sunday ... 7 Saturday) in the user's language, abbreviated or full.
QString WeekdayName(int sundayBased, bool abbreviated);
