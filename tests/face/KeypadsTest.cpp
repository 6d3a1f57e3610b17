// The keypads of the five bases: which keys show, every shown key's cell (in units of the
// base's column and row lists, the two units different so that no axis is mixed up), the worked
// examples at 30 twips a unit, and the caption sizes.
#include <set>
#include <vector>

#include "face/LayoutFixture.h"

namespace {

using Layout = void (*)(FaceButton&, PanelKeyArray&);

// One base's keypad as the tests see it. The layout divides the frame's width by columnSum and its
// height by rowSum, so a frame made of whole multiples of the two sums gives cells at exact
// multiples of the unit.
struct KeypadCase {
    const char* name;
    Layout layout;
    double columnSum;
    double rowSum;
    // Keys 0 to 28 that this base must hide. A key missing from this set is expected to show, so
    // the set has to be complete.
    std::set<int> hidden;
};

// Each sum runs past the last key by its margin: in the binary case the right column ends at 61 +
// 17 = 78 and 8 more make 86, the bottom row ends at 75 + 12 = 87 and 5 more make 92.
const KeypadCase kBin{"BIN", LayoutKeypadBin, 86, 92, {2, 3, 4, 5, 6, 7, 8, 9, 27, 28}};
const KeypadCase kOct{"OCT", LayoutKeypadOct, 86, 92, {8, 9, 11, 12, 16, 19, 20, 22, 23, 28}};
const KeypadCase kDec{"DEC", LayoutKeypadDec, 91, 96, {27, 28}};
const KeypadCase kHex{"HEX", LayoutKeypadHex, 86, 91, {11, 27}};
const KeypadCase kTime{"TIME", LayoutKeypadTime, 86, 89, {11}};

class KeypadLayoutTest : public LayoutPanelFixture {
protected:
    // Lays the keypad out in a frame of u x v twips a unit.
    void LayOut(const KeypadCase& c, double u, double v)
    {
        // The frame must have its size first, because the layout works out the units from it. For
        // the decimal pad at 20 and 30 twips that is 91 x 20 = 1820 by 96 x 30 = 2880.
        SizeFrame(c.columnSum * u, c.rowSum * v);
        c.layout(panel, keys);
    }
    void ExpectVisibility(const KeypadCase& c)
    {
        // The fixture binds keys 0 to 30, but 29 and 30 are outside this check: no case says what
        // a base does with them.
        for (int i = 0; i <= 28; ++i)
            EXPECT_EQ(Key(i).Visible(), c.hidden.count(i) == 0) << c.name << " key " << i;
    }
};

constexpr double U = 20;  // twips per column unit
constexpr double V = 30;  // twips per row unit

TEST_F(KeypadLayoutTest, DecimalKeysTakeTheirCells)
{
    LayOut(kDec, U, V);
    ExpectVisibility(kDec);
    // Each entry reads key, left, width, top, height. Key 17 covers two rows: from 48 it runs 28
    // units to 76, where key 14 beside it ends (63 + 13). Key 25 likewise covers two columns, 55
    // to 83.
    ExpectPlaces({{0, 8, 13, 78, 13},      {1, 8, 13, 63, 13},    {2, 23, 13, 63, 13},  {3, 38, 13, 63, 13},
                  {4, 8, 13, 48, 13},      {5, 23, 13, 48, 13},   {6, 38, 13, 48, 13},  {7, 8, 13, 33, 13},
                  {8, 23, 13, 33, 13},     {9, 38, 13, 33, 13},   {10, 23, 13, 78, 13}, {11, 38, 13, 78, 13},
                  {12, 55, 13, 78, 13},    {13, 70, 13, 78, 13},  {14, 70, 13, 63, 13}, {15, 70, 13, 48, 13},
                  {16, 70, 13, 19, 11},    {17, 55, 13, 48, 28},  {18, 55, 13, 33, 13}, {19, 70, 13, 33, 13},
                  {20, 55, 13, 19, 11},    {21, 38, 13, 19, 11},  {22, 23, 13, 19, 11}, {23, 8, 13, 19, 11},
                  {24, 30.5, 20.5, 5, 11}, {25, 55, 28, 5, 11},   {26, 8, 20.5, 5, 11}},
                 U, V);
}

TEST_F(KeypadLayoutTest, HexadecimalKeysTakeTheirCells)
{
    LayOut(kHex, U, V);
    ExpectVisibility(kHex);
    // Keys 17 and 14 share one 15-unit column as 7 + 1 + 7, from 63 to 78. Key 28 covers the two
    // lowest rows, 60 to 86, and key 10 the columns of keys 2 and 3, 21 to 46.
    ExpectPlaces({{0, 8, 12, 74, 12},   {1, 8, 12, 60, 12},   {2, 21, 12, 60, 12},  {3, 34, 12, 60, 12},
                  {4, 8, 12, 47, 12},   {5, 21, 12, 47, 12},  {6, 34, 12, 47, 12},  {7, 8, 12, 34, 12},
                  {8, 21, 12, 34, 12},  {9, 34, 12, 34, 12},  {10, 21, 25, 74, 12}, {12, 48, 12, 47, 12},
                  {13, 63, 15, 32, 26}, {14, 71, 7, 60, 12},  {15, 71, 7, 74, 12},  {16, 48, 12, 20, 12},
                  {17, 63, 7, 60, 12},  {18, 63, 7, 74, 12},  {19, 48, 12, 34, 12}, {20, 34, 12, 20, 12},
                  {21, 63, 15, 18, 12}, {22, 21, 12, 20, 12}, {23, 8, 12, 20, 12},  {24, 29, 19, 5, 11},
                  {25, 52, 26, 5, 11},  {26, 8, 19, 5, 11},   {28, 48, 12, 60, 26}},
                 U, V);
}

TEST_F(KeypadLayoutTest, OctalKeysTakeTheirCellsAndTheRightColumnIsStacked)
{
    LayOut(kOct, U, V);
    ExpectVisibility(kOct);
    // The right column, 61 to 78, has rows of its own: key 21 starts at 19.5 and key 13 at 34,
    // while the digits start at 20, 37, 54 and 71. Keys 10 and 27 are 31 wide and end at 55, one
    // unit short of key 3.
    ExpectPlaces({{0, 8, 15, 71, 16},  {1, 8, 15, 54, 16},    {2, 24, 15, 54, 16},  {3, 40, 15, 54, 16},
                  {4, 8, 15, 37, 16},  {5, 24, 15, 37, 16},   {6, 40, 15, 37, 16},  {7, 8, 15, 20, 16},
                  {10, 24, 31, 71, 16}, {13, 61, 17, 34, 25}, {14, 70, 8, 61, 12},  {15, 70, 8, 75, 12},
                  {17, 61, 8, 61, 12}, {18, 61, 8, 75, 12},   {21, 61, 17, 19.5, 12}, {24, 29, 19, 5, 11},
                  {25, 52, 26, 5, 11}, {26, 8, 19, 5, 11},    {27, 24, 31, 20, 16}},
                 U, V);
}

TEST_F(KeypadLayoutTest, BinaryKeysTakeTheirCellsAndTheEqualsKeyItsPixels)
{
    // Key 13 mixes units with whole pixels, so it is left out of the unit table and checked at two
    // pixel sizes. At 30 twips a unit, 15 twips a pixel give a top of 1005 + 15 = 1020 and a
    // height of 690 + 90 = 780; 12 twips give 1017 and 762. The pixel size has to be set before
    // the layout runs.
    for (const int16_t py : {15, 12}) {
        TwipsPerPixelY = py;
        LayOut(kBin, U, V);
        ExpectVisibility(kBin);
        ExpectPlaces({{0, 8, 23, 20, 23},     {1, 33, 23, 20, 23},   {10, 8, 10.5, 45, 14},  {11, 8, 23, 61, 12},
                      {12, 33, 23, 75, 12},   {14, 70, 8, 61, 12},   {15, 70, 8, 75, 12},    {16, 33, 23, 61, 12},
                      {17, 61, 8, 61, 12},    {18, 61, 8, 75, 12},   {19, 8, 23, 75, 12},    {20, 45.5, 10.5, 45, 14},
                      {21, 61, 17, 19.5, 12}, {22, 33, 10.5, 45, 14}, {23, 20.5, 10.5, 45, 14}, {24, 29, 19, 5, 11},
                      {25, 52, 26, 5, 11},    {26, 8, 19, 5, 11}},
                     U, V);
        // "＝": 33.5 units and one pixel down, 23 units and six pixels high.
        EXPECT_NEAR(Key(13).Left(), 61 * U, 1e-6);
        EXPECT_NEAR(Key(13).Width(), 17 * U, 1e-6);
        EXPECT_NEAR(Key(13).Top(), 33.5 * V + py, 1e-6) << py;
        EXPECT_NEAR(Key(13).Height(), 23 * V + 6 * py, 1e-6) << py;
    }
}

TEST_F(KeypadLayoutTest, TimeKeysTakeTheirCellsWithTheLampRow)
{
    LayOut(kTime, U, V);
    ExpectVisibility(kTime);
    // Keys 23, 22, 20 and 16 are 4 units high at row 17 and end at 21, exactly where keys 19, 12,
    // 28 and 27 below them begin. Half units fill the right block: 34 + 18.5 = 52.5, a gap of one,
    // then 53.5 + 18.5 = 72.
    ExpectPlaces({{0, 8, 12, 73, 12},   {1, 8, 12, 60, 12},    {2, 21, 12, 60, 12},    {3, 34, 12, 60, 12},
                  {4, 8, 12, 47, 12},   {5, 21, 12, 47, 12},   {6, 34, 12, 47, 12},    {7, 8, 12, 34, 12},
                  {8, 21, 12, 34, 12},  {9, 34, 12, 34, 12},   {10, 21, 25, 73, 12},   {12, 21, 12, 21, 12},
                  {13, 52, 26, 73, 12}, {14, 66, 12, 34, 18.5}, {15, 66, 12, 53.5, 18.5}, {16, 47, 12, 17, 4},
                  {17, 52, 12, 34, 18.5}, {18, 52, 12, 53.5, 18.5}, {19, 8, 12, 21, 12}, {20, 34, 12, 17, 4},
                  {21, 61, 17, 17, 16}, {22, 21, 12, 17, 4},   {23, 8, 12, 17, 4},     {24, 29, 19, 4, 11},
                  {25, 52, 26, 4, 11},  {26, 8, 19, 4, 11},    {27, 47, 12, 21, 12},   {28, 34, 12, 21, 12}},
                 U, V);
}

TEST_F(KeypadLayoutTest, EachBaseShowsItsKeysWhateverTheBaseBefore)
{
    // All 25 ordered pairs run, a base after itself included. A layout therefore has to show its
    // own keys as well as hide the others: key 27 is shown by octal and must be gone after
    // decimal.
    const KeypadCase* cases[] = {&kBin, &kOct, &kDec, &kHex, &kTime};
    for (const KeypadCase* before : cases) {
        for (const KeypadCase* after : cases) {
            // A mixed start, with keys 0, 3, 6 and so on shown, keeps the first layout from
            // relying on all keys being visible or all hidden.
            for (int i = 0; i <= 28; ++i)
                Key(i).SetVisible(i % 3 == 0);
            LayOut(*before, 30, 30);
            LayOut(*after, 30, 30);
            ExpectVisibility(*after);
        }
    }
}

// The worked examples: one unit is 30 twips both ways at 15 twips per pixel.
TEST_F(KeypadLayoutTest, DecimalWorkedExample)
{
    // Marker sizes no fit would give by accident. They go in before the layout, since the layout
    // call also fits the captions.
    keys[27].FontSize = 41;
    keys[28].FontSize = 42;
    LayOut(kDec, 30, 30);
    // These entries read key, left, top, width, height, unlike the unit tables. Key 26 is 8, 5,
    // 20.5 and 11 units times 30: 240, 150, 615, 330.
    ExpectTwips({{0, 240, 2340, 390, 390}, {26, 240, 150, 615, 330}, {24, 915, 150, 615, 330}});
    EXPECT_NEAR(Key(25).Left(), 1650, 1e-6);
    EXPECT_NEAR(Key(25).Width(), 840, 1e-6);
    EXPECT_NEAR(Key(17).Top(), 1440, 1e-6);
    EXPECT_NEAR(Key(17).Height(), 840, 1e-6);
    // The size depends on the key as well as on its cell: keys 0, 10, 11 and 13 are all 26 pixels
    // square, yet get 16, 13, 9 and 12.
    ExpectFonts({{0, 16}, {10, 13}, {11, 9}, {13, 12}, {16, 10}, {20, 8}, {24, 13}, {25, 13}, {26, 13}});
    // The decimal fit leaves keys 27 and 28 alone.
    ExpectFonts({{27, 41}, {28, 42}});
}

TEST_F(KeypadLayoutTest, HexadecimalWorkedExample)
{
    // Keys 11 and 27 are hidden in this base, so the fit must leave their sizes as set here.
    keys[11].FontSize = 41;
    keys[27].FontSize = 42;
    LayOut(kHex, 30, 30);
    ExpectTwips({{13, 1890, 960, 450, 780}, {21, 1890, 540, 450, 360}, {28, 1440, 1800, 360, 780}});
    EXPECT_NEAR(Key(17).Left(), 1890, 1e-6);
    EXPECT_NEAR(Key(14).Left(), 2130, 1e-6);
    // Both narrow keys are 7 units, 210 twips, wide. Key 17 ends at 1890 + 210 = 2100 and key 14
    // starts at 2130, which leaves one unit between them.
    for (int k : {17, 14}) {
        EXPECT_NEAR(Key(k).Width(), 210, 1e-6);
        EXPECT_NEAR(Key(k).Top(), 1800, 1e-6);
    }
    EXPECT_NEAR(Key(10).Left(), 630, 1e-6);
    EXPECT_NEAR(Key(10).Width(), 750, 1e-6);
    EXPECT_NEAR(Key(10).Top(), 2220, 1e-6);
    ExpectPlaces({{26, 8, 19, 5, 11}, {24, 29, 19, 5, 11}, {25, 52, 26, 5, 11}}, 30, 30);
    ExpectFonts({{0, 14}, {12, 14}, {13, 15}, {21, 12}, {28, 11}, {17, 8}, {14, 8}, {24, 13}, {25, 13}, {26, 13}});
    ExpectFonts({{11, 41}, {27, 42}});
}

TEST_F(KeypadLayoutTest, OctalWorkedExample)
{
    LayOut(kOct, 30, 30);
    // Key 13 is pure units here: 34 x 30 = 1020 down and 25 x 30 = 750 high. The binary pad
    // reaches the same top through a pixel offset but is 780 high, so the two bases can't share
    // one formula.
    ExpectTwips({{0, 240, 2130, 450, 480},  {27, 720, 600, 930, 480},  {10, 720, 2130, 930, 480},
                 {21, 1830, 585, 510, 360}, {13, 1830, 1020, 510, 750}, {17, 1830, 1830, 240, 360},
                 {14, 2100, 1830, 240, 360}, {18, 1830, 2250, 240, 360}, {15, 2100, 2250, 240, 360},
                 {26, 240, 150, 570, 330},  {24, 870, 150, 570, 330},  {25, 1560, 150, 780, 330}});
    ExpectFonts({{0, 18}, {27, 19}, {10, 19}, {21, 12}, {13, 16}, {17, 10}, {14, 10}, {18, 10}, {15, 10},
                 {24, 13}, {25, 13}, {26, 13}});
}

TEST_F(KeypadLayoutTest, BinaryWorkedExample)
{
    LayOut(kBin, 30, 30);
    // Keys 10, 23, 22 and 20 step by 375 twips, 12.5 units: each is 10.5 wide with a gap of 2, so
    // two of them fill the 23 units of a key such as 0.
    ExpectTwips({{0, 240, 600, 690, 690},   {1, 990, 600, 690, 690},    {10, 240, 1350, 315, 420},
                 {23, 615, 1350, 315, 420}, {22, 990, 1350, 315, 420},  {20, 1365, 1350, 315, 420},
                 {11, 240, 1830, 690, 360}, {16, 990, 1830, 690, 360},  {19, 240, 2250, 690, 360},
                 {12, 990, 2250, 690, 360}, {21, 1830, 585, 510, 360},  {13, 1830, 1020, 510, 780},
                 {17, 1830, 1830, 240, 360}, {14, 2100, 1830, 240, 360}, {18, 1830, 2250, 240, 360},
                 {15, 2100, 2250, 240, 360}});
    ExpectFonts({{0, 15}, {1, 15}, {10, 10}, {23, 10}, {22, 10}, {20, 10}, {11, 12}, {16, 12}, {19, 12},
                 {12, 12}, {21, 12}, {13, 16}, {17, 10}, {14, 10}, {18, 10}, {15, 10}});
}

TEST_F(KeypadLayoutTest, TimeWorkedExample)
{
    // Key 16 is shown in this base, yet the time fit doesn't set its size; the 40 must still be
    // there at the end.
    keys[16].FontSize = 40;
    LayOut(kTime, 30, 30);
    ExpectTwips({{0, 240, 2190, 360, 360},   {10, 630, 2190, 750, 360},  {19, 240, 630, 360, 360},
                 {12, 630, 630, 360, 360},   {28, 1020, 630, 360, 360},  {27, 1410, 630, 360, 360},
                 {23, 240, 510, 360, 120},   {22, 630, 510, 360, 120},   {20, 1020, 510, 360, 120},
                 {16, 1410, 510, 360, 120},  {21, 1830, 510, 510, 480},  {17, 1560, 1020, 360, 555},
                 {14, 1980, 1020, 360, 555}, {18, 1560, 1605, 360, 555}, {15, 1980, 1605, 360, 555},
                 {13, 1560, 2190, 780, 360}, {26, 240, 120, 570, 330},   {24, 870, 120, 570, 330},
                 {25, 1560, 120, 780, 330}});
    ExpectFonts({{0, 14}, {10, 14}, {19, 13}, {12, 13}, {28, 13}, {27, 13}, {21, 15}, {17, 14}, {14, 14},
                 {18, 14}, {15, 14}, {13, 12}, {26, 13}, {24, 13}, {25, 13}, {16, 40}});
}

TEST_F(KeypadLayoutTest, AChangeOfOneSideMovesKeysOnThatAxisOnly)
{
    const KeypadCase* cases[] = {&kBin, &kOct, &kDec, &kHex, &kTime};
    for (const KeypadCase* c : cases) {
        LayOut(*c, 30, 30);
        // Places at 30 by 30, indexed by key number. Later passes compare with them exactly,
        // without a tolerance, because an unchanged side must give the very same numbers.
        std::vector<double> lefts, widths, tops, heights;
        for (int i = 0; i <= 28; ++i) {
            lefts.push_back(Key(i).Left());
            widths.push_back(Key(i).Width());
            tops.push_back(Key(i).Top());
            heights.push_back(Key(i).Height());
        }
        LayOut(*c, 30, 40);  // only the height changes
        for (int i = 0; i <= 28; ++i) {
            EXPECT_EQ(Key(i).Left(), lefts[i]) << c->name << " key " << i;
            EXPECT_EQ(Key(i).Width(), widths[i]) << c->name << " key " << i;
        }
        LayOut(*c, 25, 40);  // only the width changes
        for (int i = 0; i <= 28; ++i) {
            // A layout doesn't place the keys it hides, so they would fail a test for change. The
            // tests for equality need no such skip.
            if (c->hidden.count(i))
                continue;
            EXPECT_NE(Key(i).Left() + Key(i).Width(), lefts[i] + widths[i]) << c->name << " key " << i;
        }
        // The height returns to 30 while the width stays at 25, so the tops and heights must come
        // back to the recorded values whatever the width is.
        LayOut(*c, 25, 30);
        for (int i = 0; i <= 28; ++i) {
            EXPECT_EQ(Key(i).Top(), tops[i]) << c->name << " key " << i;
            EXPECT_EQ(Key(i).Height(), heights[i]) << c->name << " key " << i;
        }
    }
}

TEST_F(KeypadLayoutTest, HiddenKeysKeepThePlacesOfTheLastBaseThatShowedThem)
{
    LayOut(kDec, 30, 30);
    const double left = Key(8).Left(), top = Key(8).Top();
    // A different unit makes any move show: key 8 stands at 23 x 30 = 690 and 33 x 30 = 990, and
    // octal at 20 twips would hardly land there.
    LayOut(kOct, 20, 20);
    EXPECT_FALSE(Key(8).Visible());
    EXPECT_EQ(Key(8).Left(), left);
    EXPECT_EQ(Key(8).Top(), top);
}

TEST_F(KeypadLayoutTest, AFrameOfNoSizeGivesKeysOfNoSizeAndCaptionSizeZero)
{
    // Binary is left out because its key 13 keeps a height of six pixels even in an empty frame.
    // Time comes last: its fit skips key 16, so the 0 read there is the one the hexadecimal pass
    // left.
    for (const KeypadCase* c : {&kOct, &kDec, &kHex, &kTime}) {
        // A first layout at a real size makes sure that the zeros come from the second one and not
        // from keys that were never sized.
        LayOut(*c, 30, 30);
        LayOut(*c, 0, 0);
        for (int i = 0; i <= 28; ++i) {
            if (c->hidden.count(i))
                continue;
            EXPECT_EQ(Key(i).Width(), 0) << c->name << " key " << i;
            EXPECT_EQ(Key(i).Height(), 0) << c->name << " key " << i;
            EXPECT_EQ(keys[i].FontSize, 0) << c->name << " key " << i;
        }
    }
}

}  // namespace
