// What the ten skins write into the face's records: the definition a skin number runs, the
// gradient offsets by contrast and skin, the colours of each panel and key class, and what the
// skins do besides (hidden keys, captions, icons, indents, lamps).
#include "face/SkinFixture.h"

#include "common/services/FaceServices.h"
#include "keypad/Keypad.h"

namespace {

using namespace FacePanels;

// ---- Skin numbers ----

TEST_F(SkinFixture, NumbersOutsideOneToNineGiveSkinZeroAndQxSkinKeepsTheNumber)
{
    // Skin 7 loads a display picture; every number outside 1 to 9 clears it again.
    WritePicture(7, QStringLiteral("Qx_Center_Middle.jpg"));
    Apply(0);
    const auto back = PanelBack;
    const auto keys = PanelKeys;
    for (int16_t number : {int16_t(-1), int16_t(10), int16_t(32767), int16_t(-32768)}) {
        Apply(7);
        Apply(number);
        EXPECT_EQ(QxSkin, number);
        const std::string n = "skin " + std::to_string(number);
        for (int16_t p = 0; p < Count; ++p) {
            ExpectSameLook(PanelBack[size_t(p)], back[size_t(p)], n + " panel " + std::to_string(p));
            for (int k = 0; k <= 30; ++k)
                ExpectSameLook(PanelKeys[size_t(p)][size_t(k)], keys[size_t(p)][size_t(k)],
                               n + " panel " + std::to_string(p) + " key " + std::to_string(k));
        }
        EXPECT_TRUE(w->ImgFrame0.Picture().IsNull()) << n;
    }
    EXPECT_EQ(SkinDefinitionOf(9), 9);
    EXPECT_EQ(SkinDefinitionOf(1), 1);
}

// ---- Gradient offsets and styles ----

struct OffsetCase {
    int16_t contrast;
    int16_t skin;
    int16_t panel;
    int key;  // -1: the panel record
    int32_t offset;
    int16_t style;
};

class SkinOffsets : public SkinFixture, public ::testing::WithParamInterface<std::vector<OffsetCase>> {};

TEST_P(SkinOffsets, FollowContrastAndSkin)
{
    for (const OffsetCase& c : GetParam()) {
        Contrast = c.contrast;
        Apply(c.skin);
        const FaceButton& r = c.key < 0 ? Panel(c.panel) : Key(c.panel, c.key);
        const std::string what = "contrast " + std::to_string(c.contrast) + " skin " + std::to_string(c.skin) +
                                 " panel " + std::to_string(c.panel) + " key " + std::to_string(c.key);
        EXPECT_EQ(r.GradientOffset, c.offset) << what;
        EXPECT_EQ(r.GradientStyle, c.style) << what;
    }
}

INSTANTIATE_TEST_SUITE_P(
    ByContrast, SkinOffsets,
    ::testing::Values(
        // Contrast 75 (c = 25), the default.
        std::vector<OffsetCase>{
            {75, 0, F0, -1, 750, 1},       {75, 1, F0, -1, 1250, 1},     {75, 0, F0, 0, 750, 5},
            {75, 1, F0, 0, 2250, 5},       {75, 0, F0, 1, 25, 5},        {75, 1, F0, 6, 75, 5},
            {75, 0, Bar, 0, 500, 5},       {75, 0, Bar, 4, 25, 5},       {75, 1, Bar, 0, 25, 1},
            {75, 1, Bar, 4, 25, 1},        {75, 3, Bar, 28, 500, 5},     {75, 0, Memory, -1, 250, 5},
            {75, 1, Memory, -1, 750, 1},   {75, 0, Memory, 0, 125, 5},   {75, 1, Memory, 4, 75, 1},
            {75, 0, Memory, 21, 25, 5},    {75, 1, Memory, 25, 75, 1},   {75, 0, Memory, 22, 500, 5},
            {75, 1, Memory, 22, 500, 1},   {75, 7, Memory, 22, 500, 5},  {75, 0, F3Top, -1, 250, 5},
            {75, 1, F3Top, -1, 750, 1},    {75, 1, F3Top, 2, 75, 1},     {75, 0, F3Middle, 3, 25, 5},
            {75, 0, F4Angle, -1, 250, 5},  {75, 1, F4Angle, -1, 750, 1}, {75, 1, F4Angle, 0, 75, 1},
            {75, 0, F4Angle, 4, 30, 5},    {75, 1, F4Angle, 5, 30, 1},   {75, 0, F4Top, 0, 75, 5},
            {75, 1, F4Top, 1, 75, 1},      {75, 6, F4Top, 0, 75, 5},     {75, 0, F4Middle, 0, 25, 5},
            {75, 1, F4Middle, 4, 75, 1},   {75, 0, F4Middle, 9, 30, 5},  {75, 1, F4Middle, 5, 30, 1},
            {75, 0, F4Bottom, -1, 250, 5}, {75, 1, F4Bottom, 14, 75, 1}, {75, 0, Dec, -1, 250, 5},
            {75, 1, Hex, -1, 750, 1},      {75, 0, Hex, 0, 25, 5},       {75, 1, Bin, 26, 75, 1},
            {75, 0, Time, 16, 30, 5},      {75, 1, Time, 23, 30, 1},     {75, 0, F3Bottom, -1, 250, 5},
            {75, 1, F3Bottom, -1, 750, 1}, {75, 1, F3Bottom, 7, 75, 1}},
        // Contrast 100 (c = 0).
        std::vector<OffsetCase>{
            {100, 0, F0, -1, 0, 1},       {100, 1, F0, -1, 500, 1},   {100, 0, F0, 0, 0, 5},
            {100, 1, F0, 0, 1500, 5},     {100, 1, F0, 2, 50, 5},     {100, 0, Bar, 0, 0, 5},
            {100, 5, Bar, 4, 0, 5},       {100, 1, Memory, -1, 500, 1}, {100, 0, Memory, 0, 0, 5},
            {100, 1, Memory, 0, 50, 1},   {100, 0, Memory, 22, 500, 5}, {100, 0, F4Top, 0, 50, 5},
            {100, 1, F4Middle, 0, 50, 1}, {100, 0, F4Middle, 5, 30, 5}, {100, 0, Oct, -1, 0, 5},
            {100, 1, Oct, -1, 500, 1},    {100, 0, Oct, 13, 0, 5},    {100, 1, Oct, 13, 50, 1},
            {100, 0, Time, 20, 30, 5},    {100, 1, F3Bottom, -1, 500, 1}, {100, 1, F3Bottom, 0, 50, 1}},
        // Contrast 0 (c = 100).
        std::vector<OffsetCase>{
            {0, 0, F0, -1, 3000, 1},     {0, 1, F0, -1, 3500, 1},     {0, 0, F0, 0, 3000, 5},
            {0, 1, F0, 0, 4500, 5},      {0, 0, F0, 3, 100, 5},       {0, 1, F0, 4, 150, 5},
            {0, 0, Bar, 1, 2000, 5},     {0, 0, Bar, 26, 100, 5},     {0, 1, Bar, 1, 100, 1},
            {0, 0, Memory, -1, 1000, 5}, {0, 1, Memory, -1, 1500, 1}, {0, 0, Memory, 2, 500, 5},
            {0, 1, Memory, 2, 150, 1},   {0, 0, Memory, 10, 100, 5},  {0, 1, Memory, 10, 150, 1},
            {0, 0, Memory, 22, 500, 5},  {0, 0, F3Middle, -1, 1000, 5}, {0, 1, F3Middle, -1, 1500, 1},
            {0, 1, F3Middle, 1, 150, 1}, {0, 0, F4Angle, 0, 100, 5},  {0, 1, F4Angle, 0, 150, 1},
            {0, 0, F4Angle, 3, 30, 5},   {0, 0, F4Top, -1, 1000, 5},  {0, 0, F4Top, 1, 150, 5},
            {0, 1, F4Top, 0, 150, 1},    {0, 0, Dec, -1, 1000, 5},    {0, 1, Dec, -1, 1500, 1},
            {0, 0, Dec, 5, 100, 5},      {0, 1, Dec, 5, 150, 1},      {0, 1, Time, 22, 30, 1},
            {0, 0, F3Bottom, -1, 1000, 5}, {0, 1, F3Bottom, 14, 150, 1}}));

// ---- Colours ----

struct ColourCase {
    int16_t skin;
    int16_t panel;
    int key;  // -1: the panel record
    int32_t face;
};

TEST_F(SkinFixture, PanelColoursFollowTheSkin)
{
    const ColourCase cases[] = {
        // The display: grey in skins 0 to 6.
        {0, F0, -1, 0x8E898D}, {6, F0, -1, 0x8E898D}, {7, F0, -1, 0xB78C69}, {8, F0, -1, 0xBC7B1B},
        {9, F0, -1, 0x183667},
        // The keypads: one colour per base in skins 0, 3 and 4, one for all in the others.
        {0, Dec, -1, 0xA5E06C}, {0, Hex, -1, 0xF374CE}, {0, Oct, -1, 0x2CE0D1}, {0, Bin, -1, 0xA549E0},
        {0, Time, -1, 0x2F70DF}, {4, Hex, -1, 0xF374CE}, {3, Dec, -1, 0x319C1F}, {3, Time, -1, 0xA10000},
        {1, Bin, -1, 0xA5E06C}, {8, Oct, -1, 0xBC7B1B}, {9, Time, -1, 0x183667},
        // Skin 2 is black everywhere but the display and the angle panel.
        {2, Memory, -1, 0}, {2, F3Top, -1, 0}, {2, F3Middle, -1, 0}, {2, F3Bottom, -1, 0}, {2, F4Top, -1, 0},
        {2, F4Middle, -1, 0}, {2, F4Bottom, -1, 0}, {2, Dec, -1, 0}, {2, Time, -1, 0}, {2, F0, -1, 0x8E898D},
        {2, F4Angle, -1, 0x3C8CAF},
        // The side panels: skin 4 gives the function keys the colour of skin 0, not the clear
        // key's panel colour.
        {4, F4Bottom, -1, 0xA5E06C}, {4, F4Top, -1, 0x519E79}, {4, F3Top, -1, 0x519E79},
        {6, F3Top, -1, 0x060446}, {4, F3Middle, -1, 0x3C8CAF}, {1, F3Middle, -1, 0xA549E0},
        {4, F4Middle, -1, 0x3C8CAF}, {5, F4Angle, -1, 0x038084}, {9, F4Angle, -1, 0x4C9FE6},
        {9, F3Bottom, -1, 0x9CB5EF}, {3, Memory, -1, 0xBBA33C}, {9, Memory, -1, 0x71B0FF},
        // Constant key faces: the band, the focus frames and the unlit lamps.
        {0, Memory, 22, 0x2D659E}, {5, Memory, 23, 0x02FEFF}, {5, Memory, 24, 0x02FF02}, {5, Memory, 25, 0xFD0304},
        {3, F4Middle, 7, 0x1D01}, {3, F4Angle, 5, 0x1D01}, {3, Time, 16, 0x1D01}, {0, F0, 0, 0xFAF9BB},
    };
    for (const ColourCase& c : cases) {
        Apply(c.skin);
        const FaceButton& r = c.key < 0 ? Panel(c.panel) : Key(c.panel, c.key);
        EXPECT_EQ(r.FaceColor, c.face) << "skin " << c.skin << " panel " << c.panel << " key " << c.key;
    }
    // Panel records: the caption font and colours of a panel background.
    Apply(5);
    for (int16_t p : {F0, Memory, F3Top, F3Middle, F3Bottom, F4Top, F4Middle, F4Bottom, F4Angle, Bin, Time}) {
        EXPECT_EQ(Panel(p).Caption, QString()) << p;
        EXPECT_EQ(Panel(p).FontSize, 10) << p;
        EXPECT_EQ(Panel(p).FontName, QStringLiteral("ＭＳ 明朝")) << p;
        EXPECT_EQ(Panel(p).ForeColor, 0xFFFFFF) << p;
        EXPECT_EQ(Panel(p).BevelWidth, p == F0 ? 1 : 0) << p;
        EXPECT_EQ(Panel(p).BevelColor1, p == F0 ? 0xE0E0E0 : 0xFFFFFF) << p;
    }
    for (int16_t p : {Bin, Oct, Dec, Hex, Time})
        EXPECT_EQ(Panel(p).Control, &w->Frame1_Calc) << p;
}

// Which ButtonColors group each key class takes. Button style 5 gives every group another face
// colour, so a key in the wrong group shows.
TEST_F(SkinFixture, KeyClassesTakeTheirButtonColourGroups)
{
    struct GroupCase {
        int16_t panel;
        int key;
        int group;
        int32_t bevel1;
    };
    const GroupCase cases[] = {
        {F0, 2, 4, 0xFFFFFF},        {F0, 3, 5, 0xFFFFFF},        {F0, 4, 5, 0xFFFFFF},
        {Memory, 15, 2, 0xE0E0E0},   {Memory, 5, 2, 0xE0E0E0},    {Memory, 12, 2, 0xE0E0E0},
        {F3Top, 0, 9, 0xFFFFFF},     {F3Top, 4, 9, 0xFFFFFF},     {F3Middle, 0, 3, 0xFFFFFF},
        {F3Middle, 1, 2, 0xE0E0E0},  {F3Middle, 2, 2, 0xE0E0E0},  {F3Middle, 3, 3, 0xFFFFFF},
        {F4Angle, 1, 2, 0xFFFFFF},   {F4Top, 0, 7, 0xFFFFFF},     {F4Top, 1, 8, 0xFFFFFF},
        {F4Middle, 3, 10, 0xFFFFFF}, {F4Bottom, 3, 2, 0xE0E0E0},  {F4Bottom, 9, 2, 0xE0E0E0},
        {F4Bottom, 4, 3, 0xFFFFFF},  {F4Bottom, 8, 3, 0xFFFFFF},  {F4Bottom, 14, 2, 0xE0E0E0},
        {Dec, 7, 1, 0xFFFFFF},       {Dec, 13, 2, 0xE0E0E0},      {Dec, 26, 6, 0xE0E0E0},
        {Hex, 12, 1, 0xFFFFFF},      {Hex, 21, 2, 0xE0E0E0},      {Time, 27, 2, 0xE0E0E0},
        {Bin, 22, 1, 0xFFFFFF},      {F3Bottom, 7, 3, 0xFFFFFF},  {F3Bottom, 10, 3, 0xFFFFFF},
        {F3Bottom, 0, 2, 0xE0E0E0},  {F3Bottom, 14, 2, 0xE0E0E0}, {Bar, 5, 3, 0xFFFFFF},
    };
    for (int16_t style : {int16_t(5), int16_t(0)}) {
        ApplyButtonStyle(style);
        Apply(6);
        for (const GroupCase& c : cases) {
            const FaceButton& r = Key(c.panel, c.key);
            const std::string what = "style " + std::to_string(style) + " panel " + std::to_string(c.panel) +
                                     " key " + std::to_string(c.key);
            EXPECT_EQ(r.FaceColor, ButtonColors[size_t(3 * c.group)]) << what;
            EXPECT_EQ(r.ForeColor, ButtonColors[size_t(3 * c.group + 1)]) << what;
            EXPECT_EQ(r.ShadowColor, ButtonColors[size_t(3 * c.group + 2)]) << what;
            EXPECT_EQ(r.BevelColor1, c.bevel1) << what;
            EXPECT_EQ(r.BevelColor2, 0) << what;
        }
    }
    // Style 0 in words: grey digits with black captions, black function keys with white
    // captions, a magenta MC key.
    EXPECT_EQ(Key(Dec, 7).FaceColor, 0x808080);
    EXPECT_EQ(Key(Dec, 7).ForeColor, 0x000000);
    EXPECT_EQ(Key(Dec, 7).ShadowColor, 0xFFFFFF);
    EXPECT_EQ(Key(Dec, 13).FaceColor, 0x000000);
    EXPECT_EQ(Key(Dec, 13).ForeColor, 0xFFFFFF);
    EXPECT_EQ(Key(Dec, 26).FaceColor, 0xFF00FF);
    EXPECT_EQ(Key(F3Bottom, 7).FaceColor, 0x808080);
    EXPECT_EQ(Key(F3Bottom, 5).FaceColor, 0x000000);
}

TEST_F(SkinFixture, ConstantLooksDoNotFollowTheButtonStyle)
{
    for (int16_t style : {int16_t(0), int16_t(5)}) {
        ApplyButtonStyle(style);
        for (int16_t skin : {int16_t(3), int16_t(4)}) {
            Apply(skin);
            for (int i = 0; i <= 28; ++i) {
                EXPECT_EQ(Key(Bar, i).FaceColor, 0xC9CA96) << skin << " " << i;
                EXPECT_EQ(Key(Bar, i).ForeColor, 0x000000) << skin << " " << i;
                EXPECT_EQ(Key(Bar, i).ShadowColor, 0xFFFFFF) << skin << " " << i;
            }
        }
        Apply(0);
        // The value item and the operator mark draw in the display's colours on the display face.
        EXPECT_EQ(Key(F0, 0).ForeColor, 0x101001);
        EXPECT_EQ(Key(F0, 0).ShadowColor, 0xFFFFFF);
        EXPECT_EQ(Key(F0, 0).Align, 1);
        EXPECT_EQ(Key(F0, 0).FontItalic, 1);
        EXPECT_EQ(Key(F0, 1).BevelColor1, 0xA6C152);
        EXPECT_EQ(Key(F0, 1).BevelColor2, 0xA6C152);
        EXPECT_EQ(Key(Memory, 0).ForeColor, 0x101001);
        // The lamps keep their unlit face and bevels; only their caption colours follow the style.
        for (auto [panel, key, group] : {std::tuple{F4Middle, 6, 10}, std::tuple{F4Angle, 4, 2},
                                         std::tuple{Time, 20, 1}}) {
            const FaceButton& lamp = Key(panel, key);
            EXPECT_EQ(lamp.FaceColor, 0x1D01) << panel;
            EXPECT_EQ(lamp.BevelColor1, 0x10080) << panel;
            EXPECT_EQ(lamp.BevelColor2, 0x10096) << panel;
            EXPECT_EQ(lamp.ForeColor, ButtonColors[size_t(3 * group + 1)]) << panel;
            EXPECT_EQ(lamp.Caption, QString()) << panel;
        }
    }
}

// ---- What the skins do besides the colours ----

TEST_F(SkinFixture, CaptionsOfTheKeypadsByBase)
{
    Apply(0);
    struct CaptionCase {
        int16_t panel;
        int key;
        const char16_t* caption;
    };
    const CaptionCase cases[] = {
        {Dec, 12, u"・"},   {Dec, 16, u"√"},   {Dec, 20, u"+/-"},  {Dec, 22, u"Ｍ-"},  {Dec, 27, u"77,秒"},
        {Dec, 28, u"FF,分"}, {Dec, 0, u"０"},   {Hex, 12, u"F"},    {Hex, 23, u"A"},    {Hex, 28, u"FF"},
        {Hex, 11, u"000"},  {Oct, 27, u"77"},  {Oct, 8, u""},      {Oct, 12, u""},     {Bin, 12, u"1111"},
        {Bin, 20, u"11"},   {Bin, 23, u"01"},  {Bin, 5, u""},      {Bin, 27, u""},     {Bin, 11, u"000"},
        {Time, 12, u"時"},  {Time, 19, u"日"}, {Time, 27, u"秒"},  {Time, 28, u"分"},  {Time, 16, u""},
        {Time, 26, u"MC"},  {F4Bottom, 4, u"LOG"}, {F4Top, 1, u"アンドゥ"}, {F3Top, 3, u"ｸﾘｯﾌﾟﾎﾞｰﾄﾞ"},
    };
    for (const CaptionCase& c : cases)
        EXPECT_EQ(Key(c.panel, c.key).Caption, QString::fromUtf16(c.caption)) << c.panel << " key " << c.key;
    for (int i = 0; i <= 28; ++i)
        EXPECT_EQ(Key(Bar, i).Caption, QString()) << i;
    for (int i : {5, 9, 14, 22, 25})
        EXPECT_EQ(Key(Memory, i).Caption, QString()) << i;
    EXPECT_EQ(Key(Memory, 3).Caption, QStringLiteral("Memory4"));
    EXPECT_EQ(Key(Memory, 19).Caption, QStringLiteral("COPY"));
    EXPECT_EQ(Key(F3Middle, 0).Caption, QString());
    EXPECT_EQ(Key(F3Middle, 2).Caption, QStringLiteral("SMALL"));
    for (int16_t p : {Bar, F0, Memory, F3Top, F4Bottom, Dec, F3Bottom})
        EXPECT_EQ(Key(p, 1).FontName, ButtonFont) << p;
}

TEST_F(SkinFixture, KeypadSkinsAloneLeaveTheTimeKeypadsVisibility)
{
    SwitchBase(ModeOct);
    ASSERT_FALSE(w->ImgButton_F1[8].Visible());
    int16_t skin = 3;
    for (auto* keypad : {SkinKeypad_Bin, SkinKeypad_Oct, SkinKeypad_Dec, SkinKeypad_Hex, SkinKeypad_Time})
        keypad(skin);
    // The time keypad ran last: only key 11 is hidden, keys 8 and 9 are visible in OCT.
    for (int i = 0; i <= 28; ++i)
        EXPECT_EQ(w->ImgButton_F1[i].Visible(), i != 11) << i;
    // The whole skin application lays the octal keypad out after them.
    Apply(3);
    EXPECT_FALSE(w->ImgButton_F1[8].Visible());
    EXPECT_FALSE(w->ImgButton_F1[9].Visible());
    EXPECT_TRUE(w->ImgButton_F1[27].Visible());

    // The decimal definition hides 27 and 28 with their Tags as captions; the binary one changes
    // no key's visibility.
    SkinKeypad_Dec(skin);
    EXPECT_FALSE(w->ImgButton_F1[27].Visible());
    EXPECT_FALSE(w->ImgButton_F1[28].Visible());
    EXPECT_TRUE(w->ImgButton_F1[11].Visible());
    w->ImgButton_F1[5].SetVisible(false);
    std::vector<bool> before;
    for (int i = 0; i <= 28; ++i)
        before.push_back(w->ImgButton_F1[i].Visible());
    SkinKeypad_Bin(skin);
    for (int i = 0; i <= 28; ++i)
        EXPECT_EQ(w->ImgButton_F1[i].Visible(), before[size_t(i)]) << i;
}

TEST_F(SkinFixture, SideEffectsOnVisibilityIconsIndentsAndState)
{
    // State that other parts of the program wrote before the skin changes.
    w->ImgButton_F0[5].SetVisible(true);
    w->ImgButton_F0[6].SetVisible(true);
    for (int i = 0; i <= 4; ++i)
        Key(F3Bottom, i).Caption = QStringLiteral("TOTAL");
    Key(F3Bottom, 13).Caption = QStringLiteral(",");
    Key(Memory, 5).Indent = 3;
    Key(Memory, 12).Indent = 0;
    Key(F3Top, 1).Pressed = 1;
    SetLampState(Key(F4Middle, 7), 1);
    SetLampState(Key(F4Angle, 3), 1);
    Key(F3Middle, 3).Transparent = 0;

    for (int16_t skin : {int16_t(1), int16_t(8)}) {
        Apply(skin);
        EXPECT_FALSE(w->ImgButton_F0[5].Visible());
        EXPECT_FALSE(w->ImgButton_F0[6].Visible());
        // Editor keys: the link keys lose their marks, the separator gets ";", three keys show
        // icons in place of captions.
        for (int i = 0; i <= 4; ++i)
            EXPECT_EQ(Key(F3Bottom, i).Caption, QString()) << i;
        EXPECT_EQ(Key(F3Bottom, 13).Caption, QStringLiteral(";"));
        EXPECT_EQ(Key(F3Bottom, 7).Caption, QStringLiteral("▲"));
        EXPECT_EQ(Key(F3Bottom, 8).Caption, QStringLiteral("▼"));
        EXPECT_EQ(Key(F3Bottom, 5).Caption, QStringLiteral("CLEAR"));
        const std::pair<int, platform::Image*> icons[] = {{9, &w->Img_F3_Left}, {10, &w->Img_F3_Right},
                                                           {14, &w->Img_F3_Enter}};
        for (auto [key, icon] : icons) {
            EXPECT_EQ(Key(F3Bottom, key).Caption, QString()) << key;
            EXPECT_EQ(Key(F3Bottom, key).IconMode, -1) << key;
            EXPECT_EQ(Key(F3Bottom, key).Icon, icon) << key;
        }
        EXPECT_EQ(Key(F3Bottom, 8).IconMode, 0);
        // Check marks are indented; other keys keep their indent.
        for (int i = 10; i <= 14; ++i)
            EXPECT_EQ(Key(Memory, i).Indent, 1) << i;
        EXPECT_EQ(Key(Memory, 5).Indent, 3);
        // The clipboard title shows its panel's background.
        EXPECT_EQ(Key(F3Middle, 3).Transparent, 1);
        EXPECT_EQ(Key(F3Middle, 3).Parent, static_cast<platform::UiObject*>(&w->Frame3_Middle));
        EXPECT_EQ(Key(F3Middle, 2).Transparent, 0);
        // A pressed tab stays pressed; lit lamps go out.
        EXPECT_EQ(Key(F3Top, 1).Pressed, 1);
        EXPECT_EQ(Key(F4Middle, 7).FaceColor, 0x1D01);
        EXPECT_EQ(Key(F4Angle, 3).FaceColor, 0x1D01);
        // Skin 1 gives the base keys and their lamps caption sizes of their own.
        EXPECT_EQ(Key(F4Middle, 2).FontSize, skin == 1 ? 15 : 0);
        EXPECT_EQ(Key(F4Middle, 8).FontSize, skin == 1 ? 13 : 0);
        EXPECT_EQ(Key(F4Bottom, 6).FontSize, 0);
        EXPECT_EQ(Key(Hex, 6).FontSize, 0);  // the keypad not shown keeps the skin's size
    }
}

// A skin change in another base: the records of every keypad are written, and the keypad of the
// current base is laid out and painted from its own.
TEST_F(SkinFixture, ChangingTheSkinInHexShowsTheHexKeypad)
{
    SwitchBase(ModeHex);
    Apply(6);
    EXPECT_EQ(QxSkin, 6);
    EXPECT_EQ(Panel(Hex).FaceColor, 0x060446);
    EXPECT_EQ(Key(Hex, 12).Caption, QStringLiteral("F"));
    for (int i = 0; i <= 28; ++i) {
        EXPECT_EQ(w->ImgButton_F1[i].Visible(), i != 11 && i != 27) << i;
        if (i != 11 && i != 27) {
            EXPECT_FALSE(w->ImgButton_F1[i].Picture().IsNull()) << i;
        }
    }
}

}  // namespace
