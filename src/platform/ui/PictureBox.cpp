/*
 * Builds a picture box from a frame that carries the border and an inner client widget that shows
 * a Surface. The drawing state lives in the surface; geometry, colors and font arrive through the
 * Control hooks and are passed on to it. FitSurface keeps the client widget and the surface at the
 * size of the frame's inner rectangle.
 */
#include "platform/ui/PictureBox.h"

#include <QFrame>

#include "platform/ui/Screen.h"
#include "platform/ui/Surface.h"
#include "platform/ui/UiInternal.h"

namespace platform {

PictureBox::PictureBox(Container* container, const QString& name)
    : Control(container, name, -1), surface_(std::make_unique<detail::Surface>())
{
    frame_ = new QFrame;
    frame_->setFrameStyle(QFrame::NoFrame);
    client_ = new detail::SurfaceWidget(surface_.get(), frame_);
    surface_->SetBackColor(backColor_);
    AttachControlWidget(frame_);
    WatchWidget(client_);
    FitSurface();
    surface_->Connect(client_, [this] {
        if (!autoRedraw_)
            Paint.Raise();
    });
}

// The callback given to Connect captures this, so it is cut off while the members still exist.
PictureBox::~PictureBox() { surface_->Disconnect(); }

QWidget* PictureBox::ClientArea() const { return client_; }
QWidget* PictureBox::ClientWidget() const { return client_; }

double PictureBox::ScaleWidth() const { return PixelsToTwipsX(client_->width()); }
double PictureBox::ScaleHeight() const { return PixelsToTwipsY(client_->height()); }

void PictureBox::FitSurface()
{
    client_->setGeometry(frame_->contentsRect());
    surface_->SetSize(frame_->contentsRect().size());
}

void PictureBox::ApplyGeometry()
{
    Control::ApplyGeometry();
    FitSurface();
}

void PictureBox::OnSizeChanged() { Resize.Raise(); }

void PictureBox::SetBorderStyle(int16_t style)
{
    borderStyle_ = style;
    frame_->setFrameStyle(style == 1 ? (QFrame::StyledPanel | QFrame::Sunken) : QFrame::NoFrame);
    // The border takes its room from inside the frame, so the inner rectangle changes although the
    // box keeps its size.
    FitSurface();
}

void PictureBox::SetAutoSize(bool on)
{
    autoSize_ = on;
    // Goes through SetPicture for the sizing, which also sets the picture anew and so clears what
    // was drawn.
    if (on && !surface_->Picture().IsNull())
        SetPicture(surface_->Picture());
}

const Bitmap& PictureBox::Picture() const { return surface_->Picture(); }

void PictureBox::SetPicture(const Bitmap& picture)
{
    if (autoSize_ && !picture.IsNull()) {
        // The border counts on both sides: with a frame width of 1, a picture 100 pixels wide asks
        // for a box of 102.
        const int border = frame_->frameWidth() * 2;
        Move(Left(), Top(), PixelsToTwipsX(picture.Width() + border),
             PixelsToTwipsY(picture.Height() + border));
    }
    surface_->SetPicture(picture);
}

bool PictureBox::ShowsOnlyPicture(qint64 pictureKey) const { return surface_->ShowsOnlyPicture(pictureKey); }

Bitmap PictureBox::PersistentImage() const { return surface_->Image().Clone(); }

DeviceContext& PictureBox::hDC() { return surface_->Dc(); }

void PictureBox::Cls()
{
    surface_->Cls();
    currentX_ = 0;
    currentY_ = 0;
}

void PictureBox::RepaintRect(int x, int y, int width, int height)
{
    if (client_->isVisible())
        client_->repaint(x, y, width, height);
}

void PictureBox::ApplyColors()
{
    Control::ApplyColors();
    surface_->SetBackColor(backColor_);
    surface_->SetForeColor(foreColor_);
}

void PictureBox::ApplyFont()
{
    Control::ApplyFont();
    surface_->SetFont(FontName(), FontSize(), FontBold(), FontItalic(), FontUnderline());
}

}  // namespace platform
