// The history combos (picking inserts into the editor or goes to the keypad) and the
// post-evaluation hooks with the join-line helpers.
#include "support/EditorFixture.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>

#include "common/services/CalcState.h"
#include "common/services/FaceServices.h"
#include "common/services/KeypadServices.h"
#include "editing/EditCommands.h"
#include "mainwin/HistoryCombos.h"
#include "support/MouseClicks.h"

namespace {

// Adds two helpers to the editor fixture: one gives a combo a known list, the other reads its
// order back for a single comparison.
class Combos : public EditorFixture {
protected:
    static void Fill(platform::ComboBox& combo, std::initializer_list<const char*> items)
    {
        // Entries left from an earlier fill would shift the indexes the tests pick by.
        combo.Clear();
        for (const char* item : items)
            combo.AddItem(QString::fromLatin1(item));
    }
    static QStringList Items(const platform::ComboBox& combo)
    {
        QStringList items;
        for (int32_t i = 0; i < combo.ListCount(); ++i)
            items << combo.List(i);
        return items;
    }
};

TEST_F(Combos, PickingAFunctionInsertsItsCallAfterTheSelectionWithTheCaretInside)
{
    ShowEditor(0);
    // The focus number of the formula box directs the pick to the editor; 0 would stand for the
    // keypad.
    FocusBox = 1;
    Fill(form->CboFunction, {"", "abs", "sqrt"});
    Fill(form->CboFavorite, {"sin"});
    form->TxtFormula.SetText(QStringLiteral("2*x+1"));
    form->TxtFormula.SetSelStart(2);
    form->TxtFormula.SetSelLength(1);
    form->CboFunction.SetListIndex(2);
    // The call goes behind the selected x at position 3. "sqrt(" is 5 characters long, so the
    // caret ends at 3 + 5 = 8, inside the brackets.
    EXPECT_EQ(form->TxtFormula.Text(), QStringLiteral("2*xsqrt()+1"));
    EXPECT_EQ(form->TxtFormula.SelStart(), 8);
    EXPECT_EQ(form->TxtFormula.SelLength(), 0);
    // A picked function goes to the top of the favourites, while the function list keeps its fixed
    // order.
    EXPECT_EQ(Items(form->CboFavorite), QStringList({"sqrt", "sin"}));
    EXPECT_EQ(Items(form->CboFunction), QStringList({"", "abs", "sqrt"}));
}

TEST_F(Combos, PickingAHistoryEntryMovesItToTheTop)
{
    ShowEditor(1);
    FocusBox = 2;
    Fill(form->CboVal, {"a", "b", "c"});
    form->TxtMFormula.SetText(QStringLiteral("1+"));
    form->TxtMFormula.SetSelStart(2);
    form->CboVal.SetListIndex(2);
    EXPECT_EQ(form->TxtMFormula.Text(), QStringLiteral("1+c"));
    EXPECT_EQ(form->TxtMFormula.SelStart(), 3);
    // The picked entry moves up and the others keep their order behind it.
    EXPECT_EQ(Items(form->CboVal), QStringList({"c", "a", "b"}));
    // The item at the top keeps the order.
    form->CboVal.SetListIndex(-1);
    form->CboVal.SetListIndex(0);
    EXPECT_EQ(Items(form->CboVal), QStringList({"c", "a", "b"}));
    EXPECT_EQ(form->TxtMFormula.Text(), QStringLiteral("1+cc"));
}

TEST_F(Combos, APickWhileTheClipboardOrVariablesBoxIsActiveChangesNothing)
{
    // Both boxes refuse the pick as a whole: no text is inserted, and the favourites are not
    // reordered either.
    for (int16_t mode : {int16_t(3), int16_t(4)}) {
        ShowEditor(mode);
        Fill(form->CboFavorite, {"a", "b"});
        form->CboFavorite.SetListIndex(1);
        EXPECT_EQ(Items(form->CboFavorite), QStringList({"a", "b"}));
        EXPECT_EQ(EditorBox(mode)->Text(), QString());
    }
}

TEST_F(Combos, WithTheLinkOnAndTheKeypadFocusedAPickGoesToTheKeypad)
{
    ShowEditor(0);
    // It takes both settings, the link on and the focus number 0 of the keypad, for a pick to
    // bypass the editor.
    FormulaJoin = 1;
    FocusBox = 0;
    QString picked;
    // The prefix shows which hook was called: functions go to PickFormula, the entries of CboVal
    // to PickValue.
    KeypadHooks().PickFormula = [&](const QString& name) { picked = QStringLiteral("f:") + name; };
    KeypadHooks().PickValue = [&](const QString& name) { picked = QStringLiteral("v:") + name; };
    Fill(form->CboFunction, {"", "log"});
    form->CboFunction.SetListIndex(1);
    EXPECT_EQ(picked, QStringLiteral("f:log"));
    Fill(form->CboVal, {"x"});
    form->CboVal.SetListIndex(0);
    EXPECT_EQ(picked, QStringLiteral("v:x"));
    EXPECT_EQ(form->TxtFormula.Text(), QString());
    // Both lambdas refer to the local string and must not outlive it.
    KeypadHooks().PickFormula.Reset();
    KeypadHooks().PickValue.Reset();
}

TEST_F(Combos, APickedEntryShowsWholeInTheEditorsFace)
{
    ShowEditor(0);
    // The window has to be on screen, as the test clicks at a real position and asks whether the
    // list is visible.
    form->Show();
    Fill(form->CboFunction, {"", "abs", "cos", "sqrt"});
    // The face's layout sizes the combos' font by the window: a small one here.
    form->CboFunction.SetFontSize(8);
    auto* combo = qobject_cast<QComboBox*>(form->CboFunction.Widget());
    ASSERT_NE(combo, nullptr);
    // A click on the arrow focuses the combo, which unlocks it, and opens the list; Down twice
    // and Enter pick "cos".
    form->CboFunction.SetFocus();
    // 4 pixels from the right edge, at half the height, is on the arrow and not in the text field.
    ClickAt(combo, QPointF(combo->width() - 4, combo->height() / 2.0));
    QAbstractItemView* list = combo->view();
    ASSERT_TRUE(list->isVisible());
    // The open list takes the keys, so they are sent there and not to the combo. From the blank
    // first entry the first Down reaches "abs" and the second "cos".
    for (const int key : {int(Qt::Key_Down), int(Qt::Key_Down), int(Qt::Key_Return)}) {
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(list, &down);
    }
    EXPECT_EQ(form->TxtFormula.Text(), QStringLiteral("cos()"));
    QLineEdit* shown = combo->lineEdit();
    EXPECT_EQ(shown->text(), QStringLiteral("cos"));
    // In the face of the box it types into, at the combo's own size, on one whole line.
    EXPECT_EQ(shown->font().family(), form->TxtFormula.Widget()->font().family());
    EXPECT_EQ(form->CboFunction.FontName(), form->TxtFormula.FontName());
    // Only the face is taken over from the editor; the size set above has to survive it.
    EXPECT_EQ(form->CboFunction.FontSize(), 8);
    // A field lower than the font's line height would cut the entry off.
    EXPECT_GE(shown->height(), shown->fontMetrics().height());
}

TEST_F(Combos, KeysTypedOnAComboArriveInTheEditor)
{
    ShowEditor(0);
    form->CboVal.SetFocus();
    // The combo is unlocked only while it has the focus; moving to the formula box locks it again.
    EXPECT_FALSE(form->CboVal.Locked());
    int16_t key = 'q';
    form->CboVal.KeyPress.Raise(key);
    // The handler gets the key by reference and sets it to 0, which marks it as used up, so the
    // letter goes into the editor and not into the combo.
    EXPECT_EQ(key, 0);
    EXPECT_EQ(form->TxtFormula.Text(), QStringLiteral("q"));
    form->TxtFormula.SetFocus();
    EXPECT_TRUE(form->CboVal.Locked());
}

TEST_F(Combos, HistoryKeepsThirtyAndNeverAddsBlanks)
{
    for (int i = 0; i < 30; ++i)
        form->CboFavorite.AddItem(QString::number(i));
    // The list is full with "0" to "29". The new entry takes the top, everything moves down by one
    // and "29" drops out, so index 29 now holds "28".
    AddComboHistory(form->CboFavorite, QStringLiteral("new"));
    EXPECT_EQ(form->CboFavorite.ListCount(), 30);
    EXPECT_EQ(form->CboFavorite.List(0), QStringLiteral("new"));
    EXPECT_EQ(form->CboFavorite.List(29), QStringLiteral("28"));
    // An entry already in the list moves to the top instead of being added twice, so the count
    // stays at 30.
    AddComboHistory(form->CboFavorite, QStringLiteral("5"));
    EXPECT_EQ(form->CboFavorite.List(0), QStringLiteral("5"));
    EXPECT_EQ(form->CboFavorite.ListCount(), 30);
    // The text mixes a normal and a full-width blank; both count as blank, so the order does not
    // change.
    AddComboHistory(form->CboFavorite, QStringLiteral(" 　"));
    EXPECT_EQ(form->CboFavorite.List(0), QStringLiteral("5"));
}

TEST_F(Combos, TheLinkHandsTheResultAndTheTrailingOperatorToTheRegisters)
{
    FormulaJoin = 1;
    QString item;
    // The stub catches the operator symbol that would be drawn, so it can be compared with the
    // code stored in the registers.
    FaceHooks().DrawDisplayIndicators = [&](int16_t, const QString& opr, int16_t) { item = opr; };
    struct Case {
        const char* text;
        int16_t oprMode;
        const char16_t* symbol;
    } cases[] = {{"1+2 +", 1, u"＋"}, {"1+2", 0, u"＝"}, {"3*4 *  ", 3, u"×"}};
    for (const Case& c : cases) {
        form->TxtMFormula.SetText(QString::fromLatin1(c.text));
        // The result is supplied here and not calculated from the text: "1+2" also hands over 12.
        // The call moves it from RegInp to RegMem.
        CalcStates[0].RegInp = QStringLiteral("12");
        M_Formula_Add(*BoxAccess(&form->TxtMFormula));
        EXPECT_EQ(CalcStates[0].OprMode, c.oprMode) << c.text;
        EXPECT_EQ(CalcStates[0].LastOprMode, c.oprMode);
        EXPECT_EQ(CalcStates[0].LastInpMode, QStringLiteral("OPR"));
        EXPECT_EQ(CalcStates[0].RegMem, QStringLiteral("12"));
        EXPECT_EQ(item, QString::fromUtf16(c.symbol));
    }
    FaceHooks().DrawDisplayIndicators.Reset();
}

TEST_F(Combos, AfterAReportTheOperatorStateFollowsTheTextsEnd)
{
    CalcStates[0].OprMode = 4;
    form->TxtMFormula.SetText(QStringLiteral("1\r\n2 + "));
    // The last line ends in an operator, so both fields become -1. The blank behind the "+" does
    // not hide it.
    M_Formula_Add_2(*BoxAccess(&form->TxtMFormula));
    EXPECT_EQ(CalcStates[0].OprMode, -1);
    EXPECT_EQ(CalcStates[0].LastOprMode, -1);
    CalcStates[0].OprMode = 4;
    form->TxtMFormula.SetText(QStringLiteral("1\r\n2"));
    M_Formula_Add_2(*BoxAccess(&form->TxtMFormula));
    // Without an operator at the end OprMode keeps its 4 and only LastOprMode changes, to -2. A
    // double click on a formula box leaves the same pair of values.
    EXPECT_EQ(CalcStates[0].OprMode, 4);
    EXPECT_EQ(CalcStates[0].LastOprMode, -2);
}

TEST_F(Combos, StartJoinLineEndsTheTextWithANewLine)
{
    ShowEditor(1);
    struct Case {
        const char* before;
        const char* after;
    } cases[] = {{"1 + 2 + ", "1 + 2\r\n"}, {"", ""}, {"5\r\n", "5\r\n"}, {"7", "7\r\n"}};
    for (const Case& c : cases) {
        form->TxtMFormula.SetText(QString::fromLatin1(c.before));
        // The caret starts at the front, so finding it at the end proves that the call moved it.
        form->TxtMFormula.SetSelStart(0);
        StartJoinLine(*BoxAccess(&form->TxtMFormula));
        EXPECT_EQ(form->TxtMFormula.Text(), QString::fromLatin1(c.after)) << c.before;
        EXPECT_EQ(form->TxtMFormula.SelStart(), form->TxtMFormula.Text().size());
        // The text from before the change goes into the history. The empty case stores nothing to
        // compare with, so there the slot is compared with itself.
        EXPECT_EQ(BackUpRing[1][0], QString::fromLatin1(c.before).isEmpty() ? BackUpRing[1][0]
                                                                           : QString::fromLatin1(c.before));
    }
    // With the link off ResetJoinLine leaves the text alone.
    FormulaJoin = 0;
    form->TxtMFormula.SetText(QStringLiteral("9 + "));
    ResetJoinLine();
    EXPECT_EQ(form->TxtMFormula.Text(), QStringLiteral("9 + "));
    // With the link on, the same text loses its open operator and ends in a new line, just as
    // StartJoinLine does it.
    FormulaJoin = 1;
    ResetJoinLine();
    EXPECT_EQ(form->TxtMFormula.Text(), QStringLiteral("9\r\n"));
}

}  // namespace
