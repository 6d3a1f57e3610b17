// The skins of the bar cells, the display panel, the memory panel and the side panels.
//
// Each panel: its background per skin (face colour, picture file and partner), the looks of its
// key classes and the class of each key, gathered in one PanelSkin table that the panel's entry
// routine applies for the skin asked. In the key looks, offset is the gradient offset of skins 0
// and 2 to 9 and offsetSkin1 that of skin 1.
#include "common/Settings.h"
#include "face/skins/FaceSkins.h"
#include "face/skins/SkinTables.h"

using namespace skins;

namespace {

using W = N_ZolveCalc;

// The caption colour that makes the painter draw the caption in the display's colours.
constexpr int32_t kDisplayColours = 0x101001;
// The unlit lamp.
constexpr int32_t kLampFace = 0x1D01;
constexpr int32_t kLampBevel1 = 0x10080;
constexpr int32_t kLampBevel2 = 0x10096;

// ---- Bar cells: no panel record, no picture, no caption ----

// The looks of a strip and of a square, in the colours of key group 3 or, in skins 3 and 4, in
// constant colours.
constexpr KeyLook kBarLooks[] = {
    {.caption = u"", .face = BC(9), .fore = BC(10), .shadow = BC(11), .offset = C(20), .offsetSkin1 = C(), .bold = 0},
    {.caption = u"", .face = BC(9), .fore = BC(10), .shadow = BC(11), .offset = C(), .offsetSkin1 = C(), .bold = 0},
    {.caption = u"", .face = Fixed(0xC9CA96), .fore = Fixed(0x000000), .shadow = Fixed(0xFFFFFF), .offset = C(20),
     .bold = 0},
    {.caption = u"", .face = Fixed(0xC9CA96), .fore = Fixed(0x000000), .shadow = Fixed(0xFFFFFF), .offset = C(),
     .bold = 0},
};
// 0 strip, 1 square (cells 4, 6, 12, 14, 16, 18, 24 and 26: the corners and junctions).
constexpr uint8_t kBarShapes[29] = {0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 1, 0, 1,
                                    0, 1, 0, 1, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0};
constexpr uint8_t kBarConstantShapes[29] = {2, 2, 2, 2, 3, 2, 3, 2, 2, 2, 2, 2, 3, 2, 3,
                                            2, 3, 2, 3, 2, 2, 2, 2, 2, 3, 2, 3, 2, 2};

// ---- Display panel Frame0 ----

// The value item, the operator mark, OFF, PASTE and COPY, and the two cells no skin shows.
constexpr KeyLook kF0Keys[] = {
    {.face = Fixed(0xFAF9BB), .fore = Fixed(kDisplayColours), .shadow = BC(11), .bevel1 = 0xA6C152,
     .bevel2 = 0xA6C152, .offset = C(30), .offsetSkin1 = C50(30), .styleSkin1 = 5, .fontSize = 30,
     .fontSizeSkin1 = 30, .align = 1, .italic = 1},
    {.caption = u"", .face = Fixed(0xFAF9BB), .fore = BC(10), .shadow = BC(11), .bevel1 = 0xA6C152,
     .bevel2 = 0xA6C152, .styleSkin1 = 5, .fontSize = 30, .fontSizeSkin1 = 30},
    {.face = BC(12), .fore = BC(13), .shadow = BC(14), .styleSkin1 = 5, .fontSize = 30, .fontSizeSkin1 = 30},
    {.face = BC(15), .fore = BC(16), .shadow = BC(17), .styleSkin1 = 5, .fontSize = 30, .fontSizeSkin1 = 30},
    {.caption = u"", .face = Fixed(0xFAF9BB), .fore = BC(10), .shadow = BC(11), .bevel1 = 0xA6C152,
     .bevel2 = 0xA6C152, .styleSkin1 = 5, .fontSize = 30, .fontSizeSkin1 = 30, .hide = true},
};
constexpr uint8_t kF0KeyClasses[7] = {0, 1, 2, 3, 3, 4, 4};
constexpr PanelSkin kF0Skin = {
    .frame = &W::Frame0,
    .panel = FacePanels::F0,
    .look = {
        .face = {0x8E898D, 0x8E898D, 0x8E898D, 0x8E898D, 0x8E898D, 0x8E898D, 0x8E898D, 0xB78C69, 0xBC7B1B, 0x183667},
        .factor = 30,
        .style = 1,
        .styleSkin1 = 1,
        .bevelWidth = 1,
        .bevel1 = 0xE0E0E0,
    },
    .picture = {u"Qx_Center_Middle.jpg", &W::ImgFrame0},
    .keys = &W::ImgButton_F0,
    .classes = kF0Keys,
    .classOf = kF0KeyClasses,
};

// ---- Memory panel Frame1_Memory ----

constexpr KeyLook kMemoryKeys[] = {
    // The five rows, in the display's colours.
    {.face = BC(0), .fore = Fixed(kDisplayColours), .shadow = BC(2), .offset = C(5)},
    // Operator marks, check marks (drawn a pixel further right), the command keys.
    {.caption = u"", .face = BC(6), .fore = BC(7), .shadow = BC(8), .bevel1 = 0xE0E0E0},
    {.caption = u"", .face = BC(6), .fore = BC(7), .shadow = BC(8), .bevel1 = 0xE0E0E0, .indent = 1},
    {.face = BC(6), .fore = BC(7), .shadow = BC(8), .bevel1 = 0xE0E0E0},
    // The band, and the keyboard-focus frames of the rows, the check and the operator columns.
    {.caption = u"", .face = Fixed(0x2D659E), .fore = BC(1), .shadow = BC(2), .offset = Constant(500),
     .offsetSkin1 = Constant(500)},
    {.caption = u"", .face = Fixed(0x02FEFF), .fore = BC(1), .shadow = BC(2)},
    {.caption = u"", .face = Fixed(0x02FF02), .fore = BC(1), .shadow = BC(2)},
    {.caption = u"", .face = Fixed(0xFD0304), .fore = BC(1), .shadow = BC(2)},
};
constexpr uint8_t kMemoryKeyClasses[26] = {0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 2, 2, 2,
                                           2, 2, 3, 3, 3, 3, 3, 3, 3, 4, 5, 6, 7};
constexpr PanelSkin kMemorySkin = {
    .frame = &W::Frame1_Memory,
    .panel = FacePanels::Memory,
    .look = {
        .face = {0xE3E84D, 0xE3E84D, 0x000000, 0xBBA33C, 0xE3E84D, 0x315F01, 0x864A80, 0x6F7291, 0xBC7B1B, 0x71B0FF},
    },
    .picture = {u"Qx_Center_Bottom.jpg", &W::ImgFrame1_Memory},
    .keys = &W::ImgButton_F1_Memory,
    .classes = kMemoryKeys,
    .classOf = kMemoryKeyClasses,
    // The band of the selected row has a picture of its own.
    .pictureKey = 22,
    .keyPicture = {u"Qx_CursorBar.jpg", &W::ImgCursorBar},
};

// ---- Editor tabs Frame3_Top ----

constexpr KeyLook kF3TopKeys[] = {{.face = BC(27), .fore = BC(28), .shadow = BC(29)}};
constexpr uint8_t kF3TopKeyClasses[5] = {0, 0, 0, 0, 0};
constexpr PanelSkin kF3TopSkin = {
    .frame = &W::Frame3_Top,
    .panel = FacePanels::F3Top,
    .look = {
        .face = {0xA5E06C, 0xA5E06C, 0x000000, 0x319C1F, 0x519E79, 0x6D634A, 0x060446, 0xB78C69, 0x5E311B, 0x9CB5EF},
    },
    .picture = {u"Qx_Left_Top.jpg", &W::ImgFrame3_Top, u"Qx_Right_Top.jpg", &W::ImgFrame4_Top},
    .keys = &W::ImgButton_F3_Top,
    .classes = kF3TopKeys,
    .classOf = kF3TopKeyClasses,
};

// ---- Clipboard panel Frame3_Middle ----

constexpr KeyLook kF3MiddleKeys[] = {
    // The settings key shows no caption.
    {.caption = u"", .face = BC(9), .fore = BC(10), .shadow = BC(11)},
    // VALUE and SMALL.
    {.face = BC(6), .fore = BC(7), .shadow = BC(8), .bevel1 = 0xE0E0E0},
    // The title, drawn on the panel's own background.
    {.face = BC(9), .fore = BC(10), .shadow = BC(11), .transparent = true},
};
constexpr uint8_t kF3MiddleKeyClasses[4] = {0, 1, 1, 2};
constexpr PanelSkin kF3MiddleSkin = {
    .frame = &W::Frame3_Middle,
    .panel = FacePanels::F3Middle,
    .look = {
        .face = {0x3C8CAF, 0xA549E0, 0x000000, 0xA549E0, 0x3C8CAF, 0x315F01, 0x864A80, 0xB78C69, 0x5E311B, 0x71B0FF},
    },
    .picture = {u"Qx_Left_Middle.jpg", &W::ImgFrame3_Middle, u"Qx_Right_Middle.jpg", &W::ImgFrame4_Middle},
    .keys = &W::ImgButton_F3_Middle,
    .classes = kF3MiddleKeys,
    .classOf = kF3MiddleKeyClasses,
};

// ---- Angle panel Frame4_Angle ----

constexpr KeyLook kF4AngleKeys[] = {
    {.face = BC(6), .fore = BC(7), .shadow = BC(8)},
    // The lamps of DEG, RAD and GRAD, unlit.
    {.caption = u"", .face = Fixed(kLampFace), .fore = BC(7), .shadow = BC(8), .bevel1 = kLampBevel1,
     .bevel2 = kLampBevel2, .offset = Constant(30), .offsetSkin1 = Constant(30)},
};
constexpr uint8_t kF4AngleKeyClasses[6] = {0, 0, 0, 1, 1, 1};
constexpr PanelSkin kF4AngleSkin = {
    .frame = &W::Frame4_Angle,
    .panel = FacePanels::F4Angle,
    .look = {
        .face = {0x3C8CAF, 0x3C8CAF, 0x3C8CAF, 0x4C9FE6, 0x4C9FE6, 0x038084, 0x038084, 0x038084, 0x3C8CAF, 0x4C9FE6},
    },
    .picture = {u"Qx_Angle.jpg", &W::ImgFrame4_Angle},
    .keys = &W::ImgButton_F4_Angle,
    .classes = kF4AngleKeys,
    .classOf = kF4AngleKeyClasses,
};

// ---- Clear-and-undo panel Frame4_Top ----

// Both keys add 50 to the contrast term in every skin.
constexpr KeyLook kF4TopKeys[] = {
    {.face = BC(21), .fore = BC(22), .shadow = BC(23), .offset = C50()},
    {.face = BC(24), .fore = BC(25), .shadow = BC(26), .offset = C50()},
};
constexpr uint8_t kF4TopKeyClasses[2] = {0, 1};
constexpr PanelSkin kF4TopSkin = {
    .frame = &W::Frame4_Top,
    .panel = FacePanels::F4Top,
    .look = {
        .face = {0xA5E06C, 0xA5E06C, 0x000000, 0x319C1F, 0x519E79, 0x6D634A, 0x060446, 0xB78C69, 0x5E311B, 0x9CB5EF},
    },
    .picture = {u"Qx_Right_Top.jpg", &W::ImgFrame4_Top, u"Qx_Left_Top.jpg", &W::ImgFrame3_Top},
    .keys = &W::ImgButton_F4_Top,
    .classes = kF4TopKeys,
    .classOf = kF4TopKeyClasses,
};

// ---- Base keys and lamps Frame4_Middle ----

constexpr KeyLook kF4MiddleKeys[] = {
    {.face = BC(30), .fore = BC(31), .shadow = BC(32), .fontSizeSkin1 = 15},
    // The lamps above the base keys, unlit.
    {.caption = u"", .face = Fixed(kLampFace), .fore = BC(31), .shadow = BC(32), .bevel1 = kLampBevel1,
     .bevel2 = kLampBevel2, .offset = Constant(30), .offsetSkin1 = Constant(30), .fontSizeSkin1 = 13},
};
constexpr uint8_t kF4MiddleKeyClasses[10] = {0, 0, 0, 0, 0, 1, 1, 1, 1, 1};
constexpr PanelSkin kF4MiddleSkin = {
    .frame = &W::Frame4_Middle,
    .panel = FacePanels::F4Middle,
    .look = {
        .face = {0x3C8CAF, 0xA549E0, 0x000000, 0xA549E0, 0x3C8CAF, 0x315F01, 0x864A80, 0xB78C69, 0x5E311B, 0x71B0FF},
    },
    .picture = {u"Qx_Right_Middle.jpg", &W::ImgFrame4_Middle, u"Qx_Left_Middle.jpg", &W::ImgFrame3_Middle},
    .keys = &W::ImgButton_F4_Middle,
    .classes = kF4MiddleKeys,
    .classOf = kF4MiddleKeyClasses,
};

// ---- Function keys Frame4_Bottom ----

constexpr KeyLook kF4BottomKeys[] = {
    // The powers, π, the tax and the shift keys.
    {.face = BC(6), .fore = BC(7), .shadow = BC(8), .bevel1 = 0xE0E0E0},
    // The five function keys.
    {.face = BC(9), .fore = BC(10), .shadow = BC(11)},
};
constexpr uint8_t kF4BottomKeyClasses[15] = {0, 0, 0, 0, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0};
constexpr PanelSkin kF4BottomSkin = {
    .frame = &W::Frame4_Bottom,
    .panel = FacePanels::F4Bottom,
    .look = {
        .face = {0xA5E06C, 0xA5E06C, 0x000000, 0x319C1F, 0xA5E06C, 0x6D634A, 0x060446, 0xB78C69, 0x5E311B, 0x9CB5EF},
    },
    .picture = {u"Qx_Right_Bottom.jpg", &W::ImgFrame4_Bottom, u"Qx_Left_Bottom.jpg", &W::ImgFrame3_Bottom},
    .keys = &W::ImgButton_F4_Bottom,
    .classes = kF4BottomKeys,
    .classOf = kF4BottomKeyClasses,
};


}  // namespace

void SkinPanel_Bar(int16_t& skin)
{
    const SkinRun run(skin);
    if (!run)
        return;
    const bool constantColours = run.definition == 3 || run.definition == 4;
    FillKeys(run, run.window->ImgButton_Bar, PanelKeys[FacePanels::Bar], kBarLooks,
             constantColours ? kBarConstantShapes : kBarShapes, &run.window->Frame_N_ZolveCalc);
}

void SkinPanel_F0(int16_t& skin) { ApplyPanelSkin(skin, kF0Skin); }
void SkinPanel_Memory(int16_t& skin) { ApplyPanelSkin(skin, kMemorySkin); }
void SkinPanel_F3Top(int16_t& skin) { ApplyPanelSkin(skin, kF3TopSkin); }
void SkinPanel_F3Middle(int16_t& skin) { ApplyPanelSkin(skin, kF3MiddleSkin); }
void SkinPanel_F4Angle(int16_t& skin) { ApplyPanelSkin(skin, kF4AngleSkin); }
void SkinPanel_F4Top(int16_t& skin) { ApplyPanelSkin(skin, kF4TopSkin); }
void SkinPanel_F4Middle(int16_t& skin) { ApplyPanelSkin(skin, kF4MiddleSkin); }
void SkinPanel_F4Bottom(int16_t& skin) { ApplyPanelSkin(skin, kF4BottomSkin); }
