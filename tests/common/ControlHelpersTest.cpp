/*
 * Drives the text box helpers against a real platform text box on a form, for sending keys, and an
 * in-memory box, for selection, caret line and pattern lookup. The fixture points the message and
 * lookup hooks at lists and gives the line-selecting hook a small working version, so a helper's
 * effect is read from those lists and from the box's selection. The hooks outlive a single test,
 * so they are set before each one and reset after it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "HelperFixture.h"
#include "common/ControlHelpers.h"
#include "common/Settings.h"
#include "common/TextHelpers.h"
#include "common/services/EditingServices.h"
#include "common/services/MainWindowServices.h"
#include "common/services/UserFunctionServices.h"
#include "platform/ui/Form.h"
#include "platform/ui/TextBox.h"

namespace {

class BoxForm : public platform::Form {
public:
    BoxForm() : Form(QStringLiteral("BoxForm")) { Txt.Move(0, 0, 3000, 400); }
    platform::TextBox Txt{this, QStringLiteral("Txt")};
};

// A box as the windows hand it to the helpers.
class FakeBox : public FormulaBoxAccess {
public:
    explicit FakeBox(QString text, int16_t rich = 0) : text_(std::move(text)), rich_(rich) {}
    QString Text() const override { return text_; }
    void SetText(const QString& text) override { text_ = text; }
    int32_t SelStart() const override { return start_; }
    int32_t SelLength() const override { return length_; }
    // Stores the range unchecked, so a start of -1 or a length past the end reaches the helper as
    // given.
    void SetSelection(int32_t start, int32_t length) override
    {
        start_ = start;
        length_ = length;
    }
    void SetSelText(const QString& text) override
    {
        text_.replace(start_, length_, text);
        start_ += int32_t(text.size());
        length_ = 0;
    }
    int16_t IsRichEdit() const override { return rich_; }

private:
    QString text_;
    int16_t rich_;
    int32_t start_ = 0;
    int32_t length_ = 0;
};

class ControlHelpersTest : public HelperTest {
protected:
    void SetUp() override
    {
        HelperTest::SetUp();
        MainWindowHooks().SetTxtMessageText = [this](const QString& text) {
            messageWrites.append(text);
        };
        UserFunctionHooks().PatternMatch = [this](const QString& input, int16_t mode) {
            lookups.append(input);
            modes.append(mode);
        };
        // Selects the caret's line the way the editing surface does.
        EditingHooks().SelectLineAt = [](FormulaBoxAccess& box, int32_t offset) {
            const QString text = box.Text();
            const int32_t line = LineNumberAt(offset, text);
            box.SetSelection(LineStartOffset(line, text), LineLengthAt(offset, text));
        };
    }
    void TearDown() override
    {
        // The lambdas hold this fixture; left in place, they would write to its lists after it is
        // gone.
        MainWindowHooks().SetTxtMessageText.Reset();
        UserFunctionHooks().PatternMatch.Reset();
        EditingHooks().SelectLineAt.Reset();
        HelperTest::TearDown();
    }

    QStringList messageWrites;
    QStringList lookups;
    QList<int> modes;
};

TEST_F(ControlHelpersTest, SendKeyToTypesCharactersAndSendsKeyDowns)
{
    BoxForm form;
    std::vector<int> keyDowns;
    std::vector<int> keyPresses;
    form.Txt.KeyDown.Bind([&](int16_t& code, int16_t shift) {
        keyDowns.push_back(code);
        EXPECT_EQ(shift, 0);
    });
    form.Txt.KeyPress.Bind([&](int16_t& ascii) { keyPresses.push_back(ascii); });

    // A last argument of 1 types the character: KeyPress fires and KeyDown does not. With 0 the
    // number goes out as a key code through KeyDown.
    SendKeyTo(form.Txt, 'A', 1);
    SendKeyTo(form.Txt, 'b', 1);
    EXPECT_EQ(form.Txt.Text(), "Ab");
    EXPECT_EQ(keyPresses, (std::vector<int>{'A', 'b'}));
    EXPECT_TRUE(keyDowns.empty());

    SendKeyTo(form.Txt, 37, 0);  // Left: the caret moves, nothing is typed
    EXPECT_EQ(keyDowns, (std::vector<int>{37}));
    EXPECT_EQ(form.Txt.Text(), "Ab");
    EXPECT_EQ(form.Txt.SelStart(), 1);
}

TEST_F(ControlHelpersTest, GetSelTextTakesTheSelectionExactly)
{
    FakeBox box(QStringLiteral("ab\r\nあいう\r\nxyz"));
    const struct {
        int start, length;
        const char16_t* selected;
    } cases[] = {
        {0, 2, u"ab"}, {2, 4, u"\r\nあい"}, {4, 0, u""}, {11, 5, u"z"}, {12, 2, u""}, {-1, 2, u""},
    };
    // The text has 12 units with z at 11. A length of 5 from there is cut to z, while a start of
    // 12 or -1 gives an empty text.
    for (const auto& c : cases) {
        box.SetSelection(c.start, c.length);
        EXPECT_EQ(GetSelText(box), QString::fromUtf16(c.selected)) << c.start << "," << c.length;
    }
}

TEST_F(ControlHelpersTest, GetSelTextTidiesRichEditLineBreaks)
{
    FakeBox rich(QStringLiteral("a\rb\r\rc\n\nd"), 1);
    rich.SetSelection(0, 9);
    // For a rich edit box a lone CR becomes CR LF, a doubled CR becomes a single CR LF, and a
    // doubled LF shrinks to one LF.
    EXPECT_EQ(GetSelText(rich), "a\r\nb\r\nc\nd");
    FakeBox plain(QStringLiteral("a\rb\r\rc"), 0);
    plain.SetSelection(0, 6);
    EXPECT_EQ(GetSelText(plain), "a\rb\r\rc");
}

TEST_F(ControlHelpersTest, CaretLineNumber)
{
    FakeBox box(QStringLiteral("one\r\ntwo\r\nthree"));
    const int cases[][2] = {{0, 1}, {3, 1}, {4, 2}, {5, 2}, {10, 3}, {15, 3}};
    for (const auto& c : cases) {
        box.SetSelection(c[0], 0);
        EXPECT_EQ(CaretLineNumber(box), c[1]) << c[0];
    }
}

TEST_F(ControlHelpersTest, PatternMatchAtCaretLooksUpTheCaretLineOrTheSelection)
{
    PMatchEnabled = 1;
    PMatchMode = 1;
    FakeBox box(QStringLiteral("hello\r\nworld wide\r\nend"));
    box.SetSelection(9, 0);
    PatternMatchAtCaret(box, 1);
    EXPECT_EQ(lookups, QStringList{"world wide"});
    EXPECT_EQ(box.SelLength(), 0);  // mode 1 selects nothing

    box.SetSelection(7, 5);
    PatternMatchAtCaret(box, 0);
    EXPECT_EQ(lookups.last(), "world");

    // With nothing selected, mode 0 selects the caret line and looks it up, and the selection
    // stays in the box afterwards.
    box.SetSelection(2, 0);
    PatternMatchAtCaret(box, 0);
    EXPECT_EQ(lookups.last(), "hello");
    EXPECT_EQ(box.SelStart(), 0);
    EXPECT_EQ(box.SelLength(), 5);

    // The calls passed 1, 0 and 0, so the mode handed on is not that argument; it agrees with
    // PMatchMode, set to 1 above.
    EXPECT_EQ(modes, (QList<int>{1, 1, 1}));
    EXPECT_EQ(messageWrites, (QStringList{"", "", ""}));
}

TEST_F(ControlHelpersTest, PatternMatchAtCaretOnlyClearsTheMessageWhileMatchingIsOff)
{
    PMatchEnabled = 0;
    FakeBox box(QStringLiteral("hello"));
    PatternMatchAtCaret(box, 1);
    EXPECT_TRUE(lookups.isEmpty());
    EXPECT_EQ(messageWrites, QStringList{""});
}

}  // namespace
