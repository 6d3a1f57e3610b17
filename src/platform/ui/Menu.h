#pragma once
// Menus of a form: the top-level menus of its menu bar and their items, to any depth.
//
// A menu item has a Caption ("&" marks the access key, "-" makes a separator), Checked, Enabled,
// Visible and an optional shortcut key. Click is raised when an item is chosen, and for a menu
// that holds items when it opens (so the handler can prepare its items). A form's menu bar is
// shown while at least one of its top-level menus is visible; a hidden top-level menu can still
// be shown as a popup menu (Form::PopupMenu). Shortcut keys work while the item and the menus
// above it are enabled and the item itself is visible, also while the menu bar is hidden.
#include <QPointer>
#include <QString>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "platform/ui/Events.h"

class QAction;
class QMenu;

namespace platform {

class Form;

class Menu : public EventOwner {
public:
    // A top-level menu of the form's menu bar.
    explicit Menu(Form* form, const QString& name = QString());
    // An item of a menu.
    explicit Menu(Menu* parent, const QString& name = QString());
    ~Menu() override;
    Menu(const Menu&) = delete;
    Menu& operator=(const Menu&) = delete;

    const QString& Name() const { return name_; }
    int16_t Index() const { return index_; }
    QString EventSourceName() const override;

    const QString& Caption() const { return caption_; }
    void SetCaption(const QString& caption);
    bool Checked() const { return checked_; }
    void SetChecked(bool checked);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool Visible() const { return visible_; }
    void SetVisible(bool visible);
    // The shortcut key, written as "Ctrl+B", "F3", "Shift+Del", "Ctrl+Ins"; "" for none.
    const QString& Shortcut() const { return shortcut_; }
    void SetShortcut(const QString& shortcut);

    bool IsTopLevel() const { return parent_ == nullptr; }
    Menu* ParentMenu() const { return parent_; }
    Form* ParentForm() const { return form_; }
    const std::vector<Menu*>& Items() const { return items_; }

    Event<> Click{this, "Click"};

    // For the layer.
    bool MatchesShortcut(int16_t keyCode, int16_t shift) const;
    bool CommandAvailable() const;
    QMenu* SubMenu();
    void FormGone();

private:
    template <class T>
    friend class ControlArray;
    void AssignArrayIndex(const QString& name, int16_t index);
    void UpdateAction();
    void Opened();
    void Chosen();

    Form* form_ = nullptr;
    Menu* parent_ = nullptr;
    std::vector<Menu*> items_;
    QString name_;
    int16_t index_ = -1;
    QString caption_;
    QString shortcut_;
    int16_t shortcutKey_ = 0;
    int16_t shortcutShift_ = 0;
    bool checked_ = false;
    bool enabled_ = true;
    bool visible_ = true;
    QPointer<QMenu> menu_;
    QPointer<QAction> action_;
};

// The key code and shift mask of a shortcut text ("Ctrl+B" gives 66 and 2); false when the
// text names no key.
bool ParseShortcut(const QString& text, int16_t& keyCode, int16_t& shift);

// One menu item as a form's design gives it: its caption and its shortcut ("" for none).
struct MenuDesign {
    Menu* item;
    const char16_t* caption;
    const char* shortcut;
};

// Sets the caption and the shortcut of every item of a design.
void ApplyMenuDesign(std::initializer_list<MenuDesign> design);

}  // namespace platform
