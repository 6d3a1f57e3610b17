// The companion's face (QX_SCR) and its memory panel (MQX_MENU), drawn from the key tables of
// CompanionFaceLayout.h.
#include <QImage>

#include "resources/CompanionFaceLayout.h"
#include "resources/CompanionPictures.h"
#include "resources/CompanionPixelArt.h"

namespace resources {

using namespace pixelart;

namespace {

// CompanionIcon writes the display, digit, operator and all-clear colours out again as literals,
// so a change here does not reach the program icon.
const QColor kLcd(198, 212, 186);
const QColor kDigitKey(236, 236, 228);
const QColor kGreyKey(188, 194, 204);
const QColor kOperatorKey(246, 190, 112);
const QColor kAllClearKey(222, 104, 190);
const QColor kBlueKey(66, 106, 206);
const QColor kOffKey(206, 58, 52);
const QColor kBlack(0, 0, 0);
const QColor kWhite(255, 255, 255);

// The body of a picture: a dark slate with a soft vertical shading.
void FillBody(QImage& image, QColor top, QColor bottom)
{
    const int h = image.height();
    for (int y = 0; y < h; ++y) {
        // f runs from 0 on the first row to 1 on the last, and the test keeps a picture one row
        // high from dividing by zero. On the 56-row face, row 11 gives f = 0.2, so a red going
        // from 86 to 50 is 78.8 there and is cut to 78.
        const double f = h > 1 ? double(y) / (h - 1) : 0.0;
        const QColor c(int(top.red() + (bottom.red() - top.red()) * f),
                       int(top.green() + (bottom.green() - top.green()) * f),
                       int(top.blue() + (bottom.blue() - top.blue()) * f));
        FillRect(image, 0, y, image.width(), 1, c);
    }
    // A light edge at the top and the left, a dark one at the bottom and the right.
    FillRect(image, 0, 0, image.width(), 1, top.lighter(160));
    FillRect(image, 0, 0, 1, h, top.lighter(160));
    // The dark strips come after the light ones and win the shared corners, so the top right and
    // bottom left pixels are dark.
    FillRect(image, 0, h - 1, image.width(), 1, bottom.darker(160));
    FillRect(image, image.width() - 1, 0, 1, h, bottom.darker(160));
}

// A sunken window: a dark frame just outside the rectangle and the rectangle filled.
void DrawSunkenWindow(QImage& image, const FaceRect& r, QColor fill)
{
    const QColor shadow(24, 26, 30);
    const QColor rim(150, 156, 168);
    // The frame lies one pixel outside r, so hit tests on r do not include it and a neighbour that
    // touches r loses its edge to it. Shadow above and to the left with the rim below and to the
    // right makes the window look sunk.
    FillRect(image, r.Left - 1, r.Top - 1, r.Width + 2, 1, shadow);
    FillRect(image, r.Left - 1, r.Top - 1, 1, r.Height + 2, shadow);
    FillRect(image, r.Left - 1, r.Top + r.Height, r.Width + 2, 1, rim);
    FillRect(image, r.Left + r.Width, r.Top - 1, 1, r.Height + 2, rim);
    FillRect(image, r.Left, r.Top, r.Width, r.Height, fill);
}

// The legend of a face key, centred on its face.
void DrawLegend(QImage& image, const FaceRect& r, int16_t command, QColor ink)
{
    const int cx = r.Left + (r.Width - 1) / 2;  // the middle pixel column (7 of 14, 7 of 15)
    const int cy = r.Top + (r.Height - 1) / 2;
    // Commands 0 to 9 are the digits themselves. Key 0 has its left at 214 and its top at 38, so
    // its middle is (220, 44) and the 5 x 7 glyph covers columns 218 to 222 and rows 41 to 47.
    if (command >= 0 && command <= 9) {
        PutText5x7(image, cx - 2, cy - 3, QString::number(command), ink);
        return;
    }
    switch (command) {
    case 10:
        // Two 3 x 5 letters are 7 pixels wide, hence the start three pixels left of the middle.
        // That font holds just the letters used by these legends; a new legend with another letter
        // needs a glyph first, or a gap appears.
        PutText3x5(image, cx - 3, cy - 2, QStringLiteral("AC"), ink);
        break;
    case 11:
        PutText5x7(image, cx - 2, cy - 3, QStringLiteral("C"), ink);
        break;
    case 12:
        PutPattern(image, cx - 2, cy - 2, {"  #  ", "  #  ", "#####", "  #  ", "  #  "}, ink);
        break;
    case 13:
        PutPattern(image, cx - 2, cy, {"#####"}, ink);
        break;
    case 14:
        PutPattern(image, cx - 2, cy - 2, {"#   #", " # # ", "  #  ", " # # ", "#   #"}, ink);
        break;
    case 15:
        PutPattern(image, cx - 2, cy - 2, {"  #  ", "     ", "#####", "     ", "  #  "}, ink);
        break;
    case 16:
    // CompanionFacePicture skips 17 and draws the shared key through 16, so both commands must
    // keep the same sign.
    case 17:
        PutPattern(image, cx - 2, cy - 1, {"#####", "     ", "#####"}, ink);
        break;
    case 18:
        PutPattern(image, cx - 1, cy + 1, {"##", "##"}, ink);
        break;
    case 19:
        PutPattern(image, cx - 2, cy - 3,
                   {"  #  ", "  #  ", "#####", "  #  ", "  #  ", "     ", "#####"}, ink);
        break;
    case 20:
        PutText3x5(image, cx - 3, cy - 2, QStringLiteral("CP"), ink);
        break;
    case 21:
        PutText3x5(image, cx - 3, cy - 2, QStringLiteral("PA"), ink);
        break;
    case 24:
        // Three letters are 11 pixels wide. On this 15-wide key that is exactly the room left
        // inside the two-pixel bevel on either side.
        PutText3x5(image, cx - 5, cy - 2, QStringLiteral("OFF"), ink);
        break;
    default:
        break;
    }
}

// Chooses the face colour by command. The operators 12 to 16 have no case of their own and take
// the default, so a new command also becomes operator-coloured unless it is added here.
QColor KeyFace(int16_t command)
{
    if ((command >= 0 && command <= 9) || command == 18)
        return kDigitKey;
    switch (command) {
    case 10:
        return kAllClearKey;
    case 11:
    case 19:
        return kGreyKey;
    case 20:
    case 21:
        return kBlueKey;
    case 24:
        return kOffKey;
    default:
        return kOperatorKey;
    }
}

// White ink goes with the stronger key colours (all clear, the blue keys and off); the paler faces
// keep black. A change in KeyFace may need one here to keep the legend readable.
QColor KeyInk(int16_t command)
{
    switch (command) {
    case 10:
    case 20:
    case 21:
    case 24:
        return kWhite;
    default:
        return kBlack;
    }
}

// Small pictures of the panel's buttons, centred on them.
void DrawPanelIcon(QImage& image, const FaceRect& r, int16_t command)
{
    // An even width has no middle column, so the division picks the left one of the two. The
    // offsets below are about half of each picture's size: the 9 x 12 calculator starts at cx - 4
    // and cy - 6.
    const int cx = r.Left + (r.Width - 1) / 2;
    const int cy = r.Top + (r.Height - 1) / 2;
    switch (command) {
    case 25:  // a calculator
        PutPattern(image, cx - 4, cy - 6,
                   {"#########", "#.......#", "#.#####.#", "#.......#", "#.#.#.#.#", "#.......#",
                    "#.#.#.#.#", "#.......#", "#.#.#.#.#", "#.......#", "#.#.#.#.#", "#########"},
                   QColor(20, 30, 60), kWhite);
        break;
    case 26:  // a turning arrow
        PutPattern(image, cx - 5, cy - 5,
                   {"    ####   ", "  ##    ## ", " #        #", "#         #", "#          ",
                    "#          ", "#      ### ", " #      ## ", "  ##   # # ", "    ###   #"},
                   QColor(60, 40, 0));
        break;
    case 27:
        PutText5x7(image, cx - 2, cy - 3, QStringLiteral("?"), QColor(0, 40, 0));
        break;
    case 28:
        PutText5x7(image, cx - 2, cy - 3, QStringLiteral("C"), kBlack);
        break;
    case 38:
        PutText5x7(image, cx - 2, cy - 3, QStringLiteral("K"), kWhite);
        break;
    case 39:  // a toolbar: a bar with three buttons
        // The picture is 25 pixels wide and fits only the wide button: from left 106 and width 40
        // the middle is 125, so it covers columns 113 to 137.
        PutPattern(image, cx - 12, cy - 4,
                   {"#########################", "#.......................#",
                    "#.#####.#####.#####.....#", "#.#...#.#...#.#...#.....#",
                    "#.#...#.#...#.#...#.....#", "#.#####.#####.#####.....#",
                    "#.......................#", "#########################"},
                   kWhite, QColor(150, 30, 30));
        break;
    default:
        break;
    }
}

// The memory rows 29 to 31 are handled before this is called, so they need no case here.
QColor PanelFace(int16_t command)
{
    switch (command) {
    case 25:
        return QColor(52, 92, 206);
    case 26:
        return QColor(234, 204, 44);
    case 27:
        return QColor(64, 186, 84);
    case 28:
        return kGreyKey;
    case 37:
        return QColor(42, 118, 148);
    case 38:
        return QColor(196, 58, 196);
    case 39:
        return QColor(200, 48, 48);
    default:
        return kGreyKey;
    }
}

}  // namespace

platform::Bitmap CompanionFacePicture()
{
    QImage image(CompanionFaceWidth, CompanionFaceHeight, QImage::Format_RGB32);
    // The body covers the whole picture and has to come first; the window and the keys are painted
    // over it.
    FillBody(image, QColor(86, 96, 114), QColor(50, 56, 70));
    DrawSunkenWindow(image, CompanionDisplayRect, kLcd);
    for (const FaceKey& key : CompanionFaceKeys) {
        if (key.Command == 17)
            continue;  // the second "=" command shares the key of the first
        // The bevel fills the whole key rectangle, so the legend must follow it.
        DrawBevelKey(image, key.Rect, KeyFace(key.Command));
        DrawLegend(image, key.Rect, key.Command, KeyInk(key.Command));
    }
    return platform::Bitmap(image);
}

platform::Bitmap CompanionMemoryPanelPicture()
{
    QImage image(CompanionFaceWidth, CompanionFaceHeight, QImage::Format_RGB32);
    FillBody(image, QColor(52, 62, 84), QColor(30, 36, 50));
    for (const FaceKey& key : CompanionPanelKeys) {
        if (key.Command >= 29 && key.Command <= 31) {
            // A memory row: an LCD strip set into the panel, bevelled like a key so that a
            // press shows.
            DrawSunkenWindow(image, key.Rect, kLcd);
            // This repaints the window's inside, leaving only its outer frame from the call above.
            // The rows lie one pixel apart and share that line: row 20 first takes the rim of the
            // strip at 5 to 19, then the shadow of the strip that starts at 21.
            DrawBevelKey(image, key.Rect, kLcd);
            continue;
        }
        DrawBevelKey(image, key.Rect, PanelFace(key.Command));
        if (key.Command == 37) {
            // The title banner, which opens the settings.
            const QString title = QStringLiteral("ZOLVECAL M");
            // The banner is 23 rows high, so a 7-row text starting 8 rows down has 8 rows free
            // below it as well.
            PutText5x7(image, key.Rect.Left + 7, key.Rect.Top + 8, title, kWhite);
            const QString setup = QStringLiteral("SETUP");
            // Aligns the word to the right with 8 columns to spare. Its five letters are 29 pixels
            // wide, so it starts at 5 + 141 - 8 - 29 = 109 and ends at column 137 of a banner that
            // ends at 145.
            PutText5x7(image, key.Rect.Left + key.Rect.Width - 8 - TextWidth5x7(setup),
                       key.Rect.Top + 8, setup, QColor(200, 236, 246));
        } else {
            DrawPanelIcon(image, key.Rect, key.Command);
        }
    }
    return platform::Bitmap(image);
}

}  // namespace resources
