// The skinned window opens inside the screen's work area at its stored place, counting the frame
// that the window manager adds only once the window shows.
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "face/FaceWindowFixture.h"
#include "platform/ui/Screen.h"

namespace {

class WindowOnScreen : public FaceWindowFixture, public ::testing::WithParamInterface<QString> {};

TEST_P(WindowOnScreen, AWindowStoredBelowTheScreenOpensWithItsBottomInside)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // Stored with its top 100 pixels above the work area's bottom; it opens fitted to its panels.
    const double top = (area.bottom() + 1 - 100) * 15.0;
    WriteSettings(GetParam(), QStringLiteral("[SCREEN]\r\nTop=%1\r\nLeft=1500\r\nWidth=9000\r\nHeight=6000\r\n"
                                            "[N_SCREEN]\r\nWidth=8800\r\nHeight=5200\r\n")
                                 .arg(top));
    N_ZolveCalc& w = LoadSkinned();
    QCoreApplication::processEvents();
    ASSERT_TRUE(w.Visible());
    const QRect frame = w.Widget()->window()->frameGeometry();
    EXPECT_GT(frame.height(), 100);
    EXPECT_LE(frame.bottom(), area.bottom()) << "the window's frame ends inside the work area";
    EXPECT_GE(frame.top(), area.top());
    EXPECT_LE((w.Top() + w.Height()) / 15.0, area.bottom() + 1.0);
}

// The first start's panels, and every panel open.
INSTANTIATE_TEST_SUITE_P(Panels, WindowOnScreen,
                         ::testing::Values(QString(), QStringLiteral("BarUp=1\r\nBarLeft=1\r\nBarRight=1\r\n")));

}  // namespace
