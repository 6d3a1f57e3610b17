// Text boxes: offsets counting CR LF as two, the edit messages, Change, and the key events.
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

#include "platform/ui/Form.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/TextBox.h"
#include "support/QStringPrinting.h"

using namespace platform;

namespace {

// Exercises text boxes through their own calls and through Qt key and input-method events sent to
// their widgets. The form holds a multi-line box and a single-line one, since line counting and
// Ctrl+A differ between them. Tests on events bind handlers that log, alter or cancel what
// arrives, then compare the text, the caret or the log. Offsets throughout count CR LF as two
// characters, so most expected numbers can be worked out by counting through the string. Events
// are sent synchronously, so results can be checked straight after each call.
class BoxForm : public Form {
public:
    BoxForm() : Form(QStringLiteral("BoxForm"))
    {
        Txt.Move(0, 0, 6000, 3000);
        Line.Move(0, 3200, 3000, 400);
    }
    TextBox Txt{this, QStringLiteral("Txt"), true, ScrollVertical};
    TextBox Line{this, QStringLiteral("Line")};
};

// Sends a press and then a release. The text argument supplies the character for KeyPress; without
// it, as for the arrow keys, the box raises KeyDown and KeyUp alone.
void Key(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier,
         const QString& text = QString())
{
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QCoreApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QCoreApplication::sendEvent(w, &release);
}

// "あ" is one character; each CR LF is two.
const QString kText = QStringLiteral("ab\r\nあいう\r\n\r\nxyz");

}  // namespace

// In kText "ab" starts at 0, "あいう" at 4, the empty line at 9 and "xyz" at 11; the end is 14. The
// cases select breaks alone, text running into a break, two breaks in a row and the whole text.
TEST(TextBoxOffsets, SelectionCountsLineBreaksAsTwo)
{
    BoxForm f;
    f.Txt.SetText(kText);
    struct Case {
        int start, length;
        const char16_t* selected;
    } cases[] = {
        {0, 2, u"ab"},           {2, 2, u"\r\n"},       {4, 3, u"あいう"},
        {5, 4, u"いう\r\n"},     {7, 4, u"\r\n\r\n"},   {11, 3, u"xyz"},
        {0, 14, u"ab\r\nあいう\r\n\r\nxyz"}, {13, 10, u"z"},
    };
    for (const Case& c : cases) {
        f.Txt.SetSelStart(c.start);
        f.Txt.SetSelLength(c.length);
        EXPECT_EQ(f.Txt.SelStart(), c.start) << c.start;
        EXPECT_EQ(f.Txt.SelText(), QString::fromUtf16(c.selected)) << c.start << "," << c.length;
        // Compared with the size of the expected string, not with c.length: from 13 a length of 10
        // is cut to the single "z" left.
        EXPECT_EQ(f.Txt.SelLength(), QString::fromUtf16(c.selected).size());
    }
}

TEST(TextBoxOffsets, SelTextReplacesAndPutsTheCaretAfterIt)
{
    BoxForm f;
    f.Txt.SetText(kText);
    f.Txt.SetSelStart(4);
    f.Txt.SetSelLength(3);
    f.Txt.SetSelText(QStringLiteral("1\r\n2"));
    EXPECT_EQ(f.Txt.Text(), QStringLiteral("ab\r\n1\r\n2\r\n\r\nxyz"));
    // The start 4 plus the four characters of "1", CR, LF and "2".
    EXPECT_EQ(f.Txt.SelStart(), 8);
    EXPECT_EQ(f.Txt.SelLength(), 0);
}

TEST(TextBoxOffsets, LoneCarriageReturnsAndLineFeedsStayAsSet)
{
    BoxForm f;
    const QString text = QStringLiteral("a\rb\nc\r\nd");
    f.Txt.SetText(text);
    EXPECT_EQ(f.Txt.Text(), text);
    f.Txt.SetSelStart(1);
    f.Txt.SetSelLength(3);
    EXPECT_EQ(f.Txt.SelText(), QStringLiteral("\rb\n"));
    // Only CR LF ends a line here: "a\rb\nc" is one line and "d" the second.
    EXPECT_EQ(f.Txt.GetLineCount(), 2);
}

TEST(TextBoxMessages, LinesAndTheirOffsets)
{
    BoxForm f;
    f.Txt.SetText(kText);  // lines: "ab", "あいう", "", "xyz"
    EXPECT_EQ(f.Txt.GetLineCount(), 4);
    const int starts[] = {0, 4, 9, 11};
    const int lengths[] = {2, 3, 0, 3};
    // Each start is the one before plus that line's length plus 2 for its break: 0, 0+2+2 = 4,
    // 4+3+2 = 9, 9+0+2 = 11. The lengths leave the break out.
    for (int line = 0; line < 4; ++line) {
        EXPECT_EQ(f.Txt.LineIndex(line), starts[line]) << line;
        EXPECT_EQ(f.Txt.LineLength(starts[line]), lengths[line]) << line;
    }
    EXPECT_EQ(f.Txt.LineIndex(4), -1);
    struct Case {
        int offset, line;
    } cases[] = {{0, 0}, {2, 0}, {3, 0}, {4, 1}, {8, 1}, {9, 2}, {10, 2}, {11, 3}, {14, 3}, {99, 3}};
    for (const Case& c : cases)
        EXPECT_EQ(f.Txt.LineFromChar(c.offset), c.line) << c.offset;
    // -1 stands for the line of the selection start, or of the caret.
    f.Txt.SetSelStart(6);
    EXPECT_EQ(f.Txt.LineFromChar(-1), 1);
    EXPECT_EQ(f.Txt.LineIndex(-1), 4);
    f.Txt.SetSelLength(6);  // "う\r\n\r\nx"
    // With -1 the result is the unselected part of the lines the selection touches: "あい" before it
    // and "yz" behind it.
    EXPECT_EQ(f.Txt.LineLength(-1), 2 + 2);
}

TEST(TextBoxMessages, SetSelAndGetSel)
{
    BoxForm f;
    f.Txt.SetText(kText);
    int32_t s = 0, e = 0;
    f.Txt.SetSel(9, 4);  // reversed: the lower value starts the selection
    f.Txt.GetSel(s, e);
    EXPECT_EQ(s, 4);
    EXPECT_EQ(e, 9);
    EXPECT_EQ(f.Txt.SelText(), QStringLiteral("あいう\r\n"));
    f.Txt.SetSel(-1, 0);  // removes the selection, keeps the caret
    f.Txt.GetSel(s, e);
    EXPECT_EQ(s, e);
    // The selection closes at 4, the value given second above, and not at 9.
    EXPECT_EQ(s, 4);
    // An end of -1 stands for the end of the text.
    f.Txt.SetSel(0, -1);
    EXPECT_EQ(f.Txt.SelText(), kText);
    // Between CR and LF: the caret stands at the break, and the offset reads back as set until
    // the selection changes (a caret stepped back one character at a time passes it).
    f.Txt.SetSel(3, 3);
    f.Txt.GetSel(s, e);
    EXPECT_EQ(s, 3);
    EXPECT_EQ(e, 3);
    // If 3 read back as 4, this step would set 3 again and a loop stepping backwards would never
    // get past the break.
    f.Txt.SetSel(s - 1, e - 1);
    f.Txt.GetSel(s, e);
    EXPECT_EQ(s, 2);
    // Starts on the LF: the two characters selected are the LF and "あ".
    f.Txt.SetSel(3, 5);
    EXPECT_EQ(f.Txt.SelStart(), 3);
    EXPECT_EQ(f.Txt.SelLength(), 2);
    // Moving the selection must drop the remembered offset between CR and LF, or 3 would still be
    // read here.
    f.Txt.SetSelStart(1);
    EXPECT_EQ(f.Txt.SelStart(), 1);
}

TEST(TextBoxMessages, ReplaceSelAndUndo)
{
    BoxForm f;
    f.Txt.SetText(QStringLiteral("one"));
    // Setting the whole text leaves no step to undo; the replacement below does.
    EXPECT_FALSE(f.Txt.CanUndo());
    f.Txt.SetSel(3, 3);
    f.Txt.ReplaceSel(QStringLiteral("\r\ntwo"));
    EXPECT_EQ(f.Txt.Text(), QStringLiteral("one\r\ntwo"));
    EXPECT_TRUE(f.Txt.CanUndo());
    // One Undo takes back the break and the word together.
    EXPECT_TRUE(f.Txt.Undo());
    EXPECT_EQ(f.Txt.Text(), QStringLiteral("one"));
}

TEST(TextBoxChange, RaisedOnceAtOnceForEveryKindOfChange)
{
    BoxForm f;
    int changes = 0;
    QString seen;
    // No real offset is -1, so a handler that never ran would be noticed.
    int32_t caretSeen = -1;
    // Reads the box from inside the event, which shows that text and caret are already up to date
    // when Change is raised.
    f.Txt.Change.Bind([&] {
        ++changes;
        seen = f.Txt.Text();
        caretSeen = f.Txt.SelStart();
    });

    f.Txt.SetText(QStringLiteral("12\r\n3"));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(seen, QStringLiteral("12\r\n3"));

    f.Txt.SetText(QStringLiteral("12\r\n3"));  // the same text: nothing changes
    EXPECT_EQ(changes, 1);

    // The text has only 5 characters, so 6 is past the end and the insertion lands at the end.
    f.Txt.SetSelStart(6);
    f.Txt.SetSelText(QStringLiteral("4\r\n5"));
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(seen, QStringLiteral("12\r\n34\r\n5"));

    Key(f.Txt.Widget(), Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(seen, QStringLiteral("12\r\n34\r\n5x"));
    // The caret stood at 9 after the insertion, and the typed character moves it to 10.
    EXPECT_EQ(caretSeen, 10);  // the handler already sees the caret after the new character
}

TEST(TextBoxChange, ChangeHandlerMayRewriteTheText)
{
    BoxForm f;
    f.Txt.Change.Bind([&] {
        // A Change raised by this inner SetText finds no "!" at the end, so the handler cannot go
        // on calling itself.
        if (f.Txt.Text().endsWith(QLatin1Char('!')))
            f.Txt.SetText(f.Txt.Text().chopped(1));
    });
    f.Txt.SetText(QStringLiteral("ab"));
    f.Txt.SetSelStart(2);
    // The text is replaced while the key is still being handled, and the box must come through
    // that with the handler's text.
    Key(f.Txt.Widget(), Qt::Key_Exclam, Qt::ShiftModifier, QStringLiteral("!"));
    EXPECT_EQ(f.Txt.Text(), QStringLiteral("ab"));
}

TEST(TextBoxKeys, KeyDownCancelsAndReplacesKeys)
{
    BoxForm f;
    f.Txt.SetText(QStringLiteral("abc\r\ndef"));
    f.Txt.SetSelStart(1);
    int16_t replaceWith = 0;
    // The code is passed by reference, and what the handler leaves in it is the key the box acts
    // on. With replaceWith at 0 the key does nothing.
    f.Txt.KeyDown.Bind([&](int16_t& code, int16_t) {
        if (code == Vk::Right || code == Vk::Delete)
            code = replaceWith;
    });
    Key(f.Txt.Widget(), Qt::Key_Right);
    EXPECT_EQ(f.Txt.SelStart(), 1);
    Key(f.Txt.Widget(), Qt::Key_Delete);
    EXPECT_EQ(f.Txt.Text(), QStringLiteral("abc\r\ndef"));
    replaceWith = Vk::Down;  // the key's action becomes that of Down
    Key(f.Txt.Widget(), Qt::Key_Right);
    EXPECT_EQ(f.Txt.LineFromChar(-1), 1);
}

TEST(TextBoxKeys, KeyPressCancelsAndChangesCharacters)
{
    BoxForm f;
    f.Txt.KeyPress.Bind([](int16_t& ascii) {
        if (ascii == 'a')
            ascii = 0;
        else if (ascii == 'b')
            ascii = 'B';
        else if (ascii == 13)
            ascii = 10;
    });
    Key(f.Txt.Widget(), Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    Key(f.Txt.Widget(), Qt::Key_B, Qt::NoModifier, QStringLiteral("b"));
    Key(f.Txt.Widget(), Qt::Key_C, Qt::NoModifier, QStringLiteral("c"));
    Key(f.Txt.Widget(), Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    // The "a" was dropped and the "b" changed. Enter turned from 13 into 10 still breaks the line,
    // stored as CR LF.
    EXPECT_EQ(f.Txt.Text(), QStringLiteral("Bc\r\n"));
}

TEST(TextBoxKeys, CtrlASelectsAllOnlyInASingleLineBox)
{
    BoxForm f;
    int downs = 0;
    // Code 65 is the A key and shift 2 is Ctrl; the comparison adds 1 when both match.
    f.Txt.KeyDown.Bind([&](int16_t& code, int16_t shift) { downs += code == 65 && shift == 2; });
    f.Txt.SetText(QStringLiteral("abc\r\ndef"));
    f.Txt.SetSelStart(2);
    // The control character that comes with Ctrl+A must not be inserted either, hence the check on
    // the text.
    Key(f.Txt.Widget(), Qt::Key_A, Qt::ControlModifier, QStringLiteral("\x01"));
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(f.Txt.SelStart(), 2);
    EXPECT_EQ(f.Txt.SelLength(), 0);
    EXPECT_EQ(f.Txt.Text(), QStringLiteral("abc\r\ndef"));

    f.Line.SetText(QStringLiteral("xyz"));
    f.Line.SetSelStart(1);
    Key(f.Line.Widget(), Qt::Key_A, Qt::ControlModifier, QStringLiteral("\x01"));
    EXPECT_EQ(f.Line.SelLength(), 3);
}

TEST(TextBoxKeys, EventsCarryCodesInOrder)
{
    BoxForm f;
    std::vector<QString> log;
    f.Txt.KeyDown.Bind([&](int16_t& code, int16_t shift) {
        log.push_back(QStringLiteral("down %1 %2").arg(code).arg(shift));
    });
    f.Txt.KeyPress.Bind([&](int16_t& ascii) { log.push_back(QStringLiteral("press %1").arg(ascii)); });
    f.Txt.Change.Bind([&] { log.push_back(QStringLiteral("change")); });
    f.Txt.KeyUp.Bind([&](int16_t& code, int16_t shift) {
        log.push_back(QStringLiteral("up %1 %2").arg(code).arg(shift));
    });
    // KeyDown and KeyUp report Enter as 13, while KeyPress gets the character that came with Ctrl,
    // 10.
    Key(f.Txt.Widget(), Qt::Key_Return, Qt::ControlModifier, QStringLiteral("\n"));
    Key(f.Txt.Widget(), Qt::Key_A, Qt::ShiftModifier, QStringLiteral("A"));
    // Left carries no character and edits nothing, so neither a press nor a change stands between
    // its down and up.
    Key(f.Txt.Widget(), Qt::Key_Left);
    const std::vector<QString> expected = {
        QStringLiteral("down 13 2"), QStringLiteral("press 10"), QStringLiteral("change"),
        QStringLiteral("up 13 2"),   QStringLiteral("down 65 1"), QStringLiteral("press 65"),
        QStringLiteral("change"),    QStringLiteral("up 65 1"),   QStringLiteral("down 37 0"),
        QStringLiteral("up 37 0"),
    };
    // The whole log is compared, so an event too many or out of order fails as well as a missing
    // one.
    EXPECT_EQ(log, expected);
    EXPECT_EQ(f.Txt.Text(), QStringLiteral("\r\nA"));
}

TEST(TextBoxKeys, FullWidthCharacterArrivesWithItsCodePageCode)
{
    BoxForm f;
    std::vector<int16_t> codes;
    f.Txt.KeyPress.Bind([&](int16_t& ascii) { codes.push_back(ascii); });
    // Typed as a key carrying the character, and committed by the input method.
    Key(f.Txt.Widget(), 0, Qt::NoModifier, QStringLiteral("Ａ"));
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("あＡ"));
    // One commit of two characters raises KeyPress twice, once for each.
    QCoreApplication::sendEvent(f.Txt.Widget(), &commit);
    ASSERT_EQ(codes.size(), 3u);
    // The two-byte Shift_JIS code does not fit a signed 16-bit value and wraps: 0x8260 is 33376,
    // which less 65536 is -32160.
    EXPECT_EQ(codes[0], int16_t(0x8260 - 0x10000));  // "Ａ"
    EXPECT_EQ(codes[1], int16_t(0x82A0 - 0x10000));  // "あ"
    EXPECT_EQ(codes[2], int16_t(0x8260 - 0x10000));
    EXPECT_EQ(f.Txt.Text(), QStringLiteral("ＡあＡ"));
}

TEST(TextBoxKeys, CharactersSentByTheProgramGoThroughKeyPress)
{
    BoxForm f;
    f.Txt.KeyPress.Bind([](int16_t& ascii) {
        if (ascii == 'q')
            ascii = 0;
    });
    f.Txt.SendChar('x');
    f.Txt.SendChar('q');
    // The same wrapped form works in this direction: the negative code is turned back into the
    // character.
    f.Txt.SendChar(int16_t(0x82A0 - 0x10000));  // "あ"
    f.Txt.SendChar(13);
    f.Txt.SendChar('y');
    // Goes as a character, not as a key-down, and deletes the "y" instead of inserting anything.
    f.Txt.SendChar(8);  // Backspace
    EXPECT_EQ(f.Txt.Text(), QStringLiteral("xあ\r\n"));
    f.Txt.SendChar(8);  // removes the whole line break
    EXPECT_EQ(f.Txt.Text(), QStringLiteral("xあ"));
    // Takes a key code rather than a character. With the break gone there is one line, so its
    // start is offset 0.
    f.Txt.SendKeyDown(Vk::Home);
    EXPECT_EQ(f.Txt.SelStart(), 0);
}

TEST(TextBoxKeys, FormPreviewsKeysFirst)
{
    BoxForm f;
    // With the preview on, the form's handler runs before the box's for both KeyDown and KeyPress.
    f.SetKeyPreview(true);
    std::vector<QString> log;
    f.KeyDown.Bind([&](int16_t& code, int16_t) {
        log.push_back(QStringLiteral("form down"));
        // Setting 0 here keeps the key-down from the box, so no "box down" follows for Escape.
        // KeyPress is not held back: the form and then the box still get it.
        if (code == Vk::Escape)
            code = 0;
    });
    f.KeyPress.Bind([&](int16_t&) { log.push_back(QStringLiteral("form press")); });
    f.Txt.KeyDown.Bind([&](int16_t&, int16_t) { log.push_back(QStringLiteral("box down")); });
    f.Txt.KeyPress.Bind([&](int16_t&) { log.push_back(QStringLiteral("box press")); });
    Key(f.Txt.Widget(), Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    Key(f.Txt.Widget(), Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b"));
    const std::vector<QString> expected = {
        QStringLiteral("form down"), QStringLiteral("box down"), QStringLiteral("form press"),
        QStringLiteral("box press"), QStringLiteral("form down"), QStringLiteral("form press"),
        QStringLiteral("box press"),
    };
    EXPECT_EQ(log, expected);
}

// A key the form itself has (no control has the keyboard) raises the form's events once, with
// the preview or without it.
TEST(TextBoxKeys, AKeyToTheFormItselfRaisesItsEventsOnce)
{
    // A new form and new counters for each setting, so nothing carries over. With the preview on,
    // the form could otherwise count the same key both as previewed and as its own.
    for (const bool preview : {false, true}) {
        SCOPED_TRACE(preview ? "KeyPreview" : "no KeyPreview");
        BoxForm f;
        f.SetKeyPreview(preview);
        int downs = 0, presses = 0, ups = 0;
        f.KeyDown.Bind([&](int16_t&, int16_t) { ++downs; });
        f.KeyPress.Bind([&](int16_t&) { ++presses; });
        f.KeyUp.Bind([&](int16_t&, int16_t) { ++ups; });
        Key(f.Widget(), Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        EXPECT_EQ(downs, 1);
        EXPECT_EQ(presses, 1);
        EXPECT_EQ(ups, 1);
    }
}

TEST(TextBoxLimits, MaxLengthHoldsForTypingAndPastingOnly)
{
    BoxForm f;
    f.Line.SetMaxLength(4);
    f.Line.SetText(QStringLiteral("123456"));  // code is not limited
    EXPECT_EQ(f.Line.Text(), QStringLiteral("123456"));
    f.Line.SetText(QStringLiteral("12"));
    f.Line.SetSelStart(2);
    Key(f.Line.Widget(), Qt::Key_3, Qt::NoModifier, QStringLiteral("3"));
    // The typed "3" makes three characters, leaving room for one: the paste is cut to "a" and the
    // "5" after it is refused.
    QApplication::clipboard()->setText(QStringLiteral("abc"));
    f.Line.Paste();
    Key(f.Line.Widget(), Qt::Key_5, Qt::NoModifier, QStringLiteral("5"));
    EXPECT_EQ(f.Line.Text(), QStringLiteral("123a"));
}

TEST(TextBoxLimits, LockedBoxKeepsItsText)
{
    BoxForm f;
    f.Txt.SetText(QStringLiteral("abc"));
    f.Txt.SetLocked(true);
    f.Txt.SetSelStart(3);
    Key(f.Txt.Widget(), Qt::Key_D, Qt::NoModifier, QStringLiteral("d"));
    // Characters sent by the program are held to the lock like typed ones, Backspace included;
    // only SetText below gets past it.
    f.Txt.SendChar('e');
    f.Txt.SendChar(8);
    EXPECT_EQ(f.Txt.Text(), QStringLiteral("abc"));
    f.Txt.SetText(QStringLiteral("code may"));
    EXPECT_EQ(f.Txt.Text(), QStringLiteral("code may"));
}

TEST(TextBoxSingleLine, KeepsLineBreaksSetByCode)
{
    BoxForm f;
    f.Line.SetText(QStringLiteral("a\r\nb"));
    EXPECT_EQ(f.Line.Text(), QStringLiteral("a\r\nb"));
    f.Line.SetSelStart(1);
    f.Line.SetSelLength(2);
    EXPECT_EQ(f.Line.SelText(), QStringLiteral("\r\n"));
    // A single-line box counts one line even though its text holds a CR LF.
    EXPECT_EQ(f.Line.GetLineCount(), 1);
}

// Counts the font changes a widget is told of.
class FontChangeCounter : public QObject {
public:
    int count = 0;
    // Sees each event before the widget does. The base class returns false, so the event still
    // reaches the widget and counting changes nothing.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FontChange)
            ++count;
        return QObject::eventFilter(watched, event);
    }
};

TEST(TextBoxFont, NameAndSizeAtOnceLeaveWhatTheTwoStepsLeaveWithOneChange)
{
    struct Case {
        const char16_t* name;
        double points;
        double expectedPoints;  // a size of 0 or less keeps the size the box had
    } cases[] = {
        {u"ＭＳ 明朝", 14.25, 14.25},
        {u"ＭＳ ゴシック", 9.75, 9.75},
        {u"ＭＳ 明朝", 0, 11},
    };
    // The stepwise box sets name and size by separate calls and serves as the reference for the
    // single call.
    for (const Case& c : cases) {
        const QString name = QString::fromUtf16(c.name);
        BoxForm stepwise;
        stepwise.Txt.SetFontSize(11);
        stepwise.Txt.SetFontName(name);
        stepwise.Txt.SetFontSize(c.points);
        BoxForm atOnce;
        // Set before the counter is installed, so only the combined call is counted; it is also
        // the size kept when 0 points are asked for.
        atOnce.Txt.SetFontSize(11);
        FontChangeCounter counter;
        // The counter is declared after the form and so is destroyed first; Qt then drops the
        // filter by itself.
        atOnce.Txt.Widget()->installEventFilter(&counter);
        atOnce.Txt.SetFontNameAndSize(name, c.points);
        EXPECT_EQ(atOnce.Txt.FontName(), name);
        EXPECT_DOUBLE_EQ(atOnce.Txt.FontSize(), c.expectedPoints);
        // Compares the complete fonts, so a difference in something other than name and size would
        // show too.
        EXPECT_EQ(atOnce.Txt.Widget()->font(), stepwise.Txt.Widget()->font()) << c.points;
        EXPECT_EQ(counter.count, 1) << c.points;
    }
}
