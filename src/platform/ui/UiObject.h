#pragma once
// What forms and controls have in common: the Qt widget behind them, their name and window
// handle, the input events (keys, mouse, focus, OLE drag and drop) with the argument conventions
// of the program's handlers, and the shared properties (enabled state, tool tip, mouse pointer,
// font, colours, drop mode).
//
// Key events carry virtual-key codes and the shift mask, and what is known of the key
// (KeyStroke, KeyCodes.h: a key's repeats and its release carry its press's code); KeyPress
// carries the character's code-page-932 code (negative for a double-byte character) and both can
// be changed or cancelled by the handler. Mouse events carry the button (1 left, 2 right, 4
// middle), the shift mask and the position in twips relative to the object's client area. A
// double click arrives as MouseDown, MouseUp, Click, DblClick, MouseUp.
#include <QPoint>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Color.h"
#include "platform/ui/DataObject.h"
#include "platform/ui/Events.h"
#include "platform/ui/KeyCodes.h"

class QEvent;
class QObject;
class QWidget;
class QKeyEvent;
class QMouseEvent;
class QFont;
class QCursor;

namespace platform {

class Form;

// KeyDown and KeyUp: KeyCode (the handler may change it; 0 cancels the key), Shift, and what is
// known of the key. A handler that needs no more than the code and the shift mask takes those two.
class KeyEvent : public Event<int16_t&, int16_t, const KeyStroke&> {
public:
    using Base = Event<int16_t&, int16_t, const KeyStroke&>;
    using Base::Base;
    using Base::Bind;
    using Base::Raise;
    template <class Obj>
    void Bind(Obj* object, void (Obj::*method)(int16_t&, int16_t))
    {
        Base::Bind([object, method](int16_t& code, int16_t shift, const KeyStroke&) {
            (object->*method)(code, shift);
        });
    }
    void Bind(std::function<void(int16_t&, int16_t)> handler)
    {
        Base::Bind([handler = std::move(handler)](int16_t& code, int16_t shift, const KeyStroke&) {
            handler(code, shift);
        });
    }
    // Raised for a key the program makes: known by its code.
    void Raise(int16_t& code, int16_t shift) const
    {
        Base::Raise(code, shift, KeyStroke{code, shift, KeyOfCode(code), false, shift});
    }
};

namespace detail {
class EventBridge;
}

// Standard mouse pointers.
enum MousePointerShape : int16_t {
    PointerDefault = 0,
    PointerArrow = 1,
    PointerCross = 2,
    PointerIBeam = 3,
    PointerIcon = 4,
    PointerSizeAll = 5,
    PointerSizeNESW = 6,
    PointerSizeNS = 7,
    PointerSizeNWSE = 8,
    PointerSizeWE = 9,
    PointerUpArrow = 10,
    PointerHourglass = 11,
    PointerNoDrop = 12,
    PointerArrowHourglass = 13,
    PointerArrowQuestion = 14,
    PointerSizeAll2 = 15,
    PointerCustom = 99,
};

// System colours are stored as 0x800000nn (nn the system colour index).
constexpr ColorRef SystemColor(int index) { return 0x80000000u | static_cast<ColorRef>(index); }
constexpr ColorRef ColorButtonFace = SystemColor(0x0F);
constexpr ColorRef ColorButtonText = SystemColor(0x12);
constexpr ColorRef ColorWindowBackground = SystemColor(0x05);
constexpr ColorRef ColorWindowText = SystemColor(0x08);

class UiObject : public EventOwner {
public:
    ~UiObject() override;
    UiObject(const UiObject&) = delete;
    UiObject& operator=(const UiObject&) = delete;

    // Name as declared, and the index inside a control array (-1 outside an array).
    const QString& Name() const { return name_; }
    int16_t Index() const { return index_; }
    QString EventSourceName() const override;

    // The window handle: a number unique for the run, usable with FromHandle.
    int32_t hWnd() const { return handle_; }
    static UiObject* FromHandle(int32_t handle);

    // The widget that shows the object (for the layer and the shell helpers).
    QWidget* Widget() const { return widgetAlive_ ? widget_ : nullptr; }
    // The form the object belongs to (the form itself for a form).
    virtual Form* ParentForm() const = 0;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    const QString& ToolTipText() const { return toolTip_; }
    void SetToolTipText(const QString& text);

    int16_t MousePointer() const { return mousePointer_; }
    void SetMousePointer(int16_t pointer);
    // The picture shown as the pointer while MousePointer is 99 (PointerCustom); its pixels of
    // the transparent colour, when one is given, are left out. The hot spot is its top-left
    // corner unless another point of the picture is given.
    const Bitmap& MouseIcon() const { return mouseIcon_; }
    void SetMouseIcon(const Bitmap& picture, std::optional<ColorRef> transparent = std::nullopt,
                      QPoint hotSpot = QPoint());

    // Font of the object's text. The name is one of the program's font names; the drawing
    // layer maps it to an installed font.
    const QString& FontName() const { return fontName_; }
    void SetFontName(const QString& name);
    double FontSize() const { return fontSize_; }
    void SetFontSize(double points);
    bool FontBold() const { return fontBold_; }
    void SetFontBold(bool bold);
    bool FontItalic() const { return fontItalic_; }
    void SetFontItalic(bool italic);
    bool FontUnderline() const { return fontUnderline_; }
    void SetFontUnderline(bool underline);
    // The name and the size at once, as SetFontName and SetFontSize one after the other would
    // leave them, with the font applied to the widget once (a text box lays its text out anew
    // for every font it is given).
    void SetFontNameAndSize(const QString& name, double points);

    ColorRef BackColor() const { return backColor_; }
    void SetBackColor(ColorRef color);
    ColorRef ForeColor() const { return foreColor_; }
    void SetForeColor(ColorRef color);

    // The input method: 0 as the system has it, 1 on, 2 off (typed keys reach the object
    // without composition).
    int16_t IMEMode() const { return imeMode_; }
    void SetIMEMode(int16_t mode);

    // 0 none, 1 manual: the object raises OLEDragOver and OLEDragDrop for dragged data.
    int16_t OLEDropMode() const { return oleDropMode_; }
    void SetOLEDropMode(int16_t mode);

    // Repaints the object now.
    void Refresh();
    // Starts an OLE drag from code: raises OLEStartDrag, runs the drag, raises
    // OLECompleteDrag with the effect that the target chose.
    void OLEDrag();

    // Keys sent by the program, as the window messages did: a key-down (KeyDown, then the key's
    // own action) and a character (KeyPress, then the character is typed). Both run at once.
    void SendKeyDown(int16_t keyCode, int16_t shift = 0);
    void SendChar(int16_t keyAscii);

    Event<> Click{this, "Click"};
    Event<> DblClick{this, "DblClick"};
    Event<> GotFocus{this, "GotFocus"};
    Event<> LostFocus{this, "LostFocus"};
    KeyEvent KeyDown{this, "KeyDown"};
    KeyEvent KeyUp{this, "KeyUp"};
    Event<int16_t&> KeyPress{this, "KeyPress"};
    Event<int16_t, int16_t, double, double> MouseDown{this, "MouseDown"};
    Event<int16_t, int16_t, double, double> MouseMove{this, "MouseMove"};
    Event<int16_t, int16_t, double, double> MouseUp{this, "MouseUp"};
    // Data, Effect, Button, Shift, X, Y, State.
    Event<DataObject&, int32_t&, int16_t, int16_t, double, double, int16_t> OLEDragOver{
        this, "OLEDragOver"};
    // Data, Effect, Button, Shift, X, Y.
    Event<DataObject&, int32_t&, int16_t, int16_t, double, double> OLEDragDrop{this,
                                                                               "OLEDragDrop"};
    // Data, AllowedEffects.
    Event<DataObject&, int32_t&> OLEStartDrag{this, "OLEStartDrag"};
    // Effect.
    Event<int32_t&> OLECompleteDrag{this, "OLECompleteDrag"};
    // A turn of the mouse wheel over the object (the window message the program hooked):
    // Delta is 120 per notch away from the user, -120 towards; Shift the shift mask. Setting
    // Delta to 0 keeps the object from scrolling.
    Event<int16_t&, int16_t> MouseWheel{this, "MouseWheel"};

    // For the layer: handles a Qt event of one of the object's widgets; true swallows it.
    virtual bool HandleQtEvent(QObject* watched, QEvent* event);

protected:
    UiObject(const QString& name, int16_t index);

    // Makes `widget` the object's widget and routes the events of it (and of `extra`
    // widgets added with WatchWidget) to HandleQtEvent.
    void AttachWidget(QWidget* widget);
    void WatchWidget(QWidget* widget);
    // Lets the widget process the event before the program's event is raised.
    bool DeliverFirst(QObject* watched, QEvent* event);

    void SetNameAndIndex(const QString& name, int16_t index);

    // The widget whose top-left corner is (0, 0) of mouse positions.
    virtual QWidget* ClientWidget() const { return Widget(); }
    // Whether Click follows a release of the right or middle button too.
    virtual bool ClickOnAnyButton() const { return false; }
    // Whether a mouse release raises Click at all (lists, combos and buttons raise it when
    // their value changes or they are pushed instead).
    virtual bool ClickOnRelease() const { return true; }
    // Whether the object takes key events in its own right (a form only previews them).
    virtual Form* PreviewForm() const;

    // Default actions behind the key events.
    // A key that is not a character: perform its action on the widget (arrows, Delete ...).
    virtual void DefaultKeyAction(int16_t keyCode, int16_t shift);
    // Whether the key actions are all done by DefaultKeyAction rather than by the widget.
    virtual bool OwnKeyActions() const { return false; }
    // A character that a handler changed, or that the program sent: type it.
    virtual void DefaultCharAction(int16_t keyAscii) {}
    // Whether a key that produces a character should be typed by the layer itself even when
    // no handler changed it (line breaks of a text box).
    virtual bool TypesCharItself(int16_t keyAscii) const { return false; }
    // Whether Tab moves the focus to the next control instead of reaching the object.
    virtual bool TabMovesFocus() const { return true; }
    // Whether the object swallows keys that would change it (locked controls).
    virtual bool RefusesEditingKey(int16_t keyCode, int16_t shift) const { return false; }
    // Whether the widget is kept from acting on a mouse press or wheel turn (locked controls);
    // the program's events are raised all the same.
    virtual bool RefusesMouse(QObject* watched, QEvent* event) const { return false; }

    // Applies the font and the colours to the widgets.
    virtual void ApplyFont();
    virtual void ApplyColors();
    QFont CurrentQFont() const;
    // Applies the mouse pointer to the widgets.
    void ApplyPointer();
    QCursor PointerCursor() const;

    // Drag-over feedback of text boxes: the caret follows the mouse.
    virtual void DragCaretTo(QObject* watched, int x, int y) {}

    // Raise KeyDown and KeyUp (after the form's preview) for the key; give the code the handlers
    // left.
    int16_t RaiseKeyDown(const KeyStroke& key);
    int16_t RaiseKeyUp(const KeyStroke& key);
    int16_t RaiseKeyPress(int16_t keyAscii);

    bool enabled_ = true;
    ColorRef backColor_ = ColorButtonFace;
    ColorRef foreColor_ = ColorButtonText;
    bool backColorSet_ = false;
    bool foreColorSet_ = false;

private:
    bool HandleKeyPressEvent(QObject* watched, QKeyEvent* event);
    bool HandleKeyReleaseEvent(QKeyEvent* event);
    bool HandleInputMethod(QObject* watched, QEvent* event);
    bool HandleMouseEvent(QObject* watched, QMouseEvent* event);
    bool HandleDragEvent(QObject* watched, QEvent* event);
    bool HandleWheelEvent(QObject* watched, QEvent* event);
    void MousePosition(QObject* watched, const QMouseEvent* event, double& x, double& y) const;

    QString name_;
    int16_t index_ = -1;
    int32_t handle_ = 0;
    QWidget* widget_ = nullptr;
    QPointer<QObject> widgetAlive_;
    std::vector<QPointer<QObject>> watched_;
    std::unique_ptr<detail::EventBridge> bridge_;
    QString toolTip_;
    int16_t mousePointer_ = PointerDefault;
    Bitmap mouseIcon_;
    std::optional<ColorRef> mouseIconTransparent_;
    QPoint mouseIconHotSpot_;
    QString fontName_;
    double fontSize_ = 9.0;
    bool fontBold_ = false;
    bool fontItalic_ = false;
    bool fontUnderline_ = false;
    int16_t oleDropMode_ = 0;
    int16_t imeMode_ = 0;
    // Mouse state between press and release.
    bool afterDoubleClick_ = false;
    int16_t pressedButton_ = 0;
};

}  // namespace platform
