#pragma once
// A combo box: an editable drop-down combo (style 0) or a drop-down list (style 2).
//
// Setting ListIndex from code raises Click when the selection changes, as a user's pick does;
// moving through the closed list with the arrow keys raises Click too. Typing in an editable
// combo, or setting its Text from code, raises Change. A locked combo shows its text but neither
// typing, the list, the arrow keys nor the mouse wheel change it (its events are still raised).
// A list index outside the list is refused (the setter gives false and nothing changes). Its
// height is set by its font.
#include <QString>
#include <cstdint>

#include "platform/ui/Control.h"

class QComboBox;

namespace platform {

namespace detail {
class Combo;
}

enum ComboStyleValue : int16_t { ComboDropDown = 0, ComboDropDownList = 2 };

class ComboBox : public Control {
public:
    explicit ComboBox(Container* container, const QString& name = QString(),
                      int16_t style = ComboDropDown);
    ~ComboBox() override;

    int16_t Style() const { return style_; }

    // Adds an item at the end, or before `index` (a sorted combo finds the place itself).
    void AddItem(const QString& item, int32_t index = -1);
    bool RemoveItem(int32_t index);
    void Clear();
    int32_t ListCount() const;
    // The item text ("" outside the list).
    QString List(int32_t index) const;
    void SetList(int32_t index, const QString& text);
    int32_t ListIndex() const;
    bool SetListIndex(int32_t index);
    int32_t ItemData(int32_t index) const;
    void SetItemData(int32_t index, int32_t value);
    // The index of the item added last.
    int32_t NewIndex() const { return newIndex_; }
    // Keeps the items in case-insensitive order (a design choice: set it before adding items).
    bool Sorted() const { return sorted_; }
    void SetSorted(bool sorted) { sorted_ = sorted; }

    // The edit text (editable combo) or the selected item (drop-down list). Setting the text of
    // a drop-down list selects the item with that text.
    QString Text() const;
    void SetText(const QString& text);
    // Selection in the edit text of an editable combo.
    int32_t SelStart() const;
    void SetSelStart(int32_t start);
    int32_t SelLength() const;
    void SetSelLength(int32_t length);
    QString SelText() const;
    void SetSelText(const QString& text);

    bool Locked() const { return locked_; }
    void SetLocked(bool locked);

    Event<> Change{this, "Change"};
    Event<> DropDown{this, "DropDown"};

protected:
    // The height follows the font: it is that of one line of the edit part, whatever is assigned.
    void ApplyGeometry() override;
    void ApplyFont() override;
    bool ClickOnRelease() const override { return false; }
    bool RefusesEditingKey(int16_t keyCode, int16_t shift) const override;
    bool RefusesMouse(QObject* watched, QEvent* event) const override;
    void DefaultCharAction(int16_t keyAscii) override;

private:
    friend class detail::Combo;
    void Picked(int index);
    void Typed();
    void IndexChangedInWidget();

    int16_t style_;
    detail::Combo* combo_ = nullptr;
    bool locked_ = false;
    bool sorted_ = false;
    int32_t newIndex_ = -1;
    int32_t lastIndex_ = -1;
    bool quiet_ = false;
};

}  // namespace platform
