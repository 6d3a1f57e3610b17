/*
 * Shows a frame as a Qt group box, whose title and border both depend on the border style.
 */
#include "platform/ui/Frame.h"

#include <QGroupBox>

namespace platform {

Frame::Frame(Container* container, const QString& name) : Control(container, name, -1)
{
    box_ = new QGroupBox;
    AttachControlWidget(box_);
}

Frame::~Frame() = default;

QWidget* Frame::ClientArea() const { return box_; }

void Frame::SetCaption(const QString& caption)
{
    caption_ = caption;
    box_->setTitle(borderStyle_ == 0 ? QString() : caption);
}

void Frame::SetBorderStyle(int16_t style)
{
    borderStyle_ = style;
    box_->setFlat(style == 0);
    box_->setStyleSheet(style == 0 ? QStringLiteral("QGroupBox { border: none; }") : QString());
    // Needs the new borderStyle_: style 0 blanks the title, and a later 1 restores it from
    // caption_.
    SetCaption(caption_);
}

}  // namespace platform
