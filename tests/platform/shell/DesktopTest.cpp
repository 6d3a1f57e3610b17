/*
 * Drives the clipboard, screen and desktop calls and reads their effect back through Qt or through
 * the answers log. The clipboard and that log outlive a single call, so the tests that use them
 * clear them first. The top-most test lets Qt process its queued events before it looks at the
 * window.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QWidget>

#include "platform/shell/Clipboard.h"
#include "platform/shell/Desktop.h"
#include "platform/shell/Dialogs.h"
#include "platform/shell/Screens.h"

using namespace platform::shell;

TEST(ClipboardTest, PlainTextInAndOut)
{
    ClearClipboard();
    EXPECT_FALSE(ClipboardHasText());
    EXPECT_EQ(ClipboardText(), "");
    // The comma, the CR LF line end and the full-width characters have to come back unchanged.
    SetClipboardText(QStringLiteral("1,234.5\r\n＝６"));
    EXPECT_TRUE(ClipboardHasText());
    EXPECT_EQ(ClipboardText(), QStringLiteral("1,234.5\r\n＝６"));
    ClearClipboard();
    EXPECT_EQ(ClipboardText(), "");
}

TEST(ScreenTest, WorkAreaOfTheMonitorHoldingTheWindowOrNone)
{
    const QRect screen = PrimaryScreenRect();
    ASSERT_FALSE(screen.isEmpty());
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), screen.width());
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), screen.height());
    EXPECT_GT(GetSystemMetrics(SM_CYCAPTION), 0);
    EXPECT_GT(GetSystemMetrics(SM_CYMENU), 0);
    // An index that names no metric gives 0.
    EXPECT_EQ(GetSystemMetrics(9999), 0);

    QWidget window;
    window.setGeometry(screen.x() + 10, screen.y() + 10, 200, 100);
    const auto area = MonitorWorkArea(&window);
    ASSERT_TRUE(area.has_value());
    EXPECT_EQ(*area, QGuiApplication::primaryScreen()->availableGeometry());
    // Some 5000 pixels past the bottom right corner the window lies on no monitor, so there is no
    // work area to give; a null window gives none either.
    window.setGeometry(screen.right() + 5000, screen.bottom() + 5000, 200, 100);
    EXPECT_FALSE(MonitorWorkArea(&window).has_value());
    EXPECT_FALSE(MonitorWorkArea(nullptr).has_value());
}

namespace {
// Notes whether it was shown with the request not to take the focus (the offscreen platform does
// not model activation, so the request itself is what can be checked here).
class ShowProbe : public QWidget {
public:
    bool shownWithoutActivating = false;

protected:
    void showEvent(QShowEvent*) override
    {
        shownWithoutActivating = testAttribute(Qt::WA_ShowWithoutActivating);
    }
};
}  // namespace

TEST(ScreenTest, TopMostShowsTheWindowInPlaceAndCanLeaveTheFocusAlone)
{
    ShowProbe popup;
    popup.setGeometry(120, 130, 90, 40);
    SetWindowTopMost(&popup, true, false);
    QApplication::processEvents();
    EXPECT_TRUE(popup.isVisible());
    EXPECT_TRUE(popup.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(popup.geometry(), QRect(120, 130, 90, 40));
    // The attribute is on during the show event, where the probe notes it, and off again
    // afterwards, so it does not linger for later shows.
    EXPECT_TRUE(popup.shownWithoutActivating);
    EXPECT_FALSE(popup.testAttribute(Qt::WA_ShowWithoutActivating));

    // The probe still holds true from the first showing, so false below means that this call led
    // to a second show event.
    SetWindowTopMost(&popup, false, true);
    QApplication::processEvents();
    EXPECT_FALSE(popup.shownWithoutActivating);
    EXPECT_TRUE(popup.isVisible());
    EXPECT_FALSE(popup.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(popup.geometry(), QRect(120, 130, 90, 40));
}

TEST(DesktopTest, UnattendedRequestsAreLoggedAndOnlySafeAddressesAccepted)
{
    answers::Clear();
    EXPECT_TRUE(OpenUrl("https://example.org/zolvecal/"));
    EXPECT_FALSE(OpenUrl("file:///etc/passwd"));
    EXPECT_FALSE(OpenUrl("javascript:alert(1)"));
    EXPECT_FALSE(OpenHelpFile("/nonexistent/Zolvecal.chm"));
    QTemporaryDir dir;
    const QString help = dir.filePath("Zolvecal.chm");
    QFile file(help);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_TRUE(OpenHelpFile(help));
    EXPECT_TRUE(StartProgram("/opt/zolvecal/zolvecal", {"/VALUE=1 2", "/MEMORY1="}));
    EXPECT_FALSE(StartProgram("", {}));
    const auto& log = answers::Log();
    // Of the seven requests, the four refused ones (the file and javascript addresses, the missing
    // help file, the empty program name) leave no entry.
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].kind, answers::Kind::Url);
    EXPECT_EQ(log[0].text, "https://example.org/zolvecal/");
    EXPECT_EQ(log[1].kind, answers::Kind::HelpFile);
    EXPECT_EQ(log[2].kind, answers::Kind::Program);
    // The arguments are joined by single spaces into one text.
    EXPECT_EQ(log[2].title, "/VALUE=1 2 /MEMORY1=");
}
