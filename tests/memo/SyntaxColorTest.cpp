// Formula colouring: the string work on RTF, and the colouring of the memo's text.
#include "memo/MemoFixture.h"
#include "memo/SyntaxColor.h"
#include "platform/runtime/Rtf.h"

namespace {

QString U(const char16_t* s) { return QString::fromUtf16(s); }

// The colour of the character at a position of the memo (nullopt: automatic).
std::optional<uint32_t> ColorAt(int32_t position)
{
    platform::RichTextBox* box = MemoRichEdit->Box();
    box->SetSel(position, position + 1);
    return box->SelCharFormat().color;
}

constexpr uint32_t kBlue = 0xFF0000, kRed = 0x0000FF, kMagenta = 0xFF00FF, kGreen = 0x008000;

}  // namespace

TEST(ColorTokens, WorkedExample)
{
    QString r = U(u"{\\rtf1{\\fonttbl{\\f0 X;}}\r\n\\viewkind4 1,2 'x.y\\par\r\n}");
    ColorTokens(r, 0);
    const QString expected =
        U(u"{\\rtf1{\\fonttbl{\\f0 X;}}\r\n\\viewkind4 1\\cf2 ,\\cf0 2 \\cf5 'x.y\\par\\cf0 \r\n}");
    EXPECT_EQ(r, expected);
    ColorTokens(r, 0);
    EXPECT_EQ(r, expected);  // colouring again changes nothing
}

TEST(ColorTokens, StripColorCodesTakesOnlySwitchesWithTheirBlank)
{
    QString t = QStringLiteral("a\\cf2 b\\cf2xc\\cf6 d\\cf0 e\\cf5 ");
    StripColorCodes(t, 5);
    EXPECT_EQ(t, QStringLiteral("ab\\cf2xc\\cf6 de"));
}

TEST(ColorTokens, OperatorsBracketsAndComments)
{
    struct Case {
        const char16_t* body;
        const char16_t* coloured;
    } cases[] = {
        {u"a+b-c*d/e", u"a\\cf2 +\\cf0 b\\cf3 -\\cf0 c\\cf2 *\\cf0 d\\cf3 /\\cf0 e"},
        {u"(1)<2>[3]", u"\\cf4 (\\cf0 1\\cf4 )\\cf0 \\cf4 <\\cf0 2\\cf4 >\\cf0 \\cf4 [\\cf0 3\\cf4 ]\\cf0 "},
        // A full stop inside a comment is green, not red.
        {u"1 ' a.b", u"1 \\cf5 ' a.b"},
        // An apostrophe written as a hex escape starts no comment.
        {u"\\'81\\'66x.y", u"\\'81\\'66x\\cf3 .\\cf0 y"},
    };
    for (const Case& c : cases) {
        QString r = QStringLiteral("{\\rtf1{\\fonttbl{\\f0 X;}}\r\n\\viewkind4 ") + U(c.body) +
                    QStringLiteral("\\par\r\n}");
        ColorTokens(r, 0);
        const QString body = r.mid(r.indexOf(QStringLiteral("\\viewkind4 ")) + 11);
        const bool comment = U(c.body).contains(QStringLiteral(" '"));
        EXPECT_EQ(body, U(c.coloured) + (comment ? QStringLiteral("\\par\\cf0 \r\n}") : QStringLiteral("\\par\r\n}")))
            << QString::fromUtf16(c.body);
    }
}

TEST(ColorTokens, TheWritersHeaderStaysIntact)
{
    // Font names with formula characters and text the code page cannot hold: the colouring
    // touches the document text only, and the document reads back with the same text.
    platform::rtf::Document doc;
    doc.defaultFont = QStringLiteral("M+ 1p");
    platform::rtf::CharFormat f;
    f.font = QStringLiteral("Foo-Bold (x)");
    f.twips = 300;
    doc.paragraphs = {{{U(u"한국 1+2 'c"), f}}};
    QString r = platform::rtf::Write(doc);
    const QString header = r.left(r.indexOf(QStringLiteral("\\viewkind")));
    ColorTokens(r, 0);
    EXPECT_TRUE(r.startsWith(header));
    const std::optional<platform::rtf::Document> back = platform::rtf::Read(r);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->PlainText(), U(u"한국 1+2 'c"));
    EXPECT_EQ(back->paragraphs.at(0).at(0).format.font, QStringLiteral("Foo-Bold (x)"));
}

class MemoColouring : public MemoFixture {};

TEST_F(MemoColouring, TypingColoursFormulasAndCommentsInColourMode)
{
    F_RichMemo& memo = Open();
    memo.MnuColorMode.Click.Raise();
    EXPECT_TRUE(memo.MnuColorMode.Checked());
    Type(QStringLiteral("(1,5+2)*3 'a.b"));
    EXPECT_EQ(Memo().Text(), QStringLiteral("(1,5+2)*3 'a.b"));
    EXPECT_EQ(Memo().SelStart(), 14);  // the caret stays where typing left it
    EXPECT_EQ(ColorAt(0), kMagenta);
    EXPECT_EQ(ColorAt(1), std::nullopt);
    EXPECT_EQ(ColorAt(2), kBlue);
    EXPECT_EQ(ColorAt(4), kBlue);
    EXPECT_EQ(ColorAt(7), kBlue);
    EXPECT_EQ(ColorAt(10), kGreen);  // the apostrophe
    EXPECT_EQ(ColorAt(12), kGreen);  // "." inside the comment
    const QString once = *Memo().TextRTF();
    SyntaxColor(0, 0);
    SyntaxColor(1, 0);
    EXPECT_EQ(*Memo().TextRTF(), once);  // colouring twice gives the same rich text

    // A literal backslash before an apostrophe starts a comment.
    Memo().SetSelStart(14);
    Key(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    Type(QStringLiteral("\\'x-"));
    EXPECT_EQ(Memo().Text(), QStringLiteral("(1,5+2)*3 'a.b\r\n\\'x-"));
    EXPECT_EQ(ColorAt(15), std::nullopt);
    EXPECT_EQ(ColorAt(16), kGreen);
    EXPECT_EQ(ColorAt(18), kGreen);

    // The second click takes the colouring off: every character in the automatic colour.
    memo.MnuColorMode.Click.Raise();
    EXPECT_FALSE(memo.MnuColorMode.Checked());
    for (int32_t p : {0, 2, 10, 18})
        EXPECT_EQ(ColorAt(p), std::nullopt) << p;
}

TEST_F(MemoColouring, TurningColourOffAfterAFontDialogGivesTheMemoFontBack)
{
    Open();
    Memo().SetText(QStringLiteral("abc"));
    Memo().SetSelStart(0);
    Memo().SetSelLength(2);
    Memo().SetSelBold(-1);
    Memo().SetSelFont(QStringLiteral("ＭＳ ゴシック"));
    Memo().FontEffect_Flag = 1;
    Memo().SetSelStart(1);
    SyntaxColor(0, 0);
    EXPECT_EQ(Memo().SelStart(), 1);  // the caret is back where it was, nothing selected
    EXPECT_EQ(Memo().SelLength(), 0);
    EXPECT_EQ(Memo().FontEffect_Flag, 0);
    Memo().SetSelStart(0);
    Memo().SetSelLength(1);
    EXPECT_EQ(Memo().SelBold(), 0);
    EXPECT_EQ(Memo().SelFont(), QStringLiteral("ＭＳ 明朝"));
}

TEST_F(MemoColouring, ARecolourAfterAnIndentStartsAtTheClick)
{
    F_RichMemo& memo = Open();
    memo.MnuColorMode.Click.Raise();
    Memo().SetText(QStringLiteral("1+1\r\n2+2\r\n3+3"));
    // With the colours off in the text, a click after an indent colours the lines around
    // the caret.
    Memo().SetSelStart(0);
    Memo().RePaint_Flag = 1;
    Mouse(QEvent::MouseButtonPress, Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, Qt::LeftButton);
    EXPECT_EQ(Memo().RePaint_Flag, 0);
    EXPECT_EQ(ColorAt(1), kBlue);
    EXPECT_EQ(Memo().Text(), QStringLiteral("1+1\r\n2+2\r\n3+3"));
}

TEST_F(MemoColouring, AMemoWhoseRichTextCannotBeHadIsLeftAlone)
{
    Open();
    Memo().SetText(QStringLiteral("1+2"));
    Memo().Syntax_Color = 1;
    Memo().SetEnabled(0);  // the box answers nothing now
    SyntaxColor(1, 0);
    Memo().SetEnabled(-1);
    EXPECT_EQ(Memo().Text(), QStringLiteral("1+2"));
    EXPECT_EQ(ColorAt(1), std::nullopt);
}
