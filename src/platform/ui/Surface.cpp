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

void Surface::SetSize(QSize size)
{
    const int w = std::max(1, size.width());
    const int h = std::max(1, size.height());
    if (w == image_.Width() && h == image_.Height())
        return;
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

void Surface::SetBackColor(ColorRef color) { back_ = color; }

void Surface::Cls()
{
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
    const QImage& image = surface_->Image().Image();
    if (!image.rect().contains(e->rect()))
        p.fillRect(e->rect(), palette().color(QPalette::Window));
    p.drawImage(e->rect(), image, e->rect());
    if (painted)
        painted();
}

void SurfaceWidget::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    surface_->SetSize(size());
}

}  // namespace platform::detail
