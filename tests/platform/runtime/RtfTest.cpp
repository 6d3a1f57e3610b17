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

TEST(Rtf, HexBytesFollowTheCodePageOfTheFontOrTheDocument)
{
    struct Case {
        const char* rtf;
        const char16_t* text;
    } cases[] = {
        // An English word processor's quotes, euro sign and ellipsis.
        {"{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}}"
         "\\f0 \\'93Hi\\'94 \\'80 5\\'85 caf\\'e9\\par}",
         u"\u201CHi\u201D \u20AC 5\u2026 caf\u00E9"},
        // One font of a cp1252 document names another character set, for as long as it is
        // current; the text around it stays cp1252.
        {"{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fcharset0 Arial;}{\\f1\\fcharset204 Arial Cyr;}"
         "{\\f2\\fcharset128 \\'82\\'6c\\'82\\'72 \\'83\\'53\\'83\\'56\\'83\\'62\\'83\\'4e;}}"
         "\\f0 \\'93{\\f1 \\'cf\\'f0\\'e8\\'e2\\'e5\\'f2} {\\f2 \\'82\\'a0\\'82\\'a2}\\'94\\f1 \\'c0\\f0 \\'c0}",
         u"\u201C\u041F\u0440\u0438\u0432\u0435\u0442 \u3042\u3044\u201D\u0410\u00C0"},
        // Chinese and Korean, by a font's character set and by the document's code page.
        {"{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0\\fcharset0 Arial;}{\\f3\\fcharset134 SimSun;}}"
         "\\f0 a{\\f3 \\'c4\\'e3\\'ba\\'c3}b}",
         u"a\u4F60\u597Db"},
        {"{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl{\\f0\\fnil SimSun;}}\\'c4\\'e3\\'ba\\'c3\\'80}",
         u"\u4F60\u597D\u20AC"},
        {"{\\rtf1\\ansi\\ansicpg949\\deff0{\\fonttbl{\\f0\\fnil Gulim;}}\\'c7\\'d1\\'b1\\'b9 \\'b0\\'a1}",
         u"\uD55C\uAD6D \uAC00"},
        // A trail byte that is a plain character: "\'a7A" is one Big5 character.
        {"{\\rtf1\\ansi\\ansicpg950{\\fonttbl{\\f0\\fcharset136 MingLiU;}}\\f0 \\'a7A\\'a4\\'40}",
         u"\u4F60\u4E00"},
        // Japanese documents read as before, with and without the code page named.
        {"{\\rtf1\\ansi\\ansicpg932\\deff0{\\fonttbl{\\f0\\fnil\\fcharset128 \\'82\\'6c\\'82\\'72 "
         "\\'96\\'be\\'92\\'a9;}}\\f0 \\'82\\'a0\\'82\\'a2\\'b1\\'81@}",
         u"\u3042\u3044\uFF71\u3000"},
        {"{\\rtf1\\ansi\\deff0 \\'82\\'a0}", u"\u3042"},
        // The symbol character set, and one that names no code page, follow the document.
        {"{\\rtf1\\ansi\\ansicpg1253{\\fonttbl{\\f0\\fcharset2 Symbol;}{\\f1\\fcharset77 Odd;}"
         "{\\f2\\fcharset1 Any;}}\\f0 \\'e1\\f1 \\'e1\\f2 \\'e1}",
         u"\u03B1\u03B1\u03B1"},
        // \uN with its fallback bytes skipped as \ucN says, in a double-byte document too.
        {"{\\rtf1\\ansi\\ansicpg1252\\uc1 \\u8364\\'80 \\uc2\\u12354\\'82\\'a0\\uc0\\u8230 x}",
         u"\u20AC \u3042\u2026x"},
        {"{\\rtf1\\ansi\\ansicpg932{\\fonttbl{\\f0\\fcharset128 X;}}\\f0\\uc2 \\u22826\\'91\\'be\\u23383\\'8e\\'9a}",
         u"\u592A\u5B57"},
        // A lead byte without its trail byte stands for one unknown character.
        {"{\\rtf1\\ansi\\ansicpg949 \\'b0\\'a1\\'b0}", u"\uAC00\uFFFD"},
    };
    for (const Case& c : cases) {
        const std::optional<Document> doc = Read(QString::fromLatin1(c.rtf));
        ASSERT_TRUE(doc) << c.rtf;
        EXPECT_EQ(doc->PlainText(), U(c.text)) << c.rtf;
    }
}

TEST(Rtf, PlainTrailBytesAfterHexLeadBytes)
{
    // A plain character from "@" to "~" is the trail byte of a lead byte written in hex just
    // before it, when that lead byte is still open: counted from the first waiting byte, in the
    // code page in force when the character comes.
    struct Case {
        int codePage;
        const char* body;
        const char16_t* text;
    } cases[] = {
        {932, "\\'83e", u"\u30C6"},
        // A lead byte at the end of a run of bytes, and a run of whole characters.
        {932, "\\'82\\'a0\\'83e", u"\u3042\u30C6"},
        {932, "\\'82\\'a0e", u"\u3042e"},
        {932, "\\'83e\\'83e\\'83ee", u"\u30C6\u30C6\u30C6e"},
        // Lead bytes doubled: the second is the trail byte of the first.
        {932, "\\'83\\'83e", u"\u30E3e"},
        {932, "\\'83\\'83\\'83e", u"\u30E3\u30C6"},
        // A trail byte in the lead-byte range closes the character all the same.
        {932, "\\'82\\'82e", u"\uFF42e"},
        {932, "\\'82\\'82\\'83e", u"\uFF42\u30C6"},
        // Which bytes went together shows when the code page changes before they become text:
        // a plain character that is no trail byte has made the bytes before it text at once.
        {932, "\\'83\\'83e\\ansicpg1252 ", u"\u30E3e"},
        {932, "\\'82\\'82e\\ansicpg1252 ", u"\uFF42e"},
        {932, "\\'81@", u"\u3000"},
        // Half-width kana are single bytes.
        {932, "\\'b1e", u"\uFF71e"},
        {936, "\\'b0A", u"\u7646"},
        // A lead byte left alone by the end of a group opens nothing after it.
        {936, "{\\'b0}\\'b0A", u"\uFFFD\u7646"},
        {936, "\\'b0\\'b0A", u"\u978D" u"A"},
        {936, "\\'81\\'81\\'81@", u"\u4E96\u4E02"},
        {949, "\\'b0A", u"\uCE9A"},
        {949, "\\'b0\\'a1\\'b0A", u"\uAC00\uCE9A"},
        {950, "\\'a4\\'a4\\'a7A", u"\u4E2D\u4F60"},
        {950, "\\'a4\\'a4A", u"\u4E2D" u"A"},
        // A single-byte code page has no lead bytes.
        {1252, "\\'83e", u"\u0192e"},
        {1252, "\\'83\\'83e", u"\u0192\u0192e"},
        // The code page in force at the plain character decides, also when it changed after
        // the bytes came.
        {1252, "\\'83\\ansicpg932 e", u"\u30C6"},
        {1252, "\\'82\\'82\\ansicpg932 e", u"\uFF42e"},
        {932, "\\'83\\ansicpg1252 e", u"\u0192e"},
        {932, "\\'83\\ansicpg936 e", u"\u50E5"},
    };
    for (const Case& c : cases) {
        const QString rtf = QStringLiteral("{\\rtf1\\ansi\\ansicpg%1 %2}").arg(c.codePage).arg(QLatin1String(c.body));
        const std::optional<Document> doc = Read(rtf);
        ASSERT_TRUE(doc) << rtf.toStdString();
        EXPECT_EQ(doc->PlainText(), U(c.text)) << rtf.toStdString();
    }
}

TEST(Rtf, EveryCharacterSetNamesItsCodePage)
{
    // One character of each character set a font can name, in a document of another code page.
    struct Case {
        int charset;
        const char* bytes;
        char16_t expected;
    } cases[] = {
        {0, "\\'80", 0x20AC},        {128, "\\'82\\'a0", 0x3042}, {129, "\\'b0\\'a1", 0xAC00},
        {134, "\\'c4\\'e3", 0x4F60}, {136, "\\'a4\\'40", 0x4E00}, {161, "\\'e1", 0x03B1},
        {162, "\\'fd", 0x0131},      {177, "\\'e0", 0x05D0},      {178, "\\'c7", 0x0627},
        {186, "\\'e0", 0x0105},      {204, "\\'c0", 0x0410},      {222, "\\'a1", 0x0E01},
        {238, "\\'e8", 0x010D},
    };
    for (const Case& c : cases) {
        for (const char* page : {"1252", "932"}) {
            const QString rtf = QStringLiteral("{\\rtf1\\ansi\\ansicpg%1{\\fonttbl{\\f0\\fnil Z;}{\\f5\\fcharset%2 F;}}"
                                               "\\f5 %3}")
                                    .arg(QLatin1String(page))
                                    .arg(c.charset)
                                    .arg(QLatin1String(c.bytes));
            const std::optional<Document> doc = Read(rtf);
            ASSERT_TRUE(doc);
            EXPECT_EQ(doc->PlainText(), QString(QChar(c.expected))) << rtf.toStdString();
        }
    }
}

TEST(Rtf, AssociatedBoldAndItalicOfTheSelectedText)
{
    // Each case: the RTF, then its runs as text and "b", "i", "bi" or "" for their format.
    struct Case {
        const char* rtf;
        std::vector<std::pair<const char16_t*, const char*>> runs;
    } cases[] = {
        // Bold Japanese as office suites write it.
        {"{\\dbch\\ab\\dbch \\u22826\\'3f\\u23383\\'3f}\\u26222\\'3f", {{u"太字", "b"}, {u"普", ""}}},
        {"{\\dbch\\ai \\u26012\\'3f}\\u20307\\'3f", {{u"斜", "i"}, {u"体", ""}}},
        {"\\dbch\\ab\\ai \\u22826\\'3f\\ab0 \\u23383\\'3f\\ai0 \\u26222\\'3f",
         {{u"太", "bi"}, {u"字", "i"}, {u"普", ""}}},
        // Associated formats belong to the kind of text selected when they are given.
        {"\\dbch\\ab\\loch ab\\dbch \\u22826\\'3f\\hich c", {{u"ab", ""}, {u"太", "b"}, {u"c", ""}}},
        {"\\rtlch\\ab\\ltrch x\\rtlch y", {{u"x", ""}, {u"y", "b"}}},
        // Without associated formats the plain ones hold; \ab0 given for other text changes nothing.
        {"\\rtlch\\ab0\\ai0\\ltrch\\b\\i\\dbch \\u26085\\'3f\\loch a", {{u"日a", "bi"}}},
        // \ab0 for the selected text wins over \b.
        {"\\b\\dbch\\ab0 \\u26085\\'3f\\loch a", {{u"日", ""}, {u"a", "b"}}},
        // \plain ends them; a group's end gives back the formats of the group around it.
        {"\\dbch\\ab \\u26085\\'3f\\plain\\dbch \\u26412\\'3f", {{u"日", "b"}, {u"本", ""}}},
        {"\\dbch\\ai{\\ai0 x}y", {{u"x", ""}, {u"y", "i"}}},
    };
    for (const Case& c : cases) {
        const QString rtf = QStringLiteral("{\\rtf1\\ansi\\ansicpg932\\deff0{\\fonttbl{\\f0\\fcharset128 X;}}") +
                            QString::fromLatin1(c.rtf) + QLatin1Char('}');
        const std::optional<Document> doc = Read(rtf);
        ASSERT_TRUE(doc) << c.rtf;
        ASSERT_EQ(doc->paragraphs.size(), 1u) << c.rtf;
        const Paragraph& p = doc->paragraphs[0];
        ASSERT_EQ(p.size(), c.runs.size()) << c.rtf;
        for (size_t k = 0; k < p.size(); ++k) {
            const QString format = QLatin1String(p[k].format.bold ? "b" : "") + QLatin1String(p[k].format.italic ? "i" : "");
            EXPECT_EQ(p[k].text, U(c.runs[k].first)) << c.rtf;
            EXPECT_EQ(format, QLatin1String(c.runs[k].second)) << c.rtf << " run " << k;
        }
    }
}
