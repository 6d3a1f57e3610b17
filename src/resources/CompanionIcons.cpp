// The companion's toolbar images and its program icon.
#include <QFont>
#include <QImage>
#include <QPainter>

#include "platform/gdi/Fonts.h"
#include "resources/CompanionPictures.h"
#include "resources/CompanionPixelArt.h"

namespace resources {

using pixelart::PutPattern;

namespace {

const QColor kInk(16, 16, 16);

// The fill must equal CompanionTransparentColor, because the image format has no alpha and this
// colour alone marks the empty pixels. It also gives every pixel a value, which a new QImage does
// not do.
QImage EmptyImage()
{
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(QColor(255, 0, 255));
    return image;
}

}  // namespace

platform::Bitmap CompanionToolbarImage(int index)
{
    QImage image = EmptyImage();
    switch (index) {
    case 1:  // always on top: a pin over a window
        // One call has one fill colour, so the pin's red also fills the window at first. The two
        // calls after it recolour just the dots in columns 2 to 13 and leave the outline alone;
        // they must stay after this one.
        PutPattern(image, 0, 0,
                   {"      ####      ", "     #....#     ", "     #....#     ", "    ##....##    ",
                    "    ########    ", "       ##       ", "       ##       ", " ############## ",
                    " #............# ", " ############## ", " #............# ", " #............# ",
                    " #............# ", " #............# ", " ############## ", "                "},
                   kInk, QColor(230, 60, 50));
        // The window below the pin is white, its title bar blue.
        PutPattern(image, 0, 8, {"  ............  "}, kInk, QColor(70, 110, 210));
        PutPattern(image, 0, 10,
                   {"  ............  ", "  ............  ", "  ............  ", "  ............  "},
                   kInk, QColor(255, 255, 255));
        break;
    case 2:  // priority: multiplication before addition
        PutPattern(image, 0, 4,
                   {"#   #       #   ", " # #    #   #   ", "  #      #######", " # #    #   #   ",
                    "#   #       #   "},
                   kInk);
        // The small numbers give the order of working: 1 under the multiplication sign, 2 under
        // the plus.
        PutPattern(image, 0, 11, {" ##  ", "  #  ", "  #  ", " ### "}, QColor(60, 90, 200));
        PutPattern(image, 10, 11, {"### ", "  # ", " #  ", "### "}, QColor(60, 90, 200));
        break;
    case 3: {  // full-width characters
        // The braces give the painter its own scope, so it is finished with the image before the
        // picture is returned below.
        QPainter p(&image);
        QFont font(platform::MapFontName(QStringLiteral("ＭＳ ゴシック")));
        font.setPixelSize(14);
        // Smoothed edges would mix the ink with the transparent colour, and such mixed pixels
        // would no longer match it and would show as a coloured fringe.
        font.setStyleStrategy(QFont::NoAntialias);
        p.setFont(font);
        p.setPen(kInk);
        p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, QStringLiteral("全"));
        break;
    }
    case 4:  // digit grouping
        // A 1, a comma below the baseline and three zeros.
        PutPattern(image, 0, 4,
                   {" #   ### ### ###", "##   # # # # # #", " #   # # # # # #", " #   # # # # # #",
                    " #   # # # # # #", "### ### ### ###", "   #            ", "  #             "},
                   kInk);
        break;
    case 5:  // back space: an arrow to the left
        PutPattern(image, 0, 3,
                   {"     #          ", "    ##          ", "   #.#          ", "  #..##########",
                    " #............#", "#.............#", " #............#", "  #..##########",
                    "   #.#          ", "    ##          ", "     #          "},
                   kInk, QColor(240, 200, 80));
        break;
    default:
        // An unknown index returns an empty picture, not a blank 16 x 16 one.
        return platform::Bitmap();
    }
    return platform::Bitmap(image);
}

platform::Bitmap CompanionIcon(int size)
{
    // Zero and negative sizes fall back to 32.
    const int s = size > 0 ? size : 32;
    QImage image(s, s, QImage::Format_RGB32);
    image.fill(QColor(52, 60, 78));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    // The drawing is laid out on a 16 x 16 grid and u is the size of one grid unit in pixels. At
    // 32 pixels u is 2, so the display below starts at (4, 4) and measures 24 x 10.
    const double u = s / 16.0;
    // The body, the display with an "M" and a 3 x 2 block of keys.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(86, 96, 114));
    p.drawRoundedRect(QRectF(0.5 * u, 0.5 * u, 15 * u, 15 * u), 2 * u, 2 * u);
    p.setBrush(QColor(198, 212, 186));
    p.drawRect(QRectF(2 * u, 2 * u, 12 * u, 5 * u));
    // The lower limit keeps the stroke at least one pixel wide in tiny icons: at 14 pixels 1.1 * u
    // would be about 0.96.
    p.setPen(QPen(QColor(0, 0, 0), std::max(1.0, 1.1 * u)));
    p.drawPolyline(QPolygonF({QPointF(9 * u, 6 * u), QPointF(9 * u, 3 * u), QPointF(10.5 * u, 4.8 * u),
                              QPointF(12 * u, 3 * u), QPointF(12 * u, 6 * u)}));
    // Without this the keys would get the black outline of the letter's pen.
    p.setPen(Qt::NoPen);
    const QColor keys[6] = {QColor(236, 236, 228), QColor(236, 236, 228), QColor(246, 190, 112),
                            QColor(236, 236, 228), QColor(236, 236, 228), QColor(222, 104, 190)};
    for (int i = 0; i < 6; ++i) {
        p.setBrush(keys[i]);
        // i % 3 is the column and i / 3 the row. The last key, i = 5, starts at 10.4 and 11.9 grid
        // units and ends at 13.8 and 14.5, still inside the body.
        p.drawRect(QRectF((2 + (i % 3) * 4.2) * u, (8.5 + (i / 3) * 3.4) * u, 3.4 * u, 2.6 * u));
    }
    // Painting has to end before the image is handed over.
    p.end();
    return platform::Bitmap(image);
}

}  // namespace resources
