#pragma once
// The drawing surface of a form or picture box: the persistent image that the program draws on
// through the device context (hDC) and that the window shows, the background colour and the
// background picture. Only the forms layer includes this file.
#include <QPainter>
#include <QWidget>
#include <functional>

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DeviceContext.h"

namespace platform::detail {

// The persistent image is made only when something draws on it or reads it (through Dc() or
// Image()): until then the surface is all one colour with, at its top left, the background
// picture of the last Cls, and it paints as such. Many boxes of a window (a face frame behind its
// panels, a form under its face, a panel that shows the picture its keys stand on) are never drawn
// on, and their images would be as large as they are.
class Surface {
public:
    Surface();

    // The device context and the persistent image; the image is made first if it is not yet.
    DeviceContext& Dc();
    const Bitmap& Image() const;

    // Follows the size of the window; the drawing that still fits is kept, new parts get the
    // background colour.
    void SetSize(QSize size);
    QSize Size() const { return size_; }
    void SetBackColor(ColorRef color);
    // Clears to the background colour and draws the background picture at the top left.
    void Cls();
    void SetPicture(const Bitmap& picture);
    const Bitmap& Picture() const { return picture_; }
    // True when the surface shows the background picture whose cache key is given as setting it
    // left it: nothing drawn on it, resized or cleared to another colour since.
    bool ShowsOnlyPicture(qint64 pictureKey) const;

    // Shows the surface in the widget: changes repaint it, and `painted` runs after each paint.
    void Connect(class SurfaceWidget* widget, std::function<void()> painted);
    void Disconnect();
    // The text colour and font of the device context, from the owner's properties.
    void SetForeColor(ColorRef color);
    void SetFont(const QString& name, double size, bool bold, bool italic, bool underline);

    std::function<void(const QRect&)> changed;

    // Paints the part `rect` of the surface; the surface is not made for it.
    void PaintTo(QPainter& painter, const QRect& rect) const;

private:
    // Makes the persistent image: what the surface shows until then.
    void Make() const;
    QRect ClearedPictureRect() const;

    mutable Bitmap image_;
    Bitmap picture_;
    mutable DeviceContext dc_;
    ColorRef back_ = 0xFFFFFF;
    QSize size_{1, 1};
    mutable bool made_ = false;
    // Until the image is made: the colour of the whole surface (of the last Cls and of the parts
    // grown since). Before the first Cls, which the owner makes when it connects its widget, it
    // follows the background colour.
    ColorRef fill_ = 0xFFFFFF;
    bool cleared_ = false;
    // Until the image is made: the background picture as the last Cls found it (its pixels are
    // shared, and a later drawing on the picture leaves these as they were), and the part of it
    // the surface holds: what fitted at that Cls and in every smaller size since.
    mutable QImage clearedPicture_;
    QSize pictureShown_;
};

// A widget that shows a surface and tells its owner when it was painted.
class SurfaceWidget : public QWidget {
public:
    SurfaceWidget(Surface* surface, QWidget* parent = nullptr);
    std::function<void()> painted;

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    Surface* surface_;
};

}  // namespace platform::detail
