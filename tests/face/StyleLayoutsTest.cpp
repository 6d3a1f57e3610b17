// The window-style layouts of styles 5 to 7 and the portrait layouts: the frames and bar cells
// of the worked examples, the divider by BarLine, the row weights of every portrait style and
// which side frames and bar cells stay in view.
#include <memory>

#include "common/Settings.h"
#include "face/FaceFixture.h"
#include "face/engine/FaceButton.h"
#include "face/layout/SimpleAndPortraitStyles.h"
#include "mainwin/N_ZolveCalc.h"

namespace {

// Runs the layout functions for window styles 1 to 7 on a real main window and compares the
// resulting control rectangles, in twips, with worked numbers. SetUp binds a face and 29 bar cells
// to the window's controls. A test then sets the style and divider globals it needs, shapes the
// window, calls a layout function directly and reads the positions back from the controls. Face
// sizes are mostly chosen so that one layout unit is 10 twips. The window must outlive every
// layout call, because the face and the cells hold only addresses inside it.
class WindowStyleLayoutTest : public FaceFixture {
protected:
    // The window has to exist before anything is bound: MainForm, the face and the cells all take
    // addresses from it. Load(k) supplies the bar controls 0 to 28 that Bar(k) later reads, so k
    // must stay in that range.
    void SetUp() override
    {
        FaceFixture::SetUp();
        MachineLevel = 0;  // the panels' insides are not laid out here
        window = std::make_unique<N_ZolveCalc>();
        MainForm = window.get();
        face.Control = &window->Frame_N_ZolveCalc;
        for (int k = 0; k <= 28; ++k)
            cells[k].Control = &window->ImgButton_Bar.Load(k);
    }
    void TearDown() override
    {
        // Cleared before the window is destroyed, so the global never points at a dead form; the
        // base fixture is torn down last, in reverse of SetUp.
        MainForm = nullptr;
        window.reset();
        FaceFixture::TearDown();
    }
    // A landscape or portrait main window around a face frame of the given size (twips).
    void Shape(double faceWidth, double faceHeight, bool portrait = false)
    {
        // 1000 by 600 pixels or the reverse, at 15 twips to the pixel. Only the window's
        // proportions matter here; the face gets its own size, which sets the layout units.
        window->Move(0, 0, portrait ? 600 * 15 : 1000 * 15, portrait ? 1000 * 15 : 600 * 15);
        window->Frame_N_ZolveCalc.Move(0, 0, faceWidth, faceHeight);
    }
    platform::Control& Bar(int k) { return window->ImgButton_Bar[k]; }

    struct Rect {
        double left, top, width, height;
    };
    static void ExpectRect(const platform::Control& c, Rect r, const char* what)
    {
        // The tolerance absorbs rounding from dividing the face into units. The checks are
        // non-fatal, so one run reports every wrong side, and the label tells which control
        // failed, since the reported line is in this helper.
        EXPECT_NEAR(c.Left(), r.left, 1e-9) << what << " Left";
        EXPECT_NEAR(c.Top(), r.top, 1e-9) << what << " Top";
        EXPECT_NEAR(c.Width(), r.width, 1e-9) << what << " Width";
        EXPECT_NEAR(c.Height(), r.height, 1e-9) << what << " Height";
    }

    std::unique_ptr<N_ZolveCalc> window;
    FaceButton face;
    PanelKeyArray cells;
};

TEST_F(WindowStyleLayoutTest, Style5WorkedExample)
{
    // 900 by 450 gives 90 columns and 45 rows of 10 twips. With BarLine 2 the memory panel gets 54
    // - 2 = 52 units, so 520 + 15 = 535 twips. The extra 15 is one pixel by which a frame overlaps
    // its right neighbour.
    WindowStyle = 5;
    BarLine = 2;
    Shape(900, 450);
    LayoutStyle5(face, cells);
    N_ZolveCalc& w = *window;
    // The editors' frame stops one pixel short instead of overlapping: it ends at 875 and 85,
    // while bar 23 starts at 890 and bar 3 at 100.
    ExpectRect(w.Frame2, {10, 10, 865, 75}, "Frame2");
    ExpectRect(w.Frame0, {10, 110, 895, 70}, "Frame0");
    ExpectRect(w.Frame1_Memory, {10, 190, 535, 250}, "Frame1_Memory");
    ExpectRect(Bar(28), {530, 190, 25, 250}, "bar 28");
    ExpectRect(w.Frame1_Calc, {540, 190, 365, 250}, "Frame1_Calc");
    ExpectRect(Bar(11), {0, 0, 25, 100}, "bar 11");
    ExpectRect(Bar(23), {890, 0, 25, 100}, "bar 23");
    // The rows of bars and the edges beside them.
    ExpectRect(Bar(2), {10, 0, 895, 10}, "bar 2");
    ExpectRect(Bar(3), {10, 100, 895, 10}, "bar 3");
    ExpectRect(Bar(0), {10, 180, 895, 10}, "bar 0");
    ExpectRect(Bar(1), {10, 440, 895, 10}, "bar 1");
    ExpectRect(Bar(12), {0, 100, 25, 10}, "bar 12");
    ExpectRect(Bar(13), {0, 110, 25, 70}, "bar 13");
    ExpectRect(Bar(14), {0, 180, 25, 10}, "bar 14");
    // 260 covers the 250 of the memory row and the 10 of the bottom bar, so this edge reaches the
    // face's lower end at 450.
    ExpectRect(Bar(15), {0, 190, 25, 260}, "bar 15");
    ExpectRect(Bar(27), {890, 190, 25, 260}, "bar 27");
    // The hidden side frames carry the rows.
    EXPECT_NEAR(w.Frame4_Bottom.Top(), 190, 1e-9);
    EXPECT_NEAR(w.Frame4_Bottom.Height(), 250, 1e-9);
    // 430 is the span from 10 to 440, between the top and bottom rows of bars.
    EXPECT_NEAR(Bar(5).Height(), 430, 1e-9);
    EXPECT_NEAR(Bar(17).Top(), 10, 1e-9);
}

TEST_F(WindowStyleLayoutTest, TheDividerMovesOneUnitPerBarLineStep)
{
    // Only horizontal positions are checked below, so this height can serve all three styles
    // although styles 6 and 7 divide it into different rows.
    Shape(900, 450);
    for (int16_t style : {5, 6, 7}) {
        WindowStyle = style;
        // Style 5: the memory panel has 54 - BarLine units, the keypad 33 + BarLine; styles 6
        // and 7: the left column 45 - BarLine, the keypad 42 + BarLine.
        const double left = style == 5 ? 54 : 45;
        for (int16_t b = 0; b <= 7; ++b) {
            BarLine = b;
            (style == 5 ? LayoutStyle5 : style == 6 ? LayoutStyle6 : LayoutStyle7)(face, cells);
            const N_ZolveCalc& w = *window;
            EXPECT_NEAR(w.Frame1_Memory.Left(), 10, 1e-9);
            EXPECT_NEAR(w.Frame1_Memory.Width(), (left - b) * 10 + 15, 1e-9) << style << " " << b;
            EXPECT_NEAR(Bar(28).Left(), (left + 1 - b) * 10, 1e-9) << style << " " << b;
            EXPECT_NEAR(w.Frame1_Calc.Left(), (left + 2 - b) * 10, 1e-9);
            EXPECT_NEAR(w.Frame1_Calc.Width(), (88 - left - 1 + b) * 10 + 15, 1e-9);
            // Together they fill the 88 units of the face (and the keypad's pixel).
            EXPECT_NEAR(w.Frame1_Calc.Left() + w.Frame1_Calc.Width(), 890 + 15, 1e-9);
        }
    }
}

TEST_F(WindowStyleLayoutTest, Styles6And7WorkedExample)
{
    BarLine = 2;
    // 520 makes 52 rows of 10 twips: a bar row at each end and 50 rows for the panels.
    Shape(900, 520);
    WindowStyle = 6;
    LayoutStyle6(face, cells);
    N_ZolveCalc& w = *window;
    ExpectRect(w.Frame2, {10, 10, 445, 140}, "Frame2");
    ExpectRect(w.Frame0, {10, 150, 445, 60}, "Frame0");
    ExpectRect(w.Frame1_Memory, {10, 210, 445, 300}, "Frame1_Memory");
    // The divider runs past the whole left column: 140 + 60 + 300 = 500.
    ExpectRect(Bar(28), {440, 10, 25, 500}, "bar 28");
    ExpectRect(w.Frame1_Calc, {450, 10, 455, 500}, "Frame1_Calc");
    ExpectRect(Bar(12), {0, 0, 25, 10}, "bar 12");
    ExpectRect(Bar(13), {0, 10, 25, 500}, "bar 13");
    ExpectRect(Bar(14), {0, 510, 25, 10}, "bar 14");
    ExpectRect(Bar(3), {10, 0, 895, 10}, "bar 3");
    ExpectRect(Bar(0), {10, 510, 895, 10}, "bar 0");
    ExpectRect(Bar(25), {890, 10, 25, 500}, "bar 25");

    WindowStyle = 7;
    LayoutStyle7(face, cells);
    // Style 7 moves 7 units from the memory panel to the editors; 210 + 60 + 230 is still 500, and
    // the keypad stays where style 6 has it.
    ExpectRect(w.Frame2, {10, 10, 445, 210}, "Frame2");
    ExpectRect(w.Frame0, {10, 220, 445, 60}, "Frame0");
    ExpectRect(w.Frame1_Memory, {10, 280, 445, 230}, "Frame1_Memory");
    ExpectRect(w.Frame1_Calc, {450, 10, 455, 500}, "Frame1_Calc");
}

TEST_F(WindowStyleLayoutTest, PortraitStyles1To4StackTheRowsByTheirWeights)
{
    // One row per style, in the order of the layouts below. Each row adds up to 128, so a face
    // 1280 high gives 10 twips per weight unit.
    const double weights[4][5] = {
        {25, 20, 8, 35, 40}, {29, 38, 8, 25, 28}, {23, 18, 16, 33, 38}, {21, 15, 10, 37, 45}};
    const auto layouts = {LayoutStyle1Portrait, LayoutStyle2Portrait, LayoutStyle3Portrait, LayoutStyle4Portrait};
    // 43, 45 and 50 columns of 10 twips would not divide 4300 evenly; 12900 = 3 x 4300 does.
    Shape(12900, 1280, true);
    int style = 0;
    for (auto layout : layouts) {
        const double* r = weights[style++];
        layout(face, cells);
        const N_ZolveCalc& w = *window;
        // The top row has 15 + 13 + 15 = 43 columns of 300 twips, the memory row 10 + 30 + 10 = 50
        // columns of 258.
        const double u1 = 12900 / 43.0, u3 = 12900 / 50.0, p = 15;
        // The side panels' row: tabs, clipboard over base keys, clear and undo.
        ExpectRect(w.Frame3_Top, {0, 0, 15 * u1 + p, r[0] * 10}, "Frame3_Top");
        // The middle column is shared by two frames, each taking half of the row's height: 125
        // twips apiece in style 1.
        ExpectRect(w.Frame3_Middle, {15 * u1, 0, 13 * u1 + p, r[0] * 5}, "Frame3_Middle");
        ExpectRect(w.Frame4_Middle, {15 * u1, r[0] * 5, 13 * u1 + p, r[0] * 5}, "Frame4_Middle");
        ExpectRect(w.Frame4_Top, {28 * u1, 0, 15 * u1 + p, r[0] * 10}, "Frame4_Top");
        ExpectRect(w.Frame2, {0, r[0] * 10, 12900 + p, r[1] * 10}, "Frame2");
        ExpectRect(w.Frame0, {0, (r[0] + r[1]) * 10, 12900 + p, r[2] * 10}, "Frame0");
        const double memoryTop = (r[0] + r[1] + r[2]) * 10;
        ExpectRect(w.Frame3_Bottom, {0, memoryTop, 10 * u3 + p, r[3] * 10}, "Frame3_Bottom");
        ExpectRect(w.Frame1_Memory, {10 * u3, memoryTop, 30 * u3 + p, r[3] * 10}, "Frame1_Memory");
        ExpectRect(w.Frame4_Bottom, {40 * u3, memoryTop, 10 * u3 + p, r[3] * 10}, "Frame4_Bottom");
        ExpectRect(w.Frame1_Calc, {0, (r[0] + r[1] + r[2] + r[3]) * 10, 12900 + p, r[4] * 10}, "Frame1_Calc");
        EXPECT_NEAR(w.Frame1_Calc.Top() + w.Frame1_Calc.Height(), 1280, 1e-9);
    }
}

TEST_F(WindowStyleLayoutTest, PortraitStyles5To7StackFourPanelsAtFullWidth)
{
    // Each row adds up to 115, matching the height of 1150 at 10 twips per unit.
    const double weights[3][4] = {{15, 12, 36, 52}, {20, 10, 35, 50}, {40, 10, 30, 35}};
    const auto layouts = {LayoutStyle5Portrait, LayoutStyle6Portrait, LayoutStyle7Portrait};
    Shape(900, 1150, true);
    int style = 0;
    for (auto layout : layouts) {
        const double* r = weights[style++];
        layout(face, cells);
        const N_ZolveCalc& w = *window;
        ExpectRect(w.Frame2, {0, 0, 915, r[0] * 10}, "Frame2");
        ExpectRect(w.Frame0, {0, r[0] * 10, 915, r[1] * 10}, "Frame0");
        ExpectRect(w.Frame1_Memory, {0, (r[0] + r[1]) * 10, 915, r[2] * 10}, "Frame1_Memory");
        ExpectRect(w.Frame1_Calc, {0, (r[0] + r[1] + r[2]) * 10, 915, r[3] * 10}, "Frame1_Calc");
    }
}

TEST_F(WindowStyleLayoutTest, DerivedStyle1PortraitExample)
{
    Shape(900, 1280, true);
    LayoutStyle1Portrait(face, cells);
    const N_ZolveCalc& w = *window;
    // Tops are running sums of the weights 25, 20, 8, 35, 40: 250, 450, 530, 880, and the last
    // panel ends at 1280. Widths are left out, as 900 does not divide evenly by 43.
    EXPECT_NEAR(w.Frame2.Top(), 250, 1e-9);
    EXPECT_NEAR(w.Frame2.Height(), 200, 1e-9);
    EXPECT_NEAR(w.Frame0.Top(), 450, 1e-9);
    EXPECT_NEAR(w.Frame0.Height(), 80, 1e-9);
    EXPECT_NEAR(w.Frame1_Memory.Top(), 530, 1e-9);
    EXPECT_NEAR(w.Frame1_Memory.Height(), 350, 1e-9);
    EXPECT_NEAR(w.Frame1_Calc.Top(), 880, 1e-9);
    EXPECT_NEAR(w.Frame1_Calc.Height(), 400, 1e-9);
}

TEST_F(WindowStyleLayoutTest, ASquareWindowKeepsTheLandscapeLayout)
{
    for (int16_t style : {5, 6, 7}) {
        WindowStyle = style;
        // Set directly because Shape cannot make a square window. The face stays wider than high
        // throughout, so the change below can come only from the window's own size.
        window->Frame_N_ZolveCalc.Move(0, 0, 900, 520);
        window->Move(0, 0, 800 * 15, 800 * 15);
        (style == 5 ? LayoutStyle5 : style == 6 ? LayoutStyle6 : LayoutStyle7)(face, cells);
        EXPECT_NEAR(window->Frame2.Left(), 10, 1e-9) << style;
        // One twip taller: portrait, the editors at the top left at full width.
        window->Move(0, 0, 800 * 15, 800 * 15 + 1);
        (style == 5 ? LayoutStyle5 : style == 6 ? LayoutStyle6 : LayoutStyle7)(face, cells);
        EXPECT_NEAR(window->Frame2.Left(), 0, 1e-9) << style;
        EXPECT_NEAR(window->Frame2.Width(), 915, 1e-9) << style;
    }
}

}  // namespace
