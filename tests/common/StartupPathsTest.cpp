/*
 * Checks where the program looks for its settings file and what counts as an existing file. The
 * per-user folder comes from XDG_DATA_HOME, and UsbProfile chooses between that folder and the
 * program folder. Both are global state that the tests set themselves before asking for a path.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "common/Settings.h"
#include "common/Startup.h"

namespace {

// Makes an empty file. A failed assertion here leaves only this helper, not the calling test.
void Touch(const QString& path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

}  // namespace

TEST(DataFolders, ProgramFolderEndsWithOneSlash)
{
    const QString folder = ProgramFolder();
    EXPECT_TRUE(folder.endsWith(u'/'));
    EXPECT_FALSE(folder.endsWith(QStringLiteral("//")));
    EXPECT_EQ(folder, QCoreApplication::applicationDirPath() + u'/');
}

TEST(DataFolders, UserDataFolderFollowsXdgDataHome)
{
    QTemporaryDir dir;
    qputenv("XDG_DATA_HOME", dir.path().toUtf8());
    EXPECT_EQ(UserDataFolder(), dir.path() + QStringLiteral("/ZolveCal/"));
    // A slash at the end of the variable must not be doubled in the result. The variable is read
    // again on each call, so a new value counts at once.
    qputenv("XDG_DATA_HOME", (dir.path() + u'/').toUtf8());
    EXPECT_EQ(UserDataFolder(), dir.path() + QStringLiteral("/ZolveCal/"));
    // Unset or relative: the default under the home folder.
    qunsetenv("XDG_DATA_HOME");
    EXPECT_EQ(UserDataFolder(), QDir::homePath() + QStringLiteral("/.local/share/ZolveCal/"));
    qputenv("XDG_DATA_HOME", "relative/path");
    EXPECT_EQ(UserDataFolder(), QDir::homePath() + QStringLiteral("/.local/share/ZolveCal/"));
}

TEST(DataFolders, ActiveFolderFollowsUsbProfile)
{
    QTemporaryDir dir;
    qputenv("XDG_DATA_HOME", dir.path().toUtf8());
    UsbProfile = 0;
    EXPECT_EQ(ActiveSettingsFile(), UserDataFolder() + QStringLiteral("Zolvecal.ini"));
    // The switch moves only the active file; ProgramSettingsFile keeps naming the one in the
    // program folder.
    UsbProfile = 1;
    EXPECT_EQ(ActiveSettingsFile(), ProgramFolder() + QStringLiteral("Zolvecal.ini"));
    EXPECT_EQ(ProgramSettingsFile(), ProgramFolder() + QStringLiteral("Zolvecal.ini"));
}

TEST(DataFolders, FileExistsSeesOnlyPlainFiles)
{
    QTemporaryDir dir;
    const QString d = dir.path() + u'/';
    Touch(d + QStringLiteral("Zolvecal.ini"));
    Touch(d + QStringLiteral(".hidden.ini"));
    // A folder with a file's name, so that the extension alone cannot make the check succeed.
    QDir(d).mkdir(QStringLiteral("folder.ini"));
    EXPECT_TRUE(FileExists(d + QStringLiteral("Zolvecal.ini")));
    EXPECT_FALSE(FileExists(d + QStringLiteral("missing.ini")));
    EXPECT_FALSE(FileExists(d + QStringLiteral(".hidden.ini")));
    EXPECT_FALSE(FileExists(d + QStringLiteral("folder.ini")));
    EXPECT_FALSE(FileExists(d));
    // Wildcards: true when any plain file matches.
    EXPECT_TRUE(FileExists(d + QStringLiteral("*.ini")));
    EXPECT_TRUE(FileExists(d + QStringLiteral("Zolve?al.ini")));
    // The pattern matches only the folder, and the next one only the hidden file, so neither finds
    // a plain file.
    EXPECT_FALSE(FileExists(d + QStringLiteral("folder*")));
    EXPECT_FALSE(FileExists(d + QStringLiteral(".hid*")));
}
