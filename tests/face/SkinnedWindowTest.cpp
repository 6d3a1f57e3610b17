// The skinned window's design data and the face laid out in it.
#include <QWidget>
#include <cmath>

#include "face/FaceWindowFixture.h"
#include "face/engine/FaceButton.h"
#include "face/engine/FaceRelayout.h"
#include "platform/ui/Form.h"
#include "support/FakeWindowManager.h"

namespace {

using SkinnedWindowTest = FaceWindowFixture;

TEST_F(SkinnedWindowTest, KeyArraysFramesAndTagsAsDesigned)
{
    WriteSettings();
    N_ZolveCalc& w = LoadSkinned();
    const struct {
        platform::ControlArray<platform::Image>* keys;
        int last;
    } arrays[] = {{&w.ImgButton_Bar, 28},      {&w.ImgButton_F0, 6},        {&w.ImgButton_F1, 28},
                  {&w.ImgButton_F1_Memory, 25}, {&w.ImgButton_F3_Top, 4},    {&w.ImgButton_F3_Middle, 3},
                  {&w.ImgButton_F3_Bottom, 14}, {&w.ImgButton_F4_Top, 1},    {&w.ImgButton_F4_Middle, 9},
                  {&w.ImgButton_F4_Bottom, 14}, {&w.ImgButton_F4_Angle, 5}};
    for (const auto& a : arrays) {
        EXPECT_EQ(a.keys->LBound(), 0) << a.keys->Name().toStdString();
        EXPECT_EQ(a.keys->UBound(), a.last) << a.keys->Name().toStdString();
    }
    // Frame4_Angle lies inside Frame4_Bottom; the editors in Frame2, the combos in Frame4_Top.
    EXPECT_EQ(w.Frame4_Angle.Parent(), &w.Frame4_Bottom);
    EXPECT_EQ(w.TxtFormula.Parent(), &w.Frame2);
    EXPECT_EQ(w.TxtMessage.Parent(), &w.Frame2);
    EXPECT_EQ(w.CboVal.Parent(), &w.Frame4_Top);
    // Tags.
    EXPECT_EQ(w.ImgButton_F1[12].Tag(), QStringLiteral("・,F,時,1111"));
    EXPECT_EQ(w.ImgButton_F1[28].Tag(), QStringLiteral("FF,分"));
    EXPECT_EQ(w.ImgButton_F1_Memory[9].Tag(), QStringLiteral("O-5"));
    EXPECT_EQ(w.ImgButton_F1_Memory[21].Tag(), QStringLiteral("S"));
    EXPECT_EQ(w.ImgButton_F3_Top[3].Tag(), QStringLiteral("ｸﾘｯﾌﾟﾎﾞｰﾄﾞ"));
    EXPECT_EQ(w.ImgButton_F4_Bottom[10].Tag(), QStringLiteral("税抜"));
    EXPECT_EQ(w.ImgButton_F4_Angle[5].Tag(), QStringLiteral("L-GRAD"));
    EXPECT_EQ(w.ImgButton_Bar[28].Tag(), QStringLiteral("Bar_F1_Line"));
    EXPECT_EQ(w.ImgButton_Bar[4].Tag(), QStringLiteral("Bar_F3_Top_Left1"));
    // The memory panel's focus frames and the shift keys are hidden; the cursor bar shows as the
    // cursor setting asks.
    for (int i = 23; i <= 25; ++i)
        EXPECT_FALSE(w.ImgButton_F1_Memory[i].Visible());
    EXPECT_EQ(w.ImgButton_F1_Memory[22].Visible(), Csr != 0);
    for (int i = 11; i <= 14; ++i)
        EXPECT_FALSE(w.ImgButton_F4_Bottom[i].Visible());
    EXPECT_TRUE(w.ImgButton_F4_Bottom[10].Visible());
}

TEST_F(SkinnedWindowTest, TheDefaultWindowShowsItsFaceLaidOut)
{
    WriteSettings();
    N_ZolveCalc& w = LoadSkinned();
    EXPECT_EQ(FaceReady, 1);
    // The records are bound to the window's controls and painted.
    EXPECT_EQ(PanelBack[FacePanels::Bar].Control, &w.Frame_N_ZolveCalc);
    EXPECT_EQ(PanelKeys[FacePanels::Dec][13].Control, &w.ImgButton_F1[13]);
    EXPECT_FALSE(w.ImgButton_F1[13].Picture().IsNull());
    EXPECT_FALSE(w.ImgButton_Bar[28].Picture().IsNull());
    // The panels lie side by side as style 1 has them.
    EXPECT_GT(w.Frame0.Width(), 0);
    EXPECT_LT(w.Frame3_Top.Left(), w.Frame2.Left());
    EXPECT_LT(w.Frame2.Left(), w.Frame4_Top.Left());
    EXPECT_LT(w.Frame2.Top(), w.Frame0.Top());
    EXPECT_LT(w.Frame0.Top(), w.Frame1_Memory.Top());
    EXPECT_LT(w.Frame1_Memory.Left(), w.Frame1_Calc.Left());
}

// The window manager was busy when the window showed: it frames the window only after the first
// activation has fitted it to its open panels, while that activation still runs.
TEST_F(SkinnedWindowTest, AFrameArrivingAfterTheFitLeavesTheFaceFittedAndThePanelsAsChosen)
{
    FakeWindowManager wm;
    FaceHooks().FitFormToPanels = [&](int16_t, int16_t, int16_t, int16_t) {
        FitFormToPanels(BarUp, BarDown, BarLeft, BarRight);
        wm.Frame(*MainForm, QMargins(1, 20, 1, 5));
        FakeWindowManager::Settle();
    };
    WriteSettings(QStringLiteral("BarUp=0\r\nBarDown=1\r\nBarLeft=0\r\nBarRight=0\r\n"));
    N_ZolveCalc& w = LoadSkinned();
    QCoreApplication::processEvents();

    // The client area is the display row and the lower part with their bars, as the fitting
    // made it, and the frame lies round it.
    auto px = [](double twips) { return std::lround(twips / 15.0); };
    const double barH = w.ImgButton_Bar[3].Height(), barW = w.ImgButton_Bar[13].Width();
    EXPECT_EQ(px(w.ScaleHeight()), px(w.Frame0.Height() + w.Frame1_Memory.Height() + 3 * barH));
    EXPECT_EQ(px(w.ScaleWidth()), px(w.Frame0.Width() + 2 * barW - 3 * 15.0));
    // The face places its popups by the window's frame and menu bar, whole pixels.
    EXPECT_EQ(FaceInput.NonClientHeight, w.NonClientHeightPixels() * 15);
    EXPECT_EQ(FaceInput.NonClientWidth, w.NonClientWidthPixels() * 15);
    EXPECT_GE(FaceInput.NonClientHeight, 25 * 15);
    // The panels are as the user left them.
    EXPECT_EQ(BarUp, 0);
    EXPECT_EQ(BarDown, 1);
    EXPECT_EQ(BarLeft, 0);
    EXPECT_EQ(BarRight, 0);
}

}  // namespace

// Ended maximised or minimised, the window comes back at the next start as it was in its normal
// state: its size, its face frame and its panels (the maximise opens every panel and lays the
// face out over the whole screen), start after start.
TEST_F(SkinnedWindowTest, AWindowEndedOutsideTheNormalStateComesBackAsItWasBefore)
{
    const struct {
        const char* what;
        const char* panels;
    } cases[] = {
        {"every panel closed", "BarUp=0\r\nBarDown=0\r\nBarLeft=0\r\nBarRight=0\r\n"},
        {"the first start's panels", ""},
        {"every panel open", "BarUp=1\r\nBarDown=1\r\nBarLeft=1\r\nBarRight=1\r\n"},
    };
    for (const auto& c : cases) {
        for (const int16_t state : {platform::StateMaximized, platform::StateMinimized}) {
            SCOPED_TRACE(std::string(c.what) + (state == platform::StateMaximized ? ", maximised" : ", minimised"));
            WriteSettings(QString::fromLatin1(c.panels));
            FirstActivation = 1;
            N_ZolveCalc* w = &LoadSkinned();
            QCoreApplication::processEvents();
            const auto normal = [](N_ZolveCalc& window) {
                return std::make_tuple(window.Width(), window.Height(), window.ScaleWidth(), window.ScaleHeight(),
                                       window.Frame_N_ZolveCalc.Width(), window.Frame_N_ZolveCalc.Height(), BarUp,
                                       BarDown, BarLeft, BarRight);
            };
            const auto before = normal(*w);
            for (int start = 0; start < 3; ++start) {
                SCOPED_TRACE(start);
                w->SetWindowState(state);
                QCoreApplication::processEvents();
                ASSERT_EQ(w->WindowState(), state);
                platform::Unload(*w);
                FirstActivation = 1;
                w = &LoadSkinned();
                QCoreApplication::processEvents();
                ASSERT_EQ(w->WindowState(), platform::StateNormal);
                EXPECT_EQ(normal(*w), before);
            }
            platform::Unload(*w);
        }
    }
}
