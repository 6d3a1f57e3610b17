/*
 * Checks copying, filling, stretching and blending between small in-memory pictures, one pixel at
 * a time. Pictures are filled from colour formulas, and the same formulas then predict what a
 * pixel should hold after an operation, so no reference images are needed. The raster operations
 * share one parameterised test, where a table row gives the operation and a function for the
 * expected colour. The other tests are independent and build their own device contexts, covering
 * clipping, overlap, refused calls, brush selection and rounding.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/gdi/DeviceContext.h"

using namespace platform;

namespace {

// A 4x4 picture whose pixel (x, y) has the colour f(x, y).
DeviceContext MakeDc(const std::function<ColorRef(int, int)>& f, int w = 4, int h = 4)
{
    DeviceContext dc(Bitmap(w, h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            SetPixel(dc, x, y, f(x, y));
    return dc;
}

// Red depends only on the column (0x0F, 0x3F, 0x6F, 0x9F) and green only on the row (0xF0, 0xD0,
// 0xB0, 0x90), so within 4x4 no two pixels are equal and a pixel taken from the wrong place shows
// up.
ColorRef TargetColor(int x, int y)
{
    return RGB(0x30 * x + 0x0F, 0xF0 - 0x20 * y, 0x5A ^ (x * 16 + y));
}
// Here red tells the rows apart (0xC3, 0xD2, 0xE1, 0xF0) and green the columns (0x3C, 0x5D, 0x7E,
// 0x9F).
ColorRef SourceColor(int x, int y)
{
    return RGB(0xC3 ^ (y * 0x11), 0x3C + 0x21 * x, 0xFF - 0x33 * (x + y));
}

}  // namespace

struct RopCase {
    const char* name;
    RasterOp rop;
    // Target comes first, then source. Both are the colours before the copy, as whole packed
    // values, so a bitwise operation covers the three channels at once.
    std::function<ColorRef(ColorRef target, ColorRef source)> expect;
};

class RasterOpTest : public ::testing::TestWithParam<RopCase> {};

TEST_P(RasterOpTest, EveryPixelOfA4x4CopyFollowsTheOperation)
{
    const RopCase& c = GetParam();
    DeviceContext target = MakeDc(TargetColor);
    DeviceContext source = MakeDc(SourceColor);
    // The two contexts hold different brushes, so the PATCOPY case passes only if the target's
    // brush is used.
    source.SelectBrush(CreateSolidBrush(RGB(1, 2, 3)));
    target.SelectBrush(CreateSolidBrush(RGB(0x12, 0x34, 0x56)));
    ASSERT_TRUE(BitBlt(target, 0, 0, 4, 4, source, 0, 0, c.rop));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(GetPixel(target, x, y), c.expect(TargetColor(x, y), SourceColor(x, y)))
                << c.name << " at " << x << "," << y;
}

// NOTSRCCOPY masks its expectation to 24 bits because ~ also sets the unused top byte. The case
// names become test name suffixes, so they must be unique and contain only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Blit, RasterOpTest,
    ::testing::Values(
        RopCase{"SRCCOPY", SRCCOPY, [](ColorRef, ColorRef s) { return s; }},
        RopCase{"SRCAND", SRCAND, [](ColorRef t, ColorRef s) { return t & s; }},
        RopCase{"SRCPAINT", SRCPAINT, [](ColorRef t, ColorRef s) { return t | s; }},
        RopCase{"NOTSRCCOPY", NOTSRCCOPY, [](ColorRef, ColorRef s) { return ~s & 0xFFFFFFu; }},
        RopCase{"PATCOPY", PATCOPY, [](ColorRef, ColorRef) { return RGB(0x12, 0x34, 0x56); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BitBltTest, SpriteMaskAndImageRestoreThroughSaveArea)
{
    // Save area = NOT mask AND target; target AND mask OR image draws the sprite;
    // target AND mask OR save area puts the old pixels back.
    DeviceContext target = MakeDc(TargetColor);
    const DeviceContext original = MakeDc(TargetColor);
    // White mask pixels (x + y odd) keep the target and black ones are where the sprite goes. The
    // image must be black where the mask is white, or the OR would alter the background there.
    DeviceContext mask = MakeDc([](int x, int y) { return (x + y) % 2 ? RGB(255, 255, 255) : 0u; });
    DeviceContext image = MakeDc([](int x, int y) { return (x + y) % 2 ? 0u : RGB(200, 10, 99); });
    DeviceContext save(Bitmap(4, 4));
    // The save area has to be filled before the sprite is drawn, since drawing wipes those pixels.
    // At (0, 0) the inverted mask is white and the AND keeps the target colour; at (1, 0) it is
    // black and nothing is saved.
    BitBlt(save, 0, 0, 4, 4, mask, 0, 0, NOTSRCCOPY);
    BitBlt(save, 0, 0, 4, 4, target, 0, 0, SRCAND);
    BitBlt(target, 0, 0, 4, 4, mask, 0, 0, SRCAND);
    BitBlt(target, 0, 0, 4, 4, image, 0, 0, SRCPAINT);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(GetPixel(target, x, y), (x + y) % 2 ? TargetColor(x, y) : RGB(200, 10, 99));
    // The sprite's pixels are blacked out first; OR-ing the saved colours straight onto them would
    // mix both.
    BitBlt(target, 0, 0, 4, 4, mask, 0, 0, SRCAND);
    BitBlt(target, 0, 0, 4, 4, save, 0, 0, SRCPAINT);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(GetPixel(target, x, y), GetPixel(original, x, y));
}

TEST(BitBltTest, PartialRectanglesAndClipping)
{
    DeviceContext target = MakeDc(TargetColor);
    const DeviceContext source = MakeDc(SourceColor);
    // 2x2 from source (2, 1) to target (1, 2); the second copy hangs over the target's edge.
    ASSERT_TRUE(BitBlt(target, 1, 2, 2, 2, source, 2, 1, SRCCOPY));
    // The rectangle spans columns 3 to 5 and rows -1 to 0, so only (3, 0) lies inside. Clipping
    // must move the source start too: that pixel comes from source (0, 1), not (0, 0).
    ASSERT_TRUE(BitBlt(target, 3, -1, 3, 2, source, 0, 0, SRCCOPY));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            ColorRef expected = TargetColor(x, y);
            if (x >= 1 && x <= 2 && y >= 2)
                expected = SourceColor(x + 1, y - 1);
            if (x == 3 && y == 0)
                expected = SourceColor(0, 1);
            EXPECT_EQ(GetPixel(target, x, y), expected) << x << "," << y;
        }
}

TEST(BitBltTest, OverlappingCopyWithinOnePictureReadsThePixelsFromBefore)
{
    DeviceContext dc = MakeDc(TargetColor);
    // Source and target overlap: (2, 2) must receive the old (1, 1). A plain top-left to
    // bottom-right loop would already have overwritten (1, 1) with (0, 0) and smeared it along the
    // diagonal.
    ASSERT_TRUE(BitBlt(dc, 1, 1, 3, 3, dc, 0, 0, SRCCOPY));
    for (int y = 1; y < 4; ++y)
        for (int x = 1; x < 4; ++x)
            EXPECT_EQ(GetPixel(dc, x, y), TargetColor(x - 1, y - 1));
}

TEST(BitBltTest, NothingToDrawOnOrNegativeSizesFail)
{
    DeviceContext empty;
    const DeviceContext source = MakeDc(SourceColor);
    EXPECT_FALSE(BitBlt(empty, 0, 0, 4, 4, source, 0, 0, SRCCOPY));
    DeviceContext target = MakeDc(TargetColor);
    EXPECT_FALSE(BitBlt(target, 0, 0, -1, 4, source, 0, 0, SRCCOPY));
    EXPECT_EQ(GetPixel(target, 0, 0), TargetColor(0, 0));
    // Reading outside the picture gives a value with the top byte set, which no RGB colour has.
    EXPECT_EQ(GetPixel(target, 4, 0), 0xFFFFFFFFu);
}

TEST(BitBltTest, PatternFillUsesTheSelectedBrushAndReportsTheChangedArea)
{
    DeviceContext dc = MakeDc(TargetColor);
    QRect changed;
    dc.SetChangeHandler([&](const QRect& r) { changed = r; });
    const Brush old = dc.SelectBrush(CreateSolidBrush(RGB(255, 255, 0)));
    // Of the 5x5 area only 2x2 lies inside the picture, and the change handler must report that
    // clipped part.
    ASSERT_TRUE(PatBlt(dc, 2, 2, 5, 5));
    dc.SelectBrush(old);
    EXPECT_EQ(changed, QRect(2, 2, 2, 2));
    EXPECT_EQ(GetPixel(dc, 3, 3), RGB(255, 255, 0));
    EXPECT_EQ(GetPixel(dc, 1, 3), TargetColor(1, 3));
    EXPECT_EQ(dc.CurrentBrush().color, old.color);
}

TEST(StretchBltTest, EnlargingRepeatsAndShrinkingDropsWholePixels)
{
    const DeviceContext small = MakeDc(SourceColor, 2, 2);
    DeviceContext big(Bitmap(4, 4));
    big.SetStretchBltMode(COLORONCOLOR);
    ASSERT_TRUE(StretchBlt(big, 0, 0, 4, 4, small, 0, 0, 2, 2));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(GetPixel(big, x, y), SourceColor(x / 2, y / 2));

    const DeviceContext four = MakeDc(SourceColor);
    DeviceContext two(Bitmap(2, 2));
    ASSERT_TRUE(StretchBlt(two, 0, 0, 2, 2, four, 0, 0, 4, 4));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            EXPECT_EQ(GetPixel(two, x, y), SourceColor(2 * x, 2 * y));

    // 3 source columns onto 4: 0, 0, 1, 2.
    DeviceContext wide(Bitmap(4, 1));
    // Target column x reads source column 1 + x * 3 / 4 in whole numbers: x = 1 gives 1 + 0, x = 3
    // gives 1 + 2.
    ASSERT_TRUE(StretchBlt(wide, 0, 0, 4, 1, four, 1, 2, 3, 1));
    const int columns[] = {1, 1, 2, 3};
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(GetPixel(wide, x, 0), SourceColor(columns[x], 2));
}

TEST(TransparentBltTest, LeavesOutTheKeyColourAndStretches)
{
    const ColorRef key = RGB(255, 255, 0);
    // The key colour fills the cells off the diagonal. Enlarged to 4x4, each icon pixel covers a
    // 2x2 block, so the top-left and bottom-right blocks are painted and the other two keep the
    // target.
    const DeviceContext icon = MakeDc([&](int x, int y) { return x == y ? RGB(9, 8, 7) : key; }, 2, 2);
    DeviceContext target = MakeDc(TargetColor);
    ASSERT_TRUE(TransparentBlt(target, 0, 0, 4, 4, icon, 0, 0, 2, 2, key));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(GetPixel(target, x, y), x / 2 == y / 2 ? RGB(9, 8, 7) : TargetColor(x, y));
}

TEST(AlphaBlendTest, ConstantAlphaBlendsEveryChannel)
{
    // The source and target values are for the red channel; green and blue have fixed inputs and
    // are checked by formula.
    struct Case {
        int alpha;
        int source, target, expected;
    };
    const Case cases[] = {
        {22, 255, 0, 22},     // 255*22/255
        {22, 0, 255, 233},    // 255*233/255
        {22, 255, 100, 113},  // (5610 + 23300 + 127) / 255 = 113.87 -> 113
        {0, 200, 17, 17},
        {255, 200, 17, 200},
        {128, 255, 0, 128},
    };
    for (const Case& c : cases) {
        const DeviceContext tint = MakeDc([&](int, int) { return RGB(c.source, 0, 255); }, 1, 1);
        DeviceContext target = MakeDc([&](int, int) { return RGB(c.target, 255, 0); }, 3, 3);
        // The single tint pixel is stretched over the 2x2 area at (1, 1), which leaves (0, 0)
        // outside as a check that nothing else changes.
        ASSERT_TRUE(AlphaBlend(target, 1, 1, 2, 2, tint, 0, 0, 1, 1, c.alpha));
        const ColorRef blended = GetPixel(target, 2, 2);
        EXPECT_EQ(RedOf(blended), c.expected) << "alpha " << c.alpha;
        // Green goes from 255 towards 0 and blue from 0 towards 255, with 127 added before
        // dividing to round: alpha 22 gives 233 and 22.
        EXPECT_EQ(GreenOf(blended), (255 * (255 - c.alpha) + 127) / 255);
        EXPECT_EQ(BlueOf(blended), (255 * c.alpha + 127) / 255);
        EXPECT_EQ(GetPixel(target, 0, 0), RGB(c.target, 255, 0));
    }
    DeviceContext target = MakeDc(TargetColor);
    // 256 is one past the largest alpha, and the call must refuse it rather than wrap it to 0.
    EXPECT_FALSE(AlphaBlend(target, 0, 0, 1, 1, target, 0, 0, 1, 1, 256));
}
