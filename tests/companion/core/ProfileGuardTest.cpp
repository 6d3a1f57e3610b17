// A settings file named by LOADPROF that is no settings file is read but never replaced.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <optional>
#include <QTemporaryDir>
#include <sys/stat.h>

#include "CompanionFixture.h"
#include "common/Startup.h"
#include "companion/core/CompanionCommandLine.h"
#include "platform/profile/Profile.h"
#include "platform/runtime/FileAccess.h"
#include "platform/shell/Dialogs.h"
#include "support/FilePermissions.h"
#include "support/FolderEntries.h"
#include "support/OddFiles.h"
#include "support/Utf16Bytes.h"

using namespace companion;

namespace {

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void Write(const QString& path, const QByteArray& data)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

const QByteArray kHeld("[ENVIRONMENT]\r\nTaxRate=5\r\n");

// A settings file of mode 000.
bool LockedFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(kHeld) == kHeld.size() &&
           QFile::setPermissions(path, QFileDevice::Permissions());
}

class ProfileGuardTest : public CompanionFixture {
protected:
    void SetUp() override
    {
        CompanionFixture::SetUp();
        qputenv("XDG_DATA_HOME", dataHome.path().toUtf8());
        QDir().mkpath(UserDataFolder());
        platform::shell::answers::SetUnattended(true);
        platform::shell::answers::Clear();
    }

    QTemporaryDir dataHome;
};

}  // namespace

TEST_F(ProfileGuardTest, AFileWithoutEnvironmentIsNeverReplaced)
{
    const QString path = UserDataFolder() + QStringLiteral("notes.txt");
    const QByteArray original("[LIST]\r\nitem=1\r\nplain text\r\n");
    Write(path, original);
    ParseCommandLineText(QStringLiteral("/LOADPROF=notes.txt"));
    EXPECT_EQ(IniPath, path);
    EXPECT_TRUE(platform::IsFileLeftAsItIs(path));
    // The user is told at once.
    const auto& log = platform::shell::answers::Log();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].kind, platform::shell::answers::Kind::MessageBox);
    EXPECT_TRUE(log[0].text.contains(QStringLiteral("設定ファイルではありません")));
    // The save at the end leaves it as it was.
    EXPECT_FALSE(WriteSettingsFile(IniPath));
    EXPECT_EQ(ReadAll(path), original);
}

TEST_F(ProfileGuardTest, SettingsFilesAndNewFilesAreWritten)
{
    const QString path = UserDataFolder() + QStringLiteral("work.ini");
    Write(path, "[ environment ]\r\nTaxRate=5\r\n");
    ParseCommandLineText(QStringLiteral("/LOADPROF=work.ini"));
    EXPECT_FALSE(platform::IsFileLeftAsItIs(IniPath));
    EXPECT_TRUE(platform::shell::answers::Log().empty());
    EXPECT_TRUE(WriteSettingsFile(IniPath));
    EXPECT_EQ(platform::GetPrivateProfileInt(QStringLiteral("ENVIRONMENT"), QStringLiteral("TaxRate"), 0,
                                             IniPath),
              5);

    ParseCommandLineText(QStringLiteral("/LOADPROF=fresh.ini"));
    EXPECT_FALSE(platform::IsFileLeftAsItIs(IniPath));
    EXPECT_TRUE(WriteSettingsFile(IniPath));
    EXPECT_TRUE(QFile::exists(IniPath));
}

// A settings file that begins with a byte-order mark is a settings file, its first section too:
// UTF-8, whatever bytes that are no UTF-8 a line of it holds, and UTF-16. Its settings and state
// are read and the exit writes what the run holds into it, in its own encoding, nothing said.
TEST_F(ProfileGuardTest, AFileWithAByteOrderMarkIsASettingsFile)
{
    const QString path = UserDataFolder() + QStringLiteral("Qxm.ini");
    const QByteArray files[] = {
        "\xEF\xBB\xBF[ENVIRONMENT]\r\nTaxRate=5\r\n[STATE]\r\nRegInp=555\r\nMemo0=\xFF\xFE\x80" "abc\r\n",
        Utf16Bytes(QStringLiteral("[ENVIRONMENT]\r\nTaxRate=5\r\n[STATE]\r\nRegInp=555\r\n"), false),
    };
    for (const QByteArray& bytes : files) {
        SCOPED_TRACE(bytes.startsWith("\xEF") ? "UTF-8" : "UTF-16");
        EnvSettings.TaxRate = 0;
        KeypadState[0].RegInp.clear();
        Write(path, bytes);
        ParseCommandLineText(QStringLiteral("/LOADPROF=Qxm.ini"));
        EXPECT_EQ(IniPath, path);
        EXPECT_FALSE(platform::IsFileLeftAsItIs(IniPath));
        EXPECT_TRUE(platform::shell::answers::Log().empty());
        EXPECT_EQ(EnvSettings.TaxRate, 5);
        EXPECT_EQ(KeypadState[0].RegInp, QStringLiteral("555"));
        KeypadState[0].RegInp += QStringLiteral("42");  // 4, 2 typed
        EXPECT_TRUE(WriteSettingsFile(IniPath));
        EXPECT_EQ(platform::GetPrivateProfileString(QStringLiteral("STATE"), QStringLiteral("RegInp"), QString(), 99, path),
                  QStringLiteral("55542"));
        // Written back in the encoding it came in, with its mark; the stray bytes as they were.
        const QByteArray after = ReadAll(path);
        EXPECT_TRUE(after.startsWith(bytes.left(3)));
        if (bytes.startsWith("\xEF")) EXPECT_TRUE(after.contains("\r\nMemo0=\xFF\xFE\x80" "abc\r\n"));
        else EXPECT_TRUE(after.contains(Utf16Bytes(QStringLiteral("\r\nRegInp=55542\r\n"), false, false)));
    }
}

// A settings file that exists and cannot be read holds settings this run never saw: the exit
// does not replace it with the defaults, also when it has become readable by then. The folder
// afterwards holds what it held and nothing else.
TEST_F(ProfileGuardTest, AFileThatCannotBeReadIsNeverReplaced)
{
    enum class Becomes { Same, Readable };
    struct Way {
        const char* name;
        bool (*make)(const QString& path);  // puts the unreadable thing in the file's place
        Becomes later;                      // what the user makes of it while the program runs
    } ways[] = {
        {"a folder", [](const QString& path) { return QDir().mkpath(path); }, Becomes::Same},
        {"a file of mode 000", LockedFile, Becomes::Same},
        {"a file of mode 000 its user opens while the program runs", LockedFile, Becomes::Readable},
        // A pipe must not hold up the start either.
        {"a pipe", [](const QString& path) { return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0; },
         Becomes::Same},
        // No settings would ever be saved where it points (and the self-test came at every start).
        {"a link that leads nowhere",
         [](const QString& path) { return QFile::link(QFileInfo(path).path() + QStringLiteral("/gone.ini"), path); },
         Becomes::Same},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        platform::shell::answers::Clear();
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("Qxm.ini"));
        std::optional<PermissionsBind> bind;
        if (way.make == LockedFile) {
            bind.emplace();
            ASSERT_TRUE(PermissionsBind::Hold(folder.path()));
        }
        ASSERT_TRUE(way.make(path));
        const QString kind = KindOf(path);
        IniPath = path;
        ReadEnvironment(QStringLiteral("ENVIRONMENT"), path);
        EXPECT_EQ(EnvSettings.TaxRate, 10);
        EXPECT_TRUE(platform::IsFileLeftAsItIs(path));
        const auto& log = platform::shell::answers::Log();
        ASSERT_EQ(log.size(), 1u);
        EXPECT_TRUE(log[0].text.contains(QStringLiteral("を読み込めないため")));
        if (way.later == Becomes::Readable) {
            ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
        }
        EXPECT_FALSE(WriteSettingsFile(path));
        bind.reset();
        EXPECT_EQ(FolderEntries(folder.path()), QStringList{"Qxm.ini"});
        EXPECT_EQ(KindOf(path), kind);
        if (kind == u"file") {
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
            EXPECT_EQ(ReadAll(path), kHeld);
        }
    }
}
