// The memory label editor "メモ": the label cut to whole characters within 70 bytes, Enter
// storing it, and the ways it closes without storing.
#include "common/CalcWindow.h"
#include "common/Settings.h"
#include "common/services/FaceServices.h"
#include "common/services/MainWindowServices.h"
#include "dialogs/DialogFixture.h"
#include "dialogs/Memo.h"
#include "keypad/Keypad.h"

namespace {

// Checks the label cutting on its own and then the editor window around it. The editor opens on
// one row of CalcStates[0].Memo, and Enter cuts the text, stores it there and closes, with the old
// state kept in CalcStates[1]. Closing through UnloadSubForms leaves the row as it was.
class LabelEditor : public DialogFixture {
protected:
    // Opens the editor through the main window's service, with the row whose label is to be
    // edited.
    Memo& OpenLabel(int16_t row)
    {
        MainWindowHooks().OpenMemLabel(row);
        Memo* memo = MemoForm.Loaded();
        EXPECT_NE(memo, nullptr);
        return *memo;
    }
};

TEST(MemoLabelCut, ALabelKeepsWholeCharactersWithinSeventyBytes)
{
    const QString wide = QString(35, QChar(0x3042));  // "あ" x 35: 70 bytes
    // Sizes count code page bytes, not QString units. With 69 single bytes, "あ" would end at byte
    // 71, so it is dropped whole together with what follows. With 68, "€" counts two and just
    // fits, and "x" falls off.
    const struct {
        const char* what;
        QString text;
        QString kept;
    } cases[] = {
        {"70 single-byte characters", QString(70, u'a'), QString(70, u'a')},
        {"71 single-byte characters", QString(71, u'a'), QString(70, u'a')},
        {"35 double-byte characters", wide, wide},
        {"36 double-byte characters", wide + QChar(0x3042), wide},
        {"a double-byte character across byte 70", QString(69, u'a') + QStringLiteral("あい"), QString(69, u'a')},
        {"characters the code page lacks count two and stay", QString(68, u'a') + QStringLiteral("€x"),
         QString(68, u'a') + QStringLiteral("€")},
        {"a character outside the basic plane is never split", QString(69, u'a') + QStringLiteral("😀"),
         QString(69, u'a')},
        {"empty", QString(), QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CutMemoLabel(c.text), c.kept) << c.what;
}

TEST_F(LabelEditor, EnterStoresTheLabelWithAnUndoSnapshotAndCloses)
{
    Start();
    CalcStates[0].Memo[2] = QStringLiteral("old");
    Memo& memo = OpenLabel(2);
    EXPECT_EQ(memo.Caption(), QStringLiteral("メモ"));
    EXPECT_EQ(memo.TextMemo.Text(), QStringLiteral("old"));
    // All three characters of "old" must be selected on opening.
    EXPECT_EQ(memo.TextMemo.SelLength(), 3) << "typing replaces the whole label";
    EXPECT_TRUE(memo.Visible());
    EXPECT_DOUBLE_EQ(memo.TextMemo.Top(), 0);
    // The window is as large as its box, whatever frame it has.
    EXPECT_NEAR(memo.ScaleWidth(), memo.TextMemo.Width(), 15);
    EXPECT_NEAR(memo.ScaleHeight(), memo.TextMemo.Height(), 15);
    // 40 double-byte characters are 80 bytes, so Enter must cut the label to 35 before storing it.
    memo.TextMemo.SetText(QString(40, QChar(0x30AB)));
    Enter(memo.TextMemo);
    EXPECT_FALSE(MemoForm.IsLoaded());
    EXPECT_EQ(CalcStates[0].Memo[2], QString(35, QChar(0x30AB)));
    EXPECT_EQ(HintOwner, -1);
    EXPECT_EQ(CalcStates[1].Memo[2], QStringLiteral("old")) << "undo brings the old label back";
}

TEST_F(LabelEditor, EscDoesNothingAndAPressOnTheFaceDiscardsTheEdit)
{
    Start();
    CalcStates[0].Memo[0] = QString();
    Memo& memo = OpenLabel(0);
    EXPECT_EQ(memo.TextMemo.Text(), QString());
    memo.TextMemo.SetText(QStringLiteral("draft"));
    // Esc must leave the editor open, so the draft is still there for the next step to discard.
    Key(memo.TextMemo, Qt::Key_Escape);
    EXPECT_TRUE(MemoForm.IsLoaded());
    FaceHooks().UnloadSubForms();
    EXPECT_FALSE(MemoForm.IsLoaded());
    EXPECT_EQ(CalcStates[0].Memo[0], QString());

    // An empty box stores an empty label.
    CalcStates[0].Memo[4] = QStringLiteral("x");
    // The row starts with "x", so an empty label afterwards shows that the empty text was really
    // stored.
    Memo& again = OpenLabel(4);
    again.TextMemo.SetText(QString());
    Enter(again.TextMemo);
    EXPECT_EQ(CalcStates[0].Memo[4], QString());
}

}  // namespace
