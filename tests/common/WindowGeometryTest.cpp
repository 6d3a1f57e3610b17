#include <gtest/gtest.h>

#include "IniFixture.h"
#include "common/WindowGeometry.h"
#include "platform/ui/Form.h"
#include "platform/ui/Label.h"

namespace {

class GeometryForm : public platform::Form {
public:
    GeometryForm() : platform::Form(QStringLiteral("GeometryForm")) {}
    platform::Label Frame{this, QStringLiteral("Frame")};
};

}  // namespace

TEST(WindowGeometry, PositionRoundTripKeepsSignAndLargeValues)
{
    TempFolders folders;
    const QString file = folders.UserIni();
    GeometryForm form;
    form.Move(-2400, 12345, 6000, 4500);
    SaveFormPos(QStringLiteral("SCREEN"), file, form);
    SaveFormSize(QStringLiteral("SCREEN"), file, form);
    EXPECT_EQ(IniFileEntries(file),
              (QStringList{QStringLiteral("[SCREEN] Top=12345"), QStringLiteral("[SCREEN] Left=-2400"),
                           QStringLiteral("[SCREEN] Width=6000"), QStringLiteral("[SCREEN] Height=4500")}));

    GeometryForm other;
    LoadFormPos(QStringLiteral("SCREEN"), file, other);
    LoadFormSize(QStringLiteral("SCREEN"), file, other, 100, 100);
    EXPECT_EQ(other.Left(), -2400);
    EXPECT_EQ(other.Top(), 12345);
    EXPECT_EQ(other.Width(), 6000);
    EXPECT_EQ(other.Height(), 4500);
}

TEST(WindowGeometry, MissingKeysGiveDefaults)
{
    TempFolders folders;
    GeometryForm form;
    form.Move(300, 300, 3000, 3000);
    LoadFormPos(QStringLiteral("SCREEN"), folders.UserIni(), form);
    EXPECT_EQ(form.Left(), 0);
    EXPECT_EQ(form.Top(), 0);
    LoadFormSize(QStringLiteral("SCREEN"), folders.UserIni(), form, 805 * 15, 480 * 15);
    EXPECT_EQ(form.Width(), 12075);
    EXPECT_EQ(form.Height(), 7200);
    LoadControlSize(QStringLiteral("N_SCREEN"), folders.UserIni(), form.Frame, 2000.5, 1000.5);
    EXPECT_EQ(form.Frame.Width(), 2000);  // halves to even
    EXPECT_EQ(form.Frame.Height(), 1000);
}

TEST(WindowGeometry, NothingSavedOutsideTheNormalState)
{
    TempFolders folders;
    const QString file = folders.UserIni();
    GeometryForm form;
    form.Move(1500, 1500, 6000, 4500);
    form.SetWindowState(platform::StateMaximized);
    ASSERT_EQ(form.WindowState(), platform::StateMaximized);
    SaveFormPos(QStringLiteral("SCREEN"), file, form);
    SaveFormSize(QStringLiteral("SCREEN"), file, form);
    EXPECT_TRUE(IniFileEntries(file).isEmpty());
    // The kept values and the control size are written whatever the state.
    form.Frame.Move(0, 0, 4000, 3000);
    SaveControlSize(QStringLiteral("N_SCREEN"), file, form.Frame);
    SaveSizeValues(QStringLiteral("N_SCREEN"), file, 7200, 9600);
    SavePosValues(QStringLiteral("SCREEN"), file, 45, 60.5);
    EXPECT_EQ(IniFileEntries(file),
              (QStringList{QStringLiteral("[N_SCREEN] Width=9600"), QStringLiteral("[N_SCREEN] Height=7200"),
                           QStringLiteral("[SCREEN] Top=45"), QStringLiteral("[SCREEN] Left=60.5")}));
}
