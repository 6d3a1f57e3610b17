#pragma once
// A control placed on a form or inside a container control (picture box, frame). Its Left, Top,
// Width and Height are in twips relative to the container's client area, kept exactly as
// assigned and turned into whole pixels only for showing. Visible and Enabled read back the
// control's own setting, also while its container is hidden or disabled.
#include <QString>
#include <cstdint>

#include "platform/ui/UiObject.h"

class QWidget;

namespace platform {

class Control;

// What can hold controls: a form or a container control.
class Container {
public:
    virtual ~Container() = default;
    // The widget that the held controls are children of.
    virtual QWidget* ClientArea() const = 0;
    // The form everything lives in.
    virtual Form* OwnerForm() const = 0;
};

class Control : public UiObject {
public:
    ~Control() override;

    Form* ParentForm() const override;
    Container* Parent() const { return container_; }
    // Moves the control into another container (keeping its Left and Top).
    void SetContainer(Container* container);

    double Left() const { return left_; }
    double Top() const { return top_; }
    double Width() const { return width_; }
    double Height() const { return height_; }
    void SetLeft(double twips);
    void SetTop(double twips);
    void SetWidth(double twips);
    void SetHeight(double twips);
    // Changes several values at once; the size change raises Resize once.
    void Move(double left);
    void Move(double left, double top);
    void Move(double left, double top, double width);
    void Move(double left, double top, double width, double height);

    bool Visible() const { return visible_; }
    void SetVisible(bool visible);

    bool TabStop() const { return tabStop_; }
    void SetTabStop(bool tabStop);
    int16_t TabIndex() const { return tabIndex_; }
    void SetTabIndex(int16_t index);

    const QString& Tag() const { return tag_; }
    void SetTag(const QString& tag) { tag_ = tag; }

    // Gives the control the keyboard focus; GotFocus is raised at once (and LostFocus on the
    // control that had it). Does nothing for a hidden or disabled control.
    bool SetFocus();
    // 0 brings the control in front of its siblings, 1 behind them.
    void ZOrder(int16_t position = 0);

    // Whether the control has the focus of its form.
    bool HasFocus() const;

    bool HandleQtEvent(QObject* watched, QEvent* event) override;

protected:
    Control(Container* container, const QString& name, int16_t index);

    // Finishes construction with the control's widget.
    void AttachControlWidget(QWidget* widget);
    // The size change of a container raises its Resize here.
    virtual void OnSizeChanged() {}
    // Gives the pixel rectangle the control is shown at; containers with integral sizes
    // (list boxes) may adjust the stored size.
    virtual void ApplyGeometry();
    // Whether the control can take the focus by the Tab key (besides TabStop).
    virtual bool Focusable() const { return true; }
    // For controls that adjust their own size when it is applied (list boxes).
    void SetStoredHeight(double twips) { height_ = twips; }
    void ApplyTabStop();

private:
    friend class Form;
    template <class T>
    friend class ControlArray;
    void SetGeometryTwips(double left, double top, double width, double height);
    void AssignArrayIndex(const QString& name, int16_t index);

    Container* container_ = nullptr;
    double left_ = 0;
    double top_ = 0;
    double width_ = 0;
    double height_ = 0;
    bool visible_ = true;
    bool tabStop_ = true;
    int16_t tabIndex_ = 0;
    QString tag_;
};

}  // namespace platform
