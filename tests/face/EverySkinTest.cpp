// Every skin with every button style and every font style, applied to the default window as the
// extended settings apply them (font style, button style, skin, then the face fitted again): the
// records are complete and the face is drawn.
#include "face/SkinFixture.h"

#include "common/services/FaceServices.h"
#include "face/engine/FaceRelayout.h"

namespace {

using namespace FacePanels;

// The last key of each panel's key array (the bar cells under Bar).
constexpr int kLastKey[Count] = {28, 6, 25, -1, 4, 3, 14, 1, 9, 14, 5, 28, 28, 28, 28, 28};

class EverySkin : public SkinFixture, public ::testing::WithParamInterface<int16_t> {};

TEST_P(EverySkin, WithEveryButtonStyleAndFontStyleFillsAndDrawsTheFace)
{
    const int16_t skin = GetParam();
    for (int16_t buttonStyle = 0; buttonStyle <= 7; ++buttonStyle) {
        for (int16_t fontStyle = 0; fontStyle <= 16; ++fontStyle) {
            ApplyFontStyle(fontStyle);
            ApplyButtonStyle(buttonStyle);
            Apply(skin);
            const std::string what = "skin " + std::to_string(skin) + " buttons " + std::to_string(buttonStyle) +
                                     " font " + std::to_string(fontStyle);
            for (int16_t p = 0; p < Count; ++p) {
                if (p != Bar && p != F2) {
                    ASSERT_NE(Panel(p).Control, nullptr) << what << " panel " << p;
                }
                for (int k = 0; k <= kLastKey[p]; ++k) {
                    const FaceButton& key = Key(p, k);
                    ASSERT_NE(key.Control, nullptr) << what << " panel " << p << " key " << k;
                    ASSERT_EQ(key.FontName, ButtonFont) << what << " panel " << p << " key " << k;
                    ASSERT_GE(key.GradientOffset, 0) << what << " panel " << p << " key " << k;
                }
            }
            ASSERT_EQ(Key(Dec, 0).FaceColor, ButtonColors[3]) << what;
            ASSERT_EQ(Key(Time, 26).FaceColor, ButtonColors[18]) << what;
            ASSERT_EQ(Key(F4Top, 1).ForeColor, ButtonColors[25]) << what;
        }
        // The face drawn again with the last font style of the row.
        FitAllPanels(1);
        for (platform::PictureBox* frame : {&w->Frame0, &w->Frame1_Memory, &w->Frame1_Calc})
            ASSERT_FALSE(frame->Picture().IsNull()) << frame->Name().toStdString();
    }
    // A whole relayout in this skin with the font style of its own caption divisors.
    ApplyFontStyle(16);
    Apply(skin);
    LayoutAllPanels(1);
    for (int i = 0; i <= 26; ++i)
        ASSERT_FALSE(w->ImgButton_F1[i].Picture().IsNull()) << "key " << i;
    for (int i = 0; i <= 25; ++i) {
        if (w->ImgButton_F1_Memory[i].Visible()) {
            ASSERT_FALSE(w->ImgButton_F1_Memory[i].Picture().IsNull()) << "memory " << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Skins, EverySkin, ::testing::Range(int16_t(0), int16_t(10)),
                         [](const ::testing::TestParamInfo<int16_t>& info) {
                             return "Skin" + std::to_string(info.param);
                         });

}  // namespace
