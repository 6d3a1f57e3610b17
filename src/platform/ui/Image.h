#pragma once
// An image control: shows a picture and takes no focus. Without Stretch the control takes the
// size of a picture assigned to it; with Stretch the picture fills the control. Where it shows no
// picture the container shows through.
#include <QString>

#include "platform/gdi/Bitmap.h"
#include "platform/ui/Control.h"

namespace platform {

namespace detail {
class ImageWidget;
}

class Image : public Control {
public:
    explicit Image(Container* container, const QString& name = QString());
    ~Image() override;

    const Bitmap& Picture() const { return picture_; }
    // An empty Bitmap clears the picture.
    void SetPicture(const Bitmap& picture);
    bool Stretch() const { return stretch_; }
    void SetStretch(bool on);

protected:
    bool Focusable() const override { return false; }
    bool ClickOnAnyButton() const override { return true; }

private:
    friend class detail::ImageWidget;
    Bitmap picture_;
    bool stretch_ = false;
};

}  // namespace platform
