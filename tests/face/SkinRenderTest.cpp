// The default window opened with every panel in each of the ten skins, and in a picture skin whose
// folder holds every picture: the window loads with the stored skin, every panel and key is
// painted. With ZOLVE_RENDER_DIR set, each window is saved there as face-skin<N>.png
// (scripts/render-face.sh --skins).
#include <QLinearGradient>
#include <QPainter>
#include <QWidget>

#include "face/SkinFixture.h"

namespace {

using namespace FacePanels;

// One window opening. With pictures left false no picture files are written, so the panels must
// paint from their colours alone; with true the skin's folder is filled before the window loads.
struct SkinRenderCase {
    int16_t skin;
    bool pictures = false;
};

// Derives from FaceWindowFixture and not from SkinFixture, whose SetUp already loads the window:
// here the pictures and the stored skin number must be on disk before the load.
class SkinRender : public FaceWindowFixture, public ::testing::WithParamInterface<SkinRenderCase> {
protected:
    // A picture for every panel of the skin: a soft diagonal shade of its own colour.
    void WriteSkinPictures(int16_t skin)
    {
        const char* files[] = {"Qx_Center_Middle.jpg", "Qx_Center_Bottom.jpg", "Qx_CursorBar.jpg",
                               "Qx_Left_Top.jpg",      "Qx_Left_Middle.jpg",   "Qx_Left_Bottom.jpg",
                               "Qx_Right_Top.jpg",     "Qx_Right_Middle.jpg",  "Qx_Right_Bottom.jpg",
                               "Qx_Angle.jpg",         "Qx_Dec.jpg",           "Qx_Hex.jpg",
                               "Qx_Oct.jpg",           "Qx_Bin.jpg",           "Qx_Time.jpg"};
        const QString folder = folders->program.path() + QStringLiteral("/Skins/Style%1/Medium/").arg(skin);
        QDir().mkpath(folder);
        int hue = 0;
        for (const char* file : files) {
            QImage image(160, 120, QImage::Format_RGB32);
            QPainter painter(&image);
            QLinearGradient shade(0, 0, 160, 120);
            shade.setColorAt(0, QColor::fromHsv(hue, 60, 250));
            shade.setColorAt(1, QColor::fromHsv(hue, 200, 120));
            painter.fillRect(image.rect(), shade);
            // The painter has to let go of the image before it is saved and goes out of scope.
            painter.end();
            // A failed assertion leaves only this helper, not the test that called it; the
            // HasSkinPicture checks there would then fail as well.
            ASSERT_TRUE(image.save(folder + QString::fromLatin1(file), "JPG"));
            // Steps the hue within 0 to 359, the range fromHsv accepts: 0, 47, ... 329, then 376
            // wraps to 16. No hue repeats within the fifteen files, so neighbouring panels can be
            // told apart in a saved render.
            hue = (hue + 47) % 360;
        }
    }
};

TEST_P(SkinRender, OpensWithTheStoredSkinOnEveryPanel)
{
    const SkinRenderCase c = GetParam();
    if (c.pictures)
        WriteSkinPictures(c.skin);
    // Must come before LoadMainWindow, since the test never calls ApplyFaceSkin: the skin can only
    // come from these settings.
    WriteSettings(QStringLiteral("WindowStyle=1\r\nBarUp=1\r\nBarLeft=1\r\nBarRight=1\r\nQxSkin=%1\r\n").arg(c.skin));
    N_ZolveCalc& w = *static_cast<N_ZolveCalc*>(MainWindowHooks().LoadMainWindow(1));
    ASSERT_EQ(FaceReady, 1);
    EXPECT_EQ(QxSkin, c.skin);
    // Indexed by skin number, so it needs one entry for each skin AllSkins yields: 0 to 6 share
    // the grey, and skin 8 reads 0xBC7B1B. The colour is expected with pictures too, as a picture
    // does not replace the record's FaceColor.
    const int32_t display[10] = {0x8E898D, 0x8E898D, 0x8E898D, 0x8E898D, 0x8E898D,
                                 0x8E898D, 0x8E898D, 0xB78C69, 0xBC7B1B, 0x183667};
    EXPECT_EQ(PanelBack[F0].FaceColor, display[c.skin]);
    for (int16_t panel : {F0, Memory, F3Top, F3Middle, F3Bottom, F4Top, F4Middle, F4Bottom, F4Angle, Dec})
        EXPECT_EQ(PanelBack[size_t(panel)].HasSkinPicture, c.pictures ? 1 : 0) << panel;
    // Every panel and every visible key is painted.
    for (platform::PictureBox* frame : {&w.Frame0, &w.Frame1_Calc, &w.Frame1_Memory, &w.Frame3_Top, &w.Frame3_Middle,
                                        &w.Frame3_Bottom, &w.Frame4_Top, &w.Frame4_Middle, &w.Frame4_Bottom,
                                        &w.Frame4_Angle})
        EXPECT_FALSE(frame->Picture().IsNull()) << frame->Name().toStdString();
    for (platform::ControlArray<platform::Image>* keys :
         {&w.ImgButton_F0, &w.ImgButton_F1, &w.ImgButton_F1_Memory, &w.ImgButton_F3_Top, &w.ImgButton_F3_Middle,
          &w.ImgButton_F3_Bottom, &w.ImgButton_F4_Top, &w.ImgButton_F4_Middle, &w.ImgButton_F4_Bottom,
          &w.ImgButton_F4_Angle})
        for (platform::Image& key : *keys) {
            // Hidden keys are passed over; nothing here requires them to have been painted.
            if (key.Visible()) {
                EXPECT_FALSE(key.Picture().IsNull()) << key.Name().toStdString() << " " << key.Index();
            }
        }

    // Unset and empty both give an empty array, and then nothing is saved.
    const QByteArray dir = qgetenv("ZOLVE_RENDER_DIR");
    if (!dir.isEmpty()) {
        QWidget* widget = w.Widget();
        ASSERT_NE(widget, nullptr);
        // The suffix keeps the two skin 5 cases apart: face-skin5.png and face-skin5-pictures.png.
        const QString name = QStringLiteral("%1/face-skin%2%3.png")
                                 .arg(QString::fromLocal8Bit(dir))
                                 .arg(c.skin)
                                 .arg(c.pictures ? QStringLiteral("-pictures") : QString());
        QDir().mkpath(QString::fromLocal8Bit(dir));
        EXPECT_TRUE(widget->grab().save(name)) << name.toStdString();
    }
}

std::vector<SkinRenderCase> AllSkins()
{
    std::vector<SkinRenderCase> cases;
    for (int16_t skin = 0; skin <= 9; ++skin)
        cases.push_back({skin});
    // Skin 5 is one of the skins that load pictures; skins 1 and 2 would clear them and fail the
    // check for 1.
    cases.push_back({5, true});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EverySkin, SkinRender, ::testing::ValuesIn(AllSkins()),
                         [](const ::testing::TestParamInfo<SkinRenderCase>& info) {
                             // Test names must be unique within the suite, so the second skin 5
                             // case becomes Skin5WithPictures.
                             return "Skin" + std::to_string(info.param.skin) +
                                    (info.param.pictures ? "WithPictures" : "");
                         });

}  // namespace
