// Comments and indentation of the selected lines (or of the caret line), the indent width, the
// repair of stray line breaks and the ALPHA typing of the keypad.
#include "support/EditorFixture.h"

#include "editing/EditCommands.h"
#include "editing/LineEditing.h"
#include "editing/SelectionAccess.h"

namespace {

class LineEditing : public EditorFixture {
protected:
    FormulaBoxAccess& Box(const QString& text, int32_t start, int32_t length)
    {
        form->TxtMFormula.SetText(text);
        FormulaBoxAccess& box = *BoxAccess(&form->TxtMFormula);
        SetSelection(box, start, length);
        return box;
    }
    QString Text() const { return form->TxtMFormula.Text(); }
    QString Selected() const { return form->TxtMFormula.SelText(); }
};

enum class Op { Comment, Uncomment, Indent4, Unindent4 };

void Apply(Op op, FormulaBoxAccess& box)
{
    switch (op) {
    case Op::Comment: CommentOutLines(box); break;
    case Op::Uncomment: UncommentLines(box); break;
    case Op::Indent4: IndentLines(box, 4); break;
    case Op::Unindent4: UnindentLines(box, 4); break;
    }
}

TEST_F(LineEditing, LineOperationsOnSelectionsAndCaretLines)
{
    struct Case {
        Op op;
        const char16_t* before;
        int32_t start, length;
        const char16_t* after;
        const char16_t* selected;
    } cases[] = {
        // No selection on an empty line: a lone apostrophe, selected.
        {Op::Comment, u"a\r\n\r\nb", 3, 0, u"a\r\n'\r\nb", u"'"},
        // Two whole lines with their final CR LF: the line after them is untouched.
        {Op::Comment, u"x=1\r\n  y\r\nz", 0, 10, u"'x=1\r\n'  y\r\nz", u"'x=1\r\n'  y\r\n"},
        // A selection that starts inside a line puts the apostrophe at the selection start.
        {Op::Comment, u"abcdef", 3, 3, u"abc'def", u"'def"},
        // The caret line of a double-byte text.
        {Op::Comment, u"一\r\n二三", 4, 0, u"一\r\n'二三", u"'二三"},
        // Uncomment keeps the indentation and leaves lines whose first non-blank is not "'".
        {Op::Uncomment, u"  'a\r\nb'c\r\n'", 0, 12, u"  a\r\nb'c\r\n", u"  a\r\nb'c\r\n"},
        // A line of blanks and one apostrophe, without a selection, becomes empty.
        {Op::Uncomment, u"x\r\n   '\r\ny", 5, 0, u"x\r\n\r\ny", u""},
        // Indent only the caret line in the middle of the text, and leave it selected.
        {Op::Indent4, u"a\r\nbc\r\nd", 4, 0, u"a\r\n    bc\r\nd", u"    bc"},
        // Empty lines get the spaces too, nothing after a final CR LF.
        {Op::Indent4, u"p\r\n\r\nq\r\n", 0, 8, u"    p\r\n    \r\n    q\r\n", u"    p\r\n    \r\n    q\r\n"},
        // Unindent removes up to four, and all of fewer.
        {Op::Unindent4, u"  a\r\n      b\r\nc", 0, 16, u"a\r\n  b\r\nc", u"a\r\n  b\r\nc"},
        {Op::Unindent4, u"abc", 1, 0, u"abc", u"abc"},
    };
    for (const Case& c : cases) {
        FormulaBoxAccess& box = Box(QString::fromUtf16(c.before), c.start, c.length);
        Apply(c.op, box);
        EXPECT_EQ(Text(), QString::fromUtf16(c.after)) << QString::fromUtf16(c.before);
        EXPECT_EQ(Selected(), QString::fromUtf16(c.selected)) << QString::fromUtf16(c.before);
    }
}

TEST_F(LineEditing, IndentWidthAndLineBreakRepair)
{
    EXPECT_EQ(IndentWidth(0), 2);
    EXPECT_EQ(IndentWidth(1), 4);
    EXPECT_EQ(IndentWidth(2), 8);
    EXPECT_EQ(IndentWidth(3), 0);
    EXPECT_EQ(RepairLineBreaks(QStringLiteral("a\r\nb\rc\nd\n\r")), QStringLiteral("a\r\nbcd"));
    EXPECT_EQ(RepairLineBreaks(QStringLiteral("x\r\n\r\ny")), QStringLiteral("x\r\n\r\ny"));
}

TEST_F(LineEditing, IndentCommandsUseTheFocusedBoxWidthAndTakeAnUndoSnapshot)
{
    TextMode = 1;
    IndentNum = 0;
    form->TxtMFormula.SetText(QStringLiteral("1+2\r\n3"));
    form->TxtMFormula.SetFocus();
    form->TxtMFormula.SetSelStart(0);
    IndentActive();
    EXPECT_EQ(form->TxtMFormula.Text(), QStringLiteral("  1+2\r\n3"));
    EXPECT_EQ(BackUpRing[1][0], QStringLiteral("1+2\r\n3"));
    IndentAdjust = 1;
    UnindentActive();
    EXPECT_EQ(form->TxtMFormula.Text(), QStringLiteral(" 1+2\r\n3"));

    CommentOutFormula();
    EXPECT_EQ(form->TxtMFormula.Text(), QStringLiteral("' 1+2\r\n3"));
    UncommentFormula();
    EXPECT_EQ(form->TxtMFormula.Text(), QStringLiteral(" 1+2\r\n3"));
    // The memo takes no comments.
    TextMode = 2;
    form->TxtMemo.SetText(QStringLiteral("memo"));
    form->TxtMemo.SetFocus();
    CommentOutFormula();
    EXPECT_EQ(form->TxtMemo.Text(), QStringLiteral("memo"));
}

TEST_F(LineEditing, AlphaTypingSpellsLettersFromDigitPairs)
{
    form->TxtFormula.SetFocus();
    AlphaMode = 1;
    for (const char* digit : {"0", "1", "2", "6", "2", "7", "1", "3"})
        AlphaKeyEntry(QString::fromLatin1(digit));
    EXPECT_EQ(form->TxtFormula.Text(), QStringLiteral("az"));
    EXPECT_TRUE(AlphaKeys.isEmpty());
    EXPECT_EQ(AlphaMode, 1);
    AlphaKeyEntry(QStringLiteral("0"));
    AlphaKeyEntry(QStringLiteral("0"));
    EXPECT_EQ(AlphaMode, 0);
    EXPECT_EQ(form->TxtMessage.Text(), QStringLiteral("[NUMBER]モード"));
}

}  // namespace
