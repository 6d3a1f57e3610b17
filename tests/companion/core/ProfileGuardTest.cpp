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

// A settings file that exists and cannot be read holds settings this run never saw: the exit
// does not replace it with the defaults, also when it has become readable by then. A folder in
// its place, a file of mode 000 for the whole run, one its user opens while the program runs,
// and a pipe (which must not hold up the start either).
TEST_F(ProfileGuardTest, AFileThatCannotBeReadIsNeverReplaced)
{
    for (int way = 0; way < 4; ++way) {
        SCOPED_TRACE(way);
        platform::shell::answers::Clear();
        const QString path = UserDataFolder() + QStringLiteral("Qxm%1.ini").arg(way);
        const QByteArray held("[ENVIRONMENT]\r\nTaxRate=5\r\n");
        std::optional<PermissionsBind> bind;
        if (way == 0) {
            ASSERT_TRUE(QDir().mkpath(path));
        } else if (way == 3) {
            ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else {
            Write(path, held);
            bind.emplace();
            ASSERT_TRUE(PermissionsBind::Hold(UserDataFolder()));
            ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::Permissions()));
        }
        IniPath = path;
        ReadEnvironment(QStringLiteral("ENVIRONMENT"), path);
        EXPECT_EQ(EnvSettings.TaxRate, 10);
        EXPECT_TRUE(platform::IsFileLeftAsItIs(path));
        const auto& log = platform::shell::answers::Log();
        ASSERT_EQ(log.size(), 1u);
        EXPECT_TRUE(log[0].text.contains(QStringLiteral("を読み込めないため")));
        if (way == 2) {
            ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
        }
        EXPECT_FALSE(WriteSettingsFile(path));
        bind.reset();
        EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral(".new")));
        if (way == 0) {
            EXPECT_TRUE(QFileInfo(path).isDir());
        } else if (way == 3) {
            EXPECT_TRUE(QFileInfo(path).exists() && !QFileInfo(path).isFile() && !QFileInfo(path).isDir());
        } else {
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
            EXPECT_EQ(ReadAll(path), held);
        }
    }
}
