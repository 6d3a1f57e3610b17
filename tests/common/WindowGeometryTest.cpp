#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QRectF>
#include <QScreen>

#include "IniFixture.h"
#include "common/WindowGeometry.h"
#include "platform/ui/Form.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "support/WriteCalls.h"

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
    form.Move(-2400, 10345, 6000, 4500);  // on the work area of the small test screen
    {
        // Each pair of keys goes into the file in one write.
        const WriteLog log;
        SaveFormPos(QStringLiteral("SCREEN"), file, form);
        SaveFormSize(QStringLiteral("SCREEN"), file, form);
        SaveControlSize(QStringLiteral("N_SCREEN"), file, form.Frame);
        SaveSizeValues(QStringLiteral("N_SCREEN"), file, 7200, 9600);
        SavePosValues(QStringLiteral("N_SCREEN"), file, 45, 60.5);
        EXPECT_EQ(WriteLog::Replaced(), QStringList(5, file));
    }
    EXPECT_EQ(IniFileEntries(file).mid(0, 4),
              (QStringList{QStringLiteral("[SCREEN] Top=10345"), QStringLiteral("[SCREEN] Left=-2400"),
                           QStringLiteral("[SCREEN] Width=6000"), QStringLiteral("[SCREEN] Height=4500")}));

    GeometryForm other;
    LoadFormPos(QStringLiteral("SCREEN"), file, other);
    LoadFormSize(QStringLiteral("SCREEN"), file, other, 100, 100);
    EXPECT_EQ(other.Left(), -2400);
    EXPECT_EQ(other.Top(), 10345);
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

namespace {

// The desktop's work area in twips (15 twips a pixel on the test screen).
QRectF DesktopTwips()
{
    const QRect area = QGuiApplication::primaryScreen()->availableVirtualGeometry();
    return QRectF(area.x() * 15.0, area.y() * 15.0, area.width() * 15.0, area.height() * 15.0);
}

}  // namespace

// A damaged file can hold any number: a window is never made larger than the desktop's work
// area, whatever the file says (a 20-digit number included, which once wrapped round to a small
// or a huge 32-bit value).
TEST(WindowGeometry, StoredSizesAreLimitedToTheDesktop)
{
    ASSERT_EQ(platform::Screen::TwipsPerPixelX(), 15);
    const QRectF desktop = DesktopTwips();
    struct Case {
        const char* stored;
        double width;  // what the form and the frame get; -1: they keep their size
        double height;
    } cases[] = {
        {"2147483647", desktop.width(), desktop.height()},
        {"99999999999999999999", desktop.width(), desktop.height()},
        {"4294967297", desktop.width(), desktop.height()},
        {"2147483648", desktop.width(), desktop.height()},
        {"-2147483649", -1, -1},  // negative: the window refuses it and keeps its size
        {"-5000", -1, -1},
        {"4500", 4500, 4500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        TempFolders folders;
        const QString value = QString::fromLatin1(c.stored);
        WriteText(folders.UserIni(), QStringLiteral("[SCREEN]\r\nWidth=%1\r\nHeight=%1\r\n"
                                                    "[N_SCREEN]\r\nWidth=%1\r\nHeight=%1\r\n")
                                         .arg(value));
        GeometryForm form;
        form.Move(0, 0, 3000, 2000);
        form.Frame.Move(0, 0, 3000, 2000);
        LoadFormSize(QStringLiteral("SCREEN"), folders.UserIni(), form, 12075, 7200);
        LoadControlSize(QStringLiteral("N_SCREEN"), folders.UserIni(), form.Frame, 12075, 7200);
        EXPECT_EQ(form.Width(), c.width < 0 ? 3000 : c.width);
        EXPECT_EQ(form.Height(), c.height < 0 ? 2000 : c.height);
        EXPECT_EQ(form.Frame.Width(), c.width < 0 ? 3000 : c.width);
        EXPECT_EQ(form.Frame.Height(), c.height < 0 ? 2000 : c.height);
    }
}

// A stored place keeps a strip of the window (40 pixels) on the work area; a place partly off
// the work area, as a user or a second monitor leaves it, stays as it is.
TEST(WindowGeometry, StoredPlacesKeepPartOfTheWindowOnTheDesktop)
{
    const QRectF desktop = DesktopTwips();
    const double strip = 40 * 15;
    const double width = 6000, height = 4500;
    struct Case {
        QString top, left;
        double expectedTop, expectedLeft;
    } cases[] = {
        {"99999999999999999999", "-99999999999999999999", desktop.bottom() - strip, desktop.left() - width + strip},
        {"-99999999999999999999", "99999999999999999999", desktop.top() - height + strip, desktop.right() - strip},
        {"2147483647", "-2147483648", desktop.bottom() - strip, desktop.left() - width + strip},
        // Partly off the work area: kept.
        {"1500", "-300", 1500, -300},
        {QString::number(desktop.bottom() - 1500), QString::number(desktop.right() - 3000), desktop.bottom() - 1500,
         desktop.right() - 3000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.top + u' ' + c.left).toStdString());
        TempFolders folders;
        WriteText(folders.UserIni(), QStringLiteral("[SCREEN]\r\nTop=%1\r\nLeft=%2\r\n").arg(c.top, c.left));
        GeometryForm form;
        form.Move(0, 0, width, height);
        LoadFormPos(QStringLiteral("SCREEN"), folders.UserIni(), form);
        EXPECT_EQ(form.Top(), c.expectedTop);
        EXPECT_EQ(form.Left(), c.expectedLeft);
    }
}
