// A window style chosen in the extended settings while the program runs draws the face as a
// start in that style draws it, pixel for pixel.
#include <QImage>
#include <QPixmap>
#include <QWidget>

#include "face/ExEnvWindowFixture.h"
#include "face/engine/FaceButton.h"

namespace {

// The panels open at the first start, and every panel open.
class StyleSwitchDrawing : public ExEnvWindowFixture, public ::testing::WithParamInterface<QString> {
protected:
    // A start in this window style with the panels of the case.
    N_ZolveCalc& Start(int16_t style)
    {
        WriteSettings(QStringLiteral("WindowStyle=%1\r\n").arg(style) + GetParam());
        return LoadSkinned();
    }
    // ウィンドウスタイル chosen in 詳細設定 and OK.
    static void ChooseStyle(int16_t style)
    {
        ShowExEnvDialog();
        FrmQXExEnv* dialog = FrmQXExEnvForm.Loaded();
        ASSERT_NE(dialog, nullptr);
        dialog->CboWindowStyle.SetListIndex(style);
        dialog->ApplyExEnv();
        QCoreApplication::processEvents();
        ASSERT_EQ(WindowStyle, style);
    }
    // The live main window as drawn, and the bevels the bar cells hold.
    struct Drawing {
        QImage image;
        QList<int> barBevels;
    };
    static Drawing Drawn()
    {
        QCoreApplication::processEvents();
        Drawing d;
        d.image = MainForm->Widget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        for (int i = 0; i <= 28; ++i)
            d.barBevels << PanelKeys[FacePanels::Bar][size_t(i)].BevelWidth;
        return d;
    }
    static void ExpectSame(const Drawing& started, const Drawing& switched)
    {
        EXPECT_EQ(switched.barBevels, started.barBevels);
        ASSERT_EQ(switched.image.size(), started.image.size());
        int differing = 0;
        for (int y = 0; y < started.image.height(); ++y)
            for (int x = 0; x < started.image.width(); ++x)
                differing += switched.image.pixel(x, y) != started.image.pixel(x, y);
        EXPECT_EQ(differing, 0) << "pixels drawn otherwise after the switch";
    }
    void Close()
    {
        platform::Unload(*MainForm);
        QCoreApplication::processEvents();
    }
};

TEST_P(StyleSwitchDrawing, StyleThreeChosenWhileRunningDrawsWhatAStartInIt)
{
    Start(3);
    const Drawing started = Drawn();
    Close();

    Start(1);
    ChooseStyle(3);
    ExpectSame(started, Drawn());
}

// The skinned window loaded again after a switch to the fixed face and back (in style 3, whose
// keys have bevels wider than the skin's own at the default size).
TEST_P(StyleSwitchDrawing, TheSkinnedFaceBackFromTheFixedFaceDrawsWhatAStartDraws)
{
    Start(3);
    const Drawing started = Drawn();
    Close();

    Start(3);
    ChooseStyle(0);
    ASSERT_EQ(NFaceFlag, 0);
    ChooseStyle(3);
    ASSERT_EQ(NFaceFlag, 1);
    ExpectSame(started, Drawn());
}

INSTANTIATE_TEST_SUITE_P(Panels, StyleSwitchDrawing,
                         ::testing::Values(QString(), QStringLiteral("BarUp=1\r\nBarLeft=1\r\nBarRight=1\r\n")));

}  // namespace
