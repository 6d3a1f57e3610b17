// The painted face: display glyphs at their pixel places, memory rows, the pressed look of a key
// and its exact restoration, and the operator mark.
#include "WindowFixture.h"

#include "resources/CompanionPictures.h"

using namespace companion;
using platform::Bitmap;
using platform::DeviceContext;

namespace {

// A face on a picture of its own, with the calculator core's drawing connected to it.
class FaceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FillDefaultEnvironment(EnvSettings);
        SetFixedSettings();
        for (QString& m : KeypadState[0].MemReg)
            m = QStringLiteral(" ");
        KeypadState[0].LastInpMode = QStringLiteral("OFF");
        InstallFaceHooks();
        LoadFacePictures();
        face = Bitmap(284, 56);
        dc = DeviceContext(face);
        SetFaceDC(&dc);
        HideMemoryPanel(1);
    }
    void TearDown() override { SetFaceDC(nullptr); }

    // The face picture with the listed large glyphs (source x, width) copied at the places.
    static QImage Composed(std::initializer_list<std::tuple<int, int, int>> glyphs, int y)
    {
        Bitmap expected = QX_SCR().Clone();
        DeviceContext e(expected);
        DeviceContext parts(QX_PARTS());
        for (const auto& [x, source, width] : glyphs)
            platform::BitBlt(e, x, y, width, 23, parts, source, 26, platform::SRCAND);
        return expected.Image();
    }

    Bitmap face;
    DeviceContext dc;
};

QRgb Px(const Bitmap& b, int x, int y) { return b.Image().pixel(x, y); }

}  // namespace

TEST_F(FaceTest, LargeGlyphsStandAtTheirPlaces)
{
    const QString text = QStringLiteral("-1,234.");
    EXPECT_EQ(LargeTextWidth(text), 86);
    DrawDisplayGlyphs(dc, 226 - 86, 8, text);
    const QImage expected = Composed(
        {{140, 31, 15}, {156, 78, 10}, {167, 47, 8}, {176, 89, 13}, {190, 103, 13},
         {204, 117, 13}, {218, 56, 7}},
        8);
    EXPECT_EQ(face.Image(), expected);
    // "E " is the E and a blank cell, ending at 226; the old text is gone.
    DrawDisplayGlyphs(dc, 226 - LargeTextWidth(ErrorMark), 8, ErrorMark);
    EXPECT_EQ(face.Image(), Composed({{204, 202, 13}, {218, 23, 7}}, 8));
}

TEST_F(FaceTest, GlyphsAreDarkOnWhiteAndTheSaveAreasAreFree)
{
    const QImage parts = QX_PARTS().Image();
    EXPECT_EQ(parts.size(), QSize(216, 50));
    // Every large glyph has ink; the blank has none; ink is black, the rest white.
    for (const auto& g : resources::CompanionLargeGlyphs) {
        int ink = 0;
        for (int y = 26; y < 49; ++y)
            for (int x = g.SourceX; x < g.SourceX + g.Width; ++x) {
                const QRgb p = parts.pixel(x, y) & 0xFFFFFF;
                ASSERT_TRUE(p == 0 || p == 0xFFFFFF);
                ink += p == 0;
            }
        EXPECT_GT(ink, 0) << char(g.Character);
    }
    for (int y = 26; y < 49; ++y)
        for (int x = 23; x < 30; ++x)
            EXPECT_EQ(parts.pixel(x, y) & 0xFFFFFF, 0xFFFFFFu);
    for (int y = 0; y < 47; ++y)
        for (int x = 0; x < 23; ++x)
            ASSERT_EQ(parts.pixel(x, y) & 0xFFFFFF, 0xFFFFFFu);
    for (int y = 10; y < 24; ++y)
        for (int x = 144; x < 158; ++x)
            ASSERT_EQ(parts.pixel(x, y) & 0xFFFFFF, 0xFFFFFFu);
}

TEST_F(FaceTest, MemoryRowsEndAtTheirEdges)
{
    ShowMemoryPanel(1);
    // Empty memories show their labels: "M2" ends at x 231 in row 2.
    Bitmap expected = resources::CompanionMemoryPanelPicture();
    DeviceContext panel(expected);
    DeviceContext parts(QX_PARTS());
    platform::BitBlt(panel, 219, 24, 6, 10, parts, 209, 4, platform::SRCAND);
    platform::BitBlt(panel, 225, 24, 6, 10, parts, 202, 15, platform::SRCAND);
    EXPECT_EQ(face.Image().copy(172, 21, 108, 15), expected.Image().copy(172, 21, 108, 15));
    // A value "12." in row 0 goes at x 260 and ends at 278.
    DrawMemoryRow(QStringLiteral("12."), 0, 1);
    Bitmap row = resources::CompanionMemoryPanelPicture();
    DeviceContext r(row);
    platform::BitBlt(r, 219, 8, 6, 10, parts, 209, 4, platform::SRCAND);   // "M1" drawn before
    platform::BitBlt(r, 225, 8, 6, 10, parts, 195, 15, platform::SRCAND);
    platform::BitBlt(r, 260, 8, 6, 10, parts, 195, 15, platform::SRCAND);
    platform::BitBlt(r, 266, 8, 6, 10, parts, 202, 15, platform::SRCAND);
    platform::BitBlt(r, 272, 8, 6, 10, parts, 181, 15, platform::SRCAND);
    EXPECT_EQ(face.Image().copy(172, 5, 108, 15), row.Image().copy(172, 5, 108, 15));
    // Hiding the panel discards it: the next showing starts from the pristine picture.
    HideMemoryPanel(1);
    EXPECT_FALSE(TempLoaded());
    EXPECT_EQ(face.Image(), [] {
        Bitmap b = QX_SCR().Clone();
        DeviceContext d(b);
        DrawDisplayGlyphs(d, 226 - LargeTextWidth(QStringLiteral("0.")), 8, QStringLiteral("0."));
        return b.Image();
    }());
}

TEST_F(FaceTest, PressedKeyIsElevenCopiesAndIsRestoredPixelForPixel)
{
    const Bitmap before = face.Clone();
    const Bitmap unpressed = QX_SCR().Clone();
    // Key 5: Top 21, Left 249, 14 x 14.
    SetPressedRect_MI(21, 249, 14, 14);
    DrawPressedKey(dc, PressRect);
    // The save area holds the unpressed key.
    EXPECT_EQ(QX_PARTS().Image().copy(0, 0, 14, 14), unpressed.Image().copy(249, 21, 14, 14));
    const auto o = [&](int x, int y) { return Px(unpressed, 249 + x, 21 + y); };
    // 2a: the key's face moved one pixel right and down.
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            ASSERT_EQ(Px(face, 252 + x, 24 + y), o(2 + x, 2 + y));
    // 2b: the right column from the left one; 2g and 2k: the top-left corner from the dark
    // edges, the top row last.
    for (int y = 1; y < 13; ++y)
        EXPECT_EQ(Px(face, 262, 21 + y), o(0, y));
    EXPECT_EQ(Px(face, 249, 30), o(13, 9));
    for (int x = 0; x < 14; ++x)
        EXPECT_EQ(Px(face, 249 + x, 21), o(x, 13));
    // The pressed key is also in the working picture, so a repaint keeps it.
    EXPECT_EQ(QX_SCR().Image().copy(249, 21, 14, 14), face.Image().copy(249, 21, 14, 14));
    // An operator mark on another key meanwhile.
    DrawOperatorMark(1);
    RestoreFaceRect(dc, PressRect);
    EXPECT_EQ(face.Image().copy(249, 21, 14, 14), before.Image().copy(249, 21, 14, 14));
    EXPECT_EQ(QX_SCR().Image().copy(249, 21, 14, 14), unpressed.Image().copy(249, 21, 14, 14));
    EXPECT_NE(face.Image().copy(162, 38, 14, 14), before.Image().copy(162, 38, 14, 14));
    // A rectangle of no size copies nothing.
    const QImage now = face.Image();
    RestoreFaceRect(dc, 0, 0, 0, 0);
    EXPECT_EQ(face.Image(), now);
}

TEST_F(FaceTest, OperatorMarkMovesFromTimesToPlus)
{
    const Bitmap pristine = QX_SCR().Clone();
    EnterDigits(QStringLiteral("6"));
    EnterOperator(QStringLiteral("*"));
    EXPECT_NE(QX_SCR().Image().copy(128, 38, 14, 14), pristine.Image().copy(128, 38, 14, 14));
    EnterOperator(QStringLiteral("+"));
    EXPECT_EQ(QX_SCR().Image().copy(128, 38, 14, 14), pristine.Image().copy(128, 38, 14, 14));
    EXPECT_EQ(face.Image().copy(128, 38, 14, 14), pristine.Image().copy(128, 38, 14, 14));
    EXPECT_NE(face.Image().copy(162, 38, 14, 14), pristine.Image().copy(162, 38, 14, 14));
    EXPECT_EQ(QX_PARTS().Image().copy(144, 10, 14, 14), pristine.Image().copy(162, 38, 14, 14));
    // A repaint shows only + pressed.
    face.Image().fill(Qt::black);
    PaintFace();
    Bitmap expected = QX_SCR().Clone();
    DeviceContext e(expected);
    DrawDisplayGlyphs(e, 226 - LargeTextWidth(QStringLiteral("6.")), 8, QStringLiteral("6."));
    EXPECT_EQ(face.Image(), expected.Image());
    for (int left : {179, 145, 128, 111})
        EXPECT_EQ(face.Image().copy(left, 38, 14, 14), pristine.Image().copy(left, 38, 14, 14));
}
