#pragma once
// The drawing surface of a form or picture box: the persistent image that the program draws on
// through the device context (hDC) and that the window shows, the background colour and the
// background picture. Only the forms layer includes this file.
#include <QWidget>
#include <functional>

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DeviceContext.h"

namespace platform::detail {

class Surface {
public:
    Surface();

    DeviceContext& Dc() { return dc_; }
    const Bitmap& Image() const { return image_; }

    // Follows the size of the window; the drawing that still fits is kept, new parts get the
    // background colour.
    void SetSize(QSize size);
    QSize Size() const { return QSize(image_.Width(), image_.Height()); }
    void SetBackColor(ColorRef color);
    // Clears to the background colour and draws the background picture at the top left.
    void Cls();
    void SetPicture(const Bitmap& picture);
    const Bitmap& Picture() const { return picture_; }

    // Shows the surface in the widget: changes repaint it, and `painted` runs after each paint.
    void Connect(class SurfaceWidget* widget, std::function<void()> painted);
    void Disconnect();
    // The text colour and font of the device context, from the owner's properties.
    void SetForeColor(ColorRef color);
    void SetFont(const QString& name, double size, bool bold, bool italic, bool underline);

    std::function<void(const QRect&)> changed;

private:
    Bitmap image_;
    Bitmap picture_;
    DeviceContext dc_;
    ColorRef back_ = 0xFFFFFF;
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
