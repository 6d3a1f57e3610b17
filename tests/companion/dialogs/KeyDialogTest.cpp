// The key customisation dialog and the key-set files.
#include "DialogFixture.h"

#include "common/IniAccess.h"
#include "companion/core/CalculatorCore.h"
#include "support/WriteCalls.h"

using namespace companion;

namespace {

// A key pressed on the dialog's capture box.
void PressOnCapture(Key& key, int qtKey, Qt::KeyboardModifiers mods, const QString& text = {})
{
    QKeyEvent e(QEvent::KeyPress, qtKey, mods, text);
    QCoreApplication::sendEvent(key.GetKey.Widget(), &e);
    QKeyEvent r(QEvent::KeyRelease, qtKey, mods, text);
    QCoreApplication::sendEvent(key.GetKey.Widget(), &r);
}

constexpr int kSignFlagLine = 15;  // command 19
constexpr int kTopWinLine = 63;    // command 22

}  // namespace

TEST_F(CompanionDialogTest, KeyListLinesLineUpByBytes)
{
    Open();
    Key& key = OpenDialog(KeyForm, CompanionDialog::Key);
    ASSERT_EQ(key.ListFun.ListCount(), 69);
    EXPECT_EQ(key.ListFun.List(0), QStringLiteral("(000)０入力") + QString(10, u' ') +
                                       QStringLiteral("[0][T0]"));
    // The number is the list position: command 59 stands tenth.
    EXPECT_TRUE(key.ListFun.List(10).startsWith(QStringLiteral("(010)００入力")));
    EXPECT_EQ(key.ListFun.ListIndex(), 0);
    // The list's font is fixed-pitch with full-width characters two columns wide.
    const QFontMetrics metrics(key.ListFun.Widget()->font());
    EXPECT_EQ(metrics.horizontalAdvance(QStringLiteral("入")), 2 * metrics.horizontalAdvance(u'0'));
    EXPECT_EQ(metrics.horizontalAdvance(u'W'), metrics.horizontalAdvance(u'i'));
    EXPECT_EQ(key.CboFun.Text(), QStringLiteral("入力"));
    EXPECT_EQ(key.Message.Text(), QStringLiteral("キー設定は有効です｡"));
    EXPECT_FALSE(key.CmdJump.Visible());
    EXPECT_EQ(key.CboKey[0].Text(), QStringLiteral("0"));
    EXPECT_EQ(key.CboKey[1].Text(), QStringLiteral("T0"));
    EXPECT_EQ(key.KeyNames.size(), 57u);
    EXPECT_EQ(key.CboKey[0].ListCount(), 57);
    // A group chosen in the combo selects its first line.
    key.CboFun.SetListIndex(5);
    EXPECT_EQ(key.ListFun.ListIndex(), 44);
    EXPECT_EQ(FirstPositionOfGroup(QStringLiteral("その他")), 56);
    EXPECT_EQ(FirstPositionOfGroup(QStringLiteral("なし")), -1);
}

TEST_F(CompanionDialogTest, KeyClashMessagesNameTheOtherCommand)
{
    Open();
    Key& key = OpenDialog(KeyForm, CompanionDialog::Key);
    // Slot B of SIGNFLAG captures T, the key of TOPWIN.
    key.ListFun.SetListIndex(kSignFlagLine);
    key.CmdGetKey[1].SetValue(true);
    EXPECT_EQ(KeyDialogMode, 1);
    EXPECT_TRUE(key.CmdGetKey[1].FontBold());
    beeps = 0;
    PressOnCapture(key, Qt::Key_T, Qt::NoModifier, QStringLiteral("t"));
    EXPECT_EQ(KeyAssignEditB[19], (KeyAssign{0, 84}));
    EXPECT_EQ(key.CboKey[1].Text(), QStringLiteral("T"));
    EXPECT_EQ(key.Message.Text(), QStringLiteral("キー設定は有効ですが[常時トップ]と競合しています｡"));
    EXPECT_EQ(key.Message.ForeColor(), 0xFF0000u);
    EXPECT_EQ(key.JumpTarget, kTopWinLine);
    EXPECT_TRUE(key.CmdJump.Visible());
    EXPECT_EQ(beeps, 1);
    EXPECT_TRUE(key.ListFun.List(kSignFlagLine).endsWith(QStringLiteral("[S][T]")));
    // The live keys are untouched until OK.
    EXPECT_EQ(KeyAssignB[19], (KeyAssign{0, 0}));

    // Jumping to TOPWIN: its key never acts now.
    key.CmdJump.SetValue(true);
    EXPECT_EQ(key.ListFun.ListIndex(), kTopWinLine);
    EXPECT_EQ(key.Message.Text(), QStringLiteral("[符号反転]と競合していますので､キー設定は無効です｡"));
    EXPECT_EQ(key.Message.ForeColor(), 0x0000FFu);
    EXPECT_EQ(key.JumpTarget, kSignFlagLine);
    EXPECT_EQ(key.CboFun.Text(), QStringLiteral("その他"));
}

TEST_F(CompanionDialogTest, KeySlotControlsMakeTheKey)
{
    Open();
    Key& key = OpenDialog(KeyForm, CompanionDialog::Key);
    key.ListFun.SetListIndex(kSignFlagLine);
    // "Shift" as the key ticks its box and stores shift 1.
    key.CboKey[1].SetFocus();
    EXPECT_EQ(key.KeyEdited, 1);
    key.CboKey[1].SetListIndex(13);
    EXPECT_EQ(KeyAssignEditB[19], (KeyAssign{1, 16}));
    EXPECT_EQ(key.ChkShift[1].Value(), 1);
    // "Alt" with Ctrl ticked: bits 2 and 4.
    key.ChkCtrl[1].SetValue(1);
    key.CboKey[1].SetListIndex(15);
    EXPECT_EQ(KeyAssignEditB[19], (KeyAssign{7, 18}));
    // "No" empties the slot whatever the boxes show; its box shows nothing.
    key.CboKey[1].SetListIndex(0);
    EXPECT_EQ(KeyAssignEditB[19], (KeyAssign{0, 0}));
    EXPECT_EQ(key.CboKey[1].Text(), QString());
    // A typed name is taken at Enter in its canonical form; an unknown one empties the slot.
    key.CboKey[0].SetFocus();
    key.CboKey[0].SetText(QStringLiteral("ins"));
    Stroke(KeyTarget(key.CboKey[0]), Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    EXPECT_EQ(KeyAssignEditA[19], (KeyAssign{0, 45}));
    EXPECT_EQ(key.CboKey[0].Text(), QStringLiteral("Ins"));
    // The same key in both slots of one command is no clash.
    for (platform::CheckBox* box : {&key.ChkShift[1], &key.ChkCtrl[1], &key.ChkAlt[1]})
        box->SetValue(0);
    key.CboKey[1].SetFocus();
    key.CboKey[1].SetText(QStringLiteral("Ins"));
    Stroke(KeyTarget(key.CboKey[1]), Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    EXPECT_EQ(KeyAssignEditB[19], (KeyAssign{0, 45}));
    EXPECT_EQ(key.Message.Text(), QStringLiteral("キー設定は有効です｡"));
    key.CboKey[0].SetFocus();
    key.CboKey[0].SetText(QStringLiteral("nonsense"));
    Stroke(KeyTarget(key.CboKey[0]), Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    EXPECT_EQ(KeyAssignEditA[19], (KeyAssign{0, 0}));

    // A double click takes back every edit of this command only.
    key.ListFun.DblClick.Raise();
    EXPECT_EQ(KeyAssignEditA[19], (KeyAssign{0, 83}));
    EXPECT_EQ(KeyAssignEditB[19], (KeyAssign{0, 0}));
    EXPECT_EQ(key.CboKey[0].Text(), QStringLiteral("S"));
}

TEST_F(CompanionDialogTest, KeySlotBClashWithEmptySlotsA)
{
    Open();
    KeyAssignA[50] = {};
    KeyAssignA[51] = {};
    KeyAssignB[50] = {2, 65};
    KeyAssignB[51] = {2, 65};
    Key& key = OpenDialog(KeyForm, CompanionDialog::Key);
    key.ListFun.SetListIndex(key.CommandPosition(51));
    EXPECT_EQ(key.Message.Text(), QStringLiteral("[メモリクリア１]と競合していますので､キー設定は無効です｡"));
    EXPECT_EQ(key.JumpTarget, key.CommandPosition(50));
}

TEST_F(CompanionDialogTest, KeySearchSelectsTheCommandOfAKey)
{
    Open();
    Key& key = OpenDialog(KeyForm, CompanionDialog::Key);
    key.CmdGetKey[2].SetValue(true);
    EXPECT_EQ(KeyDialogMode, 2);
    PressOnCapture(key, Qt::Key_F1, Qt::NoModifier);
    EXPECT_EQ(key.ListFun.ListIndex(), 44);  // MEMORY1
    // Ctrl+Y is slot B of ALLCLEAR.
    PressOnCapture(key, Qt::Key_Y, Qt::ControlModifier, QStringLiteral("\x19"));
    EXPECT_EQ(key.ListFun.ListIndex(), 25);
    // A key of no command leaves the selection.
    PressOnCapture(key, Qt::Key_F12, Qt::ShiftModifier);
    EXPECT_EQ(key.ListFun.ListIndex(), 25);
}

TEST_F(CompanionDialogTest, KeyDefaultsCancelAndOk)
{
    Open();
    KeyAssignA[22] = {0, 0};  // TOPWIN without a key
    Key& key = OpenDialog(KeyForm, CompanionDialog::Key);
    key.CmdFirst.SetValue(true);
    EXPECT_EQ(KeyAssignEditA[22], (KeyAssign{0, 84}));
    EXPECT_EQ(key.ListFun.ListIndex(), 0);
    key.CmdCancel.SetValue(true);
    EXPECT_EQ(KeyAssignA[22], (KeyAssign{0, 0}));

    // OK puts a re-bound key in force: Q now types 7 on the face.
    QCoreApplication::processEvents();
    Key& again = OpenDialog(KeyForm, CompanionDialog::Key);
    again.ListFun.SetListIndex(7);  // SEVEN
    again.CmdGetKey[0].SetValue(true);
    PressOnCapture(again, Qt::Key_Q, Qt::NoModifier, QStringLiteral("q"));
    EXPECT_EQ(KeyAssignEditA[7], (KeyAssign{0, 81}));
    again.CmdOK.SetValue(true);
    EXPECT_EQ(KeyForm.Loaded(), nullptr);
    EXPECT_EQ(KeyAssignA[7], (KeyAssign{0, 81}));
    MainWindow()->PicZolveCalc.SetFocus();
    Stroke(FaceWidget(), Qt::Key_Q, Qt::NoModifier, QStringLiteral("q"));
    EXPECT_EQ(KeypadState[0].RegInp, QStringLiteral("7"));
}

// ---------------------------------------------------------------------------------------------
// Key sets.

TEST_F(CompanionDialogTest, KeySetsAreWrittenAndReadBySlot)
{
    Open();
    Key& key = OpenDialog(KeyForm, CompanionDialog::Key);
    key.CmdSave.SetValue(true);
    SelectFile& picker = *SelectFileForm.Loaded();
    EXPECT_EQ(picker.Caption(), QStringLiteral("書込む"));
    ASSERT_EQ(picker.ListFile.ListCount(), 20);
    EXPECT_EQ(picker.ListFile.List(0), QStringLiteral("ファイル０１"));
    EXPECT_EQ(picker.ListFile.List(19), QStringLiteral("ファイル２０"));
    EXPECT_EQ(picker.ListFile.ListIndex(), 0);
    EXPECT_EQ(picker.TextFileName.Text(), QStringLiteral("ファイル０１"));
    // Write the working copy, with TOPWIN on Ctrl+T, to slot 3 under a new title.
    KeyAssignEditA[22] = {2, 84};
    picker.ListFile.SetListIndex(2);
    picker.TextFileName.SetText(QStringLiteral("  仕事用  "));
    {
        // The titles and the key set go into the file in one write.
        const WriteLog log;
        Stroke(KeyTarget(picker.TextFileName), Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        EXPECT_EQ(WriteLog::Replaced(), QStringList{KeySetFile()});
    }
    EXPECT_EQ(SelectFileForm.Loaded(), nullptr);
    EXPECT_EQ(ReadIniStr(QStringLiteral("FILENAME"), QStringLiteral("FileName03"), KeySetFile(), {}),
              QStringLiteral("仕事用"));
    EXPECT_EQ(ReadIniStr(QStringLiteral("FILENAME"), QStringLiteral("FileName21"), KeySetFile(), {}),
              QStringLiteral("ファイル２１"));
    EXPECT_EQ(ReadIniStr(QStringLiteral("KEY3"), QStringLiteral("TOPWIN"), KeySetFile(), {}),
              QStringLiteral("Ctrl+T"));

    // Change the key, then read slot 3 back: the written key returns; a slot never written
    // gives the built-in keys.
    QCoreApplication::processEvents();
    KeyAssignEditA[22] = {0, 0};
    key.CmdLoad.SetValue(true);
    SelectFile& reader = *SelectFileForm.Loaded();
    EXPECT_EQ(reader.Caption(), QStringLiteral("読込む"));
    EXPECT_EQ(reader.ListFile.List(2), QStringLiteral("仕事用"));
    reader.ListFile.SetListIndex(2);
    reader.CmdOK.SetValue(true);
    EXPECT_EQ(KeyAssignEditA[22], (KeyAssign{2, 84}));
    key.Form_Activate();  // the key dialog becomes active again
    EXPECT_TRUE(key.ListFun.List(kTopWinLine).endsWith(QStringLiteral("[Ctrl+T]")));
    QCoreApplication::processEvents();
    key.CmdLoad.SetValue(true);
    SelectFileForm->ListFile.SetListIndex(4);
    SelectFileForm->CmdOK.SetValue(true);
    EXPECT_EQ(KeyAssignEditA[22], (KeyAssign{0, 84}));
    EXPECT_EQ(KeyAssignA[22], (KeyAssign{0, 84}));  // the live table is never touched
}

TEST_F(CompanionDialogTest, KeySetTitlesDefaultsAndLongTitles)
{
    WriteText(UserFolder() + QStringLiteral("Qxm_key.ini"),
              QStringLiteral("[FILENAME]\r\nFileName01=あいうえおかきくけこさしすせ\r\nFileName02=abc\r\n"));
    Open();
    Key& key = OpenDialog(KeyForm, CompanionDialog::Key);
    key.CmdLoad.SetValue(true);
    SelectFile& picker = *SelectFileForm.Loaded();
    // 28 bytes in the file: cut to 26.
    EXPECT_EQ(picker.ListFile.List(0), QStringLiteral("あいうえおかきくけこさしす"));
    EXPECT_EQ(picker.ListFile.List(1), QStringLiteral("abc"));
    // 初期化 shows all 21 default titles; Cancel writes nothing.
    picker.CmdFirst.SetValue(true);
    ASSERT_EQ(picker.ListFile.ListCount(), 21);
    EXPECT_EQ(picker.ListFile.List(0), QStringLiteral("ファイル０１"));
    EXPECT_EQ(picker.ListFile.List(20), QStringLiteral("ファイル２１"));
    picker.CmdCancel.SetValue(true);
    EXPECT_EQ(ReadIniStr(QStringLiteral("FILENAME"), QStringLiteral("FileName02"), KeySetFile(), {}),
              QStringLiteral("abc"));
    // After 初期化 the 21st slot can be written.
    QCoreApplication::processEvents();
    key.CmdSave.SetValue(true);
    SelectFileForm->CmdFirst.SetValue(true);
    SelectFileForm->ListFile.SetListIndex(20);
    SelectFileForm->ListFile.DblClick.Raise();
    EXPECT_EQ(ReadIniStr(QStringLiteral("FILENAME"), QStringLiteral("FileName02"), KeySetFile(), {}),
              QStringLiteral("ファイル０２"));
    EXPECT_FALSE(ReadIniStr(QStringLiteral("KEY21"), QStringLiteral("ZERO"), KeySetFile(), {}).isEmpty());
    // Closing the key dialog closes the slot window.
    key.CmdLoad.SetValue(true);
    ASSERT_NE(SelectFileForm.Loaded(), nullptr);
    key.CmdCancel.SetValue(true);
    EXPECT_EQ(SelectFileForm.Loaded(), nullptr);
}
