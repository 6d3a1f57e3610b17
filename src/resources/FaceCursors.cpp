/*
 * Draws the mouse pointers of the face on a square filled with the transparent colour and hands
 * the finished image over as a Bitmap. FaceCursor picks the drawing by index: 0 to 3 share one
 * arrow and differ in its fill and in the key cap beside it, while 4 is an hourglass. Smoothing is
 * off in each drawing helper, because a blended edge pixel would no longer equal the transparent
 * colour and would show as a fringe.
 */
#include "resources/FaceCursors.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygon>

namespace resources {

namespace {

constexpr int kSize = 32;

// The arrow pointer outline, its tip at (0, 0).
QPolygon ArrowShape()
{
    return QPolygon({QPoint(0, 0), QPoint(0, 17), QPoint(4, 13), QPoint(7, 20), QPoint(10, 19),
                     QPoint(7, 12), QPoint(12, 12)});
}

QImage Blank()
{
    QImage image(kSize, kSize, QImage::Format_RGB32);
    image.fill(platform::PixelOf(CursorTransparentColor));
    return image;
}

// The arrow, drawn without smoothing so that no pixel blends into the transparent colour.
void DrawArrow(QPainter& p, const QColor& fill)
{
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(fill);
    p.drawPolygon(ArrowShape());
}

// A small key cap beside the arrow: the face's own pointer shows which face it belongs to.
void DrawKeyCap(QPainter& p, int x, int y, bool pressed)
{
    p.setRenderHint(QPainter::Antialiasing, false);
    const QColor face = pressed ? QColor(96, 96, 96) : QColor(176, 176, 176);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(face);
    // The one-pixel pen adds a column and a row: 11 x 9 covers 12 x 10 pixels, so the cap at (16,
    // 20) ends at (27, 29), inside the 32 x 32 square.
    p.drawRect(x, y, 11, 9);
    p.setPen(pressed ? QColor(64, 64, 64) : Qt::white);
    p.drawLine(x + 1, y + 1, x + 10, y + 1);
    p.drawLine(x + 1, y + 1, x + 1, y + 8);
    p.setPen(pressed ? Qt::white : QColor(64, 64, 64));
    p.drawLine(x + 2, y + 8, x + 10, y + 8);
    p.drawLine(x + 10, y + 2, x + 10, y + 8);
}

QImage Hourglass()
{
    QImage image = Blank();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(QColor(255, 255, 255));
    p.drawRect(2, 0, 15, 2);
    p.drawRect(2, 22, 15, 2);
    p.drawPolygon(QPolygon({QPoint(4, 3), QPoint(15, 3), QPoint(10, 12), QPoint(15, 21), QPoint(4, 21), QPoint(9, 12)}));
    p.setBrush(QColor(200, 150, 40));
    p.setPen(Qt::NoPen);
    p.drawPolygon(QPolygon({QPoint(7, 17), QPoint(12, 17), QPoint(14, 20), QPoint(5, 20)}));
    // The falling sand: column 9, rows 12 to 16, meeting the heap that begins at row 17.
    p.drawRect(9, 12, 1, 5);
    return image;
}

}  // namespace

platform::Bitmap FaceCursor(int index)
{
    // Tested before the range check, which returns the empty picture for every index above 3.
    if (index == 4)
        return platform::Bitmap(Hourglass());
    if (index < 0 || index > 3)
        return platform::Bitmap();
    QImage image = Blank();
    QPainter p(&image);
    switch (index) {
    case 0:
        DrawArrow(p, Qt::white);
        break;
    case 1:
        DrawArrow(p, QColor(255, 255, 160));
        DrawKeyCap(p, 14, 18, true);
        break;
    case 2:
        DrawArrow(p, Qt::white);
        DrawKeyCap(p, 14, 18, false);
        break;
    case 3:
        DrawArrow(p, QColor(200, 230, 255));
        DrawKeyCap(p, 16, 20, false);
        break;
    }
    p.end();
    return platform::Bitmap(image);
}

}  // namespace resources
