// A settings file named by LOADPROF that is no settings file is read but never replaced.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "CompanionFixture.h"
#include "common/Startup.h"
#include "companion/core/CompanionCommandLine.h"
#include "platform/profile/Profile.h"
#include "platform/shell/Dialogs.h"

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
        ProtectedSettingsFile.clear();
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
    EXPECT_TRUE(IsProtectedSettingsFile(path));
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
    EXPECT_FALSE(IsProtectedSettingsFile(IniPath));
    EXPECT_TRUE(platform::shell::answers::Log().empty());
    EXPECT_TRUE(WriteSettingsFile(IniPath));
    EXPECT_EQ(platform::GetPrivateProfileInt(QStringLiteral("ENVIRONMENT"), QStringLiteral("TaxRate"), 0,
                                             IniPath),
              5);

    ParseCommandLineText(QStringLiteral("/LOADPROF=fresh.ini"));
    EXPECT_FALSE(IsProtectedSettingsFile(IniPath));
    EXPECT_TRUE(WriteSettingsFile(IniPath));
    EXPECT_TRUE(QFile::exists(IniPath));
}
