// The environment dialog: its pages, its controls and what OK applies.
#include "DialogFixture.h"

#include <QStorageInfo>
#include <cstring>

#include "common/IniAccess.h"
#include "companion/core/CalculatorCore.h"
#include "support/WriteCalls.h"

using namespace companion;

namespace {

// The "-" is what a missing key reads as, so a check against "0" or "1" cannot pass just because
// the key is absent.
QString EnvKey(const QString& file, const char* key)
{
    return ReadIniStr(QStringLiteral("ENVIRONMENT"), QString::fromLatin1(key), file, QStringLiteral("-"));
}

}  // namespace

// Three controls show one page number and each must pull the other two along. EnvPage and the
// scroll bar count from 0 while the tab strip counts from 1, so page 6 is tab 7. Whoever changes
// one of the handlers has to keep that offset of one in both directions.
TEST_F(CompanionDialogTest, EnvPagesFollowTheButtonTheTabsAndTheBar)
{
    Open();
    Env& env = OpenDialog(EnvForm, CompanionDialog::Env);
    EXPECT_EQ(EnvPage, 0);
    EXPECT_TRUE(env.FraPage[0].Visible());
    EXPECT_EQ(env.CmdPage.Caption(), QStringLiteral("ﾍﾟｰｼﾞ1"));
    EXPECT_EQ(env.TabStrip2.TabCount(), 8);
    EXPECT_EQ(env.TabStrip2.TabCaption(4), QStringLiteral("ﾕｰｻﾞｰｲﾝﾀｰﾌｪｲｽ"));
    // The tab strip reaches from the top to 88 twips above the version label.
    EXPECT_EQ(env.TabStrip2.Top() + env.TabStrip2.Height(), env.LblVer[0].Top() - 88);

    env.TabStrip2.SetSelectedIndex(7);  // as a click on "ｻｳﾝﾄﾞ"
    EXPECT_EQ(EnvPage, 6);
    EXPECT_EQ(env.HscrPage.Value(), 6);
    EXPECT_TRUE(env.FraPage[6].Visible());
    EXPECT_FALSE(env.FraPage[0].Visible());
    // Now the bar leads: value 7 is the last of the eight pages, so the tab must become 8 and the
    // caption must end in 8.
    env.HscrPage.SetValue(7);
    EXPECT_EQ(env.TabStrip2.SelectedIndex(), 8);
    EXPECT_EQ(env.CmdPage.Caption(), QStringLiteral("ﾍﾟｰｼﾞ8"));
    // The button on the last page goes round to the first; the tab and the bar follow.
    env.CmdPage.SetValue(true);
    EXPECT_EQ(EnvPage, 0);
    EXPECT_EQ(env.TabStrip2.SelectedIndex(), 1);
    EXPECT_EQ(env.HscrPage.Value(), 0);
    EXPECT_EQ(env.CmdPage.Caption(), QStringLiteral("ﾍﾟｰｼﾞ1"));
    // Page 0 is left out because it is the one on show; the index is printed so that a failure
    // names the frame that stayed visible.
    for (int i = 1; i < 8; ++i)
        EXPECT_FALSE(env.FraPage[i].Visible()) << i;
}

// The dialog works on EnvCopy, and EnvSettings must stay as it was until OK. Each step here
// changes a control, then looks at the copy.
TEST_F(CompanionDialogTest, EnvControlsEditTheCopyOnly)
{
    Open(QStringLiteral("TaxRate=10\r\nSound=0\r\n"));
    Env& env = OpenDialog(EnvForm, CompanionDialog::Env);
    EXPECT_EQ(env.LblTaxRate.Caption(), QStringLiteral("１０"));
    env.HScrTaxRate.SetValue(8);
    EXPECT_EQ(env.LblTaxRate.Caption(), QStringLiteral("８"));
    EXPECT_EQ(env.EnvCopy.TaxRate, 8);
    EXPECT_EQ(EnvSettings.TaxRate, 10);

    // The two "end sound" boxes are one setting.
    env.ChkSoundEnd[1].SetValue(1);
    // Each box of a pair must follow the other. In the copy, "end" is the bit 4, "no stop" 128 and
    // "begin" 1, so the three together make 133.
    EXPECT_EQ(env.ChkSoundEnd[0].Value(), 1);
    EXPECT_EQ(env.EnvCopy.Sound, 4);
    env.ChkSoundNostop.SetValue(1);
    env.ChkSoundBegin[0].SetValue(1);
    EXPECT_EQ(env.ChkSoundBegin[1].Value(), 1);
    EXPECT_EQ(env.EnvCopy.Sound, 4 + 128 + 1);
    // Clearing a sound box keeps only the low eight bits besides clearing its own.
    env.EnvCopy.Sound = int16_t(0x100 | 4 | 1);
    // The copy was set to 0x105 behind the controls' backs. Keeping the low eight bits gives 5,
    // and taking away 4 leaves 1. The "no stop" box is still checked here, yet 128 does not come
    // back: the new value is worked out from the copy, not gathered from the boxes.
    env.ChkSoundEnd[0].SetValue(0);
    EXPECT_EQ(env.ChkSoundEnd[1].Value(), 0);
    EXPECT_EQ(env.EnvCopy.Sound, 1);

    // The button switches between 0 and 1, and its caption names the place now held in the copy: 1
    // is "上", 0 is "下".
    env.CmdToolbarPlace.SetValue(true);
    EXPECT_EQ(env.EnvCopy.ToolbarPlace, 1);
    EXPECT_EQ(env.CmdToolbarPlace.Caption(), QStringLiteral("上"));
    env.CmdToolbarPlace.SetValue(true);
    EXPECT_EQ(env.EnvCopy.ToolbarPlace, 0);
    EXPECT_EQ(env.CmdToolbarPlace.Caption(), QStringLiteral("下"));

    // Defaults, then Cancel: nothing changes.
    const EnvSettingsRecord before = EnvSettings;
    env.CmdFirst.SetValue(true);
    EXPECT_EQ(env.EnvCopy.TaxRate, 10);
    env.CmdCancel.SetValue(true);
    EXPECT_EQ(EnvForm.Loaded(), nullptr);
    // Comparing the raw bytes covers the whole record without naming its fields. It suits only a
    // record of plain values; a member that owns memory elsewhere would be compared by its
    // pointer.
    EXPECT_EQ(std::memcmp(&before, &EnvSettings, sizeof before), 0);
}

TEST_F(CompanionDialogTest, EnvShowsOutOfRangeSettingsWithoutTouchingThem)
{
    // A quick start keeps settings as the file has them.
    SetCompanionCommandLine(QStringLiteral("/QUICK"));
    Open(QStringLiteral("ToolbarPlace=9\r\nTaxRate=150\r\nCaptionVsbl=1\r\nHintVsbl=5\r\n"));
    // These two make sure the odd values got through the start unchanged. Had they been corrected
    // on reading, the checks below would prove nothing.
    ASSERT_EQ(EnvSettings.ToolbarPlace, 9);
    ASSERT_EQ(EnvSettings.TaxRate, 150);
    Env& env = OpenDialog(EnvForm, CompanionDialog::Env);
    EXPECT_EQ(env.CmdToolbarPlace.Caption(), QStringLiteral("上"));
    // The bar stops at 99 although the setting is 150. Filling the controls must not run the
    // handlers' write into the copy, or the 150 expected below would have become 99 just by
    // opening the dialog.
    EXPECT_EQ(env.HScrTaxRate.Value(), 99);
    EXPECT_EQ(env.LblTaxRate.Caption(), QStringLiteral("９９"));
    EXPECT_EQ(env.ChkHintVsbl.Value(), 1);
    EXPECT_EQ(env.EnvCopy.ToolbarPlace, 9);
    EXPECT_EQ(env.EnvCopy.TaxRate, 150);
    EXPECT_EQ(env.EnvCopy.HintVsbl, 5);
    // What the user changes is taken as shown.
    env.CmdToolbarPlace.SetValue(true);
    // The 9 was shown as "上", the caption of 1, so one press leads to "下", which is 0.
    EXPECT_EQ(env.EnvCopy.ToolbarPlace, 0);
}

TEST_F(CompanionDialogTest, EnvOkWithNothingChanged)
{
    ZolveCalc& main = Open(QStringLiteral("Save=1\r\nRestore=0\r\nMenuVsbl=1\r\n"));
    main.Show();
    QCoreApplication::processEvents();
    // The Save and Restore keys are rewritten by OK even when nothing changed, in one write.
    WriteSettings(QStringLiteral("TaxRate=7\r\n"));
    Env& env = OpenDialog(EnvForm, CompanionDialog::Env);
    {
        // The log lives only inside these braces, around the press of OK. The settings file must
        // be listed exactly once; a separate replacement for each key would list it twice.
        const WriteLog log;
        env.CmdOK.SetValue(true);
        EXPECT_EQ(WriteLog::Replaced(), QStringList{Ini()});
    }
    EXPECT_EQ(EnvForm.Loaded(), nullptr);
    EXPECT_EQ(MainWindow(), &main);  // not reloaded
    EXPECT_EQ(EnvKey(Ini(), "Save"), QStringLiteral("1"));
    EXPECT_EQ(EnvKey(Ini(), "Restore"), QStringLiteral("0"));
    // The 7 was put into the file after the program had read its settings, so the running program
    // does not hold it. It survives only if OK leaves alone the keys that were not changed.
    EXPECT_EQ(EnvKey(Ini(), "TaxRate"), QStringLiteral("7"));
    EXPECT_TRUE(main.MnuEdit.Visible());
    // Neither count can be negative, so a sum of 0 means that no icon was added and none removed.
    EXPECT_EQ(tray.adds + tray.removes, 0);
}

TEST_F(CompanionDialogTest, EnvOkAppliesTheCopy)
{
    ZolveCalc& main = Open(QStringLiteral("CmaEnbl=1\r\nCmaFormula=1\r\nMenuVsbl=1\r\nToolbarVsbl=0\r\n"));
    main.Show();
    QCoreApplication::processEvents();
    // Types 2+3*4. With priority on, the product comes first and the result is 2+12=14. Once the
    // dialog turns priority off, the same formula runs from left to right: 5*4=20. The two results
    // differ, which shows that OK really evaluates again.
    for (const char* key : {"2", "+", "3", "*", "4"})
        Pad(FaceWidget(), key[0] == '+' ? Qt::Key_Plus : key[0] == '*' ? Qt::Key_Asterisk : Qt::Key_0 + (key[0] - '0'),
            QString::fromLatin1(key));
    Stroke(FaceWidget(), Qt::Key_Return);
    ASSERT_EQ(KeypadState[0].RegMem, QStringLiteral("14"));
    main.CboFormula.AddItem(QStringLiteral("1,234 + 5"));
    Env& env = OpenDialog(EnvForm, CompanionDialog::Env);
    // Only CmaEnbl is cleared; CmaFormula keeps the 1 from the file. The separators must still
    // vanish from the history.
    env.ChkCmaEnbl.SetValue(0);
    env.ChkMenuVsbl.SetValue(0);
    env.ChkToolBarVsbl.SetValue(1);
    env.ChkPriority.SetValue(0);
    env.CmdOK.SetValue(true);
    EXPECT_EQ(EnvSettings.CmaEnbl, 0);
    EXPECT_EQ(EnvSettings.Priority, 0);
    // The formula is evaluated again under the new settings.
    EXPECT_EQ(KeypadState[0].RegMem, QStringLiteral("20"));
    // The history is reformatted without separators; menus and toolbar follow.
    EXPECT_EQ(main.CboFormula.List(main.CboFormula.ListCount() - 1), QStringLiteral("1234 + 5"));
    EXPECT_FALSE(main.MnuEdit.Visible());
    EXPECT_TRUE(main.QxmToolbar.Visible());

    // The order to clear the history empties the list and keeps the box's text.
    main.CboFormula.SetText(QStringLiteral("7 + 1"));
    // OK has closed the first dialog, so the earlier reference must not be used again; the form is
    // opened anew.
    Env& again = OpenDialog(EnvForm, CompanionDialog::Env);
    again.ChkFormulaClear.SetValue(1);
    again.CmdOK.SetValue(true);
    EXPECT_EQ(main.CboFormula.ListCount(), 0);
}

// A change of the title bar replaces the main window by a new one. Position, history and its order
// have to be carried over.
TEST_F(CompanionDialogTest, EnvTitleBarChangeReloadsTheMainWindowInPlace)
{
    ZolveCalc& first = Open(QStringLiteral("CaptionVsbl=1\r\n"));
    first.Show();
    QCoreApplication::processEvents();
    first.Move(2400, 1800);
    for (int i = 0; i < 3; ++i)
        first.CboFormula.AddItem(QStringLiteral("%1 + 1").arg(i));
    Env& env = OpenDialog(EnvForm, CompanionDialog::Env);
    env.ChkCaptionVsbl.SetValue(0);
    env.CmdOK.SetValue(true);
    QCoreApplication::processEvents();
    // The window is fetched again because the reference from before belongs to the one that was
    // unloaded.
    ZolveCalc* main = MainWindow();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(EnvSettings.CaptionVsbl, 0);
    EXPECT_EQ(main->Left(), 2400);
    EXPECT_EQ(main->Top(), 1800);
    EXPECT_EQ(LoadPhase, 0);  // activated again
    ASSERT_EQ(main->CboFormula.ListCount(), 3);
    EXPECT_EQ(main->CboFormula.List(0), QStringLiteral("0 + 1"));
    EXPECT_EQ(main->CboFormula.List(2), QStringLiteral("2 + 1"));
    // Unloading the main window for a reload must not be taken for the user's wish to quit.
    EXPECT_EQ(ProcessEndRequested, 0);
}

TEST_F(CompanionDialogTest, EnvStationChangeAddsAndRemovesTheIcon)
{
    // The fixture starts without a notification area, so it is made available before the program
    // opens; the check box is then enabled.
    tray.available = true;
    Open(QStringLiteral("Station=0\r\n"));
    Env& env = OpenDialog(EnvForm, CompanionDialog::Env);
    EXPECT_TRUE(env.ChkStation.Enabled());
    env.ChkStation.SetValue(1);
    env.CmdOK.SetValue(true);
    EXPECT_EQ(tray.adds, 1);
    EXPECT_EQ(EnvSettings.Station, 1);
    // Station is still 1 and nothing is changed, so this OK must not add a second icon.
    OpenDialog(EnvForm, CompanionDialog::Env).CmdOK.SetValue(true);
    EXPECT_EQ(tray.adds, 1);
    Env& off = OpenDialog(EnvForm, CompanionDialog::Env);
    off.ChkStation.SetValue(0);
    off.CmdOK.SetValue(true);
    EXPECT_EQ(tray.removes, 1);
    // An icon that cannot be added leaves the companion not resident.
    tray.refuseAdd = true;
    Env& refused = OpenDialog(EnvForm, CompanionDialog::Env);
    refused.ChkStation.SetValue(1);
    refused.CmdOK.SetValue(true);
    // The box was checked, but the setting must fall back to 0 when the icon is refused, so that
    // it agrees with what is really there.
    EXPECT_EQ(EnvSettings.Station, 0);
}

// The sound chooser writes its choice straight into SoundFiles, not into the dialog's copy. That
// is why Cancel in the environment dialog does not take it back.
TEST_F(CompanionDialogTest, SoundChoiceStaysWhateverEnvDoes)
{
    Open();
    const QString ding = MakeWav(QStringLiteral("ding.wav"));
    // The capital extension must be listed too, and the text file below must not: the filter goes
    // by extension whatever its case.
    MakeWav(QStringLiteral("dong.WAV"));
    WriteText(SoundFolder() + QStringLiteral("notes.txt"), QStringLiteral("x"));
    SoundFiles[1] = ding;
    Env& env = OpenDialog(EnvForm, CompanionDialog::Env);
    env.CmdSoundInput.SetValue(true);
    Sound& sound = *SoundForm.Loaded();
    EXPECT_EQ(SoundSlot, 1);
    // The stored path is shown and the lists stand in its folder.
    EXPECT_EQ(sound.TextSoundFile.Text(), ding);
    EXPECT_EQ(sound.DirSound.Path() + u'/', SoundFolder());
    EXPECT_EQ(sound.DriveSound.Drive(), QStorageInfo(SoundFolder()).rootPath());
    QStringList files;
    for (int i = 0; i < sound.FileSound.ListCount(); ++i)
        files << sound.FileSound.List(i);
    EXPECT_EQ(files, QStringList({QStringLiteral("ding.wav"), QStringLiteral("dong.WAV")}));
    // A file chosen in the list is tried out and confirmed.
    sound.FileSound.SetListIndex(1);
    EXPECT_EQ(sound.TextSoundFile.Text(), SoundFolder() + QStringLiteral("dong.WAV"));
    // Emptied first, so that the one entry expected below can come only from the test button.
    platform::sound::ClearPlayedLog();
    sound.CmdTest.SetValue(true);
    ASSERT_EQ(platform::sound::PlayedLog().size(), 1u);
    EXPECT_EQ(platform::sound::PlayedLog()[0].Flags, 3);
    sound.CmdOK.SetValue(true);
    EXPECT_EQ(SoundFiles[1], SoundFolder() + QStringLiteral("dong.WAV"));
    env.CmdCancel.SetValue(true);
    EXPECT_EQ(SoundFiles[1], SoundFolder() + QStringLiteral("dong.WAV"));

    // Cancel keeps the sound; OK with an empty path turns it off.
    OpenDialog(EnvForm, CompanionDialog::Env).CmdSoundInput.SetValue(true);
    SoundForm->TextSoundFile.SetText(QString());
    SoundForm->CmdCancel.SetValue(true);
    EXPECT_EQ(SoundFiles[1], SoundFolder() + QStringLiteral("dong.WAV"));
    EnvForm->CmdSoundInput.SetValue(true);
    SoundForm->TextSoundFile.SetText(QString());
    SoundForm->CmdOK.SetValue(true);
    EXPECT_TRUE(SoundFiles[1].isEmpty());
    // Closing the environment dialog closes the chooser.
    EnvForm->CmdSoundEnd.SetValue(true);
    // The chooser must be seen open here, or finding it gone after Cancel would prove nothing.
    ASSERT_NE(SoundForm.Loaded(), nullptr);
    EnvForm->CmdCancel.SetValue(true);
    EXPECT_EQ(SoundForm.Loaded(), nullptr);
}

// LastInStr counts from 1 and gives 0 when nothing is found. Matches may overlap: in "aaa" the
// last "aa" starts at 2. FolderOfPath keeps the closing slash and hands back a name without a
// slash unchanged, so a caller cannot take every result for a folder.
TEST(SoundPathText, FolderOfPathAndLastInStr)
{
    EXPECT_EQ(LastInStr(QStringLiteral("a\\b\\c"), QStringLiteral("\\")), 4);
    EXPECT_EQ(LastInStr(QStringLiteral("abc"), QStringLiteral("/")), 0);
    EXPECT_EQ(LastInStr(QStringLiteral("aaa"), QStringLiteral("aa")), 2);
    EXPECT_EQ(FolderOfPath(QStringLiteral("/home/u/ding.wav")), QStringLiteral("/home/u/"));
    EXPECT_EQ(FolderOfPath(QStringLiteral("ding.wav")), QStringLiteral("ding.wav"));
    EXPECT_EQ(FolderOfPath(QStringLiteral("/")), QStringLiteral("/"));
}

TEST_F(CompanionDialogTest, SoundWithoutAPathKeepsTheListsWhereTheyAre)
{
    Open();
    SoundFiles[0].clear();
    OpenDialog(EnvForm, CompanionDialog::Env).CmdSoundBegin.SetValue(true);
    Sound& sound = *SoundForm.Loaded();
    EXPECT_TRUE(sound.TextSoundFile.Text().isEmpty());
    EXPECT_EQ(sound.DirSound.Path(), QDir::currentPath());
    EXPECT_EQ(sound.FileSound.Pattern(), QStringLiteral("*.wav"));
    // A relative path names no drive: nothing moves either.
    SoundFiles[0] = QStringLiteral("sounds/ding.wav");
    // The handler is called directly to run it again with the new path while the chooser stays
    // open.
    sound.Form_Activate();
    EXPECT_EQ(sound.DirSound.Path(), QDir::currentPath());
}
