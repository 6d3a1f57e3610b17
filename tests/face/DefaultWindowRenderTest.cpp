// The default window at its first start, and with every panel open in every window style,
// landscape and portrait: the face is laid out inside the window, every panel the style shows has
// its keys, and the window is drawn. With ZOLVE_RENDER_DIR set, each window is also saved there as a PNG
// (scripts/render-face.sh).
#include <QDir>
#include <QPixmap>
#include <QWidget>

#include "face/FaceWindowFixture.h"
#include "face/engine/FaceButton.h"

namespace {

struct RenderCase {
    int16_t style;
    bool portrait;
    // false: the panels open at the first start (the display, the memory panel and the keypad);
    // true: every panel open.
    bool allPanels = true;
};

class DefaultWindowRender : public FaceWindowFixture, public ::testing::WithParamInterface<RenderCase> {};

TEST_P(DefaultWindowRender, ShowsTheWholeFaceLaidOut)
{
    const RenderCase c = GetParam();
    QString settings = QStringLiteral("WindowStyle=%1\r\n").arg(c.style);
    if (c.allPanels)
        settings += QStringLiteral("BarUp=1\r\nBarLeft=1\r\nBarRight=1\r\n");
    WriteSettings(settings);
    // The default window is 805 x 480 pixels; the user makes it 520 x 860 for portrait.
    N_ZolveCalc& w = LoadSkinned();
    ASSERT_EQ(FaceReady, 1);
    if (c.portrait) {
        w.Move(w.Left(), w.Top(), 520 * 15, 860 * 15);
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(c.portrait, w.Height() > w.Width());

    // The panels of the style are visible, inside the face frame, and their keys inside them.
    std::vector<platform::PictureBox*> panels = {&w.Frame0, &w.Frame1_Calc, &w.Frame1_Memory};
    if (c.allPanels)
        panels.push_back(&w.Frame2);
    const bool sidePanels = c.style <= 4;
    for (platform::PictureBox* side :
         {&w.Frame3_Top, &w.Frame3_Middle, &w.Frame3_Bottom, &w.Frame4_Top, &w.Frame4_Middle, &w.Frame4_Bottom}) {
        EXPECT_EQ(side->Visible(), sidePanels) << side->Name().toStdString();
        if (sidePanels && c.allPanels)
            panels.push_back(side);
    }
    const double px = 15;
    for (platform::PictureBox* panel : panels) {
        EXPECT_GT(panel->Width(), 20 * px) << panel->Name().toStdString();
        EXPECT_GT(panel->Height(), 20 * px) << panel->Name().toStdString();
        // Inside the face frame, and inside the window where the frame is shifted to keep closed
        // panels out of view.
        const platform::PictureBox& face = w.Frame_N_ZolveCalc;
        EXPECT_GE(panel->Left(), -1e-6) << panel->Name().toStdString();
        EXPECT_GE(panel->Top(), -1e-6) << panel->Name().toStdString();
        EXPECT_LE(panel->Left() + panel->Width(), face.Width() + px + 1e-6) << panel->Name().toStdString();
        EXPECT_LE(panel->Top() + panel->Height(), face.Height() + 1e-6) << panel->Name().toStdString();
        EXPECT_GE(face.Left() + panel->Left(), -1e-6) << panel->Name().toStdString();
        EXPECT_GE(face.Top() + panel->Top(), -1e-6) << panel->Name().toStdString();
        EXPECT_LE(face.Left() + panel->Left() + panel->Width(), w.ScaleWidth() + px + 1e-6)
            << panel->Name().toStdString();
        EXPECT_LE(face.Top() + panel->Top() + panel->Height(), w.ScaleHeight() + 1e-6) << panel->Name().toStdString();
    }
    // The keypad of base 10 shows its 27 keys.
    for (int i = 0; i <= 26; ++i) {
        EXPECT_TRUE(w.ImgButton_F1[i].Visible()) << i;
        EXPECT_GT(w.ImgButton_F1[i].Width(), 5 * px) << i;
        EXPECT_FALSE(w.ImgButton_F1[i].Picture().IsNull()) << i;
    }
    // The editors and the message line lie inside the editing area.
    EXPECT_GT(w.TxtMessage.Height(), 0);
    EXPECT_LE(w.TxtMessage.Top() + w.TxtMessage.Height(), w.Frame2.Height() + 1e-6);

    const QByteArray dir = qgetenv("ZOLVE_RENDER_DIR");
    if (!dir.isEmpty()) {
        QWidget* widget = w.Widget();
        ASSERT_NE(widget, nullptr);
        const QString name = c.allPanels
                                 ? QStringLiteral("%1/face-style%2-%3.png")
                                       .arg(QString::fromLocal8Bit(dir))
                                       .arg(c.style)
                                       .arg(c.portrait ? QStringLiteral("portrait") : QStringLiteral("landscape"))
                                 : QStringLiteral("%1/face-default.png").arg(QString::fromLocal8Bit(dir));
        QDir().mkpath(QString::fromLocal8Bit(dir));
        EXPECT_TRUE(widget->grab().save(name)) << name.toStdString();
    }
}

std::vector<RenderCase> AllCases()
{
    std::vector<RenderCase> cases = {{1, false, false}};
    for (int16_t style = 1; style <= 7; ++style)
        for (bool portrait : {false, true})
            cases.push_back({style, portrait});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryStyle, DefaultWindowRender, ::testing::ValuesIn(AllCases()),
                         [](const ::testing::TestParamInfo<RenderCase>& info) {
                             if (!info.param.allPanels)
                                 return std::string("FirstStartDefaults");
                             return "Style" + std::to_string(info.param.style) +
                                    (info.param.portrait ? "Portrait" : "Landscape");
                         });

}  // namespace
