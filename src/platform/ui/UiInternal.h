#pragma once
// Pieces of the forms layer shared by its source files only.
#include <QColor>
#include <QEvent>
#include <QObject>
#include <cstdint>
#include <functional>

#include "platform/gdi/Color.h"
#include "platform/ui/KeyCodes.h"

class QKeyEvent;
class QMenuBar;
class QWidget;

namespace platform {
class UiObject;
class DataObject;
class Menu;
class Form;

namespace detail {

// Routes the Qt events of an object's widgets to the object.
class EventBridge : public QObject {
public:
    explicit EventBridge(UiObject* owner) : owner_(owner) {}
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The event being handed to the widget by the object itself passes unfiltered.
    QEvent* passing = nullptr;

private:
    UiObject* owner_;
};

// Colour of a stored colour value (system colours taken from the palette).
QColor ToDisplayColor(ColorRef color);

// The hooks that tests install.
std::function<void(Menu&)>& PopupMenuHandler();
std::function<int32_t(UiObject&, DataObject&, int32_t)>& DragRunner();

// Maps the windows of the forms shown while event handlers ran (defined with the forms): called
// once the outermost handler has returned.
void MapShownForms();

// A form's menu bar, on its window (defined with the menus).
QMenuBar* NewMenuBar(QWidget* window);

// The menu that Form::PopupMenu shows (defined with the menus).
void ExecPopupMenu(Menu& menu);

// Tells the menu bars that input came since the Alt key went down, so that its release is no tap
// (defined with the menus).
void EndMenuBarAltTap();

// Where a sorted list puts a new item: after every item that is not greater, letter case aside.
int SortedInsertPosition(int count, const std::function<QString(int)>& itemAt,
                         const QString& item);

// The control characters an edit box acts on by itself: Ctrl+A selects everything, Ctrl+C
// copies, Ctrl+V pastes, Ctrl+X cuts and Ctrl+Z undoes (only when mayUndo). True when the
// character was one of them.
template <class Box>
bool EditControlCharacter(Box& box, int16_t keyAscii, bool mayUndo)
{
    switch (keyAscii) {
    case 1: box.SetSel(0, -1); return true;
    case 3: box.Copy(); return true;
    case 22: box.Paste(); return true;
    case 24: box.Cut(); return true;
    case 26:
        if (mayUndo)
            box.Undo();
        return true;
    default: return false;
    }
}

// A letter key typed with Ctrl, or with Ctrl and Shift, and no other modifier: the edit boxes'
// own keys. The toolkit's platform themes give such keys meanings of their own, which differ
// from platform to platform (the X11 theme deletes a line on Ctrl+U, the program's undo key, and
// redoes on Ctrl+Shift+Z alone), so the boxes never leave them to the toolkit. `code` is the
// letter's virtual-key code ('A' to 'Z'), 0 for any other key.
struct CtrlLetter {
    int16_t code = 0;
    bool shift = false;
};
inline CtrlLetter CtrlLetterOf(const QKeyEvent& event)
{
    const KeyStroke key = StrokeOf(event);
    if (key.Code < Vk::KeyA || key.Code > Vk::KeyA + 25 || (key.Shift & ~ShiftKeyMask) != CtrlKeyMask)
        return {};
    return {key.Code, (key.Shift & ShiftKeyMask) != 0};
}

}  // namespace detail
}  // namespace platform
