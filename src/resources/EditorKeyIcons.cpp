#include "resources/EditorKeyIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygon>
#include <QTransform>

namespace resources {

namespace {

// The glyph's outline in a 128 x 128 square.
QPainterPath GlyphPath(EditorKeyIcon icon)
{
    QPainterPath path;
    switch (icon) {
    case EditorKeyIcon::Left:
        path.addPolygon(QPolygonF(QPolygon({QPoint(18, 64), QPoint(70, 18), QPoint(70, 46), QPoint(110, 46),
                                             QPoint(110, 82), QPoint(70, 82), QPoint(70, 110), QPoint(18, 64)})));
        break;
    case EditorKeyIcon::Right:
        path.addPolygon(QPolygonF(QPolygon({QPoint(110, 64), QPoint(58, 18), QPoint(58, 46), QPoint(18, 46),
                                             QPoint(18, 82), QPoint(58, 82), QPoint(58, 110), QPoint(110, 64)})));
        break;
    case EditorKeyIcon::Enter: {
        // A line going down on the right, then left to an arrow head.
        QPainterPath down, across, head;
        down.addRect(88, 14, 22, 72);
        across.addRect(48, 66, 62, 22);
        head.addPolygon(QPolygonF(QPolygon({QPoint(14, 77), QPoint(54, 40), QPoint(54, 114), QPoint(14, 77)})));
        path = down.united(across).united(head);
        break;
    }
    }
    // Shrunk about the centre, so that the light edge around it stays inside the square.
    QTransform shrink;
    shrink.translate(64, 64);
    shrink.scale(0.8, 0.8);
    shrink.translate(-64, -64);
    return shrink.map(path);
}

}  // namespace

platform::Bitmap EditorKeyIconPicture(EditorKeyIcon icon)
{
    constexpr int kSize = 128;
    QImage image(kSize, kSize, QImage::Format_RGB32);
    image.fill(platform::PixelOf(IconTransparentColor));
    QPainter p(&image);
    // Solid shapes without smoothing: every pixel is the glyph, its edge or the transparent
    // yellow.
    p.setRenderHint(QPainter::Antialiasing, false);
    const QPainterPath glyph = GlyphPath(icon);
    // A light edge around the dark glyph, so that it reads on dark keys as on light ones; wide
    // enough to survive the shrinking to a caption's height.
    p.setPen(QPen(QColor(236, 236, 236), 22, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(QColor(236, 236, 236));
    p.drawPath(glyph);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(16, 16, 16));
    p.drawPath(glyph);
    p.end();
    return platform::Bitmap(image);
}

}  // namespace resources
