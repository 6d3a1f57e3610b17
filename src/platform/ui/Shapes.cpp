/*
 * Draws lines and shapes through a small widget that hands its paint event back to the owning
 * control. The setters store a property and then ask for a repaint. A line also has to place its
 * widget, because its end points determine the rectangle that holds it; a shape fills whatever
 * rectangle its widget has.
 */
#include "platform/ui/Shapes.h"

#include <QPainter>
#include <QWidget>
#include <algorithm>
#include <functional>

#include "platform/ui/Screen.h"
#include "platform/ui/UiInternal.h"

namespace platform {

namespace detail {
class ShapeWidget : public QWidget {
public:
    explicit ShapeWidget(std::function<void(QPainter&)> paint) : paint_(std::move(paint))
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        paint_(p);
    }

private:
    // The callbacks given by Line and Shape hold a bare pointer to the control, so the widget must
    // not paint after that control is gone.
    std::function<void(QPainter&)> paint_;
};
}  // namespace detail

namespace {
// The width is kept at 1 or more, so a width of 0 still draws a thin line; only LineTransparent
// hides it. LineInsideSolid and unknown styles come out solid.
QPen BorderPen(ColorRef color, int16_t width, int16_t style)
{
    if (style == LineTransparent)
        return QPen(Qt::NoPen);
    QPen pen(detail::ToDisplayColor(color));
    pen.setWidth(std::max<int16_t>(1, width));
    switch (style) {
    case LineDash: pen.setStyle(Qt::DashLine); break;
    case LineDot: pen.setStyle(Qt::DotLine); break;
    case LineDashDot: pen.setStyle(Qt::DashDotLine); break;
    case LineDashDotDot: pen.setStyle(Qt::DashDotDotLine); break;
    default: pen.setStyle(Qt::SolidLine); break;
    }
    return pen;
}
}  // namespace

// ---------------------------------------------------------------------------------------------

Line::Line(Container* container, const QString& name) : Control(container, name, -1)
{
    AttachControlWidget(new detail::ShapeWidget([this](QPainter& p) { Paint(p); }));
}

Line::~Line() = default;

void Line::SetPoints(double x1, double y1, double x2, double y2)
{
    x1_ = x1;
    y1_ = y1;
    x2_ = x2;
    y2_ = y2;
    ApplyGeometry();
}

// The single setters pass the other three coordinates through unchanged, and each one moves the
// widget. SetPoints changes all four with one move.
void Line::SetX1(double twips) { SetPoints(twips, y1_, x2_, y2_); }
void Line::SetY1(double twips) { SetPoints(x1_, twips, x2_, y2_); }
void Line::SetX2(double twips) { SetPoints(x1_, y1_, twips, y2_); }
void Line::SetY2(double twips) { SetPoints(x1_, y1_, x2_, twips); }

void Line::ApplyGeometry()
{
    QWidget* w = Widget();
    if (!w)
        return;
    // The margin leaves room for the pen's thickness around the end points, and it grows with the
    // border width.
    const int pad = std::max<int16_t>(1, borderWidth_);
    const int ax = TwipsToPixelsX(x1_), ay = TwipsToPixelsY(y1_);
    const int bx = TwipsToPixelsX(x2_), by = TwipsToPixelsY(y2_);
    // The extra 1 counts the end pixel itself. At 15 twips per pixel, a line from (150, 300) to
    // (450, 300) runs from pixel (10, 20) to (30, 20); with a margin of 1 the widget sits at (9,
    // 19) and is 23 by 3, so even a level line has some height.
    w->setGeometry(std::min(ax, bx) - pad, std::min(ay, by) - pad, std::abs(bx - ax) + 2 * pad + 1,
                   std::abs(by - ay) + 2 * pad + 1);
    w->update();
}

void Line::Paint(QPainter& p) const
{
    const QWidget* w = Widget();
    const QPoint origin = w->pos();
    p.setPen(BorderPen(borderColor_, borderWidth_, borderStyle_));
    // The end points are in the container's coordinates but the painter starts at the widget's
    // corner, so its position is taken off. In the example of ApplyGeometry the line is drawn from
    // (1, 1) to (21, 1).
    p.drawLine(QPoint(TwipsToPixelsX(x1_), TwipsToPixelsY(y1_)) - origin,
               QPoint(TwipsToPixelsX(x2_), TwipsToPixelsY(y2_)) - origin);
}

void Line::SetBorderColor(ColorRef color)
{
    borderColor_ = color;
    ApplyGeometry();
}

void Line::SetBorderWidth(int16_t pixels)
{
    borderWidth_ = pixels;
    // The margin depends on the width, so a repaint alone would clip a thicker line.
    ApplyGeometry();
}

void Line::SetBorderStyle(int16_t style)
{
    borderStyle_ = style;
    ApplyGeometry();
}

// ---------------------------------------------------------------------------------------------

Shape::Shape(Container* container, const QString& name) : Control(container, name, -1)
{
    // This colour shows only once BackStyle is 1.
    backColor_ = ColorWindowBackground;
    AttachControlWidget(new detail::ShapeWidget([this](QPainter& p) { Paint(p); }));
}

Shape::~Shape() = default;

void Shape::Update()
{
    if (QWidget* w = Widget())
        w->update();
}

void Shape::SetKind(int16_t kind)
{
    kind_ = kind;
    Update();
}
void Shape::SetBorderColor(ColorRef color)
{
    borderColor_ = color;
    Update();
}
void Shape::SetBorderWidth(int16_t pixels)
{
    borderWidth_ = pixels;
    Update();
}
void Shape::SetBorderStyle(int16_t style)
{
    borderStyle_ = style;
    Update();
}
void Shape::SetFillStyle(int16_t style)
{
    fillStyle_ = style;
    Update();
}
void Shape::SetFillColor(ColorRef color)
{
    fillColor_ = color;
    Update();
}
void Shape::SetBackStyle(int16_t style)
{
    backStyle_ = style;
    Update();
}
void Shape::ApplyColors() { Update(); }

void Shape::Paint(QPainter& p) const
{
    const QWidget* w = Widget();
    QRect r = w->rect();
    // These kinds use the largest centred square: a widget of 100 by 60 gives a side of 60 that
    // starts at x 20.
    if (kind_ == ShapeSquare || kind_ == ShapeCircle || kind_ == ShapeRoundedSquare) {
        const int side = std::min(r.width(), r.height());
        r = QRect(r.x() + (r.width() - side) / 2, r.y() + (r.height() - side) / 2, side, side);
    }
    const int inset = std::max<int16_t>(1, borderWidth_) / 2;
    // The pen is centred on the outline, so half its width is kept inside the widget, and the
    // further 1 is there because Qt draws an outline one pixel beyond the rectangle's size. At 100
    // by 60 with a border of 3, the body starts at (1, 1) and is 97 by 57, and the stroke reaches
    // exactly to the widget's edges.
    const QRect body = r.adjusted(inset, inset, -inset - 1, -inset - 1);
    auto draw = [&](QPainter& painter) {
        switch (kind_) {
        case ShapeOval:
        case ShapeCircle: painter.drawEllipse(body); break;
        case ShapeRoundedRectangle:
        case ShapeRoundedSquare:
            // With RelativeSize the 15 is a percentage of half the width and half the height, so
            // the corners grow with the shape.
            painter.drawRoundedRect(body, 15, 15, Qt::RelativeSize);
            break;
        default: painter.drawRect(body); break;
        }
    };
    p.setRenderHint(QPainter::Antialiasing, false);
    // The background goes first and without a pen, so that the fill and border lie over it. With
    // the transparent fill style the second pass draws only the outline and leaves this colour
    // visible.
    if (backStyle_ == 1) {
        p.setPen(Qt::NoPen);
        p.setBrush(detail::ToDisplayColor(backColor_));
        draw(p);
    }
    p.setBrush(fillStyle_ == 1 ? QBrush(Qt::NoBrush) : QBrush(detail::ToDisplayColor(fillColor_)));
    p.setPen(BorderPen(borderColor_, borderWidth_, borderStyle_));
    draw(p);
}

}  // namespace platform
