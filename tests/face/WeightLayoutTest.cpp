// The weight layout: the arithmetic, the landscape layouts of styles 1 to 4 (the worked 9000 x
// 4500 twips face), the style choice, the portrait rule and the visibility by style.
#include "face/FaceWindowFixture.h"
#include "face/engine/FaceButton.h"
#include "face/engine/PanelServices.h"
#include "face/layout/StyleLayouts.h"
#include "face/layout/WeightLayout.h"

namespace {

// The slots are counted from 0, and the unit is the container's size divided by the sum of the
// weights. A position is the unit times the weights before the slot, and a size is the unit times
// the slot's own weight, so a slot of weight 0 takes no room.
TEST(WeightTableTest, UnitPositionsSizesAndSpans)
{
    WeightTable columns;
    // The weights add up to 90, so 900 gives a unit of 10. Slot 3 starts after a weight of 1, at
    // 10, and slot 5 after 1 + 88, at 890.
    columns.SetList({0, 1, 0, 88, 0, 1, 0});
    const double u = columns.Unit(900);
    EXPECT_DOUBLE_EQ(u, 10);
    EXPECT_DOUBLE_EQ(columns.Position(1, u), 0);
    EXPECT_DOUBLE_EQ(columns.Position(3, u), 10);
    EXPECT_DOUBLE_EQ(columns.Position(5, u), 890);
    // The window-style layouts add one pixel to widths.
    EXPECT_DOUBLE_EQ(columns.Size(1, u) + 15, 25);
    // 88 units of 10 are 880, and the pixel of 15 twips makes 895.
    EXPECT_DOUBLE_EQ(columns.Size(3, u) + 15, 895);

    WeightTable rows;
    // The sum is 45, so 450 gives a unit of 10 again. The seven weights stand in slots 1, 3, 5 up
    // to 13, which the loop below reaches as 2 * i + 1.
    rows.SetList({0, 1, 0, 9, 0, 1, 0, 7, 0, 1, 0, 25, 0, 1, 0});
    const double v = rows.Unit(450);
    const double tops[7] = {0, 10, 100, 110, 180, 190, 440};
    const double heights[7] = {10, 90, 10, 70, 10, 250, 10};
    for (int i = 0; i < 7; ++i) {
        EXPECT_DOUBLE_EQ(rows.Position(2 * i + 1, v), tops[i]);
        EXPECT_DOUBLE_EQ(rows.Size(2 * i + 1, v), heights[i]);
    }
    // Both ends of a span count: slots 3 to 11 weigh 9 + 1 + 7 + 1 + 25 = 43 units.
    EXPECT_DOUBLE_EQ(rows.Span(3, 11, v), 430);
    // A container of no size gives 0 everywhere.
    EXPECT_DOUBLE_EQ(rows.Size(3, rows.Unit(0)), 0);
    // The weights of a window-style table stand in the odd slots.
    WeightTable style;
    style.SetWeights({1, 14, 1, 58, 1, 14, 1});
    // The weights are counted from 0 as well, so number 3 is the fourth one, 58. The even slot 6
    // stays 0 and adds nothing to the sum.
    EXPECT_DOUBLE_EQ(style.Slot[WeightSlot(3)], 58);
    EXPECT_DOUBLE_EQ(style.Slot[6], 0);
    EXPECT_DOUBLE_EQ(style.Sum(), 90);
}

class StyleLayoutTest : public FaceWindowFixture {
protected:
    // Loads the window first and sets the style and the divider's place afterwards, then gives the
    // sizes and lays out once more, so that the expected numbers depend only on the values set
    // here.
    N_ZolveCalc& Open(int16_t style = 1, int16_t barLine = 2)
    {
        N_ZolveCalc& w = LoadSkinned();
        WindowStyle = style;
        BarLine = barLine;
        // A landscape window; the face frame 9000 x 4500 twips (units of 100 across and down).
        w.Move(0, 0, 12000, 8000);
        // The frame is sized after the window because a resize of the window runs a layout of its
        // own.
        w.Frame_N_ZolveCalc.Move(0, 0, 9000, 4500);
        Layout();
        return w;
    }
    void Layout() { LayoutFaceStyle(PanelBack[FacePanels::Bar], PanelKeys[FacePanels::Bar]); }
    static void ExpectColumn(const platform::Control& c, double left, double width, const char* what)
    {
        EXPECT_DOUBLE_EQ(c.Left(), left) << what;
        EXPECT_DOUBLE_EQ(c.Width(), width) << what;
    }
    static void ExpectRow(const platform::Control& c, double top, double height, const char* what)
    {
        EXPECT_DOUBLE_EQ(c.Top(), top) << what;
        EXPECT_DOUBLE_EQ(c.Height(), height) << what;
    }
};

TEST_F(StyleLayoutTest, ColumnsOfTheWorkedFace)
{
    // The column weights 1, 14, 1, 58, 1, 14, 1 add up to 90, so a unit is 100 twips. The columns
    // start at 0, 100, 1500, 1600, 7400, 7500 and 8900, and each width checked here is its weight
    // times 100 plus 15, except that of Frame2.
    N_ZolveCalc& w = Open();
    ExpectColumn(w.ImgButton_Bar[4], 0, 115, "bar 4");
    ExpectColumn(w.Frame3_Top, 100, 1415, "Frame3_Top");
    ExpectColumn(w.ImgButton_Bar[11], 1500, 115, "bar 11");
    ExpectColumn(w.ImgButton_Bar[2], 1600, 5815, "bar 2");
    ExpectColumn(w.Frame0, 1600, 5815, "Frame0");
    // Frame2 is one pixel narrower than its column instead of wider: 5800 - 15.
    ExpectColumn(w.Frame2, 1600, 5785, "Frame2");
    ExpectColumn(w.ImgButton_Bar[23], 7400, 115, "bar 23");
    ExpectColumn(w.Frame4_Top, 7500, 1415, "Frame4_Top");
    ExpectColumn(w.ImgButton_Bar[16], 8900, 115, "bar 16");
    // Copies down the columns.
    ExpectColumn(w.ImgButton_Bar[5], 0, 115, "bar 5");
    ExpectColumn(w.ImgButton_Bar[1], 1600, 5815, "bar 1");
    ExpectColumn(w.Frame3_Bottom, 100, 1415, "Frame3_Bottom");
    ExpectColumn(w.Frame4_Bottom, 7500, 1415, "Frame4_Bottom");
    ExpectColumn(w.ImgButton_Bar[27], 7400, 115, "bar 27");
    ExpectColumn(w.ImgButton_Bar[18], 8900, 115, "bar 18");
}

TEST_F(StyleLayoutTest, TheLowerRowIsSplitByBarLine)
{
    // The 58 units of the middle column are shared by the memory, a divider of 1 and the keypad.
    // In these rows the memory gets 36 - barLine units: with 2 that is 34, which puts the divider
    // at 1600 + 3400 = 5000 and leaves 23 units, 2300 + 15 twips, for the keypad.
    const struct {
        int16_t barLine;
        double memory[2], divider[2], keypad[2];
    } table[] = {{2, {1600, 3415}, {5000, 115}, {5100, 2315}},
                 {0, {1600, 3615}, {5200, 115}, {5300, 2115}},
                 {7, {1600, 2915}, {4500, 115}, {4600, 2815}}};
    for (const auto& row : table) {
        N_ZolveCalc& w = Open(1, row.barLine);
        ExpectColumn(w.Frame1_Memory, row.memory[0], row.memory[1], "Frame1_Memory");
        ExpectColumn(w.ImgButton_Bar[28], row.divider[0], row.divider[1], "bar 28");
        ExpectColumn(w.Frame1_Calc, row.keypad[0], row.keypad[1], "Frame1_Calc");
        // Each pass loads a window of its own, so the old one is unloaded and the waiting events
        // are run before the next Open. FirstActivation is a global that outlives the window and
        // is set back by hand.
        platform::Unload(w);
        QCoreApplication::processEvents();
        FirstActivation = 1;
    }
}

TEST_F(StyleLayoutTest, RowsOfStyleOne)
{
    // The row weights 1, 18, 1, 5, 1, 18, 1 add up to 45, again 100 twips a unit. Heights get no
    // extra pixel, unlike the widths.
    N_ZolveCalc& w = Open();
    ExpectRow(w.ImgButton_Bar[7], 0, 100, "bar 7");
    ExpectRow(w.Frame3_Top, 100, 1800, "Frame3_Top");
    // One pixel less than the 1800 of its row, as with its width.
    ExpectRow(w.Frame2, 100, 1785, "Frame2");
    ExpectRow(w.ImgButton_Bar[8], 1900, 100, "bar 8");
    ExpectRow(w.Frame3_Middle, 2000, 500, "Frame3_Middle");
    ExpectRow(w.Frame0, 2000, 500, "Frame0");
    ExpectRow(w.ImgButton_Bar[9], 2500, 100, "bar 9");
    // The casts give the list one element type, which the loop needs to deduce it.
    for (platform::Control* c : {static_cast<platform::Control*>(&w.Frame3_Bottom),
                                 static_cast<platform::Control*>(&w.Frame1_Memory),
                                 static_cast<platform::Control*>(&w.Frame1_Calc)})
        ExpectRow(*c, 2600, 1800, "lower row");
    ExpectRow(w.ImgButton_Bar[10], 4400, 100, "bar 10");
    // The outer side bars run between the top and bottom bars: 45 - 2 = 43 units.
    ExpectRow(w.ImgButton_Bar[5], 100, 4300, "bar 5");
    ExpectRow(w.ImgButton_Bar[17], 100, 4300, "bar 17");
    // The inner side bars take in the neighbouring horizontal bar: 1 + 18 units from the top here,
    // and 18 + 1 units down to the bottom edge for bars 15 and 27.
    ExpectRow(w.ImgButton_Bar[11], 0, 1900, "bar 11");
    ExpectRow(w.ImgButton_Bar[23], 0, 1900, "bar 23");
    ExpectRow(w.ImgButton_Bar[15], 2600, 1900, "bar 15");
    ExpectRow(w.ImgButton_Bar[27], 2600, 1900, "bar 27");
    ExpectRow(w.ImgButton_Bar[28], 2600, 1800, "bar 28");
    ExpectRow(w.Frame4_Middle, 2000, 500, "Frame4_Middle");
}

TEST_F(StyleLayoutTest, RowWeightsOfStylesTwoToFour)
{
    // In each row the three heights add up to 4100. With the four bars of 100 that fills the 4500
    // of the frame, so bar 10 stays at 4400 in every style.
    const struct {
        int16_t style;
        double upper, middle, lower;
    } table[] = {{2, 2300, 500, 1300}, {3, 1650, 800, 1650}, {4, 1100, 800, 2200}};
    for (const auto& row : table) {
        N_ZolveCalc& w = Open(row.style);
        EXPECT_DOUBLE_EQ(w.Frame3_Top.Height(), row.upper) << row.style;
        EXPECT_DOUBLE_EQ(w.Frame0.Height(), row.middle) << row.style;
        EXPECT_DOUBLE_EQ(w.Frame1_Calc.Height(), row.lower) << row.style;
        EXPECT_DOUBLE_EQ(w.ImgButton_Bar[8].Height(), 100);
        EXPECT_DOUBLE_EQ(w.ImgButton_Bar[10].Top(), 4400);
        platform::Unload(w);
        QCoreApplication::processEvents();
        FirstActivation = 1;
    }
}

TEST_F(StyleLayoutTest, StylesOutsideOneToSevenTakeStyleOne)
{
    for (int16_t style : {0, -1, 8}) {
        N_ZolveCalc& w = Open(style);
        // An upper row of 1800 belongs to style 1 alone; styles 2 to 4 give 2300, 1650 and 1100.
        ExpectRow(w.Frame3_Top, 100, 1800, "Frame3_Top");
        ExpectColumn(w.Frame0, 1600, 5815, "Frame0");
        platform::Unload(w);
        QCoreApplication::processEvents();
        FirstActivation = 1;
    }
}

TEST_F(StyleLayoutTest, ASquareWindowIsLandscapeOneTwipTallerIsPortrait)
{
    N_ZolveCalc& w = Open();
    int portrait = 0;
    // Counts the calls in place of the real portrait layout, so the test sees which way the choice
    // went.
    FacePanelHooks().LayoutStyle1Portrait = [&](FaceButton&, PanelKeyArray&) { ++portrait; };
    w.Move(0, 0, 9000, 9000);
    w.Frame_N_ZolveCalc.Move(0, 0, 9000, 4500);
    // Taken after the moves, so that only the direct Layout call below is measured.
    const int before = portrait;
    Layout();
    EXPECT_EQ(portrait, before);
    EXPECT_DOUBLE_EQ(w.Frame0.Width(), 5815);
    // The window's own resize lays the face out again: the portrait layout takes over.
    w.SetHeight(9001);
    // The resize may lay out more than once, so only a rise is asked for; the direct call must add
    // exactly one.
    EXPECT_GT(portrait, before);
    const int after = portrait;
    Layout();
    EXPECT_EQ(portrait, after + 1);
}

TEST_F(StyleLayoutTest, VisibilityByStyle)
{
    N_ZolveCalc& w = Open();
    PanelKeyArray& cells = PanelKeys[FacePanels::Bar];
    auto visibleCells = [&] {
        std::vector<int> v;
        for (int k = 0; k <= 28; ++k)
            if (w.ImgButton_Bar[k].Visible())
                v.push_back(k);
        return v;
    };
    const std::vector<int> all = [] {
        std::vector<int> v;
        for (int k = 0; k <= 28; ++k)
            v.push_back(k);
        return v;
    }();
    WindowStyle = 5;
    // The call with -1 shows all cells and side frames, and the call with 0 then hides what the
    // style does not use. Style 5 hides cells 4 to 10 and 16 to 22 and the side frames.
    ApplyStyleVisibility(cells, -1);
    ApplyStyleVisibility(cells, 0);
    EXPECT_EQ(visibleCells(), (std::vector<int>{0, 1, 2, 3, 11, 12, 13, 14, 15, 23, 24, 25, 26, 27, 28}));
    EXPECT_FALSE(w.Frame3_Top.Visible());
    EXPECT_FALSE(w.Frame4_Bottom.Visible());
    WindowStyle = 6;
    ApplyStyleVisibility(cells, -1);
    EXPECT_EQ(visibleCells(), all);
    EXPECT_TRUE(w.Frame3_Top.Visible());
    ApplyStyleVisibility(cells, 0);
    // Beyond those of style 5, style 6 hides cells 1, 2, 11, 15, 23 and 27.
    EXPECT_EQ(visibleCells(), (std::vector<int>{0, 3, 12, 13, 14, 24, 25, 26, 28}));
    // Styles 1 to 4 hide every cell and no frame; a portrait window in styles 5 to 7 every cell.
    WindowStyle = 2;
    ApplyStyleVisibility(cells, -1);
    ApplyStyleVisibility(cells, 0);
    EXPECT_TRUE(visibleCells().empty());
    EXPECT_TRUE(w.Frame3_Top.Visible());
    WindowStyle = 7;
    ApplyStyleVisibility(cells, -1);
    // One pixel taller than wide is enough to count as portrait.
    w.SetHeight(w.Width() + 15);
    ApplyStyleVisibility(cells, 0);
    EXPECT_TRUE(visibleCells().empty());
    // Style 0 changes nothing.
    WindowStyle = 0;
    // The cells are still hidden from style 7. The call with -1 brings them back, and the call
    // with 0 hides none of them.
    ApplyStyleVisibility(cells, -1);
    ApplyStyleVisibility(cells, 0);
    EXPECT_EQ(visibleCells(), all);
    // The landscape layouts of styles 1 to 4 show every cell and side frame again.
    WindowStyle = 6;
    ApplyStyleVisibility(cells, 0);
    WindowStyle = 1;
    // The window is still portrait from the style 7 step, so it must be made landscape before the
    // layout that shows the cells.
    w.Move(0, 0, 12000, 8000);
    Layout();
    EXPECT_EQ(visibleCells(), all);
    EXPECT_TRUE(w.Frame4_Middle.Visible());
}

TEST_F(StyleLayoutTest, TheAngleFrameIsPlacedByItsPanelOnly)
{
    N_ZolveCalc& w = Open();
    // With this hook empty, nothing but the style layout itself could move the angle frame, so the
    // place set by hand must survive Layout.
    FacePanelHooks().LayoutFrame4Bottom.Reset();
    w.Frame4_Angle.Move(15, 30, 450, 300);
    Layout();
    EXPECT_DOUBLE_EQ(w.Frame4_Angle.Left(), 15);
    EXPECT_DOUBLE_EQ(w.Frame4_Angle.Top(), 30);
}

}  // namespace
