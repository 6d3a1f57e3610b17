// The memo's RTF: the shape the writer gives, round trips of every format with Japanese text,
// and a reader that takes foreign and broken input without failing.
#include <gtest/gtest.h>

#include "platform/runtime/Rtf.h"

using namespace platform::rtf;
using TextRun = platform::rtf::Run;

namespace {

QString U(const char16_t* s) { return QString::fromUtf16(s); }

const QString kMincho = U(u"ＭＳ 明朝");

CharFormat Plain(int32_t twips = 300)
{
    CharFormat f;
    f.font = kMincho;
    f.twips = twips;
    return f;
}

Document Doc(std::vector<Paragraph> paragraphs)
{
    Document d;
    d.defaultFont = kMincho;
    d.paragraphs = std::move(paragraphs);
    return d;
}

}  // namespace

TEST(Rtf, WriterGivesTheMemoShape)
{
    const QString rtf = Write(Doc({{TextRun{U(u"1,2 'x.y"), Plain()}}, {TextRun{U(u"あ"), Plain()}}}));
    EXPECT_EQ(rtf, U(u"{\\rtf1\\ansi\\ansicpg932\\deff0{\\fonttbl{\\f0\\fnil\\fcharset128 "
                     u"\\'82\\'6c\\'82\\'72 \\'96\\'be\\'92\\'a9;}}\r\n"
                     u"\\viewkind4\\uc1\\pard \\f0 \\fs30 1,2 'x.y\\par\r\n"
                     u"\\'82\\'a0\\par\r\n}"));
}

TEST(Rtf, EveryFormatReadsBackUnchanged)
{
    CharFormat bold = Plain(), italic = Plain(), under = Plain(), broken = Plain(), strike = Plain();
    bold.bold = true;
    italic.italic = true;
    under.underline = UnderlineSingle;
    broken.underline = UnderlineBroken;
    strike.strike = true;
    CharFormat red = Plain(), marked = Plain(), gothic = Plain(400), all = Plain(240);
    red.color = 0x0000FF;
    marked.back = 0x00FFFF;
    gothic.font = U(u"ＭＳ ゴシック");
    all.bold = all.italic = all.strike = true;
    all.underline = UnderlineBroken;
    all.color = 0x008000;
    all.back = 0xE0E0E0;
    all.font = QStringLiteral("Times New Roman");
    CharFormat guarded = Plain();
    guarded.protect = true;
    const Document doc = Doc({
        {TextRun{U(u"太字"), bold}, TextRun{U(u"斜体"), italic}, TextRun{U(u"下線"), under}},
        {TextRun{U(u"破線"), broken}, TextRun{U(u"取消"), strike}, TextRun{U(u"赤い字"), red}},
        {},
        {TextRun{U(u"背景"), marked}, TextRun{U(u"ゴシック 20px"), gothic}, TextRun{U(u"全部 ｱｲｳ"), all}},
        {TextRun{U(u"守り"), guarded}, TextRun{U(u"普通"), Plain()}},
        {},
    });
    const QString rtf = Write(doc);
    for (const QChar c : rtf)
        ASSERT_LT(c.unicode(), 0x80) << "the RTF is 7-bit";
    const std::optional<Document> back = Read(rtf);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, doc);
    EXPECT_EQ(back->PlainText(), doc.PlainText());
}

TEST(Rtf, CharactersOutsideTheCodePageAndEscapedCharacters)
{
    // Hangul and an emoji have no code in the code page; the braces and the backslash are RTF's.
    // The em dash has a code-page code that reads back as another dash, so it goes as \uN.
    const QString text = U(u"한국 \U0001F600 {a\\b} \t€ ｶﾅ ① —―");
    const QString rtf = Write(Doc({{TextRun{text, Plain()}}}));
    EXPECT_TRUE(rtf.contains(QStringLiteral("\\u54620?")));  // 한, no negative number
    EXPECT_FALSE(rtf.contains(QStringLiteral("\\u-")));
    EXPECT_TRUE(rtf.contains(QStringLiteral("\\{a\\\\b\\}")));
    EXPECT_TRUE(rtf.contains(QStringLiteral("\\tab ")));
    const std::optional<Document> back = Read(rtf);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->PlainText(), text);
}

TEST(Rtf, NoFormulaCharactersOutsideTheText)
{
    // Font names with "+" and "-" and a colour: the header keeps none of the characters that the
    // formula colouring rewrites, and nothing outside the text is a "{\*" group or negative.
    CharFormat f = Plain();
    f.font = QStringLiteral("M+ 1p");
    f.color = 0x0000FF;
    CharFormat g = Plain();
    g.font = QStringLiteral("Foo-Bold (x)");
    Document doc = Doc({{TextRun{QStringLiteral("a"), f}, TextRun{QStringLiteral("b"), g}}});
    const QString rtf = Write(doc);
    const QString header = rtf.left(rtf.indexOf(QStringLiteral("\\viewkind")));
    for (const QChar c : QStringLiteral(",.-+*/()<>[]"))
        EXPECT_FALSE(header.contains(c)) << QString(c).toStdString();
    EXPECT_FALSE(rtf.contains(QStringLiteral("{\\*")));
    EXPECT_EQ(rtf.count(QStringLiteral("}}")), 1);
    const std::optional<Document> back = Read(rtf);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, doc);
}

TEST(Rtf, ForeignDocuments)
{
    // A word processor's document: a generator, a stylesheet, a picture, negative indents,
    // ignorable destinations, a field whose result is text, \uN with its fallback and hex bytes
    // of the Japanese code page.
    const QString rtf = QStringLiteral(
        "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\froman Times;}"
        "{\\f1\\fnil\\fcharset128 \\'82\\'6c\\'82\\'72 \\'96\\'be\\'92\\'a9{\\*\\panose 0000};}}"
        "{\\colortbl;\\red255\\green0\\blue0;}"
        "{\\*\\generator Writer 5.50;}{\\stylesheet{\\s0 Normal;}}{\\info{\\title t}}\n"
        "\\pard\\fi-360\\li720 Hello {\\b bold} {\\cf1 red}\\par\n"
        "{\\pict\\pngblip 89504e47}{\\*\\unknown skipped}\\u8364?uro "
        "{\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt link}}\\line "
        "{\\f1 \\'82\\'a0\\'82\\'a2}\\bin3 {}xy\\par}");
    const std::optional<Document> doc = Read(rtf);
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->PlainText(), U(u"Hello bold red\r\n€uro link\r\nあいy"));
    ASSERT_EQ(doc->paragraphs.size(), 3u);
    const Paragraph& first = doc->paragraphs[0];
    ASSERT_EQ(first.size(), 4u);  // "Hello ", "bold", " ", "red"
    EXPECT_TRUE(first[1].format.bold);
    EXPECT_EQ(first[3].format.color, std::optional<uint32_t>(0x0000FF));
    EXPECT_EQ(first[0].format.font, QStringLiteral("Times"));
    EXPECT_EQ(doc->paragraphs[2][0].format.font, kMincho);
}

TEST(Rtf, BrokenAndHostileInput)
{
    EXPECT_FALSE(Read(QStringLiteral("plain text")));
    EXPECT_FALSE(Read(QString()));
    // Deep nesting is skipped, not followed.
    const QString deep = QStringLiteral("{\\rtf1 a") + QString(100000, QLatin1Char('{')) +
                         QStringLiteral("x") + QString(100000, QLatin1Char('}')) + QStringLiteral("b}");
    const std::optional<Document> d = Read(deep);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->PlainText(), QStringLiteral("ab"));
    // Unclosed groups, huge numbers, a \bin beyond the end and stray escapes end cleanly.
    for (const char* text : {"{\\rtf1 {\\b x", "{\\rtf1 \\fs99999999999999999999 y\\cf-5 z}",
                             "{\\rtf1 \\bin999999999", "{\\rtf1 \\'", "{\\rtf1 \\'4", "{\\rtf1 \\",
                             "{\\rtf1 \\uc99999 \\u-99999999 a}", "{\\rtf1}}}}}} trailing",
                             "{\\rtf1{\\colortbl;;\\red300;}\\cf2 q\\highlight7 r}"}) {
        const std::optional<Document> doc = Read(QString::fromLatin1(text));
        EXPECT_TRUE(doc) << text;
    }
    const std::optional<Document> huge = Read(QStringLiteral("{\\rtf1 \\fs99999999999999999999 y}"));
    ASSERT_TRUE(huge);
    EXPECT_EQ(huge->paragraphs.at(0).at(0).format.twips, 32760);
}

TEST(Rtf, TextBeforeTheFontTableTakesTheDefaultFont)
{
    const std::optional<Document> doc = Read(QStringLiteral("{\\rtf1 ab{\\fonttbl{\\f0 X;}}\\f0 cd\\par}"));
    ASSERT_TRUE(doc);
    ASSERT_EQ(doc->paragraphs.size(), 1u);
    ASSERT_EQ(doc->paragraphs[0].size(), 1u);  // one run: the same format throughout
    EXPECT_EQ(doc->paragraphs[0][0].format.font, QStringLiteral("X"));
    EXPECT_EQ(Read(Write(*doc)), doc);
}

TEST(Rtf, ParagraphsEndAtTheirBreak)
{
    // Each \par ends one paragraph; text after the last one is a paragraph of its own.
    struct Case {
        const char* rtf;
        const char16_t* text;
        size_t paragraphs;
    } cases[] = {
        {"{\\rtf1 a\\par}", u"a", 1},
        {"{\\rtf1 a\\par b}", u"a\r\nb", 2},
        {"{\\rtf1 a\\par\\par}", u"a\r\n", 2},
        {"{\\rtf1 \\par}", u"", 1},
        {"{\\rtf1 }", u"", 0},
        {"{\\rtf1 a\\\r\nb}", u"a\r\nb", 2},  // a backslash before a line break is a \par
    };
    for (const Case& c : cases) {
        const std::optional<Document> doc = Read(QString::fromLatin1(c.rtf));
        ASSERT_TRUE(doc) << c.rtf;
        EXPECT_EQ(doc->PlainText(), U(c.text)) << c.rtf;
        EXPECT_EQ(doc->paragraphs.size(), c.paragraphs) << c.rtf;
    }
}
