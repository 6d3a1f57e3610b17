// The skinned window restored at a size larger than the screen, on a 1600 x 1000 screen: the sizes
// read are limited to the work area, and fitting the window to its open panels then puts the
// caption, the menu bar and the frame round a face as large as the work area. The window must come
// up inside the work area with its title bar on the screen, and stay so start after start.
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <cmath>

#include "face/FaceWindowFixture.h"
#include "platform/ui/Form.h"
#include "support/FakeWindowManager.h"

namespace {

struct TooLarge {
    const char* what;
    // [SCREEN] and [N_SCREEN] Height: 40000 twips, or (when not 0) this many pixels less than the
    // work area's height. Width is 60000 twips.
    int pixelsBelowArea;
    // Further [SCREEN] keys.
    QString place;
    // The frame the window manager puts round the window (none: no frame, as the suite's screen
    // has it), and whether it puts it there only after the window's first activation.
    QMargins frame;
    bool frameLate = false;
};

void PrintTo(const TooLarge& c, std::ostream* out) { *out << c.what; }

class RestoredSize : public FaceWindowFixture, public ::testing::WithParamInterface<TooLarge> {
protected:
    // The geometry keys as saved, in whole pixels.
    QStringList SavedGeometry() const
    {
        QStringList keys;
        for (const QString& entry : IniFileEntries(folders->UserIni())) {
            if (!entry.startsWith(QStringLiteral("[SCREEN]")) && !entry.startsWith(QStringLiteral("[N_SCREEN]")))
                continue;
            const qsizetype equals = entry.indexOf(u'=');
            keys << entry.left(equals + 1) + QString::number(std::lround(entry.mid(equals + 1).toDouble() / 15));
        }
        return keys;
    }
};

TEST_P(RestoredSize, ALargerSizeComesUpInsideTheWorkAreaStartAfterStart)
{
    const TooLarge c = GetParam();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    ASSERT_EQ(area, QRect(0, 0, 1600, 1000)) << "the suite's screen (ctest gives it to the offscreen platform)";
    FakeWindowManager wm;
    // A window manager that tells the frame before the window shows, or only once it is shown.
    if (!c.frameLate)
        wm.answerBeforeShowing = c.frame;
    const double height = c.pixelsBelowArea == 0 ? 40000.0 : (area.height() - c.pixelsBelowArea) * 15.0;
    const QString size = QStringLiteral("Width=60000\r\nHeight=%1\r\n").arg(height);
    WriteSettings(QStringLiteral("WindowStyle=1\r\nBarUp=1\r\nBarDown=1\r\nBarLeft=1\r\nBarRight=1\r\n"),
                  QStringLiteral("[SCREEN]\r\n") + c.place + size + QStringLiteral("[N_SCREEN]\r\n") + size);

    QStringList saved;
    for (int run = 1; run <= 3; ++run) {
        N_ZolveCalc& w = LoadSkinned();
        QCoreApplication::processEvents();
        ASSERT_TRUE(w.Visible());
        wm.Frame(w, c.frame);
        FakeWindowManager::Settle();
        // The outer window as the form counts it, the window manager's frame included.
        const QRect outer(int(std::lround(w.Left() / 15)), int(std::lround(w.Top() / 15)),
                          int(std::lround(w.Width() / 15)), int(std::lround(w.Height() / 15)));
        EXPECT_TRUE(area.contains(outer)) << c.what << ", start " << run << ": the window at " << outer.x() << ","
                                          << outer.y() << ", " << outer.width() << " x " << outer.height();
        // Landscape, fitted to its four open panel groups, the lowest panel inside the client area.
        EXPECT_GT(w.Width(), w.Height()) << c.what;
        EXPECT_EQ(BarUp + BarDown + BarLeft + BarRight, 4) << c.what;
        EXPECT_GT(w.Frame1_Memory.Height(), 100 * 15.0) << c.what;
        EXPECT_LE(w.Frame_N_ZolveCalc.Top() + w.Frame1_Memory.Top() + w.Frame1_Memory.Height(),
                  w.ScaleHeight() + 15.0)
            << c.what;
        platform::Unload(w);
        QCoreApplication::processEvents();
        // The first start corrects what it read; later ones find nothing to change.
        if (run > 1) {
            EXPECT_EQ(SavedGeometry(), saved) << c.what << ", start " << run;
        }
        saved = SavedGeometry();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, RestoredSize,
    ::testing::Values(TooLarge{"larger both ways", 0, QString(), QMargins()},
                      TooLarge{"wider, and 10 pixels less tall than the work area", 10, QString(), QMargins()},
                      TooLarge{"larger both ways, the title bar saved off the screen", 0,
                               QStringLiteral("Top=-658.67\r\nLeft=-15\r\n"), QMargins()},
                      TooLarge{"larger both ways, under a title bar of 24 pixels", 0, QString(),
                               QMargins(1, 24, 1, 1)},
                      TooLarge{"larger both ways, under a title bar that comes after the start", 0, QString(),
                               QMargins(1, 24, 1, 1), true}));

}  // namespace
