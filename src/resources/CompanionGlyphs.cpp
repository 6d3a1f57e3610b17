// The companion's parts picture (QX_PARTS): seven-segment display glyphs in two sizes, black on
// white, at the places of CompanionFaceLayout.h. The glyphs are copied with an AND, so their
// white pixels leave the display as it is. The free corner at the top left and the square at
// (144, 10) stay white: the face keeps the unpressed image of a key there.
#include <QImage>

#include "resources/CompanionFaceLayout.h"
#include "resources/CompanionPictures.h"
#include "resources/CompanionPixelArt.h"

namespace resources {

using namespace pixelart;

namespace {

const QColor kInk(0, 0, 0);

// Segment bits: a top, b upper right, c lower right, d bottom, e lower left, f upper left,
// g middle.
enum : int { A = 1, B = 2, C = 4, D = 8, E = 16, F = 32, G = 64 };

int SegmentsOf(char16_t c)
{
    switch (c) {
    case u'0': return A | B | C | D | E | F;
    case u'1': return B | C;
    case u'2': return A | B | D | E | G;
    case u'3': return A | B | C | D | G;
    case u'4': return B | C | F | G;
    case u'5': return A | C | D | F | G;
    case u'6': return A | C | D | E | F | G;
    case u'7': return A | B | C | F;
    case u'8': return A | B | C | D | E | F | G;
    case u'9': return A | B | C | D | F | G;
    case u'E': return A | D | E | F | G;
    case u'-': return G;
    default: return 0;
    }
}

// A horizontal segment three pixels thick with pointed ends, from x0 to x1 at rows y..y+2.
void HorizontalSegment(QImage& image, int x0, int x1, int y)
{
    FillRect(image, x0 + 1, y, x1 - x0 - 1, 1, kInk);
    FillRect(image, x0, y + 1, x1 - x0 + 1, 1, kInk);
    FillRect(image, x0 + 1, y + 2, x1 - x0 - 1, 1, kInk);
}

// A vertical segment three pixels thick with pointed ends, at columns x..x+2 from y0 to y1.
void VerticalSegment(QImage& image, int x, int y0, int y1)
{
    FillRect(image, x, y0 + 1, 1, y1 - y0 - 1, kInk);
    FillRect(image, x + 1, y0, 1, y1 - y0 + 1, kInk);
    FillRect(image, x + 2, y0 + 1, 1, y1 - y0 - 1, kInk);
}

// A large glyph: 23 rows high, `width` wide, its segments at the right when it is narrow ("1").
void DrawLargeGlyph(QImage& image, const LargeGlyph& g)
{
    const int x = g.SourceX;
    const int y = LargeGlyphTop;
    if (g.Character == u'.') {
        FillRect(image, x + 2, y + 19, 3, 4, kInk);
        return;
    }
    if (g.Character == u',') {
        FillRect(image, x + 3, y + 17, 3, 4, kInk);
        FillRect(image, x + 4, y + 21, 2, 1, kInk);
        FillRect(image, x + 3, y + 22, 2, 1, kInk);
        return;
    }
    const int segments = SegmentsOf(g.Character);
    if (g.Character == u'-') {
        HorizontalSegment(image, x + 2, x + g.Width - 3, y + 10);
        return;
    }
    // Digits and "E" in a 13-wide cell; "1" is 10 wide and uses the right-hand columns of it.
    const int left = g.Width == 13 ? x : x - 3;
    const int right = left + 10;  // the first column of the right-hand segments
    if (segments & A)
        HorizontalSegment(image, left + 2, left + 10, y);
    if (segments & G)
        HorizontalSegment(image, left + 2, left + 10, y + 10);
    if (segments & D)
        HorizontalSegment(image, left + 2, left + 10, y + 20);
    if (segments & F)
        VerticalSegment(image, left, y + 2, y + 10);
    if (segments & E)
        VerticalSegment(image, left, y + 12, y + 20);
    if (segments & B)
        VerticalSegment(image, right, y + 2, y + 10);
    if (segments & C)
        VerticalSegment(image, right, y + 12, y + 20);
}

// A small glyph: 5 x 9 pixels drawn in its 6 x 10 cell, one blank column and row to spare.
void DrawSmallGlyph(QImage& image, const SmallGlyph& g)
{
    const int x = g.SourceX;
    const int y = g.SourceY;
    switch (g.Character) {
    case u'.':
        FillRect(image, x + 2, y + 7, 2, 2, kInk);
        return;
    case u',':
        FillRect(image, x + 2, y + 6, 2, 2, kInk);
        FillRect(image, x + 2, y + 8, 1, 1, kInk);
        return;
    case u'M':
        PutPattern(image, x, y,
                   {"#   #", "## ##", "# # #", "# # #", "#   #", "#   #", "#   #", "#   #",
                    "#   #"},
                   kInk);
        return;
    default:
        break;
    }
    const int s = SegmentsOf(g.Character);
    if (s & A)
        FillRect(image, x + 1, y, 3, 1, kInk);
    if (s & G)
        FillRect(image, x + 1, y + 4, 3, 1, kInk);
    if (s & D)
        FillRect(image, x + 1, y + 8, 3, 1, kInk);
    // The small verticals run through the corners, so that the glyphs read as solid strokes.
    if (s & F)
        FillRect(image, x, y, 1, 5, kInk);
    if (s & E)
        FillRect(image, x, y + 4, 1, 5, kInk);
    if (s & B)
        FillRect(image, x + 4, y, 1, 5, kInk);
    if (s & C)
        FillRect(image, x + 4, y + 4, 1, 5, kInk);
}

}  // namespace

platform::Bitmap CompanionPartsPicture()
{
    QImage image(CompanionPartsWidth, CompanionPartsHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (const LargeGlyph& g : CompanionLargeGlyphs)
        DrawLargeGlyph(image, g);
    for (const SmallGlyph& g : CompanionSmallGlyphs)
        DrawSmallGlyph(image, g);
    return platform::Bitmap(image);
}

}  // namespace resources
