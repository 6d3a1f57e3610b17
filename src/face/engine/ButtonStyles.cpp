/*
 * Turns a style number into the colours, font and margin that the skinned face's keys are drawn
 * with, and one reference key's caption size into a bevel width for the keys of many panels. The
 * two style functions only fill shared variables and repaint nothing. The bevel path runs from
 * ScaleButtonBevel through BevelClassOf to ApplyBevelWidth, and BevelSizeClass keeps the last
 * class so that an unchanged size costs no repaint.
 */
#include "face/engine/ButtonStyles.h"

#include "common/Settings.h"
#include "common/Startup.h"
#include "face/engine/FaceButton.h"
#include "face/engine/PanelServices.h"
#include "platform/runtime/FreshStart.h"

std::array<int32_t, 33> ButtonColors = {};
QString ButtonFont;
int16_t BevelSizeClass = 0;

// A fresh start puts these back as the program starts with them.
static const platform::FreshStart fresh(ButtonColors, ButtonFont, BevelSizeClass);

namespace {

// Per key group: the face, caption and shadow colours of styles 0 to 7.
struct ColourGroup {
    int32_t face[8];
    int32_t caption[8];
    int32_t shadow[8];
};

// Black and white read the same in either byte order, so one constant serves both captions and
// shadows. Any other caption colour would need its red in the low byte, unlike the faces.
constexpr int32_t W = 0xFFFFFF;
// In each entry the shadow is the opposite of the caption, black against white; keep the pair
// together when changing one.
constexpr ColourGroup kGroups[11] = {
    {{0x808080, 0xB2B2B2, 0x808080, 0xB2B2B2, 0xB2B2B2, 0xB2B2B2, 0xB2B2B2, 0xC0C0C0},
     {0, 0, 0, 0, 0, 0, 0, 0},
     {W, W, W, W, W, W, W, W}},
    {{0x808080, 0xB2B2B2, 0x808080, 0xB2B2B2, 0xB2B2B2, 0x00007F, 0x0000FF, 0x808080},
     {0, 0, 0, 0, 0, W, W, 0},
     {W, W, W, W, W, 0, 0, W}},
    {{0x000000, 0x333333, 0x000000, 0x333333, 0x333333, 0x0000FF, 0x333333, 0x000000},
     {W, W, W, W, W, W, W, W},
     {0, 0, 0, 0, 0, 0, 0, 0}},
    {{0x808080, 0x808080, 0x808080, 0x808080, 0x808080, 0x808080, 0x808080, 0x808080},
     {0, 0, 0, 0, 0, 0, 0, 0},
     {W, W, W, W, W, W, W, W}},
    {{0xFF0000, 0xFF0000, 0xFF0000, 0xFF0000, 0x0000FF, 0xB42A37, 0xE69757, 0x00007F},
     {W, W, W, W, W, 0, 0, W},
     {0, 0, 0, 0, 0, W, W, 0}},
    {{0x0000FF, 0x0000FF, 0x0000FF, 0x0000FF, 0x191919, 0x80FF80, 0x80FF80, 0x333333},
     {W, W, W, W, W, 0, 0, W},
     {0, 0, 0, 0, 0, W, W, 0}},
    {{0xFF00FF, 0xFF00FF, 0xFF00FF, 0xFF00FF, 0x8282FE, 0xE69757, 0xD9C555, 0x00007F},
     {W, W, W, W, W, 0, 0, W},
     {0, 0, 0, 0, 0, W, W, 0}},
    {{0xFFC1FF, 0xFFC1FF, 0xFFC1FF, 0xFFC1FF, 0x8080FF, 0xFFC0C0, 0xFFC0C0, 0x00007F},
     {0, 0, 0, 0, 0, 0, 0, W},
     {W, W, W, W, W, W, W, 0}},
    {{0xC0C0FE, 0xC0C0FE, 0xC0C0FE, 0xC0C0FE, 0xC0C0FE, 0xC0C0FF, 0xC0C0FF, 0x808080},
     {0, 0, 0, 0, 0, 0, 0, 0},
     {W, W, W, W, W, W, W, W}},
    {{0x8282FE, 0x8282FE, 0x8282FE, 0x8282FE, 0x8282FE, 0x007F82, 0x7F7F7F, 0x808080},
     {0, 0, 0, 0, 0, 0, 0, 0},
     {W, W, W, W, W, W, W, W}},
    {{0x808080, 0x808080, 0x808080, 0x808080, 0x808080, 0x000040, 0x007F82, 0x808080},
     {0, 0, 0, 0, 0, W, 0, 0},
     {W, W, W, W, W, 0, W, W}},
};

struct FontStyle {
    const char16_t* name;
    // Pixels that PaintCaption takes off the key width to place a caption with Align 1.
    int16_t margin;
};
// The first four names hold a half-width space after their first two characters.
constexpr FontStyle kFonts[17] = {
    {u"ＭＳ 明朝", 0},        {u"ＭＳ ゴシック", 0},  {u"ＭＳ Ｐ明朝", 12},   {u"ＭＳ Ｐゴシック", 12},
    {u"MS UI Gothic", 12},   {u"游ゴシック", 12},     {u"游明朝", 12},        {u"HGP明朝B", 12},
    {u"HGPｺﾞｼｯｸE", 12},      {u"HG明朝B", 0},         {u"HG明朝E", 12},       {u"HGS明朝B", 12},
    {u"HGPｺﾞｼｯｸM", 12},      {u"HGP教科書体", 12},    {u"HG創英角ｺﾞｼｯｸUB", 0}, {u"HG正楷書体-PRO", 12},
    {u"メイリオ", 12},
};

// Both ends are included. With repaint 1 a key whose Pressed is 1 is redrawn in its pressed look.
void BevelRange(PanelKeyArray& keys, int from, int to, int16_t width, int16_t repaint)
{
    for (int i = from; i <= to; ++i)
        SetFaceButtonBevelWidth(keys[i], width, repaint);
}

}  // namespace

void ApplyButtonStyle(int16_t style)
{
    if (NFaceFlag != 1)
        return;
    QxButtonStyle = style;
    const int column = style >= 0 && style <= 7 ? style : 0;
    for (int g = 0; g < 11; ++g) {
        // Group 4 in style 5, for example, fills entries 12 to 14 with 0xB42A37, black and white.
        ButtonColors[3 * g] = kGroups[g].face[column];
        ButtonColors[3 * g + 1] = kGroups[g].caption[column];
        ButtonColors[3 * g + 2] = kGroups[g].shadow[column];
    }
}

void ApplyFontStyle(int16_t style)
{
    if (NFaceFlag != 1)
        return;
    QxFontStyle = style;
    const FontStyle& entry = kFonts[style >= 0 && style <= 16 ? style : 0];
    ButtonFont = QString::fromUtf16(entry.name);
    ButtonFontMargin = entry.margin;
    // The spacer is added only when the caption's fit to the key is measured, so fonts with a
    // margin shrink a little earlier; it is not drawn.
    ButtonFontSpacer = entry.margin != 0 ? QStringLiteral(" ") : QString();
}

int16_t BevelClassOf(int32_t size)
{
    if (size < 0 || size >= 52)
        return 9;
    if (size <= 9)
        return 1;
    // Whole-number division: 10 to 15 gives 2, 28 gives 5 and 46 to 51 gives 8. Negative sizes
    // have already left with class 9, the same as sizes from 52 up.
    return int16_t(2 + (size - 10) / 6);
}

void ScaleButtonBevel(int16_t repaint, int16_t force)
{
    const FaceButton& reference = WindowStyle == 3 ? PanelKeys[FacePanels::F3Top][0] : PanelKeys[FacePanels::F0][2];
    const int16_t sizeClass = BevelClassOf(reference.FontSize);
    // BevelClassOf never returns 0, so the first call applies a width even without force. A
    // caption size of 20 gives class 3 and width 2, which PaintBevel draws as 4 rings.
    if (force == 1 || sizeClass != BevelSizeClass)
        ApplyBevelWidth(int16_t(sizeClass - 1), repaint);
    BevelSizeClass = sizeClass;
}

// Panels given to BevelRange may repaint key by key, while the number keypads and Time only have
// the width stored.
void ApplyBevelWidth(int16_t width, int16_t repaint)
{
    using namespace FacePanels;
    BevelRange(PanelKeys[Bar], 0, 28, width, repaint);
    BevelRange(PanelKeys[F0], 2, 4, width, repaint);
    for (int16_t panel : {Bin, Oct, Dec, Hex})
        for (FaceButton& key : PanelKeys[panel])
            if (&key - PanelKeys[panel].data() <= 28)
                StoreFaceButtonBevelWidth(key, width);
    for (int i = 0; i <= 28; ++i)
        if (i != 16 && i != 20 && i != 22 && i != 23)
            StoreFaceButtonBevelWidth(PanelKeys[Time][i], width);
    // Runs after the stored widths are in place, so that a keypad painted from here gets the new
    // bevel. With any other repaint value the keys keep their old pictures for now.
    if (repaint == 1)
        ShowModeKeypad(CalcMode);
    BevelRange(PanelKeys[Memory], 0, 21, width, repaint);
    BevelRange(PanelKeys[F3Top], 0, 4, width, repaint);
    BevelRange(PanelKeys[F3Middle], 0, 2, width, repaint);
    BevelRange(PanelKeys[F3Bottom], 0, 14, width, repaint);
    BevelRange(PanelKeys[F4Top], 0, 1, width, repaint);
    BevelRange(PanelKeys[F4Middle], 0, 4, width, repaint);
    BevelRange(PanelKeys[F4Bottom], 0, 14, width, repaint);
    BevelRange(PanelKeys[F4Angle], 0, 2, width, repaint);
}
