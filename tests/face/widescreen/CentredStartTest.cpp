// A start that centres the main window (a new settings file) brings it up in the middle of the
// screen, frame included, whether the window manager told the frame before the program centred
// the window or only after, as a busy manager does, but before the window showed; and the face
// counts the same frame either way, by which it places its dialogs beside the window.
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QPointF>
#include <QScreen>
#include <optional>
#include <utility>

#include "face/FaceWindowFixture.h"
#include "platform/ui/Events.h"
#include "platform/ui/Form.h"
#include "platform/ui/Screen.h"
#include "support/FakeWindowManager.h"

namespace {

class CentredStart : public FaceWindowFixture {};

TEST_F(CentredStart, TheWindowComesUpCentredRoundAFrameToldLate)
{
    ASSERT_EQ(QGuiApplication::primaryScreen()->availableGeometry(), QRect(0, 0, 1600, 1000))
        << "the suite's screen (ctest gives it to the offscreen platform)";
    const QMargins frame(1, 20, 1, 5);
    std::optional<QPointF> places[2];
    std::pair<int, int> nonClient[2];
    for (const bool late : {false, true}) {
        const char* when = late ? "frame told after the centring" : "frame told before";
        FakeWindowManager wm;
        if (!late)
            wm.answerBeforeShowing = frame;
        N_ZolveCalc* w = nullptr;
        {
            // Loaded from a handler, as at the start: the window maps once the handler returns.
            platform::detail::EventDepthGuard handler;
            w = &LoadSkinned();
            wm.answerBeforeShowing = frame;
        }
        QCoreApplication::processEvents();
        ASSERT_TRUE(w->OnScreen()) << when;
        wm.Frame(*w, frame);
        FakeWindowManager::Settle();
        EXPECT_EQ(w->Left(), (platform::Screen::Width() - w->Width()) / 2) << when;
        EXPECT_EQ(w->Top(), (platform::Screen::Height() - w->Height()) / 2) << when;
        places[late ? 1 : 0] = QPointF(w->Left(), w->Top());
        // The face places its dialogs beside the window by its frame, the same whole pixels.
        nonClient[late ? 1 : 0] = {FaceInput.NonClientWidth, FaceInput.NonClientHeight};
        EXPECT_EQ(FaceInput.NonClientWidth % 15, 0) << when;
        EXPECT_EQ(FaceInput.NonClientHeight % 15, 0) << when;
        platform::Unload(*w);
        QCoreApplication::processEvents();
        QFile::remove(folders->UserIni());
    }
    EXPECT_EQ(places[0], places[1]);
    EXPECT_EQ(nonClient[0], nonClient[1]);
}

}  // namespace
