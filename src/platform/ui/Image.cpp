#include "platform/ui/Image.h"

#include <QPainter>
#include <QWidget>

#include "platform/ui/Screen.h"

namespace platform {

namespace detail {
class ImageWidget : public QWidget {
public:
    explicit ImageWidget(platform::Image* owner) : owner_(owner) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        const Bitmap& pic = owner_->picture_;
        if (pic.IsNull())
            return;
        QPainter p(this);
        if (owner_->stretch_)
            p.drawImage(rect(), pic.Image());
        else
            p.drawImage(0, 0, pic.Image());
    }

private:
    platform::Image* owner_;
};
}  // namespace detail

Image::Image(Container* container, const QString& name) : Control(container, name, -1)
{
    AttachControlWidget(new detail::ImageWidget(this));
}

Image::~Image() = default;

void Image::SetPicture(const Bitmap& picture)
{
    picture_ = picture;
    if (!stretch_ && !picture_.IsNull())
        Move(Left(), Top(), PixelsToTwipsX(picture_.Width()), PixelsToTwipsY(picture_.Height()));
    if (QWidget* w = Widget())
        w->update();
}

void Image::SetStretch(bool on)
{
    stretch_ = on;
    if (QWidget* w = Widget())
        w->update();
}

}  // namespace platform
