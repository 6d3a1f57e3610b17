#include "platform/ui/Menu.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QStyleOptionMenuItem>
#include <algorithm>
#include <utility>

#include "platform/ui/Form.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/UiInternal.h"

namespace platform {

namespace {

// A form's menu bar shows where the keys go, as desktop menu bars do: while the Alt key that may
// begin a tap is down, and while the bar has the keyboard (after a tap, or an Alt+letter that
// opened a menu), the access keys of its titles and of the menus it opened are underlined and
// the title the keys act on is lit; otherwise neither. A popup menu (Form::PopupMenu) is no
// part of the bar and keeps the style's underlines. The toolkit's menu bar takes the keyboard
// the same way in every style, but some styles (Fusion, the default) light a title only while
// its menu is open and underline the access keys always, so the bar would look the same with the
// keyboard as without it. The bar and its menus are drawn by the application's style, whichever
// it is now: only what they hand the style to draw (a title's text and state) shows the keyboard.
class FormMenuBar final : public QMenuBar {
public:
    explicit FormMenuBar(QWidget* window);

    // Whether the bar has the keyboard: the toolkit's bar takes the focus for it, a title lit
    // (the one whose menu a key would open, or that is open); it gives both up when it ends.
    bool HasKeyboard() const { return activeAction() && hasFocus(); }
    // Whether its access keys are shown.
    bool ShowsAccessKeys() const { return altDown_ || HasKeyboard(); }

protected:
    // The toolkit's bar watches its window's events with this (and, while it waits for an Alt
    // key's release to make a tap, the application's).
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const override;

private:
    // Until the Alt key is let go or the keyboard leaves, the application's events pass here.
    class AltWatch final : public QObject {
    public:
        explicit AltWatch(FormMenuBar* bar) : QObject(bar), bar_(bar) {}
        bool eventFilter(QObject* watched, QEvent* event) override;

    private:
        FormMenuBar* bar_;
    };

    void SetAltDown(bool down);

    bool altDown_ = false;
    AltWatch watch_{this};
    // The control that had the keyboard when a tap gave it to the bar, until the tap's Alt key
    // has gone up there.
    QPointer<QWidget> tappedFrom_;
};

// A caption as drawn without its access key underlined: "&x" is x, "&&" is "&".
QString WithoutAccessKeys(const QString& text)
{
    QString plain;
    plain.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && i + 1 < text.size())
            ++i;
        plain += text[i];
    }
    return plain;
}

// The form's menu bar that shows a menu (one opened from the bar, or one of its submenus); none
// for a menu shown elsewhere (a popup menu).
const FormMenuBar* BarShowing(const QMenu* menu)
{
    for (const QWidget* w = menu; w; w = w->parentWidget()) {
        const auto* bar = dynamic_cast<const FormMenuBar*>(w->parentWidget());
        if (!bar)
            continue;
        const auto* top = qobject_cast<const QMenu*>(w);
        return top && bar->activeAction() == top->menuAction() ? bar : nullptr;
    }
    return nullptr;
}

// A menu of a form. Opened from the bar, it shows its access keys while the bar does; elsewhere
// (a popup menu) as the style shows them.
class FormMenu final : public QMenu {
public:
    using QMenu::QMenu;

protected:
    void initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const override
    {
        QMenu::initStyleOption(option, action);
        if (const FormMenuBar* bar = BarShowing(this); bar && !bar->ShowsAccessKeys())
            option->text = WithoutAccessKeys(option->text);
    }
};

FormMenuBar::FormMenuBar(QWidget* window) : QMenuBar(window) { setNativeMenuBar(false); }

void FormMenuBar::initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const
{
    QMenuBar::initStyleOption(option, action);
    if (!ShowsAccessKeys())
        option->text = WithoutAccessKeys(option->text);
    // The title the keys act on is drawn as the style draws a title whose menu is open.
    if (HasKeyboard() && (option->state & QStyle::State_Selected))
        option->state |= QStyle::State_Sunken;
}

// While the bar has the keyboard, it takes the arrows, Tab, its access keys, Return, Space and
// Esc. Any other key ends its keyboard mode, as desktop menu bars end it, and goes where it would
// have gone had the bar never had the keyboard: to the control that had it before (the toolkit's
// bar gives it back as it ends), which the window acts on as at any time. A modifier alone ends
// nothing: it begins an access key, a second tap or a key with Shift or Ctrl. A key that an open
// menu hands on to the bar is the menu's.
void FormMenuBar::keyPressEvent(QKeyEvent* event)
{
    QMenuBar::keyPressEvent(event);
    if (event->isAccepted() || !HasKeyboard() || QApplication::activePopupWidget())
        return;
    if (IsModifierKey(VirtualKeyOf(*event)))
        return;
    // The toolkit's bar ends its keyboard mode only on Esc (or when the focus leaves it, which
    // would not give the keyboard back).
    QKeyEvent cancel(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QMenuBar::keyPressEvent(&cancel);
    QWidget* to = QApplication::focusWidget();
    if (!to || to == this)
        return;  // no control had it: the key goes on to the window, ignored here
    QCoreApplication::sendEvent(to, event);
    event->accept();
}

// A key goes up where it went down. The toolkit's bar takes the keyboard for a tap as the Alt
// key's release comes, before the window hands the release on to the control that has the
// keyboard, now the bar: it goes on to the control that had its press. The bar takes no other
// release; they go on to the window.
void FormMenuBar::keyReleaseEvent(QKeyEvent* event)
{
    if ((event->key() != Qt::Key_Alt && event->key() != Qt::Key_Meta) || !tappedFrom_) {
        QMenuBar::keyReleaseEvent(event);
        return;
    }
    QCoreApplication::sendEvent(std::exchange(tappedFrom_, nullptr), event);
    event->accept();
}

bool FormMenuBar::eventFilter(QObject* watched, QEvent* event)
{
    const bool had = HasKeyboard();
    QWidget* const keyboard = QApplication::focusWidget();
    const bool taken = QMenuBar::eventFilter(watched, event);
    // The release that made a tap, on its way to the window (keyReleaseEvent).
    if (event->type() == QEvent::KeyRelease && !had && HasKeyboard() && keyboard != this)
        tappedFrom_ = keyboard;
    // The Alt key pressed alone, as the toolkit's bar takes it for the start of a tap: it reaches
    // the window (no control took it) before the key's press.
    if (event->type() == QEvent::ShortcutOverride && isVisible() &&
        style()->styleHint(QStyle::SH_MenuBar_AltKeyNavigation, nullptr, this)) {
        const auto* key = static_cast<const QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Alt || key->key() == Qt::Key_Meta) &&
            (key->modifiers() & ~Qt::KeypadModifier) == Qt::AltModifier)
            SetAltDown(true);
    }
    return taken;
}

bool FormMenuBar::AltWatch::eventFilter(QObject*, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyRelease: {
        const auto* key = static_cast<const QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Alt || key->key() == Qt::Key_Meta) && !StrokeOf(*key).Repeats)
            bar_->SetAltDown(false);
        break;
    }
    // The keyboard went elsewhere (also as the layer tells the bar of it, EndMenuBarAltTap): the
    // Alt key's release may never come here.
    case QEvent::FocusOut:
    case QEvent::WindowDeactivate:
        bar_->SetAltDown(false);
        break;
    default:
        break;
    }
    return false;
}

void FormMenuBar::SetAltDown(bool down)
{
    if (altDown_ == down)
        return;
    altDown_ = down;
    if (down)
        QCoreApplication::instance()->installEventFilter(&watch_);
    else
        QCoreApplication::instance()->removeEventFilter(&watch_);
    update();
}

}  // namespace

namespace detail {
QMenuBar* NewMenuBar(QWidget* window) { return new FormMenuBar(window); }
}  // namespace detail

Menu::Menu(Form* form, const QString& name) : form_(form), name_(name)
{
    if (!form_)
        return;
    menu_ = new FormMenu(form_->MenuBar());
    action_ = form_->MenuBar()->addMenu(menu_);
    QObject::connect(menu_, &QMenu::aboutToShow, menu_, [this] { Opened(); });
    form_->RegisterMenu(this);
    UpdateAction();
    form_->MenuBarChanged();
}

Menu::Menu(Menu* parent, const QString& name) : parent_(parent), name_(name)
{
    if (!parent_)
        return;
    form_ = parent_->form_;
    parent_->items_.push_back(this);
    QMenu* host = parent_->SubMenu();
    action_ = new QAction(host);
    host->addAction(action_);
    QObject::connect(action_, &QAction::triggered, action_, [this] { Chosen(); });
    if (form_)
        form_->RegisterMenu(this);
    UpdateAction();
}

Menu::~Menu()
{
    for (Menu* item : items_)
        item->parent_ = nullptr;
    if (parent_)
        parent_->items_.erase(std::remove(parent_->items_.begin(), parent_->items_.end(), this),
                              parent_->items_.end());
    if (form_)
        form_->UnregisterMenu(this);
    // Without the application object the window system is gone; the menus go with the process.
    if (!QCoreApplication::instance())
        return;
    delete menu_.data();
    if (IsTopLevel()) {
        if (form_)
            form_->MenuBarChanged();
    } else {
        delete action_.data();
    }
}

void Menu::FormGone() { form_ = nullptr; }

void Menu::AssignArrayIndex(const QString& name, int16_t index)
{
    name_ = name;
    index_ = index;
}

QString Menu::EventSourceName() const
{
    if (index_ >= 0)
        return name_ + QLatin1Char('(') + QString::number(index_) + QLatin1Char(')');
    return name_;
}

QMenu* Menu::SubMenu()
{
    if (!menu_) {
        menu_ = new FormMenu;
        QObject::connect(menu_, &QMenu::aboutToShow, menu_, [this] { Opened(); });
        if (action_) {
            action_->setMenu(menu_.data());
            // The submenu is owned by the action's menu from now on.
            menu_->setParent(qobject_cast<QWidget*>(action_->parent()), menu_->windowFlags());
        }
    }
    return menu_;
}

void Menu::UpdateAction()
{
    if (!action_)
        return;
    QString text = caption_;
    if (!shortcut_.isEmpty())
        text += QLatin1Char('\t') + shortcut_;
    // A "-" caption makes a separator line; a separator keeps no text, which some styles would
    // draw beside the line.
    const bool separator = !IsTopLevel() && caption_ == QLatin1String("-");
    if (IsTopLevel() && menu_)
        menu_->setTitle(caption_);
    else
        action_->setText(separator ? QString() : text);
    action_->setSeparator(separator);
    // An item shows its check mark while it is checked and nothing in the check column
    // otherwise, as every item does that was never checked: an unchecked checkable action would
    // show an empty box in some styles.
    action_->setCheckable(checked_);
    action_->setChecked(checked_);
    action_->setEnabled(enabled_);
    action_->setVisible(visible_);
}

void Menu::SetCaption(const QString& caption)
{
    caption_ = caption;
    UpdateAction();
}

void Menu::SetChecked(bool checked)
{
    checked_ = checked;
    UpdateAction();
}

void Menu::SetEnabled(bool enabled)
{
    enabled_ = enabled;
    UpdateAction();
}

void Menu::SetVisible(bool visible)
{
    visible_ = visible;
    UpdateAction();
    if (IsTopLevel() && form_)
        form_->MenuBarChanged();
}

void Menu::SetShortcut(const QString& shortcut)
{
    shortcut_ = shortcut;
    if (!ParseShortcut(shortcut, shortcutKey_, shortcutShift_)) {
        shortcutKey_ = 0;
        shortcutShift_ = 0;
    }
    UpdateAction();
}

bool Menu::MatchesShortcut(int16_t keyCode, int16_t shift) const
{
    return shortcutKey_ != 0 && shortcutKey_ == keyCode && shortcutShift_ == shift;
}

bool Menu::CommandAvailable() const
{
    if (!enabled_ || !visible_)
        return false;
    for (const Menu* m = parent_; m; m = m->parent_)
        if (!m->enabled_)
            return false;
    return true;
}

void Menu::Opened() { Click.Raise(); }

void Menu::Chosen()
{
    // The program sets check marks itself; choosing an item does not toggle it.
    if (action_)
        action_->setChecked(checked_);
    Click.Raise();
}

namespace detail {

void EndMenuBarAltTap()
{
    // The toolkit's menu bar (QMenuBar, with the style hint SH_MenuBar_AltKeyNavigation on) takes
    // the Alt key pressed alone for the start of a tap: it puts an event filter on the application
    // object and waits; the Alt key's release passing that filter takes the keyboard to the bar,
    // its first menu lit. Any other key, mouse button or mouse move, a focus change (FocusIn,
    // FocusOut), an activation change or a shortcut passing it meanwhile, whatever its receiver,
    // ends the wait and the filter goes. The toolkit has no call that ends the wait, and is never
    // told of input another client took (a window manager's Alt+drag, its keyboard while it
    // moves the window). A focus-out sent to the application object itself passes the
    // application's filters, the bar's among them, and reaches no widget (the application object
    // does nothing with it): it ends a wait under way, and does nothing when none is. The
    // offscreen menu tests drive the toolkit's own bar through it, so a toolkit that waits
    // otherwise shows there.
    if (QCoreApplication* application = QCoreApplication::instance()) {
        QFocusEvent left(QEvent::FocusOut, Qt::OtherFocusReason);
        QCoreApplication::sendEvent(application, &left);
    }
}

void ExecPopupMenu(Menu& menu)
{
    if (PopupMenuHandler()) {
        menu.Click.Raise();
        PopupMenuHandler()(menu);
        return;
    }
    QMenu* popup = menu.SubMenu();
    if (popup && !popup->isEmpty())
        popup->exec(QCursor::pos());
}
}  // namespace detail

// ---------------------------------------------------------------------------------------------
// Shortcut texts.

namespace {
struct NamedKey {
    const char* name;
    int16_t vk;
};
constexpr NamedKey kNamedKeys[] = {
    {"DEL", Vk::Delete},     {"DELETE", Vk::Delete}, {"INS", Vk::Insert},
    {"INSERT", Vk::Insert},  {"BKSP", Vk::Back},     {"BACKSPACE", Vk::Back},
    {"HOME", Vk::Home},      {"END", Vk::End},       {"PGUP", Vk::Prior},
    {"PGDN", Vk::Next},      {"UP", Vk::Up},         {"DOWN", Vk::Down},
    {"LEFT", Vk::Left},      {"RIGHT", Vk::Right},   {"ENTER", Vk::Return},
    {"ESC", Vk::Escape},     {"TAB", Vk::Tab},       {"SPACE", Vk::Space},
};
}  // namespace

bool ParseShortcut(const QString& text, int16_t& keyCode, int16_t& shift)
{
    keyCode = 0;
    shift = 0;
    const QStringList parts = text.trimmed().split(QLatin1Char('+'), Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return false;
    for (int i = 0; i < parts.size() - 1; ++i) {
        const QString m = parts[i].trimmed().toUpper();
        if (m == QLatin1String("CTRL"))
            shift |= CtrlKeyMask;
        else if (m == QLatin1String("SHIFT"))
            shift |= ShiftKeyMask;
        else if (m == QLatin1String("ALT"))
            shift |= AltKeyMask;
        else
            return false;
    }
    const QString key = parts.last().trimmed().toUpper();
    if (key.size() == 1) {
        const QChar c = key.at(0);
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            keyCode = static_cast<int16_t>(Vk::KeyA + (c.unicode() - 'A'));
        else if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            keyCode = static_cast<int16_t>(Vk::Key0 + (c.unicode() - '0'));
    } else if (key.startsWith(QLatin1Char('F'))) {
        bool ok = false;
        const int n = key.mid(1).toInt(&ok);
        if (ok && n >= 1 && n <= 24)
            keyCode = static_cast<int16_t>(Vk::F1 + n - 1);
    }
    if (keyCode == 0)
        for (const NamedKey& k : kNamedKeys)
            if (key == QLatin1String(k.name))
                keyCode = k.vk;
    return keyCode != 0;
}

void ApplyMenuDesign(std::initializer_list<MenuDesign> design)
{
    for (const MenuDesign& m : design) {
        m.item->SetCaption(QString::fromUtf16(m.caption));
        if (*m.shortcut)
            m.item->SetShortcut(QString::fromLatin1(m.shortcut));
    }
}

}  // namespace platform
