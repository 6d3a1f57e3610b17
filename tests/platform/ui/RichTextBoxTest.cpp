// The rich-text box: positions counting a paragraph break as one, Text with CR LF and SelText
// with CR, display lines, character formats, RTF in and out, the clipboard and undo.
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextEdit>
#include <gtest/gtest.h>

#include "platform/ui/Form.h"
#include "platform/ui/RichTextBox.h"
#include "support/QStringPrinting.h"

using namespace platform;

namespace {

class RichForm : public Form {
public:
    RichForm() : Form(QStringLiteral("RichForm"))
    {
        Move(0, 0, 6000, 4000);
        Box.Move(0, 0, 5000, 3000);
        Font f;
        f.name = QStringLiteral("ＭＳ 明朝");
        f.height = 20;
        Box.SetDefaultFont(f);
        Show();
    }
    RichTextBox Box{this, QStringLiteral("Box")};
};

void Type(QWidget* w, int key, const QString& text, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QCoreApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QCoreApplication::sendEvent(w, &release);
}

}  // namespace

TEST(RichTextBox, ParagraphBreaksCountOne)
{
    RichForm f;
    // CR LF, a lone CR and a lone LF each break a paragraph.
    f.Box.SetText(QStringLiteral("ab\r\nあい\rx\ny"));
    EXPECT_EQ(f.Box.Text(), QStringLiteral("ab\r\nあい\r\nx\r\ny"));
    EXPECT_EQ(f.Box.SelStart(), 0);  // the caret goes to the start
    struct Case {
        int start, end;
        const char16_t* selected;
    } cases[] = {{0, 2, u"ab"}, {2, 3, u"\r"}, {3, 5, u"あい"}, {1, 6, u"b\rあい\r"}, {8, 99, u"y"}};
    for (const Case& c : cases) {
        f.Box.SetSel(c.start, c.end);
        EXPECT_EQ(f.Box.SelText(), QString::fromUtf16(c.selected)) << c.start;
    }
    f.Box.SetSel(3, 3);
    f.Box.ReplaceSel(QStringLiteral("1\r\n2"), false);
    EXPECT_EQ(f.Box.Text(), QStringLiteral("ab\r\n1\r\n2あい\r\nx\r\ny"));
    EXPECT_EQ(f.Box.SelStart(), 6);  // behind the new text, the break counting one
    EXPECT_FALSE(f.Box.CanUndo());   // a replacement that cannot be undone empties the history
}

TEST(RichTextBox, DisplayLines)
{
    RichForm f;
    f.Box.SetWordBreakNone();
    f.Box.SetText(QStringLiteral("one\r\n\r\n") + QString(400, QLatin1Char('x')) + QStringLiteral("\r\nend"));
    QApplication::processEvents();
    // The long paragraph wraps into several display lines.
    const int count = f.Box.GetLineCount();
    EXPECT_GT(count, 4);
    EXPECT_EQ(f.Box.LineFromChar(0), 0);
    EXPECT_EQ(f.Box.LineFromChar(4), 1);  // the empty paragraph
    EXPECT_EQ(f.Box.LineIndex(1), 4);
    EXPECT_EQ(f.Box.LineLength(4), 0);
    EXPECT_EQ(f.Box.LineIndex(2), 5);
    const int32_t firstWrapped = f.Box.LineLength(5);
    EXPECT_GT(firstWrapped, 0);
    EXPECT_LT(firstWrapped, 400);
    EXPECT_EQ(f.Box.LineIndex(3), 5 + firstWrapped);
    EXPECT_EQ(f.Box.LineFromChar(5 + firstWrapped), 3);
    EXPECT_EQ(f.Box.LineLength(f.Box.LineIndex(count - 1)), 3);  // "end"
    EXPECT_EQ(f.Box.LineIndex(count), -1);
    EXPECT_EQ(f.Box.GetFirstVisibleLine(), 0);
    f.Box.LineScroll(2);
    EXPECT_EQ(f.Box.GetFirstVisibleLine(), 2);
    f.Box.LineScroll(-5);
    EXPECT_EQ(f.Box.GetFirstVisibleLine(), 0);
}

TEST(RichTextBox, CharacterFormatsAndTheDefaultFont)
{
    RichForm f;
    f.Box.SetText(QStringLiteral("太字と赤"));
    f.Box.SetSel(0, 2);
    rtf::CharFormat v;
    v.bold = true;
    v.twips = 240;
    f.Box.ApplyCharFormat(CharFormatMask::Bold | CharFormatMask::Size, v, false);
    f.Box.SetSel(3, 4);
    v.color = 0x0000FF;
    f.Box.ApplyCharFormat(CharFormatMask::Color, v, false);
    f.Box.SetSel(0, 1);
    rtf::CharFormat bold = f.Box.SelCharFormat();
    EXPECT_TRUE(bold.bold);
    EXPECT_EQ(bold.twips, 240);
    EXPECT_EQ(bold.font, QStringLiteral("ＭＳ 明朝"));
    EXPECT_FALSE(bold.color);
    f.Box.SetSel(3, 4);
    EXPECT_EQ(f.Box.SelCharFormat().color, std::optional<uint32_t>(0x0000FF));
    EXPECT_FALSE(f.Box.SelCharFormat().bold);

    // The font of the whole text clears every character format.
    Font gothic;
    gothic.name = QStringLiteral("ＭＳ ゴシック");
    gothic.height = -16;
    f.Box.SetDefaultFont(gothic);
    f.Box.SetSel(0, 1);
    EXPECT_FALSE(f.Box.SelCharFormat().bold);
    EXPECT_EQ(f.Box.SelCharFormat().font, QStringLiteral("ＭＳ ゴシック"));
    EXPECT_EQ(f.Box.SelCharFormat().twips, 16 * 15);
    f.Box.SetSel(3, 4);
    EXPECT_FALSE(f.Box.SelCharFormat().color);
}

TEST(RichTextBox, RtfRoundTripAndFormatOnlyChanges)
{
    RichForm f;
    f.Box.SetText(QStringLiteral("1+2 'メモ\r\n\r\n次の行"));
    f.Box.SetSel(2, 3);
    rtf::CharFormat v;
    v.underline = rtf::UnderlineBroken;
    v.strike = true;
    v.back = 0x00FFFF;
    f.Box.ApplyCharFormat(CharFormatMask::Underline | CharFormatMask::StrikeOut | CharFormatMask::BackColor, v,
                          false);
    const QString rtf = f.Box.TextRtf();
    const rtf::Document before = f.Box.Document();

    RichForm g;
    g.Box.SetTextRtf(rtf);
    EXPECT_EQ(g.Box.Text(), f.Box.Text());
    EXPECT_EQ(g.Box.Document(), before);
    EXPECT_EQ(g.Box.TextRtf(), rtf);

    // The same text with other formats: only the formats change; the caret and the undo
    // history stay.
    Type(g.Box.Widget(), Qt::Key_End, QString(), Qt::ControlModifier);
    Type(g.Box.Widget(), Qt::Key_X, QStringLiteral("x"));
    ASSERT_TRUE(g.Box.CanUndo());
    const QString typed = g.Box.TextRtf();
    g.Box.SetSel(1, 1);
    g.Box.SetTextRtf(QString(typed).replace(QStringLiteral("\\viewkind4\\uc1\\pard "),
                                            QStringLiteral("\\viewkind4\\uc1\\pard \\b ")));
    EXPECT_EQ(g.Box.SelStart(), 1);
    EXPECT_TRUE(g.Box.CanUndo());
    g.Box.SetSel(0, 1);
    EXPECT_TRUE(g.Box.SelCharFormat().bold);

    // A text that is not RTF goes in as plain text.
    g.Box.SetTextRtf(QStringLiteral("just {text}"));
    EXPECT_EQ(g.Box.Text(), QStringLiteral("just {text}"));
}

TEST(RichTextBox, ClipboardCarriesFormats)
{
    RichForm f;
    f.Box.SetText(QStringLiteral("ab\r\ncd"));
    f.Box.SetSel(1, 4);  // "b", the break and "c"
    rtf::CharFormat v;
    v.italic = true;
    f.Box.ApplyCharFormat(CharFormatMask::Italic, v, false);
    f.Box.Copy();
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    ASSERT_TRUE(mime);
    EXPECT_TRUE(mime->hasFormat(QStringLiteral("text/rtf")));
    EXPECT_EQ(mime->text(), QStringLiteral("b\nc"));

    RichForm g;
    g.Box.SetText(QStringLiteral("[]"));
    g.Box.SetSel(1, 1);
    g.Box.Paste();
    EXPECT_EQ(g.Box.Text(), QStringLiteral("[b\r\nc]"));
    g.Box.SetSel(1, 2);
    EXPECT_TRUE(g.Box.SelCharFormat().italic);
    g.Box.SetSel(5, 6);
    EXPECT_FALSE(g.Box.SelCharFormat().italic);

    // Plain text from elsewhere goes in as text, its breaks as paragraphs, within MaxLength.
    auto* plain = new QMimeData;
    plain->setText(QStringLiteral("1\n2\n3"));
    QApplication::clipboard()->setMimeData(plain);
    g.Box.SetMaxLength(9);
    g.Box.SetSel(0, 0);
    g.Box.Paste();
    EXPECT_EQ(g.Box.Text(), QStringLiteral("1\r\n2\r\n[b\r\nc]"));  // 4 more fit in 9
}

TEST(RichTextBox, TypingAndUndo)
{
    RichForm f;
    QWidget* w = f.Box.Widget();
    f.Box.SetFocus();
    Type(w, Qt::Key_A, QStringLiteral("a"));
    Type(w, Qt::Key_Return, QStringLiteral("\r"), Qt::ShiftModifier);  // a paragraph, not a line break
    Type(w, Qt::Key_B, QStringLiteral("b"));
    EXPECT_EQ(f.Box.Text(), QStringLiteral("a\r\nb"));
    EXPECT_TRUE(f.Box.Undo());
    EXPECT_NE(f.Box.Text(), QStringLiteral("a\r\nb"));
    f.Box.SendKeyDown(8);  // a Backspace key-down sent by the program deletes one character
    f.Box.SetText(QStringLiteral("xyz"));
    f.Box.SetSel(3, 3);
    f.Box.SendKeyDown(8);
    EXPECT_EQ(f.Box.Text(), QStringLiteral("xy"));
}

// The modified state is the document's own: every edit of the text or of its formats sets it, an
// undo or redo back to the content last set unchanged clears it; forgetting the undo history
// keeps it, and the next edit after that sets it again.
TEST(RichTextBox, ModifiedFollowsTheUndoHistory)
{
    RichForm f;
    QWidget* w = f.Box.Widget();
    f.Box.SetText(QStringLiteral("abc"));
    EXPECT_TRUE(f.Box.IsModified());
    f.Box.SetModified(false);
    f.Box.SetSel(0, 1);
    Type(w, Qt::Key_X, QStringLiteral("x"));  // over the "a": the same length
    EXPECT_EQ(f.Box.Text(), QStringLiteral("xbc"));
    EXPECT_TRUE(f.Box.IsModified());
    EXPECT_TRUE(f.Box.Undo());
    EXPECT_FALSE(f.Box.IsModified());
    Type(w, Qt::Key_Z, QStringLiteral("\x1a"), Qt::ControlModifier | Qt::ShiftModifier);  // redo
    EXPECT_EQ(f.Box.Text(), QStringLiteral("xbc"));
    EXPECT_TRUE(f.Box.IsModified());

    // Unchanged here, then a format only.
    f.Box.SetModified(false);
    f.Box.SetSel(1, 2);
    rtf::CharFormat bold;
    bold.bold = true;
    f.Box.ApplyCharFormat(CharFormatMask::Bold, bold, false);
    EXPECT_TRUE(f.Box.IsModified());
    EXPECT_TRUE(f.Box.Undo());
    EXPECT_FALSE(f.Box.IsModified());

    // Set changed, it stays so whatever is undone.
    Type(w, Qt::Key_Y, QStringLiteral("y"));
    f.Box.SetModified(true);
    EXPECT_TRUE(f.Box.Undo());
    EXPECT_TRUE(f.Box.IsModified());

    // The history forgotten where the content was unchanged: an edit that changes nothing leaves
    // it so, the next edit is a change.
    f.Box.SetModified(false);
    f.Box.ForgetUndo();
    EXPECT_FALSE(f.Box.CanUndo());
    EXPECT_FALSE(f.Box.IsModified());
    f.Box.BeginUndoGroup();
    f.Box.EndUndoGroup();
    EXPECT_FALSE(f.Box.IsModified());
    Type(w, Qt::Key_Q, QStringLiteral("q"));
    EXPECT_TRUE(f.Box.IsModified());
}

// The steps of the undo history: characters typed one after another at the caret are one step,
// and so are Backspaces pressed one after another, until the caret moves or another edit comes
// (a key that changes nothing between them, as Shift, ends nothing); a redo puts the caret where
// the step left it.
TEST(RichTextBox, TypedCharactersAreOneStepUntilTheCaretMoves)
{
    RichForm f;
    QWidget* w = f.Box.Widget();
    const auto type = [&](const QString& text) {
        for (const QChar c : text)
            Type(w, c.toUpper().unicode(), QString(c));
    };
    const auto undo = [&] { Type(w, Qt::Key_Z, QStringLiteral("\x1a"), Qt::ControlModifier); };
    const auto redo = [&] { Type(w, Qt::Key_Y, QStringLiteral("\x19"), Qt::ControlModifier); };
    type(QStringLiteral("ab"));
    Type(w, Qt::Key_Shift, QString(), Qt::ShiftModifier);  // a key that changes nothing
    type(QStringLiteral("c"));
    Type(w, Qt::Key_Left, QString());
    type(QStringLiteral("xy"));
    Type(w, Qt::Key_End, QString());
    Type(w, Qt::Key_Backspace, QStringLiteral("\b"));
    Type(w, Qt::Key_Backspace, QStringLiteral("\b"));
    EXPECT_EQ(f.Box.Text(), QStringLiteral("abx"));
    const char* const back[] = {"abxyc", "abc", ""};
    for (const char* text : back) {
        undo();
        EXPECT_EQ(f.Box.Text(), QString::fromLatin1(text));
    }
    EXPECT_FALSE(f.Box.CanUndo());
    const struct {
        const char* text;
        int caret;
    } forward[] = {{"abc", 3}, {"abxyc", 4}, {"abx", 3}};
    for (const auto& step : forward) {
        redo();
        EXPECT_EQ(f.Box.Text(), QString::fromLatin1(step.text));
        EXPECT_EQ(f.Box.SelStart(), step.caret) << step.text;
    }
    // Set unchanged in the middle of typing: what comes after is a step of its own.
    type(QStringLiteral("1"));
    f.Box.SetModified(false);
    type(QStringLiteral("2"));
    EXPECT_TRUE(f.Box.Undo());
    EXPECT_EQ(f.Box.Text(), QStringLiteral("abx1"));
    EXPECT_FALSE(f.Box.IsModified());
}

// The program's own changes join the step before them: its undo takes them back with it, its
// redo brings them again, typing goes on in the same step, and the modified state is as the
// user's edits make it. Without a step before them they leave nothing to undo, and a change
// that comes to nothing keeps what may be done again.
TEST(RichTextBox, TheProgramsOwnChangesJoinTheStepBeforeThem)
{
    RichForm f;
    QWidget* w = f.Box.Widget();
    RichForm blue;  // the same text, its + blue, as RTF
    blue.Box.SetText(QStringLiteral("1+2"));
    blue.Box.SetSel(1, 2);
    rtf::CharFormat v;
    v.color = 0xFF0000;
    blue.Box.ApplyCharFormat(CharFormatMask::Color, v, false);
    const QString blueRtf = blue.Box.TextRtf();
    const rtf::Document blueDocument = blue.Box.Document();

    f.Box.SetModified(false);
    for (const char* c : {"1", "+", "2"})
        Type(w, c[0], QString::fromLatin1(c));
    f.Box.BeginProgramChanges();
    f.Box.SetTextRtf(blueRtf);
    f.Box.EndProgramChanges();
    EXPECT_EQ(f.Box.SelStart(), 3);
    Type(w, Qt::Key_3, QStringLiteral("3"));
    const rtf::Document typed = f.Box.Document();
    EXPECT_TRUE(f.Box.IsModified());
    EXPECT_TRUE(f.Box.Undo());
    EXPECT_EQ(f.Box.Text(), QString());
    EXPECT_FALSE(f.Box.CanUndo());
    EXPECT_FALSE(f.Box.IsModified());
    // Done again: the colour with it, the caret behind the 3.
    Type(w, Qt::Key_Y, QStringLiteral("\x19"), Qt::ControlModifier);
    EXPECT_EQ(f.Box.Document(), typed);
    EXPECT_EQ(f.Box.SelStart(), 4);
    EXPECT_TRUE(f.Box.IsModified());

    // Unchanged here: the program's change leaves it so, and is taken back with the step before.
    f.Box.SetModified(false);
    blue.Box.SetSel(3, 3);
    blue.Box.ReplaceSel(QStringLiteral("3"), true);
    blue.Box.SetSel(3, 4);
    v.color = 0x0000FF;
    blue.Box.ApplyCharFormat(CharFormatMask::Color, v, false);  // the 3 red
    f.Box.BeginProgramChanges();
    f.Box.SetTextRtf(blue.Box.TextRtf());
    f.Box.EndProgramChanges();
    EXPECT_NE(f.Box.Document(), typed);
    EXPECT_FALSE(f.Box.IsModified());
    EXPECT_TRUE(f.Box.Undo());
    EXPECT_EQ(f.Box.Text(), QString());
    EXPECT_TRUE(f.Box.IsModified());

    // Nothing before them: nothing to undo after them, and the modified state as it was.
    RichForm g;
    g.Box.SetText(QStringLiteral("1+2"));
    g.Box.SetModified(false);
    g.Box.BeginProgramChanges();
    g.Box.SetTextRtf(blueRtf);
    g.Box.EndProgramChanges();
    EXPECT_EQ(g.Box.Document(), blueDocument);
    EXPECT_FALSE(g.Box.CanUndo());
    EXPECT_FALSE(g.Box.IsModified());

    // A change that comes to nothing: the step undone can be done again.
    Type(g.Box.Widget(), Qt::Key_End, QString(), Qt::ControlModifier);
    Type(g.Box.Widget(), Qt::Key_4, QStringLiteral("4"));
    EXPECT_TRUE(g.Box.Undo());
    g.Box.BeginProgramChanges();
    g.Box.SetTextRtf(g.Box.TextRtf());
    g.Box.EndProgramChanges();
    EXPECT_TRUE(g.Box.Redo());
    EXPECT_EQ(g.Box.Text(), QStringLiteral("1+24"));
}

// The content SetTextRtf would give, read without changing the box.
TEST(RichTextBox, DocumentFromIsWhatSetTextRtfGives)
{
    RichForm f;
    f.Box.SetText(QStringLiteral("1+2 'メモ\r\n次の行"));
    f.Box.SetSel(2, 3);
    rtf::CharFormat v;
    v.bold = true;
    v.color = 0x0000FF;
    f.Box.ApplyCharFormat(CharFormatMask::Bold | CharFormatMask::Color, v, false);
    const QString rtf = f.Box.TextRtf();
    const rtf::Document before = f.Box.Document();
    const QString plain = QStringLiteral("just {text}\r\nand more");
    for (const QString& given : {rtf, QString(rtf).replace(QStringLiteral("\\b "), QString()), plain, QString()}) {
        RichForm g;
        g.Box.SetText(QStringLiteral("1+2 'メモ\r\n次の行"));
        const rtf::Document from = f.Box.DocumentFrom(given);
        EXPECT_EQ(f.Box.Document(), before);
        g.Box.SetTextRtf(given);
        EXPECT_EQ(from, g.Box.Document()) << given.toStdString();
    }
}
