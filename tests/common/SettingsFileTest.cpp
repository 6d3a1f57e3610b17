#include <gtest/gtest.h>

#include <cstring>
#include <sys/stat.h>

#include "IniFixture.h"
#include "StandInMainWindow.h"
#include "common/IniAccess.h"
#include "common/Settings.h"
#include "common/StateStore.h"
#include "common/Startup.h"
#include "common/services/CalcState.h"
#include "platform/shell/Dialogs.h"
#include "support/FilePermissions.h"

TEST(SettingsFile, MissingFileGivesDefaults)
{
    TempFolders folders;
    EnvBlock = EnvBlockRecord{};
    Repeat = 5;
    LoadEnvironment(QStringLiteral("ENVIRONMENT"), folders.UserIni());
    for (const EnvKey& k : EnvKeyTable())
        EXPECT_EQ(*k.Entry, k.Default) << k.Key;
    // Missing KeyRepeat and DirectInput give 0, and validation leaves them 0.
    ValidateEnvironment();
    EXPECT_EQ(KeyRepeat, 0);
    EXPECT_EQ(DirectInput, 0);
}

TEST(SettingsFile, LoadReadsThreeDigitsAndValidationRepairs)
{
    TempFolders folders;
    WriteText(folders.UserIni(),
              QStringLiteral("[ENVIRONMENT]\r\nTaxRate=1500\r\nContrast=101\r\nKeyRepeat=7\r\n"
                             "DirectInput=-1\r\nRepeat=1000\r\nMonitorMode=0\r\nUsbProfile=1\r\n"
                             "QxFocusMode=6\r\nCalcMode=3\r\n"
                             "[CLIPBOARD]\r\nClipSpace=21\r\n"
                             "[BIN]\r\nIntOut=64\r\n[OCT]\r\nDecIn=3\r\n[HEX]\r\nIntOut=64\r\n"
                             "[DEC]\r\nDecOut=14\r\n"));
    EnvBlock = EnvBlockRecord{};
    LoadEnvironment(QStringLiteral("ENVIRONMENT"), folders.UserIni());
    EXPECT_EQ(TaxRate, 150);
    EXPECT_EQ(Repeat, 100);
    EXPECT_EQ(MonitorMode, 0);
    EXPECT_EQ(UsbProfile, 0);  // not read by LoadEnvironment
    EXPECT_EQ(CalcMode, 3);
    EXPECT_EQ(IntOut[0], 64);
    EXPECT_EQ(IntOut[3], 64);
    ValidateEnvironment();
    EXPECT_EQ(TaxRate, 10);
    EXPECT_EQ(Contrast, 75);
    EXPECT_EQ(KeyRepeat, 1);
    EXPECT_EQ(DirectInput, 1);
    EXPECT_EQ(Repeat, 100);
    EXPECT_EQ(QxFocusMode, 6);
    EXPECT_EQ(ClipSpace, 0);
    EXPECT_EQ(IntOut[0], 64);
    EXPECT_EQ(IntOut[3], 8);
    EXPECT_EQ(DecIn[1], 0);
    EXPECT_EQ(DecOut[2], 14);
    // The TIME column is never read.
    EXPECT_EQ(IntIn[4], 0);
}

TEST(SettingsFile, LoadUsesTheCallersMainSection)
{
    TempFolders folders;
    WriteText(folders.UserIni(), QStringLiteral("[OTHER]\r\nTaxRate=8\r\n[CLIPBOARD]\r\nClipHead=3\r\n"));
    LoadEnvironment(QStringLiteral("OTHER"), folders.UserIni());
    EXPECT_EQ(TaxRate, 8);
    EXPECT_EQ(ClipHead, 3);
}

TEST(SettingsFile, SaveWritesEveryKeyInFileOrder)
{
    TempFolders folders;
    ResetEnvironment();
    Contrast = -1;  // a value validation was skipped for keeps its sign
    // Not in the file: the TIME column and the run-time entries.
    IntIn[4] = 28;
    TitleVisible = 1;
    QuickStart = 1;
    GuestMode = 0;
    UsbProfile = 1;
    SaveEnvironment(QStringLiteral("ENVIRONMENT"), folders.UserIni());
    const QStringList saved = IniFileEntries(folders.UserIni());
    const QStringList expected = IniFileEntries(FixturePath("environment_saved.ini"));
    ASSERT_EQ(expected.size(), 88 + 8 + 4 * 7);
    EXPECT_EQ(saved, expected);
    // A save and a load give the same record back.
    const EnvBlockRecord before = EnvBlock;
    EnvBlock = EnvBlockRecord{};
    LoadEnvironment(QStringLiteral("ENVIRONMENT"), folders.UserIni());
    IntIn[4] = 28;
    TitleVisible = 1;
    QuickStart = 1;
    UsbProfile = 1;
    EXPECT_EQ(std::memcmp(&before, &EnvBlock, sizeof EnvBlock), 0);
}

TEST(SettingsFile, SaveNowOnlyWhenSavingIsAllowed)
{
    struct Case {
        int16_t save, guest, styleSwitch;
    };
    for (const Case c : {Case{0, 0, 0}, Case{1, 1, 0}, Case{1, 0, 1}, Case{1, 0, 2}}) {
        TempFolders folders;
        ResetEnvironment();
        Save = c.save;
        GuestMode = c.guest;
        StyleSwitch = c.styleSwitch;
        SaveEnvironmentNow();
        EXPECT_FALSE(QFile::exists(folders.UserIni()));
        EXPECT_FALSE(QFile::exists(folders.ProgramIni()));
    }
    StyleSwitch = 0;
}

TEST(SettingsFile, SaveNowPerUserAlsoWritesUsbProfileZero)
{
    TempFolders folders;
    ResetEnvironment();
    TaxRate = 8;
    SaveEnvironmentNow();
    EXPECT_TRUE(IniFileEntries(folders.UserIni()).contains(QStringLiteral("[ENVIRONMENT] TaxRate=8")));
    EXPECT_EQ(IniFileEntries(folders.ProgramIni()),
              QStringList{QStringLiteral("[ENVIRONMENT] UsbProfile=0")});

    // Existing keys keep their place; nothing is deleted first and Repeat is not counted up.
    WriteText(folders.ProgramIni(), QStringLiteral("[ENVIRONMENT]\r\nUsbProfile=1\r\nRepeat=4\r\n"));
    UsbProfile = 1;
    Repeat = 4;
    TaxRate = 5;
    SaveEnvironmentNow();
    const QStringList portable = IniFileEntries(folders.ProgramIni());
    EXPECT_EQ(portable.value(0), QStringLiteral("[ENVIRONMENT] UsbProfile=1"));
    EXPECT_EQ(portable.value(1), QStringLiteral("[ENVIRONMENT] Repeat=4"));
    EXPECT_TRUE(portable.contains(QStringLiteral("[ENVIRONMENT] TaxRate=5")));
}

// A settings file that could not be read at start is not written into by the settings dialogs
// either, also once it can be read again: the run holds the defaults, not what the file holds.
TEST(SettingsFile, SaveNowLeavesASettingsFileTheLoadCouldNotRead)
{
    TempFolders folders;
    platform::shell::answers::SetUnattended(true);
    const QString held = QStringLiteral("[ENVIRONMENT]\r\nVer=73\r\nTaxRate=8\r\n");
    WriteText(folders.UserIni(), held);
    {
        PermissionsBind bind;
        ASSERT_TRUE(PermissionsBind::Hold(folders.UserFolder()));
        ASSERT_TRUE(QFile::setPermissions(folders.UserIni(), QFileDevice::Permissions()));
        ResetEnvironment();
        LoadEnvironment(QStringLiteral("ENVIRONMENT"), folders.UserIni());
        EXPECT_EQ(TaxRate, 10);
    }
    ASSERT_TRUE(QFile::setPermissions(folders.UserIni(), QFile::ReadOwner | QFile::WriteOwner));
    TaxRate = 5;
    SaveEnvironmentNow();
    EXPECT_EQ(ReadText(folders.UserIni()), held);
    // The program folder's file still learns that the settings live in the per-user folder.
    EXPECT_EQ(IniFileEntries(folders.ProgramIni()), QStringList{QStringLiteral("[ENVIRONMENT] UsbProfile=0")});
}

// A pipe named Zolvecal.ini does not hold up the start: its settings read as the defaults at
// once, the user is told once, and nothing is saved in its place, at exit or from a dialog. So it
// is with a link that leads nowhere, where no settings would ever be saved.
TEST(SettingsFile, APipeInPlaceOfTheSettingsFileIsLeftAsItIs)
{
    struct Case {
        const char* name;
        bool (*make)(const TempFolders& folders);
        mode_t kind;
    } cases[] = {
        {"a pipe", [](const TempFolders& f) { return ::mkfifo(QFile::encodeName(f.UserIni()).constData(), 0600) == 0; },
         S_IFIFO},
        {"a link that leads nowhere",
         [](const TempFolders& f) { return QFile::link(f.UserFolder() + QStringLiteral("gone.ini"), f.UserIni()); },
         S_IFLNK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolders folders;
        platform::shell::answers::SetUnattended(true);
        platform::shell::answers::Clear();
        ASSERT_TRUE(c.make(folders));
        EnvBlock = EnvBlockRecord{};
        LoadEnvironment(QStringLiteral("ENVIRONMENT"), folders.UserIni());
        LoadEnvironment(QStringLiteral("ENVIRONMENT"), folders.UserIni());
        EXPECT_EQ(TaxRate, 10);
        EXPECT_EQ(ReadIniInt(QStringLiteral("ENVIRONMENT"), QStringLiteral("MultiRun"), 1, folders.UserIni()), 1);
        const auto& log = platform::shell::answers::Log();
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0].text, QDir::toNativeSeparators(folders.UserIni()) +
                                   QStringLiteral("\r\nを読み込めないため、設定は初期値を使い、このファイルには保存しません。"));
        EXPECT_EQ(log[0].title, MainCaption);
        Save = 1;
        GuestMode = 0;
        StyleSwitch = 0;
        UsbProfile = 0;
        SaveEnvironmentNow();
        struct stat st {};
        ASSERT_EQ(::lstat(QFile::encodeName(folders.UserIni()).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & S_IFMT, c.kind);
        EXPECT_FALSE(QFileInfo::exists(folders.UserFolder() + QStringLiteral("gone.ini")));
    }
}

// A settings file that begins with the UTF-8 byte-order mark and has a line of bytes that are no
// UTF-8 keeps its settings: the state is read, and the exit save writes what the run holds in
// the file as it came, its mark and its stray bytes too, nothing said.
TEST(SettingsFile, AFileWithAByteOrderMarkAndAStrayLineKeepsItsSettings)
{
    TempFolders folders;
    platform::shell::answers::SetUnattended(true);
    platform::shell::answers::Clear();
    const QByteArray bytes = "\xEF\xBB\xBF[STATE]\r\nRegInp=555\r\nMemo0=\xFF\xFE\x80" "abc\r\n";
    QFile file(folders.UserIni());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
    file.close();

    ResetEnvironment();
    ApplyDataLocationRule();
    ASSERT_EQ(ActiveSettingsFile(), folders.UserIni());
    LoadEnvironment(QStringLiteral("ENVIRONMENT"), folders.UserIni());
    CalcStates[0] = CalcState{};
    LoadState(QStringLiteral("STATE"), folders.UserIni());
    ValidateState();
    const QString fffd(QChar(0xFFFD));
    EXPECT_EQ(CalcStates[0].RegInp, QStringLiteral("555"));
    EXPECT_EQ(CalcStates[0].Memo[0], fffd + fffd + fffd + QStringLiteral("abc"));
    CalcStates[0].RegInp += QStringLiteral("42");  // 4, 2 typed
    ExitSaveWith(QString());

    const QStringList saved = IniFileEntries(folders.UserIni());
    EXPECT_TRUE(saved.contains(QStringLiteral("[STATE] RegInp=55542"))) << saved.join(u'|').toStdString();
    EXPECT_TRUE(saved.contains("[STATE] Memo0=" + fffd + fffd + fffd + "abc"));
    QFile written(folders.UserIni());
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // Written back as it came: with its mark, the stray bytes as they were.
    const QByteArray after = written.readAll();
    EXPECT_TRUE(after.startsWith("\xEF\xBB\xBF["));
    EXPECT_TRUE(after.contains("\r\nMemo0=\xFF\xFE\x80" "abc\r\n"));
    EXPECT_TRUE(platform::shell::answers::Log().empty());
}
