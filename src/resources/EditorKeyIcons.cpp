#include "resources/EditorKeyIcons.h"

#include <QPainter>
#include <QPolygon>

namespace resources {

platform::Bitmap EditorKeyIconPicture(EditorKeyIcon icon)
{
    constexpr int kSize = 128;
    QImage image(kSize, kSize, QImage::Format_RGB32);
    image.fill(platform::PixelOf(IconTransparentColor));
    QPainter p(&image);
    // Solid shapes without smoothing: every pixel is either the glyph or the transparent yellow.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(16, 16, 16));
    switch (icon) {
    case EditorKeyIcon::Left:
        p.drawPolygon(QPolygon({QPoint(18, 64), QPoint(70, 18), QPoint(70, 46), QPoint(110, 46),
                                QPoint(110, 82), QPoint(70, 82), QPoint(70, 110)}));
        break;
    case EditorKeyIcon::Right:
        p.drawPolygon(QPolygon({QPoint(110, 64), QPoint(58, 18), QPoint(58, 46), QPoint(18, 46),
                                QPoint(18, 82), QPoint(58, 82), QPoint(58, 110)}));
        break;
    case EditorKeyIcon::Enter:
        // A line going down on the right, then left to an arrow head.
        p.drawRect(88, 14, 22, 72);
        p.drawRect(48, 66, 62, 22);
        p.drawPolygon(QPolygon({QPoint(14, 77), QPoint(54, 40), QPoint(54, 114)}));
        break;
    }
    p.end();
    return platform::Bitmap(image);
}

}  // namespace resources
