/*
 * Sets pixels in a QImage owned by the caller, from rows of characters, from two small built-in
 * fonts and as filled rectangles. Text goes from the public calls through one shared template,
 * which looks up each character and hands its rows to PutRows; a bevelled key is a stack of
 * FillRect calls. Pixels outside the image are skipped one by one, so shapes may hang over an
 * edge. Nothing is blended: a later call simply replaces what lies below it, which makes the order
 * of calls matter to the callers. The only shared data are the constant font tables.
 */
#include "resources/CompanionPixelArt.h"

#include <array>

namespace resources::pixelart {

namespace {

// A glyph is seven strings of five characters, '#' for ink. A glyph with fewer strings would still
// compile, but the remaining pointers would be null and PutRows would read through them.
struct Glyph5x7 {
    char16_t Character;
    std::array<const char*, 7> Rows;
};

// clang-format off
constexpr std::array<Glyph5x7, 37> kFont5x7 = {{
    {u'0', {" ### ", "#   #", "#  ##", "# # #", "##  #", "#   #", " ### "}},
    {u'1', {"  #  ", " ##  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### "}},
    {u'2', {" ### ", "#   #", "    #", "   # ", "  #  ", " #   ", "#####"}},
    {u'3', {"#####", "   # ", "  #  ", "   # ", "    #", "#   #", " ### "}},
    {u'4', {"   # ", "  ## ", " # # ", "#  # ", "#####", "   # ", "   # "}},
    {u'5', {"#####", "#    ", "#### ", "    #", "    #", "#   #", " ### "}},
    {u'6', {"  ## ", " #   ", "#    ", "#### ", "#   #", "#   #", " ### "}},
    {u'7', {"#####", "    #", "   # ", "  #  ", " #   ", " #   ", " #   "}},
    {u'8', {" ### ", "#   #", "#   #", " ### ", "#   #", "#   #", " ### "}},
    {u'9', {" ### ", "#   #", "#   #", " ####", "    #", "   # ", " ##  "}},
    {u'A', {" ### ", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"}},
    {u'B', {"#### ", "#   #", "#   #", "#### ", "#   #", "#   #", "#### "}},
    {u'C', {" ### ", "#   #", "#    ", "#    ", "#    ", "#   #", " ### "}},
    {u'D', {"#### ", "#   #", "#   #", "#   #", "#   #", "#   #", "#### "}},
    {u'E', {"#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#####"}},
    {u'F', {"#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#    "}},
    {u'G', {" ### ", "#   #", "#    ", "# ###", "#   #", "#   #", " ####"}},
    {u'H', {"#   #", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"}},
    {u'I', {" ### ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### "}},
    {u'J', {"  ###", "   # ", "   # ", "   # ", "   # ", "#  # ", " ##  "}},
    {u'K', {"#   #", "#  # ", "# #  ", "##   ", "# #  ", "#  # ", "#   #"}},
    {u'L', {"#    ", "#    ", "#    ", "#    ", "#    ", "#    ", "#####"}},
    {u'M', {"#   #", "## ##", "# # #", "# # #", "#   #", "#   #", "#   #"}},
    {u'N', {"#   #", "#   #", "##  #", "# # #", "#  ##", "#   #", "#   #"}},
    {u'O', {" ### ", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "}},
    {u'P', {"#### ", "#   #", "#   #", "#### ", "#    ", "#    ", "#    "}},
    {u'Q', {" ### ", "#   #", "#   #", "#   #", "# # #", "#  # ", " ## #"}},
    {u'R', {"#### ", "#   #", "#   #", "#### ", "# #  ", "#  # ", "#   #"}},
    {u'S', {" ####", "#    ", "#    ", " ### ", "    #", "    #", "#### "}},
    {u'T', {"#####", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  "}},
    {u'U', {"#   #", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "}},
    {u'V', {"#   #", "#   #", "#   #", "#   #", "#   #", " # # ", "  #  "}},
    {u'W', {"#   #", "#   #", "#   #", "# # #", "# # #", "# # #", " # # "}},
    {u'X', {"#   #", "#   #", " # # ", "  #  ", " # # ", "#   #", "#   #"}},
    {u'Y', {"#   #", "#   #", " # # ", "  #  ", "  #  ", "  #  ", "  #  "}},
    {u'Z', {"#####", "    #", "   # ", "  #  ", " #   ", "#    ", "#####"}},
    {u'?', {" ### ", "#   #", "    #", "   # ", "  #  ", "     ", "  #  "}},
}};

struct Glyph3x5 {
    char16_t Character;
    std::array<const char*, 5> Rows;
};

// Only the letters needed by the small key legends are here. When an entry is added, the array's
// count must grow with it.
constexpr std::array<Glyph3x5, 5> kFont3x5 = {{
    {u'A', {" # ", "# #", "###", "# #", "# #"}},
    {u'C', {" ##", "#  ", "#  ", "#  ", " ##"}},
    {u'F', {"###", "#  ", "## ", "#  ", "#  "}},
    {u'O', {" # ", "# #", "# #", "# #", " # "}},
    {u'P', {"## ", "# #", "## ", "#  ", "#  "}},
}};
// clang-format on

void PutRows(QImage& image, int x, int y, const char* const* rows, int count, QColor ink)
{
    for (int r = 0; r < count; ++r) {
        // The terminating zero ends a row, so the strings carry their own width. Anything but '#'
        // leaves the picture as it was, and text therefore has no background of its own.
        for (int c = 0; rows[r][c] != '\0'; ++c) {
            if (rows[r][c] == '#' && image.rect().contains(x + c, y + r))
                image.setPixelColor(x + c, y + r, ink);
        }
    }
}

}  // namespace

// Draws '#' in ink and '.' in fill, with (x, y) as the top left of the pattern. Any other
// character leaves its pixel alone, which lets a second pattern recolour part of an earlier one.
// Rows may differ in length.
void PutPattern(QImage& image, int x, int y, std::initializer_list<const char*> rows, QColor ink,
                QColor fill)
{
    int r = 0;
    for (const char* row : rows) {
        for (int c = 0; row[c] != '\0'; ++c) {
            const QPoint p(x + c, y + r);
            // Skips this pixel only, so the rest of a row that starts left of the image is still
            // drawn.
            if (!image.rect().contains(p))
                continue;
            // With an invalid fill colour the dots are treated like blanks.
            if (row[c] == '#')
                image.setPixelColor(p, ink);
            else if (row[c] == '.' && fill.isValid())
                image.setPixelColor(p, fill);
        }
        ++r;
    }
}

namespace {

// Writes text in one of the fonts: each glyph's rows, then `advance` pixels on.
template <class Font>
void PutText(const Font& font, int advance, QImage& image, int x, int y, const QString& text,
             QColor ink)
{
    for (QChar ch : text) {
        // A linear search is enough for tables this small. The fonts have no lower-case letters,
        // and a character that is not found draws nothing.
        for (const auto& g : font) {
            if (g.Character == ch.unicode()) {
                PutRows(image, x, y, g.Rows.data(), int(g.Rows.size()), ink);
                break;
            }
        }
        // The step is taken for unknown characters too, which is how a space becomes a gap without
        // a glyph.
        x += advance;
    }
}

}  // namespace

// The advance of 6 is the glyph's five columns and one blank; TextWidth5x7 uses the same number
// and must change with it.
void PutText5x7(QImage& image, int x, int y, const QString& text, QColor ink)
{
    PutText(kFont5x7, 6, image, x, y, text, ink);
}

// The blank column after the last glyph is not counted: five characters give 6 * 5 - 1 = 29. Empty
// text is handled apart, as the formula would give -1.
int TextWidth5x7(const QString& text) { return text.isEmpty() ? 0 : 6 * int(text.size()) - 1; }

// Works like the larger font with an advance of 4, three columns and one blank, so "OFF" is 11
// pixels wide.
void PutText3x5(QImage& image, int x, int y, const QString& text, QColor ink)
{
    PutText(kFont3x5, 4, image, x, y, text, ink);
}

int TextWidth3x5(const QString& text) { return text.isEmpty() ? 0 : 4 * int(text.size()) - 1; }

// The right and bottom limits are exclusive: x 5 with width 3 fills columns 5 to 7. A width or
// height of zero or less draws nothing.
void FillRect(QImage& image, int x, int y, int width, int height, QColor colour)
{
    for (int row = y; row < y + height; ++row)
        for (int col = x; col < x + width; ++col)
            if (image.rect().contains(col, row))
                image.setPixelColor(col, row, colour);
}

// Paints a raised key in three layers: the face, an inner bevel in shades of the face colour, then
// a white and dark outer edge. The edge stays inside r, so the key fills exactly its hit
// rectangle. The two bevel lines on each side leave 10 x 10 pixels of a 14 x 14 key for the
// legend.
void DrawBevelKey(QImage& image, const FaceRect& r, QColor face)
{
    const int l = r.Left, t = r.Top, w = r.Width, h = r.Height;
    FillRect(image, l, t, w, h, face);
    const QColor light(255, 255, 255);
    const QColor dark(28, 30, 36);
    // Both inner shades are derived from the face, so a new key colour needs no colours of its own
    // for the bevel.
    const QColor innerLight = face.lighter(122);
    const QColor innerDark = face.darker(150);
    FillRect(image, l + 1, t + 1, w - 2, 1, innerLight);
    FillRect(image, l + 1, t + 1, 1, h - 2, innerLight);
    FillRect(image, l + 1, t + h - 2, w - 2, 1, innerDark);
    FillRect(image, l + w - 2, t + 1, 1, h - 2, innerDark);
    // The light edges stop one pixel short and leave the top right and bottom left corners to the
    // dark ones. On a key at left 214 and 14 wide, white covers columns 214 to 226 and the dark
    // line takes 227.
    FillRect(image, l, t, w - 1, 1, light);
    FillRect(image, l, t, 1, h - 1, light);
    FillRect(image, l, t + h - 1, w, 1, dark);
    FillRect(image, l + w - 1, t, 1, h, dark);
}

}  // namespace resources::pixelart
