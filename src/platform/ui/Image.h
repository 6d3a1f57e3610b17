#pragma once
// An image control: shows a picture and takes no focus. Without Stretch the control takes the
// size of a picture assigned to it; with Stretch the picture fills the control. Where it shows no
// picture the container shows through.
#include <QString>
#include <cstdint>
#include <functional>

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

    // The picture; one given as a source is made now if it has not been yet.
    const Bitmap& Picture() const;
    // An empty Bitmap clears the picture.
    void SetPicture(const Bitmap& picture);
    // A picture made only when it is needed: when the control paints or Picture() is read. The
    // control shows what the source gives as if it had been set now; a later picture or source
    // replaces it unmade. Without Stretch (where the control takes the picture's size) the
    // picture is made at once.
    void SetPictureSource(std::function<Bitmap()> source);
    // A number that changes with each picture or source given to the control (unique among all
    // image controls; 0 before the first), and not when a source is made. Pictures are replaced,
    // never drawn into where a control shows them.
    uint64_t PictureSerial() const { return serial_; }
    bool Stretch() const { return stretch_; }
    void SetStretch(bool on);

protected:
    bool Focusable() const override { return false; }
    bool ClickOnAnyButton() const override { return true; }

private:
    friend class detail::ImageWidget;
    mutable Bitmap picture_;
    mutable std::function<Bitmap()> source_;
    uint64_t serial_ = 0;
    bool stretch_ = false;
};

}  // namespace platform
