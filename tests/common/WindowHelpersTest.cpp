// The shared window routines: monitor fitting, centring, font scaling, the busy pointer, the
// always-on-top state and the choosers.
#include <QWidget>
#include <gtest/gtest.h>

#include "common/Settings.h"
#include "common/StateStore.h"
#include "common/WindowHelpers.h"
#include "common/WindowMetrics.h"
#include "common/services/FaceServices.h"
#include "common/services/MainWindowServices.h"
#include "common/services/MemoServices.h"
#include "platform/shell/Dialogs.h"
#include "platform/shell/Screens.h"
#include "platform/ui/Form.h"
#include "platform/ui/Screen.h"

using namespace platform;

namespace {

class PlainForm : public Form {
public:
    PlainForm() : Form(QStringLiteral("PlainForm")) {}
};

// Replaces the screen for one test.
struct ScreenOverride {
    ScreenOverride(int16_t tpp, QRect geometry)
    {
        SetScreenMetricsOverride(ScreenMetrics{tpp, tpp, geometry});
    }
    ~ScreenOverride() { SetScreenMetricsOverride(std::nullopt); }
};

}  // namespace

TEST(FitFormToMonitor, FrameBorderFromTheOuterAndInnerHeight)
{
    // 40 pixels of frame and bars: caption 23, menu 19 leave nothing when both are shown.
    struct Case {
        double outer, inner;
        bool title, menu;
        int16_t border;
    } cases[] = {
        {4500, 3900, false, false, 20},  // 40 px / 2
        {4500, 3900, true, false, 8},    // (40 - 23) / 2 = 8.5, half to even
        {4500, 3900, true, true, -1},    // 40 - 23 - 19 = -2
        {4500, 3915, false, false, 20},  // 39 px, 19.5 goes to 20
        {4500, 3945, false, false, 18},  // 37 px, 18.5 goes to 18
    };
    for (const Case& c : cases)
        EXPECT_EQ(FrameBorderPixels(c.outer, c.inner, 15, c.title, c.menu, 23, 19), c.border)
            << c.outer << " " << c.inner << " " << c.title << c.menu;
}

TEST(FitFormToMonitor, OnlyAFormThatCrossesABoundMoves)
{
    // Work area 0,0 to 1920 x 1040 pixels; frame 4 pixels; 15 twips per pixel.
    const QRect area(0, 0, 1920, 1040);
    struct Case {
        double top, left, width, height;
        double newTop, newLeft;
    } cases[] = {
        {1500, 1500, 6000, 4500, 1500, 1500},          // inside: not moved
        {-300, 1500, 6000, 4500, 60, 1500},            // above the top: border below it
        {14000, 1500, 6000, 4500, 15600 - 4500 - 60, 1500},  // below the bottom
        {1500, 27000, 6000, 4500, 1500, 28800 - 6000 - 60},  // out to the right
        {1500, -9000, 6000, 4500, 1500, 60},           // left of the left edge
        {-100, 0, 6000, 20000, 15600 - 20000 - 60, 0},  // taller than the area: bottom wins
        {0, 0, 28800, 15600, 0, 0},                    // exactly the area: touches, no move
    };
    for (const Case& c : cases) {
        double top = c.top, left = c.left;
        FitIntoWorkArea(top, left, c.width, c.height, area, 4, 15, 15);
        EXPECT_DOUBLE_EQ(top, c.newTop) << c.top << "," << c.left;
        EXPECT_DOUBLE_EQ(left, c.newLeft) << c.top << "," << c.left;
    }
    // A monitor left of the primary one has negative coordinates.
    double top = 300, left = -30000;
    FitIntoWorkArea(top, left, 6000, 4500, QRect(-1280, 0, 1280, 1024), 4, 15, 15);
    EXPECT_DOUBLE_EQ(left, -19200 + 60);
    EXPECT_DOUBLE_EQ(top, 300);
}

TEST(FitFormToMonitor, ANegativeFrameWidthKeepsTheWindowOnTheBound)
{
    // The caption and menu metrics can exceed what a window has: the frame width then comes out
    // below 0, and the window must still end inside the work area, not past its edge.
    const QRect area(0, 0, 1920, 1040);
    double top = -300, left = -9000;
    FitIntoWorkArea(top, left, 6000, 4500, area, -12, 15, 15);
    EXPECT_DOUBLE_EQ(top, 0);
    EXPECT_DOUBLE_EQ(left, 0);
    top = 14000;
    left = 27000;
    FitIntoWorkArea(top, left, 6000, 4500, area, -12, 15, 15);
    EXPECT_DOUBLE_EQ(top, 15600 - 4500);
    EXPECT_DOUBLE_EQ(left, 28800 - 6000);
}

TEST(FitFormToMonitor, PopupStickingOutToTheRightOfTheScreen)
{
    PlainForm mainWindow;
    PlainForm popup;
    MainWindowHooks().MainWindowForm = [&] { return &mainWindow; };
    TitleVisible = 0;
    MenuVisible = 0;
    mainWindow.Move(0, 0, 6000, 4500);
    mainWindow.Show();
    const QRect screen = *shell::MonitorWorkArea(mainWindow.Widget());
    const int border = FrameBorderPixels(mainWindow.Height(), mainWindow.ScaleHeight(),
                                         TwipsPerPixelY, false, false, 0, 0);
    const double right = double(screen.x() + screen.width()) * TwipsPerPixelX;
    popup.Move(right - 1000, 300, 3000, 2000);
    FitFormToMonitor(mainWindow, popup);
    EXPECT_DOUBLE_EQ(popup.Left(), right - 3000 - border * TwipsPerPixelX);
    EXPECT_DOUBLE_EQ(popup.Top(), 300);
    // A maximised main window fitted against itself stays where it is.
    mainWindow.Move(-6000, 0);
    mainWindow.SetWindowState(StateMaximized);
    FitFormToMonitor(mainWindow, mainWindow);
    EXPECT_DOUBLE_EQ(mainWindow.Left(), -6000);
    MainWindowHooks().MainWindowForm.Reset();
}

TEST(CenterForm, CentresOnThePrimaryScreenInNormalStateOnly)
{
    ScreenOverride screen(15, QRect(0, 0, 1024, 768));
    PlainForm f;
    f.Move(0, 0, 6000, 4000.5);
    CenterForm(f);
    EXPECT_DOUBLE_EQ(f.Left(), (15360 - 6000) / 2.0);
    EXPECT_DOUBLE_EQ(f.Top(), (11520 - 4000) / 2.0) << "a window is sized and placed in whole twips";

    f.Move(10, 20);
    WindowFitBusy = 1;  // the face is being laid out: no move
    CenterForm(f);
    EXPECT_DOUBLE_EQ(f.Left(), 10);
    WindowFitBusy = 0;
    f.SetWindowState(StateMaximized);
    CenterForm(f);
    EXPECT_DOUBLE_EQ(f.Top(), 20);
}

TEST(ScaleFontSize, FollowsTheScreensTwipsPerPixel)
{
    {
        ScreenOverride screen(12, QRect(0, 0, 1280, 1024));
        struct Case {
            int16_t size;
            double scaled;
        } cases[] = {{9, 7.131}, {12, 9.6}, {16, 12.892}};
        for (const Case& c : cases)
            EXPECT_NEAR(ScaleFontSize(c.size), c.scaled, 1e-9) << c.size;
    }
    ScreenOverride screen(15, QRect(0, 0, 1280, 1024));
    EXPECT_DOUBLE_EQ(ScaleFontSize(14), 14.0);
}

TEST(BusyCursor, FollowsTheEditTarget)
{
    PlainForm mainWindow;
    std::vector<QString> log;
    MainWindowHooks().MainWindowForm = [&] { return &mainWindow; };
    FaceHooks().CursorPicture = [](int16_t index) { return Bitmap(index + 1, 1); };
    FaceHooks().SetMainPointer = [&](int16_t pointer, int16_t mode) {
        log.push_back(QStringLiteral("main %1 %2").arg(pointer).arg(mode));
    };

    EditTarget = 3;  // no such window: nothing changes
    SetBusyCursor(0);
    EXPECT_EQ(BusyCursor, 0);
    EXPECT_TRUE(log.empty());

    EditTarget = 0;
    MousePointer = 1;
    SetBusyCursor(0);
    EXPECT_EQ(BusyCursor, 1);
    EXPECT_EQ(mainWindow.MouseIcon().Width(), 5);  // Cursor(4)
    SetBusyCursor(1);
    EXPECT_EQ(BusyCursor, 0);
    EXPECT_EQ(mainWindow.MouseIcon().Width(), 5);  // MousePointer 1 keeps the system pointer
    MousePointer = 2;
    SetBusyCursor(1);
    EXPECT_EQ(mainWindow.MouseIcon().Width(), 1);  // the program's own pointer, Cursor(0)
    EXPECT_EQ(log, (std::vector<QString>{QStringLiteral("main 99 1"), QStringLiteral("main 99 1"),
                                         QStringLiteral("main 99 2")}));

    // Another form always goes through the form pointer setter.
    PlainForm editor;
    int formCalls = 0;
    FaceHooks().SetFormPointer = [&](Form& form, int16_t pointer, int16_t) {
        EXPECT_EQ(&form, &editor);
        EXPECT_EQ(pointer, 99);
        ++formCalls;
    };
    SetFormBusyCursor(editor, 0);
    EXPECT_EQ(BusyCursor, 1);
    EXPECT_EQ(formCalls, 1);
    MainWindowHooks().MainWindowForm.Reset();
    FaceHooks().CursorPicture.Reset();
    FaceHooks().SetMainPointer.Reset();
    FaceHooks().SetFormPointer.Reset();
}

TEST(SetTopMost, ModesAndActivation)
{
    PlainForm f;
    int activations = 0;
    f.Activate.Bind([&] { ++activations; });
    SetTopMost(f, 2, 1);  // any other mode does nothing
    EXPECT_FALSE(f.Visible());
    EXPECT_FALSE(f.TopMost());
    SetTopMost(f, 1, 0);  // on top, shown, not activated
    EXPECT_TRUE(f.Visible());
    EXPECT_TRUE(f.TopMost());
    EXPECT_EQ(activations, 0);
    SetTopMost(f, 0, 1);
    EXPECT_FALSE(f.TopMost());
    EXPECT_TRUE(f.Visible());
    EXPECT_EQ(activations, 1);
}

TEST(HiWord, SignedHighWord)
{
    EXPECT_EQ(HiWord(int32_t(0xFF880000u)), -120);  // a wheel step towards the user
    EXPECT_EQ(HiWord(0x00780004), 120);
    EXPECT_EQ(HiWord(0x0000FFFF), 0);
}

TEST(Choosers, AnsweredAndCancelled)
{
    shell::answers::SetUnattended(true);
    shell::answers::Clear();
    int32_t colour = 0x123456;
    shell::answers::PushColor(std::nullopt);
    EXPECT_EQ(ChooseColorDialog(colour), 0);
    EXPECT_EQ(colour, 0x123456);
    shell::answers::PushColor(RGB(1, 2, 3));
    EXPECT_EQ(ChooseColorDialog(colour), 1);
    EXPECT_EQ(colour, int32_t(RGB(1, 2, 3)));

    LogFont font;
    SetLogFontFaceName(font, QStringLiteral("ＭＳ 明朝"));
    font.lfHeight = -19;
    font.lfCharSet = 128;
    shell::answers::PushFont(std::nullopt);
    EXPECT_EQ(ChooseFontDialog(font), 0);
    EXPECT_EQ(font.lfHeight, -19);
    Font chosen;
    chosen.name = QStringLiteral("ＭＳ ゴシック");
    chosen.size = 12;
    chosen.bold = true;
    shell::answers::PushFont(chosen);
    EXPECT_EQ(ChooseFontDialog(font), 1);
    EXPECT_EQ(LogFontFaceName(font), QStringLiteral("ＭＳ ゴシック"));
    EXPECT_EQ(font.lfWeight, 700);
    EXPECT_EQ(font.lfCharSet, 128);
    shell::answers::Clear();
}
