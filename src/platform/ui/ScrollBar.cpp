/*
 * Keeps a bounded value in step with a Qt scroll bar and decides which event a change raises. Code
 * and keys go through SetValue, the user's mouse through WidgetValue and Released. Both paths
 * share value_, and quiet_ marks the moments when the widget is moved from here, so that its
 * valueChanged signal is not taken for the user's doing.
 */
#include "platform/ui/ScrollBar.h"

#include <QScrollBar>
#include <algorithm>

#include "platform/ui/KeyCodes.h"

namespace platform {

ScrollBar::ScrollBar(Container* container, const QString& name, bool vertical)
    : Control(container, name, -1)
{
    bar_ = new QScrollBar(vertical ? Qt::Vertical : Qt::Horizontal);
    bar_->setTracking(true);
    QObject::connect(bar_, &QScrollBar::valueChanged, bar_, [this](int v) { WidgetValue(v); });
    QObject::connect(bar_, &QScrollBar::sliderPressed, bar_, [this] { valueAtPress_ = value_; });
    QObject::connect(bar_, &QScrollBar::sliderReleased, bar_, [this] { Released(); });
    AttachControlWidget(bar_);
    ApplyRange();
}

ScrollBar::~ScrollBar() = default;

int32_t ScrollBar::Clamp(int32_t value) const
{
    return std::clamp(value, std::min(min_, max_), std::max(min_, max_));
}

// The widget runs from the smaller to the larger bound; a bar whose Min is the larger one runs
// the other way.
void ScrollBar::ApplyRange()
{
    // setRange and setValue can emit valueChanged; without the flag WidgetValue would store
    // half-applied values and raise events for them.
    quiet_ = true;
    const bool reversed = min_ > max_;
    bar_->setInvertedAppearance(reversed);
    bar_->setInvertedControls(reversed);
    bar_->setRange(std::min(min_, max_), std::max(min_, max_));
    bar_->setSingleStep(small_);
    bar_->setPageStep(large_);
    bar_->setValue(value_);
    quiet_ = false;
}

void ScrollBar::SetMin(int32_t value)
{
    min_ = value;
    const int32_t clamped = Clamp(value_);
    // ApplyRange leaves value_ alone, so SetValue still sees the difference. With the value at 50
    // and a new Max of 30, the widget moves to 30 quietly, then SetValue(30) stores it and raises
    // Change once.
    ApplyRange();
    SetValue(clamped);
}

void ScrollBar::SetMax(int32_t value)
{
    max_ = value;
    const int32_t clamped = Clamp(value_);
    ApplyRange();
    SetValue(clamped);
}

void ScrollBar::SetSmallChange(int32_t value)
{
    small_ = std::max(1, value);
    ApplyRange();
}

void ScrollBar::SetLargeChange(int32_t value)
{
    large_ = std::max(1, value);
    ApplyRange();
}

void ScrollBar::SetValue(int32_t value)
{
    value = Clamp(value);
    if (value == value_)
        return;
    value_ = value;
    quiet_ = true;
    bar_->setValue(value);
    quiet_ = false;
    Change.Raise();
}

void ScrollBar::WidgetValue(int value)
{
    if (quiet_ || value == value_)
        return;
    value_ = value;
    if (bar_->isSliderDown())
        Scroll.Raise();
    else
        Change.Raise();
}

void ScrollBar::Released()
{
    // A drag that ends where it began raises no Change, whatever Scroll events came between.
    if (value_ != valueAtPress_)
        Change.Raise();
}

void ScrollBar::DefaultKeyAction(int16_t keyCode, int16_t)
{
    // Steps are counted from Min towards Max.
    const int32_t toward = max_ >= min_ ? 1 : -1;
    // With Min 100 and Max 0, toward is -1, so Down at 40 with a small step of 5 goes to 35,
    // nearer to Max. SetValue stops a step at the bounds and raises nothing when the value is
    // already there.
    switch (keyCode) {
    case Vk::Up:
    case Vk::Left:
        SetValue(value_ - toward * small_);
        break;
    case Vk::Down:
    case Vk::Right:
        SetValue(value_ + toward * small_);
        break;
    case Vk::Prior:
        SetValue(value_ - toward * large_);
        break;
    case Vk::Next:
        SetValue(value_ + toward * large_);
        break;
    case Vk::Home:
        SetValue(min_);
        break;
    case Vk::End:
        SetValue(max_);
        break;
    default:
        break;
    }
}

}  // namespace platform
