// The skins of the five keypads (one set of 29 keys on Frame1_Calc, one record set per base) and
// of the editor-key panel Frame3_Bottom.
#include "common/Settings.h"
#include "face/skins/FaceSkins.h"
#include "face/skins/SkinTables.h"

using namespace skins;

namespace {

using W = N_ZolveCalc;

// ---- Keypads ----

// The colour classes of the keypad keys: digit (group 1), function (group 2), clear (group 6)
// and the unlit lamp of the time keypad.
enum KeyClass : uint8_t { Digit, Function, Clear, Lamp };
constexpr KeyLook kKeypadClasses[] = {
    {.face = BC(3), .fore = BC(4), .shadow = BC(5)},
    {.face = BC(6), .fore = BC(7), .shadow = BC(8), .bevel1 = 0xE0E0E0},
    {.face = BC(18), .fore = BC(19), .shadow = BC(20), .bevel1 = 0xE0E0E0},
    {.face = Fixed(0x1D01), .fore = BC(4), .shadow = BC(5), .bevel1 = 0x10080, .bevel2 = 0x10096,
     .offset = Constant(30), .offsetSkin1 = Constant(30)},
};

// One key of a keypad: the caption it takes (kTag: its whole Tag text), its colour class and
// whether the keypad hides it.
struct KeypadKey {
    const char16_t* caption;
    KeyClass kind;
    bool hidden = false;
};
constexpr KeypadKey Tag(KeyClass kind) { return {kTag, kind}; }
constexpr KeypadKey Text(const char16_t* caption, KeyClass kind) { return {caption, kind}; }
constexpr KeypadKey Hidden(KeypadKey key) { return {key.caption, key.kind, true}; }
constexpr KeypadKey Unused() { return {u"", Digit}; }

using KeypadTable = std::array<KeypadKey, 29>;

// Keys 0-9 the digits, 10 "00", 11 "000", 12 "・,F,時,1111", 13 "＝", 14 "×", 15 "÷",
// 16 "√,D,L-4,111", 17 "＋", 18 "－", 19 "％,E,日,0000", 20 "+/-,C,L-3,11", 21 "BK",
// 22 "Ｍ-,B,L-2,10", 23 "Ｍ+,A,L-1,01", 24 "DC", 25 "MENU", 26 "MC", 27 "77,秒", 28 "FF,分".
constexpr KeypadTable kDecKeys = {
    Tag(Digit), Tag(Digit), Tag(Digit), Tag(Digit), Tag(Digit), Tag(Digit), Tag(Digit), Tag(Digit),
    Tag(Digit), Tag(Digit), Tag(Digit), Tag(Digit),
    Text(u"・", Function), Tag(Function), Tag(Function), Tag(Function), Text(u"√", Function),
    Tag(Function), Tag(Function), Text(u"％", Function), Text(u"+/-", Function), Tag(Function),
    Text(u"Ｍ-", Function), Text(u"Ｍ+", Function), Tag(Function), Tag(Function), Tag(Clear),
    Hidden(Tag(Digit)), Hidden(Tag(Digit)),
};
constexpr KeypadTable kHexKeys = {
    Tag(Digit), Tag(Digit), Tag(Digit), Tag(Digit), Tag(Digit), Tag(Digit), Tag(Digit), Tag(Digit),
    Tag(Digit), Tag(Digit), Tag(Digit), Hidden(Tag(Digit)),
    Text(u"F", Digit), Tag(Function), Tag(Function), Tag(Function), Text(u"D", Digit),
    Tag(Function), Tag(Function), Text(u"E", Digit), Text(u"C", Digit), Tag(Function),
    Text(u"B", Digit), Text(u"A", Digit), Tag(Function), Tag(Function), Tag(Clear),
    Hidden(Tag(Digit)), Text(u"FF", Digit),
};
constexpr KeypadTable kOctKeys = {
    Tag(Digit), Tag(Digit), Tag(Digit), Tag(Digit), Tag(Digit), Tag(Digit), Tag(Digit), Tag(Digit),
    Hidden(Unused()), Hidden(Unused()), Tag(Digit), Hidden(Unused()),
    Hidden(Unused()), Tag(Function), Tag(Function), Tag(Function), Hidden(Unused()),
    Tag(Function), Tag(Function), Hidden(Unused()), Hidden(Unused()), Tag(Function),
    Hidden(Unused()), Hidden(Unused()), Tag(Function), Tag(Function), Tag(Clear),
    Text(u"77", Digit), Hidden(Unused()),
};
// The binary keypad leaves the visibility of its keys to its layout; the keys it does not use
// have no caption.
constexpr KeypadTable kBinKeys = {
    Tag(Digit), Tag(Digit), Unused(), Unused(), Unused(), Unused(), Unused(), Unused(),
    Unused(), Unused(), Tag(Digit), Tag(Digit),
    Text(u"1111", Digit), Tag(Function), Tag(Function), Tag(Function), Text(u"111", Digit),
    Tag(Function), Tag(Function), Text(u"0000", Digit), Text(u"11", Digit), Tag(Function),
    Text(u"10", Digit), Text(u"01", Digit), Tag(Function), Tag(Function), Tag(Clear),
    Unused(), Unused(),
};
// Keys 16, 20, 22 and 23 are the lamps of the time units.
constexpr KeypadTable kTimeKeys = {
    Tag(Digit), Tag(Digit), Tag(Digit), Tag(Digit), Tag(Digit), Tag(Digit), Tag(Digit), Tag(Digit),
    Tag(Digit), Tag(Digit), Tag(Digit), Hidden(Tag(Digit)),
    Text(u"時", Function), Tag(Function), Tag(Function), Tag(Function), Text(u"", Lamp),
    Tag(Function), Tag(Function), Text(u"日", Function), Text(u"", Lamp), Tag(Function),
    Text(u"", Lamp), Text(u"", Lamp), Tag(Function), Tag(Function), Tag(Clear),
    Text(u"秒", Function), Text(u"分", Function),
};

// The DEC keypad's picture, which the other keypads borrow when their own is missing.
constexpr const char16_t* kDecFile = u"Qx_Dec.jpg";

struct KeypadSkin {
    int16_t panel;                   // the keypad's records (FacePanels::Bin ... Time)
    std::array<int32_t, 10> face;    // background colour per skin
    PanelPicture picture;
    const KeypadTable* keys;
    bool showsKeys;                  // shows every key before hiding its hidden ones
};

constexpr KeypadSkin kBinSkin = {
    FacePanels::Bin,
    {0xA549E0, 0xA5E06C, 0x000000, 0x61543B, 0xA549E0, 0xBC7B1B, 0x060446, 0x6F7291, 0xBC7B1B, 0x183667},
    {u"Qx_Bin.jpg", &W::ImgFrame1_Bin, kDecFile, &W::ImgFrame1_Dec},
    &kBinKeys,
    false,
};
constexpr KeypadSkin kOctSkin = {
    FacePanels::Oct,
    {0x2CE0D1, 0xA5E06C, 0x000000, 0x8A451B, 0x2CE0D1, 0xBC7B1B, 0x060446, 0x6F7291, 0xBC7B1B, 0x183667},
    {u"Qx_Oct.jpg", &W::ImgFrame1_Oct, kDecFile, &W::ImgFrame1_Dec},
    &kOctKeys,
    true,
};
constexpr KeypadSkin kDecSkin = {
    FacePanels::Dec,
    {0xA5E06C, 0xA5E06C, 0x000000, 0x319C1F, 0xA5E06C, 0xBC7B1B, 0x060446, 0x6F7291, 0xBC7B1B, 0x183667},
    {kDecFile, &W::ImgFrame1_Dec},
    &kDecKeys,
    true,
};
constexpr KeypadSkin kHexSkin = {
    FacePanels::Hex,
    {0xF374CE, 0xA5E06C, 0x000000, 0x46637F, 0xF374CE, 0xBC7B1B, 0x060446, 0x6F7291, 0xBC7B1B, 0x183667},
    {u"Qx_Hex.jpg", &W::ImgFrame1_Hex, kDecFile, &W::ImgFrame1_Dec},
    &kHexKeys,
    true,
};
constexpr KeypadSkin kTimeSkin = {
    FacePanels::Time,
    {0x2F70DF, 0xA5E06C, 0x000000, 0xA10000, 0x2F70DF, 0xBC7B1B, 0x060446, 0x6F7291, 0xBC7B1B, 0x183667},
    {u"Qx_Time.jpg", &W::ImgFrame1_Time, kDecFile, &W::ImgFrame1_Dec},
    &kTimeKeys,
    true,
};

void SkinKeypad(int16_t skin, const KeypadSkin& keypad)
{
    const SkinRun run(skin);
    if (!run)
        return;
    N_ZolveCalc& w = *run.window;
    PanelLook look;
    look.face = keypad.face;
    FillPanel(run, w.Frame1_Calc, PanelBack[size_t(keypad.panel)], look, keypad.picture);
    PanelKeyArray& records = PanelKeys[size_t(keypad.panel)];
    for (int i = 0; i <= 28; ++i) {
        platform::Image& control = w.ImgButton_F1[i];
        if (keypad.showsKeys)
            control.SetVisible(true);
        const KeypadKey& key = (*keypad.keys)[size_t(i)];
        KeyLook keyLook = kKeypadClasses[key.kind];
        keyLook.caption = key.caption;
        keyLook.hide = key.hidden;
        FillKey(run, control, records[size_t(i)], keyLook, &w.Frame1_Calc);
    }
}

// ---- Editor keys Frame3_Bottom ----

constexpr KeyLook kF3BottomKeys[] = {
    // Editor keys: CLEAR, CHANGE, the brackets and the separator show their Tag.
    {.face = BC(6), .fore = BC(7), .shadow = BC(8), .bevel1 = 0xE0E0E0},
    // The link keys, whose marks come from the memory links.
    {.caption = u"", .face = BC(6), .fore = BC(7), .shadow = BC(8), .bevel1 = 0xE0E0E0},
    // Enter, drawn as its icon.
    {.caption = u"", .face = BC(6), .fore = BC(7), .shadow = BC(8), .bevel1 = 0xE0E0E0, .icon = &W::Img_F3_Enter},
    // Cursor keys: up and down with their captions, left and right as icons.
    {.face = BC(9), .fore = BC(10), .shadow = BC(11)},
    {.caption = u"", .face = BC(9), .fore = BC(10), .shadow = BC(11), .icon = &W::Img_F3_Left},
    {.caption = u"", .face = BC(9), .fore = BC(10), .shadow = BC(11), .icon = &W::Img_F3_Right},
};
constexpr uint8_t kF3BottomKeyClasses[15] = {1, 1, 1, 1, 1, 0, 0, 3, 3, 4, 5, 0, 0, 0, 2};
constexpr PanelSkin kF3BottomSkin = {
    .frame = &W::Frame3_Bottom,
    .panel = FacePanels::F3Bottom,
    .look = {
        .face = {0xA5E06C, 0xA5E06C, 0x000000, 0x319C1F, 0xA5E06C, 0x6D634A, 0x060446, 0xB78C69, 0x5E311B, 0x9CB5EF},
    },
    .picture = {u"Qx_Left_Bottom.jpg", &W::ImgFrame3_Bottom, u"Qx_Right_Bottom.jpg", &W::ImgFrame4_Bottom},
    .keys = &W::ImgButton_F3_Bottom,
    .classes = kF3BottomKeys,
    .classOf = kF3BottomKeyClasses,
};

}  // namespace

void SkinKeypad_Bin(int16_t& skin) { SkinKeypad(skin, kBinSkin); }
void SkinKeypad_Oct(int16_t& skin) { SkinKeypad(skin, kOctSkin); }
void SkinKeypad_Dec(int16_t& skin) { SkinKeypad(skin, kDecSkin); }
void SkinKeypad_Hex(int16_t& skin) { SkinKeypad(skin, kHexSkin); }
void SkinKeypad_Time(int16_t& skin) { SkinKeypad(skin, kTimeSkin); }

void SkinPanel_F3Bottom(int16_t& skin) { ApplyPanelSkin(skin, kF3BottomSkin); }
