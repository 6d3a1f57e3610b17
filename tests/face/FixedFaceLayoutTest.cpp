// The fixed face's geometry for every set of open panels: the window's client size, the panel
// origins, the part of the screen picture copied into the window; and the editor area.
#include "face/engine/EditorArea.h"
#include "face/engine/FaceButton.h"
#include "face/engine/FaceDispatch.h"
#include "face/FixedFaceFixture.h"

using namespace fixedface;

namespace {

using FixedFaceGeometry = FixedFaceWindowFixture;

struct Layout {
    int16_t Up, Down, Left, Right, Vsbl;
    int Width, Height;    // client pixels
    int CopyX, CopyY;     // where the copy comes from in the screen picture
    int16_t Tops[5], Lefts[5];
};

void ApplyFlags(const Layout& c)
{
    BarUp = c.Up, BarDown = c.Down, BarLeft = c.Left, BarRight = c.Right;
    BarUpVsbl = BarDownVsbl = BarLeftVsbl = BarRightVsbl = c.Vsbl;
    ApplyBarVisibility(BarUp, BarDown, BarLeft, BarRight);
}

void ExpectLayout(ZolveCalc& w, const Layout& c)
{
    SCOPED_TRACE(testing::Message() << "up " << c.Up << " down " << c.Down << " left " << c.Left << " right "
                                    << c.Right << " vsbl " << c.Vsbl);
    EXPECT_EQ(w.ScaleWidth(), c.Width * 15);
    EXPECT_EQ(w.ScaleHeight(), c.Height * 15);
    EXPECT_EQ(w.Width() - w.ScaleWidth(), FaceInput.NonClientWidth);
    EXPECT_EQ(w.Height() - w.ScaleHeight(), FaceInput.NonClientHeight);
    for (int g = 0; g < 5; ++g) {
        EXPECT_EQ(PanelOrigin[g][0], c.Tops[g]) << "group " << g;
        EXPECT_EQ(PanelOrigin[g][1], c.Lefts[g]) << "group " << g;
    }
    // The top-left and bottom-right client pixels are edge strips, painted by the copy alone.
    const QImage image = FixedFaceWindowFixture::Image(w);
    const QImage screen = ScreenDC.Picture().Image();
    EXPECT_EQ(image.pixel(0, 0), screen.pixel(c.CopyX, c.CopyY));
    EXPECT_EQ(image.pixel(c.Width - 1, c.Height - 1), screen.pixel(c.CopyX + c.Width - 1, c.CopyY + c.Height - 1));
}

TEST_F(FixedFaceGeometry, ClientSizeAndPanelOriginsForTheWorkedCases)
{
    ZolveCalc& w = Load();
    const Layout cases[] = {
        // All open: 639 x 429 from (50, 50).
        {1, 1, 1, 1, 1, 639, 429, 50, 50, {192, 232, 0, 0, 0}, {121, 121, 121, 0, 518}},
        // All closed, strips in view: the display row with four 9-pixel strips.
        {0, 0, 0, 0, 1, 415, 57, 162, 234, {8, 48, -184, -184, -184}, {9, 9, 9, -112, 406}},
        // All closed, strips cut: one pixel of each side column stays.
        {0, 0, 0, 0, 0, 399, 41, 170, 242, {0, 40, -192, -192, -192}, {1, 1, 1, -120, 398}},
        // Only the upper panel closed: the display row starts at row 8.
        {0, 1, 1, 1, 1, 639, 245, 50, 234, {8, 48, -184, -184, -184}, {121, 121, 121, 0, 518}},
    };
    for (const Layout& c : cases) {
        ApplyFlags(c);
        ExpectLayout(w, c);
    }
}

TEST_F(FixedFaceGeometry, EverySetOfOpenPanelsGivesItsExactSize)
{
    ZolveCalc& w = Load();
    for (int mask = 0; mask < 16; ++mask) {
        Layout c{int16_t(mask & 1), int16_t((mask >> 1) & 1), int16_t((mask >> 2) & 1), int16_t((mask >> 3) & 1), 1,
                 0, 0, 0, 0, {}, {}};
        const int x0 = c.Left == 1 ? 0 : 112, y0 = c.Up == 1 ? 0 : 184;
        c.Width = 639 - (c.Left ? 0 : 112) - (c.Right ? 0 : 112);
        c.Height = 429 - (c.Up ? 0 : 184) - (c.Down ? 0 : 188);
        c.CopyX = 50 + x0;
        c.CopyY = 50 + y0;
        for (int g = 0; g < 5; ++g) {
            c.Tops[g] = int16_t(Groups[g].Top - y0);
            c.Lefts[g] = int16_t(Groups[g].Left - x0);
        }
        ApplyFlags(c);
        ExpectLayout(w, c);
    }
}

TEST_F(FixedFaceGeometry, AClosedStripCutOffOnOneSideOnly)
{
    ZolveCalc& w = Load();
    BarLeft = 0, BarRight = 1, BarUp = 1, BarDown = 0;
    BarUpVsbl = BarRightVsbl = 1;
    BarLeftVsbl = 0;  // 8 more columns go
    BarDownVsbl = 1;
    ApplyBarVisibility(BarUp, BarDown, BarLeft, BarRight);
    EXPECT_EQ(w.ScaleWidth(), (527 - 8) * 15);
    EXPECT_EQ(w.ScaleHeight(), 241 * 15);
    EXPECT_EQ(PanelOrigin[GroupLeft][1], -120);
    EXPECT_EQ(PanelOrigin[GroupDisplay][1], 1);
    // A group whose strip is cut is closed whatever its flag said.
    BarLeft = 1;
    ApplyBarVisibility(BarUp, BarDown, BarLeft, BarRight);
    EXPECT_EQ(BarLeft, 0);
}

TEST_F(FixedFaceGeometry, AFlagOtherThanZeroOrOneKeepsThatAxis)
{
    ZolveCalc& w = Load();
    const double width = w.Width();
    BarLeft = 2;  // from a command-line switch under the quick start
    int16_t outWidth = 0, outHeight = 0;
    BarDown = 0;
    LayoutFace(outWidth, outHeight, BarUp, BarDown, BarLeft, BarRight);
    // The window keeps its width and the horizontal origins; the other axis is laid out.
    EXPECT_EQ(w.Width(), width);
    EXPECT_EQ(PanelOrigin[GroupRight][1], 518);
    EXPECT_EQ(w.ScaleHeight(), 241 * 15);
    EXPECT_EQ(outHeight, 241 * 15 + FaceInput.NonClientHeight);
}

TEST_F(FixedFaceGeometry, EditorPanelAndCombosSitOverTheirPanels)
{
    ZolveCalc& w = Load(AllOpen() + QStringLiteral("TextMode=1\r\n"));
    EXPECT_EQ(w.PicBlack.Top(), 11 * 15);
    EXPECT_EQ(w.PicBlack.Left(), 124 * 15);
    EXPECT_EQ(w.PicBlack.Width(), 391 * 15);
    EXPECT_EQ(w.PicBlack.Height(), 166 * 15);
    const platform::ComboBox* combos[3] = {&w.CboFavorite, &w.CboFunction, &w.CboVal};
    const int tops[3] = {85, 117, 149};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(combos[i]->Top(), tops[i] * 15);
        EXPECT_EQ(combos[i]->Left(), 534 * 15);
        EXPECT_EQ(combos[i]->Width(), 88 * 15);
        EXPECT_TRUE(combos[i]->Visible());
    }
    EXPECT_TRUE(w.TxtMFormula.Visible());
    EXPECT_FALSE(w.TxtFormula.Visible());
    EXPECT_EQ(w.TxtMessage.Top(), w.PicBlack.ScaleHeight() - 26 * 15);
    // With the upper panel closed the editors go with their panel, above the window.
    BarUp = 0;
    ApplyBarVisibility(BarUp, BarDown, BarLeft, BarRight);
    PlaceDisplayControls(0);
    EXPECT_EQ(w.PicBlack.Top(), (-184 + 11) * 15);
}

TEST_F(FixedFaceGeometry, SkinnedEditorFontFollowsTheDisplayKeySize)
{
    // The active editor's size on the skinned face: (M + offset of the size step) / 5 * 3 with
    // M the smaller side of the display's key 2, here 20 pixels.
    platform::ScreenMetrics metrics;
    metrics.twipsPerPixelX = metrics.twipsPerPixelY = 15;
    metrics.geometry = QRect(0, 0, 1600, 1000);
    platform::SetScreenMetricsOverride(metrics);
    TwipsPerPixelX = TwipsPerPixelY = 15;
    ZolveCalc& w = Load();
    NFaceFlag = 1;
    platform::PictureBox key(&w, QStringLiteral("Key2"));
    key.Move(0, 0, 30 * 15, 20 * 15);
    PanelKeys[FacePanels::F0][2].Control = &key;
    TextMode = 0;
    const int expected[5] = {14, 11, 18, 24, 33};
    for (int16_t step = 0; step < 5; ++step) {
        FontTextSize0 = step;
        ApplyTextFontSize();
        EXPECT_DOUBLE_EQ(w.TxtFormula.FontSize(), expected[step]) << "step " << step;
    }
    PanelKeys[FacePanels::F0][2].Control = nullptr;
    NFaceFlag = 0;
}

}  // namespace
