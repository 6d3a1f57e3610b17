#pragma once
// Where everything lies on the companion's painted face, its memory panel and its parts picture.
// The pictures are drawn from these tables and the face's hit tests use the same ones. All
// values are pixels from the top-left corner of the picture; a rectangle is Top, Left, Height,
// Width, the order in which the face routines pass them.
#include <array>
#include <cstddef>
#include <cstdint>

namespace resources {

struct FaceRect {
    int16_t Top;
    int16_t Left;
    int16_t Height;
    int16_t Width;
};

// A key of the face or of the memory panel: the command it runs and its rectangle.
struct FaceKey {
    int16_t Command;
    FaceRect Rect;
};

inline constexpr int CompanionFaceWidth = 284;
inline constexpr int CompanionFaceHeight = 56;
inline constexpr int CompanionPartsWidth = 216;
inline constexpr int CompanionPartsHeight = 50;

// The keys of the face (QX_SCR) in the order the face hit test tries them. EQUAL1 (17) shares
// the key of EQUAL0.
inline constexpr std::array<FaceKey, 23> CompanionFaceKeys = {{
    {0, {38, 214, 14, 14}},  {1, {38, 232, 14, 14}},  {2, {38, 249, 14, 14}},
    {3, {38, 266, 14, 14}},  {4, {21, 232, 14, 14}},  {5, {21, 249, 14, 14}},
    {6, {21, 266, 14, 14}},  {7, {4, 232, 14, 14}},   {8, {4, 249, 14, 14}},
    {9, {4, 266, 14, 14}},   {10, {38, 59, 14, 14}},  {11, {38, 76, 14, 14}},
    {12, {38, 162, 14, 14}}, {13, {38, 145, 14, 14}}, {14, {38, 128, 14, 14}},
    {15, {38, 111, 14, 14}}, {16, {38, 179, 14, 14}}, {17, {38, 179, 14, 14}},
    {18, {38, 197, 14, 14}}, {19, {38, 93, 14, 14}},  {20, {38, 22, 14, 15}},
    {21, {38, 40, 14, 15}},  {24, {38, 4, 14, 15}},
}};

// The display window, the last target of the face hit test (its code is 99).
inline constexpr int16_t DisplayCode = 99;
inline constexpr FaceRect CompanionDisplayRect = {5, 5, 27, 221};

// The keys of the memory panel (MQX_MENU) in the order the panel hit test tries them.
inline constexpr std::array<FaceKey, 10> CompanionPanelKeys = {{
    {25, {33, 6, 19, 21}},   {26, {33, 31, 19, 21}},  {27, {33, 56, 19, 21}},
    {28, {5, 155, 47, 14}},  {29, {5, 172, 15, 108}}, {30, {21, 172, 15, 108}},
    {31, {37, 172, 15, 108}}, {37, {6, 5, 23, 141}},  {38, {33, 81, 19, 21}},
    {39, {33, 106, 19, 40}},
}};

// The face key that carries the mark of operator codes 0 ("=") to 4 ("/"), all at Top 38 and
// 14 x 14; codes 5 to 7 have none.
inline constexpr int16_t OperatorKeyTop = 38;
inline constexpr int16_t OperatorKeySize = 14;
inline constexpr std::array<int16_t, 5> OperatorKeyLeft = {179, 162, 145, 128, 111};

// The save areas in the parts picture: the key save area at (0, 0) and the operator save area.
inline constexpr int16_t OperatorSaveLeft = 144;
inline constexpr int16_t OperatorSaveTop = 10;

// The large display glyphs: all at y 26 of the parts picture and 23 high.
struct LargeGlyph {
    char16_t Character;
    int16_t SourceX;
    int16_t Width;
};
inline constexpr int16_t LargeGlyphTop = 26;
inline constexpr int16_t LargeGlyphHeight = 23;
inline constexpr std::array<LargeGlyph, 14> CompanionLargeGlyphs = {{
    {u'-', 31, 15}, {u',', 47, 8},  {u'.', 56, 7},  {u'0', 64, 13},  {u'1', 78, 10},
    {u'2', 89, 13}, {u'3', 103, 13}, {u'4', 117, 13}, {u'5', 131, 13}, {u'6', 145, 13},
    {u'7', 159, 13}, {u'8', 174, 13}, {u'9', 188, 13}, {u'E', 202, 13},
}};
// Any other character: the blank glyph.
inline constexpr LargeGlyph CompanionLargeBlank = {u' ', 23, 7};

// The small glyphs of the memory rows: 6 x 10, advancing 6 pixels.
struct SmallGlyph {
    char16_t Character;
    int16_t SourceX;
    int16_t SourceY;
};
inline constexpr int16_t SmallGlyphWidth = 6;
inline constexpr int16_t SmallGlyphHeight = 10;
inline constexpr std::array<SmallGlyph, 15> CompanionSmallGlyphs = {{
    {u'0', 188, 15}, {u'1', 195, 15}, {u'2', 202, 15}, {u'3', 209, 15}, {u'4', 160, 4},
    {u'5', 167, 4},  {u'6', 174, 4},  {u'7', 181, 4},  {u'8', 188, 4},  {u'9', 195, 4},
    {u'E', 202, 4},  {u'M', 209, 4},  {u'-', 167, 15}, {u',', 174, 15}, {u'.', 181, 15},
}};
inline constexpr SmallGlyph CompanionSmallBlank = {u' ', 160, 15};

// The glyph of a character (the blank one for any character without its own).
template <class Glyph, std::size_t N>
constexpr Glyph CompanionGlyphOf(const std::array<Glyph, N>& glyphs, const Glyph& blank,
                                 char16_t c)
{
    for (const Glyph& g : glyphs)
        if (g.Character == c)
            return g;
    return blank;
}
constexpr LargeGlyph CompanionLargeGlyphOf(char16_t c)
{
    return CompanionGlyphOf(CompanionLargeGlyphs, CompanionLargeBlank, c);
}
constexpr SmallGlyph CompanionSmallGlyphOf(char16_t c)
{
    return CompanionGlyphOf(CompanionSmallGlyphs, CompanionSmallBlank, c);
}

// The three memory rows of the panel: 108 x 15 at x 172.
inline constexpr int16_t MemoryRowLeft = 172;
inline constexpr int16_t MemoryRowWidth = 108;
inline constexpr int16_t MemoryRowHeight = 15;
inline constexpr std::array<int16_t, 3> MemoryRowTop = {5, 21, 37};

}  // namespace resources
