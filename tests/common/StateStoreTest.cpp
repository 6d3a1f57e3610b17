#include <gtest/gtest.h>

#include <QDateTime>
#include <QFileInfo>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <string>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include "IniFixture.h"
#include "StandInMainWindow.h"
#include "common/DataFiles.h"
#include "common/IniAccess.h"
#include "common/Settings.h"
#include "common/StateStore.h"
#include "common/services/CalcState.h"
#include "common/services/EditingServices.h"
#include "common/services/MemoServices.h"
#include "common/services/UserFunctionServices.h"
#include "platform/profile/FolderLock.h"
#include "platform/profile/Profile.h"
#include "platform/runtime/FileAccess.h"
#include "platform/shell/Dialogs.h"
#include "support/FilePermissions.h"
#include "support/FolderEntries.h"
#include "support/OddFiles.h"
#include "support/PlantedLinks.h"
#include "support/TempFolder.h"
#include "support/WriteCalls.h"

namespace {

const QString kState = QStringLiteral("STATE");

// How a settings file can be found that cannot be read: a folder in its place, a file of mode
// 000 for the whole run, and one of mode 000 that its user makes readable while the program
// runs.
enum class Unreadable { Folder, Locked, LockedThenOpened };

}  // namespace

class UnreadableSettingsAtExit : public ::testing::TestWithParam<Unreadable> {};

// The exit save rewrites the settings file from scratch. One that could not be read at start
// holds settings this run never saw: it is left as it is, and the user is told once, at start.
TEST_P(UnreadableSettingsAtExit, TheFileKeepsWhatItHolds)
{
    TempFolders folders;
    platform::shell::answers::SetUnattended(true);
    platform::shell::answers::Clear();
    const QByteArray held = "[ENVIRONMENT]\r\nVer=73\r\nTaxRate=8\r\n";
    std::optional<PermissionsBind> bind;
    if (GetParam() == Unreadable::Folder) {
        ASSERT_TRUE(QDir().mkpath(folders.UserIni()));
    } else {
        WriteText(folders.UserIni(), QString::fromLatin1(held));
        bind.emplace();
        ASSERT_TRUE(PermissionsBind::Hold(folders.UserFolder()));
        ASSERT_TRUE(QFile::setPermissions(folders.UserIni(), QFileDevice::Permissions()));
    }
    UsbProfile = 0;
    LoadEnvironment(QStringLiteral("ENVIRONMENT"), folders.UserIni());
    LoadState(kState, folders.UserIni());
    EXPECT_EQ(TaxRate, 10);  // the defaults
    ASSERT_EQ(platform::shell::answers::Log().size(), 1u);
    EXPECT_TRUE(platform::shell::answers::Log()[0].text.contains(QStringLiteral("を読み込めないため")));
    EXPECT_TRUE(platform::shell::answers::Log()[0].text.contains(QDir::toNativeSeparators(folders.UserIni())));
    if (GetParam() == Unreadable::LockedThenOpened) {
        ASSERT_TRUE(QFile::setPermissions(folders.UserIni(), QFile::ReadOwner | QFile::WriteOwner));
    }

    ExitSaveWith(QStringLiteral("1+2"));
    bind.reset();

    if (GetParam() == Unreadable::Folder) {
        EXPECT_TRUE(QFileInfo(folders.UserIni()).isDir());
    } else {
        if (GetParam() == Unreadable::Locked) {
            EXPECT_EQ(QFileInfo(folders.UserIni()).permissions() & 0x7077, QFileDevice::Permissions());
        }
        QFile::setPermissions(folders.UserIni(), QFile::ReadOwner | QFile::WriteOwner);
        EXPECT_EQ(ReadText(folders.UserIni()), QString::fromLatin1(held));
    }
    // The folder holds the settings file (or folder) and the data files, and nothing else: no
    // temporary file is left.
    EXPECT_EQ(FolderEntries(folders.UserFolder()),
              QStringList({"Qx_FVal.dat", "Qx_Formula.dat", "Qx_Fun.dat", "Qx_MFormula.dat", "Qx_Memo.dat",
                           "Qx_PMatch.dat", "Zolvecal.ini"}));
    // The rest of the exit save goes on, and nothing more is said.
    EXPECT_EQ(ReadText(folders.UserFolder() + QStringLiteral("Qx_Formula.dat")), QStringLiteral("1+2\r\n"));
    EXPECT_EQ(platform::shell::answers::Log().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Ways, UnreadableSettingsAtExit,
                         ::testing::Values(Unreadable::Folder, Unreadable::Locked, Unreadable::LockedThenOpened),
                         [](const ::testing::TestParamInfo<Unreadable>& info) {
                             switch (info.param) {
                             case Unreadable::Folder: return "Folder";
                             case Unreadable::Locked: return "Locked";
                             case Unreadable::LockedThenOpened: break;
                             }
                             return "LockedThenOpened";
                         });

TEST(StateStore, MissingKeysGiveRepairedDefaults)
{
    TempFolders folders;
    CalcStates[0] = CalcState{};
    CalcStates[0].MemReg[2] = QStringLiteral("9");
    LoadState(kState, folders.UserIni());
    EXPECT_EQ(CalcStates[0].OprMode, -1);
    ValidateState();
    const CalcState& s = CalcStates[0];
    EXPECT_EQ(s.RegInp, QString());
    EXPECT_EQ(s.RegMem, QString());
    EXPECT_EQ(s.LastInpMode, QStringLiteral("OFF"));
    EXPECT_EQ(s.OprMode, -1);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(s.MemReg[i], QStringLiteral(" ")) << i;
    EXPECT_EQ(s.Angle, 0);
}

TEST(StateStore, ValidationRepairsEveryField)
{
    TempFolders folders;
    WriteText(folders.UserIni(),
              QStringLiteral("[STATE]\r\nRegInp=0\r\nRegMem=12abc\r\nLastInpMode=XYZ\r\nOprMode=30\r\n"
                             "MemReg0=0.50\r\nMemReg1=abc\r\nMemChk0=2\r\nMemChk1=1\r\nMemOpr2=7\r\n"
                             "MemOpr3=4\r\nLink4=3\r\nLink0=2\r\nAngle=5\r\n"
                             "Memo0=あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほまみむめもやゆよらりるれろ\r\n"
                             "Memo1=0123456789012345678901234567890123456789012345678901234567890123456789012345678\r\n"));
    LoadState(kState, folders.UserIni());
    ValidateState();
    const CalcState& s = CalcStates[0];
    EXPECT_EQ(s.RegInp, QString());  // "0" becomes empty
    EXPECT_EQ(s.RegMem, QStringLiteral("12"));
    EXPECT_EQ(s.LastInpMode, QStringLiteral("OFF"));
    EXPECT_EQ(s.OprMode, -1);
    EXPECT_EQ(s.MemReg[0], QStringLiteral(".5"));
    EXPECT_EQ(s.MemReg[1], QStringLiteral(" "));
    EXPECT_EQ(s.MemChk[0], 0);
    EXPECT_EQ(s.MemChk[1], 1);
    EXPECT_EQ(s.MemOpr[2], 0);
    EXPECT_EQ(s.MemOpr[3], 4);
    EXPECT_EQ(s.Link[4], 0);
    EXPECT_EQ(s.Link[0], 2);
    EXPECT_EQ(s.Angle, 0);
    // Labels keep 70 bytes: 35 double-byte characters, 70 single-byte ones. The value itself is
    // read back as at most 98 bytes.
    EXPECT_EQ(s.Memo[0].size(), 35);
    EXPECT_EQ(s.Memo[1].size(), 70);

    // A loaded entry with a value makes LastInpMode "NUM".
    CalcStates[0].RegInp = QStringLiteral("5");
    CalcStates[0].LastInpMode = QString();
    ValidateState();
    EXPECT_EQ(CalcStates[0].LastInpMode, QStringLiteral("NUM"));
}

TEST(StateStore, OprModeBeyondSixteenBitsReadsAsNone)
{
    TempFolders folders;
    WriteText(folders.UserIni(), QStringLiteral("[STATE]\r\nOprMode=70000\r\n"));
    LoadState(kState, folders.UserIni());
    EXPECT_EQ(CalcStates[0].OprMode, -1);
}

TEST(StateStore, EntryStoredAsDecimalAndKeptInItsBase)
{
    TempFolders folders;
    CalcMode = 3;
    IntOut[3] = 8;
    CalcStates[0] = CalcState{};
    CalcStates[0].RegInp = QStringLiteral("FF");
    CalcStates[0].MemReg[0] = QStringLiteral(" ");
    FindHistory[0] = QStringLiteral("foo bar");
    ReplaceHistory[2] = QStringLiteral("1 + 2");
    SaveState(kState, folders.UserIni());
    EXPECT_EQ(CalcStates[0].RegInp, QStringLiteral("FF"));
    const QStringList saved = IniFileEntries(folders.UserIni());
    EXPECT_EQ(saved.value(0), QStringLiteral("[STATE] RegInp=255"));
    EXPECT_TRUE(saved.contains(QStringLiteral("[STATE] MemReg0=")));  // an empty memory is stored empty
    // Search phrases keep their inner blanks: "foo bar" finds something else than "foobar".
    EXPECT_TRUE(saved.contains(QStringLiteral("[STATE] FindHistory0=foo bar")));
    EXPECT_TRUE(saved.contains(QStringLiteral("[STATE] ReplaceHistory2=1 + 2")));
    EXPECT_TRUE(saved.contains(QStringLiteral("[STATE] FunHistory29=")));
    // 3 texts, OprMode, 5 x 5 memory keys, Angle, 4 x 30 histories.
    EXPECT_EQ(saved.size(), 3 + 1 + 25 + 1 + 120);

    // Empty history values are skipped at the next load; the others come back.
    FindHistory[0].clear();
    ReplaceHistory[5] = QStringLiteral("keep");
    LoadState(kState, folders.UserIni());
    EXPECT_EQ(FindHistory[0], QStringLiteral("foo bar"));
    EXPECT_EQ(ReplaceHistory[5], QStringLiteral("keep"));
}

// The session manager's save of a session that goes on (a checkpoint) writes what the exit save
// would write now: the run counted once more, the focus box, MultiRun as the file holds it, the
// entry in decimal, the text of the open user-function editor. The run stays exactly as it was,
// and the exit save after it writes the same and takes those values into the run.
TEST(StateStore, ASaveForASessionThatGoesOnLeavesTheRunAsItWas)
{
    TempFolders folders;
    ResetEnvironment();
    UsbProfile = 0;
    WriteText(folders.UserIni(), QStringLiteral("[ENVIRONMENT]\r\nMultiRun=0\r\n"));
    Save = 1;
    GuestMode = 0;
    StyleSwitch = 0;
    MultiRun = 1;  // changed during the run; the file's value is the one saved
    Repeat = 4;
    QxFocusMode = 1;
    FocusBox = 3;
    CalcMode = 3;
    IntOut[3] = 8;
    CalcStates[0] = CalcState{};
    CalcStates[0].RegInp = QStringLiteral("FF");
    UserFunSource = QStringLiteral("function kept");
    PatternSource = QStringLiteral("pattern kept");
    UserFunctionHooks().SourcesToSave = [](QString& functions, QString&) { functions = QStringLiteral("function edited"); };
    StandInMainWindow window;
    window.TxtFormula.SetText(QStringLiteral("1+2"));
    MainForm = &window;
    NFaceFlag = 0;

    const EnvBlockRecord settings = EnvBlock;
    EXPECT_EQ(SaveSessionFromMemory(SaveFor::SessionGoesOn), QStringList());
    EXPECT_EQ(std::memcmp(&EnvBlock, &settings, sizeof settings), 0) << "the checkpoint changed a setting";
    EXPECT_EQ(Repeat, 4);
    EXPECT_EQ(MultiRun, 1);
    EXPECT_EQ(QxFocusMode, 1);
    EXPECT_EQ(CalcStates[0].RegInp, QStringLiteral("FF"));
    EXPECT_EQ(UserFunSource, QStringLiteral("function kept"));
    EXPECT_EQ(PatternSource, QStringLiteral("pattern kept"));
    const QStringList written = IniFileEntries(folders.UserIni());
    for (const char* entry : {"[ENVIRONMENT] Repeat=5", "[ENVIRONMENT] QxFocusMode=3", "[ENVIRONMENT] MultiRun=0",
                              "[STATE] RegInp=255"})
        EXPECT_TRUE(written.contains(QString::fromLatin1(entry))) << entry;
    EXPECT_EQ(ReadText(folders.UserFolder() + QStringLiteral("Qx_Fun.dat")), QStringLiteral("function edited\r\n"));
    EXPECT_EQ(ReadText(folders.UserFolder() + QStringLiteral("Qx_Formula.dat")), QStringLiteral("1+2\r\n"));

    // The exit save writes the same files, and the run takes the values it saved.
    EXPECT_EQ(SaveSessionFromMemory(SaveFor::End), QStringList());
    EXPECT_EQ(IniFileEntries(folders.UserIni()), written);
    EXPECT_EQ(Repeat, 5);
    EXPECT_EQ(MultiRun, 0);
    EXPECT_EQ(QxFocusMode, 3);
    MainForm = nullptr;
    UserFunctionHooks().SourcesToSave.Reset();
}

// A save from memory (the session's, or the end's when the display is lost) may come while writes
// are held (an end inside a scope never returns to end it): what is held is written first, then
// the save's own files, each at once, and the scope's end writes nothing more; a held file it
// could not write is told with the save's. The end's save then writes what the windows left open
// keep (the function editor's and the memo's places), last, Qx_pos.ini once.
TEST(StateStore, ASaveFromMemoryWritesWhatIsHeldFirstAndTheOpenWindowsPlacesLast)
{
    TempFolders folders;
    ResetEnvironment();
    UsbProfile = 0;
    Save = 1;
    GuestMode = 0;
    StyleSwitch = 0;
    StandInMainWindow window;
    MainForm = &window;
    NFaceFlag = 0;
    const QString places = folders.UserFolder() + QStringLiteral("Qx_pos.ini");
    const QString heldFile = folders.UserFolder() + QStringLiteral("Held.ini");
    UserFunctionHooks().SaveUserFunEditorSettings = [&places] {
        WriteIniValue(QStringLiteral("USERFUN"), QStringLiteral("Width"), places, 9300);
    };
    MemoHooks().SaveRichMemoSettings = [&places] {
        WriteIniValue(QStringLiteral("RICHMEMO"), QStringLiteral("Width"), places, 7100);
        WriteIniValue(QStringLiteral("RICHMEMO"), QStringLiteral("Height"), places, 6100);
    };
    for (const SaveFor purpose : {SaveFor::SessionGoesOn, SaveFor::End}) {
        SCOPED_TRACE(purpose == SaveFor::End ? "the end" : "a session that goes on");
        QFile::remove(folders.ProgramIni());
        QFile::remove(places);
        const WriteLog log;
        QStringList written{heldFile, folders.UserIni()};
        for (const char* name : {"Qx_Formula.dat", "Qx_MFormula.dat", "Qx_Memo.dat", "Qx_FVal.dat", "Qx_Fun.dat",
                                 "Qx_PMatch.dat"})
            written << folders.UserFolder() + QString::fromLatin1(name);
        written << folders.ProgramIni();
        if (purpose == SaveFor::End)
            written << places;
        {
            const platform::ProfileWriteScope held;
            WriteIniValue(QStringLiteral("A"), QStringLiteral("Held"), heldFile, int32_t(purpose == SaveFor::End));
            EXPECT_EQ(SaveSessionFromMemory(purpose), QStringList());
            EXPECT_EQ(WriteLog::Replaced(), written);
        }
        EXPECT_EQ(WriteLog::Replaced(), written);
        EXPECT_EQ(IniFileEntries(heldFile), QStringList{QStringLiteral("[A] Held=%1").arg(int(purpose == SaveFor::End))});
    }
    EXPECT_EQ(IniFileEntries(places), QStringList({QStringLiteral("[USERFUN] Width=9300"),
                                                   QStringLiteral("[RICHMEMO] Width=7100"),
                                                   QStringLiteral("[RICHMEMO] Height=6100")}));
    {
        const RenameFault fault("/Held.ini");
        const platform::ProfileWriteScope held;
        WriteIniValue(QStringLiteral("A"), QStringLiteral("Held"), heldFile, 2);
        EXPECT_EQ(SaveSessionFromMemory(SaveFor::SessionGoesOn), QStringList{heldFile});
    }
    EXPECT_EQ(IniFileEntries(heldFile), QStringList{QStringLiteral("[A] Held=1")});
    UserFunctionHooks().SaveUserFunEditorSettings.Reset();
    MemoHooks().SaveRichMemoSettings.Reset();
    MainForm = nullptr;
}

TEST(StateStore, ReloadMultiRunReadsTheActiveFile)
{
    TempFolders folders;
    UsbProfile = 0;
    MultiRun = 1;
    WriteText(folders.UserIni(), QStringLiteral("[ENVIRONMENT]\r\nMultiRun=0\r\n"));
    ReloadMultiRun();
    EXPECT_EQ(MultiRun, 0);
    QFile::remove(folders.UserIni());
    ReloadMultiRun();
    EXPECT_EQ(MultiRun, 1);
}

// The exit save rewrites the settings file anew: only a complete file takes the old one's place.
// Its write fails half-way here, with the clock put far ahead so that no later comparison of the
// file's bytes has a part in it; then the write of one data file fails. Each failing file keeps
// what it held, and the rest of the save goes on.
TEST(StateStore, AnExitSaveThatFailsHalfWayLeavesTheFileItWasWriting)
{
    const int64_t later = QDateTime::currentMSecsSinceEpoch() * 1'000'000 + 3'600'000'000'000;
    platform::test_hooks::SetProfileClock([later] { return later; });
    struct Case {
        WriteStep step;
        int nth;
        bool settingsKept, formulaKept;
    } cases[] = {
        {WriteStep::Write, 1, true, false},   // the settings file, half-way
        {WriteStep::Rename, 2, false, true},  // Qx_Formula.dat, at its rename
    };
    for (const Case& c : cases) {
        TempFolders folders;
        const QByteArray settings = "[ENVIRONMENT]\r\nVer=73\r\nTaxRate=8\r\n[STATE]\r\nRegInp=12\r\n";
        WriteText(folders.UserIni(), QString::fromLatin1(settings));
        WriteText(folders.UserFolder() + QStringLiteral("Qx_Formula.dat"), QStringLiteral("1+2\r\n"));
        ResetEnvironment();
        LoadEnvironment(QStringLiteral("ENVIRONMENT"), folders.UserIni());
        UsbProfile = 0;
        {
            WriteFault fault(c.step, c.nth);
            ExitSaveWith(QStringLiteral("4*5"), QStringLiteral("memo"));
        }
        const QStringList entries = IniFileEntries(folders.UserIni());
        if (c.settingsKept)
            EXPECT_EQ(ReadText(folders.UserIni()), QString::fromLatin1(settings));
        else
            EXPECT_TRUE(entries.contains(QStringLiteral("[ENVIRONMENT] TaxRate=5"))) << entries.join(u'|').toStdString();
        EXPECT_EQ(ReadText(folders.UserFolder() + QStringLiteral("Qx_Formula.dat")),
                  c.formulaKept ? QStringLiteral("1+2\r\n") : QStringLiteral("4*5\r\n"));
        EXPECT_EQ(ReadText(folders.UserFolder() + QStringLiteral("Qx_Memo.dat")), QStringLiteral("memo\r\n"));
        EXPECT_EQ(QDir(folders.UserFolder()).entryList(QDir::Files | QDir::Hidden).size(), 7);
    }
    platform::test_hooks::SetProfileClock({});
}

// The exit save writes the settings file and six data files into the data folder, and the
// program folder's settings file: each file is synced as it is written, each folder once at the
// end.
TEST(StateStore, TheExitSaveSyncsEachFolderOnce)
{
    TempFolders folders;
    ResetEnvironment();
    UsbProfile = 0;
    WriteLog log;
    ExitSaveWith(QStringLiteral("1+1"), QStringLiteral("memo"));
    EXPECT_EQ(ReadText(folders.UserFolder() + QStringLiteral("Qx_Memo.dat")), QStringLiteral("memo\r\n"));
    EXPECT_EQ(FolderEntries(folders.UserFolder()).size(), 7);
    EXPECT_EQ(WriteLog::Syncs(folders.UserFolder()), 1);
    EXPECT_EQ(WriteLog::Syncs(folders.program.path()), 1);
    EXPECT_EQ(WriteLog::Folders(), 2);
}

// The exit save is made before the shut-down closes a window (a close may wait for the X server,
// which may be stopped or held by another client): when the first window closes, the settings
// file, with the find dialog's histories as its close keeps them and the text of the open
// user-function editor, the data files and the places of the open windows are on the disk. Their
// closes then write nothing more.
TEST(StateStore, TheExitSaveIsOnTheDiskBeforeAWindowCloses)
{
    TempFolders folders;
    ResetEnvironment();
    UsbProfile = 0;
    const QString places = folders.UserFolder() + QStringLiteral("Qx_pos.ini");
    EditingHooks().KeepFindHistories = [] { FindHistory[0] = QStringLiteral("1+2"); };
    UserFunctionHooks().SourcesToSave = [](QString& functions, QString&) { functions = QStringLiteral("Func f()"); };
    const auto memoPlace = [&places] { WriteIniValue(QStringLiteral("RICHMEMO"), QStringLiteral("Width"), places, 7100); };
    MemoHooks().SaveRichMemoSettings = memoPlace;
    QStringList atTheFirstClose;
    QString historyThen;
    UserFunctionHooks().UnloadUserFunEditor = [&] {
        atTheFirstClose = WriteLog::Replaced();
        historyThen = ReadIniStr(kState, QStringLiteral("FindHistory0"), folders.UserIni(), QString());
        memoPlace();  // as the memo's close writes it
    };
    const WriteLog log;
    ExitSaveWith(QStringLiteral("1+1"));
    QStringList written{folders.UserIni()};
    for (const char* name : {"Qx_Formula.dat", "Qx_MFormula.dat", "Qx_Memo.dat", "Qx_FVal.dat", "Qx_Fun.dat",
                             "Qx_PMatch.dat"})
        written << folders.UserFolder() + QString::fromLatin1(name);
    written << folders.ProgramIni() << places;
    EXPECT_EQ(atTheFirstClose, written);
    EXPECT_EQ(historyThen, QStringLiteral("1+2"));
    EXPECT_EQ(ReadText(folders.UserFolder() + QStringLiteral("Qx_Fun.dat")), QStringLiteral("Func f()\r\n"));
    EXPECT_EQ(WriteLog::Replaced(), written);
    EditingHooks().KeepFindHistories.Reset();
    UserFunctionHooks().SourcesToSave.Reset();
    UserFunctionHooks().UnloadUserFunEditor.Reset();
    MemoHooks().SaveRichMemoSettings.Reset();
}

// A data folder others may write into (0777), where another user put links in place of the
// settings file and of every data file (and of the settings file of the program folder, open to
// others too), before the start or while the program runs, each to a file of the user's own: the
// start reads none of them (the settings are the defaults, the texts are not restored, and
// nothing is said), and the exit save puts its files in the links' places, so that the files the
// links lead to keep every byte and no text of theirs comes into the data folder. The program
// folder's link is left as it is: it reads as no file, which says UsbProfile=0 already. The
// user's own links are read and written through. (Another user's links are made as root.)
TEST(StateStore, AnotherUsersLinksInTheDataFolderAreNeitherReadNorWrittenThrough)
{
    const std::optional<OtherUserIds> other = AnotherUser();
    const char* const kNames[] = {"Zolvecal.ini", "Qx_Formula.dat", "Qx_MFormula.dat", "Qx_Memo.dat",
                                  "Qx_FVal.dat",  "Qx_Fun.dat",     "Qx_PMatch.dat"};
    const struct Case {
        const char* name;
        bool othersLinks;
        bool whileRunning;  // planted after the start read the folder
    } cases[] = {
        {"another user's links before the start", true, false},
        {"another user's links while it runs", true, true},
        {"the user's own links", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.othersLinks && !other) {
            std::printf("[ note     ] not run as root, no link of another user's: %s\n", c.name);
            continue;
        }
        TempFolders folders;
        TempFolder home;  // the user's own files, where the links lead
        platform::shell::answers::SetUnattended(true);
        platform::shell::answers::Clear();
        ASSERT_EQ(::chmod(QFile::encodeName(folders.UserFolder()).constData(), 0777), 0);
        ASSERT_TRUE(OpenToOthers(folders.program.path()));
        const QByteArray secret = "[ENVIRONMENT]\r\nTaxRate=8\r\nsecret=the user's own\r\n";
        const auto plant = [&] {
            bool planted = true;
            for (const char* name : kNames) {
                const QString target = home.Put(QString::fromLatin1(name), secret);
                QFile::remove(folders.UserFolder() + QString::fromLatin1(name));
                planted = PlantLink(target, folders.UserFolder() + QString::fromLatin1(name),
                                    c.othersLinks ? other : std::nullopt) && planted;
            }
            const QString target = home.Put(QStringLiteral("program.ini"), secret);
            return PlantLink(target, folders.ProgramIni(), c.othersLinks ? other : std::nullopt) && planted;
        };
        if (!c.whileRunning) ASSERT_TRUE(plant());

        ResetEnvironment();
        UsbProfile = 0;
        LoadEnvironment(QStringLiteral("ENVIRONMENT"), folders.UserIni());
        LoadState(kState, folders.UserIni());
        QString memo = QStringLiteral("unchanged");
        const bool restored = RestoreTextFile(folders.UserFolder() + QStringLiteral("Qx_Memo.dat"), memo);
        EXPECT_EQ(TaxRate, c.othersLinks ? 10 : 8);
        EXPECT_EQ(restored, !c.othersLinks);
        EXPECT_EQ(memo, c.othersLinks ? QStringLiteral("unchanged") : QString::fromLatin1(secret.chopped(2)));
        EXPECT_EQ(platform::shell::answers::Log().size(), 0u);  // a missing file is no loss
        if (c.whileRunning) ASSERT_TRUE(plant());

        ExitSaveWith(QStringLiteral("1+2"), QStringLiteral("memo"));

        for (const char* name : kNames) {
            SCOPED_TRACE(name);
            const QString path = folders.UserFolder() + QString::fromLatin1(name);
            EXPECT_EQ(KindOf(path), c.othersLinks ? "file" : "link");
            EXPECT_FALSE(ReadText(path).contains(QStringLiteral("the user's own")));
            EXPECT_EQ(home.Bytes(QString::fromLatin1(name)) == secret, c.othersLinks);
        }
        EXPECT_EQ(KindOf(folders.ProgramIni()), "link");
        EXPECT_EQ(home.Bytes(QStringLiteral("program.ini")) == secret, c.othersLinks);
        // The user's own program folder file gets its key, added to what it holds.
        if (!c.othersLinks) {
            const QStringList program = IniFileEntries(folders.ProgramIni());
            EXPECT_EQ(program.size(), 3);
            EXPECT_TRUE(program.contains(QStringLiteral("[ENVIRONMENT] UsbProfile=0")));
        }
        EXPECT_EQ(ReadText(folders.UserFolder() + QStringLiteral("Qx_Formula.dat")), QStringLiteral("1+2\r\n"));
        EXPECT_EQ(ReadText(folders.UserFolder() + QStringLiteral("Qx_Memo.dat")), QStringLiteral("memo\r\n"));
        EXPECT_TRUE(IniFileEntries(folders.UserIni()).contains(QStringLiteral("[ENVIRONMENT] TaxRate=5")));
        EXPECT_EQ(FolderEntries(home.Folder()).size(), 8);  // nothing made where the links lead
        EXPECT_EQ(platform::shell::answers::Log().size(), 0u);
    }
}

// Another user's plain files in the active data folder, which others may write into: the
// per-user folder (0777), or in portable use the program folder (0777, its settings file the
// user's own). Each of the settings file and the data files, a file of another user's (0666, the
// settings with RegInp=555), is read as missing (the defaults, no text restored) and told once on
// standard error; the exit save puts a file of the user's in its place, 0600 with the umask 077,
// not open to others as the other user's was. Root's files and the user's own are read; the save
// keeps the bits of the user's own, and of root's those the umask allows (0600). In the user's
// own folder (0700), where no one else may put a file, another user's files are the user's: read,
// and saved as his, 0600 under the umask 077 where they were 0666. (Run as root, the test acts as
// a third user beside root and nobody.)
TEST(StateStore, AnotherUsersPlainFilesAreNotTheUsers)
{
    OtherUsersFiles scene;
    if (!scene.Unavailable().empty()) GTEST_SKIP() << scene.Unavailable();
    const std::optional<OtherUserIds> other = scene.Other();
    QStringList& told = scene.told;
    const char* const kDataFiles[] = {"Qx_Formula.dat", "Qx_MFormula.dat", "Qx_Memo.dat",
                                      "Qx_FVal.dat",    "Qx_Fun.dat",      "Qx_PMatch.dat"};
    const QByteArray keys = "TaxRate=8\r\n[STATE]\r\nRegInp=555\r\n";
    const QByteArray settings = "[ENVIRONMENT]\r\n" + keys;
    const struct Case {
        const char* name;
        bool portable;  // the data folder is the program folder
        bool shared;    // the data folder is open to others (0777), else the user's own 0700
        std::optional<OtherUserIds> owner;  // nullopt: the user's own
        mode_t mode;
        mode_t after;   // the bits of the files saved
    } cases[] = {
        {"another user's files in the per-user folder", false, true, other, 0666, 0600},
        {"another user's files in the program folder", true, true, other, 0666, 0600},
        {"root's files in the per-user folder", false, true, Root(), 0666, 0600},
        {"root's files in the program folder", true, true, Root(), 0644, 0600},
        {"the user's own files in the per-user folder", false, true, std::nullopt, 0640, 0640},
        {"the user's own files in the program folder", true, true, std::nullopt, 0640, 0640},
        {"another user's files in the user's own per-user folder", false, false, other, 0666, 0600},
        {"another user's files in the user's own program folder", true, false, other, 0666, 0600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        told.clear();
        TempFolders folders;
        platform::shell::answers::SetUnattended(true);
        platform::shell::answers::Clear();
        const QString folder = c.portable ? folders.program.path() + u'/' : folders.UserFolder();
        ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), kActingUser, gid_t(-1)), 0);
        ASSERT_TRUE(OpenToOthers(folder, c.shared ? 0777 : 0700));
        // The files planted, and those of the user's own.
        QStringList planted;
        for (const char* name : kDataFiles) planted << folder + QString::fromLatin1(name);
        if (c.portable) {
            ASSERT_TRUE(PlantFile(folders.ProgramIni(), "[ENVIRONMENT]\r\nUsbProfile=1\r\nRepeat=5\r\n" + keys, 0600));
        } else {
            planted << folders.UserIni();
        }
        for (const QString& path : planted) {
            ASSERT_TRUE(PlantFile(path, path.endsWith(u".ini") ? settings : QByteArray("planted\r\n"), c.mode, c.owner));
        }
        const bool setAside = c.shared && c.owner && c.owner->uid == other->uid;

        ResetEnvironment();
        ApplyDataLocationRule();
        ASSERT_EQ(UsbProfile, c.portable ? 1 : 0);
        LoadEnvironment(QStringLiteral("ENVIRONMENT"), ActiveSettingsFile());
        LoadState(kState, ActiveSettingsFile());
        QString memo = QStringLiteral("unchanged");
        const bool restored = RestoreTextFile(folder + QStringLiteral("Qx_Memo.dat"), memo);
        EXPECT_EQ(TaxRate, setAside && !c.portable ? 10 : 8);
        EXPECT_EQ(CalcStates[0].RegInp, setAside && !c.portable ? QString() : QStringLiteral("555"));
        EXPECT_EQ(restored, !setAside);
        EXPECT_EQ(memo, setAside ? QStringLiteral("unchanged") : QStringLiteral("planted"));
        EXPECT_EQ(platform::shell::answers::Log().size(), 0u);  // a missing file is no loss

        ExitSaveWith(QStringLiteral("1+2"), QStringLiteral("memo"));

        QStringList expected;
        for (const QString& path : planted) {
            SCOPED_TRACE(path.toStdString());
            EXPECT_EQ(KindOf(path), "file");
            EXPECT_EQ(OwnerAndMode(path), std::make_pair(kActingUser, c.after));
            EXPECT_FALSE(ReadText(path).contains(QStringLiteral("planted")));
            if (setAside) {
                expected << platform::SetAsideText(path, other->uid, false, platform::SetAsideFate::Replaced);
            }
        }
        told.sort();
        expected.sort();
        EXPECT_EQ(told, expected);
        EXPECT_EQ(ReadText(folder + QStringLiteral("Qx_Formula.dat")), QStringLiteral("1+2\r\n"));
        EXPECT_EQ(ReadText(folder + QStringLiteral("Qx_Memo.dat")), QStringLiteral("memo\r\n"));
        EXPECT_TRUE(IniFileEntries(ActiveSettingsFile()).contains(QStringLiteral("[ENVIRONMENT] TaxRate=5")));
        EXPECT_TRUE(IniFileEntries(ActiveSettingsFile())
                        .contains(setAside && !c.portable ? QStringLiteral("[STATE] RegInp=")
                                                          : QStringLiteral("[STATE] RegInp=555")));
        EXPECT_EQ(platform::shell::answers::Log().size(), 0u);
        UsbProfile = 0;
    }
}

// The save of UsbProfile=0 (at exit, and after the settings dialog) leaves another user's settings
// file in a program folder of root's that others may write into (0777, or 1777, where the user
// could not replace it anyway) as it is, byte for byte and theirs: it reads as no file, which says
// UsbProfile=0 already. What the start says of it says so: that it is left as it is, promising
// no replacement. The user's own file, and a missing one, get the key. (Run as root, the test
// acts as a third user beside root and nobody.)
TEST(StateStore, UsbProfileLeavesAnotherUsersFileInASharedProgramFolder)
{
    OtherUsersFiles scene;
    if (!scene.Unavailable().empty()) GTEST_SKIP() << scene.Unavailable();
    const std::optional<OtherUserIds> other = scene.Other();
    const QByteArray theirs = "[ENVIRONMENT]\r\nWindowStyle=3\r\n";
    enum class Owner { Other, User, None };
    const struct Case {
        const char* name;
        mode_t folderMode;
        Owner owner;
        QStringList after;  // the program folder file's entries afterwards; empty: it is theirs as it was
    } cases[] = {
        {"another user's, 0777", 0777, Owner::Other, {}},
        {"another user's, 1777", 01777, Owner::Other, {}},
        {"the user's own, 0777", 0777, Owner::User, {"[ENVIRONMENT] WindowStyle=3", "[ENVIRONMENT] UsbProfile=0"}},
        {"none, 0777", 0777, Owner::None, {"[ENVIRONMENT] UsbProfile=0"}},
    };
    for (const bool atExit : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (atExit ? ", at exit" : ", after the settings dialog"));
            scene.told.clear();
            TempFolders folders;
            platform::shell::answers::SetUnattended(true);
            // A program folder of root's install, open to every user.
            ASSERT_EQ(::chown(QFile::encodeName(folders.program.path()).constData(), 0, 0), 0);
            ASSERT_TRUE(OpenToOthers(folders.program.path(), c.folderMode));
            if (c.owner != Owner::None) {
                ASSERT_TRUE(PlantFile(folders.ProgramIni(), theirs, 0666,
                                      c.owner == Owner::Other ? other : std::nullopt));
            }
            ResetEnvironment();
            ApplyDataLocationRule();
            ASSERT_EQ(UsbProfile, 0);
            if (atExit) {
                ExitSaveWith(QStringLiteral("1+2"));
            } else {
                Save = 1;
                SaveEnvironmentNow();
            }
            if (c.owner == Owner::Other) {
                EXPECT_EQ(ReadText(folders.ProgramIni()).toUtf8(), theirs);
                EXPECT_EQ(OwnerAndMode(folders.ProgramIni()), std::make_pair(other->uid, mode_t(0666)));
                EXPECT_EQ(scene.told, QStringList{platform::SetAsideText(folders.ProgramIni(), other->uid, false,
                                                                         platform::SetAsideFate::LeftAsItIs)});
                EXPECT_TRUE(scene.told.front().endsWith(QStringLiteral("このファイルはそのままにします。")));
            } else {
                EXPECT_EQ(IniFileEntries(folders.ProgramIni()), c.after);
                EXPECT_EQ(OwnerAndMode(folders.ProgramIni()).value_or(std::make_pair(0u, 0u)).first, kActingUser);
                EXPECT_EQ(scene.told, QStringList());
            }
            // The user's settings are saved in his own folder all the same.
            EXPECT_TRUE(IniFileEntries(folders.UserIni()).contains(QStringLiteral("[ENVIRONMENT] Ver=73")));
        }
    }
}

// Another process of the user that holds the write locks of the data folder and of the program
// folder for good, asleep or stopped (SIGSTOP, a debugger), holds the exit save up for the bound
// of one wait for each folder, not one for each file: the save waits once for each of the two,
// writes every file and ends, and the other's end lets the locks go. (The bound is shortened
// here.)
class ExitSaveBesideAHolder : public ::testing::TestWithParam<bool> {};

TEST_P(ExitSaveBesideAHolder, AnotherProcessHoldingTheWriteLocksHoldsTheExitSaveForOneWaitAFolderAtMost)
{
    const bool stopped = GetParam();
    TempFolders folders;
    ResetEnvironment();
    UsbProfile = 0;
    const QStringList locks = {folders.UserFolder() + QLatin1String(platform::kProfileLockName),
                               folders.program.path() + u'/' + QLatin1String(platform::kProfileLockName)};
    for (const QString& lock : locks) {
        QFile made(lock);
        ASSERT_TRUE(made.open(QIODevice::WriteOnly));
        ASSERT_TRUE(made.setPermissions(QFile::ReadOwner | QFile::WriteOwner));
    }
    int ready[2];
    ASSERT_EQ(::pipe2(ready, O_CLOEXEC), 0);
    const QByteArray first = QFile::encodeName(locks[0]), second = QFile::encodeName(locks[1]);
    const pid_t other = ::fork();
    if (other == 0) {
        // The other process, asleep while it holds both locks.
        bool locked = true;
        for (const QByteArray& lock : {first, second}) {
            const int fd = ::open(lock.constData(), O_RDONLY | O_CLOEXEC);
            locked = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 && locked;
        }
        (void)!::write(ready[1], locked ? "L" : "-", 1);
        for (;;) ::pause();
    }
    ASSERT_GT(other, 0);
    ::close(ready[1]);
    char step = 0;
    const bool locked = ::read(ready[0], &step, 1) == 1 && step == 'L';
    ::close(ready[0]);
    int status = 0;
    if (stopped) {
        ::kill(other, SIGSTOP);
        EXPECT_EQ(::waitpid(other, &status, WUNTRACED), other);
    }
    if (locked) {
        int waits = 0;
        platform::test_hooks::SetProfileLockWaitLimit(20);
        platform::test_hooks::SetProfileLockWait([&waits] { ++waits; });
        ExitSaveWith(QStringLiteral("1+2"));
        platform::test_hooks::SetProfileLockWait({});
        platform::test_hooks::SetProfileLockWaitLimit(0);
        EXPECT_EQ(waits, 2);
        EXPECT_EQ(ReadText(folders.UserFolder() + QStringLiteral("Qx_Formula.dat")), QStringLiteral("1+2\r\n"));
        EXPECT_TRUE(IniFileEntries(folders.UserIni()).contains(QStringLiteral("[ENVIRONMENT] TaxRate=5")));
        EXPECT_EQ(IniFileEntries(folders.ProgramIni()), QStringList{QStringLiteral("[ENVIRONMENT] UsbProfile=0")});
    }
    ::kill(other, SIGKILL);
    EXPECT_EQ(::waitpid(other, &status, 0), other);
    EXPECT_TRUE(locked) << "the other process could not take the locks";
}

INSTANTIATE_TEST_SUITE_P(Holders, ExitSaveBesideAHolder, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Stopped" : "Asleep");
                         });
