#pragma once
// A picture: a pixel surface shared by every copy of the handle, the way a picture object is
// shared between the controls and device contexts that hold it. Pixels are opaque 32-bit RGB.
#include <QImage>
#include <QString>
#include <memory>

#include "platform/gdi/Color.h"

namespace platform {

class Bitmap {
public:
    // The empty picture (no pixels).
    Bitmap() = default;
    // A new surface of the given size in pixels, filled with one colour.
    Bitmap(int width, int height, ColorRef fill = RGB(255, 255, 255));
    // A surface holding a copy of the image, converted to opaque 32-bit RGB.
    explicit Bitmap(const QImage& image);

    bool IsNull() const { return !image_ || image_->isNull(); }
    int Width() const { return image_ ? image_->width() : 0; }
    int Height() const { return image_ ? image_->height() : 0; }

    // The shared pixels. Drawing code keeps the image in Format_RGB32.
    QImage& Image();
    const QImage& Image() const;

    // An independent copy of the pixels (a new handle).
    Bitmap Clone() const;
    // Gives the surface a new size; the old pixels are dropped and the surface is filled.
    void Resize(int width, int height, ColorRef fill = RGB(255, 255, 255));

    // True when both handles name the same surface.
    bool SameSurface(const Bitmap& other) const { return image_ == other.image_; }

private:
    std::shared_ptr<QImage> image_;
};

// Loads a picture file (JPEG or bitmap, or any format Qt reads), told by its contents. An empty
// path, a missing file, one that does not decode, and one the read check of
// runtime/FileAccess.h refuses (a pipe, a device, a file over MaxReadFileBytes), which is not
// waited on or read, give the empty picture.
Bitmap LoadPicture(const QString& path = QString());

}  // namespace platform
