#pragma once
// A picture box: a container for other controls and a drawing surface. The program draws on
// its persistent image through hDC (a device context of the drawing layer, in pixels); the box
// shows that image. Cls clears it to BackColor and draws Picture at the top left; Refresh
// repaints it now. Setting Width or Height raises Resize at once, also while the box is hidden.
#include <QString>
#include <cstdint>
#include <memory>

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/ui/Control.h"

class QFrame;

namespace platform {

namespace detail {
class Surface;
class SurfaceWidget;
}  // namespace detail

class PictureBox : public Control, public Container {
public:
    explicit PictureBox(Container* container, const QString& name = QString());
    ~PictureBox() override;

    QWidget* ClientArea() const override;
    Form* OwnerForm() const override { return ParentForm(); }

    // The client area in twips.
    double ScaleWidth() const;
    double ScaleHeight() const;

    // 0 none, 1 a sunken border around the client area.
    int16_t BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(int16_t style);
    bool AutoRedraw() const { return autoRedraw_; }
    void SetAutoRedraw(bool on) { autoRedraw_ = on; }
    // The box takes the size of its picture.
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool on);

    // The background picture; setting it clears the drawing and shows the picture.
    const Bitmap& Picture() const;
    void SetPicture(const Bitmap& picture);
    // True when the box shows its picture, whose cache key is given, as setting it left it.
    bool ShowsOnlyPicture(qint64 pictureKey) const;
    // A copy of what the box shows now (its persistent image).
    Bitmap PersistentImage() const;
    // The device context that draws on the persistent image, with the box's font and
    // ForeColor selected.
    DeviceContext& hDC();
    void Cls();
    // Repaints a part of the box (pixels) now.
    void RepaintRect(int x, int y, int width, int height);

    double CurrentX() const { return currentX_; }
    void SetCurrentX(double twips) { currentX_ = twips; }
    double CurrentY() const { return currentY_; }
    void SetCurrentY(double twips) { currentY_ = twips; }

    Event<> Resize{this, "Resize"};
    Event<> Paint{this, "Paint"};

protected:
    QWidget* ClientWidget() const override;
    bool ClickOnAnyButton() const override { return true; }
    void OnSizeChanged() override;
    void ApplyGeometry() override;
    void ApplyColors() override;
    void ApplyFont() override;

private:
    void FitSurface();

    std::unique_ptr<detail::Surface> surface_;
    QFrame* frame_ = nullptr;
    detail::SurfaceWidget* client_ = nullptr;
    int16_t borderStyle_ = 0;
    bool autoRedraw_ = false;
    bool autoSize_ = false;
    double currentX_ = 0;
    double currentY_ = 0;
};

}  // namespace platform
