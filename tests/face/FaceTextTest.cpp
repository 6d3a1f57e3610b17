// Face text drawing and measuring: font scaling, placement by the right edge or in a box, and
// the display colours per character.
#include <QImage>

#include "face/FaceFixture.h"
#include "face/engine/FaceText.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DeviceContext.h"

namespace {

const QString kFont = QStringLiteral("ＭＳ ゴシック");

class FaceTextTest : public FaceFixture {
protected:
    platform::Bitmap picture{400, 80, platform::RGB(255, 255, 255)};
    platform::DeviceContext dc{picture};

    // The columns of the picture that hold a pixel that is not white.
    std::pair<int, int> InkColumns() const
    {
        int first = -1, last = -1;
        const QImage& image = picture.Image();
        for (int x = 0; x < image.width(); ++x)
            for (int y = 0; y < image.height(); ++y)
                if ((image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) {
                    if (first < 0)
                        first = x;
                    last = x;
                    break;
                }
        return {first, last};
    }
};

TEST_F(FaceTextTest, FontSizesFollowTheScreenByTwoRules)
{
    EXPECT_DOUBLE_EQ(MeasureFontSize(12), 12.0);
    EXPECT_EQ(DrawFontSize(12), 12);
    EXPECT_EQ(DrawFontSize(20), 20);
    SetScreenTwips(12, 12);
    // A 12-point text is measured at 9.6 and drawn at 10.
    EXPECT_DOUBLE_EQ(MeasureFontSize(12), 9.6);
    EXPECT_EQ(DrawFontSize(12), 10);
    // 20 points: measured 20 + (8 * 0.059 + 0.8) * -3, drawn N(20 + (8 * 0.0636 + 0.81) * -3).
    EXPECT_NEAR(MeasureFontSize(20), 20 - 3 * (8 * 0.059 + 0.8), 1e-9);
    EXPECT_EQ(DrawFontSize(20), 16);
}

TEST_F(FaceTextTest, WithoutABoxTheTextEndsAtX)
{
    const QString text = QStringLiteral("1234");
    const int32_t w = MeasureText(dc, text, 12, 0, kFont, 0, 0);
    ASSERT_GT(w, 0);
    int32_t x = 100, y = 5;
    DrawControlText(dc, x, y, text, 12, 0, kFont, 0, 0, 0, 0);
    EXPECT_EQ(x, 100 - w);
    EXPECT_EQ(y, 5);
    const auto [first, last] = InkColumns();
    EXPECT_GE(first, 100 - w);
    EXPECT_LE(last, 99);
}

TEST_F(FaceTextTest, ABoxCentresTheTextHalvesToEven)
{
    const QString text = QStringLiteral("888");
    const int32_t w = MeasureText(dc, text, 12, 0, kFont, 0, 0);
    // Spare room 11, 10 and 9 pixels: offsets N(5.5) = 6, 5 and N(4.5) = 4; a box narrower
    // than the text gives none.
    const struct {
        int32_t box;
        int32_t dx;
    } cases[] = {{w + 11, 6}, {w + 10, 5}, {w + 9, 4}, {w - 3, 0}, {w, 0}};
    for (const auto& c : cases) {
        int32_t x = 200, y = 0;
        DrawControlText(dc, x, y, text, 12, 0, kFont, 0, 0, c.box, 0);
        EXPECT_EQ(x, 200 - w - c.dx) << "box " << c.box;
    }
}

TEST_F(FaceTextTest, AnEmptyTextDrawsNothing)
{
    int32_t x = 50, y = 7;
    DrawControlText(dc, x, y, QString(), 12, 0, kFont, 0, 0, 40, 40);
    DrawControlTextColored(dc, x, y, QString(), 12, DisplayTextColor, kFont, 0, 0, 40, 40);
    EXPECT_EQ(x, 50);
    EXPECT_EQ(y, 7);
    EXPECT_EQ(InkColumns().first, -1);
}

TEST_F(FaceTextTest, TheCharacterRoutineAdvancesByEachCharacter)
{
    const QString text = QStringLiteral("1.5E+10");
    int32_t sum = 0;
    for (QChar c : text)
        sum += MeasureText(dc, QString(c), 12, 0, kFont, 0, 0);
    int32_t x = 300, y = 0;
    DrawControlTextColored(dc, x, y, text, 12, 0, kFont, 0, 0, 0, 0);
    const int32_t whole = MeasureText(dc, text, 12, 0, kFont, 0, 0);
    EXPECT_EQ(x, 300 - whole + sum);
}

TEST_F(FaceTextTest, DisplayColoursByCharacter)
{
    const platform::ColorRef blue = platform::RGB(0, 0, 192);
    const platform::ColorRef red = platform::RGB(192, 0, 0);
    const platform::ColorRef black = platform::RGB(0, 0, 0);
    ExponentMode = 1;
    const QString number = QStringLiteral("1.5E+10");
    const struct {
        QChar c;
        platform::ColorRef colour;
    } table[] = {{u',', blue}, {u'\'', blue}, {u'.', red}, {u'-', red}, {u'!', red}, {u'?', red},
                 {u'日', blue}, {u'時', blue}, {u'間', blue}, {u'分', blue}, {u'秒', blue},
                 {u'E', blue}, {u'1', black}, {u'+', black}};
    for (const auto& row : table)
        EXPECT_EQ(DisplayCharColor(row.c, number), row.colour) << QString(row.c).toStdString();
    // The exponent mark is blue only in exponent mode, and never in a word.
    EXPECT_EQ(DisplayCharColor(u'E', QStringLiteral("ERROR! ")), black);
    EXPECT_EQ(DisplayCharColor(u'E', QStringLiteral("OVERFLOW! ")), black);
    ExponentMode = 0;
    EXPECT_EQ(DisplayCharColor(u'E', number), black);
}

// The reddest and the bluest ink in a column range of the picture.
struct Ink {
    int red = 0;
    int blue = 0;
};
Ink InkIn(const QImage& image, int from, int to)
{
    Ink ink;
    for (int x = std::max(from, 0); x < std::min(to, image.width()); ++x)
        for (int y = 0; y < image.height(); ++y) {
            const QRgb p = image.pixel(x, y);
            ink.red = std::max(ink.red, qRed(p) - qBlue(p) - qGreen(p) / 2);
            ink.blue = std::max(ink.blue, qBlue(p) - qRed(p) - qGreen(p) / 2);
        }
    return ink;
}

TEST_F(FaceTextTest, TheDisplayColourDrawsThePointRedAndTheExponentBlue)
{
    ExponentMode = 1;
    const QString text = QStringLiteral("1.5E+10");
    const struct {
        int16_t regFont;
        bool coloured;
    } cases[] = {{1, true}, {0, false}};
    for (const auto& c : cases) {
        RegFont = c.regFont;
        picture.Image().fill(Qt::white);
        int32_t x = 380, y = 0;
        DrawControlTextColored(dc, x, y, text, 28, DisplayTextColor, kFont, 0, 0, 0, 0);
        // Character cells from the left edge x.
        int32_t left = x - [&] {
            int32_t s = 0;
            for (QChar ch : text)
                s += MeasureText(dc, QString(ch), 28, 0, kFont, 0, 0);
            return s;
        }();
        auto cell = [&](int i) {
            int from = left;
            for (int k = 0; k < i; ++k)
                from += MeasureText(dc, text.mid(k, 1), 28, 0, kFont, 0, 0);
            return std::make_pair(from, from + MeasureText(dc, text.mid(i, 1), 28, 0, kFont, 0, 0));
        };
        const auto [pointFrom, pointTo] = cell(1);
        const auto [eFrom, eTo] = cell(3);
        const Ink point = InkIn(picture.Image(), pointFrom, pointTo);
        const Ink e = InkIn(picture.Image(), eFrom, eTo);
        if (c.coloured) {
            EXPECT_GT(point.red, 100);
            EXPECT_GT(e.blue, 100);
        } else {
            EXPECT_LT(point.red, 30);
            EXPECT_LT(e.blue, 30);
        }
    }
}

TEST_F(FaceTextTest, AnOrdinaryColourDrawsEveryCharacterInIt)
{
    RegFont = 1;
    int32_t x = 380, y = 0;
    DrawControlTextColored(dc, x, y, QStringLiteral("1.5E+10"), 28, platform::RGB(0, 160, 0), kFont, 0, 0, 0, 0);
    const Ink ink = InkIn(picture.Image(), 0, 400);
    EXPECT_LT(ink.red, 30);
    EXPECT_LT(ink.blue, 30);
}

TEST_F(FaceTextTest, DrawTextAtDrawsOnTheFormsPicture)
{
    StandInMainWindow& form = StandIn();
    form.Move(0, 0, 300 * 15, 200 * 15);
    form.Show();
    const QString text = QStringLiteral("DEG");
    const QString mincho = QStringLiteral("ＭＳ 明朝");
    const int32_t w = MeasureFormText(form, text, 12, 0, mincho, 0, 0);
    int32_t x = 120, y = 10;
    DrawTextAt(form, x, y, text, 12, platform::RGB(0, 0, 0), mincho, 0, 0, 0, 0);
    // Drawn from 120 - w, one character after the other: x ends near where it started.
    EXPECT_NEAR(x, 120, 2);
    const QImage image = form.PersistentImage().Image();
    bool ink = false;
    for (int px = 120 - w; px < 120 && !ink; ++px)
        for (int py = 10; py < 30 && !ink; ++py)
            ink = (image.pixel(px, py) & 0xFFFFFF) != (image.pixel(0, 0) & 0xFFFFFF);
    EXPECT_TRUE(ink);
}

// A time value mixes digits with unit words. Drawn one character after the other, it still ends at
// the right edge it was placed by, so that it stays inside the display it is fitted to.
TEST_F(FaceTextTest, ATextDrawnByCharacterEndsAtTheRightEdgeItWasPlacedBy)
{
    StandInMainWindow& form = StandIn();
    form.Move(0, 0, 500 * 15, 100 * 15);
    form.Show();
    const QString mincho = QStringLiteral("ＭＳ 明朝");
    const QString text = QStringLiteral("33秒") + QString(20, u'3') + QStringLiteral(" ");
    int32_t x = 400, y = 10;
    DrawTextAt(form, x, y, text, 16, DisplayTextColor, mincho, 1, 1, 0, 0);
    EXPECT_LE(x, 400);
    int32_t sum = 0;
    for (QChar c : text)
        sum += MeasureFormText(form, QString(c), 16, 0, mincho, 1, 1);
    EXPECT_EQ(MeasureFormText(form, text, 16, 0, mincho, 1, 1), sum)
        << "the display fits its font by the width the characters take when drawn";
    // So does the value key of the skinned face, whose caption in the display colour is drawn
    // character by character.
    EXPECT_EQ(MeasureText(dc, text, 16, DisplayTextColor, mincho, 1, 1), sum);

    int32_t cx = 300, cy = 0;
    DrawControlTextColored(dc, cx, cy, text, 12, DisplayTextColor, kFont, 0, 0, 0, 0);
    EXPECT_LE(cx, 300);
    EXPECT_LE(InkColumns().second, 300);
}

TEST_F(FaceTextTest, DigitHeightGrowsWithTheFontSize)
{
    StandInMainWindow& form = StandIn();
    form.TxtFormula.SetFontSize(9);
    const int16_t small = DigitHeight(form.TxtFormula);
    form.TxtFormula.SetFontSize(24);
    const int16_t large = DigitHeight(form.TxtFormula);
    EXPECT_GT(small, 0);
    EXPECT_GT(large, small);
}

}  // namespace
