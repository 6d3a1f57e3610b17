// The owner-drawn keys of the dialogs: the fitted caption font, the release of a held key when
// the mouse leaves it, and the OK key built on them.
#include <QCoreApplication>
#include <gtest/gtest.h>

#include "common/Settings.h"
#include "common/WindowMetrics.h"
#include "common/services/FaceServices.h"
#include "editing/DialogButtons.h"
#include "face/engine/InstallFaceServices.h"
#include "platform/ui/Form.h"
#include "platform/ui/PictureBox.h"

namespace {

class Dialog : public platform::Form {
public:
    Dialog() : Form(QStringLiteral("Dialog"))
    {
        Move(0, 0, 6000, 4000);
        ImgOK.Move(240, 150, 1305, 465);
    }
    platform::PictureBox ImgOK{this, QStringLiteral("ImgOK")};
};

class DialogButtons : public ::testing::Test {
protected:
    void SetUp() override
    {
        TwipsPerPixelX = TwipsPerPixelY = 15;
        TouchPanelMode = 0;
        InstallFaceServices();
        FaceServices& face = FaceHooks();
        face.ButtonDown = [this](FaceButton&) { ++downs; };
        face.ButtonUp = [this](FaceButton&) { ++ups; };
    }
    void TearDown() override
    {
        FaceHooks().ButtonDown.Reset();
        FaceHooks().ButtonUp.Reset();
    }
    int downs = 0;
    int ups = 0;
};

TEST_F(DialogButtons, TheCaptionFontIsHalfTheSmallerSideHalvesToEven)
{
    Dialog dialog;
    FaceButton key;
    key.Control = &dialog.ImgOK;
    const struct {
        int width, height, size;
    } cases[] = {{60, 40, 20}, {100, 50, 25}, {81, 29, 14}, {40, 25, 12}, {31, 31, 16}};
    for (const auto& c : cases) {
        dialog.ImgOK.Move(0, 0, c.width * 15.0, c.height * 15.0);
        FitButtonFont(key);
        EXPECT_EQ(key.FontSize, c.size) << c.width << " x " << c.height;
    }
}

TEST_F(DialogButtons, TheCursorCountsAsOnTheKeyWithinOnePixelOfItsEdges)
{
    // Client corner at (100, 200), key at (10, 10), 50 x 20 pixels: columns 110..160 and rows
    // 210..230 count as on it.
    const struct {
        int x, y;
        bool on;
    } cases[] = {{135, 220, true}, {160, 220, true}, {161, 220, false}, {110, 220, true},
                 {109, 220, false}, {135, 230, true}, {135, 231, false}, {135, 209, false}};
    for (const auto& c : cases)
        EXPECT_EQ(CursorOnButton(100, 200, 10, 10, 50, 20, c.x, c.y), c.on) << c.x << ", " << c.y;

    // The client corner: the borders are shared evenly around the client area once the caption
    // and the menu bar are taken off.
    double x0 = 0, y0 = 0;
    ClientOriginPixels(1500, 3000, 6120, 4800, 6000, 4200, true, true, 20, 12, x0, y0);
    EXPECT_DOUBLE_EQ(x0, 100 + 4);
    EXPECT_DOUBLE_EQ(y0, (600 + 3000) / 15.0 - 4);
}

TEST_F(DialogButtons, AHeldKeyIsReleasedWhenTheMouseLeavesIt)
{
    Dialog dialog;
    FaceButton key;
    int16_t pressed = 1;
    // The key lies far off the screen, so the mouse is never on it.
    ReleaseButtonOnLeave(key, dialog, 100000, 100000, 10, 10, pressed, 0);
    EXPECT_EQ(ups, 1);
    EXPECT_EQ(pressed, 0);
    ReleaseButtonOnLeave(key, dialog, 100000, 100000, 10, 10, pressed, 0);
    EXPECT_EQ(ups, 1) << "a key not held is left alone";

    // In touch-panel mode it is drawn released but stays held.
    TouchPanelMode = 1;
    pressed = 1;
    ReleaseButtonOnLeave(key, dialog, 100000, 100000, 10, 10, pressed, 0);
    EXPECT_EQ(ups, 2);
    EXPECT_EQ(pressed, 1);
}

TEST_F(DialogButtons, TheOkKeyActsOnTheReleaseOfAPressOnIt)
{
    Dialog dialog;
    int actions = 0;
    OkKey ok;
    ok.Attach(dialog.ImgOK, dialog, [&actions] { ++actions; }, false);
    EXPECT_EQ(ok.Key.Caption, QStringLiteral("OK"));
    EXPECT_EQ(ok.Key.FontSize, 16) << "fitted to the 87 x 31 pixel box (15.5 to even)";

    dialog.ImgOK.MouseDown.Raise(1, 0, 10, 10);
    EXPECT_EQ(ok.Pressed, 1);
    EXPECT_DOUBLE_EQ(ok.Rect[0], 16);
    EXPECT_DOUBLE_EQ(ok.Rect[2], 87);
    dialog.ImgOK.MouseUp.Raise(1, 0, 10, 10);
    EXPECT_EQ(actions, 1);
    EXPECT_EQ(ok.Pressed, 0);

    // A right button neither presses nor acts.
    dialog.ImgOK.MouseDown.Raise(2, 0, 10, 10);
    dialog.ImgOK.MouseUp.Raise(2, 0, 10, 10);
    EXPECT_EQ(actions, 1);

    // Pressed, then the mouse leaves (the dialog's timer): the release outside does nothing.
    ok.Rect[0] = ok.Rect[1] = 100000;
    dialog.ImgOK.MouseDown.Raise(1, 0, 10, 10);
    ok.Rect[0] = ok.Rect[1] = 100000;
    ok.Tick();
    EXPECT_EQ(ok.Pressed, 0);
    dialog.ImgOK.MouseUp.Raise(1, 0, 10, 10);
    EXPECT_EQ(actions, 1);

    // A double click acts again at the release that ends it.
    dialog.ImgOK.MouseDown.Raise(1, 0, 10, 10);
    dialog.ImgOK.MouseUp.Raise(1, 0, 10, 10);
    dialog.ImgOK.DblClick.Raise();
    dialog.ImgOK.MouseUp.Raise(1, 0, 10, 10);
    EXPECT_EQ(actions, 3);
}

TEST_F(DialogButtons, EnterActsOnItsReleaseOnlyAfterItWasPressedOnTheKey)
{
    Dialog dialog;
    int actions = 0;
    OkKey ok;
    ok.Attach(dialog.ImgOK, dialog, [&actions] { ++actions; }, false);
    int16_t enter = 13;
    dialog.ImgOK.KeyUp.Raise(enter, 0);
    EXPECT_EQ(actions, 0);
    dialog.ImgOK.KeyDown.Raise(enter, 0);
    EXPECT_EQ(downs, 1);
    dialog.ImgOK.KeyUp.Raise(enter, 0);
    EXPECT_EQ(actions, 1);
    EXPECT_EQ(ups, 1);

    // The focus shows in the bevel: white with the focus, grey without.
    dialog.ImgOK.LostFocus.Raise();
    EXPECT_EQ(ok.Key.BevelColor1, 0xC0C0C0);
    dialog.ImgOK.GotFocus.Raise();
    EXPECT_EQ(ok.Key.BevelColor1, 0xFFFFFF);
}

TEST(DialogButtonsPainted, TheOkKeyIsPaintedByTheFacesButtonPainter)
{
    InstallFaceServices();
    TwipsPerPixelX = TwipsPerPixelY = 15;
    Dialog dialog;
    OkKey ok;
    ok.Attach(dialog.ImgOK, dialog, [] {}, false);
    EXPECT_FALSE(dialog.ImgOK.Picture().IsNull());
    EXPECT_EQ(dialog.ImgOK.Picture().Width(), 87);
}

}  // namespace
