// The key painter: gradient ramp, frame and bevel rings, pressed look, tint rules, transparent
// and icon keys, caption fitting, and the record setters.
#include <QImage>
#include <cmath>
#include <functional>

#include "face/FaceFixture.h"
#include "face/engine/FaceButton.h"
#include "face/engine/FaceText.h"
#include "face/engine/TaskBar.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/ui/Form.h"
#include "platform/ui/Image.h"
#include "platform/ui/PictureBox.h"
#include "resources/EditorKeyIcons.h"

namespace {

class KeyForm : public platform::Form {
public:
    KeyForm() : Form(QStringLiteral("KeyForm")) { Move(0, 0, 400 * 15, 300 * 15); }
    platform::PictureBox Back{this, QStringLiteral("Back")};
    platform::Image Key{&Back, QStringLiteral("Key")};
    platform::Image Icon{this, QStringLiteral("Icon")};
};

class FaceButtonTest : public FaceFixture {
protected:
    void SetUp() override
    {
        FaceFixture::SetUp();
        form = std::make_unique<KeyForm>();
        form->Back.Move(0, 0, 300 * 15, 200 * 15);
        form->Key.SetStretch(true);
        MouseButton = 0;
        ButtonFontMargin = 0;
        ButtonFontSpacer.clear();
    }
    void TearDown() override
    {
        form.reset();
        FaceFixture::TearDown();
    }
    // A key of w x h pixels at (left, top) pixels of the panel, no caption.
    FaceButton Key(int w, int h, int32_t face, int16_t gradient = 0, int16_t bevel = 0)
    {
        form->Key.Move(10 * 15, 10 * 15, w * 15.0, h * 15.0);
        FaceButton key;
        SetFaceButton(&form->Key, key, QString(), 12, 2, 0, -1, face, gradient, 0, bevel,
                      QStringLiteral("ＭＳ ゴシック"), 0, 0, 0xFFFFFF, 0x404040);
        return key;
    }
    QImage Painted(FaceButton& key, int16_t pressed = 0)
    {
        DrawFaceButton(key, pressed, 0);
        return form->Key.Picture().Image();
    }
    static QRgb Px(int r, int g, int b) { return qRgb(r, g, b); }
    std::unique_ptr<KeyForm> form;
};

TEST_F(FaceButtonTest, GradientStyleOneRampsFromWhiteToTheFaceColour)
{
    const int w = 40, h = 20;
    const struct {
        int32_t face;
        bool blue;
    } faces[] = {{0x0000FF, true}, {0xFF0000, false}};
    for (const auto& f : faces) {
        FaceButton key = Key(w, h, f.face, 1, 0);
        const QImage image = Painted(key);
        ASSERT_EQ(image.width(), w);
        // Columns 3 to w - 4 lie inside the frame and the two bevel rings.
        for (int x = 3; x <= w - 4; ++x) {
            const int ramp = 255 - int(std::floor(255.0 * x / w));
            const QRgb expected = f.blue ? Px(ramp, ramp, 255) : Px(255, ramp, ramp);
            EXPECT_EQ(image.pixel(x, h / 2) & 0xFFFFFF, expected & 0xFFFFFF) << "column " << x;
        }
    }
}

TEST_F(FaceButtonTest, GradientDirectionsAndFlatFaces)
{
    // Style 2 mirrors style 1; styles 3 and 4 run down and up; style 0 and others are flat.
    FaceButton right = Key(40, 20, 0x0000FF, 2);
    const QImage r = Painted(right);
    EXPECT_EQ(qRed(r.pixel(4, 10)), 255 - int(std::floor(255.0 * 36 / 40)));
    EXPECT_EQ(qRed(r.pixel(35, 10)), 255 - int(std::floor(255.0 * 5 / 40)));
    FaceButton down = Key(20, 40, 0x0000FF, 3);
    const QImage d = Painted(down);
    EXPECT_EQ(qRed(d.pixel(10, 10)), 255 - int(std::floor(255.0 * 10 / 40)));
    for (int16_t style : {0, 7}) {
        FaceButton flat = Key(20, 20, 0x123456, style);
        const QImage f = Painted(flat);
        EXPECT_EQ(f.pixel(10, 10) & 0xFFFFFF, Px(0x12, 0x34, 0x56) & 0xFFFFFF);
    }
}

TEST_F(FaceButtonTest, TheOuterRingIsBlackButItsCornersStayGrey)
{
    const int w = 30, h = 16;
    FaceButton key = Key(w, h, 0xC0C0C0);
    const QImage image = Painted(key);
    const QRgb grey = Px(128, 128, 128) & 0xFFFFFF;
    const QRgb black = 0;
    for (auto [x, y] : {std::pair{0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}})
        EXPECT_EQ(image.pixel(x, y) & 0xFFFFFF, grey) << x << "," << y;
    for (int x = 1; x <= w - 2; ++x) {
        EXPECT_EQ(image.pixel(x, 0) & 0xFFFFFF, black);
        EXPECT_EQ(image.pixel(x, h - 1) & 0xFFFFFF, black);
    }
    for (int y = 1; y <= h - 2; ++y) {
        EXPECT_EQ(image.pixel(0, y) & 0xFFFFFF, black);
        EXPECT_EQ(image.pixel(w - 1, y) & 0xFFFFFF, black);
    }
}

TEST_F(FaceButtonTest, BevelWidthPlusTwoRingsLightFirstAndExchangedWhenPressed)
{
    const QRgb light = Px(255, 255, 255) & 0xFFFFFF;
    const QRgb dark = Px(0x40, 0x40, 0x40) & 0xFFFFFF;
    const QRgb face = Px(0x80, 0x80, 0x80) & 0xFFFFFF;
    for (int16_t bevel : {0, 3}) {
        const int rings = bevel + 2;
        FaceButton key = Key(40, 30, 0x808080, 0, bevel);
        const QImage up = Painted(key);
        // Down the middle column: the light rings at the top, then the face.
        for (int y = 1; y <= rings; ++y)
            EXPECT_EQ(up.pixel(20, y) & 0xFFFFFF, light) << "bevel " << bevel << " row " << y;
        EXPECT_EQ(up.pixel(20, rings + 1) & 0xFFFFFF, face);
        // The dark rings at the bottom.
        for (int y = 30 - 1 - rings; y <= 30 - 2; ++y)
            EXPECT_EQ(up.pixel(20, y) & 0xFFFFFF, dark) << "bevel " << bevel << " row " << y;
        EXPECT_EQ(up.pixel(20, 30 - 2 - rings) & 0xFFFFFF, face);
        const QImage down = Painted(key, 1);
        EXPECT_EQ(down.pixel(20, 1) & 0xFFFFFF, dark);
        EXPECT_EQ(down.pixel(20, 28) & 0xFFFFFF, light);
    }
}

TEST_F(FaceButtonTest, AGradedBevelKeepsTheExactColourOnlyOnTheOuterRing)
{
    FaceButton key = Key(40, 30, 0x808080, 1, 1);
    key.BevelColor1 = 0x0000FF;
    key.GradientOffset = 0;
    const QImage image = Painted(key);
    // Ring 0 (row 1) is the bevel colour; rings 1 and 2 grow lighter (g = offset + 1 = 1).
    EXPECT_EQ(image.pixel(20, 1) & 0xFFFFFF, Px(0, 0, 255) & 0xFFFFFF);
    EXPECT_EQ(qRed(image.pixel(20, 2)), 255 - int(std::floor(255.0 * (1 + 1) / (1 + 2))));
    EXPECT_EQ(qRed(image.pixel(20, 3)), 255 - int(std::floor(255.0 * (1 + 0) / (1 + 2))));
}

TEST_F(FaceButtonTest, TintRulesByHoverStyle)
{
    FaceButton key = Key(30, 20, 0x808080);
    MouseButton = 0;
    const QImage plainUp = Painted(key, 0);
    const QImage plainDown = Painted(key, 1);
    const struct {
        int16_t style;
        int16_t pressed;
        bool tinted;
    } table[] = {{0, 1, false}, {3, 1, false}, {6, 1, false}, {8, 1, true}, {1, 1, false}, {11, 1, true}};
    for (const auto& row : table) {
        MouseButton = row.style;
        const QImage image = Painted(key, row.pressed);
        EXPECT_EQ(image != plainDown, row.tinted) << "style " << row.style;
    }
    // A highlight tints exactly one paint, pressed or not (style 3 draws no press tint).
    MouseButton = 3;
    key.HighlightOnce = 1;
    const QImage once = Painted(key, 0);
    EXPECT_EQ(key.HighlightOnce, 0);
    EXPECT_NE(once, plainUp);
    EXPECT_EQ(Painted(key, 0), plainUp);
    // The blend: 22 of 255 of magenta over the face.
    const QRgb blended = once.pixel(15, 10);
    EXPECT_EQ(qRed(blended), int(std::lround((255 * 22 + 128 * 233) / 255.0)));
    EXPECT_EQ(qGreen(blended), int(std::lround((0 * 22 + 128 * 233) / 255.0)));
    // Style 1 combines with cyan by AND: the red channel goes.
    MouseButton = 1;
    key.HighlightOnce = 1;
    const QImage anded = Painted(key, 0);
    EXPECT_EQ(anded.pixel(15, 10) & 0xFFFFFF, (plainUp.pixel(15, 10) & 0x00FFFF) & 0xFFFFFF);
}

TEST_F(FaceButtonTest, ATransparentKeyShowsItsParentWithoutFrame)
{
    form->Show();
    platform::DeviceContext& back = form->Back.hDC();
    platform::FillRect(back, QRect(0, 0, 300, 200), platform::CreateSolidBrush(platform::RGB(10, 200, 30)));
    FaceButton key = Key(30, 20, 0x808080);
    key.Transparent = 1;
    key.Parent = &form->Back;
    const QImage image = Painted(key);
    EXPECT_EQ(image.pixel(0, 0) & 0xFFFFFF, Px(10, 200, 30) & 0xFFFFFF);
    EXPECT_EQ(image.pixel(15, 10) & 0xFFFFFF, Px(10, 200, 30) & 0xFFFFFF);
    // Without a parent the paint fails and the old picture stays.
    key.Parent = nullptr;
    key.Transparent = 1;
    EXPECT_EQ(Painted(key), image);
}

TEST_F(FaceButtonTest, AKeyOfNoSizeIsNotPaintedAndAZeroSpanGivesTheEndColour)
{
    FaceButton key = Key(20, 10, 0x808080);
    const QImage before = Painted(key);
    form->Key.SetWidth(0);
    key.GradientStyle = 1;
    DrawFaceButton(key, 0, 0);
    EXPECT_EQ(form->Key.Picture().Image(), before);
    // A span of 0 with no offset would be 0/0: it gives the channel itself.
    EXPECT_EQ(RampValue(77, 0, 0, 0), 77);
    EXPECT_EQ(RampValue(77, 5, 10, 0), 255 - int(std::floor(178 * 0.5)));
    // A key of one pixel in width still paints (its ramp span is 1).
    form->Key.SetWidth(15);
    DrawFaceButton(key, 0, 0);
    EXPECT_EQ(form->Key.Picture().Width(), 1);
}

TEST_F(FaceButtonTest, ACaptionTooWideLosesOnePointAtATime)
{
    FaceButton key = Key(60, 20, 0x808080);
    platform::DeviceContext dc(TaskBar().PicTemp = platform::Bitmap(60, 20));
    const QString font = QStringLiteral("ＭＳ ゴシック");
    const double fitted = FitCaptionFont(key, dc, QStringLiteral("WWWWWWWW"), 30, 0, font, 0, 0);
    EXPECT_LT(fitted, 30);
    EXPECT_EQ(fitted, std::floor(fitted));
    EXPECT_LT(MeasureText(dc, QStringLiteral("WWWWWWWW"), int16_t(fitted), 0, font, 0, 0), 56);
    if (fitted < 29) {
        EXPECT_GE(MeasureText(dc, QStringLiteral("WWWWWWWW"), int16_t(fitted + 1), 0, font, 0, 0), 56);
    }
    // A short caption keeps its size; a size below 2 comes back as it is.
    EXPECT_EQ(FitCaptionFont(key, dc, QStringLiteral("1"), 12, 0, font, 0, 0), 12);
    EXPECT_EQ(FitCaptionFont(key, dc, QStringLiteral("WWWWWWWWWWWWWWWWWWWW"), 1, 0, font, 0, 0), 1);
}

TEST_F(FaceButtonTest, TheCaptionAndItsShadowMoveWhenPressed)
{
    FaceButton key = Key(60, 30, 0x808080);
    key.Caption = QStringLiteral("8");
    key.FontSize = 14;
    key.ForeColor = 0x000000;
    key.ShadowColor = -1;
    const QImage up = Painted(key, 0);
    key.ShadowColor = 0xFFFFFF;
    const QImage withShadow = Painted(key, 0);
    EXPECT_NE(up, withShadow);
    // Pressed: the caption's darkest column moves one pixel right.
    key.ShadowColor = -1;
    auto darkest = [](const QImage& image) {
        int best = -1, col = -1;
        for (int x = 4; x < image.width() - 4; ++x)
            for (int y = 4; y < image.height() - 4; ++y) {
                const int dark = 255 - qGray(image.pixel(x, y));
                if (dark > best) {
                    best = dark;
                    col = x;
                }
            }
        return col;
    };
    const QImage down = Painted(key, 1);
    EXPECT_EQ(darkest(down), darkest(up) + 1);
}

TEST_F(FaceButtonTest, AnIconKeyDrawsItsIconWithoutTheYellow)
{
    form->Icon.SetPicture(resources::EditorKeyIconPicture(resources::EditorKeyIcon::Left));
    FaceButton key = Key(60, 40, 0x808080);
    key.IconMode = -1;
    key.Icon = &form->Icon;
    key.FontSize = 20;
    const QImage image = Painted(key);
    bool glyph = false, yellow = false;
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y) {
            const QRgb p = image.pixel(x, y) & 0xFFFFFF;
            glyph |= p == (qRgb(16, 16, 16) & 0xFFFFFF);
            yellow |= p == (qRgb(255, 255, 0) & 0xFFFFFF);
        }
    EXPECT_TRUE(glyph);
    EXPECT_FALSE(yellow);
}

TEST_F(FaceButtonTest, TheEditorKeyIconsReadOnDarkAndLightKeys)
{
    using resources::EditorKeyIcon;
    // A glyph pixel is dark, an edge pixel light; the key's own face is black or white.
    auto count = [](const QImage& image, bool light) {
        int n = 0;
        for (int x = 0; x < image.width(); ++x)
            for (int y = 0; y < image.height(); ++y) {
                const QColor c(image.pixel(x, y));
                n += light ? (c.red() > 200 && c.green() > 200 && c.blue() > 200)
                           : (c.red() < 40 && c.green() < 40 && c.blue() < 40);
            }
        return n;
    };
    for (EditorKeyIcon icon : {EditorKeyIcon::Left, EditorKeyIcon::Right, EditorKeyIcon::Enter}) {
        form->Icon.SetPicture(resources::EditorKeyIconPicture(icon));
        // Caption sizes from a small key to a large one.
        for (int16_t size : {7, 9, 12, 20}) {
            for (int32_t face : {0x000000, 0xFFFFFF}) {
                FaceButton plain = Key(40, 30, face);
                const QImage bare = Painted(plain);
                FaceButton key = Key(40, 30, face);
                key.IconMode = -1;
                key.Icon = &form->Icon;
                key.FontSize = size;
                const QImage image = Painted(key);
                // On a black key the light edge shows the glyph, on a white key the dark glyph.
                const bool light = face == 0;
                const int shown = count(image, light) - count(bare, light);
                EXPECT_GE(shown, size + size / 2) << int(icon) << " size " << size << " face " << face;
            }
        }
    }
}

TEST_F(FaceButtonTest, SetFaceButtonStoresAndRefusesOutOfRangeNarrowing)
{
    FaceButton key;
    key.Indent = 5;
    key.IconMode = -1;
    EXPECT_TRUE(SetFaceButton(&form->Key, key, QStringLiteral("C"), 11, 1, 0xFF, 0, 0x123456, 3, 200, 2,
                              QStringLiteral("ＭＳ 明朝"), 1, 0, 0xAAAAAA, 0x555555));
    EXPECT_EQ(key.Control, &form->Key);
    EXPECT_EQ(key.Caption, QStringLiteral("C"));
    EXPECT_EQ(key.GradientStyle, 3);
    EXPECT_EQ(key.GradientOffset, 200);
    EXPECT_EQ(key.BevelColor2, 0x555555);
    EXPECT_EQ(key.Indent, 5);
    EXPECT_EQ(key.IconMode, -1);
    EXPECT_FALSE(SetFaceButton(&form->Key, key, QStringLiteral("X"), 11, 1, 0, 0, 0, 40000, 0, 0, QString(), 0, 0, 0, 0));
    EXPECT_EQ(key.Caption, QStringLiteral("C"));
    EXPECT_FALSE(SetFaceButtonTransparent(key, 70000));
    EXPECT_TRUE(SetFaceButtonTransparent(key, 1));
    EXPECT_EQ(key.Transparent, 1);
}

TEST_F(FaceButtonTest, LampPresetsAndHoverColours)
{
    FaceButton lamp = Key(20, 10, 0x808080);
    const struct {
        int16_t state;
        int32_t face, bevel1, bevel2;
    } lamps[] = {{0, 0x001D01, 0x010080, 0x010096}, {1, 0x14FF12, 0xC0C0C0, 0xFFFFFF}, {2, 0x014401, 0xC0C0C0, 0xC0C0C0}};
    for (const auto& row : lamps) {
        SetLampState(lamp, row.state);
        EXPECT_EQ(lamp.FaceColor, row.face);
        EXPECT_EQ(lamp.BevelColor1, row.bevel1);
        EXPECT_EQ(lamp.BevelColor2, row.bevel2);
    }
    SetLampState(lamp, 7);
    EXPECT_EQ(lamp.FaceColor, 0x014401);
    SetLampLit(lamp, 5);
    EXPECT_EQ(lamp.FaceColor, 0x14FF12);
    SetLampLit(lamp, 0);
    EXPECT_EQ(lamp.FaceColor, 0x001D01);

    const struct {
        int16_t style;
        int32_t colour;
    } hover[] = {{1, 0xFFFF00}, {6, 0xFFFF00}, {11, 0xFFFF00}, {3, 0xFF00FF}, {8, 0xFF00FF}, {4, 0xFF},
                 {9, 0xFF},     {5, 0x80FF80}, {10, 0x80FF80}, {2, 0xFF0000}, {7, 0xFF0000}, {0, 0xFF0000}, {12, 0xFF0000}};
    for (const auto& row : hover) {
        SetHoverColor(row.style);
        EXPECT_EQ(HoverColor, row.colour) << "style " << row.style;
    }
}

TEST_F(FaceButtonTest, ArrayMinRoundsHalvesToEven)
{
    EXPECT_EQ(ArrayMin({60.4, 27.5}), 28);
    EXPECT_EQ(ArrayMin({26.5, 27.5}), 26);
    EXPECT_EQ(ArrayMin({18.5}), 18);
    EXPECT_EQ(ArrayMin({9.6, 9.5}), 10);
}

TEST_F(FaceButtonTest, LatchedKeysRepaintPressedAndSettersRepaintOnlyWhenAsked)
{
    FaceButton key = Key(30, 20, 0x808080);
    const QImage up = Painted(key, 0);
    const QImage down = Painted(key, 1);
    key.Pressed = 1;
    HighlightButton(key, 0, 1);
    EXPECT_EQ(form->Key.Picture().Image(), down);
    SetFaceButtonBevelWidth(key, 0, 1);
    EXPECT_EQ(form->Key.Picture().Image(), down);
    key.Pressed = 0;
    SetFaceButtonFaceColor(key, 0x808080, 1);
    EXPECT_EQ(form->Key.Picture().Image(), up);
    SetFaceButtonFaceColor(key, 0x000000, 0);
    EXPECT_EQ(form->Key.Picture().Image(), up);
    ButtonDown(key);
    EXPECT_EQ(ButtonPressState, 1);
    ButtonUp(key);
    EXPECT_EQ(ButtonPressState, 0);
}

// The face repaints its keys several times while a window opens, mostly with nothing changed: a
// key whose control still shows the picture painted from the same record, size and settings
// keeps it. Anything that changes the look paints it again, the same as a first paint would.
TEST_F(FaceButtonTest, ARepaintOfAnUnchangedKeyKeepsItsPictureAndAnyChangePaintsAgain)
{
    FaceButton key = Key(40, 24, 0x808080, 3, 1);
    key.Caption = QStringLiteral("7");
    key.ForeColor = 0x000000;
    DrawFaceButton(key, 0, 0);
    const platform::Bitmap first = form->Key.Picture();
    DrawFaceButton(key, 0, 0);
    EXPECT_TRUE(form->Key.Picture().SameSurface(first));

    // Each change: what it does to the record or the world, and the same change on a fresh key
    // painted once, whose picture the repaint must equal.
    struct Change {
        const char* what;
        std::function<void(FaceButton&)> apply;
    };
    const Change changes[] = {
        {"caption", [](FaceButton& k) { k.Caption = QStringLiteral("8"); }},
        {"face colour", [](FaceButton& k) { k.FaceColor = 0x00FF00; }},
        {"bevel width", [](FaceButton& k) { k.BevelWidth = 3; }},
        {"font", [](FaceButton& k) { k.FontBold = 1; }},
        {"size", [this](FaceButton&) { form->Key.SetWidth(50 * 15.0); }},
        {"caption margin", [](FaceButton&) { ButtonFontSpacer = QStringLiteral("  "); }},
        {"display colours", [](FaceButton& k) {
             k.ForeColor = DisplayTextColor;
             k.Caption = QStringLiteral("8.");
         }},
        {"coloured display marks", [](FaceButton&) { RegFont = RegFont == 1 ? 0 : 1; }},
    };
    for (const Change& change : changes) {
        const platform::Bitmap before = form->Key.Picture();
        change.apply(key);
        DrawFaceButton(key, 0, 0);
        EXPECT_FALSE(form->Key.Picture().SameSurface(before)) << change.what;
        const QImage repainted = form->Key.Picture().Image();
        // The same look painted into a control that never showed the key.
        form->Key.SetPicture(platform::Bitmap());
        DrawFaceButton(key, 0, 0);
        EXPECT_EQ(repainted, form->Key.Picture().Image()) << change.what;
    }

    // A pressed paint always paints, and so does the release after it.
    const QImage up = form->Key.Picture().Image();
    DrawFaceButton(key, 1, 0);
    EXPECT_NE(form->Key.Picture().Image(), up);
    DrawFaceButton(key, 0, 0);
    EXPECT_EQ(form->Key.Picture().Image(), up);

    // A picture that someone else put into the control is painted over.
    form->Key.SetPicture(platform::Bitmap(40, 24, platform::RGB(1, 2, 3)));
    DrawFaceButton(key, 0, 0);
    EXPECT_EQ(form->Key.Picture().Image(), up);

    // A pending tint is painted, and the next paint (tint spent) paints the plain key again.
    MouseButton = 2;
    key.HighlightOnce = 1;
    DrawFaceButton(key, 0, 0);
    EXPECT_NE(form->Key.Picture().Image(), up);
    DrawFaceButton(key, 0, 0);
    EXPECT_EQ(form->Key.Picture().Image(), up);
}

// A panel's picture box is painted at once. Painted again with nothing changed it keeps its
// picture, unless the box no longer shows that picture as it was set: drawn on (setting the
// picture again clears the drawing), cut off by a smaller size and grown back, or given another
// picture. Each of those paints it again, as a first paint would.
TEST_F(FaceButtonTest, APanelPaintedAgainUnchangedKeepsItsPictureUnlessTheBoxShowsOtherwise)
{
    const auto paintedPanel = [this](FaceButton& panel) {
        form = std::make_unique<KeyForm>();
        form->Back.Move(0, 0, 300 * 15, 200 * 15);
        SetFaceButton(&form->Back, panel, QString(), 12, 2, 0, -1, 0x808080, 3, 0, 1,
                      QStringLiteral("ＭＳ ゴシック"), 0, 0, 0xFFFFFF, 0x404040);
        DrawFaceButton(panel, 0, 0);
    };
    FaceButton panel;
    paintedPanel(panel);
    const platform::Bitmap first = form->Back.Picture();
    DrawFaceButton(panel, 0, 0);
    EXPECT_TRUE(form->Back.Picture().SameSurface(first));
    const QImage look = first.Image();

    struct Disturbance {
        const char* what;
        std::function<void(platform::PictureBox&)> apply;
    };
    const Disturbance disturbances[] = {
        {"drawn on",
         [](platform::PictureBox& box) {
             platform::DeviceContext& dc = box.hDC();
             platform::MoveToEx(dc, 0, 0);
             platform::LineTo(dc, 299, 199);
         }},
        {"cut off and grown back",
         [](platform::PictureBox& box) {
             box.SetWidth(100 * 15);
             box.SetWidth(300 * 15);
         }},
        {"another picture", [](platform::PictureBox& box) { box.SetPicture(platform::Bitmap(300, 200)); }},
    };
    for (const Disturbance& disturbance : disturbances) {
        paintedPanel(panel);
        disturbance.apply(form->Back);
        const platform::Bitmap before = form->Back.Picture();
        DrawFaceButton(panel, 0, 0);
        EXPECT_FALSE(form->Back.Picture().SameSurface(before)) << disturbance.what;
        EXPECT_EQ(form->Back.Picture().Image(), look) << disturbance.what;
        EXPECT_EQ(form->Back.PersistentImage().Image(), look) << disturbance.what;
    }
}

// A key's picture may be made later than its paint was asked for (when the key is first shown or
// its picture read): it is made from the record and the settings as they were when asked.
TEST_F(FaceButtonTest, APictureMadeLaterShowsTheKeyAsItWasWhenThePaintWasAsked)
{
    FaceButton key = Key(40, 24, 0x808080, 3, 1);
    key.Caption = QStringLiteral("1.5");
    key.ForeColor = DisplayTextColor;
    RegFont = 1;
    form->Key.SetPicture(platform::Bitmap());
    DrawFaceButton(key, 0, 0);
    // Changed afterwards without a paint: the record, the size and the display colours.
    FaceButton later = key;
    later.Caption = QStringLiteral("9");
    later.FaceColor = 0x0000FF;
    later.Control = &form->Key;
    form->Key.SetWidth(60 * 15.0);
    RegFont = 0;
    const QImage made = form->Key.Picture().Image();
    EXPECT_EQ(RegFont, 0);

    // The same key painted at once in the settings of the time.
    form->Key.SetWidth(40 * 15.0);
    RegFont = 1;
    form->Key.SetStretch(false);
    form->Key.SetPicture(platform::Bitmap());
    DrawFaceButton(key, 0, 0);
    EXPECT_EQ(made, form->Key.Picture().Image());
    EXPECT_EQ(made.width(), 40);
}

// A transparent key takes the surface behind it, which can change without the key knowing: it is
// painted every time.
TEST_F(FaceButtonTest, ATransparentKeyIsRepaintedFromThePanelAsItIsNow)
{
    form->Show();
    platform::DeviceContext& back = form->Back.hDC();
    FaceButton key = Key(30, 20, 0x808080);
    key.Transparent = 1;
    key.Parent = &form->Back;
    for (platform::ColorRef colour : {platform::RGB(10, 200, 30), platform::RGB(200, 10, 30)}) {
        platform::FillRect(back, QRect(0, 0, 300, 200), platform::CreateSolidBrush(colour));
        const QImage image = Painted(key);
        EXPECT_EQ(image.pixel(15, 10) & 0xFFFFFF, platform::ToQColor(colour).rgb() & 0xFFFFFF);
    }
}

}  // namespace
