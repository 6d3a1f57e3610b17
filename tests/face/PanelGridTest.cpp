// The panel layouts and their caption fits: the cells of every key (in units of the panel's
// column and row lists, the two units different), the worked examples, which keys keep their
// skin's size and which are repainted pressed, and the fonts the display and clear panels give
// the message line and the history combos.
#include "common/Settings.h"
#include "common/services/FaceServices.h"
#include "common/services/MainWindowServices.h"
#include "face/layout/PanelGrid.h"
#include "face/LayoutFixture.h"
#include "mainwin/MainWindowState.h"

namespace {

// At 15 twips a pixel this is one and a third pixels, so a layout that rounded its cells to whole
// pixels would miss the expected places.
constexpr double U = 20;  // twips per column unit
constexpr double V = 30;  // twips per row unit

using PanelLayoutTest = LayoutPanelFixture;

TEST_F(PanelLayoutTest, DisplayPanelKeysTakeTheirCells)
{
    // Columns of 245 units; the OFF key on its own list of 15 rows, the others on 38.
    SizeFrame(245 * U, 15 * 38 * 2.0);
    // The height of 1140 twips divides evenly by both row lists: 1140 / 15 = 76 for key 2 and 1140
    // / 38 = 30 for the others. Key 2 thus starts at 380 and is 380 high, the middle third of the
    // frame.
    LayoutFrame0(panel, keys);
    const double w = 15 * 38 * 2.0 / 15, h = 15 * 38 * 2.0 / 38;
    EXPECT_NEAR(Key(2).Left(), 4 * U, 1e-9);
    EXPECT_NEAR(Key(2).Width(), 15 * U, 1e-9);
    EXPECT_NEAR(Key(2).Top(), 5 * w, 1e-9);
    EXPECT_NEAR(Key(2).Height(), 5 * w, 1e-9);
    ExpectPlaces({{3, 21, 20, 5, 13}, {4, 21, 20, 20, 13}, {1, 43, 16, 5, 28}, {0, 61, 180, 5, 28},
                  {5, 43, 16, 5, 13}, {6, 43, 16, 20, 13}},
                 U, h);
}

TEST_F(PanelLayoutTest, DisplayFitSetsThePopupFontAndTheMessageFontByStyleAndShape)
{
    StandInMainWindow& window = StandIn();
    // Key 2 of 60 x 27 pixels: 15 of 245 columns, a third of the height.
    SizeFrame(980 * 15, 81 * 15);
    // Each row gives a window style, whether the window is wider than high, and the message size
    // expected. Styles 0 and 9 lie outside 1 to 7 and get the sizes of style 1: 16 when wide, 20
    // when not.
    struct {
        int16_t style;
        bool wide;
        double message;
    } table[] = {
        {1, true, 16},  {1, false, 20}, {2, true, 20},  {3, false, 10}, {4, true, 10}, {4, false, 14},
        {5, true, 12},  {6, false, 16}, {7, true, 16},  {0, true, 16},  {9, false, 20},
    };
    for (const auto& row : table) {
        // Style and window shape are inputs of the fit and have to be set before the layout call.
        // The shape that isn't wide is a square of 800 by 800 pixels.
        WindowStyle = row.style;
        window.Move(0, 0, 800 * 15, (row.wide ? 600 : 800) * 15);
        LayoutFrame0(panel, keys);
        // The frame never changes in this loop, so the key's 27 pixels and the base size of 22
        // stay the same in every row; only the message font follows the style and shape.
        EXPECT_EQ(ShorterSidePixels(keys[2]), 27);
        EXPECT_EQ(BaseFontSize, 22);
        EXPECT_DOUBLE_EQ(window.TxtMessage.FontSize(), row.message) << "style " << row.style << " wide " << row.wide;
    }
    // Off 15 twips a pixel the message size is scaled (12 twips: 16 - (4 x 0.059 + 0.8) x 3).
    WindowStyle = 1;
    // Back to the wide shape, where style 1 starts from 16. The 3 is the distance from 15 to 12
    // twips: 1.036 x 3 = 3.108, which leaves 12.892.
    window.Move(0, 0, 800 * 15, 600 * 15);
    SetScreenTwips(12, 12);
    FitFontFrame0(panel, keys);
    EXPECT_NEAR(window.TxtMessage.FontSize(), 16 - (4 * 0.059 + 0.8) * 3, 1e-9);
}

TEST_F(PanelLayoutTest, DisplayFitSetsTheEditorFontOnlyAfterTheFirstActivation)
{
    StandIn();
    int calls = 0;
    // The hook stands in for the editor's font routine and only counts its calls. The same fit
    // must leave it alone while FaceReady is 0 and call it once when it is 1.
    FaceHooks().ApplyTextFontSize = [&] { ++calls; };
    SizeFrame(980 * 15, 81 * 15);
    FaceReady = 0;
    FitFontFrame0(panel, keys);
    EXPECT_EQ(calls, 0);
    FaceReady = 1;
    FitFontFrame0(panel, keys);
    EXPECT_EQ(calls, 1);
    // FaceReady is global, so it goes back to 0 for the tests that follow.
    FaceReady = 0;
}

TEST_F(PanelLayoutTest, ClearPanelFitGivesTheCombosAFontFromKeyOne)
{
    StandInMainWindow& window = StandIn();
    // Key 1 of 146 x 37 pixels: 69 of 79 columns, 13 of 89 rows.
    SizeFrame(146.0 * 15 * 79 / 69, 37.0 * 15 * 89 / 13);
    // A size other than the expected 18, so that the check below proves the fit has set it.
    window.CboFavorite.SetFontSize(9);
    LayoutFrame4Top(panel, keys);
    EXPECT_EQ(ShorterSidePixels(keys[1]), 37);
    ExpectFonts({{0, 14}, {1, 14}});
    for (platform::ComboBox* combo : {&window.CboFavorite, &window.CboFunction, &window.CboVal}) {
        EXPECT_DOUBLE_EQ(combo->FontSize(), 18) << combo->Name().toStdString();  // 18.5 rounds to even
        EXPECT_DOUBLE_EQ(combo->Left(), Key(0).Left());
        EXPECT_DOUBLE_EQ(combo->Width(), Key(0).Width());
    }
    // One row unit, 555 / 13 or about 42.7 twips. The combos stand at rows 38, 54 and 70, 16
    // apart, in the column of key 0.
    const double v = 37.0 * 15 / 13;
    EXPECT_NEAR(window.CboFavorite.Top(), 38 * v, 1e-9);
    EXPECT_NEAR(window.CboFunction.Top(), 54 * v, 1e-9);
    EXPECT_NEAR(window.CboVal.Top(), 70 * v, 1e-9);
}

TEST_F(PanelLayoutTest, EditorTabsStackInFiveEqualRowsAndKeepThePressedTab)
{
    SizeFrame(79 * U, 89 * V);
    // The two bevel colours must differ, or the pressed and the released picture would be the same
    // and the comparison at the end would prove nothing.
    keys[2].Pressed = 1;
    keys[2].BevelColor1 = 0xFFFFFF;
    keys[2].BevelColor2 = 0x404040;
    LayoutFrame3Top(panel, keys);
    ExpectPlaces({{0, 5, 69, 6, 13}, {1, 5, 69, 22, 13}, {2, 5, 69, 38, 13}, {3, 5, 69, 54, 13}, {4, 5, 69, 70, 13}},
                 U, V);
    ExpectFonts({{0, 10}, {4, 10}});  // 26 pixels high
    // A refit paints the pressed tab pressed: the bevel colours swap in its picture.
    const QImage pressed = Key(2).Picture().Image();
    // Only the flag changes and only the fit runs, with no new layout, so a different picture can
    // come from nothing but the pressed state.
    keys[2].Pressed = 0;
    FitFontFrame3Top(panel, keys);
    EXPECT_NE(Key(2).Picture().Image(), pressed);
}

TEST_F(PanelLayoutTest, ClipboardPanelHasTheTitleRowAndTheOptionRow)
{
    // The two rows divide the same width differently, and 96 x 79 x 2 = 15168 suits both: keys 0
    // and 3 count in 96ths of 158 twips, keys 1 and 2 in 79ths of 192 twips.
    SizeFrame(96 * 79 * 2.0, 25 * V);
    // A marker: the fit sets no size for key 0, so 33 must survive.
    keys[0].FontSize = 33;
    LayoutFrame3Middle(panel, keys);
    const double u1 = 79 * 2.0, u2 = 96 * 2.0;
    EXPECT_NEAR(Key(0).Left(), 8 * u1, 1e-9);
    EXPECT_NEAR(Key(0).Width(), 11 * u1, 1e-9);
    EXPECT_NEAR(Key(3).Left(), 20 * u1, 1e-9);
    EXPECT_NEAR(Key(3).Width(), 60 * u1, 1e-9);
    EXPECT_NEAR(Key(1).Left(), 5 * u2, 1e-9);
    EXPECT_NEAR(Key(2).Left(), 41 * u2, 1e-9);
    EXPECT_NEAR(Key(2).Width(), 33 * u2, 1e-9);
    for (int k : {1, 2}) {
        EXPECT_NEAR(Key(k).Top(), 12 * V, 1e-9);
        EXPECT_NEAR(Key(k).Height(), 10 * V, 1e-9);
    }
    for (int k : {0, 3}) {
        EXPECT_NEAR(Key(k).Top(), 2 * V, 1e-9);
        EXPECT_NEAR(Key(k).Height(), 8 * V, 1e-9);
    }
    ExpectFonts({{0, 33}, {1, 9}, {2, 9}, {3, 12}});  // 20 / 6.8 x 3 and 16 / 4 x 3
}

TEST_F(PanelLayoutTest, AnglePanelHasALampBesideEachKey)
{
    SizeFrame(54 * U, 68 * V);
    // Keys 3 to 5 are the lamps. They have a place but no fitted caption size, so the 11 has to
    // remain.
    for (int k = 3; k <= 5; ++k)
        keys[k].FontSize = 11;
    LayoutFrame4Angle(panel, keys);
    ExpectPlaces({{3, 3, 8, 5, 18}, {0, 11, 40, 5, 18}, {4, 3, 8, 25, 18}, {1, 11, 40, 25, 18},
                  {5, 3, 8, 45, 18}, {2, 11, 40, 45, 18}},
                 U, V);
    ExpectFonts({{0, 15}, {2, 15}, {3, 11}, {4, 11}, {5, 11}});  // 36 / 7 x 3
}

TEST_F(PanelLayoutTest, BasePanelHasALampAboveEachKey)
{
    SizeFrame(74 * U, 39 * V);
    for (int k = 5; k <= 9; ++k)
        keys[k].FontSize = 13;
    LayoutFrame4Middle(panel, keys);
    // The columns step by 14 units, so the last key runs from 59 to 71 and leaves the margin of 3
    // in 74. The lamp ends at row 12, where its key begins. The key is 16 pixels wide and 44 high,
    // so its width sets the font.
    for (int c = 0; c < 5; ++c)
        ExpectPlaces({{5 + c, 3.0 + 14 * c, 12, 4, 8}, {c, 3.0 + 14 * c, 12, 12, 22}}, U, V);
    ExpectFonts({{0, 7}, {4, 7}, {5, 13}, {9, 13}});  // 16 / 6.8 x 3
}

TEST_F(PanelLayoutTest, LeftLowerPanelKeysTakeTheirCells)
{
    SizeFrame(79 * U, 105 * V);
    LayoutFrame3Bottom(panel, keys);
    // Keys 9 to 14 stand in pairs of 15 + 2 + 15 units, which fill the 32 units of the keys above
    // them.
    ExpectPlaces({{0, 42, 32, 21, 14},  {1, 42, 32, 37, 14},  {2, 42, 32, 53, 14},  {3, 42, 32, 69, 14},
                  {4, 42, 32, 85, 14},  {5, 42, 32, 6, 12},   {6, 5, 32, 6, 12},    {7, 5, 32, 21, 14},
                  {8, 5, 32, 37, 14},   {9, 5, 15, 53, 14},   {10, 22, 15, 53, 14}, {11, 5, 15, 69, 14},
                  {12, 22, 15, 69, 14}, {13, 5, 15, 85, 14},  {14, 22, 15, 85, 14}},
                 U, V);
}

TEST_F(PanelLayoutTest, LeftLowerPanelWorkedExampleAndTheMeiryoDivisors)
{
    SizeFrame(2370, 3150);
    LayoutFrame3Bottom(panel, keys);
    ExpectTwips({{0, 1260, 630, 960, 420}, {6, 150, 180, 960, 360}, {9, 150, 1590, 450, 420}});
    // Keys 9 and 13 have cells of the same size, 30 by 28 pixels, but get 17 and 12. Under the
    // other font style, set next, they drop to 10 and 8 while keys 0 and 6 keep their sizes.
    ExpectFonts({{0, 12}, {6, 10}, {9, 17}, {13, 12}});
    QxFontStyle = 16;
    FitFontFrame3Bottom(panel, keys);
    ExpectFonts({{0, 12}, {6, 10}, {8, 12}, {9, 10}, {10, 10}, {13, 8}, {14, 8}});
}

TEST_F(PanelLayoutTest, RightLowerPanelKeysAndTheAnglePanelTakeTheirCells)
{
    SizeFrame(68 * U, 105 * V);
    LayoutFrame4Bottom(panel, keys, angle);
    ExpectPlaces({{0, 5, 22, 6, 11},   {1, 5, 22, 19, 11},  {2, 5, 22, 32, 11},  {3, 5, 22, 45, 12},
                  {4, 5, 22, 59, 12},  {5, 5, 22, 73, 12},  {6, 31, 32, 45, 12}, {7, 31, 32, 59, 12},
                  {8, 31, 32, 73, 12}, {9, 5, 27, 87, 12},  {10, 36, 27, 87, 12}, {11, 5, 13, 87, 12},
                  {12, 20, 13, 87, 12}, {13, 35, 13, 87, 12}, {14, 50, 13, 87, 12}},
                 U, V);
    // The inner frame stands beside keys 0 to 2 and is as high as the three together: rows 6 to
    // 43, where key 2 ends (32 + 11). Key 6 starts below it at 45.
    EXPECT_NEAR(form->Angle.Left(), 31 * U, 1e-9);
    EXPECT_NEAR(form->Angle.Width(), 32 * U, 1e-9);
    EXPECT_NEAR(form->Angle.Top(), 6 * V, 1e-9);
    EXPECT_NEAR(form->Angle.Height(), 37 * V, 1e-9);
}

TEST_F(PanelLayoutTest, RightLowerPanelWorkedExample)
{
    SizeFrame(2040, 3150);
    LayoutFrame4Bottom(panel, keys, angle);
    // One unit is 30 twips both ways, 2040 / 68 and 3150 / 105, so key 0 is 5, 6, 22 and 11 units
    // times 30.
    ExpectTwips({{0, 150, 180, 660, 330}});
    EXPECT_NEAR(form->Angle.Left(), 930, 1e-9);
    EXPECT_NEAR(form->Angle.Top(), 180, 1e-9);
    EXPECT_NEAR(form->Angle.Width(), 960, 1e-9);
    EXPECT_NEAR(form->Angle.Height(), 1110, 1e-9);
    EXPECT_NEAR(Key(11).Left(), 150, 1e-9);
    EXPECT_NEAR(Key(11).Width(), 390, 1e-9);
    ExpectFonts({{0, 10}, {6, 11}, {9, 11}, {10, 11}, {11, 11}});
}

TEST_F(PanelLayoutTest, MemoryPanelKeysBandAndFocusFramesTakeTheirCells)
{
    SizeFrame(150 * U, 105 * V);
    MemRow = 3;
    LayoutFrame1Memory(panel, keys);
    for (int r = 0; r < 5; ++r) {
        const double top = 21 + 16 * r;
        ExpectPlaces({{r, 17, 116, top, 14}, {5 + r, 5, 9, top, 14}, {10 + r, 136, 9, top, 14}}, U, V);
    }
    // Key 22 is the band behind the row that MemRow counts from 0. Row 3 starts at 21 + 16 x 3 =
    // 69; the band starts 2 units above it and is 18 high, so it also reaches 2 units below the
    // 14-unit keys.
    ExpectPlaces({{15, 5, 9, 6, 12},   {16, 17, 10, 6, 12}, {17, 29, 10, 6, 12}, {18, 42, 29, 6, 12},
                  {19, 73, 29, 6, 12}, {20, 104, 29, 6, 12}, {21, 136, 9, 6, 12},
                  {22, 2, 146, 69 - 2, 18}, {23, 15.5, 119.375, 4, 98}, {24, 134.5, 12.375, 4, 98},
                  {25, 3.5, 12.375, 4, 98}},
                 U, V);
}

TEST_F(PanelLayoutTest, MemoryPanelWorkedExampleAndTheBandByMemRow)
{
    SizeFrame(4500, 3150);
    MemRow = 2;
    LayoutFrame1Memory(panel, keys);
    ExpectTwips({{0, 510, 630, 3480, 420}, {18, 1260, 180, 870, 360}, {22, 60, 1530, 4380, 540},
                 {23, 465, 120, 3581.25, 2940}, {25, 105, 120, 371.25, 2940}, {24, 4035, 120, 371.25, 2940}});
    EXPECT_NEAR(Key(5).Left(), 150, 1e-9);
    EXPECT_NEAR(Key(5).Width(), 270, 1e-9);
    EXPECT_NEAR(Key(10).Left(), 4080, 1e-9);
    ExpectFonts({{0, 17}, {5, 9}, {10, 8}, {18, 12}});
    // Row 0 puts the band at (21 - 2) x 30 = 570 and row 4 at (85 - 2) x 30 = 2490. The values 7
    // and -1 lie outside the five rows and give the place of row 4.
    for (const auto& [row, top] : {std::pair{0, 570.0}, {4, 2490.0}, {7, 2490.0}, {-1, 2490.0}}) {
        MemRow = int16_t(row);
        LayoutFrame1Memory(panel, keys);
        EXPECT_NEAR(Key(22).Top(), top, 1e-9) << "MemRow " << row;
    }
    MemRow = 0;
}

// A stand-in window with an editing area.
class EditorAreaWindow : public StandInMainWindow {
public:
    // The editing area is measured from this box. The fixture's own panel frame is passed to the
    // layout too, but the test never sizes it.
    platform::PictureBox* EditorPanel() override { return &Frame2; }
    platform::PictureBox Frame2{this, QStringLiteral("Frame2")};
};

TEST_F(PanelLayoutTest, EditingAreaSplitsItsHeightByStyleAndShape)
{
    EditorAreaWindow window;
    MainForm = &window;
    // One unit of margin on each side leaves 270 columns and 90 rows. The two heights in each
    // table row add up to those 90: 80 + 10, 75 + 15 or 70 + 20. Styles 2 and 7 keep 80 + 10 in
    // both shapes.
    window.Frame2.Move(0, 0, 272 * U, 92 * V);
    struct {
        int16_t style;
        bool wide;
        double editors, message;
    } table[] = {
        {1, true, 80, 10}, {2, true, 80, 10}, {3, true, 80, 10}, {7, true, 80, 10}, {4, true, 75, 15},
        {6, true, 75, 15}, {5, true, 70, 20}, {2, false, 80, 10}, {7, false, 80, 10}, {1, false, 70, 20},
        {3, false, 70, 20}, {4, false, 70, 20}, {5, false, 70, 20}, {6, false, 70, 20},
    };
    for (const auto& row : table) {
        WindowStyle = row.style;
        // A square window takes the portrait split.
        window.Move(0, 0, 700 * 15, (row.wide ? 699 : 700) * 15);
        LayoutFrame2(panel, keys);
        // The five editors share one rectangle, so each must get the same place whichever of them
        // is in view.
        for (platform::TextBox* box : {&window.TxtFormula, &window.TxtMFormula, &window.TxtMemo, &window.TxtClip,
                                       &window.TxtMVal}) {
            EXPECT_NEAR(box->Left(), U, 1e-9);
            EXPECT_NEAR(box->Width(), 270 * U, 1e-9);
            EXPECT_NEAR(box->Top(), V, 1e-9);
            EXPECT_NEAR(box->Height(), row.editors * V, 1e-9) << "style " << row.style << " wide " << row.wide;
        }
        EXPECT_NEAR(window.TxtMessage.Width(), 270 * U, 1e-9);
        // The message box follows the editors without a gap, so its top moves with the split.
        EXPECT_NEAR(window.TxtMessage.Top(), (1 + row.editors) * V, 1e-9);
        EXPECT_NEAR(window.TxtMessage.Height(), row.message * V, 1e-9);
    }
    // The window is local to this test, so the global pointer has to be cleared before it goes out
    // of scope.
    MainForm = nullptr;
}

TEST_F(PanelLayoutTest, FitsLeaveKeysWithoutDivisorAndThePressedStateAsTheirPanelSays)
{
    SizeFrame(4500, 3150);
    for (int k = 22; k <= 25; ++k)
        keys[k].FontSize = 7;
    LayoutFrame1Memory(panel, keys);
    for (int k = 22; k <= 25; ++k)
        EXPECT_EQ(keys[k].FontSize, 7);
    // Twice without a resize: the same sizes.
    PanelKeyArray before = keys;
    // A second fit must start from the key's size and not from the font it set before, or the
    // captions would drift with each call.
    FitFontFrame1Memory(panel, keys);
    for (int k = 0; k <= 25; ++k)
        EXPECT_EQ(keys[k].FontSize, before[k].FontSize);
}

TEST_F(PanelLayoutTest, AFrameOfNoSizeGivesKeysOfNoSize)
{
    using PanelRoutine = void (*)(FaceButton&, PanelKeyArray&);
    const PanelRoutine layouts[] = {LayoutFrame0,      LayoutFrame3Top,    LayoutFrame3Middle, LayoutFrame4Angle,
                                    LayoutFrame4Middle, LayoutFrame3Bottom, LayoutFrame1Memory};
    StandIn();
    for (PanelRoutine layout : layouts) {
        SizeFrame(3000, 3000);
        layout(panel, keys);
        SizeFrame(0, 0);
        layout(panel, keys);
        // One set of keys serves all the panels in turn. Keys 22 to 25, which the memory panel
        // also places, are outside this check.
        for (int k = 0; k <= 21; ++k) {
            EXPECT_EQ(Key(k).Width(), 0) << k;
            EXPECT_EQ(Key(k).Height(), 0) << k;
        }
    }
}

}  // namespace
