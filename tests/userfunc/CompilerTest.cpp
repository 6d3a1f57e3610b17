// The compiler of the user-function source, its sorted table and lists, the script keyword
// searches and the numeric sort.
#include "ScriptFixture.h"

#include "userfunc/Executor.h"
#include "userfunc/ScriptSearch.h"

namespace {

// Most tests here compile a source and compare the function table with a list of
// "name(parameters)" texts, which TableNames builds from the entries in use up to the first empty
// name. The table's order is thus checked along with its content. Others check the first compile
// error with its line, the body positions and the limit on the number of functions. The last tests
// call the keyword search, the parity test, the numeric sort and the argument template directly,
// without the fixture.
QStringList TableNames()
{
    QStringList names;
    for (int i = 0; i < UserFunctionTableUsed && !UserFunctionTable[i].Name.isEmpty(); ++i)
        names.append(UserFunctionTable[i].Name + u'(' + UserFunctionTable[i].Params + u')');
    return names;
}

class CompilerTest : public ScriptFixture {};

TEST_F(CompilerTest, BlocksAreSortedMainAutoRunFirstThenByNameAndArity)
{
    Compile(Lines({"Func Zeta(x)", "  Return x", "End Func",
                   "Func f()", "  Return 1", "End Func",
                   "Func AutoRun()", "End Func",
                   "Func f(a, b)", "  Return a + b", "End Func",
                   "Func main()", "End Func",
                   "Func f(x)", "  Return x", "End Func",
                   "Func f(v()...)", "  Return v.count", "End Func"}));
    EXPECT_EQ(CompileErr.Flag, 0);
    // Within one name the variadic form comes first, then more parameters before fewer: f(v()...),
    // f(a, b), f(x), f().
    EXPECT_EQ(TableNames(), (QStringList{"main()", "AutoRun()", "f(v()...)", "f(a, b)", "f(x)", "f()",
                                         "Zeta(x)"}));
    // The leading blanks do the ordering: two for main and one for autorun sort both before any
    // name that starts with a letter. The key list below holds the same keys without them.
    EXPECT_EQ(UserFunctionTable[0].SortKey, QStringLiteral("  main999999"));
    EXPECT_EQ(UserFunctionTable[1].SortKey, QStringLiteral(" autorun999999"));
    EXPECT_TRUE(CompiledKeyList.contains(QStringLiteral("\r\nmain999999\r\n")));
    EXPECT_TRUE(CompiledKeyList.contains(QStringLiteral("\r\nautorun999999\r\n")));
}

TEST_F(CompilerTest, BodyPositionsPointIntoTheNormalisedSource)
{
    // The full-width, upper-case keyword must be recognised as Func, and the comments before and
    // behind the header must not disturb it.
    Compile(Lines({"' header comment", "ＦＵＮＣ Area(W, Ref H) ' area", "  Return w * h", "End Func"}));
    ASSERT_EQ(TableNames(), QStringList{"Area(W, Ref H)"});
    const UserFunEntry& e = UserFunctionTable[0];
    // BodyStart counts from 1, hence the - 1 for mid(). The body begins with the line break that
    // ends the header and includes the one before End Func.
    EXPECT_EQ(NormalizedSource.mid(e.BodyStart - 1, 2), QStringLiteral("\r\n"));
    // The normalised source is in lower case, while the table keeps the parameters as typed and
    // UserFunSource stays unchanged.
    EXPECT_EQ(NormalizedSource.mid(e.BodyStart - 1, e.BodyLength), QStringLiteral("\r\n  return w * h\r\n"));
    EXPECT_EQ(UserFunSource.left(16), QStringLiteral("' header comment"));
}

// One faulty source, the message expected for it without the line suffix, and the source line,
// counted from 1, of the header at fault.
struct CompileErrorCase {
    const char* Source;
    const char* Message;
    int Line;
};

TEST_F(CompilerTest, FirstCompileErrorIsShownWithItsHeaderLine)
{
    const CompileErrorCase cases[] = {
        {"Func f()\r\nEnd Func\r\nFunc F()\r\nEnd Func", "ユーザー関数の受け取り引数の数が重複して不正です。", 3},
        {"Func f(a()...)\r\nEnd Func\r\nFunc f(b()...)\r\nEnd Func", "ユーザー関数の受け取り引数の数が重複して不正です。", 3},
        {"\r\nFunc Mod(x)\r\nEnd Func", "(先頭([A-Z][漢字])[0-9])関数[Mod]は予約語で無効です。", 2},
        {"Func 2x(a)\r\nEnd Func", "(先頭([A-Z][漢字])[0-9])関数[2x]は無効です。", 1},
        {"Func a+b(x)\r\nEnd Func", "(先頭([A-Z][漢字])[0-9])関数[a+b]は無効です。", 1},
        {"Func f(x) y\r\nEnd Func", "[)]の後に余計な文字が含まれています。関数[f]は無効です。", 1},
        {"Func f\r\nEnd Func", "括弧[()]の対応がおかしいです。", 1},
        // Two errors: only the first one, with its own line, is kept.
        {"Func ok()\r\nEnd Func\r\nFunc 1a()\r\nEnd Func\r\nFunc b(x) z\r\nEnd Func",
         "(先頭([A-Z][漢字])[0-9])関数[1a]は無効です。", 3},
    };
    for (const CompileErrorCase& c : cases) {
        DebugText.clear();
        Compile(QString::fromUtf8(c.Source));
        const QString expected = QString::fromUtf8(c.Message) + QStringLiteral("[Line ") + QString::number(c.Line) + u']';
        EXPECT_EQ(CompileErr.Flag, 1) << c.Source;
        EXPECT_EQ(LastDebugLine(), expected) << c.Source;
        EXPECT_EQ(ErrorJumpLine, c.Line) << c.Source;
    }
}

TEST_F(CompilerTest, AcceptedFormsAndNonBlocks)
{
    // The word function, a header inside a comment and one behind other text open no block, and
    // the End Func lines left over are ignored without an error.
    Compile(Lines({"function g(x)", "End Func", "' Func h(x)", "x = 1 ' Func k(x)", "End Func",
                   "Func f(x) ' note", "End Func", "Func f(x, ref y)", "End Func", "Func q(ref y)", "End Func",
                   "Func p(x)", "End Func"}));
    EXPECT_EQ(CompileErr.Flag, 0);
    // A ref after a comma is stored as "Ref", whereas one that opens the parameter list stays as
    // typed.
    EXPECT_EQ(TableNames(), (QStringList{"f(x, Ref y)", "f(x)", "p(x)", "q(ref y)"}));
}

TEST_F(CompilerTest, DuplicateTestComparesNameAndArityAsAPair)
{
    // f9 with one parameter and f without parameters give the same concatenated key.
    Compile(Lines({"Func f9(x)", "End Func", "Func f()", "End Func"}));
    EXPECT_EQ(CompileErr.Flag, 0);
    EXPECT_EQ(TableNames().size(), 2);
}

TEST_F(CompilerTest, EmptyOrUnfinishedSourcesGiveAnEmptyTable)
{
    // Filling the table first makes the check meaningful: the next compile must remove the old
    // entry, not merely add none.
    Compile(Lines({"Func f()", "End Func"}));
    ASSERT_FALSE(UserFunctionTable[0].Name.isEmpty());
    // No source at all, a body without End Func, and a header alone. An unfinished block is
    // dropped silently, so the error flag stays 0.
    for (const char* source : {"", "Func f(x)\r\n  Return x", "Func f(x)"}) {
        Compile(QString::fromUtf8(source));
        EXPECT_TRUE(UserFunctionTable[0].Name.isEmpty()) << source;
        EXPECT_EQ(CompileErr.Flag, 0) << source;
    }
}

TEST_F(CompilerTest, OnlyTheFirstThousandAttemptsAreCompiled)
{
    QString source;
    // The names all differ, so no block is lost as a duplicate. Of the 1003 blocks the last three
    // are over the limit: index 999 is the thousandth entry and index 1000 must stay empty.
    for (int i = 0; i < 1003; ++i)
        source += QStringLiteral("Func f%1()\r\nEnd Func\r\n").arg(i);
    Compile(source);
    EXPECT_FALSE(UserFunctionTable[999].Name.isEmpty());
    EXPECT_TRUE(UserFunctionTable[1000].Name.isEmpty());
}

TEST_F(CompilerTest, CompileFromAnEditorThatWasNeverFilledKeepsTheSource)
{
    // No editor window exists: its text must not replace the user's functions.
    const QString source = Lines({"Func f(x)", "  Return x + 1", "End Func"});
    UserFunSource = source;
    // The fixture's Compile passes 0 and so never takes this path.
    CompileUserFunctions(1);
    EXPECT_EQ(UserFunSource, source);
    EXPECT_EQ(TableNames(), QStringList{"f(x)"});
}

TEST(ScriptSearchTest, FindKeywordTakesWholeWordsOutsideComments)
{
    // Expected is the position counted from 1, with 0 for not found. "if" and "func" do not count
    // after "end", though "end func" as a keyword does. Strings are searched, so "if" is found at
    // 8 inside the quotes, but an apostrophe in quotes starts no comment: x "'" if gives 7.
    struct Case {
        const char* Text;
        const char* Keyword;
        int Expected;
    } cases[] = {
        {"end if", "if", 0},
        {"elseif x then", "if", 0},
        {"x = 1 ' if y", "if", 0},
        {"x = \"a if b\"", "if", 8},
        {"if", "if", 1},
        {"if x", "if", 1},
        {"iffy", "if", 0},
        {"a\r\niffy", "if", 0},
        {"a\r\nif x", "if", 4},
        {"elseif x", "else", 0},
        {"end func", "func", 0},
        {"end func", "end func", 1},
        {"x \"'\" if", "if", 7},
        {"' if\r\nif", "if", 7},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindKeyword(1, QString::fromUtf8(c.Text), QString::fromUtf8(c.Keyword)), c.Expected) << c.Text;
}

TEST(ScriptSearchTest, IsEvenTakesOnlyNumbers)
{
    EXPECT_EQ(IsEven(QStringLiteral("0")), 1);
    EXPECT_EQ(IsEven(QStringLiteral("1")), 0);
    EXPECT_EQ(IsEven(QStringLiteral("4")), 1);
    EXPECT_EQ(IsEven(QStringLiteral("-3")), 0);
    EXPECT_EQ(IsEven(QStringLiteral("2.5")), 1);  // rounded half to even first
    // A text that is no number gives 0, the same answer as an odd number.
    EXPECT_EQ(IsEven(QStringLiteral("x")), 0);
}

TEST(QuickSortValuesTest, SortsNumberTextsByValueBothWays)
{
    QStringList values = {"10", "-2", "3.5", "10", ".5", "0", "100", "-2.25"};
    // Both bounds are inclusive, and the last argument selects ascending (0) or descending (1).
    // The texts themselves are kept, so ".5" does not become "0.5".
    QuickSortValues(values, 0, int32_t(values.size()) - 1, 0);
    EXPECT_EQ(values, (QStringList{"-2.25", "-2", "0", ".5", "3.5", "10", "10", "100"}));
    QuickSortValues(values, 0, int32_t(values.size()) - 1, 1);
    EXPECT_EQ(values, (QStringList{"100", "10", "10", "3.5", ".5", "0", "-2", "-2.25"}));
    QStringList part = {"9", "3", "1", "2"};
    // Only indexes 1 to 3 are sorted; the 9 in front stays although it is the largest.
    QuickSortValues(part, 1, 3, 0);
    EXPECT_EQ(part, (QStringList{"9", "1", "2", "3"}));
}

TEST(ArgTemplateTest, EmptyFieldsOneToFive)
{
    // The count is held between 1 and 5: 0 still gives one field, and 9 gives five.
    EXPECT_EQ(ArgTemplate(0), QStringLiteral("(\"\")"));
    EXPECT_EQ(ArgTemplate(1), QStringLiteral("(\"\")"));
    EXPECT_EQ(ArgTemplate(3), QStringLiteral("(\"\",\"\",\"\")"));
    EXPECT_EQ(ArgTemplate(9), QStringLiteral("(\"\",\"\",\"\",\"\",\"\")"));
}

}  // namespace
