/*
 * Base behaviour shared by the controls: it keeps position, size, visibility and tab settings as
 * plain fields and pushes them to the Qt widget when there is one. Setters therefore work before a
 * widget exists, and AttachControlWidget applies the stored values once a derived constructor has
 * made it. The owning form is found through the container, and the form is told when a control
 * arrives, leaves or takes the focus. Size and position setters all pass through SetGeometryTwips,
 * so its checks and resize notice hold for each of them.
 */
#include "platform/ui/Control.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLoggingCategory>
#include <QWidget>

#include "platform/ui/ControlArray.h"
#include "platform/ui/Form.h"
#include "platform/ui/Screen.h"

Q_DECLARE_LOGGING_CATEGORY(lcUi)

namespace platform {

namespace detail {
void WarnMissingElement(const QString& name, int index)
{
    qCWarning(lcUi).noquote() << "no element" << index << "in control array" << name;
}
}  // namespace detail

// The form gets the pointer while the derived part is still unbuilt and no widget is attached.
Control::Control(Container* container, const QString& name, int16_t index)
    : UiObject(name, index), container_(container)
{
    if (Form* form = ParentForm())
        form->RegisterControl(this);
}

Control::~Control()
{
    // ParentForm goes through container_, so the container must still be alive here.
    if (Form* form = ParentForm())
        form->ForgetControl(this);
}

Form* Control::ParentForm() const
{
    return container_ ? container_->OwnerForm() : nullptr;
}

void Control::AttachControlWidget(QWidget* widget)
{
    if (container_)
        widget->setParent(container_->ClientArea());
    // Showing comes last because QWidget::setParent hides the widget. ApplyGeometry is virtual, so
    // a derived constructor must set its own widget pointer before calling this, as ComboBox does
    // with combo_.
    AttachWidget(widget);
    ApplyTabStop();
    ApplyGeometry();
    widget->setVisible(visible_);
}

void Control::AssignArrayIndex(const QString& name, int16_t index)
{
    SetNameAndIndex(name, index);
}

void Control::SetContainer(Container* container)
{
    if (!container || container == container_)
        return;
    // Read before container_ changes, since ParentForm follows it.
    Form* oldForm = ParentForm();
    container_ = container;
    Form* newForm = ParentForm();
    if (oldForm != newForm) {
        if (oldForm)
            oldForm->ForgetControl(this);
        if (newForm)
            newForm->RegisterControl(this);
    }
    // Without the application object (a window destroyed at exit) only the container changes.
    QWidget* w = Widget();
    if (w && QCoreApplication::instance()) {
        w->setParent(container->ClientArea());
        ApplyGeometry();
        w->setVisible(visible_);
    }
}

// ---------------------------------------------------------------------------------------------
// Geometry.

void Control::ApplyGeometry()
{
    QWidget* w = Widget();
    if (!w)
        return;
    w->setGeometry(TwipsToPixelsX(left_), TwipsToPixelsY(top_), TwipsToPixelsX(width_),
                   TwipsToPixelsY(height_));
}

void Control::SetGeometryTwips(double left, double top, double width, double height)
{
    if (width < 0 || height < 0) {
        // The framework refuses a negative size; the control keeps its place and size.
        qCWarning(lcUi).noquote() << "invalid size for" << EventSourceName() << width << height;
        return;
    }
    // Compared before ApplyGeometry, which may rewrite the height. If a combo box's font gives 315
    // and 600 is assigned, the stored height returns to 315 but OnSizeChanged still runs.
    const bool sizeChanged = width != width_ || height != height_;
    const bool moved = left != left_ || top != top_;
    if (!sizeChanged && !moved)
        return;
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    ApplyGeometry();
    if (sizeChanged)
        OnSizeChanged();
}

void Control::SetLeft(double twips) { SetGeometryTwips(twips, top_, width_, height_); }
void Control::SetTop(double twips) { SetGeometryTwips(left_, twips, width_, height_); }
void Control::SetWidth(double twips) { SetGeometryTwips(left_, top_, twips, height_); }
void Control::SetHeight(double twips) { SetGeometryTwips(left_, top_, width_, twips); }
void Control::Move(double left) { SetGeometryTwips(left, top_, width_, height_); }
void Control::Move(double left, double top) { SetGeometryTwips(left, top, width_, height_); }
void Control::Move(double left, double top, double width)
{
    SetGeometryTwips(left, top, width, height_);
}
void Control::Move(double left, double top, double width, double height)
{
    SetGeometryTwips(left, top, width, height);
}

// ---------------------------------------------------------------------------------------------
// Visibility, focus, order.

void Control::SetVisible(bool visible)
{
    visible_ = visible;
    if (QWidget* w = Widget())
        w->setVisible(visible);
}

void Control::SetTabStop(bool tabStop)
{
    tabStop_ = tabStop;
    ApplyTabStop();
}

void Control::ApplyTabStop()
{
    QWidget* w = Widget();
    if (!w)
        return;
    // Without TabStop the control leaves the Tab chain but still takes the focus by a click.
    if (!Focusable())
        w->setFocusPolicy(Qt::NoFocus);
    else
        w->setFocusPolicy(tabStop_ ? Qt::StrongFocus : Qt::ClickFocus);
}

void Control::SetTabIndex(int16_t index)
{
    tabIndex_ = index;
    if (Form* form = ParentForm())
        form->ApplyTabOrder();
}

bool Control::SetFocus()
{
    QWidget* w = Widget();
    Form* form = ParentForm();
    if (!w || !form || !Focusable() || !Enabled() || !visible_)
        return false;
    // Visible and Enabled tell only a control's own setting, so each enclosing control is asked
    // too: a visible button in a hidden frame gives false. The walk ends at the first container
    // that is not itself a control.
    for (Container* c = container_; c; ) {
        auto* ctl = dynamic_cast<Control*>(c);
        if (!ctl)
            break;
        if (!ctl->Visible() || !ctl->Enabled())
            return false;
        c = ctl->Parent();
    }
    w->setFocus(Qt::OtherFocusReason);
    // Qt sends FocusIn only in an active window, so the form is told directly as well. NoteFocus
    // can thus run twice for one change.
    form->NoteFocus(this);
    return true;
}

bool Control::HasFocus() const
{
    Form* form = ParentForm();
    return form && form->ActiveControl() == this;
}

void Control::ZOrder(int16_t position)
{
    if (QWidget* w = Widget()) {
        if (position == 0)
            w->raise();
        else
            w->lower();
    }
}

bool Control::HandleQtEvent(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        // Catches focus gained by mouse or Tab, which does not pass through SetFocus.
        if (Form* form = ParentForm())
            form->NoteFocus(this);
        return false;
    }
    return UiObject::HandleQtEvent(watched, event);
}

}  // namespace platform
