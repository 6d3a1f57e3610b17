/*
 * Turns the Qt events of an object's widgets into the events a program handles. A widget's event
 * passes the EventBridge filter to HandleQtEvent, which sends it to the key, input method, mouse,
 * wheel or drag handler; that handler raises the object's events and decides whether the widget
 * still acts on the input. Mouse input reaches the widget before the event is raised, key input
 * after it, so that a handler can cancel or replace a key. Properties are kept in members and
 * passed on to the widget where there is one. The list of events in flight and the bridge's
 * passing pointer keep one input from being raised twice.
 */
#include "platform/ui/UiObject.h"

#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QDrag>
#include <QFont>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLoggingCategory>
#include <QMimeData>
#include <QMouseEvent>
#include <QPalette>
#include <QPixmap>
#include <QUrl>
#include <QWheelEvent>
#include <QWidget>
#include <unordered_map>
#include <vector>

#include "platform/gdi/Fonts.h"
#include "platform/runtime/CodePage.h"
#include "platform/runtime/FreshStart.h"
#include "platform/ui/Control.h"
#include "platform/ui/Form.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/Screen.h"
#include "platform/ui/UiInternal.h"

// The placement trace is off unless asked for with QT_LOGGING_RULES=zolve.ui.debug=true.
Q_LOGGING_CATEGORY(lcUi, "zolve.ui", QtInfoMsg)

namespace platform {

// ---------------------------------------------------------------------------------------------
// The event boundary.

namespace {
// The number of EventDepthGuard objects now alive, that is, how deeply handlers are nested.
int g_eventDepth = 0;
const FreshStart freshEventDepth(g_eventDepth);

// Events being handled right now: a copy of the same event that reaches another of our widgets
// (Qt passes unhandled key events on to the parent) is not raised twice.
std::vector<const QEvent*>& InFlight()
{
    static std::vector<const QEvent*> events;
    static const FreshStart freshEvents(events);
    return events;
}
// Events are compared by address. An entry leaves the list when its filter call ends, so a later
// event at the same address is not taken for it.
bool IsInFlight(const QEvent* e)
{
    for (const QEvent* p : InFlight())
        if (p == e)
            return true;
    return false;
}

std::unordered_map<int32_t, UiObject*>& Handles()
{
    // Kept across fresh starts: every object is in it from its making to its destruction.
    static std::unordered_map<int32_t, UiObject*> map;
    return map;
}
// Kept across fresh starts: no handle is given twice, also to an object made after one.
int32_t g_nextHandle = 0x1000;
}  // namespace

int EventDepth() { return g_eventDepth; }

namespace detail {
EventDepthGuard::EventDepthGuard() { ++g_eventDepth; }
// Only the outermost guard maps the forms: going from 2 to 1 does nothing, going from 1 to 0 does.
// The count is already 0 while the forms are mapped.
EventDepthGuard::~EventDepthGuard()
{
    if (--g_eventDepth == 0)
        MapShownForms();
}

void LogHandlerFailure(const QString& source, const char* event, const char* what)
{
    qCWarning(lcUi).noquote() << "handler" << source + QLatin1Char('_') + QLatin1String(event)
                              << "failed:" << what;
}

bool EventBridge::eventFilter(QObject* watched, QEvent* event)
{
    // DeliverFirst sends the event through Qt again, which brings it back to this filter; here it
    // is let through to the widget.
    if (event == passing)
        return false;
    if (IsInFlight(event)) {
        // The same key event passed on to a parent: it was handled where it arrived.
        const QEvent::Type t = event->type();
        return t == QEvent::KeyPress || t == QEvent::KeyRelease;
    }
    // Handlers can cause further events, so this works as a stack: a nested event is pushed and
    // popped before the outer one is popped.
    InFlight().push_back(event);
    bool result = false;
    try {
        result = owner_->HandleQtEvent(watched, event);
    } catch (...) {
        // An exception must not travel through Qt's event loop. It ends here, the event is popped
        // as usual, and the false result leaves the event to the widget.
        qCWarning(lcUi) << "event handling failed";
    }
    InFlight().pop_back();
    return result;
}

// Stops at the first greater item, so the list has to be sorted already. Putting "banana" into
// apple, Banana, cherry gives 2, after its equal; an empty list gives 0.
int SortedInsertPosition(int count, const std::function<QString(int)>& itemAt,
                         const QString& item)
{
    int pos = 0;
    while (pos < count && itemAt(pos).compare(item, Qt::CaseInsensitive) <= 0)
        ++pos;
    return pos;
}

QColor ToDisplayColor(ColorRef color)
{
    // The top bit tells a system colour from a plain one. A plain value uses its low 24 bits as
    // the colour; in a system colour the low byte is the index, so 0x80000005 gives the palette's
    // Base.
    if (!(color & 0x80000000u))
        return ToQColor(color & 0xFFFFFFu);
    const QPalette pal = QApplication::palette();
    switch (color & 0xFFu) {
    case 0x05:  // window background
        return pal.color(QPalette::Base);
    case 0x06:  // window frame
    case 0x15:  // 3D dark shadow
        return pal.color(QPalette::Shadow);
    case 0x08:  // window text
        return pal.color(QPalette::Text);
    case 0x0D:  // highlight
        return pal.color(QPalette::Highlight);
    case 0x0E:  // highlighted text
        return pal.color(QPalette::HighlightedText);
    case 0x10:  // button shadow
        return pal.color(QPalette::Dark);
    case 0x11:  // grey text
        return pal.color(QPalette::Disabled, QPalette::Text);
    case 0x12:  // button text
        return pal.color(QPalette::ButtonText);
    case 0x14:  // button highlight
        return pal.color(QPalette::Light);
    case 0x17:  // tool tip text
        return pal.color(QPalette::ToolTipText);
    case 0x18:  // tool tip background
        return pal.color(QPalette::ToolTipBase);
    case 0x0F:  // button face
    // An index without a case of its own is shown as the button face.
    default:
        return pal.color(QPalette::Button);
    }
}
}  // namespace detail

// ---------------------------------------------------------------------------------------------
// Construction.

UiObject::UiObject(const QString& name, int16_t index)
    : name_(name), index_(index), handle_(g_nextHandle++),
      bridge_(std::make_unique<detail::EventBridge>(this))
{
    // From here on FromHandle finds the object; the destructor takes the entry out.
    Handles()[handle_] = this;
}

UiObject::~UiObject()
{
    // Taken out first, so that a handle no longer leads to an object being destroyed.
    Handles().erase(handle_);
    // Without the application object the window system is gone; the widget goes with the
    // process.
    if (widgetAlive_ && QCoreApplication::instance()) {
        // Deleting a widget can send it events, and these must not reach an object whose derived
        // parts are already gone.
        widget_->removeEventFilter(bridge_.get());
        delete widget_;
    }
}

UiObject* UiObject::FromHandle(int32_t handle)
{
    auto it = Handles().find(handle);
    return it == Handles().end() ? nullptr : it->second;
}

QString UiObject::EventSourceName() const
{
    // An index of 0 or more marks an element of an array: Text1 with index 3 gives "Text1(3)". A
    // negative index gives the bare name.
    if (index_ >= 0)
        return name_ + QLatin1Char('(') + QString::number(index_) + QLatin1Char(')');
    return name_;
}

void UiObject::SetNameAndIndex(const QString& name, int16_t index)
{
    name_ = name;
    index_ = index;
}

void UiObject::AttachWidget(QWidget* widget)
{
    widget_ = widget;
    widgetAlive_ = widget;
    WatchWidget(widget);
    // Font settings made before the widget existed take effect now.
    ApplyFont();
}

// Prepares a widget for the bridge. An object may watch several widgets, and the setters for
// pointer and input method go through all of them.
void UiObject::WatchWidget(QWidget* widget)
{
    widget->installEventFilter(bridge_.get());
    // Without tracking, Qt reports moves only while a button is held.
    widget->setMouseTracking(true);
    // Otherwise Qt would offer a mouse event the widget ignores to its parent, which may be
    // watched by another object.
    widget->setAttribute(Qt::WA_NoMousePropagation);
    widget->setAcceptDrops(oleDropMode_ != 0);
    widget->setProperty("zolveHandle", handle_);
    // Remembers the widget's own setting before SetIMEMode can change it; mode 0 goes back to it.
    widget->setProperty("zolveImeDefault", widget->testAttribute(Qt::WA_InputMethodEnabled));
    watched_.push_back(widget);
}

// Lets the widget act on the event before the program hears of it, so that a handler sees the
// widget's new state. The former pointer is put back because deliveries can nest.
bool UiObject::DeliverFirst(QObject* watched, QEvent* event)
{
    QEvent* previous = bridge_->passing;
    bridge_->passing = event;
    const bool result = QCoreApplication::sendEvent(watched, event);
    bridge_->passing = previous;
    return result;
}

// The form that sees keys before the control does, or null when there is none or its KeyPreview is
// off.
Form* UiObject::PreviewForm() const
{
    Form* form = ParentForm();
    return form && form->KeyPreview() ? form : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Properties.

void UiObject::SetEnabled(bool enabled)
{
    enabled_ = enabled;
    if (widget_)
        widget_->setEnabled(enabled);
}

void UiObject::SetToolTipText(const QString& text)
{
    toolTip_ = text;
    if (widget_)
        widget_->setToolTip(text);
}

void UiObject::SetMousePointer(int16_t pointer)
{
    mousePointer_ = pointer;
    ApplyPointer();
}

void UiObject::ApplyPointer()
{
    const QCursor cursor = PointerCursor();
    for (const QPointer<QObject>& o : watched_) {
        auto* w = qobject_cast<QWidget*>(o.data());
        // The entry of a widget deleted since is null and is passed over.
        if (!w)
            continue;
        // Unsetting, unlike setting an arrow, lets the widget take the pointer of its parent.
        if (mousePointer_ == PointerDefault)
            w->unsetCursor();
        else
            w->setCursor(cursor);
    }
}

QCursor UiObject::PointerCursor() const
{
    Qt::CursorShape shape = Qt::ArrowCursor;
    switch (mousePointer_) {
    case PointerDefault:
        return QCursor();
    case PointerCross: shape = Qt::CrossCursor; break;
    case PointerIBeam: shape = Qt::IBeamCursor; break;
    case PointerSizeAll:
    case PointerSizeAll2: shape = Qt::SizeAllCursor; break;
    case PointerSizeNESW: shape = Qt::SizeBDiagCursor; break;
    case PointerSizeNS: shape = Qt::SizeVerCursor; break;
    case PointerSizeNWSE: shape = Qt::SizeFDiagCursor; break;
    case PointerSizeWE: shape = Qt::SizeHorCursor; break;
    case PointerUpArrow: shape = Qt::UpArrowCursor; break;
    case PointerHourglass: shape = Qt::WaitCursor; break;
    case PointerNoDrop: shape = Qt::ForbiddenCursor; break;
    case PointerArrowHourglass: shape = Qt::BusyCursor; break;
    case PointerArrowQuestion: shape = Qt::WhatsThisCursor; break;
    case PointerCustom:
        // Without a picture the custom pointer falls back to the arrow.
        if (!mouseIcon_.IsNull()) {
            QImage image = mouseIcon_.Image().convertToFormat(QImage::Format_ARGB32);
            if (mouseIconTransparent_) {
                // The alpha bits are masked off on both sides, so only the colour decides which
                // pixels become clear.
                const QRgb key = PixelOf(*mouseIconTransparent_) & 0xFFFFFFu;
                for (int y = 0; y < image.height(); ++y) {
                    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
                    for (int x = 0; x < image.width(); ++x)
                        if ((line[x] & 0xFFFFFFu) == key)
                            line[x] = 0;
                }
            }
            return QCursor(QPixmap::fromImage(image), mouseIconHotSpot_.x(), mouseIconHotSpot_.y());
        }
        shape = Qt::ArrowCursor;
        break;
    default: shape = Qt::ArrowCursor; break;
    }
    return QCursor(shape);
}

void UiObject::SetMouseIcon(const Bitmap& picture, std::optional<ColorRef> transparent,
                            QPoint hotSpot)
{
    mouseIcon_ = picture;
    mouseIconTransparent_ = transparent;
    mouseIconHotSpot_ = hotSpot;
    // With another pointer chosen the picture is only stored, and SetMousePointer picks it up
    // later.
    if (mousePointer_ == PointerCustom)
        ApplyPointer();
}

void UiObject::SetFontName(const QString& name)
{
    fontName_ = name;
    ApplyFont();
}
void UiObject::SetFontSize(double points)
{
    // A size of 0 or less is ignored and the former size stays.
    if (points <= 0)
        return;
    fontSize_ = points;
    ApplyFont();
}
void UiObject::SetFontNameAndSize(const QString& name, double points)
{
    fontName_ = name;
    // The name is taken even when the size is not valid. Setting both here applies the font to the
    // widget once instead of twice.
    if (points > 0)
        fontSize_ = points;
    ApplyFont();
}
void UiObject::SetFontBold(bool bold)
{
    fontBold_ = bold;
    ApplyFont();
}
void UiObject::SetFontItalic(bool italic)
{
    fontItalic_ = italic;
    ApplyFont();
}
void UiObject::SetFontUnderline(bool underline)
{
    fontUnderline_ = underline;
    ApplyFont();
}

QFont UiObject::CurrentQFont() const
{
    Font font;
    font.name = fontName_;
    font.size = fontSize_;
    font.bold = fontBold_;
    font.italic = fontItalic_;
    font.underline = fontUnderline_;
    // Without a name the family comes from the application's font, while size and styles are still
    // the object's own.
    if (fontName_.isEmpty()) {
        QFont f = QApplication::font();
        f.setPointSizeF(fontSize_);
        f.setBold(fontBold_);
        f.setItalic(fontItalic_);
        f.setUnderline(fontUnderline_);
        return f;
    }
    return ToQFont(font);
}

void UiObject::ApplyFont()
{
    if (widget_)
        widget_->setFont(CurrentQFont());
}

void UiObject::SetBackColor(ColorRef color)
{
    backColor_ = color;
    backColorSet_ = true;
    ApplyColors();
}

void UiObject::SetForeColor(ColorRef color)
{
    foreColor_ = color;
    foreColorSet_ = true;
    ApplyColors();
}

// Starts from the widget's present palette and replaces only the colours that were set, so an
// untouched one keeps the look of the theme.
void UiObject::ApplyColors()
{
    if (!widget_)
        return;
    QPalette pal = widget_->palette();
    if (backColorSet_) {
        // Widgets draw their background from different roles, text boxes from Base and buttons
        // from Button, so all three get the colour.
        pal.setColor(QPalette::Window, detail::ToDisplayColor(backColor_));
        pal.setColor(QPalette::Base, detail::ToDisplayColor(backColor_));
        pal.setColor(QPalette::Button, detail::ToDisplayColor(backColor_));
        // Without this Qt lets the parent's background show through a plain child widget.
        widget_->setAutoFillBackground(true);
    }
    if (foreColorSet_) {
        pal.setColor(QPalette::WindowText, detail::ToDisplayColor(foreColor_));
        pal.setColor(QPalette::Text, detail::ToDisplayColor(foreColor_));
        pal.setColor(QPalette::ButtonText, detail::ToDisplayColor(foreColor_));
    }
    widget_->setPalette(pal);
}

void UiObject::SetIMEMode(int16_t mode)
{
    imeMode_ = mode;
    for (const QPointer<QObject>& o : watched_) {
        auto* w = qobject_cast<QWidget*>(o.data());
        if (!w)
            continue;
        const bool byDefault = w->property("zolveImeDefault").toBool();
        // Mode 1 switches the input method on, 0 restores what the widget had when it was first
        // watched, and any other mode switches it off.
        w->setAttribute(Qt::WA_InputMethodEnabled, mode == 1 || (mode == 0 && byDefault));
    }
}

void UiObject::SetOLEDropMode(int16_t mode)
{
    oleDropMode_ = mode;
    // Without a widget the mode is only stored; WatchWidget reads it when a widget comes.
    if (!widget_)
        return;
    widget_->setAcceptDrops(mode != 0);
    if (ClientWidget() && ClientWidget() != widget_)
        ClientWidget()->setAcceptDrops(mode != 0);
}

void UiObject::Refresh()
{
    // Paints at once, before returning, instead of waiting for the event loop.
    if (widget_ && widget_->isVisible())
        widget_->repaint();
}

// ---------------------------------------------------------------------------------------------
// Keys.

namespace {

// The keys DefaultKeyAction may replay on the widget. Keys that type a character are not among
// them; those go through KeyPress and DefaultCharAction.
bool IsActionKey(int16_t vk)
{
    switch (vk) {
    case Vk::Prior:
    case Vk::Next:
    case Vk::End:
    case Vk::Home:
    case Vk::Left:
    case Vk::Up:
    case Vk::Right:
    case Vk::Down:
    case Vk::Insert:
    case Vk::Delete:
    case Vk::F1 + 3:  // F4 opens a drop-down list
        return true;
    default:
        return false;
    }
}

}  // namespace

// Returns the key left after the handlers: 0 when cancelled, another code when replaced. A
// previewing form comes first, and the control is given the code the form left: if the form turns
// Down into Up, the control's handler gets Up. A form that sets 0 keeps the control from hearing
// of the key.
int16_t UiObject::RaiseKeyDown(const KeyStroke& key)
{
    int16_t code = key.Code;
    Form* form = PreviewForm();
    if (form)
        form->KeyDown.Raise(code, key.Shift, key);
    if (!form || code != 0)
        KeyDown.Raise(code, key.Shift, key);
    return code;
}

int16_t UiObject::RaiseKeyUp(const KeyStroke& key)
{
    int16_t code = key.Code;
    if (Form* form = PreviewForm()) {
        form->KeyUp.Raise(code, key.Shift, key);
        // As with KeyDown, a form that sets the code to 0 keeps the event from the control.
        if (code == 0)
            return 0;
    }
    KeyUp.Raise(code, key.Shift, key);
    return code;
}

// The same order for characters: the form first, then the control with the character the form
// left. The result is the character to type, or 0 for none.
int16_t UiObject::RaiseKeyPress(int16_t keyAscii)
{
    int16_t code = keyAscii;
    if (Form* form = PreviewForm()) {
        form->KeyPress.Raise(code);
        if (code == 0)
            return 0;
    }
    KeyPress.Raise(code);
    return code;
}

void UiObject::DefaultKeyAction(int16_t keyCode, int16_t shift)
{
    if (!widget_ || !IsActionKey(keyCode))
        return;
    const int qtKey = QtKeyOfVirtualKey(keyCode);
    if (!qtKey)
        return;
    QKeyEvent press(QEvent::KeyPress, qtKey,
                    Qt::KeyboardModifiers(QtModifiersOfShiftMask(shift)));
    // Calling event() directly goes round the event filters, so this made-up key press raises no
    // KeyDown again. The cast is needed because event() is public in QObject but protected in
    // QWidget.
    static_cast<QObject*>(widget_)->event(&press);
}

// Plays a key from code as though it were typed: the handlers run first, then the action of
// whichever key they left. Only KeyDown is raised, with no KeyPress or KeyUp.
void UiObject::SendKeyDown(int16_t keyCode, int16_t shift)
{
    const int16_t code = RaiseKeyDown(KeyStroke{keyCode, shift, KeyOfCode(keyCode), false, shift});
    if (code != 0 && !RefusesEditingKey(code, shift))
        DefaultKeyAction(code, shift);
}

void UiObject::SendChar(int16_t keyAscii)
{
    const int16_t code = RaiseKeyPress(keyAscii);
    if (code != 0)
        DefaultCharAction(code);
}

// The order is fixed: Tab, then menu shortcuts and the form's default and cancel buttons, then
// KeyDown, then KeyPress, and last the widget's own action. Each step can end the handling, and
// the result is true in every case, since the widget gets the event from here and not from Qt.
bool UiObject::HandleKeyPressEvent(QObject* watched, QKeyEvent* e)
{
    // An event left unaccepted would be passed on by Qt to the parent widget.
    e->accept();
    const KeyStroke key = StrokeOf(*e);
    const int16_t vk = key.Code;
    const int16_t shift = key.Shift;
    if (vk == Vk::Tab && !(shift & (CtrlKeyMask | AltKeyMask)) && TabMovesFocus()) {
        // The Tab key moves the focus on; no key event is raised for it.
        static_cast<QObject*>(watched)->event(e);
        return true;
    }
    Form* form = ParentForm();
    // Repeats are left out, so a shortcut or default button runs once however long its key is
    // held. When one of them takes the key, no KeyDown is raised.
    if (form && vk != 0 && !key.Repeats &&
        (form->TryMenuShortcut(vk, shift) || form->TryDefaultOrCancel(vk, shift)))
        return true;

    int16_t code = vk;
    // Input without a key code raises no KeyDown but can still raise KeyPress below.
    if (vk != 0)
        code = RaiseKeyDown(key);
    // Kept apart from a code of 0 that was there from the start, which is no cancelling.
    const bool keyCancelled = vk != 0 && code == 0;
    if (vk != 0 && code != 0 && code != vk) {
        // A handler put another key in its place: that key's action runs instead.
        if (!RefusesEditingKey(code, shift))
            DefaultKeyAction(code, shift);
        return true;
    }

    // The character comes from the Qt event, so cancelling KeyDown does not cancel it: KeyPress is
    // raised all the same.
    const int16_t ascii = KeyAsciiOf(*e);
    if (ascii != 0) {
        const int16_t typed = RaiseKeyPress(ascii);
        if (typed == 0)
            return true;
        // When a handler turned "a" into "A", the new character is typed here and the Qt event is
        // not passed on, or the widget would type "a" as well. After a cancelled KeyDown the
        // character likewise goes in without the key event.
        if (typed != ascii || keyCancelled || TypesCharItself(typed)) {
            DefaultCharAction(typed);
            return true;
        }
    } else if (keyCancelled) {
        return true;
    }
    if (RefusesEditingKey(vk, shift))
        return true;
    // An object that asks for this gets only the keys IsActionKey lists; others have no further
    // effect.
    if (OwnKeyActions()) {
        DefaultKeyAction(vk, shift);
        return true;
    }
    static_cast<QObject*>(watched)->event(e);
    // The widget may have marked the event as ignored, so it is accepted once more to keep it from
    // the parent.
    e->accept();
    return true;
}

bool UiObject::HandleKeyReleaseEvent(QKeyEvent* e)
{
    e->accept();
    const KeyStroke key = StrokeOf(*e);
    // Qt also sends releases while a held key repeats; only the real one raises KeyUp.
    if (!key.Repeats && key.Code != 0)
        RaiseKeyUp(key);
    return true;
}

// Handles text committed by an input method. While the user is still composing there is no
// committed text, and false leaves the event to the widget.
bool UiObject::HandleInputMethod(QObject* watched, QEvent* event)
{
    auto* e = static_cast<QInputMethodEvent*>(event);
    const QString commit = e->commitString();
    if (commit.isEmpty())
        return false;
    // Each committed character arrives as a KeyPress of its own.
    QString kept;
    for (int i = 0; i < commit.size(); ++i) {
        // A surrogate pair counts as one character: "a" followed by such a pair is three units
        // long but makes two rounds.
        const int n = commit.at(i).isHighSurrogate() && i + 1 < commit.size() ? 2 : 1;
        const QString ch = commit.mid(i, n);
        i += n - 1;
        const int16_t ascii = Asc(ch);
        const int16_t typed = RaiseKeyPress(ascii);
        // A handler that sets 0 drops this character alone; the rest of the text goes on.
        if (typed == 0)
            continue;
        // Unchanged characters are collected and committed to the widget together; changed ones,
        // and those the object types itself, go through DefaultCharAction.
        if (typed == ascii && !TypesCharItself(typed)) {
            kept += ch;
            continue;
        }
        DefaultCharAction(typed);
    }
    QInputMethodEvent rest(e->preeditString(), e->attributes());
    rest.setCommitString(kept, e->replacementStart(), e->replacementLength());
    // Sent even when nothing was kept, because the widget must still learn that its composition
    // text has changed. The direct call goes round the filter, so the text is not handled twice.
    static_cast<QObject*>(watched)->event(&rest);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Mouse.

namespace {
// The one button that caused an event, in contrast to ButtonState, which combines the buttons
// held. Buttons other than these three give 0.
int16_t ButtonCode(Qt::MouseButton b)
{
    switch (b) {
    case Qt::LeftButton: return LeftButton;
    case Qt::RightButton: return RightButton;
    case Qt::MiddleButton: return MiddleButton;
    default: return 0;
    }
}
int16_t ButtonState(Qt::MouseButtons b)
{
    int16_t s = 0;
    if (b & Qt::LeftButton)
        s |= LeftButton;
    if (b & Qt::RightButton)
        s |= RightButton;
    if (b & Qt::MiddleButton)
        s |= MiddleButton;
    return s;
}
}  // namespace

// Gives the place in twips within the client widget, whichever watched widget was hit. With 15
// twips to a pixel, a press at (10, 5) on a child standing at (100, 20) in the client gives (110,
// 25) pixels and so 1650, 375.
void UiObject::MousePosition(QObject* watched, const QMouseEvent* e, double& x, double& y) const
{
    QPoint p = e->position().toPoint();
    QWidget* from = qobject_cast<QWidget*>(watched);
    QWidget* client = ClientWidget() ? ClientWidget() : widget_;
    // The way through screen coordinates works whether or not one widget lies inside the other.
    if (from && client && from != client)
        p = client->mapFromGlobal(from->mapToGlobal(p));
    x = double(p.x()) * Screen::TwipsPerPixelX();
    y = double(p.y()) * Screen::TwipsPerPixelY();
}

bool UiObject::HandleMouseEvent(QObject* watched, QMouseEvent* e)
{
    double x = 0, y = 0;
    // Worked out before the widget gets the event, so nothing the widget does then can shift the
    // place reported.
    MousePosition(watched, e, x, y);
    const int16_t shift = ShiftMaskOf(e->modifiers());
    switch (e->type()) {
    case QEvent::MouseButtonPress: {
        // A refused press is kept from the widget, yet the events below are still raised.
        if (!RefusesMouse(watched, e))
            DeliverFirst(watched, e);
        const int16_t button = ButtonCode(e->button());
        // Remembered for the release, which is a Click only when it is of the same button.
        pressedButton_ = button;
        afterDoubleClick_ = false;
        MouseDown.Raise(button, shift, x, y);
        break;
    }
    case QEvent::MouseButtonDblClick: {
        if (!RefusesMouse(watched, e))
            DeliverFirst(watched, e);
        // The second press of a double click raises DblClick in place of MouseDown.
        pressedButton_ = ButtonCode(e->button());
        // Keeps the release that follows from raising Click. A full double click with the left
        // button on a clickable object thus gives MouseDown, MouseUp, Click, DblClick, MouseUp.
        afterDoubleClick_ = true;
        DblClick.Raise();
        break;
    }
    case QEvent::MouseButtonRelease: {
        if (!RefusesMouse(watched, e))
            DeliverFirst(watched, e);
        const int16_t button = ButtonCode(e->button());
        MouseUp.Raise(button, shift, x, y);
        const bool clickable = ClickOnRelease() && (button == LeftButton || ClickOnAnyButton());
        QWidget* w = qobject_cast<QWidget*>(watched);
        // While a button is held Qt sends the release to the widget that was pressed, even from
        // outside it; letting go there is no Click.
        const bool inside = !w || w->rect().contains(e->position().toPoint());
        if (!afterDoubleClick_ && clickable && inside && button == pressedButton_)
            Click.Raise();
        afterDoubleClick_ = false;
        pressedButton_ = 0;
        break;
    }
    case QEvent::MouseMove:
        DeliverFirst(watched, e);
        MouseMove.Raise(ButtonState(e->buttons()), shift, x, y);
        break;
    default:
        return false;
    }
    e->accept();
    // True keeps Qt from delivering the event a second time, as DeliverFirst has done so already.
    return true;
}

namespace {
// Controls that scroll or choose with the wheel keep it, also when there is nothing left to
// scroll: a text box, a list, a combo box or a scroll bar (and the viewport of a scrolling box).
bool UsesWheel(const QObject* watched)
{
    auto scrolls = [](const QObject* o) {
        return qobject_cast<const QAbstractScrollArea*>(o) || qobject_cast<const QAbstractSlider*>(o) ||
               qobject_cast<const QComboBox*>(o);
    };
    // The parent is asked too because the wheel event of a scrolling box arrives at its viewport,
    // a child of the box.
    return scrolls(watched) || (watched && scrolls(watched->parent()));
}
}  // namespace

bool UiObject::HandleWheelEvent(QObject* watched, QEvent* event)
{
    auto* e = static_cast<QWheelEvent*>(event);
    int16_t delta = static_cast<int16_t>(e->angleDelta().y());
    // A purely sideways turn has no vertical part and is left to the widget.
    if (delta == 0)
        return false;
    const int16_t shift = ShiftMaskOf(e->modifiers());
    MouseWheel.Raise(delta, shift);
    // A handler cancels the wheel by setting delta to 0; then neither the widget nor the holders
    // get it.
    if (delta == 0 || RefusesMouse(watched, event)) {
        e->accept();
        return true;
    }
    if (UsesWheel(watched))
        return false;
    // A control that has no use for the wheel hands it to the control or form that holds it,
    // and so on up to the form, as a window passes the wheel it leaves to its parent.
    for (auto* control = dynamic_cast<Control*>(this); control && delta != 0;) {
        auto* holder = dynamic_cast<UiObject*>(control->Parent());
        if (!holder)
            break;
        holder->MouseWheel.Raise(delta, shift);
        control = dynamic_cast<Control*>(holder);
    }
    e->accept();
    return true;
}

// ---------------------------------------------------------------------------------------------
// OLE drag and drop.

namespace {
// Files go before text: text is taken only when no local file was found. A dragged web link is a
// URL but no local file, so it arrives as its text.
DataObject DataFromMime(const QMimeData* mime)
{
    DataObject data;
    if (!mime)
        return data;
    if (mime->hasUrls()) {
        QStringList files;
        for (const QUrl& url : mime->urls())
            if (url.isLocalFile())
                files << url.toLocalFile();
        data.SetFiles(files);
    }
    if (mime->hasText() && data.Files().isEmpty())
        data.SetData(mime->text(), CFText);
    return data;
}

// Only copy and move are carried over; a link action is dropped.
int32_t EffectsOf(Qt::DropActions actions)
{
    int32_t effects = DropEffectNone;
    if (actions & Qt::CopyAction)
        effects |= DropEffectCopy;
    if (actions & Qt::MoveAction)
        effects |= DropEffectMove;
    return effects;
}

Qt::DropAction ActionOf(int32_t effect)
{
    // Move wins when both bits are set.
    if (effect & DropEffectMove)
        return Qt::MoveAction;
    if (effect & DropEffectCopy)
        return Qt::CopyAction;
    return Qt::IgnoreAction;
}
}  // namespace

// Raises OLEDragOver while a drag is over the object and OLEDragDrop at the drop, and answers the
// drag's source with the effect the handler left. With drop mode 0 the widget keeps its own
// behaviour.
bool UiObject::HandleDragEvent(QObject* watched, QEvent* event)
{
    if (oleDropMode_ == 0)
        return false;
    QWidget* from = qobject_cast<QWidget*>(watched);
    QWidget* client = ClientWidget() ? ClientWidget() : widget_;
    auto position = [&](QPoint p, double& x, double& y) {
        if (from && client && from != client)
            p = client->mapFromGlobal(from->mapToGlobal(p));
        x = double(p.x()) * Screen::TwipsPerPixelX();
        y = double(p.y()) * Screen::TwipsPerPixelY();
    };
    // Has to come before the cast below, since Qt's leave event is no QDropEvent and carries
    // neither data nor place. The handler gets empty data and zeros.
    if (event->type() == QEvent::DragLeave) {
        DataObject data;
        int32_t effect = DropEffectNone;
        OLEDragOver.Raise(data, effect, 0, 0, 0.0, 0.0, DragLeave);
        return true;
    }
    auto* e = static_cast<QDropEvent*>(event);
    DataObject data = DataFromMime(e->mimeData());
    const int16_t button = ButtonState(e->buttons());
    const int16_t shift = ShiftMaskOf(e->modifiers());
    double x = 0, y = 0;
    const QPoint p = e->position().toPoint();
    position(p, x, y);
    // The handler starts with every effect the source offers and takes away what it does not want.
    int32_t effect = EffectsOf(e->possibleActions());
    if (event->type() == QEvent::Drop) {
        OLEDragDrop.Raise(data, effect, button, shift, x, y);
        // Masked with the offer, so a handler cannot grant more than that: if the source offers
        // only copy and the handler sets copy and move, the result is copy. An effect of none
        // refuses the drop.
        const Qt::DropAction action = ActionOf(effect & EffectsOf(e->possibleActions()));
        if (action == Qt::IgnoreAction) {
            e->setDropAction(Qt::IgnoreAction);
            e->ignore();
        } else {
            e->setDropAction(action);
            e->accept();
        }
        return true;
    }
    const int16_t state = event->type() == QEvent::DragEnter ? DragEnter : DragOver;
    OLEDragOver.Raise(data, effect, button, shift, x, y, state);
    const Qt::DropAction action = ActionOf(effect & EffectsOf(e->possibleActions()));
    if (action == Qt::IgnoreAction) {
        e->ignore();
    } else {
        e->setDropAction(action);
        e->accept();
        // Only an accepted drag moves the caret. The place is in pixels of the watched widget, not
        // in twips.
        DragCaretTo(watched, p.x(), p.y());
    }
    return true;
}

namespace detail {
std::function<int32_t(UiObject&, DataObject&, int32_t)>& DragRunner()
{
    static std::function<int32_t(UiObject&, DataObject&, int32_t)> runner;
    static const FreshStart freshRunner(runner);
    return runner;
}
}  // namespace detail

void SetDragRunner(std::function<int32_t(UiObject&, DataObject&, int32_t)> runner)
{
    // An empty function brings back the real drag in OLEDrag.
    detail::DragRunner() = std::move(runner);
}

// Runs a whole drag: the OLEStartDrag handler fills in the data and may narrow the allowed
// effects, then the drag runs, then OLECompleteDrag tells the outcome. Setting the allowed effects
// to none calls the drag off, but OLECompleteDrag is still raised, with no effect.
void UiObject::OLEDrag()
{
    DataObject data;
    int32_t allowed = DropEffectCopy | DropEffectMove;
    OLEStartDrag.Raise(data, allowed);
    int32_t effect = DropEffectNone;
    if (allowed != DropEffectNone) {
        if (detail::DragRunner()) {
            effect = detail::DragRunner()(*this, data, allowed);
        } else if (widget_) {
            auto* mime = new QMimeData;
            if (data.GetFormat(CFText))
                mime->setText(data.GetData(CFText));
            QDrag drag(widget_);
            // The drag object takes over the mime data, so it is not deleted here.
            drag.setMimeData(mime);
            Qt::DropActions actions;
            if (allowed & DropEffectCopy)
                actions |= Qt::CopyAction;
            if (allowed & DropEffectMove)
                actions |= Qt::MoveAction;
            // Returns only when the drag has ended; copy is the action proposed unless the user's
            // keys choose otherwise.
            effect = EffectsOf(drag.exec(actions, Qt::CopyAction));
        }
    }
    OLECompleteDrag.Raise(effect);
}

// ---------------------------------------------------------------------------------------------
// Dispatch.

bool UiObject::HandleQtEvent(QObject* watched, QEvent* event)
{
    // True means the event is finished with and Qt must not give it to the widget. Kinds not
    // listed return false and reach the widget untouched. Overrides such as the toolbar's call
    // this for what they do not settle themselves.
    switch (event->type()) {
    case QEvent::KeyPress:
        return HandleKeyPressEvent(watched, static_cast<QKeyEvent*>(event));
    case QEvent::KeyRelease:
        return HandleKeyReleaseEvent(static_cast<QKeyEvent*>(event));
    case QEvent::InputMethod:
        return HandleInputMethod(watched, event);
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
        return HandleMouseEvent(watched, static_cast<QMouseEvent*>(event));
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::DragLeave:
    case QEvent::Drop:
        return HandleDragEvent(watched, event);
    case QEvent::Wheel:
        return HandleWheelEvent(watched, event);
    default:
        return false;
    }
}

}  // namespace platform
