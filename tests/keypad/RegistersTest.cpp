// Undo, clearing and the dispatcher's routing rules.
#include <QTemporaryDir>

#include "KeypadFixture.h"
#include "common/StateStore.h"

namespace {

// The undo copy changes places with the live state instead of being used up. UNDO after "=" brings
// back 1 + 2 with the addition pending, so a new "=" gives 3 again.
TEST_F(KeypadTest, UndoAfterEqualsRestoresTheStateBeforeEqualsAndRedoAlternates)
{
    Keys("1 + 2 =");
    EXPECT_EQ(St().RegMem, S("3"));
    Keys("UNDO");
    EXPECT_EQ(St().RegMem, S("1"));
    EXPECT_EQ(St().RegInp, S("2"));
    // OprMode 1 is the pending addition, which has to come back together with both operands for
    // the next "=" to work.
    EXPECT_EQ(St().OprMode, 1);
    EXPECT_EQ(St().LastInpMode, S("NUM"));
    Keys("=");
    EXPECT_EQ(St().RegMem, S("3"));
    // The first UNDO goes back to 1 + 2 and the second swaps the result in again, so the pair
    // leaves 3 in RegMem and the operator state "OPR".
    Keys("UNDO UNDO");
    EXPECT_EQ(St().RegMem, S("3"));
    EXPECT_EQ(St().LastInpMode, S("OPR"));
}

// One undo copy per key: the memory link and the percent key apply the operator again inside
// the same key, and the undo still returns to the state before the key.
TEST_F(KeypadTest, UndoCopyIsTakenOncePerKeyEvenWithLinksAndPercent)
{
    Keys("LINK1 LINK1");
    // The check of memory 1 below means nothing unless the link is on, so a wrong link state ends
    // the test here.
    ASSERT_EQ(St().Link[0], 1);  // TOTAL
    Keys("1 + 2 =");
    EXPECT_EQ(St().MemReg[0], S("3"));
    Keys("UNDO");
    EXPECT_EQ(St().RegMem, S("1"));
    EXPECT_EQ(St().RegInp, S("2"));
    EXPECT_EQ(St().OprMode, 1);
    // An empty memory register holds one blank, not an empty string. Getting it back shows that
    // the undo copy covers the memories as well as the calculation registers.
    EXPECT_EQ(St().MemReg[0], S(" "));

    Keys("C 2 0 0 + 1 0 %");
    // 10 % of 200 is 20, and the pending addition makes it 220 within the same key. The undo must
    // return to the typed 10, not to the 20 in between.
    EXPECT_EQ(St().RegMem, S("220"));
    Keys("UNDO");
    EXPECT_EQ(St().RegMem, S("200"));
    EXPECT_EQ(St().RegInp, S("10"));
    EXPECT_EQ(St().LastInpMode, S("NUM"));
}

// The saved register state keeps the result but not the constant of the extended mode.
TEST_F(KeypadTest, AConstantCalculationDoesNotSurviveARestart)
{
    // The directory and the file in it disappear with this object, so the saved state does not
    // leak into another run.
    QTemporaryDir dir;
    const QString file = dir.filePath(S("Zolvecal.ini"));
    Expand = 1;
    // With no second operand the 3 is multiplied by itself, which gives 9.
    Keys("3 * =");
    SaveState(S("STATE"), file);
    // Wiping the struct stands for a new process: whatever LoadState does not bring back stays at
    // its default.
    CalcStates[0] = CalcState{};
    ClearRegisters(0);  // as the main window's load step does before loading
    LoadState(S("STATE"), file);
    ValidateState();
    EXPECT_EQ(St().RegMem, S("9"));
    EXPECT_EQ(St().LastInpMode, S("OPR"));
    // A constant still in force would multiply the 9 again. The unchanged value shows that only
    // the result came through the file.
    Keys("=");
    EXPECT_EQ(St().RegMem, S("9"));
}

TEST_F(KeypadTest, UndoRestoresTheEntryInTheCurrentBase)
{
    SwitchBase(ModeHex);
    // FF is 15 * 16 + 15 = 255. The undo copy was taken in HEX by the "+" key, and the undo after
    // the switch has to show that entry in decimal digits. The base itself is not undone, so
    // CalcMode stays at ModeDec.
    Keys("F F + DEC UNDO");
    EXPECT_EQ(CalcMode, ModeDec);
    EXPECT_EQ(St().RegInp, S("255"));
    EXPECT_EQ(St().LastInpMode, S("NUM"));
}

TEST_F(KeypadTest, UndoInDecDropsABitOperatorOfAnotherBase)
{
    SwitchBase(ModeHex);
    // The first AND only becomes the pending operator. The second one calculates, and its undo
    // copy is the state with AND still pending.
    Keys("F AND 1");
    Keys("AND");  // the undo copy now holds OprMode 6 (AND)
    SwitchBase(ModeDec);
    Keys("UNDO");
    // The plain swap would bring back 6. In DEC the undo replaces it with 0, so no bit operator is
    // left pending there.
    EXPECT_EQ(St().OprMode, 0);
}

TEST_F(KeypadTest, UndoDoesNothingWhileTheMenuBarIsShown)
{
    // The flag is set before the keys, and the calculation still runs. Only the UNDO is ignored;
    // without the flag it would put 1 back into RegMem, as in the first test.
    MenuVisible = 1;
    Keys("1 + 2 = UNDO");
    EXPECT_EQ(St().RegMem, S("3"));
}

// Level 1 empties the registers but leaves the message line alone, while the C key clears the
// message too and can be undone.
TEST_F(KeypadTest, ClearLevels)
{
    Keys("5 + 3 =");
    message = S("old");
    ClearRegisters(1);  // the quiet reset a digit after "=" runs
    EXPECT_EQ(message, S("old"));
    EXPECT_EQ(St().RegMem, S(""));
    Keys("7");
    Keys("+ 2 C");
    EXPECT_EQ(message, S(""));
    EXPECT_EQ(St().LastInpMode, S("OFF"));
    // After C the operator is -1, not the 0 that other paths leave behind, so code that tests for
    // "no operator" has to allow for both values.
    EXPECT_EQ(St().OprMode, -1);
    EXPECT_EQ(ShownDisplayText, S("0."));
    // C takes an undo copy like the other keys here, so the entry 2, the stored 7 and the pending
    // addition all come back.
    Keys("UNDO");
    EXPECT_EQ(St().RegInp, S("2"));
    EXPECT_EQ(St().RegMem, S("7"));
    EXPECT_EQ(St().OprMode, 1);
}

TEST_F(KeypadTest, ClearEntryKeepsThePendingOperator)
{
    // CE sets the input state to "OFF" just as C does, but the 5 and the addition stay, so a new
    // second operand can follow at once.
    Keys("5 + 3 CE");
    EXPECT_EQ(St().LastInpMode, S("OFF"));
    EXPECT_EQ(St().OprMode, 1);
    EXPECT_EQ(St().RegMem, S("5"));
}

TEST_F(KeypadTest, TimeModeClearsShowZeroWithABlank)
{
    // In the other test of C the display reads "0." with a decimal point. In TIME both CE and C
    // have to end in a blank instead.
    SwitchBase(ModeTime);
    Keys("1 h CE");
    EXPECT_EQ(ShownDisplayText, S("0 "));
    Keys("2 C");
    EXPECT_EQ(ShownDisplayText, S("0 "));
}

TEST_F(KeypadTest, AllClearClearsMemoriesAndMarksButNotLabels)
{
    // The C between the two stores separates the entries, so that 7 is a new number and not a
    // further digit behind the 5. The other keys set one mark of each kind in rows 1 to 3.
    Keys("5 M1 C 7 M2 OPR1 CHK3 LINK2");
    St().Memo[0] = S("label");
    Keys("AC");
    // All five rows are checked, also the ones no key touched: after AC they must not differ from
    // the others.
    for (int n = 0; n < 5; ++n) {
        EXPECT_EQ(St().MemReg[n], S(" "));
        EXPECT_EQ(St().MemOpr[n], 0);
        EXPECT_EQ(St().MemChk[n], 0);
        EXPECT_EQ(St().Link[n], 0);
        // The row shows its default caption, "Memory1" for index 0 up to "Memory5" for index 4,
        // even though Memo[0] still holds a label.
        EXPECT_EQ(ShownMemText[n], QStringLiteral("Memory%1").arg(n + 1));
    }
    EXPECT_EQ(St().Memo[0], S("label"));
    EXPECT_EQ(MemRow, 0);
}

// One key code sent in one base, with the entry expected afterwards. An empty RegInp means that
// the key put nothing into the entry.
struct RouteCase {
    int16_t Mode;
    int16_t Code;
    const char* RegInp;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case with it. Without
// it a failure would show only the raw bytes of the struct.
void PrintTo(const RouteCase& c, std::ostream* os)
{
    *os << "mode " << c.Mode << " code " << c.Code;
}

// The parameter interface is added to the keypad fixture, so each case runs on a newly built
// fixture and no entry carries over from the case before.
class Routing : public KeypadTest, public ::testing::WithParamInterface<RouteCase> {};

TEST_P(Routing, ModeRestrictedCodes)
{
    // The base has to be set before the key, because the dispatcher decides by the current mode
    // whether a code gets through.
    SwitchBase(GetParam().Mode);
    RunKeyCommand(GetParam().Code);
    EXPECT_EQ(St().RegInp, S(GetParam().RegInp));
}

// A digit outside the base is dropped: 8 in BIN and OCT, 2 and 7 in BIN, while 7 passes in OCT.
// Code 13 is the hex digit D and does nothing in DEC. Some codes enter several digits at once and
// belong to one base: 20 gives 77 in OCT but nothing in DEC.
INSTANTIATE_TEST_SUITE_P(Codes, Routing,
                         ::testing::Values(RouteCase{ModeBin, 8, ""}, RouteCase{ModeOct, 8, ""},
                                           RouteCase{ModeBin, 2, ""}, RouteCase{ModeBin, 7, ""},
                                           RouteCase{ModeOct, 7, "7"}, RouteCase{ModeHex, 13, "D"},
                                           RouteCase{ModeDec, 13, ""},
                                           RouteCase{ModeBin, 42, ""}, RouteCase{ModeDec, 20, ""},
                                           RouteCase{ModeOct, 20, "77"}, RouteCase{ModeHex, 21, "FF"},
                                           RouteCase{ModeOct, 22, ""}, RouteCase{ModeBin, 25, "1111"},
                                           RouteCase{ModeDec, 140, ""}, RouteCase{ModeHex, 39, ""}));

TEST_F(KeypadTest, NegativeCodeChangesNothingAndCode999OnlyResetsTheColour)
{
    // The start value has to differ from NormalDisplayColor, otherwise the reset by code 999 could
    // not be told from doing nothing.
    DisplayColor = 0xFF;
    RunKeyCommand(-1);
    EXPECT_EQ(DisplayColor, 0xFF);
    RunKeyCommand(999);
    EXPECT_EQ(DisplayColor, NormalDisplayColor);
    EXPECT_EQ(St().LastInpMode, S("OFF"));
}

TEST_F(KeypadTest, DirectInputTypesIntoTheEditorExceptInTheMemoBox)
{
    QString typed;
    // Both hooks append to the same string, so this test checks the text and its order but not
    // which hook delivered it. DirectInputTexts below tells the two apart.
    MainWindowHooks().TypeToEditor = [&](const QString& t) { typed += t; };
    MainWindowHooks().InsertEditorText = [&](const QString& t, int16_t) { typed += t; };
    DirectInput = 1;
    Keys("1 + SQRT");
    EXPECT_EQ(typed, S("1+Sqrt()"));
    // The keys went to the editor only; the entry register must not collect them as well.
    EXPECT_EQ(St().RegInp, S(""));
    // In the memo box direct input is suspended: "2 +" reaches the registers again and nothing is
    // typed.
    TextMode = 2;
    typed.clear();
    Keys("2 +");
    EXPECT_EQ(typed, S(""));
    EXPECT_EQ(St().RegMem, S("2"));
}

TEST_F(KeypadTest, DirectInputToggleShowsItsState)
{
    Keys("");
    // The same code switches both ways, 0 to 1 and back to 0. The mark at the end of the message
    // follows the new state: ○ for on, × for off.
    RunKeyCommand(167);
    EXPECT_EQ(DirectInput, 1);
    EXPECT_EQ(message, S("[数式／電卓接続]を直接入力モードにする(○)"));
    RunKeyCommand(167);
    EXPECT_EQ(DirectInput, 0);
    EXPECT_EQ(message, S("[数式／電卓接続]を直接入力モードにする(×)"));
}

TEST_F(KeypadTest, TimeUnitKeyTable)
{
    struct Case {
        const char* Entry;
        const char* Appended;
    };
    // Entries as typed: digits behind the last unit.
    const Case cases[] = {{"1d2", ""},   {"12", "h"},   {"5m6", "s"},  {"5m6s7", ""},
                          {"2h3", "m"},  {"2h3s4", ""}, {"2h3m4", "s"}, {"2h3m4s5", ""}};
    SwitchBase(ModeTime);
    for (const Case& c : cases) {
        QString appended;
        St().RegInp = S(c.Entry);
        // The entry is written straight into the register, so the input state has to be set by
        // hand to what typed digits would leave.
        St().LastInpMode = S("NUM");
        const QString before = St().RegInp;
        RunKeyCommand(172);
        // Only an entry that was extended counts as appended text. The failure message prints the
        // whole entry, because a replaced one would also read as "nothing appended".
        if (St().RegInp.startsWith(before))
            appended = St().RegInp.mid(before.size());
        EXPECT_EQ(appended, S(c.Appended)) << c.Entry << " -> " << St().RegInp.toStdString();
    }
}

// In direct input the unit key's choice is visible as the unit word it inserts, also where
// the time entry itself would refuse the unit.
TEST_F(KeypadTest, TimeUnitKeyChoosesTheHourForSecondsOnly)
{
    SwitchBase(ModeTime);
    QString inserted;
    MainWindowHooks().InsertEditorText = [&](const QString& t, int16_t) { inserted += t; };
    DirectInput = 1;
    // The only unit present is s, the smallest one. The key then starts over with the largest time
    // unit of the word list it uses here and inserts the word for hour.
    St().RegInp = S("30s");
    RunKeyCommand(172);
    EXPECT_EQ(inserted, S("時間"));
}

// One key code in one base, with the log of editor calls expected from it. An empty Typed means
// that the key makes no call at all.
struct TypedCase {
    int16_t Mode;
    int16_t Code;
    const char* Typed;
};

void PrintTo(const TypedCase& c, std::ostream* os)
{
    *os << "mode " << c.Mode << " code " << c.Code;
}

class DirectInputTexts : public KeypadTest, public ::testing::WithParamInterface<TypedCase> {};

// [T:x] typed as keys, [I:x] inserted, "<" caret moved back into the brackets.
TEST_P(DirectInputTexts, TypedIntoTheEditor)
{
    // The hooks write one log in call order. Code 74 in DEC gives "[I:Log()]<": first the
    // insertion, then one caret step back between the brackets.
    QString typed;
    MainWindowHooks().TypeToEditor = [&](const QString& t) { typed += S("[T:") + t + S("]"); };
    MainWindowHooks().InsertEditorText = [&](const QString& t, int16_t) {
        typed += S("[I:") + t + S("]");
    };
    MainWindowHooks().MoveCaretBack = [&](int32_t) { typed += S("<"); };
    SwitchBase(GetParam().Mode);
    DirectInput = 1;
    RunKeyCommand(GetParam().Code);
    EXPECT_EQ(typed, S(GetParam().Typed));
    // The registers must not see the key as well, so the input state stays as it was at the start.
    EXPECT_EQ(St().LastInpMode, S("OFF"));
}

// The same code can mean different texts by base: 74 is Log() in DEC and Not() in BIN, 42 is a
// bracket in DEC and the hour word in TIME. The caret goes back for functions that need an
// argument, so Pi() has no "<" behind it.
INSTANTIATE_TEST_SUITE_P(
    Codes, DirectInputTexts,
    ::testing::Values(TypedCase{ModeDec, 38, "[T:\r]"}, TypedCase{ModeDec, 90, "[T:\r]"},
                      TypedCase{ModeDec, 170, "[T:\r]"}, TypedCase{ModeDec, 42, "[T:(]"},
                      TypedCase{ModeDec, 74, "[I:Log()]<"}, TypedCase{ModeDec, 73, "[I:Pi()]"},
                      TypedCase{ModeDec, 70, "[I: ^ 2]"}, TypedCase{ModeDec, 127, "[I:税抜()]<"},
                      TypedCase{ModeDec, 103, ""}, TypedCase{ModeBin, 74, "[I:Not()]<"},
                      TypedCase{ModeHex, 75, "[I: Xnor ]"}, TypedCase{ModeOct, 105, "[I: <<< ]"},
                      TypedCase{ModeTime, 76, "[T:60]"}, TypedCase{ModeTime, 42, "[I:時間]"},
                      TypedCase{ModeTime, 13, "[I:日]"}, TypedCase{ModeDec, 163, "[T:;]"}));

TEST_F(KeypadTest, EqualCopyAndTheTimeEqualsKeysCopyTheResult)
{
    EqualCopy = 1;
    Keys("6 * 7 =");
    EXPECT_EQ(platform::shell::ClipboardText(), S("42"));
    // A value other than 42 shows that the second copy is a new one. It is the typed entry, as no
    // calculation has run since C.
    Keys("C 5");
    RunKeyCommand(145);  // outside TIME only the copy
    EXPECT_EQ(platform::shell::ClipboardText(), S("5"));
}

}  // namespace
