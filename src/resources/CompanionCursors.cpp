// The companion's four hand pointers, 32 x 32, black outline and white fill on the transparent
// colour.
#include <QImage>

#include "resources/CompanionPictures.h"
#include "resources/CompanionPixelArt.h"

namespace resources {

namespace {

const QColor kOutline(0, 0, 0);
const QColor kSkin(255, 255, 255);

// The lower half of every hand: the palm and the wrist, ten rows from row 10 of a hand.
void DrawPalm(QImage& image, int x, int y)
{
    pixelart::PutPattern(image, x, y + 10,
                         {" #...#..........#",
                          "  #.............#",
                          "  #.............#",
                          "   #............#",
                          "   #...........# ",
                          "    #..........# ",
                          "    #.........#  ",
                          "     #........#  ",
                          "     #........#  ",
                          "     ##########  "},
                         kOutline, kSkin);
}

// The pointing hand; its fingertip is at (7, 0) of the pattern.
void DrawPointingHand(QImage& image, int x, int y)
{
    pixelart::PutPattern(image, x, y,
                         {"      ##        ",
                          "     #..#       ",
                          "     #..#       ",
                          "     #..#       ",
                          "     #..#       ",
                          "     #..###     ",
                          "     #..#..###  ",
                          "     #..#..#..##",
                          " ### #..#..#..#.#",
                          " #..##........#.#"},
                         kOutline, kSkin);
    DrawPalm(image, x, y);
}

// The thumb and the forefinger touching: the finger bent down onto the thumb.
void DrawPinchingHand(QImage& image, int x, int y)
{
    pixelart::PutPattern(image, x, y + 3,
                         {"      ###        ",
                          "     #...#       ",
                          "     #.#..#      ",
                          "     #..#.####   ",
                          "     #..#..#..## ",
                          " ### #..#..#..#.#",
                          " #..##.##..#..#.#"},
                         kOutline, kSkin);
    DrawPalm(image, x, y);
}

// The closed hand: every finger folded.
void DrawClosedHand(QImage& image, int x, int y)
{
    pixelart::PutPattern(image, x, y + 5,
                         {"     ## ## ##    ",
                          "    #..#..#..##  ",
                          "    #..#..#..#.# ",
                          "  ###..#..#..#.# ",
                          " #..#..#..#..#.# "},
                         kOutline, kSkin);
    DrawPalm(image, x, y);
    // The folded fingers reach into the palm's first row.
    pixelart::PutPattern(image, x, y + 10, {" #..#.........#.#"}, kOutline, kSkin);
}

}  // namespace

CursorPicture CompanionHandCursor(int index)
{
    QImage image(32, 32, QImage::Format_RGB32);
    image.fill(QColor(255, 0, 255));
    // The hand's pattern starts at (2, 1): the fingertip of the pointing hand is at (8, 1).
    const int x = 2;
    const int y = 1;
    QPoint hotSpot(8, 1);
    switch (index) {
    case 1:
        DrawPointingHand(image, x, y);
        hotSpot.ry() += 1;
        break;
    case 2:
        DrawPinchingHand(image, x, y);
        break;
    case 3:
        DrawClosedHand(image, x, y);
        break;
    default:
        DrawPointingHand(image, x, y);
        break;
    }
    return {platform::Bitmap(image), hotSpot};
}

}  // namespace resources
