#include "platform/ui/Surface.h"

#include <QPaintEvent>
#include <QPainter>

#include "platform/gdi/Fonts.h"
#include "platform/ui/UiInternal.h"

namespace platform::detail {

Surface::Surface() : image_(1, 1), dc_(image_)
{
    dc_.SetChangeHandler([this](const QRect& r) {
        if (changed)
            changed(r);
    });
}

DeviceContext& Surface::Dc()
{
    Make();
    return dc_;
}

const Bitmap& Surface::Image() const
{
    Make();
    return image_;
}

// The part of the background picture of the last Cls that a surface not made yet shows.
QRect Surface::ClearedPictureRect() const
{
    if (clearedPicture_.isNull())
        return {};
    return QRect(QPoint(0, 0), pictureShown_) & clearedPicture_.rect();
}

void Surface::Make() const
{
    if (made_)
        return;
    made_ = true;
    QImage made(size_, QImage::Format_RGB32);
    made.fill(detail::ToDisplayColor(fill_));
    if (const QRect shown = ClearedPictureRect(); !shown.isEmpty()) {
        QPainter p(&made);
        p.drawImage(shown.topLeft(), clearedPicture_, shown);
    }
    clearedPicture_ = QImage();
    // The handle stays the same, so the device context keeps drawing on it.
    image_.Image() = made;
}

void Surface::PaintTo(QPainter& painter, const QRect& rect) const
{
    if (made_) {
        painter.drawImage(rect, image_.Image(), rect);
        return;
    }
    painter.fillRect(rect & QRect(QPoint(0, 0), size_), detail::ToDisplayColor(fill_));
    if (const QRect shown = ClearedPictureRect() & rect; !shown.isEmpty())
        painter.drawImage(shown.topLeft(), clearedPicture_, shown);
}

void Surface::SetSize(QSize size)
{
    const int w = std::max(1, size.width());
    const int h = std::max(1, size.height());
    if (w == size_.width() && h == size_.height())
        return;
    // Grown parts of a surface not made yet take the background colour: when that is not the
    // colour the surface has, the surface is made first, as it is.
    if (!made_ && cleared_ && back_ != fill_ && (w > size_.width() || h > size_.height()))
        Make();
    if (!made_) {
        size_ = QSize(w, h);
        // What a smaller surface cut off the picture stays cut off when it grows again.
        pictureShown_ = pictureShown_.boundedTo(size_);
        if (changed)
            changed(QRect(0, 0, w, h));
        return;
    }
    size_ = QSize(w, h);
    QImage grown(w, h, QImage::Format_RGB32);
    grown.fill(detail::ToDisplayColor(back_));
    {
        QPainter p(&grown);
        p.drawImage(0, 0, image_.Image());
    }
    // The handle stays the same, so the device context keeps drawing on it.
    image_.Image() = grown;
    if (changed)
        changed(QRect(0, 0, w, h));
}

void Surface::SetBackColor(ColorRef color)
{
    back_ = color;
    if (!cleared_)
        fill_ = color;
}

void Surface::Cls()
{
    if (!made_) {
        cleared_ = true;
        fill_ = back_;
        // The background picture as it is now: a later drawing on it does not reach the surface.
        clearedPicture_ = picture_.IsNull() ? QImage() : picture_.Image();
        pictureShown_ = size_;
        dc_.SetCurrentPosition(QPoint());
        if (changed)
            changed(QRect(QPoint(0, 0), size_));
        return;
    }
    image_.Image().fill(detail::ToDisplayColor(back_));
    if (!picture_.IsNull()) {
        QPainter p(&image_.Image());
        p.drawImage(0, 0, picture_.Image());
    }
    dc_.SetCurrentPosition(QPoint());
    if (changed)
        changed(QRect(0, 0, image_.Width(), image_.Height()));
}

void Surface::SetPicture(const Bitmap& picture)
{
    picture_ = picture;
    Cls();
}

bool Surface::ShowsOnlyPicture(qint64 pictureKey) const
{
    return !made_ && cleared_ && fill_ == back_ && pictureShown_ == size_ && !picture_.IsNull() &&
           picture_.Image().cacheKey() == pictureKey;
}

void Surface::Connect(SurfaceWidget* widget, std::function<void()> painted)
{
    widget->painted = std::move(painted);
    changed = [widget](const QRect& r) { widget->update(r); };
    Cls();
}

void Surface::Disconnect() { changed = nullptr; }

void Surface::SetForeColor(ColorRef color)
{
    dc_.SetTextColor(color & 0x80000000u ? FromQColor(detail::ToDisplayColor(color)) : color);
}

void Surface::SetFont(const QString& name, double size, bool bold, bool italic, bool underline)
{
    Font font;
    font.name = name;
    font.size = size;
    font.bold = bold;
    font.italic = italic;
    font.underline = underline;
    dc_.SelectFont(font);
}

SurfaceWidget::SurfaceWidget(Surface* surface, QWidget* parent)
    : QWidget(parent), surface_(surface)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void SurfaceWidget::paintEvent(QPaintEvent* e)
{
    QPainter p(this);
    if (!QRect(QPoint(0, 0), surface_->Size()).contains(e->rect()))
        p.fillRect(e->rect(), palette().color(QPalette::Window));
    surface_->PaintTo(p, e->rect());
    if (painted)
        painted();
}

void SurfaceWidget::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    surface_->SetSize(size());
}

}  // namespace platform::detail
