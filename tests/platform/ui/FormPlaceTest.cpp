// Where a window stands for the window manager's frames: a window the program centres on the
// screen stays centred round the frame the window manager gives it, however late the window
// manager tells that frame (before the window shows, once it has framed it by the window's centre,
// or never where it put the frame elsewhere: the window is then put in the middle once it has
// answered); a window that a window manager lets go stays where it stood.
#include <QCoreApplication>
#include <QMargins>
#include <QRect>
#include <QRectF>
#include <QWindow>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "platform/ui/Form.h"
#include "platform/ui/Screen.h"
#include "support/FakeWindowManager.h"

using namespace platform;

namespace {

class CentredForm : public Form {
public:
    CentredForm() : Form(QStringLiteral("CentredForm")) {}
};

// The offscreen screen of the suite: 800 x 800 pixels, its centre at 6000, 6000 twips.
constexpr int kScreen = 800;

// Whether the window stands with the centre of its frame on the screen's, to half a pixel.
bool StandsCentred(const QRect& client, const QMargins& frame)
{
    const QRect outer = client.marginsAdded(frame);
    return std::abs(2 * outer.x() + outer.width() - kScreen) <= 1 &&
           std::abs(2 * outer.y() + outer.height() - kScreen) <= 1;
}

// A main window and a dialog that belongs to it, each shown and framed with `frame` by the
// window manager, and answered.
struct WindowAndDialog {
    WindowAndDialog(FakeWindowManager& wm, const QMargins& frame)
    {
        wm.answerBeforeShowing = frame;
        const auto shown = [&](CentredForm& f, const QRectF& outer) {
            f.Move(outer.x(), outer.y(), outer.width(), outer.height());
            f.Show();
            wm.Frame(f, frame);
            FakeWindowManager::Settle();
            wm.Answer();
        };
        main.SetBorderStyle(BorderFixedSingle);
        main.SetMaxButton(false);
        shown(main, QRectF(3000, 1500, 6000, 4500));
        dialog.SetBorderStyle(BorderFixedDialog);
        dialog.SetShowInTaskbar(false);
        shown(dialog, QRectF(4500, 3000, 3000, 2000));
    }
    CentredForm main;
    CentredForm dialog;
};

}  // namespace

// Whenever the frame is told, the window stands centred in it, and the program's Left and Top say
// where it stands. Told before the window shows, a window whose contents set its size grows round
// its centre (Framed tells how far it moved), any other keeps its outer size. Not told, the
// window is mapped by its centre: a window manager that keeps the centre frames it there, and
// nothing is asked after the map but what the window's size rule asks (a window the user can size
// keeps its outer size); one that puts the frame elsewhere has the window put in the middle once,
// after its answer.
TEST(FormCentre, ACentredWindowStaysCentredRoundTheFrameItGets)
{
    const QMargins frame(3, 22, 3, 5);
    enum When { BeforeTheCentring, AfterTheCentring, OnceFramed };
    struct Case {
        const char* name;
        int16_t border;
        bool byContents;
        When told;
        bool keepsCentre;
        int placedAgain;  // the window put in the middle after the window manager's answer
        double width, height;
    };
    const Case cases[] = {
        {"fixed, its frame known before it is centred", BorderFixedDialog, false, BeforeTheCentring, true, 0, 6000,
         4500},
        {"sized by its contents, its frame told after the centring", BorderSizable, true, AfterTheCentring, true, 0,
         6090, 4905},
        {"sizable, its frame told after the centring", BorderSizable, false, AfterTheCentring, true, 0, 6000, 4500},
        {"fixed, framed by its centre", BorderFixedDialog, false, OnceFramed, true, 0, 6090, 4905},
        {"sizable, framed by its centre", BorderSizable, false, OnceFramed, true, 0, 6000, 4500},
        {"fixed, framed by a window manager that does not keep the centre", BorderFixedDialog, false, OnceFramed,
         false, 1, 6090, 4905},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeWindowManager wm;
        wm.keepsCentre = c.keepsCentre;
        if (c.told == BeforeTheCentring)
            wm.answerBeforeShowing = frame;
        CentredForm f;
        f.SetBorderStyle(c.border);
        f.SetSizedByContents(c.byContents);
        f.Move(300, 450, 6000, 4500);  // 400 x 300 pixels
        ASSERT_TRUE(f.Centre());
        std::vector<double> framed;
        f.Framed.Bind([&](double l, double t, double w, double h) { framed = {l, t, w, h}; });
        if (c.told == AfterTheCentring)
            wm.answerBeforeShowing = frame;
        f.Show();
        FakeWindowManager::Settle();
        EXPECT_EQ(wm.FrameCentre(f).has_value(), c.told == OnceFramed) << "mapped by its centre";
        EXPECT_FALSE(wm.FrameCorner(f).has_value());
        const int requests = wm.requests;
        wm.Frame(f, frame);
        FakeWindowManager::Settle();
        wm.Answer();
        FakeWindowManager::Settle();
        EXPECT_EQ(int(wm.placedAgain.size()), c.placedAgain);
        if (!wm.placedAgain.empty()) {
            wm.Report(f, wm.placedAgain.back());  // carried out
            FakeWindowManager::Settle();
            wm.Answer();
        }
        if (c.told != OnceFramed || (c.border != BorderSizable && c.keepsCentre))
            EXPECT_EQ(wm.requests, requests) << "moved or sized after its map";
        const QRect client = f.Widget()->windowHandle()->geometry();
        EXPECT_TRUE(StandsCentred(client, frame)) << "the client area at " << client.x() << "," << client.y() << " "
                                                  << client.width() << "x" << client.height();
        EXPECT_EQ(TwipsToPixelsX(f.Left()), client.x() - frame.left());
        EXPECT_EQ(TwipsToPixelsY(f.Top()), client.y() - frame.top());
        EXPECT_DOUBLE_EQ(f.Width(), c.width);
        EXPECT_DOUBLE_EQ(f.Height(), c.height);
        if (c.told == AfterTheCentring && c.byContents) {
            // Grown round its centre before it showed: half the growth each way (whole twips).
            ASSERT_EQ(framed.size(), 4u);
            EXPECT_DOUBLE_EQ(framed[2], 90);
            EXPECT_DOUBLE_EQ(framed[3], 405);
            EXPECT_NEAR(framed[0], framed[2] / 2, 1);
            EXPECT_NEAR(framed[1], framed[3] / 2, 1);
        }
        // Centred and taken in: a frame told later goes round the window where it stands.
        const QMargins other(5, 29, 5, 5);
        wm.Frame(f, other);
        FakeWindowManager::Settle();
        wm.Answer();
        EXPECT_EQ(f.Widget()->windowHandle()->geometry(), client);
    }
}

// A fixed window the program centred and laid out for the frame it counted (its outer size its
// contents and that frame: none where no window was framed yet, else that of another kind), whose
// frame the window manager tells otherwise before it shows: its client area takes what the frame
// leaves, and the program lays it out anew for the frame told, where it stands (Move(Left, Top,
// contents and frame), as the companion's main window does). It stays centred round that frame,
// and Left and Top say where it stands.
TEST(FormCentre, AWindowLaidOutAnewForAFrameToldLateStaysCentred)
{
    const QMargins told(1, 20, 1, 1);
    for (const bool framedBefore : {false, true}) {
        SCOPED_TRACE(framedBefore ? "a window of another kind framed before" : "no window framed yet");
        FakeWindowManager wm;
        CentredForm other;
        if (framedBefore) {
            wm.answerBeforeShowing = QMargins(3, 24, 3, 3);
            other.SetBorderStyle(BorderSizable);
            other.Move(0, 0, 3000, 3000);
            other.Show();
            wm.Frame(other, QMargins(3, 24, 3, 3));
            FakeWindowManager::Settle();
            wm.Answer();
            FakeWindowManager::Settle();
            wm.answerBeforeShowing.reset();
        }
        CentredForm f;
        f.SetBorderStyle(BorderFixedSingle);
        const QSize contents(284, 105);
        const auto layOut = [&f, &contents] {
            const double frameWidth = f.Width() - f.ScaleWidth(), frameHeight = f.Height() - f.ScaleHeight();
            f.Move(f.Left(), f.Top(), contents.width() * 15 + frameWidth, contents.height() * 15 + frameHeight);
        };
        f.Move(0, 0, 4000, 3000);
        layOut();
        f.Resize.Bind(layOut);
        ASSERT_TRUE(f.Centre());
        ASSERT_NE(f.Height() - f.ScaleHeight(), (told.top() + told.bottom()) * 15.0) << "the frame counted";
        wm.answerBeforeShowing = told;  // told after the program took its measures
        f.Show();
        FakeWindowManager::Settle();
        wm.Frame(f, told);
        FakeWindowManager::Settle();
        wm.Answer();
        FakeWindowManager::Settle();
        const QRect client = f.Widget()->windowHandle()->geometry();
        EXPECT_EQ(client.size(), contents);
        EXPECT_TRUE(StandsCentred(client, told)) << "the client area at " << client.x() << "," << client.y();
        EXPECT_EQ(TwipsToPixelsX(f.Left()), client.x() - told.left());
        EXPECT_EQ(TwipsToPixelsY(f.Top()), client.y() - told.top());
        EXPECT_TRUE(wm.placedAgain.empty());
    }
}

// The program's own place or size given after the centring ends it: the window keeps the corner
// it was given (mapped by its frame's corner when its frame is not told). Centring a maximised
// window changes nothing.
TEST(FormCentre, APlaceOrSizeGivenAfterTheCentringEndsIt)
{
    for (const bool moved : {false, true}) {
        SCOPED_TRACE(moved ? "sized otherwise" : "given the place it stands at");
        FakeWindowManager wm;
        CentredForm f;
        f.Move(300, 450, 6000, 4500);
        ASSERT_TRUE(f.Centre());
        f.Move(f.Left(), f.Top(), moved ? 7500 : 6000, 4500);
        f.Show();
        FakeWindowManager::Settle();
        EXPECT_EQ(wm.FrameCentre(f).has_value(), !moved);
        EXPECT_EQ(wm.FrameCorner(f).has_value(), moved);
    }

    CentredForm maximised;
    maximised.Move(300, 450, 6015, 4515);
    maximised.SetWindowState(StateMaximized);
    EXPECT_FALSE(maximised.Centre());
    EXPECT_DOUBLE_EQ(maximised.NormalLeft(), 300);
}

// A window manager that ends (or gives way to another) gives the window back to the root window:
// where it stands, as ICCCM has it for its gravity, or elsewhere (at its frame's corner, as some
// do whatever the gravity). One given back elsewhere is put back where it stood, once; the frame
// it gets next goes round it there.
TEST(FormPlace, AWindowGivenBackElsewhereThanItStoodIsPutBack)
{
    const QMargins frame(3, 22, 3, 5);
    for (const bool elsewhere : {false, true}) {
        SCOPED_TRACE(elsewhere ? "given back at its frame's corner" : "given back where it stood");
        FakeWindowManager wm;
        wm.answerBeforeShowing = frame;
        CentredForm f;
        f.SetBorderStyle(BorderFixedDialog);
        f.Move(3000, 1500, 6000, 4500);
        f.Show();
        wm.Frame(f, frame);
        FakeWindowManager::Settle();
        wm.Answer();
        const QRect stood = f.Widget()->windowHandle()->geometry();
        ASSERT_EQ(stood.topLeft(), QPoint(203, 122));
        wm.GiveBack(f, elsewhere ? QPoint(200, 100) : stood.topLeft());
        FakeWindowManager::Settle();
        EXPECT_EQ(wm.placedAgain, elsewhere ? std::vector<QRect>{stood} : std::vector<QRect>{});
        if (elsewhere)
            wm.Report(f, stood);  // carried out
        FakeWindowManager::Settle();
        wm.Answer();
        // Taken in by another window manager, where it stands.
        const QMargins other(5, 29, 5, 5);
        wm.Frame(f, other);
        FakeWindowManager::Settle();
        wm.Answer();
        EXPECT_EQ(f.Widget()->windowHandle()->geometry(), stood);
        EXPECT_EQ(wm.placedAgain.size(), elsewhere ? 1u : 0u) << "put back once";
        EXPECT_DOUBLE_EQ(f.Left(), (stood.x() - other.left()) * 15.0);
        EXPECT_DOUBLE_EQ(f.Top(), (stood.y() - other.top()) * 15.0);
    }
}

// A window framed anew (another window manager took it in) may move: the window manager puts it
// elsewhere as it frames it (it keeps it on the screen), or the program moves it for the new frame
// (it keeps it inside its work area). The dialogs that belong to it go with it and stand as far
// from it as before. A window the user (or the window manager) moves otherwise leaves its
// dialogs where they are.
TEST(FormPlace, ADialogGoesWithItsWindowWhereANewFrameMovesTheWindow)
{
    const QMargins frame(1, 20, 1, 1), other(5, 29, 5, 5);
    enum Move { PushedByTheManager, MovedByTheProgram, MovedByTheUser };
    for (const Move move : {PushedByTheManager, MovedByTheProgram, MovedByTheUser}) {
        SCOPED_TRACE(move == PushedByTheManager  ? "pushed by the window manager as it frames it"
                     : move == MovedByTheProgram ? "moved by the program for its new frame"
                                                 : "moved by the user");
        FakeWindowManager wm;
        WindowAndDialog windows(wm, frame);
        CentredForm& main = windows.main;
        CentredForm& dialog = windows.dialog;
        ASSERT_EQ(dialog.Widget()->windowHandle()->transientParent(), main.Widget()->windowHandle());
        const auto client = [](CentredForm& f) { return f.Widget()->windowHandle()->geometry().topLeft(); };
        const QPoint at = client(main);
        const QPoint offset = client(dialog) - at;
        const QPoint by(-12, -7);  // how far the window moves
        if (move == MovedByTheProgram)
            main.Framed.Bind([&](double, double, double, double) {
                main.Move(main.Left() + by.x() * 15.0, main.Top() + by.y() * 15.0);
            });
        if (move == MovedByTheUser) {
            wm.Report(main, main.Widget()->windowHandle()->geometry().translated(by));
        } else {
            wm.Frame(main, other);
            if (move == PushedByTheManager)
                wm.Report(main, main.Widget()->windowHandle()->geometry().translated(by));
        }
        FakeWindowManager::Settle();
        wm.Answer();
        FakeWindowManager::Settle();
        ASSERT_EQ(client(main), at + by);
        EXPECT_EQ(client(dialog) - client(main), move == MovedByTheUser ? offset - by : offset);
        EXPECT_DOUBLE_EQ(dialog.Left(), move == MovedByTheUser ? 4500 : 4500 + by.x() * 15.0);
        EXPECT_DOUBLE_EQ(dialog.Top(), move == MovedByTheUser ? 3000 : 3000 + by.y() * 15.0);
    }
}

// The window manager that takes a window into a frame after another let it go may report it
// elsewhere than it keeps it (one tells the place of a window it frames before it moves the frame
// into place, and nothing after). The window stands where the window system holds it once that
// window manager has answered: its dialogs stay as far from it as they stood, and given back
// there by that window manager in its turn, neither is put anywhere.
TEST(FormPlace, AWindowTakenInAnewStandsWhereItIsKeptWhateverTheNewWindowManagerReports)
{
    const QMargins frame(4, 39, 4, 4), other(5, 24, 5, 5);
    const QPoint told(0, 19);  // how far from where it keeps a window it reports it
    FakeWindowManager wm;
    WindowAndDialog windows(wm, frame);
    CentredForm& main = windows.main;
    CentredForm& dialog = windows.dialog;
    ASSERT_EQ(dialog.Widget()->windowHandle()->transientParent(), main.Widget()->windowHandle());
    CentredForm* const forms[] = {&main, &dialog};
    std::vector<QRect> stood;
    for (CentredForm* f : forms)
        stood.push_back(f->Widget()->windowHandle()->geometry());
    // Let go where they stand, and taken in by the next window manager.
    for (CentredForm* f : forms)
        wm.GiveBack(*f, f->Widget()->windowHandle()->geometry().topLeft());
    FakeWindowManager::Settle();
    wm.Answer();
    for (size_t i = 0; i < 2; ++i) {
        wm.Frame(*forms[i], other);
        wm.Report(*forms[i], stood[i].translated(told));
        wm.KeepAt(*forms[i], stood[i]);
    }
    FakeWindowManager::Settle();
    wm.Answer();
    FakeWindowManager::Settle();
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i == 0 ? "the main window" : "its dialog");
        EXPECT_DOUBLE_EQ(forms[i]->Left(), (stood[i].x() - other.left()) * 15.0);
        EXPECT_DOUBLE_EQ(forms[i]->Top(), (stood[i].y() - other.top()) * 15.0);
    }
    EXPECT_EQ(wm.placedAgain, std::vector<QRect>{});
    // That window manager lets them go in their turn, where it keeps them.
    for (size_t i = 0; i < 2; ++i)
        wm.GiveBack(*forms[i], stood[i].topLeft());
    FakeWindowManager::Settle();
    wm.Answer();
    FakeWindowManager::Settle();
    EXPECT_EQ(wm.placedAgain, std::vector<QRect>{}) << "put where it did not stand";
    for (size_t i = 0; i < 2; ++i)
        EXPECT_EQ(forms[i]->Widget()->windowHandle()->geometry(), stood[i]);
}
