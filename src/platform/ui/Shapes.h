#pragma once
// Lines and shapes drawn on a container. They take no part in the mouse or keyboard: the
// controls beneath them get the events.
#include <QString>
#include <cstdint>

#include "platform/ui/Control.h"

namespace platform {

namespace detail {
class ShapeWidget;
}

// BorderStyle values of lines and shapes.
enum LineStyleValue : int16_t {
    LineTransparent = 0,
    LineSolid = 1,
    LineDash = 2,
    LineDot = 3,
    LineDashDot = 4,
    LineDashDotDot = 5,
    LineInsideSolid = 6,
};

class Line : public Control {
public:
    explicit Line(Container* container, const QString& name = QString());
    ~Line() override;

    // The end points in twips of the container.
    double X1() const { return x1_; }
    double Y1() const { return y1_; }
    double X2() const { return x2_; }
    double Y2() const { return y2_; }
    void SetX1(double twips);
    void SetY1(double twips);
    void SetX2(double twips);
    void SetY2(double twips);
    void SetPoints(double x1, double y1, double x2, double y2);

    ColorRef BorderColor() const { return borderColor_; }
    void SetBorderColor(ColorRef color);
    int16_t BorderWidth() const { return borderWidth_; }
    void SetBorderWidth(int16_t pixels);
    int16_t BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(int16_t style);

protected:
    bool Focusable() const override { return false; }
    void ApplyGeometry() override;

private:
    friend class detail::ShapeWidget;
    void Paint(class QPainter& painter) const;

    double x1_ = 0, y1_ = 0, x2_ = 0, y2_ = 0;
    ColorRef borderColor_ = 0;
    int16_t borderWidth_ = 1;
    int16_t borderStyle_ = LineSolid;
};

// Shape kinds.
enum ShapeKind : int16_t {
    ShapeRectangle = 0,
    ShapeSquare = 1,
    ShapeOval = 2,
    ShapeCircle = 3,
    ShapeRoundedRectangle = 4,
    ShapeRoundedSquare = 5,
};

class Shape : public Control {
public:
    explicit Shape(Container* container, const QString& name = QString());
    ~Shape() override;

    int16_t Kind() const { return kind_; }
    void SetKind(int16_t kind);
    ColorRef BorderColor() const { return borderColor_; }
    void SetBorderColor(ColorRef color);
    int16_t BorderWidth() const { return borderWidth_; }
    void SetBorderWidth(int16_t pixels);
    int16_t BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(int16_t style);
    // 0 solid, 1 transparent (the default); other patterns are drawn solid.
    int16_t FillStyle() const { return fillStyle_; }
    void SetFillStyle(int16_t style);
    ColorRef FillColor() const { return fillColor_; }
    void SetFillColor(ColorRef color);
    // 0 transparent (the default), 1 filled with BackColor beneath the fill.
    int16_t BackStyle() const { return backStyle_; }
    void SetBackStyle(int16_t style);

protected:
    bool Focusable() const override { return false; }
    void ApplyColors() override;

private:
    friend class detail::ShapeWidget;
    void Paint(class QPainter& painter) const;
    void Update();

    int16_t kind_ = ShapeRectangle;
    ColorRef borderColor_ = 0;
    int16_t borderWidth_ = 1;
    int16_t borderStyle_ = LineSolid;
    int16_t fillStyle_ = 1;
    ColorRef fillColor_ = 0;
    int16_t backStyle_ = 0;
};

}  // namespace platform
