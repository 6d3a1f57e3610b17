// Line and caret helpers and the selection access, on texts with CR LF line breaks and
// double-byte characters, through both selection paths.
#include "support/EditorFixture.h"

#include "editing/LineHelpers.h"
#include "editing/SelectionAccess.h"
#include "formula/CalcDrivers.h"

namespace {

// Runs the line and caret helpers on the formula box once for each of the two selection paths,
// which ComCtlVersion chooses from the test parameter. A test loads a text through Box, places a
// selection, calls a helper and reads the outcome back either from the control itself or through
// the selection access. Offsets count UTF-16 units, so a CR LF takes two places and a kana or
// kanji here takes one. SavedCaretPos is shared state outside the box and outlives a change of its
// text.
class LineHelpers : public EditorFixture, public ::testing::WithParamInterface<int32_t> {
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        ComCtlVersion = GetParam();
    }
    // The result refers to the one formula box, so a second call replaces the text under any
    // reference obtained earlier.
    FormulaBoxAccess& Box(const QString& text)
    {
        form->TxtMFormula.SetText(text);
        return *BoxAccess(&form->TxtMFormula);
    }
    QString Selected() { return form->TxtMFormula.SelText(); }
};

// Two lines of two characters (6 characters), and lines of 3 and 4 (9 characters); the same
// shapes with double-byte characters.
const QString kT2 = QStringLiteral("ab\r\ncd");
// The second line starts at offset 5 (three letters and CR LF) and the text ends at 9; the
// expected offsets below follow from these two numbers.
const QString kT34 = QStringLiteral("abc\r\ndefg");
const QString kWide34 = QStringLiteral("あいう\r\nえおかき");

// An offset just before the break still belongs to the line it ends: in "ab\r\ncd" offset 2
// selects 0 to 2, while offset 4 selects the second line. After a final CR LF there is one more,
// empty line, hence start 4 and length 0.
TEST_P(LineHelpers, SelectLineAtSelectsTheWholeLineWithoutItsBreak)
{
    struct Case {
        QString text;
        int32_t offset, start, length;
    } cases[] = {
        {kT2, 0, 0, 2},     {kT2, 1, 0, 2},     {kT2, 2, 0, 2},     {kT2, 4, 4, 2},
        {kT2, 5, 4, 2},     {kT2, 6, 4, 2},     {QStringLiteral("ab\r\n"), 4, 4, 0},
        {kWide34, 2, 0, 3}, {kWide34, 7, 5, 4}, {QStringLiteral("単独"), 1, 0, 2},
    };
    for (const Case& c : cases) {
        FormulaBoxAccess& box = Box(c.text);
        SelectLineAt(box, c.offset);
        EXPECT_EQ(GetSelStart(box), c.start) << c.text << " @" << c.offset;
        EXPECT_EQ(GetSelEnd(box) - GetSelStart(box), c.length) << c.text << " @" << c.offset;
    }
}

// The two helpers differ on a text that ends in CR LF. SelectLastLine takes the empty line behind
// the break, but SplitLastLine returns the whole text and leaves its argument uncut, as it does
// for a text without a break.
TEST_P(LineHelpers, SelectLastLineAndSplitLastLine)
{
    EXPECT_EQ(SelectLastLine(Box(kT2)), QStringLiteral("cd"));
    EXPECT_EQ(Selected(), QStringLiteral("cd"));
    EXPECT_EQ(SelectLastLine(Box(QStringLiteral("ab\r\n"))), QString());
    EXPECT_EQ(form->TxtMFormula.SelStart(), 4);
    EXPECT_EQ(SelectLastLine(Box(QStringLiteral("あいう"))), QStringLiteral("あいう"));

    QString text = kT2;
    EXPECT_EQ(SplitLastLine(text), QStringLiteral("cd"));
    EXPECT_EQ(text, QStringLiteral("ab\r\n"));
    text = QStringLiteral("ab\r\n");
    EXPECT_EQ(SplitLastLine(text), QStringLiteral("ab\r\n"));
    EXPECT_EQ(text, QStringLiteral("ab\r\n"));
    text = QStringLiteral("ab");
    EXPECT_EQ(SplitLastLine(text), QStringLiteral("ab"));
    EXPECT_EQ(text, QStringLiteral("ab"));
}

TEST_P(LineHelpers, GotoLineColAndGotoLineEnd)
{
    struct Case {
        QString text;
        int32_t line, column, offset;
    } cols[] = {
        {kT34, 2, 3, 7}, {kT34, 0, 3, 7}, {kT34, 9, 3, 7}, {kT34, 1, 0, 0},
        {kT34, 1, 2, 1}, {kWide34, 2, 2, 6}, {kWide34, 1, 4, 3},
    };
    for (const Case& c : cols) {
        FormulaBoxAccess& box = Box(c.text);
        // The selection must be empty here, because GotoLineCol does not move the caret while text
        // is selected.
        SetSelection(box, 0, 0);
        GotoLineCol(box, c.line, c.column);
        EXPECT_EQ(form->TxtMFormula.SelStart(), c.offset) << c.line << "," << c.column;
        EXPECT_EQ(form->TxtMFormula.SelLength(), 0);
    }
    struct EndCase {
        int32_t line, offset;
    } ends[] = {{1, 3}, {2, 9}, {5, 9}, {0, 9}, {-1, 9}};
    for (const EndCase& c : ends) {
        FormulaBoxAccess& box = Box(kT34);
        // GotoLineEnd, by contrast, starts from a selection and has to collapse it.
        SetSelection(box, 1, 2);
        GotoLineEnd(box, c.line);
        EXPECT_EQ(form->TxtMFormula.SelStart(), c.offset) << c.line;
        EXPECT_EQ(form->TxtMFormula.SelLength(), 0);
    }
}

TEST_P(LineHelpers, GotoLineColOnlyFocusesWhileTextIsSelected)
{
    FormulaBoxAccess& box = Box(kT34);
    SetSelection(box, 1, 2);
    GotoLineCol(box, 2, 1);
    EXPECT_EQ(Selected(), QStringLiteral("bc"));
}

// The step count is passed by reference: 0 is taken as 1 and written back as 1.
TEST_P(LineHelpers, MoveCaretLeftStepsAndStopsAtTheStart)
{
    FormulaBoxAccess& box = Box(kWide34);
    SetSelection(box, 9, 0);
    int32_t n = 0;
    MoveCaretLeft(box, n);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(form->TxtMFormula.SelStart(), 8);
    n = 2;
    MoveCaretLeft(box, n);
    EXPECT_EQ(form->TxtMFormula.SelStart(), 6);
    // A selection moves with both its ends.
    SetSelection(box, 1, 2);
    n = 1;
    MoveCaretLeft(box, n);
    EXPECT_EQ(form->TxtMFormula.SelText(), QStringLiteral("あい"));
    SetSelection(box, 0, 0);
    n = 1;
    MoveCaretLeft(box, n);
    EXPECT_EQ(form->TxtMFormula.SelStart(), 0);
}

// Offset 6 lies inside the second line (5 to 9). The caret goes back to 0 before the line is
// selected, so the result can only come from the saved position.
TEST_P(LineHelpers, SaveCaretPosAndSelectSavedLine)
{
    FormulaBoxAccess& box = Box(kWide34);
    SetSelection(box, 6, 0);
    SaveCaretPos(box);
    EXPECT_EQ(SavedCaretPos, 6);
    SetSelection(box, 0, 0);
    SelectSavedLine(box);
    EXPECT_EQ(Selected(), QStringLiteral("えおかき"));
    // An empty box is left alone.
    FormulaBoxAccess& empty = Box(QString());
    SavedCaretPos = 3;
    SelectSavedLine(empty);
    EXPECT_EQ(form->TxtMFormula.SelStart(), 0);
}

// The second value of the pair depends on the path: the length (3) up to version 5, the end offset
// (7) above it. A pair must therefore be restored under the version it was read with.
TEST_P(LineHelpers, SelectionPairsRestoreTheSameSelection)
{
    FormulaBoxAccess& box = Box(QStringLiteral("0123456789"));
    SetSelection(box, 4, 3);
    int32_t start = -1, extent = -1;
    GetSelection(box, start, extent);
    EXPECT_EQ(start, 4);
    EXPECT_EQ(extent, GetParam() <= 5 ? 3 : 7);
    SetSelection(box, 0, 0);
    RestoreSelection(box, start, extent);
    EXPECT_EQ(Selected(), QStringLiteral("456"));
    EXPECT_EQ(GetSelEnd(box), 7);
}

// 5 and 6 lie on either side of the version limit, so both meanings of the pair are run.
INSTANTIATE_TEST_SUITE_P(SelectionPaths, LineHelpers, ::testing::Values(5, 6));

}  // namespace
