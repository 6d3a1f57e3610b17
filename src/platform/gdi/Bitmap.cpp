/*
 * Keeps a picture's pixels behind a shared pointer, so that drawing or resizing through one handle
 * shows in its copies, and decodes picture files into such surfaces.
 */
#include "platform/gdi/Bitmap.h"

#include <QBuffer>
#include <QImageReader>

#include "platform/runtime/FileAccess.h"

namespace platform {

namespace {
const QImage& EmptyImage()
{
    // A static object, so the reference handed out stays valid.
    static const QImage empty;
    return empty;
}
}  // namespace

Bitmap::Bitmap(int width, int height, ColorRef fill)
{
    Resize(width, height, fill);
}

Bitmap::Bitmap(const QImage& image)
{
    if (!image.isNull())
        image_ = std::make_shared<QImage>(image.convertToFormat(QImage::Format_RGB32));
}

QImage& Bitmap::Image()
{
    // A surface made here belongs to this handle; copies taken while it had none do not share it.
    if (!image_)
        image_ = std::make_shared<QImage>();
    return *image_;
}

const QImage& Bitmap::Image() const
{
    return image_ ? *image_ : EmptyImage();
}

Bitmap Bitmap::Clone() const
{
    Bitmap copy;
    if (image_)
        copy.image_ = std::make_shared<QImage>(image_->copy());
    return copy;
}

void Bitmap::Resize(int width, int height, ColorRef fill)
{
    if (!image_)
        image_ = std::make_shared<QImage>();
    if (width <= 0 || height <= 0) {
        *image_ = QImage();
        return;
    }
    *image_ = QImage(width, height, QImage::Format_RGB32);
    image_->fill(PixelOf(fill));
}

Bitmap LoadPicture(const QString& path)
{
    if (path.isEmpty())
        return Bitmap();
    // Read through the check every read goes through, and decoded from the bytes: a pipe or a
    // device in a picture's place is never waited on or read.
    std::optional<QByteArray> bytes = ReadFileBytes(path);
    if (!bytes)
        return Bitmap();
    // The buffer reads from bytes without owning it, so bytes has to outlive the reader.
    QBuffer buffer(&*bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // An orientation noted in the file is not applied; the pixels come as stored.
    reader.setAutoTransform(false);
    QImage image = reader.read();
    if (image.isNull())
        return Bitmap();
    return Bitmap(image);
}

}  // namespace platform
