// The fixed-face window driven with mouse events: keys calculate, the face shows the state, and
// switching between the fixed and the skinned window keeps the registers and memories.
#include "face/fixed_face_fixture.h"

using namespace fixedface;

namespace {

using FixedFaceWindow = FixedFaceWindowFixture;

TEST_F(FixedFaceWindow, ClickingOnePlusTwoEqualsShowsThree)
{
    ZolveCalc& w = Load();
    EXPECT_EQ(w.ScaleWidth(), 639 * 15);
    EXPECT_EQ(w.ScaleHeight(), 429 * 15);
    for (int16_t code : {1, 33, 2, 38})
        Click(w, DecKey(code));
    EXPECT_EQ(ShownDisplayText, QStringLiteral("3."));
    EXPECT_EQ(BaseToDec(2, CalcStates[0].RegMem), QStringLiteral("3"));
    // The display row shows the digits: dark pixels in the value box that the blank box lacks.
    const QImage image = Image(w);
    const QImage blank = ScreenDC.Picture().Image();
    int changed = 0;
    for (int y = 196; y < 229; ++y)
        for (int x = 225; x < 514; ++x)
            if (image.pixel(x, y) != blank.pixel(x + FaceX, y + FaceY))
                ++changed;
    EXPECT_GT(changed, 20);
}

TEST_F(FixedFaceWindow, EditorAndCombosShowForTheFormulaBox)
{
    ZolveCalc& w = Load(AllOpen() + QStringLiteral("TextMode=0\r\n"));
    EXPECT_TRUE(w.TxtFormula.Visible());
    EXPECT_FALSE(w.TxtMemo.Visible());
    EXPECT_TRUE(w.CboFavorite.Visible());
    EXPECT_EQ(w.CboFavorite.Top(), 85 * 15);
    EXPECT_EQ(w.CboFavorite.Left(), 534 * 15);
}

}  // namespace
