// Saves onto a disk that is full: every file keeps what it held.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include "IniFixture.h"
#include "StandInMainWindow.h"
#include "common/Settings.h"
#include "common/StateStore.h"
#include "common/VariableTable.h"
#include "support/SmallDisk.h"

namespace {

const QByteArray kSettings = "[ENVIRONMENT]\r\nVer=73\r\nTaxRate=8\r\nMultiRun=0\r\n[STATE]\r\nRegInp=12\r\n";
const QByteArray kFormula = "1+2+3\r\n";

QByteArray Bytes(const QString& path)
{
    QFile f(path);
    // The marker keeps a missing file from comparing equal to an empty one.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

void Put(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// The per-user data folder on a small disk of its own, with a settings file and a formula file
// in it, filled up to the last byte.
class FullDisk : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Skipping in SetUp also keeps the test body from running.
        if (!disk_.Mounted())
            GTEST_SKIP() << "no right to mount a small disk";
        // The disk is mounted over the data folder and hides the user folder that TempFolders made
        // there, so it is made again on the disk.
        ASSERT_TRUE(QDir().mkpath(folders_.UserFolder()));
        Put(folders_.UserIni(), kSettings);
        Put(Formula(), kFormula);
        ResetEnvironment();
        LoadEnvironment(QStringLiteral("ENVIRONMENT"), folders_.UserIni());
        // The default is 10, so 8 shows that the file was really read.
        ASSERT_EQ(TaxRate, 8);
        // These values allow saving into the per-user folder. Otherwise no save would be tried,
        // and the tests would pass without touching the full disk.
        Save = 1;
        GuestMode = 0;
        StyleSwitch = 0;
        UsbProfile = 0;
        ASSERT_TRUE(disk_.Fill());
    }
    QString Formula() const { return folders_.UserFolder() + QStringLiteral("Qx_Formula.dat"); }
    QStringList Files() const
    {
        // Hidden files are listed too, so that a temporary file left by a failed save shows up.
        return QDir(folders_.UserFolder()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

    TempFolders folders_;
    // Declared after folders_, since it needs that path, and destroyed before it.
    SmallDisk disk_{folders_.data.path(), 200 * 1024};
};

}  // namespace

TEST_F(FullDisk, TheSettingsDialogsSaveLeavesTheSettingsFile)
{
    // A value unlike the stored one makes a save that got through visible in the bytes.
    TaxRate = 5;
    SaveEnvironmentNow();
    EXPECT_EQ(Bytes(folders_.UserIni()), kSettings);
    EXPECT_EQ(Files(), QStringList({"Qx_Formula.dat", "Zolvecal.ini"}));
}

TEST_F(FullDisk, TheExitSaveLeavesEveryFile)
{
    // A variable and a formula give the exit save more to write than the settings.
    VariableTable[0].Name = QStringLiteral("x");
    VariableTable[0].Value = QStringLiteral("1");
    ExitSaveWith(QStringLiteral("4*5*6"));
    EXPECT_EQ(Bytes(folders_.UserIni()), kSettings);
    EXPECT_EQ(Bytes(Formula()), kFormula);
    EXPECT_EQ(Files(), QStringList({"Qx_Formula.dat", "Zolvecal.ini"}));
}
