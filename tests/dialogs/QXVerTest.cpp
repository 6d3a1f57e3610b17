// The about box: the title, the version and the tags of the switches in force, its layout on the
// fixed face and its OK key.
#include <QCursor>

#include "common/CalcWindow.h"
#include "common/Settings.h"
#include "dialogs/DialogFixture.h"
#include "dialogs/QXVer.h"
#include "editing/CommandProcedures.h"

namespace {

class AboutBox : public DialogFixture {};

TEST_F(AboutBox, TheTagLineNamesTheSwitchesSetToOne)
{
    const struct {
        int16_t guest, beta, advanced;
        const char* tags;
    } cases[] = {
        {0, 0, 0, ""},
        {1, 0, 1, "[Guest][Advanced]"},
        {1, 1, 1, "[Guest][ベータ版][Advanced]"},
        {2, 0, 0, ""},
        {0, 1, 0, "[ベータ版]"},
    };
    for (const auto& c : cases) {
        GuestMode = c.guest;
        BetaFlag = c.beta;
        AdvancedFlag = c.advanced;
        EXPECT_EQ(SwitchTags(), QString::fromUtf8(c.tags));
    }
}

TEST_F(AboutBox, ItShowsTheTitleAndVersionAndClosesWithOk)
{
    Start();
    AdvancedFlag = 1;
    ShowAboutBox();
    QXVer* box = QXVerForm.Loaded();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->Caption(), QStringLiteral(" "));
    EXPECT_EQ(box->LblVer[0].Caption(), QStringLiteral("ゾルベ電卓32"));
    EXPECT_EQ(box->LblVer[1].Caption(), QStringLiteral("Version 7.3D"));
    EXPECT_EQ(box->LblVer[3].Caption(), QStringLiteral("[Advanced]"));
    EXPECT_EQ(box->LblVer[3].Alignment(), platform::AlignRight);
    EXPECT_FALSE(box->QXIcon.Picture().IsNull());
    EXPECT_EQ(box->OkButton.Key.FontSize, 12) << "the 25-pixel-high key";
    EXPECT_NEAR(box->ScaleWidth(), 4200, 15);
    Key(box->ImgOK, Qt::Key_Escape);
    EXPECT_TRUE(QXVerForm.IsLoaded()) << "Esc does nothing";
    box->ImgOK.SetFocus();
    Enter(box->ImgOK);
    EXPECT_FALSE(QXVerForm.IsLoaded());
}

// The OK key's timer rests after a tick that finds the key up; a press or a move of the pointer
// over the box wakes it.
TEST_F(AboutBox, TheOkKeysTimerRestsWhileTheKeyIsUp)
{
    Start();
    ShowAboutBox();
    QXVer* box = QXVerForm.Loaded();
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->Timer1.Enabled());
    box->Timer1.Tick.Raise();
    EXPECT_TRUE(box->Timer1.Resting());
    QWidget* ok = box->ImgOK.Widget();
    QCursor::setPos(ok->mapToGlobal(QPoint(5, 5)));
    QCoreApplication::processEvents();
    EXPECT_TRUE(box->Timer1.Enabled());
    box->Timer1.Tick.Raise();
    EXPECT_TRUE(box->Timer1.Resting());
}

TEST_F(AboutBox, OnTheFixedFaceThePressRectangleIncludesTheFramesPlace)
{
    Start(QStringLiteral("WindowStyle=0\r\n"), true);
    ShowAboutBox();
    QXVer* box = QXVerForm.Loaded();
    ASSERT_NE(box, nullptr);
    EXPECT_DOUBLE_EQ(box->ScaleWidth(), 281 * 15);
    EXPECT_DOUBLE_EQ(box->ScaleHeight(), 181 * 15);
    EXPECT_DOUBLE_EQ(box->LblVer[0].FontSize(), 16);
    box->ImgOK.MouseDown.Raise(1, 0, 10, 10);
    EXPECT_DOUBLE_EQ(box->OkButton.Rect[0], 200);
    EXPECT_DOUBLE_EQ(box->OkButton.Rect[1], 144);
    EXPECT_DOUBLE_EQ(box->OkButton.Rect[2], 62);
    EXPECT_DOUBLE_EQ(box->OkButton.Rect[3], 25);
    // A right press does nothing; pressed and left with the mouse, the release does not close.
    box->ImgOK.MouseUp.Raise(2, 0, 10, 10);
    EXPECT_TRUE(QXVerForm.IsLoaded());
    QCursor::setPos(0, 0);
    box->Timer1.Tick.Raise();
    EXPECT_EQ(box->OkButton.Pressed, 0);
    box->ImgOK.MouseUp.Raise(1, 0, 10, 10);
    EXPECT_TRUE(QXVerForm.IsLoaded());
}

}  // namespace
