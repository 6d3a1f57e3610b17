#pragma once
// A list box. Click is raised whenever the selected item changes (by the mouse, the keyboard or
// ListIndex set in code) and when the selected item is clicked again. With IntegralHeight (the
// default) the box shows whole items only: its Height is rounded down to whole items when it is
// set, and reads back rounded.
#include <QString>
#include <cstdint>

#include "platform/ui/Control.h"

class QListWidget;

namespace platform {

// MultiSelect values.
enum MultiSelectValue : int16_t { SelectOne = 0, SelectSimple = 1, SelectExtended = 2 };

class ListBox : public Control {
public:
    explicit ListBox(Container* container, const QString& name = QString(),
                     int16_t multiSelect = SelectOne, bool sorted = false,
                     bool integralHeight = true);
    ~ListBox() override;

    void AddItem(const QString& item, int32_t index = -1);
    bool RemoveItem(int32_t index);
    void Clear();
    int32_t ListCount() const;
    QString List(int32_t index) const;
    void SetList(int32_t index, const QString& text);
    int32_t ListIndex() const;
    // -1 removes the selection; an index outside the list is refused (false).
    bool SetListIndex(int32_t index);
    int32_t ItemData(int32_t index) const;
    void SetItemData(int32_t index, int32_t value);
    int32_t NewIndex() const { return newIndex_; }
    bool Selected(int32_t index) const;
    void SetSelected(int32_t index, bool on);
    int32_t SelCount() const;
    // The first item shown.
    int32_t TopIndex() const;
    void SetTopIndex(int32_t index);
    // The selected item's text.
    QString Text() const;
    int16_t MultiSelect() const { return multiSelect_; }
    bool Sorted() const { return sorted_; }

    bool HandleQtEvent(QObject* watched, QEvent* event) override;

protected:
    QWidget* ClientWidget() const override;
    bool ClickOnRelease() const override { return !changedSincePress_; }
    void ApplyGeometry() override;
    void ApplyFont() override;

private:
    void RowChanged();

    QListWidget* list_ = nullptr;
    int16_t multiSelect_;
    bool sorted_;
    bool integralHeight_;
    int32_t newIndex_ = -1;
    bool quiet_ = false;
    bool changedSincePress_ = false;
};

}  // namespace platform
