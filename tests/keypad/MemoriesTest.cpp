// The five memories: store, recall and combine by the operator mark, links, marks and rows.
#include "KeypadFixture.h"

namespace {

TEST_F(KeypadTest, MemoryKeyStoresRecallsAndCombinesByItsOperatorMark)
{
    // One press moves the mark from blank to plus, so the second M1 below adds the entry again: 5
    // + 5 = 10.
    Keys("OPR1");
    EXPECT_EQ(St().MemOpr[0], 1);
    Keys("5 M1");
    EXPECT_EQ(St().MemReg[0], S("5"));
    Keys("M1");
    EXPECT_EQ(St().MemReg[0], S("10"));
    EXPECT_EQ(ShownMemText[0], S("10."));
    EXPECT_EQ(St().OprMode, 0);
    // Blank operator mark: the entry replaces the memory.
    Keys("C 7 M2 C 3 M2");
    EXPECT_EQ(St().MemReg[1], S("3"));
    // Fresh state: the memory key recalls.
    Keys("C M2");
    EXPECT_EQ(St().RegInp, S("3"));
    EXPECT_EQ(St().LastInpMode, S("NUM"));
    // A pending operator is dropped.
    Keys("C 4 + 6 M3");
    EXPECT_EQ(St().MemReg[2], S("6"));
    EXPECT_EQ(St().OprMode, 0);
}

TEST_F(KeypadTest, MemoryKeyWithAPendingOperatorRecallsAFilledMemory)
{
    // The difference from 4 + 6 M3 is that no second number was typed: the key then supplies the
    // operand, 9 + 4 = 13, and the operator stays pending.
    Keys("4 M1 C 9 +");
    Keys("M1 =");
    EXPECT_EQ(St().RegMem, S("13"));
}

TEST_F(KeypadTest, EmptyMemoryWithNothingToStoreChangesNothing)
{
    Keys("M3");
    // An empty memory holds a single blank, not an empty string.
    EXPECT_EQ(St().MemReg[2], S(" "));
    EXPECT_EQ(St().LastInpMode, S("OFF"));
    // An error entry counts as nothing to store, so the memory stays empty.
    St().RegInp = S("?");
    Keys("M3");
    EXPECT_EQ(St().MemReg[2], S(" "));
}

TEST_F(KeypadTest, MemoryArithmeticSettlesAndSetsTheMark)
{
    // The pending sum is finished before the memory is touched, so M+ stores 5 rather than 3. M*
    // then works on the stored value, 5 * 4 = 20, and changes the mark to times.
    Keys("2 + 3 M+");
    EXPECT_EQ(St().MemReg[0], S("5"));
    EXPECT_EQ(St().MemOpr[0], 1);
    EXPECT_EQ(St().LastInpMode, S("OPR"));
    Keys("4 M*");
    EXPECT_EQ(St().MemReg[0], S("20"));
    EXPECT_EQ(St().MemOpr[0], 3);
}

TEST_F(KeypadTest, LinksTotalAndJoin)
{
    // The link key steps from blank (0) to JOIN (2), then TOTAL (1), then back to blank.
    Keys("LINK1");
    EXPECT_EQ(St().Link[0], 2);  // blank -> JOIN
    Keys("LINK2 LINK2");
    EXPECT_EQ(St().Link[1], 1);  // JOIN -> TOTAL
    Keys("2 + ");
    EXPECT_EQ(St().MemReg[0], S("2"));   // JOIN takes every accumulator
    EXPECT_EQ(St().MemReg[1], S(" "));   // TOTAL only after "="
    Keys("3 =");
    EXPECT_EQ(St().MemReg[0], S("5"));
    EXPECT_EQ(St().MemReg[1], S("5"));
    // TOTAL adds the new result to what it holds, 5 + 10, where storing it would give 10.
    Keys("1 0 =");
    EXPECT_EQ(St().MemReg[1], S("15"));  // a grand total
    EXPECT_EQ(ShownMemText[1], S("15."));
    Keys("LINK1");
    EXPECT_EQ(St().Link[0], 1);
    Keys("LINK1");
    EXPECT_EQ(St().Link[0], 0);
}

TEST_F(KeypadTest, ClearMarkedRowsOrTheSelectedRow)
{
    Keys("1 M1 C 2 M2 C 3 M3 C");
    // MemRow counts from 0, so this selects the second memory. It is the row cleared while no
    // check mark is set.
    MemRow = 1;
    Keys("CLEARMARKED");
    EXPECT_EQ(St().MemReg[0], S("1"));
    EXPECT_EQ(St().MemReg[1], S(" "));
    Keys("CHK1 CHK3 CLEARMARKED");
    EXPECT_EQ(St().MemReg[0], S(" "));
    EXPECT_EQ(St().MemReg[2], S(" "));
    // One undo step restores what the marked clear removed.
    Keys("UNDO");
    EXPECT_EQ(St().MemReg[0], S("1"));
}

TEST_F(KeypadTest, CheckAllTurnsAllMarksOnThenOff)
{
    Keys("CHK2 CHK4");
    // Two marks are not all five, so the first press completes the set; only a full set is turned
    // off.
    Keys("CHECKALL");
    for (int n = 0; n < 5; ++n)
        EXPECT_EQ(St().MemChk[n], 1);
    Keys("CHECKALL");
    for (int n = 0; n < 5; ++n)
        EXPECT_EQ(St().MemChk[n], 0);
}

TEST_F(KeypadTest, RowKeysWrapAndOperatorMarkCycles)
{
    MemRow = 4;
    Keys("DOWN");
    EXPECT_EQ(MemRow, 0);
    Keys("UP");
    EXPECT_EQ(MemRow, 4);
    QStringList marks;
    for (int i = 0; i < 5; ++i) {
        Keys("OPR2");
        marks << MemOprMark(St().MemOpr[1]);
    }
    EXPECT_EQ(marks, (QStringList{S("＋"), S("－"), S("×"), S("÷"), S("　")}));
    // The operator key also moves the row to its own memory, away from row 4 left by the UP key.
    EXPECT_EQ(MemRow, 1);
}

TEST_F(KeypadTest, RightButtonOnACheckKeyOpensTheClearPopupAndToggles)
{
    QString opened;
    MainWindowHooks().ResizePopupForm = [&](const QString& form) { opened = form; };
    // This flag stands for the right button. The key must use it up, or the next check key would
    // open the popup again.
    MarkPopupPending = 1;
    Keys("CHK3");
    EXPECT_EQ(opened, S("QXClear"));
    EXPECT_EQ(St().MemChk[2], 1);
    EXPECT_EQ(MarkPopupPending, 0);
    // The popup gets the row counted from 0, so CHK3 passes 2.
    EXPECT_EQ(PopupArg, 2);
}

TEST_F(KeypadTest, ExponentMemoryShowsUpperCase)
{
    ExponentMode = 1;
    QString v = S("1.5e+30");
    // Memory texts follow the display rule for exponents: upper case and a closing blank.
    DrawMemValue(v, 0);
    EXPECT_EQ(ShownMemText[0], S("1.5E+30 "));
}

}  // namespace
