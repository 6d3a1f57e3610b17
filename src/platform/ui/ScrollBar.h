#pragma once
// Horizontal and vertical scroll bars. Change is raised when Value changes, except while the
// thumb is dragged: then Scroll is raised for each move and Change once when the thumb is let go.
// Setting Value in code raises Change. Min may be greater than Max (the bar then runs the other
// way). The arrow keys step by SmallChange, Page Up and Page Down by LargeChange, as the key
// messages of a scroll bar did (Up and Left towards Min).
#include <QString>
#include <cstdint>

#include "platform/ui/Control.h"

class QScrollBar;

namespace platform {

class ScrollBar : public Control {
public:
    ScrollBar(Container* container, const QString& name, bool vertical);
    ~ScrollBar() override;

    int32_t Min() const { return min_; }
    void SetMin(int32_t value);
    int32_t Max() const { return max_; }
    void SetMax(int32_t value);
    int32_t Value() const { return value_; }
    void SetValue(int32_t value);
    int32_t SmallChange() const { return small_; }
    void SetSmallChange(int32_t value);
    int32_t LargeChange() const { return large_; }
    void SetLargeChange(int32_t value);

    Event<> Change{this, "Change"};
    Event<> Scroll{this, "Scroll"};

protected:
    bool ClickOnRelease() const override { return false; }
    void DefaultKeyAction(int16_t keyCode, int16_t shift) override;
    bool OwnKeyActions() const override { return true; }

private:
    void ApplyRange();
    void WidgetValue(int value);
    void Released();
    int32_t Clamp(int32_t value) const;

    QScrollBar* bar_ = nullptr;
    int32_t min_ = 0;
    int32_t max_ = 32767;
    int32_t value_ = 0;
    int32_t small_ = 1;
    int32_t large_ = 1;
    int32_t valueAtPress_ = 0;
    bool quiet_ = false;
};

class HScrollBar : public ScrollBar {
public:
    explicit HScrollBar(Container* container, const QString& name = QString())
        : ScrollBar(container, name, false) {}
};

class VScrollBar : public ScrollBar {
public:
    explicit VScrollBar(Container* container, const QString& name = QString())
        : ScrollBar(container, name, true) {}
};

}  // namespace platform
