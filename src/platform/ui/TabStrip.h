#pragma once
// A tab strip: tabs over a framed body, in as many rows as its width needs (the row of the
// selected tab next to the body). It holds no controls of its own; the program lays its page
// panels over the body and shows the one that belongs to the selected tab. Tabs are counted
// from 1. Click is raised whenever the selected tab changes, by the mouse, by the
// keyboard or by SetSelectedIndex in code.
#include <QString>
#include <cstdint>

#include "platform/ui/Control.h"


namespace platform {

namespace detail {
class TabStripWidget;
}

class TabStrip : public Control {
public:
    explicit TabStrip(Container* container, const QString& name = QString());
    ~TabStrip() override;

    // Adds a tab after the others.
    void AddTab(const QString& caption);
    int16_t TabCount() const;
    // The caption of tab `index` (1-based); "" outside the tabs.
    QString TabCaption(int16_t index) const;
    // The selected tab (1-based), 0 while there is none.
    int16_t SelectedIndex() const;
    // Selects tab `index`; an index outside the tabs is refused (false).
    bool SetSelectedIndex(int16_t index);

protected:
    bool ClickOnRelease() const override { return false; }

private:
    detail::TabStripWidget* strip_ = nullptr;
};

}  // namespace platform
