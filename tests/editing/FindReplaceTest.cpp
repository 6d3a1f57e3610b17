// Find and replace: the search through the text boxes' edit messages and through the memo's
// selection properties, the replacement of the selected match, replace-all, and the find
// dialog's history lists and first search text.
#include "support/EditorFixture.h"

#include "editing/FindDialog.h"
#include "editing/FindReplace.h"
#include "formula/QuickCalc.h"
#include "mainwin/MainWindowState.h"
#include "platform/ui/Form.h"

namespace {

// A rich-edit box as the memo has it: a paragraph break is one character of its offsets (CR
// inside), Text gives CR LF; the selection is read and set through SelStart and SelLength.
class RichBox : public FormulaBoxAccess {
public:
    explicit RichBox(const QString& text) { SetText(text); }
    QString Text() const override { return QString(text_).replace(u'\r', QStringLiteral("\r\n")); }
    void SetText(const QString& text) override
    {
        text_ = QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\r"));
        start_ = length_ = 0;
        ++wholeWrites;
    }
    int32_t SelStart() const override { return start_; }
    int32_t SelLength() const override { return length_; }
    void SetSelection(int32_t start, int32_t length) override
    {
        start_ = std::clamp<int32_t>(start, 0, int32_t(text_.size()));
        length_ = std::clamp<int32_t>(length, 0, int32_t(text_.size()) - start_);
    }
    void SetSelText(const QString& text) override
    {
        text_.replace(start_, length_, QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\r")));
        start_ += int32_t(text.size());
        length_ = 0;
        ++selectionWrites;
    }
    int16_t IsRichEdit() const override { return 1; }
    void GetSel(int32_t& start, int32_t& end) const override
    {
        start = start_;
        end = start_ + length_;
    }
    void SetSel(int32_t start, int32_t end) override
    {
        if (start < 0) {
            length_ = 0;
            return;
        }
        SetSelection(std::min(start, end), std::abs(end - start));
    }
    void BeginUndoGroup() override { ++groups; }
    void EndUndoGroup() override { --groups, ++groupsClosed; }

    int wholeWrites = 0;
    int selectionWrites = 0;
    int groups = 0;
    int groupsClosed = 0;

private:
    QString text_;
    int32_t start_ = 0;
    int32_t length_ = 0;
};

class Find : public EditorFixture {
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        ComCtlVersion = 6;
        MatchSelected = 0;
        LastFindHit = 0;
        EditTarget = 0;
        ShowEditor(2);
    }
    FormulaBoxAccess& Memo(const QString& text, int32_t caret = 0)
    {
        form->TxtMemo.SetText(text);
        form->TxtMemo.SetSelStart(caret);
        return *BoxAccess(&form->TxtMemo);
    }
    // The start of each selection that repeated searches leave (-1 for a search that found
    // nothing).
    static std::vector<int32_t> Searches(FormulaBoxAccess& box, const FindRequest& request, int times)
    {
        std::vector<int32_t> starts;
        for (int i = 0; i < times; ++i)
            starts.push_back(FindNextText(box, request) ? box.SelStart() : -1);
        return starts;
    }
    static FindRequest Request(const char* needle, const char* replacement = "", bool matchCase = false)
    {
        return FindRequest{QString::fromUtf8(needle), QString::fromUtf8(replacement), matchCase};
    }
};

TEST_F(Find, SuccessiveSearchesStepThroughTheMatchesAndStartAgain)
{
    FormulaBoxAccess& box = Memo(QStringLiteral("abc abc"));
    EXPECT_EQ(Searches(box, Request("abc"), 4), (std::vector<int32_t>{0, 4, -1, 0}));
    EXPECT_EQ(form->TxtMemo.SelLength(), 3);
    // A search that found nothing leaves the caret at the start with nothing selected.
    LastFindHit = 0;
    FindNextText(box, Request("zz"));
    EXPECT_EQ(form->TxtMemo.SelStart(), 0);
    EXPECT_EQ(form->TxtMemo.SelLength(), 0);
    EXPECT_EQ(MatchSelected, 0);
    // From the very end the search begins at the start at once.
    Memo(QStringLiteral("abc abc"), 7);
    EXPECT_TRUE(FindNextText(box, Request("ABC")));
    EXPECT_EQ(form->TxtMemo.SelStart(), 0);
    // The case rule.
    LastFindHit = 0;
    Memo(QStringLiteral("abc abc"), 0);
    EXPECT_FALSE(FindNextText(box, Request("ABC", "", true)));
    // An empty search text does nothing.
    Memo(QStringLiteral("abc"), 2);
    EXPECT_FALSE(FindNextText(box, Request("")));
    EXPECT_EQ(form->TxtMemo.SelStart(), 2);
}

TEST_F(Find, TextBoxesFindOverlappingMatchesAndTheMemoDoesNot)
{
    EXPECT_EQ(Searches(Memo(QStringLiteral("aaaa")), Request("aa"), 4), (std::vector<int32_t>{0, 1, 2, -1}));
    LastFindHit = 0;
    RichBox rich(QStringLiteral("aaaa"));
    EXPECT_EQ(Searches(rich, Request("aa"), 3), (std::vector<int32_t>{0, 2, -1}));

    // Offsets after line breaks are each box's own: CR LF counts two in a text box, one in the
    // memo.
    LastFindHit = 0;
    EXPECT_EQ(Searches(Memo(QStringLiteral("1\r\n2\r\nx=3")), Request("x"), 1), std::vector<int32_t>{6});
    EXPECT_EQ(form->TxtMemo.SelText(), QStringLiteral("x"));
    LastFindHit = 0;
    RichBox lines(QStringLiteral("1\r\n2\r\nx=3"));
    EXPECT_EQ(Searches(lines, Request("x"), 1), std::vector<int32_t>{4});
}

TEST_F(Find, ReplaceTakesTheSelectedMatchAndTheNextSearchBeginsBehindIt)
{
    FormulaBoxAccess& box = Memo(QStringLiteral("abc abc"));
    const FindRequest request = Request("abc", "xy");
    ASSERT_TRUE(FindNextText(box, request));
    EXPECT_TRUE(ReplaceSelectionText(box, request));
    FindNextText(box, request);
    EXPECT_EQ(form->TxtMemo.Text(), QStringLiteral("xy abc"));
    EXPECT_EQ(form->TxtMemo.SelStart(), 3);
    EXPECT_EQ(form->TxtMemo.SelLength(), 3);
    // The replacement went through an undo snapshot of the memo box.
    EXPECT_EQ(BackUpRing[2][0], QStringLiteral("abc abc"));

    // A replacement that holds the search text is not searched again.
    LastFindHit = 0;
    const FindRequest grow = Request("a", "ba");
    FormulaBoxAccess& again = Memo(QStringLiteral("a a"));
    ASSERT_TRUE(FindNextText(again, grow));
    ReplaceSelectionText(again, grow);
    FindNextText(again, grow);
    EXPECT_EQ(form->TxtMemo.Text(), QStringLiteral("ba a"));
    EXPECT_EQ(form->TxtMemo.SelStart(), 3);
    ReplaceSelectionText(again, grow);
    EXPECT_EQ(form->TxtMemo.Text(), QStringLiteral("ba ba"));
}

TEST_F(Find, OnlyTheMatchItselfIsReplaced)
{
    const FindRequest request = Request("abc", "X");
    FormulaBoxAccess& box = Memo(QStringLiteral("abc def"));
    // Nothing searched yet: a selection made by hand stays.
    form->TxtMemo.SetSelStart(0);
    form->TxtMemo.SetSelLength(3);
    EXPECT_FALSE(ReplaceSelectionText(box, request));
    // After a search the user selects other text by hand: it is not replaced either.
    LastFindHit = 0;
    ASSERT_TRUE(FindNextText(box, request));
    form->TxtMemo.SetSelStart(4);
    form->TxtMemo.SetSelLength(3);
    EXPECT_FALSE(ReplaceSelectionText(box, request));
    EXPECT_EQ(form->TxtMemo.Text(), QStringLiteral("abc def"));
    // Nothing selected: nothing replaced.
    Memo(QStringLiteral("abc def"));
    LastFindHit = 0;
    ASSERT_TRUE(FindNextText(box, request));
    form->TxtMemo.SetSelStart(1);
    EXPECT_FALSE(ReplaceSelectionText(box, request));
}

TEST_F(Find, ReplaceAllFollowsTheCaseRule)
{
    FormulaBoxAccess& box = Memo(QStringLiteral("ABC abc"), 7);
    EXPECT_EQ(ReplaceAllText(box, Request("abc", "x")), 2);
    EXPECT_EQ(form->TxtMemo.Text(), QStringLiteral("x x"));
    // The caret keeps its place behind the replaced texts.
    EXPECT_EQ(form->TxtMemo.SelStart(), 3);
    Memo(QStringLiteral("ABC abc"), 0);
    EXPECT_EQ(ReplaceAllText(box, Request("abc", "x", true)), 1);
    EXPECT_EQ(form->TxtMemo.Text(), QStringLiteral("ABC x"));
    // An empty search text, or one not found, changes nothing and takes no snapshot.
    BackUpRing[2][0].clear();
    Memo(QStringLiteral("abc"));
    EXPECT_EQ(ReplaceAllText(box, Request("", "x")), 0);
    EXPECT_EQ(ReplaceAllText(box, Request("q", "x")), 0);
    EXPECT_EQ(form->TxtMemo.Text(), QStringLiteral("abc"));
    EXPECT_EQ(BackUpRing[2][0], QString());
    // Matches do not overlap.
    Memo(QStringLiteral("aaaaa"));
    EXPECT_EQ(ReplaceAllText(box, Request("aa", "b")), 2);
    EXPECT_EQ(form->TxtMemo.Text(), QStringLiteral("bba"));
}

TEST_F(Find, ReplaceAllInTheMemoReplacesInPlaceAsOneUndoStep)
{
    EditTarget = 2;
    RichBox rich(QStringLiteral("total\r\ntotal = 1"));
    rich.wholeWrites = 0;
    EXPECT_EQ(ReplaceAllText(rich, Request("TOTAL", "sum")), 2);
    EXPECT_EQ(rich.Text(), QStringLiteral("sum\r\nsum = 1"));
    // The text was never set whole (that would drop the formatting).
    EXPECT_EQ(rich.wholeWrites, 0);
    EXPECT_EQ(rich.selectionWrites, 2);
    EXPECT_EQ(rich.groupsClosed, 1);
    EXPECT_EQ(rich.groups, 0);
    // Nothing matched: nothing written at all.
    EXPECT_EQ(ReplaceAllText(rich, Request("none", "x")), 0);
    EXPECT_EQ(rich.selectionWrites, 2);
    EXPECT_EQ(rich.groupsClosed, 1);
}

class FindDialog : public Find {
protected:
    void SetUp() override
    {
        Find::SetUp();
        for (QString& item : FindHistory)
            item.clear();
        for (QString& item : ReplaceHistory)
            item.clear();
    }
    FrmQXFind& Open()
    {
        FrmQXFind& dialog = FrmQXFindForm.Get();
        dialog.Show();
        dialog.Form_Activate();
        return dialog;
    }
    void TearDown() override
    {
        platform::Unload(FrmQXFindForm);
        Find::TearDown();
    }
};

TEST_F(FindDialog, FindAndReplaceButtonsOnTheActiveEditor)
{
    FindHistory[0] = QStringLiteral("old");
    Memo(QStringLiteral("abc abc"));
    FrmQXFind& dialog = Open();
    EXPECT_EQ(FindLoaded, 1);
    EXPECT_EQ(FindOpen, 1);
    EXPECT_FALSE(dialog.BtnReplace.Enabled());
    EXPECT_EQ(dialog.CboFind.ListCount(), 1);
    dialog.CboFind.SetText(QStringLiteral("abc"));
    dialog.CboReplace.SetText(QStringLiteral("xy"));
    dialog.BtnFind.SetValue(true);
    EXPECT_EQ(form->TxtMemo.SelText(), QStringLiteral("abc"));
    EXPECT_TRUE(dialog.BtnReplace.Enabled());
    // The search text went to the top of both lists.
    EXPECT_EQ(dialog.CboFind.List(0), QStringLiteral("abc"));
    EXPECT_EQ(dialog.CboReplace.List(0), QStringLiteral("abc"));
    dialog.BtnReplace.SetValue(true);
    EXPECT_EQ(form->TxtMemo.Text(), QStringLiteral("xy abc"));
    EXPECT_EQ(form->TxtMemo.SelStart(), 3);
    EXPECT_EQ(form->TxtMemo.SelLength(), 3);
    EXPECT_EQ(dialog.CboReplace.List(0), QStringLiteral("xy"));
    EXPECT_EQ(dialog.CboFind.List(0), QStringLiteral("xy"));

    // An empty search text only turns the replace button off.
    dialog.CboFind.SetText(QString());
    dialog.BtnFind.SetValue(true);
    EXPECT_FALSE(dialog.BtnReplace.Enabled());
    EXPECT_EQ(form->TxtMemo.Text(), QStringLiteral("xy abc"));

    // Switching the main window's editor forgets the match. (The first search steps past the
    // match still selected, finds nothing and puts the caret at the start; the second finds it.)
    dialog.CboFind.SetText(QStringLiteral("abc"));
    dialog.BtnFind.SetValue(true);
    EXPECT_FALSE(dialog.BtnReplace.Enabled());
    dialog.BtnFind.SetValue(true);
    ASSERT_TRUE(dialog.BtnReplace.Enabled());
    SelectTextMode(1, 1);
    EXPECT_FALSE(dialog.BtnReplace.Enabled());
    EXPECT_EQ(MatchSelected, 0);

    // Closing keeps the histories for the next run.
    platform::Unload(FrmQXFindForm);
    EXPECT_EQ(FindLoaded, 0);
    EXPECT_EQ(FindOpen, 0);
    EXPECT_EQ(FindHistory[0], QStringLiteral("abc"));
    EXPECT_EQ(FindHistory[1], QStringLiteral("xy"));
    EXPECT_EQ(ReplaceHistory[0], QStringLiteral("abc"));
    EXPECT_EQ(ReplaceHistory[1], QStringLiteral("xy"));
}

TEST_F(FindDialog, ReplaceAllAndTheCaseBoxReachTheSettings)
{
    Memo(QStringLiteral("ABC abc"));
    FrmQXFind& dialog = Open();
    dialog.CboFind.SetText(QStringLiteral("abc"));
    dialog.CboReplace.SetText(QStringLiteral("x"));
    dialog.ChkUpperLower.SetValue(platform::Checked);
    dialog.ChkAllReplace.SetValue(platform::Checked);
    EXPECT_EQ(UpperLower, 0);
    dialog.BtnFind.SetValue(true);
    EXPECT_EQ(UpperLower, 1);
    EXPECT_EQ(AllReplace, 1);
    dialog.BtnReplace.SetValue(true);
    EXPECT_EQ(form->TxtMemo.Text(), QStringLiteral("ABC x"));
}

TEST_F(FindDialog, HistoriesKeepThirtyDistinctTextsAndNoBlankOnes)
{
    FrmQXFind& dialog = Open();
    platform::ComboBox& list = dialog.CboFind;
    for (int i = 1; i <= 31; ++i) {
        dialog.CboFind.SetText(QString::number(i));
        dialog.BtnFind.SetValue(true);
    }
    EXPECT_EQ(list.ListCount(), 30);
    EXPECT_EQ(list.List(0), QStringLiteral("31"));
    EXPECT_EQ(list.List(29), QStringLiteral("2"));
    for (const QString& blank : {QStringLiteral("  "), QStringLiteral("　")}) {
        dialog.CboFind.SetText(blank);
        dialog.BtnFind.SetValue(true);
    }
    EXPECT_EQ(list.List(0), QStringLiteral("31"));
    // A text already listed moves to the top.
    dialog.CboFind.SetText(QStringLiteral("10"));
    dialog.BtnFind.SetValue(true);
    EXPECT_EQ(list.List(0), QStringLiteral("10"));
    EXPECT_EQ(list.ListCount(), 30);
    EXPECT_EQ(list.List(1), QStringLiteral("31"));
}

TEST_F(FindDialog, TheSelectionBecomesTheFirstSearchTextUnlessItIsALongWholeText)
{
    const QString long300(300, u'q');
    Memo(long300);
    form->TxtMemo.SetSelLength(300);
    EXPECT_EQ(Open().CboFind.Text(), QString());
    platform::Unload(FrmQXFindForm);

    Memo(QStringLiteral("x") + long300);
    form->TxtMemo.SetSelStart(1);
    form->TxtMemo.SetSelLength(300);
    EXPECT_EQ(Open().CboFind.Text(), long300);
    platform::Unload(FrmQXFindForm);

    Memo(QStringLiteral("short"));
    form->TxtMemo.SetSelLength(5);
    EXPECT_EQ(Open().CboFind.Text(), QStringLiteral("short"));
}

TEST_F(FindDialog, PickingAHistoryItemPutsItOnTopAndInTheBox)
{
    FindHistory[0] = QStringLiteral("one");
    FindHistory[1] = QStringLiteral("two");
    FrmQXFind& dialog = Open();
    dialog.CboFind.SetListIndex(1);
    EXPECT_EQ(dialog.CboFind.List(0), QStringLiteral("two"));
    EXPECT_EQ(dialog.CboFind.List(1), QStringLiteral("one"));
    EXPECT_EQ(dialog.CboFind.ListCount(), 2);
    EXPECT_TRUE(dialog.Timer.Enabled());
    dialog.Timer.Tick.Raise();
    EXPECT_EQ(dialog.CboFind.Text(), QStringLiteral("two"));
    EXPECT_FALSE(dialog.Timer.Enabled());
}

}  // namespace
