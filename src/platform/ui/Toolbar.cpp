/*
 * Keeps a toolbar as two lists, the design set of buttons and the keys now shown in order, and
 * draws them on a QToolBar. A change of the pictures, the set or the order goes through Rebuild,
 * which makes the actions anew from both lists and then lets FollowContainer place the bar. Clicks
 * of the user arrive from the actions in Triggered, clicks from code in ClickButton, and both end
 * in ButtonClick. Customize edits the shown list by way of SetArrangement, from an installed
 * handler or the dialog, and raises Change only when the list differs afterwards.
 */
#include "platform/ui/Toolbar.h"

#include <QAction>
#include <algorithm>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/runtime/FreshStart.h"
#include "platform/ui/Screen.h"

namespace platform {

namespace {

std::function<void(Toolbar&)>& CustomizeHandler()
{
    // A static inside the function is built on first use, so the hook can be set whatever the
    // order in which the source files are initialised.
    static std::function<void(Toolbar&)> handler;
    static const FreshStart freshHandler(handler);
    return handler;
}

// Stands for a separator in the dialog's lists, as a separator has neither key nor description to
// show.
const QString kSeparatorName = QStringLiteral("区切り");

// Whether a user can answer the dialog: not on the offscreen and minimal platforms of tests and
// unattended runs, nor when ZOLVE_UNATTENDED is set.
bool g_dialogInTests = false;
const FreshStart freshDialogInTests(g_dialogInTests);

bool UserPresent()
{
    // The test switch is asked first and so beats both the variable and the platform name.
    if (g_dialogInTests)
        return true;
    if (!qEnvironmentVariableIsEmpty("ZOLVE_UNATTENDED"))
        return false;
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

// Follows the size of the toolbar's container.
class ResizeWatch : public QObject {
public:
    // The parent owns the watch, so it needs no delete of its own.
    ResizeWatch(QObject* parent, std::function<void()> onResize)
        : QObject(parent), onResize_(std::move(onResize))
    {
    }
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Resize)
            onResize_();
        // False lets the container handle its own resize as well.
        return false;
    }

private:
    std::function<void()> onResize_;
};

// Makes the pixels of the transparent colour fully clear. A null picture gives an empty icon.
QIcon IconOf(const Bitmap& picture, std::optional<ColorRef> transparent)
{
    if (picture.IsNull())
        return QIcon();
    // With 32 bits a pixel, each scan line can be walked as an array of QRgb.
    QImage image = picture.Image().convertToFormat(QImage::Format_ARGB32);
    if (transparent) {
        const QRgb key = PixelOf(*transparent);
        for (int y = 0; y < image.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            // Only the low 24 bits count, so alpha plays no part: a pixel 0xFFC0C0C0 matches a key
            // of 0x00C0C0C0. Writing 0 clears the alpha along with the colour.
            for (int x = 0; x < image.width(); ++x)
                if ((line[x] & 0xFFFFFFu) == (key & 0xFFFFFFu))
                    line[x] = 0;
        }
    }
    return QIcon(QPixmap::fromImage(image));
}

}  // namespace

void SetToolbarCustomizeHandler(std::function<void(Toolbar&)> handler)
{
    // An empty function takes the hook away again, and Customize goes back to the dialog.
    CustomizeHandler() = std::move(handler);
}

void RunToolbarDialogInTests(bool run) { g_dialogInTests = run; }

Toolbar::Toolbar(Container* container, const QString& name) : Control(container, name, -1)
{
    bar_ = new QToolBar;
    bar_->setMovable(false);
    bar_->setFloatable(false);
    bar_->setIconSize(QSize(16, 16));
    bar_->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // Clicking the bar must not take the focus from the control the user is working in; Rebuild
    // does the same for each tool button.
    bar_->setFocusPolicy(Qt::NoFocus);
    bar_->setContextMenuPolicy(Qt::PreventContextMenu);
    AttachControlWidget(bar_);
    if (container && container->ClientArea()) {
        // The watch may be installed before any alignment is chosen: FollowContainer does nothing
        // while the alignment is vbAlignNone.
        containerWatch_ = new ResizeWatch(bar_, [this] { FollowContainer(); });
        container->ClientArea()->installEventFilter(containerWatch_);
    }
}

Toolbar::~Toolbar() = default;

void Toolbar::SetImageList(const std::vector<Bitmap>& pictures,
                           std::optional<ColorRef> transparent)
{
    images_ = pictures;
    transparent_ = transparent;
    // Pictures are looked up while rebuilding, so buttons added before the image list get theirs
    // now.
    Rebuild();
}

// Keys should differ from each other, as Find answers with the first match. A separator loses the
// key it was given, because an empty key is what marks a separator in the shown list.
void Toolbar::AddButton(const QString& key, int16_t style, int16_t image, int16_t value)
{
    Button b;
    b.Key = style == tbrSeparator ? QString() : key;
    b.Style = style;
    b.Image = image;
    // Values are brought to 0 or 1: a check button given 5 holds 1, and a button of another style
    // holds 0 whatever was passed.
    b.Value = style == tbrCheck ? (value != 0 ? 1 : 0) : 0;
    buttons_.push_back(b);
    // The new button shows at once at the end of the present arrangement, also when that was
    // rearranged before.
    shown_.push_back(b.Key);
    Rebuild();
}

// Separators share the empty key, so an empty key finds nothing. The pointer is good only until
// the next AddButton, which may move the vector's elements.
Toolbar::Button* Toolbar::Find(const QString& key)
{
    if (key.isEmpty())
        return nullptr;
    for (Button& b : buttons_)
        if (b.Key == key)
            return &b;
    return nullptr;
}

const Toolbar::Button* Toolbar::Find(const QString& key) const
{
    // The cast only reuses the search above, which changes nothing.
    return const_cast<Toolbar*>(this)->Find(key);
}

bool Toolbar::HasButton(const QString& key) const { return Find(key) != nullptr; }

int16_t Toolbar::Value(const QString& key) const
{
    const Button* b = Find(key);
    return b ? b->Value : 0;
}

void Toolbar::SetValue(const QString& key, int16_t value)
{
    Button* b = Find(key);
    // Unknown keys and buttons that are no check buttons are left alone, which keeps their Value
    // at 0.
    if (!b || b->Style != tbrCheck)
        return;
    b->Value = value != 0 ? 1 : 0;
    for (QAction* a : actions_)
        if (a->data().toString() == key) {
            // setChecked would emit the action's signals; they are held back so that a value set
            // from code stays silent.
            const QSignalBlocker block(a);
            a->setChecked(b->Value != 0);
        }
}

QString Toolbar::ButtonToolTipText(const QString& key) const
{
    const Button* b = Find(key);
    return b ? b->ToolTip : QString();
}

void Toolbar::SetButtonToolTipText(const QString& key, const QString& text)
{
    if (Button* b = Find(key)) {
        b->ToolTip = text;
        for (QAction* a : actions_)
            if (a->data().toString() == key)
                a->setToolTip(text);
    }
}

QString Toolbar::Description(const QString& key) const
{
    const Button* b = Find(key);
    return b ? b->Description : QString();
}

void Toolbar::SetDescription(const QString& key, const QString& text)
{
    if (Button* b = Find(key))
        b->Description = text;
}

QStringList Toolbar::Arrangement() const { return shown_; }

// Separators come out as empty strings, so the result can be handed to SetArrangement as it is.
QStringList Toolbar::DesignArrangement() const
{
    QStringList keys;
    for (const Button& b : buttons_)
        keys << b.Key;
    return keys;
}

// With A and B in the design set, the keys A, "", X, A, B become A, "", B: X is unknown and the
// second A is a copy. Separators may repeat.
void Toolbar::SetArrangement(const QStringList& keys)
{
    QStringList shown;
    for (const QString& key : keys) {
        if (key.isEmpty()) {
            shown << QString();
        } else if (HasButton(key) && !shown.contains(key)) {
            shown << key;
        }
    }
    shown_ = shown;
    Rebuild();
}

// Needs shown_ and buttons_ in their final state. Action pointers kept from before a rebuild are
// no longer in actions_, so callers look actions up by key each time.
void Toolbar::Rebuild()
{
    bar_->clear();
    actions_.clear();
    for (const QString& key : shown_) {
        if (key.isEmpty()) {
            bar_->addSeparator();
            continue;
        }
        const Button* b = Find(key);
        if (!b)
            continue;
        QAction* a = bar_->addAction(QString());
        a->setData(key);
        // Image counts from 1: with three pictures, 3 takes images_[2], while 0 and 4 leave the
        // button without a picture.
        if (b->Image >= 1 && b->Image <= int(images_.size()))
            a->setIcon(IconOf(images_[b->Image - 1], transparent_));
        a->setToolTip(b->ToolTip.isEmpty() ? b->Description : b->ToolTip);
        a->setIconText(b->Description);
        if (b->Style == tbrCheck) {
            a->setCheckable(true);
            a->setChecked(b->Value != 0);
        }
        // The signal triggered comes from a click and not from setChecked, so restoring the state
        // above raises nothing. The key is captured by copy, since a Button pointer could go stale
        // when buttons_ grows.
        QObject::connect(a, &QAction::triggered, bar_, [this, key] { Triggered(key); });
        // The bar makes a new widget for every action, so each rebuild has to watch them again for
        // their mouse moves to be reported.
        if (QWidget* w = bar_->widgetForAction(a)) {
            w->setFocusPolicy(Qt::NoFocus);
            WatchWidget(w);
        }
        actions_.push_back(a);
    }
    // Other pictures or buttons may change the height the bar asks for.
    FollowContainer();
}

// Qt has already flipped a check action when this runs, so Value is copied from the action. That
// happens before the event, and a ButtonClick handler reads the new Value.
void Toolbar::Triggered(const QString& key)
{
    if (Button* b = Find(key)) {
        if (b->Style == tbrCheck) {
            for (QAction* a : actions_)
                if (a->data().toString() == key)
                    b->Value = a->isChecked() ? 1 : 0;
        }
    }
    ButtonClick.Raise(key);
}

void Toolbar::ClickButton(const QString& key)
{
    Button* b = Find(key);
    // A button of the design set that is not shown cannot be clicked, as the user could not reach
    // it either.
    if (!b || !shown_.contains(key))
        return;
    // SetValue flips both the stored value and the action without a signal, so ButtonClick is
    // raised once, below.
    if (b->Style == tbrCheck)
        SetValue(key, b->Value != 0 ? 0 : 1);
    ButtonClick.Raise(key);
}

void Toolbar::SetAlign(int16_t align)
{
    align_ = align;
    FollowContainer();
}

void Toolbar::ApplyGeometry() { Control::ApplyGeometry(); }

void Toolbar::FollowContainer()
{
    // placing_ stops a second entry while Move below is at work, should the move lead back here.
    if (placing_ || align_ == vbAlignNone || !Parent() || !Parent()->ClientArea())
        return;
    placing_ = true;
    const QWidget* area = Parent()->ClientArea();
    const int h = bar_->sizeHint().height();
    // At the bottom of an area 300 pixels high, a bar of 26 stands at 274. In an area lower than
    // the bar it stands at 0, not above the edge.
    const int y = align_ == vbAlignTop ? 0 : std::max(0, area->height() - h);
    Move(0, PixelsToTwipsY(y), PixelsToTwipsX(area->width()), PixelsToTwipsY(h));
    placing_ = false;
}

bool Toolbar::HandleQtEvent(QObject* watched, QEvent* event)
{
    // A button's own presses belong to the button: only moves over it are reported.
    if (watched != bar_ && watched != Widget()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            // False leaves the press to the tool button, which then triggers its action; no
            // MouseDown, MouseUp or Click of the toolbar is raised for it.
            return false;
        default:
            break;
        }
    }
    const bool result = Control::HandleQtEvent(watched, event);
    // The dialog runs an event loop of its own, so it is put off until this event has been dealt
    // with. With bar_ as the context, the call is dropped if the bar is deleted first.
    if (event->type() == QEvent::MouseButtonDblClick && watched == bar_ && allowCustomize_)
        QTimer::singleShot(0, bar_, [this] { Customize(); });
    return result;
}

// An installed handler goes before the dialog, also when a user is present. With neither handler
// nor user nothing happens and Change is not raised.
void Toolbar::Customize()
{
    const QStringList before = shown_;
    if (CustomizeHandler()) {
        CustomizeHandler()(*this);
    } else if (UserPresent()) {
        QDialog dialog(bar_->window());
        dialog.setWindowTitle(QStringLiteral("ツール バーのカスタマイズ"));
        auto* available = new QListWidget(&dialog);
        auto* current = new QListWidget(&dialog);
        const auto itemOf = [this](const QString& key) {
            auto* item = new QListWidgetItem;
            // The key travels with the item; the text is for display only and may be a
            // description.
            item->setData(Qt::UserRole, key);
            if (key.isEmpty()) {
                item->setText(kSeparatorName);
            } else if (const Button* b = Find(key)) {
                item->setText(b->Description.isEmpty() ? key : b->Description);
                if (b->Image >= 1 && b->Image <= int(images_.size()))
                    item->setIcon(IconOf(images_[b->Image - 1], transparent_));
            }
            return item;
        };
        const auto fill = [&](const QStringList& shown) {
            available->clear();
            current->clear();
            // The separator stands first among the available items and is never used up.
            available->addItem(itemOf(QString()));
            for (const Button& b : buttons_)
                if (!b.Key.isEmpty() && !shown.contains(b.Key))
                    available->addItem(itemOf(b.Key));
            for (const QString& key : shown)
                current->addItem(itemOf(key));
        };
        fill(shown_);
        // Every change shows on the toolbar at once, as the user arranges it.
        const auto apply = [&] {
            QStringList shown;
            for (int i = 0; i < current->count(); ++i)
                shown << current->item(i)->data(Qt::UserRole).toString();
            SetArrangement(shown);
        };
        auto* add = new QPushButton(QStringLiteral("追加(&A) →"), &dialog);
        auto* remove = new QPushButton(QStringLiteral("← 削除(&R)"), &dialog);
        auto* up = new QPushButton(QStringLiteral("上へ移動(&U)"), &dialog);
        auto* down = new QPushButton(QStringLiteral("下へ移動(&D)"), &dialog);
        auto* reset = new QPushButton(QStringLiteral("リセット(&E)"), &dialog);
        auto* close = new QPushButton(QStringLiteral("閉じる(&C)"), &dialog);
        close->setDefault(true);
        QObject::connect(add, &QPushButton::clicked, &dialog, [&] {
            QListWidgetItem* item = available->currentItem();
            if (!item)
                return;
            const QString key = item->data(Qt::UserRole).toString();
            // The new item goes before the selected row, or to the end without a selection: with
            // four rows and row 1 selected it becomes row 1, with none selected row 4.
            const int at = current->currentRow() < 0 ? current->count() : current->currentRow();
            current->insertItem(at, itemOf(key));
            if (!key.isEmpty())
                delete available->takeItem(available->row(item));
            current->setCurrentRow(at);
            apply();
        });
        QObject::connect(remove, &QPushButton::clicked, &dialog, [&] {
            const int row = current->currentRow();
            if (row < 0)
                return;
            QListWidgetItem* item = current->takeItem(row);
            // The key is read before the item is deleted. A removed separator is not put back, as
            // the available list has one already.
            const QString key = item->data(Qt::UserRole).toString();
            delete item;
            if (!key.isEmpty())
                available->addItem(itemOf(key));
            apply();
        });
        const auto move = [&](int step) {
            const int row = current->currentRow();
            const int to = row + step;
            if (row < 0 || to < 0 || to >= current->count())
                return;
            // The item is taken out before the insertion, so `to` is its final row: moving A down
            // in A, B, C leaves B, C, and inserting at 1 gives B, A, C.
            current->insertItem(to, current->takeItem(row));
            current->setCurrentRow(to);
            apply();
        };
        QObject::connect(up, &QPushButton::clicked, &dialog, [&] { move(-1); });
        QObject::connect(down, &QPushButton::clicked, &dialog, [&] { move(1); });
        QObject::connect(reset, &QPushButton::clicked, &dialog,
                         [&] {
                             // Both lists are filled anew from the design order; nothing is lost
                             // from the design set, because the dialog only edits what is shown.
                             fill(DesignArrangement());
                             apply();
                         });
        QObject::connect(close, &QPushButton::clicked, &dialog, &QDialog::accept);

        // A list under its caption, whose access key reaches the list.
        const auto captioned = [&dialog](const QString& caption, QListWidget* list) {
            auto* column = new QVBoxLayout;
            auto* label = new QLabel(caption, &dialog);
            label->setBuddy(list);
            column->addWidget(label);
            column->addWidget(list);
            return column;
        };
        auto* lists = new QHBoxLayout;
        auto* left = captioned(QStringLiteral("利用できるボタン(&V):"), available);
        auto* middle = new QVBoxLayout;
        middle->addStretch();
        middle->addWidget(add);
        middle->addWidget(remove);
        middle->addStretch();
        auto* right = captioned(QStringLiteral("ツール バーのボタン(&T):"), current);
        auto* side = new QVBoxLayout;
        side->addWidget(close);
        side->addWidget(reset);
        side->addStretch();
        side->addWidget(up);
        side->addWidget(down);
        lists->addLayout(left);
        lists->addLayout(middle);
        lists->addLayout(right);
        lists->addLayout(side);
        dialog.setLayout(lists);
        dialog.resize(dialog.sizeHint().boundedTo(QSize(560, 280)));
        // Below the window of the toolbar, so that the toolbar stays in sight.
        if (const QWidget* owner = bar_->window(); owner && owner->screen()) {
            const QRect area = owner->screen()->availableGeometry();
            QPoint at = owner->frameGeometry().bottomLeft() + QPoint(0, 8);
            // The inner max keeps the upper bound from falling below the lower one, which clamp
            // requires, when the dialog is wider than the screen.
            at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - dialog.width())));
            // Without room below, the dialog goes above the window, but not past the top of the
            // screen.
            if (at.y() + dialog.height() > area.bottom())
                at.setY(std::max(area.top(), owner->frameGeometry().top() - dialog.height() - 40));
            dialog.move(at);
        }
        dialog.exec();
        // The right-hand list has the last word over anything that changed the arrangement while
        // the dialog was open.
        apply();
    }
    // Compares the outcome, not the steps: a button moved away and back raises nothing.
    if (shown_ != before)
        Change.Raise();
}

}  // namespace platform
