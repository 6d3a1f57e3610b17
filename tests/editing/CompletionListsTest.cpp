// Word completion driven by typed keys: what the list offers for a prefix in each box and number
// base, and what Enter, Tab and a double click in the list put into the box.
#include "support/EditorFixture.h"

#include <QListWidget>

#include "common/VariableTable.h"
#include "editing/CompletionLists.h"
#include "editing/CompletionTables.h"
#include "editing/CompletionWindow.h"
#include "editing/Snippets.h"
#include "common/services/CalcState.h"
#include "common/services/FaceServices.h"
#include "formula/FunctionCatalogue.h"
#include "mainwin/EditTarget.h"

namespace {

class Completion : public EditorFixture {
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        ComCtlVersion = 6;
        ShowFill = 1;
        FunctionLevel = 1;
        CalcMode = 2;
        MainWindowServices& h = MainWindowHooks();
        h.CboFunctionClear = [this] { form->CboFunction.Clear(); };
        h.CboFunctionAddItem = [this](const QString& text) { form->CboFunction.AddItem(text); };
        h.CboFunctionListCount = [this] { return form->CboFunction.ListCount(); };
        BuildFunctionList();
        BuildKeywordList();
        BuildCharCodeTable();
        VariableTable[0].Name = QStringLiteral("x");
        VariableTable[0].Value = QStringLiteral("2");
        VariableTable[1].Name = QStringLiteral("speed");
        VariableTable[1].Value = QStringLiteral("3");
        // The word tracking's marks live for the run; each test starts without a typed word.
        TypedPrefix.clear();
        PrefixStart = 0;
        SavedPrefix.clear();
    }
    void TearDown() override
    {
        MainWindowServices& h = MainWindowHooks();
        h.CboFunctionClear.Reset();
        h.CboFunctionAddItem.Reset();
        h.CboFunctionListCount.Reset();
        EditorFixture::TearDown();
    }
    FrmQXFill& Fill() { return FrmQXFillForm.Get(); }
    bool ListShown() { return CompletionVisible() == 1; }
    QStringList Listed()
    {
        QStringList items;
        for (int32_t i = 0; i < Fill().ListFill.ListCount(); ++i)
            items.append(Fill().ListFill.List(i));
        return items;
    }
    // Chooses the listed entry with that text.
    void Choose(const QString& item)
    {
        const int32_t index = int32_t(Listed().indexOf(item));
        ASSERT_GE(index, 0) << item;
        Fill().ListFill.SetListIndex(index);
    }
};

TEST_F(Completion, ADecimalCodeOffersItsCharactersAndEnterTypesOne)
{
    ShowEditor(0);
    Type(form->TxtFormula, QStringLiteral("@6"));
    ASSERT_TRUE(ListShown());
    EXPECT_EQ(Listed(), (QStringList{"@60[<]", "@61[=]", "@62[>]", "@63[?]", "@64[@]", "@65[A]", "@66[B]",
                                     "@67[C]", "@68[D]", "@69[E]"}));
    EXPECT_EQ(Fill().ListFill.ListIndex(), 0);
    Choose(QStringLiteral("@65[A]"));
    Enter(form->TxtFormula);
    EXPECT_EQ(form->TxtFormula.Text(), QStringLiteral("A"));
    EXPECT_EQ(form->TxtFormula.SelStart(), 1);
    // The Enter was used up: no calculation.
    EXPECT_FALSE(form->TimerCtrl.Enabled());
    // The list opens again for the word "A".
    EXPECT_TRUE(ListShown());
    EXPECT_TRUE(Listed().contains(QStringLiteral("Abs()")));
    EXPECT_EQ(TypedPrefix, QStringLiteral("A"));
}

// The main window hides the list at every activation, the first one at start included: a list
// that was never shown keeps its window unbuilt, and the typed word is dropped all the same.
TEST_F(Completion, HidingAListNeverShownBuildsNoWindowAndDropsTheTypedWord)
{
    ASSERT_FALSE(FrmQXFillForm.IsLoaded());
    TypedPrefix = QStringLiteral("ab");
    PrefixStart = 3;
    HideCompletion();
    EXPECT_FALSE(FrmQXFillForm.IsLoaded());
    EXPECT_TRUE(TypedPrefix.isEmpty());
    EXPECT_EQ(PrefixStart, 0);

    // A shown list is hidden as before.
    ShowEditor(0);
    Type(form->TxtFormula, QStringLiteral("@6"));
    ASSERT_TRUE(ListShown());
    HideCompletion();
    EXPECT_FALSE(ListShown());
}

TEST_F(Completion, CodeEntriesFollowTheNumberBase)
{
    ShowEditor(0);
    CalcMode = 3;
    Type(form->TxtFormula, QStringLiteral("@&h4"));
    ASSERT_TRUE(ListShown());
    QStringList hex;
    for (const char* digit : {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "A", "B", "C", "D", "E", "F"})
        hex.append(QStringLiteral("@&h4") + QLatin1String(digit) + u'[' + QChar(char16_t(0x40 + hex.size())) + u']');
    EXPECT_EQ(Listed(), hex);

    // In decimal the hexadecimal forms are not offered.
    HideCompletion();
    form->TxtFormula.SetText(QString());
    CalcMode = 2;
    Type(form->TxtFormula, QStringLiteral("@&h4"));
    EXPECT_FALSE(ListShown());

    // Octal and binary reach the last codes of their blocks.
    EXPECT_TRUE(CollectCompletions(0, QStringLiteral("@&o33")).Items.isEmpty());
    CalcMode = 1;
    EXPECT_TRUE(CollectCompletions(0, QStringLiteral("@&o33")).Items.contains(QStringLiteral("@&o337[ﾟ]")));
    CalcMode = 0;
    EXPECT_EQ(CollectCompletions(0, QStringLiteral("@&b1101111")).Items,
              (QStringList{"@&b1101111[o]", "@&b11011110[ﾞ]", "@&b11011111[ﾟ]"}));
    EXPECT_EQ(CollectCompletions(0, QStringLiteral("@&b1101111")).FillPrefix, QStringLiteral("@&b"));
}

TEST_F(Completion, AScopeWordListsTheBuiltInsAndAcceptingKeepsTheCaretInTheBrackets)
{
    ShowEditor(0);
    Type(form->TxtFormula, QStringLiteral("s."));
    ASSERT_TRUE(ListShown());
    const QStringList listed = Listed();
    EXPECT_TRUE(listed.contains(QStringLiteral("Sin()")));
    EXPECT_TRUE(listed.contains(QStringLiteral("Sqrt()")));
    // The scope word itself, operator words and time units are not offered.
    EXPECT_FALSE(listed.contains(QStringLiteral("S.")));
    EXPECT_FALSE(listed.contains(QStringLiteral("Mod()")));
    EXPECT_FALSE(listed.contains(QStringLiteral("H()")));
    EXPECT_EQ(FillPrefix, QStringLiteral("S."));
    Choose(QStringLiteral("Sin()"));
    Enter(form->TxtFormula);
    EXPECT_EQ(form->TxtFormula.Text(), QStringLiteral("S.Sin()"));
    EXPECT_EQ(form->TxtFormula.SelStart(), 6);
    EXPECT_EQ(form->TxtFormula.SelLength(), 0);
    EXPECT_FALSE(form->TimerCtrl.Enabled());
    EXPECT_FALSE(ListShown());
}

TEST_F(Completion, GlobalScopeOffersVariablesButNotItselfAgain)
{
    TabMode = 1;
    ShowEditor(0);
    form->TxtFormula.SetText(QStringLiteral("1+"));
    form->TxtFormula.SetSelStart(2);
    Type(form->TxtFormula, QStringLiteral("g."));
    ASSERT_TRUE(ListShown());
    EXPECT_FALSE(Listed().contains(QStringLiteral("G.")));
    EXPECT_TRUE(Listed().contains(QStringLiteral("Sin()")));
    Choose(QStringLiteral("x"));
    // With TabMode 1 Tab accepts as Enter does.
    Key(form->TxtFormula, Qt::Key_Tab);
    EXPECT_EQ(form->TxtFormula.Text(), QStringLiteral("1+G.x"));
    // A variable does not use up the key: the Enter goes on to the calculation.
    EXPECT_TRUE(form->TimerCtrl.Enabled());
    EXPECT_EQ(AutoResultBlock, 1);
    RunDeferred();
}

TEST_F(Completion, TheMemoOffersOnlySnippetWords)
{
    ShowEditor(2);
    Type(form->TxtMemo, QStringLiteral("d"));
    ASSERT_TRUE(ListShown());
    EXPECT_EQ(Listed(), (QStringList{"Date.", "Date..", "Day.", "Dice.", "Dice2."}));

    HideCompletion();
    form->TxtMemo.SetText(QString());
    FunctionLevel = 0;
    Type(form->TxtMemo, QStringLiteral("d"));
    EXPECT_FALSE(ListShown());
}

TEST_F(Completion, TheClipboardAndVariablesBoxesNeverOpenTheList)
{
    for (int16_t mode : {3, 4}) {
        ShowEditor(mode);
        TypedPrefix = QStringLiteral("s");
        FillCompletion();
        EXPECT_FALSE(ListShown()) << mode;
    }
    // FunctionLevel 0: neither keywords nor codes in the formula boxes.
    FunctionLevel = 0;
    const CompletionCandidates plain = CollectCompletions(0, QStringLiteral("d"));
    EXPECT_FALSE(plain.Items.contains(QStringLiteral("Date.")));
    EXPECT_TRUE(plain.Items.contains(QStringLiteral("D")));  // the time unit, listed as it is
    EXPECT_TRUE(CollectCompletions(0, QStringLiteral("@6")).Items.isEmpty());
    // Operator words get a blank behind them.
    EXPECT_TRUE(CollectCompletions(0, QStringLiteral("mo")).Items.contains(QStringLiteral("Mod ")));
    // Case and width do not matter; equal texts from two groups appear twice.
    EXPECT_TRUE(CollectCompletions(0, QStringLiteral("ＳＰ")).Items.contains(QStringLiteral("speed")));
}

TEST_F(Completion, TheEditorOffersScriptKeywordsAndNoPlainVariables)
{
    const QStringList deb = CollectEditorCompletions(QStringLiteral("deb")).Items;
    EXPECT_EQ(deb, (QStringList{"Debug.Print ", "Debug.Assert", "Debug.Line", "Debug.Clear"}));
    EXPECT_TRUE(CollectEditorCompletions(QStringLiteral("spe")).Items.isEmpty());
    EXPECT_EQ(CollectEditorCompletions(QStringLiteral("g.sp")).Items, QStringList{"speed"});
    // Without FunctionLevel the snippet words go but the script keywords stay.
    FunctionLevel = 0;
    EXPECT_TRUE(CollectEditorCompletions(QStringLiteral("dat")).Items.isEmpty());
    EXPECT_TRUE(CollectEditorCompletions(QStringLiteral("endf")).Items.contains(QStringLiteral("EndFunc")));
    EXPECT_TRUE(CollectEditorCompletions(QStringLiteral("@6")).Items.isEmpty());
}

TEST_F(Completion, ListKeysAndDoubleClick)
{
    ShowEditor(0);
    Type(form->TxtFormula, QStringLiteral("spe"));
    ASSERT_EQ(Listed(), QStringList{"speed"});
    // Up and Down move in the list and stay inside it.
    Key(form->TxtFormula, Qt::Key_Down);
    EXPECT_EQ(Fill().ListFill.ListIndex(), 0);
    // A double click on a variable accepts it and types an Enter: TxtFormula calculates.
    Fill().ListFill.DblClick.Raise();
    EXPECT_EQ(form->TxtFormula.Text(), QStringLiteral("speed"));
    EXPECT_EQ(FaceInput.PendingKey, -9999);
    EXPECT_TRUE(form->TimerCtrl.Enabled());
    RunDeferred();
    EXPECT_EQ(CalcStates[0].RegInp, QStringLiteral("3"));

    // Another character typed in the list hides it and goes on in the box.
    form->TxtFormula.SetText(QString());
    Type(form->TxtFormula, QStringLiteral("si"));
    ASSERT_TRUE(ListShown());
    int16_t k = 'n';
    Fill().ListFill_KeyPress(k);
    EXPECT_EQ(form->TxtFormula.Text(), QStringLiteral("sin"));
    EXPECT_EQ(k, 0);
    EXPECT_TRUE(ListShown());  // refilled for "sin"
    EXPECT_TRUE(Listed().contains(QStringLiteral("Sinh()")));
}

TEST_F(Completion, ACodeFromTheKeypadContinuesTheWordTypedBeforeIt)
{
    ShowEditor(0);
    Type(form->TxtFormula, QStringLiteral("ab"));
    // The keypad's "@": the typed word is kept, the list closed, "@" typed.
    SavePrefix();
    HideCompletion();
    TypeToEditor(QStringLiteral("@"));
    Type(form->TxtFormula, QStringLiteral("67"));
    ASSERT_EQ(Listed(), QStringList{"@67[C]"});
    Enter(form->TxtFormula);
    EXPECT_EQ(form->TxtFormula.Text(), QStringLiteral("abC"));
    EXPECT_EQ(TypedPrefix, QStringLiteral("abC"));
    EXPECT_EQ(PrefixStart, 0);

    // A saved word that no longer stands before the code is not used.
    HideCompletion();
    form->TxtFormula.SetText(QStringLiteral("1+"));
    form->TxtFormula.SetSelStart(2);
    SavedPrefix = QStringLiteral("zz");
    Type(form->TxtFormula, QStringLiteral("@65"));
    Enter(form->TxtFormula);
    EXPECT_EQ(form->TxtFormula.Text(), QStringLiteral("1+A"));
    EXPECT_EQ(TypedPrefix, QStringLiteral("A"));
    EXPECT_EQ(PrefixStart, 2);
}

TEST_F(Completion, TheListShowsWholeRowsOnly)
{
    for (const int16_t mode : {int16_t(0), int16_t(1), int16_t(2)}) {
        SCOPED_TRACE(mode);
        ShowEditor(mode);
        platform::TextBox& box = mode == 0 ? form->TxtFormula : mode == 1 ? form->TxtMFormula : form->TxtMemo;
        box.SetText(QString());
        TypedPrefix.clear();
        PrefixStart = 0;
        Type(box, QStringLiteral("s"));
        ASSERT_TRUE(ListShown());
        QCoreApplication::processEvents();
        auto* list = qobject_cast<QListWidget*>(Fill().ListFill.Widget());
        ASSERT_NE(list, nullptr);
        // The rows the list shows fill its inside exactly, and the window shows all of the list.
        const int row = list->sizeHintForRow(0);
        const int inside = list->viewport()->height();
        if (mode != 2)
            ASSERT_GT(list->count(), inside / row) << "more entries than rows";
        EXPECT_EQ(inside % row, 0) << inside << " pixels for rows of " << row;
        EXPECT_GE(Fill().ClientArea()->height(), list->height());
        HideCompletion();
    }
}

TEST_F(Completion, TheListWatchesTheWindowPositionWhileItIsShown)
{
    bool timerClip = false;
    MainWindowHooks().SetTimerClipEnabled = [&](int16_t on) { timerClip = on != 0; };
    ShowEditor(0);
    Type(form->TxtFormula, QStringLiteral("si"));
    ASSERT_TRUE(ListShown());
    EXPECT_TRUE(timerClip);
    HideCompletion();
    EXPECT_FALSE(timerClip);
    MainWindowHooks().SetTimerClipEnabled.Reset();
}

}  // namespace
