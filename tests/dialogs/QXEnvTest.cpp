// The settings dialog " 環境設定": its lists per base, its layout on both faces, the toggles and
// the tax rate, initialise and cancel, and what OK writes back, saves and applies.
#include <QFile>
#include <cstring>

#include "common/CalcWindow.h"
#include "common/IniAccess.h"
#include "common/Settings.h"
#include "common/services/FaceServices.h"
#include "dialogs/DialogFixture.h"
#include "dialogs/QXEnv.h"
#include "editing/CommandProcedures.h"
#include "keypad/Keypad.h"
#include "platform/runtime/FileAccess.h"
#include "platform/shell/Dialogs.h"
#include "support/PlantedLinks.h"
#include "support/WriteCalls.h"

namespace {

class SettingsDialog : public DialogFixture {
protected:
    QXEnv& OpenEnv()
    {
        ShowEnvDialog();
        QXEnv* env = QXEnvForm.Loaded();
        EXPECT_NE(env, nullptr);
        return *env;
    }
    static QStringList Items(platform::ComboBox& combo)
    {
        QStringList items;
        for (int i = 0; i < combo.ListCount(); ++i)
            items << combo.List(i);
        return items;
    }
    // Activates the dialog again after the user went back to the main window.
    static void Reactivate(QXEnv& env)
    {
        MainForm->SetFocus();
        env.SetFocus();
        env.Activate.Raise();
    }
};

TEST_F(SettingsDialog, ListsFollowTheBaseOfTheCalculator)
{
    Start(QStringLiteral("CalcMode=0\r\n"));
    QXEnv& env = OpenEnv();
    EXPECT_EQ(env.Caption(), QStringLiteral(" 環境設定"));
    EXPECT_EQ(env.CboIntIn.ListCount(), 64);
    EXPECT_EQ(env.CboIntOut.List(0), QStringLiteral("１桁"));
    EXPECT_EQ(env.CboIntOut.List(63), QStringLiteral("64桁"));
    EXPECT_EQ(Items(env.CboDecIn), QStringList{QStringLiteral("０桁")});
    EXPECT_EQ(Items(env.CboDecOut), QStringList{QStringLiteral("０桁")});
    EXPECT_FALSE(env.CboOutResult.Enabled());
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(env.OptTimeMode[i].Visible());
    EXPECT_EQ(env.CboIntIn.Text(), QStringLiteral("32桁"));
}

TEST_F(SettingsDialog, DecimalDefaultsShowTwelveDigitsAndGroupsOfThree)
{
    Start(QStringLiteral("CalcMode=2\r\n"));
    QXEnv& env = OpenEnv();
    EXPECT_EQ(env.CboIntIn.ListIndex(), 11);
    EXPECT_EQ(env.CboIntIn.Text(), QStringLiteral("12桁"));
    EXPECT_EQ(env.CboIntOut.Text(), QStringLiteral("12桁"));
    EXPECT_EQ(env.CboDecIn.ListIndex(), 12);
    EXPECT_EQ(env.CboDecOut.Text(), QStringLiteral("12桁"));
    EXPECT_EQ(env.CboIntIn.ListCount(), 20);
    EXPECT_EQ(env.CboDecIn.ListCount(), 15);
    EXPECT_EQ(env.CboCmaFig.Text(), QStringLiteral("３桁"));
    EXPECT_TRUE(env.CboOutResult.Enabled());
    EXPECT_EQ(env.CboCsr.Text(), QStringLiteral("静止表示"));
    EXPECT_EQ(env.CmdCmaEnbl.Caption(), QStringLiteral("する"));
    EXPECT_EQ(env.CmdCmaForm.Caption(), QStringLiteral("下"));
    EXPECT_EQ(env.LblTaxRate.Caption(), QStringLiteral("１０"));
    EXPECT_EQ(env.CmdBarVsbl[0].Caption(), QStringLiteral("○"));
}

TEST_F(SettingsDialog, TimeModeShowsTheTimeLevelAndLocksTheDigitLists)
{
    Start(QStringLiteral("CalcMode=4\r\nTimeMode=1\r\n"));
    QXEnv& env = OpenEnv();
    EXPECT_EQ(env.LblPause.Caption(), QStringLiteral("時間表示"));
    EXPECT_FALSE(env.CmdCmaEnbl.Visible());
    EXPECT_FALSE(env.CboCmaFig.Visible());
    EXPECT_FALSE(env.CmdCmaForm.Visible());
    for (platform::ComboBox* combo : {&env.CboIntIn, &env.CboIntOut, &env.CboDecIn, &env.CboDecOut}) {
        EXPECT_FALSE(combo->Enabled());
        EXPECT_EQ(combo->Text(), QStringLiteral("28桁"));
    }
    EXPECT_FALSE(env.CboOutResult.Enabled());
    const QString captions[] = {QStringLiteral("秒"), QStringLiteral("分"), QStringLiteral("時"), QStringLiteral("日")};
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(env.OptTimeMode[i].Visible());
        EXPECT_EQ(env.OptTimeMode[i].Caption(), captions[i]);
    }
    EXPECT_TRUE(env.LblTimeHint.Visible());
    EXPECT_TRUE(env.OptTimeMode[1].Value());
}

// Whether a control shows its whole caption in its rectangle: a wrapping label within its
// height at its width (the last line's room below the baseline may be cut: these captions have
// nothing there), any other control at least as large as the size its content asks for.
bool ShowsWholeCaption(platform::Control& control)
{
    QWidget* w = control.Widget();
    if (!w)
        return false;
    if (w->hasHeightForWidth())
        return w->heightForWidth(w->width()) <= w->height() + w->fontMetrics().descent();
    const QSize wanted = w->sizeHint();
    return wanted.width() <= w->width() && wanted.height() <= w->height();
}

TEST_F(SettingsDialog, TheTimeLevelsAndTheirHintShowTheirWholeCaptionsOnBothFaces)
{
    for (const bool fixed : {false, true}) {
        SCOPED_TRACE(fixed ? "fixed face" : "skinned face");
        if (fixed)
            Restart(true);
        else
            Start(QStringLiteral("CalcMode=4\r\nTimeMode=1\r\n"));
        QXEnv& env = OpenEnv();
        for (int i = 0; i < 4; ++i) {
            EXPECT_TRUE(ShowsWholeCaption(env.OptTimeMode[i])) << env.OptTimeMode[i].Caption().toStdString();
        }
        EXPECT_TRUE(ShowsWholeCaption(env.LblTimeHint));
        // A press anywhere on a small square chooses its level.
        ClickOn(env.OptTimeMode[3]);
        EXPECT_TRUE(env.OptTimeMode[3].Value());
        EXPECT_FALSE(env.OptTimeMode[1].Value());
        EXPECT_EQ(env.EnvCopy.Copy.EnvSlot[Slot::TimeMode], 3);
        platform::Unload(env);
    }
}

TEST_F(SettingsDialog, LayoutOnBothFaces)
{
    Start();
    QXEnv& skinned = OpenEnv();
    // The client area has its size to the pixel, whatever frame the window has.
    EXPECT_NEAR(skinned.ScaleWidth(), 6255, 15);
    EXPECT_NEAR(skinned.ScaleHeight(), 6455, 15);
    // The time options stand in one row, 26 twips apart, from 日 at the left to 秒 at the right.
    EXPECT_DOUBLE_EQ(skinned.OptTimeMode[3].Left(), 2716);
    for (int i = 2; i >= 0; --i) {
        EXPECT_DOUBLE_EQ(skinned.OptTimeMode[i].Top(), 2490);
        EXPECT_DOUBLE_EQ(skinned.OptTimeMode[i].Left(),
                         skinned.OptTimeMode[i + 1].Left() + skinned.OptTimeMode[i + 1].Width() + 26);
    }
    EXPECT_EQ(skinned.OkButton.Key.FontSize, 14) << "81 x 29 pixels";
    EXPECT_DOUBLE_EQ(skinned.CmdCancel.FontSize(), 14.25);
    platform::Unload(skinned);

    Restart(true);
    QXEnv& fixed = OpenEnv();
    EXPECT_DOUBLE_EQ(fixed.ScaleWidth(), 416 * 15);
    EXPECT_DOUBLE_EQ(fixed.ScaleHeight(), 422 * 15);
    EXPECT_DOUBLE_EQ(fixed.CmdCancel.FontSize(), 14);
    EXPECT_DOUBLE_EQ(fixed.CboCsr.FontSize(), 13);
    EXPECT_DOUBLE_EQ(fixed.LblTimeHint.FontSize(), 9);
    EXPECT_DOUBLE_EQ(fixed.ImgOK.Left(), 30 * 15);
    EXPECT_DOUBLE_EQ(fixed.Shape[7].Top(), (122 + 36 * 7) * 15);
    EXPECT_EQ(fixed.OkButton.Key.FontSize, 14);
}

TEST_F(SettingsDialog, TogglesStepTheirValueInTheCurrentColumnOnly)
{
    Start(QStringLiteral("CalcMode=3\r\n"));
    QXEnv& env = OpenEnv();
    const EnvBlockRecord before = env.EnvCopy.Copy;
    ClickOn(env.CmdCmaEnbl);
    EXPECT_EQ(env.CmdCmaEnbl.Caption(), QStringLiteral("しない"));
    EXPECT_EQ(env.EnvCopy.Copy.EnvSlot[Slot::CmaEnbl + 3], 0);
    ClickOn(env.CmdCmaEnbl);
    EXPECT_EQ(env.CmdCmaEnbl.Caption(), QStringLiteral("する"));
    ClickOn(env.CmdCmaForm);
    EXPECT_EQ(env.CmdCmaForm.Caption(), QStringLiteral("上"));
    EXPECT_EQ(env.EnvCopy.Copy.EnvSlot[Slot::CmaForm + 3], 1);
    for (int base : {0, 1, 2, 4})
        EXPECT_EQ(env.EnvCopy.Copy.EnvSlot[Slot::CmaForm + base], before.EnvSlot[Slot::CmaForm + base]);
    EXPECT_EQ(CmaForm[3], 0) << "the live settings wait for OK";
}

TEST_F(SettingsDialog, TaxRateShowsInFullWidthDigits)
{
    Start();
    QXEnv& env = OpenEnv();
    env.HScrTaxRate.SetValue(0);
    EXPECT_EQ(env.LblTaxRate.Caption(), QStringLiteral("０"));
    env.HScrTaxRate.SetValue(99);
    EXPECT_EQ(env.LblTaxRate.Caption(), QStringLiteral("９９"));
    EXPECT_EQ(env.EnvCopy.Copy.TaxRate, 99);
}

TEST_F(SettingsDialog, ACombinationBoxTakesAChoiceOnlyWhileItHasTheFocus)
{
    Start(QStringLiteral("CalcMode=2\r\n"));
    QXEnv& env = OpenEnv();
    EXPECT_TRUE(env.CboCsr.Locked());
    env.CboCsr.SetFocus();
    EXPECT_FALSE(env.CboCsr.Locked());
    Key(env.CboCsr, Qt::Key_Down);
    EXPECT_EQ(env.EnvCopy.Copy.Csr, 2);
    env.CmdCancel.SetFocus();
    EXPECT_TRUE(env.CboCsr.Locked());
    Key(env.CboCsr, Qt::Key_Up);
    EXPECT_EQ(env.EnvCopy.Copy.Csr, 2);
}

TEST_F(SettingsDialog, InitialiseThenCancelChangesNothing)
{
    Start(QStringLiteral("Save=1\r\nCalcMode=2\r\nTaxRate=8\r\nBarUp=1\r\nTimeMode=3\r\n"));
    const EnvBlockRecord live = EnvBlock;
    const QString settings = ReadText(folders.UserIni());
    QXEnv& env = OpenEnv();
    ClickOn(env.CmdFirst);
    EXPECT_EQ(env.EnvCopy.Copy.TaxRate, 10);
    EXPECT_EQ(env.EnvCopy.Copy.EnvSlot[Slot::TimeMode], 3) << "the time level is not a default";
    EXPECT_EQ(env.EnvCopy.Copy.BarUp, 1) << "an open panel stays open";
    ClickOn(env.CmdCancel);
    EXPECT_FALSE(QXEnvForm.IsLoaded());
    EXPECT_EQ(std::memcmp(&live, &EnvBlock, sizeof live), 0);
    EXPECT_EQ(ReadText(folders.UserIni()), settings);
}

TEST_F(SettingsDialog, OkWritesTheChangesSavesThemAndClosesHiddenPanels)
{
    Start(QStringLiteral("Save=1\r\nCalcMode=2\r\nBarUp=1\r\nBarLeft=1\r\n"));
    QXEnv& env = OpenEnv();
    env.HScrTaxRate.SetValue(8);
    ClickOn(env.CmdBarVsbl[0]);
    EXPECT_EQ(env.CmdBarVsbl[0].Caption(), QStringLiteral("×"));
    env.CboIntOut.SetFocus();
    env.CboIntOut.SetListIndex(15);
    env.ImgOK.SetFocus();
    Enter(env.ImgOK);
    QCoreApplication::processEvents();
    EXPECT_FALSE(QXEnvForm.IsLoaded());
    EXPECT_EQ(TaxRate, 8);
    EXPECT_EQ(IntOut[2], 16);
    EXPECT_EQ(BarUpVsbl, 0);
    EXPECT_EQ(BarUp, 0) << "a panel that may not be open is closed";
    EXPECT_EQ(BarLeft, 1);
    EXPECT_EQ(ReadIniInt(QStringLiteral("ENVIRONMENT"), QStringLiteral("TaxRate"), -1, folders.UserIni()), 8);
    EXPECT_EQ(ReadIniInt(QStringLiteral("DEC"), QStringLiteral("IntOut"), -1, folders.UserIni()), 16);

    // Made available again, the panel does not open by itself.
    QXEnv& again = OpenEnv();
    ClickOn(again.CmdBarVsbl[0]);
    again.ImgOK.SetFocus();
    Enter(again.ImgOK);
    EXPECT_EQ(BarUpVsbl, 1);
    EXPECT_EQ(BarUp, 0);
}

TEST_F(SettingsDialog, OkWithSavingOffWritesOnlyThatKey)
{
    Start(QStringLiteral("Save=1\r\nUsbProfile=0\r\n"));
    QFile::remove(folders.UserIni());
    QXEnv& env = OpenEnv();
    ClickOn(env.CmdSave);
    EXPECT_EQ(env.CmdSave.Caption(), QStringLiteral("しない"));
    env.HScrTaxRate.SetValue(5);
    env.ImgOK.SetFocus();
    Enter(env.ImgOK);
    EXPECT_EQ(Save, 0);
    EXPECT_EQ(TaxRate, 5) << "committed for the rest of the run";
    EXPECT_EQ(IniFileEntries(folders.UserIni()), QStringList{QStringLiteral("[ENVIRONMENT] Save=0")});
    EXPECT_FALSE(QFile::exists(folders.ProgramIni())) << "UsbProfile is not written";
}

// OK writes each settings file once with all its keys: in per-user use the per-user file (its Save
// key and the settings) and the program folder's file (UsbProfile); in portable use the program
// folder's file (UsbProfile and the settings) and the per-user file (Save).
TEST_F(SettingsDialog, OkWritesEachSettingsFileOnce)
{
    for (const bool portable : {false, true}) {
        SCOPED_TRACE(portable ? "portable" : "per user");
        Start(QStringLiteral("TaxRate=8\r\n"));  // saving on by default; the key is written
        QFile::remove(folders.ProgramIni());
        UsbProfile = portable ? 1 : 0;
        QXEnv& env = OpenEnv();
        env.HScrTaxRate.SetValue(5);
        {
            const WriteLog log;
            env.ImgOK.SetFocus();
            Enter(env.ImgOK);
            EXPECT_EQ(WriteLog::Replaced(), portable ? QStringList({folders.ProgramIni(), folders.UserIni()})
                                                     : QStringList({folders.UserIni(), folders.ProgramIni()}));
        }
        EXPECT_FALSE(QXEnvForm.IsLoaded());
        const QString settings = portable ? folders.ProgramIni() : folders.UserIni();
        EXPECT_EQ(ReadIniInt(QStringLiteral("ENVIRONMENT"), QStringLiteral("TaxRate"), -1, settings), 5);
        EXPECT_EQ(ReadIniInt(QStringLiteral("ENVIRONMENT"), QStringLiteral("Save"), -1, folders.UserIni()), 1);
        EXPECT_EQ(ReadIniInt(QStringLiteral("ENVIRONMENT"), QStringLiteral("UsbProfile"), -1, folders.ProgramIni()),
                  UsbProfile);
        UsbProfile = 0;
        platform::Unload(*MainForm);
    }
}

// OK leaves another user's settings file in a program folder others may write into as it is,
// byte for byte and theirs: it reads as no file, which says UsbProfile=0 already, and what the
// start said of it (that it is left as it is) holds. The settings are saved in the user's own
// folder. (Run as root, the test acts as a third user beside root and nobody.)
TEST_F(SettingsDialog, OkLeavesAnotherUsersFileInASharedProgramFolder)
{
    OtherUsersFiles scene;
    if (!scene.Unavailable().empty()) GTEST_SKIP() << scene.Unavailable();
    const QByteArray theirs = "[ENVIRONMENT]\r\nWindowStyle=3\r\n";
    ASSERT_EQ(::chown(QFile::encodeName(folders.program.path()).constData(), 0, 0), 0);
    ASSERT_TRUE(OpenToOthers(folders.program.path()));
    ASSERT_TRUE(PlantFile(folders.ProgramIni(), theirs, 0666, scene.Other()));
    Start(QStringLiteral("Save=1\r\nTaxRate=8\r\n"));
    QXEnv& env = OpenEnv();
    env.HScrTaxRate.SetValue(5);
    env.ImgOK.SetFocus();
    Enter(env.ImgOK);
    EXPECT_FALSE(QXEnvForm.IsLoaded());
    EXPECT_EQ(ReadText(folders.ProgramIni()).toUtf8(), theirs);
    EXPECT_EQ(OwnerAndMode(folders.ProgramIni()), std::make_pair(scene.Other().uid, mode_t(0666)));
    EXPECT_EQ(scene.told, QStringList{platform::SetAsideText(folders.ProgramIni(), scene.Other().uid, false,
                                                              platform::SetAsideFate::LeftAsItIs)});
    EXPECT_EQ(ReadIniInt(QStringLiteral("ENVIRONMENT"), QStringLiteral("TaxRate"), -1, folders.UserIni()), 5);
}

// OK tells at once, in a message box (the message line is in the upper panel, which may be closed),
// a settings file it could not write (which keeps what it held); the program folder's file, which
// in per-user use only says what a missing file says, is no loss, and nothing is told of it.
TEST_F(SettingsDialog, OkTellsTheSettingsFileItCouldNotWrite)
{
    for (const bool perUserFile : {true, false}) {
        SCOPED_TRACE(perUserFile ? "the per-user file" : "the program folder's file");
        Start(QStringLiteral("Save=1\r\nTaxRate=8\r\n"));
        QFile::remove(folders.ProgramIni());
        const QString held = ReadText(folders.UserIni());
        MainWindowHooks().SetTxtMessageText(QString());
        QXEnv& env = OpenEnv();
        env.HScrTaxRate.SetValue(5);
        platform::shell::answers::Clear();
        {
            const RenameFault refused(QFile::encodeName(perUserFile ? folders.UserIni() : folders.ProgramIni()));
            env.ImgOK.SetFocus();
            Enter(env.ImgOK);
        }
        EXPECT_FALSE(QXEnvForm.IsLoaded());
        EXPECT_EQ(TaxRate, 5);
        const auto& told = platform::shell::answers::Log();
        EXPECT_EQ(MainWindowHooks().TxtMessageText(), QString());
        if (perUserFile) {
            ASSERT_EQ(told.size(), 1u);
            EXPECT_EQ(told[0].text, QStringLiteral("ファイル[Zolvecal.ini]に書き込めませんでした。"));
            EXPECT_EQ(told[0].title, QStringLiteral("ゾルベ電卓"));
            EXPECT_EQ(ReadText(folders.UserIni()), held);
        } else {
            EXPECT_TRUE(told.empty());
            EXPECT_FALSE(QFile::exists(folders.ProgramIni()));
            EXPECT_EQ(ReadIniInt(QStringLiteral("ENVIRONMENT"), QStringLiteral("TaxRate"), -1, folders.UserIni()), 5);
        }
        platform::Unload(*MainForm);
    }
}

TEST_F(SettingsDialog, EnterReleasedWithoutAPressOnOkDoesNothing)
{
    Start(QStringLiteral("Save=1\r\n"));
    QXEnv& env = OpenEnv();
    env.HScrTaxRate.SetValue(3);
    env.ImgOK.SetFocus();
    // The release of the Enter that chose the menu item reaches the dialog.
    int16_t enter = 13;
    env.ImgOK.KeyUp.Raise(enter, 0);
    EXPECT_TRUE(QXEnvForm.IsLoaded());
    EXPECT_EQ(TaxRate, 10);
    Enter(env.ImgOK);
    EXPECT_FALSE(QXEnvForm.IsLoaded());
    EXPECT_EQ(TaxRate, 3);
}

TEST_F(SettingsDialog, ChangesMadeElsewhereWhileTheDialogIsOpenSurviveItsOk)
{
    Start(QStringLiteral("CalcMode=2\r\nTop=0\r\nDirectInput=0\r\n"));
    QXEnv& env = OpenEnv();
    env.HScrTaxRate.SetValue(7);
    // The user goes back to the main window and switches to HEX by key, turns direct input on and
    // keeps the window on top.
    RunKeyCommand(101);
    DirectInput = 1;
    Top = 1;
    ASSERT_EQ(CalcMode, 3);
    env.ImgOK.SetFocus();
    Enter(env.ImgOK);
    EXPECT_EQ(TaxRate, 7);
    EXPECT_EQ(CalcMode, 3);
    EXPECT_EQ(DirectInput, 1);
    EXPECT_EQ(Top, 1);
}

TEST_F(SettingsDialog, ABaseSwitchedWhileOpenGetsItsOwnListsAndRanges)
{
    Start(QStringLiteral("CalcMode=0\r\n"));
    QXEnv& env = OpenEnv();
    env.CboIntIn.SetFocus();
    env.CboIntIn.SetListIndex(63);
    EXPECT_EQ(env.EnvCopy.Copy.EnvSlot[Slot::IntIn + 0], 64);
    RunKeyCommand(100);  // DEC
    ASSERT_EQ(CalcMode, 2);
    Reactivate(env);
    EXPECT_EQ(env.CboIntIn.ListCount(), 20) << "the lists are those of DEC now";
    EXPECT_EQ(env.CboIntIn.Text(), QStringLiteral("12桁"));
    EXPECT_EQ(env.CboDecIn.ListCount(), 15);
    env.CboIntIn.SetFocus();
    env.CboIntIn.SetListIndex(19);
    env.ImgOK.SetFocus();
    Enter(env.ImgOK);
    EXPECT_EQ(IntIn[0], 64) << "the BIN choice made before";
    EXPECT_EQ(IntIn[2], 20);

    // A value outside its base's range never reaches the live settings.
    QXEnv& again = OpenEnv();
    again.EnvCopy.Copy.EnvSlot[Slot::IntOut + 2] = 64;
    again.EnvCopy.Copy.EnvSlot[Slot::DecOut + 3] = 9;
    again.ImgOK.SetFocus();
    Enter(again.ImgOK);
    EXPECT_EQ(IntOut[2], 20);
    EXPECT_EQ(DecOut[3], 0);
}

TEST_F(SettingsDialog, AnUnsavedTimeLevelSurvivesAReactivation)
{
    Start(QStringLiteral("CalcMode=4\r\nTimeMode=2\r\n"));
    QXEnv& env = OpenEnv();
    ClickOn(env.OptTimeMode[0]);
    EXPECT_EQ(env.EnvCopy.Copy.EnvSlot[Slot::TimeMode], 0);
    Reactivate(env);
    EXPECT_TRUE(env.OptTimeMode[0].Value());
    EXPECT_EQ(env.EnvCopy.Copy.EnvSlot[Slot::TimeMode], 0);
    env.ImgOK.SetFocus();
    Enter(env.ImgOK);
    EXPECT_EQ(TimeMode, 0);
}

TEST_F(SettingsDialog, AGuestRunWritesNoSettingsFile)
{
    Start(QStringLiteral("Save=1\r\n"));
    GuestMode = 1;
    QFile::remove(folders.UserIni());
    QXEnv& env = OpenEnv();
    env.HScrTaxRate.SetValue(4);
    env.ImgOK.SetFocus();
    Enter(env.ImgOK);
    EXPECT_EQ(TaxRate, 4);
    EXPECT_FALSE(QFile::exists(folders.UserIni()));
    EXPECT_FALSE(QFile::exists(folders.ProgramIni()));
}

TEST_F(SettingsDialog, SettingsThatCannotGoToTheProgramFolderGoToThePerUserFile)
{
    Start(QStringLiteral("Save=1\r\n"));
    // The program folder cannot take files.
    SetProgramFolder(folders.program.path() + QStringLiteral("/missing/folder"));
    UsbProfile = 1;
    QXEnv& env = OpenEnv();
    env.HScrTaxRate.SetValue(6);
    env.ImgOK.SetFocus();
    Enter(env.ImgOK);
    EXPECT_EQ(UsbProfile, 0);
    EXPECT_EQ(ActiveDataFolder(), UserDataFolder());
    EXPECT_EQ(ReadIniInt(QStringLiteral("ENVIRONMENT"), QStringLiteral("TaxRate"), -1, folders.UserIni()), 6);
    EXPECT_TRUE(MainWindowHooks().TxtMessageText().contains(QStringLiteral("ユーザーフォルダ")));
}

TEST_F(SettingsDialog, APressOnTheFaceClosesTheDialogWithoutCommitting)
{
    Start();
    QXEnv& env = OpenEnv();
    env.HScrTaxRate.SetValue(42);
    ASSERT_EQ(PopupActivated, 1);
    FaceHooks().UnloadSubForms();
    EXPECT_FALSE(QXEnvForm.IsLoaded());
    EXPECT_EQ(TaxRate, 10);
}

TEST_F(SettingsDialog, ThePointerSettingTwoShowsTheProgramsArrow)
{
    Start(QStringLiteral("MousePointer=2\r\n"));
    EXPECT_EQ(OpenEnv().MousePointer(), 99);
    platform::Unload(*QXEnvForm.Loaded());
    MousePointer = 1;
    EXPECT_EQ(OpenEnv().MousePointer(), 0);
}

TEST_F(SettingsDialog, TheKeyCommandOpensItBesideTheFace)
{
    Start();
    RunKeyCommand(119);
    QXEnv* env = QXEnvForm.Loaded();
    ASSERT_NE(env, nullptr);
    EXPECT_TRUE(env->Visible());
}

}  // namespace
