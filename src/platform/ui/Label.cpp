/*
 * Wraps a QLabel as a control, keeping the values it is given apart from what the widget shows. A
 * new caption goes through the "&" handling to the widget, and with autosize on the control then
 * takes the widget's size hint. Changes of word wrap and font measure again the same way; colours
 * go through the palette.
 */
#include "platform/ui/Label.h"

#include <QLabel>

#include "platform/ui/Screen.h"
#include "platform/ui/UiInternal.h"

namespace platform {

namespace {
// The text a caption shows: single "&" marks vanish, "&&" shows one "&".
QString ShownCaption(const QString& caption, bool mnemonic)
{
    if (!mnemonic)
        return caption;
    QString out;
    out.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption.at(i) == QLatin1Char('&')) {
            // A mark takes the next character with it: "&File" gives "File" and "A&&B" gives
            // "A&B". A single mark at the very end gives nothing, hence the bounds checks.
            if (i + 1 < caption.size() && caption.at(i + 1) == QLatin1Char('&'))
                out += QLatin1Char('&');
            ++i;
            if (i < caption.size() && caption.at(i) != QLatin1Char('&'))
                out += caption.at(i);
            continue;
        }
        out += caption.at(i);
    }
    return out;
}
}  // namespace

Label::Label(Container* container, const QString& name) : Control(container, name, -1)
{
    label_ = new QLabel;
    label_->setTextFormat(Qt::PlainText);
    label_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    AttachControlWidget(label_);
}

Label::~Label() = default;

void Label::UpdateText()
{
    label_->setText(ShownCaption(caption_, useMnemonic_));
    if (autoSize_)
        FitToCaption();
}

void Label::FitToCaption()
{
    // The hint is in pixels and Move takes twips. The top left corner stays put, so a
    // right-aligned label grows to the right too.
    const QSize hint = label_->sizeHint();
    Move(Left(), Top(), PixelsToTwipsX(hint.width()), PixelsToTwipsY(hint.height()));
}

void Label::SetCaption(const QString& caption)
{
    caption_ = caption;
    UpdateText();
}

void Label::SetAlignment(int16_t alignment)
{
    alignment_ = alignment;
    Qt::Alignment a = Qt::AlignTop;
    // A value other than right or center lines up left, though alignment_ keeps it as given.
    a |= alignment == AlignRight ? Qt::AlignRight
                                 : (alignment == AlignCenter ? Qt::AlignHCenter : Qt::AlignLeft);
    label_->setAlignment(a);
}

void Label::SetAutoSize(bool on)
{
    autoSize_ = on;
    if (on)
        FitToCaption();
}

void Label::SetWordWrap(bool on)
{
    wordWrap_ = on;
    label_->setWordWrap(on);
    if (autoSize_)
        FitToCaption();
}

void Label::SetBackStyle(int16_t style)
{
    backStyle_ = style;
    ApplyColors();
}

void Label::SetBorderStyle(int16_t style)
{
    borderStyle_ = style;
    label_->setFrameStyle(style == 1 ? (QFrame::Box | QFrame::Plain) : QFrame::NoFrame);
    label_->setLineWidth(1);
}

void Label::SetUseMnemonic(bool on)
{
    useMnemonic_ = on;
    UpdateText();
}

void Label::ApplyColors()
{
    QPalette pal = label_->palette();
    if (backColorSet_)
        pal.setColor(QPalette::Window, detail::ToDisplayColor(backColor_));
    if (foreColorSet_)
        pal.setColor(QPalette::WindowText, detail::ToDisplayColor(foreColor_));
    label_->setPalette(pal);
    // Style 1 alone fills nothing: until a back colour has been set, what lies behind the label
    // shows through.
    label_->setAutoFillBackground(backStyle_ == 1 && backColorSet_);
}

void Label::ApplyFont()
{
    Control::ApplyFont();
    if (label_ && autoSize_)
        FitToCaption();
}

}  // namespace platform
