/*
 * Wraps the toolkit's push, check and option buttons as controls that report to the program
 * through Click. Each constructor makes the widget, connects its signal and hands it to
 * AttachControlWidget; the setters then act on that same widget through button_. A value set by
 * code can raise Click just as the user's mouse does, so handlers may run inside SetValue. The
 * check box keeps its value beside the widget's, while the option button reads its state straight
 * from the widget.
 */
#include "platform/ui/Buttons.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QStylePainter>

#include "platform/ui/UiInternal.h"

namespace platform {

namespace {
// Changes only the colours whose flag is on; the others stay as the button's present palette has
// them. Each colour goes to both the button and the window role, since push buttons and check or
// option buttons do not draw from the same ones.
void PaintButtonColors(QAbstractButton* button, bool backSet, ColorRef back, bool foreSet,
                       ColorRef fore)
{
    QPalette pal = button->palette();
    if (backSet) {
        pal.setColor(QPalette::Button, detail::ToDisplayColor(back));
        pal.setColor(QPalette::Window, detail::ToDisplayColor(back));
    }
    if (foreSet) {
        pal.setColor(QPalette::ButtonText, detail::ToDisplayColor(fore));
        pal.setColor(QPalette::WindowText, detail::ToDisplayColor(fore));
    }
    button->setPalette(pal);
}

// An option button that can also be drawn as a push button (its graphical style): the whole
// rectangle takes the click, the caption stands in its middle, and the button stays down while
// the option is chosen.
class OptionWidget : public QRadioButton {
public:
    bool graphical = false;

    QSize sizeHint() const override
    {
        if (!graphical)
            return QRadioButton::sizeHint();
        // Leaves two pixels on each side of the caption: a text of 40 by 13 gives 44 by 17. The
        // mnemonic's ampersand is not counted.
        return fontMetrics().size(Qt::TextShowMnemonic, text()) + QSize(4, 4);
    }
    QSize minimumSizeHint() const override { return graphical ? sizeHint() : QRadioButton::minimumSizeHint(); }

protected:
    bool hitButton(const QPoint& pos) const override
    {
        return graphical ? rect().contains(pos) : QRadioButton::hitButton(pos);
    }
    void paintEvent(QPaintEvent* event) override
    {
        if (!graphical) {
            QRadioButton::paintEvent(event);
            return;
        }
        QStylePainter painter(this);
        QStyleOptionButton option;
        option.initFrom(this);
        option.text = text();
        // Added to the state from initFrom, so that enabled and focus marks stay. A chosen option
        // is drawn sunken even when the mouse does not hold it.
        option.state |= isChecked() || isDown() ? QStyle::State_Sunken | QStyle::State_On : QStyle::State_Raised;
        painter.drawControl(QStyle::CE_PushButton, option);
    }
};
}  // namespace

// ---------------------------------------------------------------------------------------------

CommandButton::CommandButton(Container* container, const QString& name, bool graphical)
    : Control(container, name, -1), graphical_(graphical)
{
    auto* button = new QPushButton;
    // Otherwise a focused button in a dialog would become the default by itself; only SetDefault
    // is to decide that.
    button->setAutoDefault(false);
    button_ = button;
    QObject::connect(button_, &QAbstractButton::clicked, button_, [this] { Click.Raise(); });
    AttachControlWidget(button_);
}

CommandButton::~CommandButton() = default;

void CommandButton::SetCaption(const QString& caption)
{
    caption_ = caption;
    button_->setText(caption);
}

void CommandButton::SetDefault(bool on)
{
    default_ = on;
    static_cast<QPushButton*>(button_)->setDefault(on);
}

void CommandButton::SetValue(bool pushed)
{
    // Raises the event directly, without the widget's clicked signal; false does nothing.
    if (pushed)
        Click.Raise();
}

void CommandButton::ApplyColors()
{
    // The back colour counts only for a graphical button; a plain one keeps the style's face.
    if (graphical_)
        PaintButtonColors(button_, backColorSet_, backColor_, foreColorSet_, foreColor_);
    else
        PaintButtonColors(button_, false, backColor_, foreColorSet_, foreColor_);
}

// ---------------------------------------------------------------------------------------------

CheckBox::CheckBox(Container* container, const QString& name, bool graphical)
    : Control(container, name, -1)
{
    if (graphical) {
        auto* button = new QPushButton;
        button->setCheckable(true);
        button->setAutoDefault(false);
        button_ = button;
        QObject::connect(button_, &QAbstractButton::toggled, button_,
                         [this](bool on) { StateChanged(on ? Checked : Unchecked); });
    } else {
        auto* box = new QCheckBox;
        button_ = box;
        QObject::connect(box, &QCheckBox::stateChanged, box, [this](int state) {
            StateChanged(state == Qt::Checked ? Checked
                                              : state == Qt::PartiallyChecked ? Grayed : Unchecked);
        });
    }
    AttachControlWidget(button_);
}

CheckBox::~CheckBox() = default;

void CheckBox::SetCaption(const QString& caption)
{
    caption_ = caption;
    button_->setText(caption);
}

void CheckBox::StateChanged(int16_t value)
{
    // A state already recorded raises no second Click.
    if (value == value_)
        return;
    value_ = value;
    if (!quiet_)
        Click.Raise();
}

void CheckBox::SetValue(int16_t value)
{
    if (value < Unchecked || value > Grayed || value == value_)
        return;
    // The widget signals its change during the call below; quiet_ holds that Click back, so that
    // the one at the end is the only one.
    quiet_ = true;
    if (auto* box = qobject_cast<QCheckBox*>(button_))
        box->setCheckState(value == Checked   ? Qt::Checked
                           : value == Grayed  ? Qt::PartiallyChecked
                                              : Qt::Unchecked);
    else
        button_->setChecked(value != Unchecked);
    quiet_ = false;
    // A graphical box has just two states: for Grayed, the toggle records Checked at most, and
    // this line puts Grayed in its place before Click is raised.
    value_ = value;
    Click.Raise();
}

void CheckBox::ApplyColors()
{
    PaintButtonColors(button_, backColorSet_, backColor_, foreColorSet_, foreColor_);
    button_->setAutoFillBackground(backColorSet_);
}

// ---------------------------------------------------------------------------------------------

OptionButton::OptionButton(Container* container, const QString& name)
    : Control(container, name, -1)
{
    button_ = new OptionWidget;
    QObject::connect(button_, &QAbstractButton::toggled, button_, [this](bool on) {
        // When the choice moves from one option to another, only the newly chosen one raises
        // Click.
        if (on)
            Click.Raise();
    });
    AttachControlWidget(button_);
}

OptionButton::~OptionButton() = default;

void OptionButton::SetCaption(const QString& caption)
{
    caption_ = caption;
    button_->setText(caption);
}

bool OptionButton::Value() const { return button_->isChecked(); }

void OptionButton::SetValue(bool selected)
{
    if (selected == button_->isChecked())
        return;
    if (selected) {
        button_->setChecked(true);  // the others of the container go off; Click is raised
    } else {
        // The toolkit refuses to uncheck the chosen button of an exclusive group, so the rule is
        // lifted for the moment; no option is chosen afterwards, and no Click is raised.
        button_->setAutoExclusive(false);
        button_->setChecked(false);
        button_->setAutoExclusive(true);
    }
}

void OptionButton::SetStyle(int16_t style)
{
    // Any style but 1 counts as 0, so 2 gives the plain look.
    style_ = style == 1 ? 1 : 0;
    static_cast<OptionWidget*>(button_)->graphical = style_ == 1;
    // The size hint depends on the style, so the layout must ask for it again.
    button_->updateGeometry();
    button_->update();
}

void OptionButton::ApplyColors()
{
    PaintButtonColors(button_, backColorSet_, backColor_, foreColorSet_, foreColor_);
    button_->setAutoFillBackground(backColorSet_);
}

}  // namespace platform
