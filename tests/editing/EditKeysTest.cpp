// The typing behaviour of the formula boxes, driven by key events: Enter and the deferred
// calculation, automatic calculation, indentation keys, the Enter exchange, the option toggles
// and the font-size keys.
#include "support/EditorFixture.h"

#include "common/services/FaceServices.h"
#include "common/services/KeypadServices.h"
#include "mainwin/EditTarget.h"

namespace {

// Stands in for the calculator display with a hook that stores each value in `shown`, so a test
// can type into a box and read the result back. TxtFormula only arms a timer when a calculation is
// due: a test has to call RunDeferred before it looks at `shown` or at the reformatted text.
// TxtMFormula calculates within the key event and needs no such call.
class Keys : public EditorFixture {
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        KeypadHooks().DisplayValue = [this](const QString& value) { shown = value; };
    }
    void TearDown() override
    {
        // The hook holds a pointer to this fixture, so it has to go before the object does; a
        // later call would write into a destroyed `shown`.
        KeypadHooks().DisplayValue.Reset();
        EditorFixture::TearDown();
    }
    QString shown;  // the last value the calculator display was given
};

TEST_F(Keys, EnterInTxtFormulaCalculatesThroughTheDeferredCalculation)
{
    Type(form->TxtFormula, QStringLiteral("1+2*3"));
    Enter(form->TxtFormula);
    // The key itself is dropped; the calculation waits for the timer.
    EXPECT_EQ(form->TxtFormula.Text(), QStringLiteral("1+2*3"));
    EXPECT_TRUE(form->TimerCtrl.Enabled());
    // Still empty: nothing was calculated inside the key event itself.
    EXPECT_EQ(shown, QString());
    RunDeferred();
    EXPECT_FALSE(form->TimerCtrl.Enabled());
    // The product comes first: 2*3 is 6, and 1 more makes 7.
    EXPECT_EQ(CalcStates[0].RegInp, QStringLiteral("7"));
    EXPECT_EQ(shown, QStringLiteral("7"));
    EXPECT_EQ(form->TxtFormula.Text(), QStringLiteral("1 + 2 * 3"));
    // The caret stays at the end of the reformatted line.
    EXPECT_EQ(form->TxtFormula.SelStart(), 9);
}

TEST_F(Keys, AnErrorGoesToTheMessageLineWithItsLine)
{
    Type(form->TxtFormula, QStringLiteral("1+q"));
    Enter(form->TxtFormula);
    RunDeferred();
    EXPECT_EQ(form->TxtMessage.Text(), QStringLiteral("変数[q]は定義されていません。[Line 1]"));
    // The tool tip carries the same text as the message line.
    EXPECT_EQ(form->TxtMessage.ToolTipText(), form->TxtMessage.Text());
}

}  // namespace

namespace {

// Ctrl+Shift+key.
constexpr Qt::KeyboardModifiers kCtrlShift = Qt::ControlModifier | Qt::ShiftModifier;

TEST_F(Keys, EnterInTxtMFormulaCalculatesTheSheetAndAppendsTheResult)
{
    ShowEditor(1);
    MFAutoResult = 1;
    // The second line uses the variable set by the first: a is 3, so a*4 gives 12. This shows that
    // the whole sheet runs and not just the caret line.
    form->TxtMFormula.SetText(QStringLiteral("a = 1+2\r\na*4"));
    // 12 is the end of the text: seven characters, the line break's two, then the three of "a*4".
    form->TxtMFormula.SetSelStart(12);
    Enter(form->TxtMFormula);
    EXPECT_EQ(shown, QStringLiteral("12"));
    EXPECT_EQ(form->TxtMFormula.Text(), QStringLiteral("a = 1+2\r\na*4 = 12\r\n"));
    // The timer was not armed, as the result is already there when the key event returns.
    EXPECT_FALSE(form->TimerCtrl.Enabled());

    // Without MFAutoResult the sheet keeps its text and Enter inserts no line break.
    MFAutoResult = 0;
    form->TxtMFormula.SetText(QStringLiteral("2^10"));
    form->TxtMFormula.SetSelStart(4);
    Enter(form->TxtMFormula);
    EXPECT_EQ(shown, QStringLiteral("1024"));
    EXPECT_EQ(form->TxtMFormula.Text(), QStringLiteral("2^10"));
}

TEST_F(Keys, CtrlEnterAndShiftEnterCalculateAndKeepTheNewLine)
{
    ShowEditor(1);
    MFAutoResult = 1;
    for (Qt::KeyboardModifiers mods : {Qt::KeyboardModifiers(Qt::ControlModifier),
                                       Qt::KeyboardModifiers(Qt::ShiftModifier)}) {
        // MFAutoResult is on, yet the expected text has no " = 1.5": with either modifier the key
        // adds just the line break.
        form->TxtMFormula.SetText(QStringLiteral("6/4"));
        form->TxtMFormula.SetSelStart(3);
        // Both passes expect 1.5, so a value left from the first would hide a second pass that
        // never calculated.
        shown.clear();
        Enter(form->TxtMFormula, mods);
        EXPECT_EQ(shown, QStringLiteral("1.5"));
        EXPECT_EQ(form->TxtMFormula.Text(), QStringLiteral("6/4\r\n"));
    }
}

TEST_F(Keys, ReturnExchangeSwapsTypedEnterButNotProgramKeys)
{
    ShowEditor(1);
    // With the exchange on, plain Enter does what Ctrl+Enter did before: it calculates and puts a
    // line break behind the formula.
    MF_Return = 1;
    form->TxtMFormula.SetText(QStringLiteral("1+1"));
    form->TxtMFormula.SetSelStart(3);
    Enter(form->TxtMFormula);
    EXPECT_EQ(shown, QStringLiteral("2"));
    EXPECT_EQ(form->TxtMFormula.Text(), QStringLiteral("1+1\r\n"));

    // Ctrl+Enter now calculates without a new line.
    form->TxtMFormula.SetText(QStringLiteral("2+2"));
    form->TxtMFormula.SetSelStart(3);
    Enter(form->TxtMFormula, Qt::ControlModifier);
    EXPECT_EQ(shown, QStringLiteral("4"));
    EXPECT_EQ(form->TxtMFormula.Text(), QStringLiteral("2+2"));

    // A CR the program types is not exchanged: it calculates and inserts nothing.
    form->TxtMFormula.SetText(QStringLiteral("3+3"));
    form->TxtMFormula.SetSelStart(3);
    TypeToEditor(QStringLiteral("\r"));
    EXPECT_EQ(shown, QStringLiteral("6"));
    EXPECT_EQ(form->TxtMFormula.Text(), QStringLiteral("3+3"));
}

TEST_F(Keys, AutomaticCalculationByLevelAndCharacter)
{
    // A character starts to count at a certain level and the rows test it on both sides of that
    // limit: "0" does nothing at level 1 and calculates at level 2, "x" changes between 3 and 4,
    // "(" between 4 and 5. "=" and the blank do not calculate even at level 5, and level 0 ignores
    // "+", which level 1 accepts.
    struct Case {
        int16_t level;
        const char* typed;
        bool calculates;
    } cases[] = {
        {1, "+", true},  {1, "0", false}, {1, "5", false}, {2, "0", true},  {2, "5", true},
        {2, "a", false}, {3, "a", true},  {3, "x", false}, {4, "x", true},  {4, "(", false},
        {5, "(", true},  {5, "_", true},  {5, "=", false}, {5, " ", false}, {0, "+", false},
    };
    for (const Case& c : cases) {
        AutoCalcMode = c.level;
        // A case that calculates leaves the timer armed, and the next one would then seem to
        // calculate too. The deferred run is never started in this loop, so the text also stays as
        // typed, without blanks around the operator.
        form->TimerCtrl.SetEnabled(false);
        form->TxtFormula.SetText(QStringLiteral("1"));
        form->TxtFormula.SetSelStart(1);
        Type(form->TxtFormula, QString::fromLatin1(c.typed));
        EXPECT_EQ(form->TimerCtrl.Enabled(), c.calculates) << c.level << " " << c.typed;
        EXPECT_EQ(form->TxtFormula.Text(), QStringLiteral("1") + QString::fromLatin1(c.typed));
    }
}

TEST_F(Keys, AutomaticCalculationAfterTyping)
{
    AutoCalcMode = 2;
    Type(form->TxtFormula, QStringLiteral("12+30"));
    // "0" keeps the number as typed while it grows.
    EXPECT_EQ(KeepFormatting, 1);
    // The last character typed is remembered here; typing "12+30" ends with "0".
    EXPECT_EQ(TypedNumberChar, QStringLiteral("0"));
    RunDeferred();
    EXPECT_EQ(shown, QStringLiteral("42"));
    EXPECT_EQ(form->TxtFormula.Text(), QStringLiteral("12 + 30"));
    // "12 + 30" has seven characters, so the caret is still at the end after the two blanks were
    // added.
    EXPECT_EQ(form->TxtFormula.SelStart(), 7);
}

TEST_F(Keys, AutomaticCalculationAfterBackspaceSkipsALineWithAnAnswer)
{
    AutoCalcMode = 4;
    form->TxtFormula.SetText(QStringLiteral("9*9=81x"));
    // Position 7 is behind the "x", so Backspace removes that letter and leaves a line that
    // already ends in its answer.
    form->TxtFormula.SetSelStart(7);
    shown.clear();
    Key(form->TxtFormula, Qt::Key_Backspace);
    EXPECT_TRUE(form->TimerCtrl.Enabled());
    RunDeferred();
    EXPECT_EQ(form->TxtFormula.Text(), QStringLiteral("9*9=81"));
    // The timer was armed and did run, but a line with an answer behind "=" is neither calculated
    // nor reformatted.
    EXPECT_EQ(shown, QString());
}

TEST_F(Keys, TabAndShiftSpaceIndentShiftTabAndShiftBackspaceUnindent)
{
    TabMode = 1;
    // One indent step is four blanks wide with this setting, as the texts below show.
    IndentNum = 1;
    ShowEditor(0);
    Key(form->TxtFormula, Qt::Key_Tab);
    EXPECT_EQ(form->TxtFormula.Text(), QStringLiteral("    "));
    Key(form->TxtFormula, Qt::Key_Space, Qt::ShiftModifier, QStringLiteral(" "));
    EXPECT_EQ(form->TxtFormula.Text(), QStringLiteral("        "));
    Type(form->TxtFormula, QStringLiteral("ab"));
    // Shift+Backspace without a selection deletes the indent width, whatever it is.
    Key(form->TxtFormula, Qt::Key_Backspace, Qt::ShiftModifier);
    // Eight blanks and "ab" make ten characters. Four are removed in front of the caret, both
    // letters among them, which leaves six blanks.
    EXPECT_EQ(form->TxtFormula.Text(), QStringLiteral("      "));

    // With a selection the selected lines move.
    ShowEditor(1);
    form->TxtMFormula.SetText(QStringLiteral("x\r\n  y\r\nz"));
    form->TxtMFormula.SetSelStart(0);
    // Six characters cover "x", the line break, two blanks and "y". The line with "z" is outside
    // the selection and has to stay where it is.
    form->TxtMFormula.SetSelLength(6);
    Key(form->TxtMFormula, Qt::Key_Tab);
    EXPECT_EQ(form->TxtMFormula.Text(), QStringLiteral("    x\r\n      y\r\nz"));
    // The selection grows with the inserted blanks, so the next key acts on the same two lines.
    EXPECT_EQ(form->TxtMFormula.SelText(), QStringLiteral("    x\r\n      y"));
    Key(form->TxtMFormula, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(form->TxtMFormula.Text(), QStringLiteral("x\r\n  y\r\nz"));
    // Every change took an undo snapshot first.
    EXPECT_EQ(BackUpRing[1][0], QStringLiteral("    x\r\n      y\r\nz"));
    EXPECT_EQ(BackUpRing[1][1], QStringLiteral("x\r\n  y\r\nz"));
}

TEST_F(Keys, TabWithoutTabModeIsNotIndentation)
{
    TabMode = 0;
    ShowEditor(0);
    form->TxtFormula.SetText(QStringLiteral("1"));
    form->TxtFormula.SetSelStart(1);
    // Shift+Space still indents with TabMode at 0: a single press adds two blanks, where a plain
    // blank would add one.
    Key(form->TxtFormula, Qt::Key_Space, Qt::ShiftModifier, QStringLiteral(" "));
    EXPECT_EQ(form->TxtFormula.Text(), QStringLiteral("1  "));
    EXPECT_TRUE(form->GetKey.TabStop());
}

TEST_F(Keys, CtrlShiftTogglesConfirmTheirStateInTheMessageLine)
{
    struct Case {
        int key;
        // Points at the live setting, so a single loop can preset and read ten different globals.
        int16_t* setting;
        // When true, the key has no effect in text mode 2: the setting stays 0 and the message
        // line stays empty.
        bool outsideMemoOnly;
        const char16_t* caption;
    } cases[] = {
        {Qt::Key_S, &MFAutoResult, true, u"計算後に結果をテキストに挿入する"},
        {Qt::Key_D, &DirectInput, true, u"[数式／電卓接続]を直接入力モードにする"},
        {Qt::Key_U, &UFuncEnabled, true, u"ユーザー定義関数を有効にする"},
        {Qt::Key_9, &BracketRight, true, u"カーソルの位置が[)]の時に[Enter]で右へ移動する"},
        {Qt::Key_Backspace, &MFCursorEnd, true, u"カーソル位置の最後で計算を終了する"},
        {Qt::Key_Return, &MF_Return, false, u"[Ctrl+Enter]で計算する"},
        {Qt::Key_P, &PMatchEnabled, false, u"パターンマッチを有効にする"},
        {Qt::Key_R, &PMatchRandom, false, u"パターンマッチをランダムにする"},
        {Qt::Key_T, &PMatchMode, false, u"パターンマッチを先頭だけに適応する"},
        {Qt::Key_Space, &ShowFill, false, u"単語補完を有効にする"},
    };
    for (const Case& c : cases) {
        const QString caption = QString::fromUtf16(c.caption);
        for (int16_t textMode : {int16_t(1), int16_t(2)}) {
            ShowEditor(textMode);
            platform::TextBox& box = *EditorBox(textMode);
            const bool applies = textMode != 2 || !c.outsideMemoOnly;
            *c.setting = 0;
            form->TxtMessage.SetText(QString());
            // Ctrl+Shift+Enter also types Ctrl+Enter, whose calculation empties the message line.
            const bool visible = applies && c.key != Qt::Key_Return;
            Key(box, c.key, kCtrlShift);
            EXPECT_EQ(*c.setting, applies ? 1 : 0) << caption << " in " << textMode;
            EXPECT_EQ(form->TxtMessage.Text(), visible ? caption + QStringLiteral("(○)") : QString());
            Key(box, c.key, kCtrlShift);
            EXPECT_EQ(*c.setting, 0);
            EXPECT_EQ(form->TxtMessage.Text(), visible ? caption + QStringLiteral("(×)") : QString());
        }
    }
}

TEST_F(Keys, ToggleMessageWaitsWhileAnErrorIsShownButTheSettingChanges)
{
    ShowEditor(1);
    // The error flag keeps the message line occupied. The toggle from 1 to 0 must still take
    // effect, only without its confirmation.
    CalcErr.Flag = 1;
    form->TxtMessage.SetText(QStringLiteral("エラー"));
    PMatchEnabled = 1;
    Key(form->TxtMFormula, Qt::Key_P, kCtrlShift);
    EXPECT_EQ(PMatchEnabled, 0);
    EXPECT_EQ(form->TxtMessage.Text(), QStringLiteral("エラー"));
}

TEST_F(Keys, CtrlUpAndDownStepTheFontSizeOfTheActiveEditor)
{
    ShowEditor(0);
    QList<int16_t> applied;
    // The hook records the size as it stands during the call, which differs from the one read back
    // after the key. It refers to the local list and has to be reset before the test ends.
    FaceHooks().ApplyTextFontSize = [&] { applied.push_back(FontTextSize0); };
    FontTextSize0 = 2;
    Key(form->TxtFormula, Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(FontTextSize0, 1);
    Key(form->TxtFormula, Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(FontTextSize0, 0);
    Key(form->TxtFormula, Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(FontTextSize0, 0);
    Key(form->TxtFormula, Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(FontTextSize0, 1);
    // While applied, 0 and 1 change places, so every step up shows a smaller font.
    EXPECT_EQ(applied, QList<int16_t>({0, 1, 1, 0}));
    EXPECT_EQ(FontStepped, 1);
    FaceHooks().ApplyTextFontSize.Reset();
}

TEST_F(Keys, CtrlSAndCtrlAWriteTheCurrentResult)
{
    ShowEditor(1);
    // Passes the value through unchanged, so the inserted text is exactly the "42" set below.
    KeypadHooks().ResultToFormulaText = [](const QString& value) { return value; };
    CalcStates[0].RegInp = QStringLiteral("42");
    // Ctrl+A replaces the selection by the result.
    form->TxtMFormula.SetText(QStringLiteral("1+xy"));
    form->TxtMFormula.SetSelStart(2);
    form->TxtMFormula.SetSelLength(2);
    Key(form->TxtMFormula, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(form->TxtMFormula.Text(), QStringLiteral("1+42"));
    EXPECT_EQ(form->TxtMFormula.SelLength(), 0);  // nothing else is selected by the key
    // Ctrl+S writes it behind the caret line.
    form->TxtMFormula.SetText(QStringLiteral("6*7\r\n1"));
    form->TxtMFormula.SetSelStart(1);
    Key(form->TxtMFormula, Qt::Key_S, Qt::ControlModifier);
    // The caret is inside "6*7", but " = 42" and a line break go behind the whole line. The line's
    // own break follows, which leaves an empty line before "1".
    EXPECT_EQ(form->TxtMFormula.Text(), QStringLiteral("6*7 = 42\r\n\r\n1"));
    KeypadHooks().ResultToFormulaText.Reset();
}

TEST_F(Keys, DeleteCalculatesAfterTheDeletionAtHighLevels)
{
    AutoCalcMode = 4;
    form->TxtFormula.SetText(QStringLiteral("1+23"));
    form->TxtFormula.SetSelStart(3);
    // A marker value: key handling that went on to store the caret would overwrite 99.
    SavedCaretPos = 99;
    Key(form->TxtFormula, Qt::Key_Delete);
    EXPECT_EQ(form->TxtFormula.Text(), QStringLiteral("1+2"));
    EXPECT_TRUE(form->TimerCtrl.Enabled());
    EXPECT_EQ(SavedCaretPos, 99);  // the rest of the key handling is skipped
    RunDeferred();
    // The display shows the sum 1+2. Calculating before the deletion would have given 24.
    EXPECT_EQ(shown, QStringLiteral("3"));
}

TEST_F(Keys, BracketStepOverAfterEnter)
{
    ShowEditor(1);
    MFAutoResult = 1;
    BracketRight = 1;
    form->TxtMFormula.SetText(QStringLiteral("sqrt(16）"));
    // Seven characters stand before the closing bracket, so the caret is directly in front of it,
    // where the step to the right applies. MFAutoResult is on to show that this step takes
    // precedence over appending a result.
    form->TxtMFormula.SetSelStart(7);
    Enter(form->TxtMFormula);
    // The caret stands after the full-width bracket and no result is appended.
    EXPECT_EQ(form->TxtMFormula.SelStart(), 8);
    EXPECT_EQ(form->TxtMFormula.Text(), QStringLiteral("sqrt(16）"));
}

}  // namespace

namespace {

TEST_F(Keys, CtrlEnterAtTheEndOfTheFormulaBoxKeepsTheNewLine)
{
    ShowEditor(0);
    Type(form->TxtFormula, QStringLiteral("1+2"));
    Enter(form->TxtFormula, Qt::ControlModifier);
    RunDeferred();
    EXPECT_EQ(shown, QStringLiteral("3"));
    EXPECT_EQ(form->TxtFormula.Text(), QStringLiteral("1 + 2\r\n"));
    // Five characters of "1 + 2" and two of the line break: the caret is at the start of the new
    // line, so what is typed next does not join the first formula.
    EXPECT_EQ(form->TxtFormula.SelStart(), 7);
    Type(form->TxtFormula, QStringLiteral("a=4"));
    Enter(form->TxtFormula, Qt::ControlModifier);
    // This run has to come before "a*2" is calculated, as it gives `a` the value 4 that leads to
    // 8.
    RunDeferred();
    Type(form->TxtFormula, QStringLiteral("a*2"));
    Enter(form->TxtFormula);
    RunDeferred();
    // Each line is reformatted in its turn, and the last has no line break because plain Enter
    // drops the key.
    EXPECT_EQ(form->TxtFormula.Text(), QStringLiteral("1 + 2\r\na = 4\r\na * 2"));
    EXPECT_EQ(shown, QStringLiteral("8"));
}

}  // namespace
