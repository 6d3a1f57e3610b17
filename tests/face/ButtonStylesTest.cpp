// Key colour schemes, caption fonts and the bevel scaling.
#include "face/FaceFixture.h"
#include "face/engine/ButtonStyles.h"
#include "face/engine/FaceButton.h"

namespace {

// Holds the tests to a known start: the schemes, keys and bevel class are globals that outlive a
// test, so what one test writes to the keys would otherwise reach the next.
class ButtonStylesTest : public FaceFixture {
protected:
    void SetUp() override
    {
        FaceFixture::SetUp();
        for (auto& keys : PanelKeys)
            for (FaceButton& key : keys)
                key = FaceButton();
        // The classes the size table below gives run from 1 to 9, so 0 matches none of them and
        // the first unforced ScaleButtonBevel call sees a change and sets the widths.
        BevelSizeClass = 0;
    }
};

TEST_F(ButtonStylesTest, ButtonStylesFillTheColourGroups)
{
    ApplyButtonStyle(5);
    EXPECT_EQ(QxButtonStyle, 5);
    // A group takes three entries in a row from three times its number, in the order face,
    // caption, shadow: group 1 has 3 to 5, group 3 has 9 to 11 and group 10 begins at 30.
    EXPECT_EQ(ButtonColors[3], 0x00007F);       // group 1 face
    EXPECT_EQ(ButtonColors[4], 0xFFFFFF);       // group 1 caption
    EXPECT_EQ(ButtonColors[5], 0x000000);       // group 1 shadow
    EXPECT_EQ(ButtonColors[30], 0x000040);      // group 10 face
    // Group 3 is the same in every style.
    for (int16_t style = 0; style <= 7; ++style) {
        ApplyButtonStyle(style);
        EXPECT_EQ(ButtonColors[9], 0x808080);
        EXPECT_EQ(ButtonColors[10], 0x000000);
        EXPECT_EQ(ButtonColors[11], 0xFFFFFF);
    }
    // Styles 0 and 2, 1 and 3 are the same.
    ApplyButtonStyle(0);
    const auto zero = ButtonColors;
    ApplyButtonStyle(2);
    EXPECT_EQ(ButtonColors, zero);
    // An unknown style takes the colours of style 0 and is stored as it is.
    ApplyButtonStyle(9);
    EXPECT_EQ(ButtonColors, zero);
    EXPECT_EQ(QxButtonStyle, 9);
}

TEST_F(ButtonStylesTest, FontStylesChooseFontMarginAndSpacer)
{
    // A margin of 12 goes with a one-blank spacer, a margin of 0 with an empty one. Styles 17 and
    // -1 fall back to the font and margin of style 0, yet QxFontStyle keeps the number given.
    const struct {
        int16_t style;
        const char16_t* font;
        int16_t margin;
    } table[] = {{0, u"ＭＳ 明朝", 0}, {1, u"ＭＳ ゴシック", 0}, {3, u"ＭＳ Ｐゴシック", 12}, {8, u"HGPｺﾞｼｯｸE", 12},
                 {14, u"HG創英角ｺﾞｼｯｸUB", 0}, {16, u"メイリオ", 12}, {17, u"ＭＳ 明朝", 0}, {-1, u"ＭＳ 明朝", 0}};
    for (const auto& row : table) {
        ApplyFontStyle(row.style);
        EXPECT_EQ(ButtonFont, QString::fromUtf16(row.font)) << "style " << row.style;
        EXPECT_EQ(ButtonFontMargin, row.margin);
        EXPECT_EQ(ButtonFontSpacer, row.margin ? QStringLiteral(" ") : QString());
        EXPECT_EQ(QxFontStyle, row.style);
    }
}

TEST_F(ButtonStylesTest, TheFixedFaceLeavesStylesAlone)
{
    ApplyFontStyle(3);
    ApplyButtonStyle(4);
    const auto colours = ButtonColors;
    // Cleared only after styles 3 and 4 are in place, so that the later calls have something to
    // leave unchanged: the stored numbers, the font and the colours.
    NFaceFlag = 0;
    ApplyFontStyle(16);
    ApplyButtonStyle(6);
    EXPECT_EQ(QxFontStyle, 3);
    EXPECT_EQ(QxButtonStyle, 4);
    EXPECT_EQ(ButtonFont, QStringLiteral("ＭＳ Ｐゴシック"));
    EXPECT_EQ(ButtonColors, colours);
}

TEST_F(ButtonStylesTest, BevelClassesBySize)
{
    // The rows sit on both sides of the limits. From 10 a class spans six sizes (10 to 15 is class
    // 2, 46 to 51 is class 8); 52 gives class 9, and so does a negative size.
    const struct {
        int32_t size;
        int16_t cls;
    } table[] = {{0, 1}, {9, 1}, {10, 2}, {15, 2}, {16, 3}, {21, 3}, {22, 4}, {45, 7}, {46, 8}, {51, 8}, {52, 9}, {-1, 9}};
    for (const auto& row : table)
        EXPECT_EQ(BevelClassOf(row.size), row.cls) << "size " << row.size;
}

TEST_F(ButtonStylesTest, ScaleButtonBevelFollowsTheReferenceKey)
{
    using namespace FacePanels;
    // Class 2 gives width 1, so a 6 that survives shows the key was passed over.
    PanelKeys[Memory][22].BevelWidth = 6;
    PanelKeys[F3Middle][3].BevelWidth = 6;
    PanelKeys[F4Middle][7].BevelWidth = 6;
    PanelKeys[F4Angle][4].BevelWidth = 6;
    // The reference key in this window style: size 15 gives class 2, and the width is one less
    // than the class.
    PanelKeys[F0][2].FontSize = 15;
    ScaleButtonBevel(0, 0);
    EXPECT_EQ(BevelSizeClass, 2);
    EXPECT_EQ(PanelKeys[Bar][17].BevelWidth, 1);
    EXPECT_EQ(PanelKeys[Dec][28].BevelWidth, 1);
    EXPECT_EQ(PanelKeys[Time][15].BevelWidth, 1);
    EXPECT_EQ(PanelKeys[Time][16].BevelWidth, 0);
    EXPECT_EQ(PanelKeys[Memory][21].BevelWidth, 1);
    // These keep the bevel of their skin.
    EXPECT_EQ(PanelKeys[Memory][22].BevelWidth, 6);
    EXPECT_EQ(PanelKeys[F3Middle][3].BevelWidth, 6);
    EXPECT_EQ(PanelKeys[F4Middle][7].BevelWidth, 6);
    EXPECT_EQ(PanelKeys[F4Angle][4].BevelWidth, 6);

    // Growing to 16 gives class 3 and width 2; the same class again changes nothing unless
    // forced.
    PanelKeys[F0][2].FontSize = 16;
    ScaleButtonBevel(0, 0);
    EXPECT_EQ(PanelKeys[Bar][0].BevelWidth, 2);
    // A width class 3 does not give, so it shows whether the next call wrote to the key.
    PanelKeys[Bar][0].BevelWidth = 5;
    ScaleButtonBevel(0, 0);
    EXPECT_EQ(PanelKeys[Bar][0].BevelWidth, 5);
    ScaleButtonBevel(0, 1);
    EXPECT_EQ(PanelKeys[Bar][0].BevelWidth, 2);
    PanelKeys[F0][2].FontSize = 10;
    ScaleButtonBevel(0, 0);
    EXPECT_EQ(BevelSizeClass, 2);
    EXPECT_EQ(PanelKeys[Bar][0].BevelWidth, 1);

    // Window style 3 takes the first editor tab as its reference.
    WindowStyle = 3;
    // The earlier reference key still has size 10, which would give class 2; class 7 can only come
    // from this 40.
    PanelKeys[F3Top][0].FontSize = 40;
    ScaleButtonBevel(0, 0);
    EXPECT_EQ(BevelSizeClass, 7);
    EXPECT_EQ(PanelKeys[F4Bottom][14].BevelWidth, 6);
}

}  // namespace
