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
        const Bitmap& pic = owner_->Picture();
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

namespace {
// Picture serials are unique across all image controls, so a serial noted for a control that is
// gone never matches one that a new control at the same address gets.
uint64_t NextPictureSerial()
{
    // Kept across fresh starts: no serial is given twice, also to a picture made after one.
    static uint64_t last = 0;
    return ++last;
}
}  // namespace

const Bitmap& Image::Picture() const
{
    if (source_) {
        const std::function<Bitmap()> source = std::move(source_);
        source_ = nullptr;
        picture_ = source();
    }
    return picture_;
}

void Image::SetPictureSource(std::function<Bitmap()> source)
{
    if (!stretch_ || !source) {
        SetPicture(source ? source() : Bitmap());
        return;
    }
    serial_ = NextPictureSerial();
    picture_ = Bitmap();
    source_ = std::move(source);
    if (QWidget* w = Widget())
        w->update();
}

void Image::SetPicture(const Bitmap& picture)
{
    serial_ = NextPictureSerial();
    source_ = nullptr;
    picture_ = picture;
    if (!stretch_ && !picture_.IsNull())
        Move(Left(), Top(), PixelsToTwipsX(picture_.Width()), PixelsToTwipsY(picture_.Height()));
    if (QWidget* w = Widget())
        w->update();
}

void Image::SetStretch(bool on)
{
    // A picture still to be made is made before the control starts taking its size.
    if (!on)
        Picture();
    stretch_ = on;
    if (QWidget* w = Widget())
        w->update();
}

}  // namespace platform
