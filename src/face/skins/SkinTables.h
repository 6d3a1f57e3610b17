#pragma once
// The building blocks of the skin tables and the few routines that apply them. Every panel's
// skins are one table (the panel's face colour per skin, its picture files, and one look per key
// class) and one small routine that applies the table for the skin being run.
//
// Colours are stored exactly as the tables give them (32-bit values as the key records hold
// them); the painter turns them into pixels.
#include <QString>
#include <array>
#include <cstdint>
#include <span>

#include "face/engine/FaceButton.h"
#include "mainwin/N_ZolveCalc.h"

namespace skins {

// A colour of a skin table: a ButtonColors entry, taken as it stands when the skin runs, or a
// constant.
struct SkinColour {
    int16_t entry = -1;
    int32_t value = 0;
    int32_t Resolve() const;
};
constexpr SkinColour BC(int16_t entry) { return {entry, 0}; }
constexpr SkinColour Fixed(int32_t value) { return {-1, value}; }

// A gradient offset, (c + plus) × factor + add, where c is the contrast term 100 − Contrast.
struct Offset {
    int32_t plus = 0;
    int32_t factor = 1;
    int32_t add = 0;
    int32_t Of(int16_t c) const { return (c + plus) * factor + add; }
};
// c × factor.
constexpr Offset C(int32_t factor = 1) { return {0, factor, 0}; }
// (c + 50) × factor: most keys in skin 1.
constexpr Offset C50(int32_t factor = 1) { return {50, factor, 0}; }
// A constant offset, whatever the contrast.
constexpr Offset Constant(int32_t value) { return {0, 0, value}; }

// The caption marker of a key look that takes the key's Tag text.
inline constexpr const char16_t* kTag = nullptr;

// Everything a skin writes into one key record, for skin 1 and for every other skin.
struct KeyLook {
    const char16_t* caption = kTag;  // kTag: the key's Tag text
    SkinColour face{}, fore{}, shadow{};
    int32_t bevel1 = 0xFFFFFF;
    int32_t bevel2 = 0x000000;
    Offset offset = C();
    Offset offsetSkin1 = C50();
    int16_t style = 5;
    int16_t styleSkin1 = 1;
    int32_t fontSize = 0;
    int32_t fontSizeSkin1 = 0;
    int16_t align = 2;
    int16_t bold = 1;
    int16_t italic = 0;
    // What some panels add to the record or the control.
    bool hide = false;                               // the key control is made invisible
    int16_t indent = -1;                             // 0 or more: stored as the key's Indent
    bool transparent = false;                        // shows its panel's background
    platform::Image N_ZolveCalc::* icon = nullptr;   // drawn in place of a caption
};

// A panel's picture: its own file in its own holder and, for the side panels and the keypads,
// the partner file tried in the partner's holder when a picture skin finds no picture of its own.
struct PanelPicture {
    const char16_t* file = nullptr;
    platform::Image N_ZolveCalc::* holder = nullptr;
    const char16_t* partnerFile = nullptr;
    platform::Image N_ZolveCalc::* partnerHolder = nullptr;
};

// A panel's background record per skin.
struct PanelLook {
    std::array<int32_t, 10> face{};  // FaceColor of skins 0 to 9
    int32_t factor = 10;             // the offset c × factor (+ 500 in skin 1)
    int16_t style = 5;
    int16_t styleSkin1 = 1;
    int16_t bevelWidth = 0;
    int32_t bevel1 = 0xFFFFFF;
};

// Everything a panel's skins write: its background per skin, its picture, its keys (key i takes
// the look classes[classOf[i]]) and, in the memory panel, a picture of one key.
struct PanelSkin {
    platform::PictureBox N_ZolveCalc::* frame = nullptr;
    int16_t panel = 0;  // the records: PanelBack and PanelKeys of FacePanels
    PanelLook look{};
    PanelPicture picture{};
    platform::ControlArray<platform::Image> N_ZolveCalc::* keys = nullptr;
    std::span<const KeyLook> classes{};
    std::span<const uint8_t> classOf{};
    int16_t pictureKey = -1;  // 0 or more: this key's record gets keyPicture
    PanelPicture keyPicture{};
};

// One run of a skin definition: the live skinned window, the definition chosen for the skin
// number and the contrast term. A run without a skinned window does nothing.
struct SkinRun {
    explicit SkinRun(int16_t skin);
    N_ZolveCalc* window = nullptr;
    int16_t definition = 0;
    int16_t c = 0;
    explicit operator bool() const { return window != nullptr; }
    // Skins 3 to 9 take pictures; 0 to 2 clear them.
    int16_t PictureFlag() const { return definition >= 3 ? 1 : 0; }
};

// Fills the panel's background record from its look and loads (or clears) its picture, trying
// the partner's picture in a picture skin that finds none of its own.
void FillPanel(const SkinRun& run, platform::Control& frame, FaceButton& record, const PanelLook& look,
               const PanelPicture& picture);
// Fills one key record from a look (and hides the control, sets its indent, transparency or
// icon where the look asks).
void FillKey(const SkinRun& run, platform::Image& control, FaceButton& record, const KeyLook& look,
             platform::UiObject* panelFrame);
// Fills keys 0 to classOf.size() - 1 of a key array, key i with the look classes[classOf[i]].
void FillKeys(const SkinRun& run, platform::ControlArray<platform::Image>& controls, PanelKeyArray& records,
              std::span<const KeyLook> classes, std::span<const uint8_t> classOf, platform::UiObject* panelFrame);
// Runs the definition of a skin number on a panel: the background, the pictures, the keys.
void ApplyPanelSkin(int16_t skin, const PanelSkin& table);

}  // namespace skins
