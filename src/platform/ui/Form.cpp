#include "platform/ui/Form.h"

#include <QCloseEvent>
#include <QIcon>
#include <QPixmap>
#include <QScreen>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QMenuBar>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

#include "platform/ui/Buttons.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Surface.h"
#include "platform/ui/UiInternal.h"
#include "platform/ui/WindowFrame.h"

Q_DECLARE_LOGGING_CATEGORY(lcUi)

namespace platform {

namespace detail {

// The top-level window of a form: tells the form about resizing, moving, state changes,
// activation and the close button.
class FormWindow : public QWidget {
public:
    explicit FormWindow(Form* form) : form_(form) {}

protected:
    void resizeEvent(QResizeEvent* e) override
    {
        QWidget::resizeEvent(e);
        form_->WindowResized();
    }
    void moveEvent(QMoveEvent* e) override
    {
        QWidget::moveEvent(e);
        form_->WindowMoved();
    }
    void changeEvent(QEvent* e) override
    {
        QWidget::changeEvent(e);
        if (e->type() == QEvent::WindowStateChange)
            form_->WindowStateChanged();
        else if (e->type() == QEvent::ActivationChange && isActiveWindow())
            form_->WindowActivated();
    }
    void closeEvent(QCloseEvent* e) override
    {
        e->ignore();
        form_->WindowCloseRequested();
    }

private:
    Form* form_;
};

}  // namespace detail

namespace {

Form* g_activeForm = nullptr;
// The form shown in the taskbar that was active last: the window the program's dialogs and
// popups belong to.
Form* g_ownerForm = nullptr;

std::vector<std::unique_ptr<Form>>& Graveyard()
{
    static std::vector<std::unique_ptr<Form>> forms;
    return forms;
}
bool g_sweepScheduled = false;

void ScheduleSweep();

void Sweep()
{
    g_sweepScheduled = false;
    if (EventDepth() > 0) {
        ScheduleSweep();
        return;
    }
    DestroyUnloadedForms();
}

void ScheduleSweep()
{
    if (g_sweepScheduled || !QCoreApplication::instance())
        return;
    g_sweepScheduled = true;
    QTimer::singleShot(0, QCoreApplication::instance(), &Sweep);
}

void DeferDestroy(std::unique_ptr<Form> form)
{
    Graveyard().push_back(std::move(form));
    ScheduleSweep();
}

}  // namespace

void DestroyUnloadedForms()
{
    if (EventDepth() > 0)
        return;
    std::vector<std::unique_ptr<Form>> dead;
    dead.swap(Graveyard());
    dead.clear();
}

// ---------------------------------------------------------------------------------------------
// Construction.

Form::Form(const QString& name)
    : UiObject(name, -1), surface_(std::make_unique<detail::Surface>())
{
    window_ = new detail::FormWindow(this);
    client_ = new detail::SurfaceWidget(surface_.get(), window_);
    surface_->SetBackColor(backColor_);
    surface_->Connect(client_, [this] {
        if (!autoRedraw_)
            Paint.Raise();
    });
    AttachWidget(window_);
    WatchWidget(client_);
    window_->setAttribute(Qt::WA_DeleteOnClose, false);
    ApplyWindowFlags();
    // A new form's size until its design sets one.
    SetOuter(0, 0, 4800, 3600);
}

Form::~Form()
{
    surface_->Disconnect();
    if (g_activeForm == this)
        g_activeForm = nullptr;
    if (g_ownerForm == this)
        g_ownerForm = nullptr;
    for (Menu* menu : menus_)
        menu->FormGone();
    menus_.clear();
    controls_.clear();
    activeControl_ = nullptr;
}

QWidget* Form::ClientArea() const { return client_; }
QWidget* Form::ClientWidget() const { return client_; }

void Form::SetCaption(const QString& caption)
{
    caption_ = caption;
    window_->setWindowTitle(caption);
}

void Form::SetIcon(const Bitmap& icon)
{
    icon_ = icon;
    window_->setWindowIcon(icon.IsNull() ? QIcon() : QIcon(QPixmap::fromImage(icon.Image())));
}

// ---------------------------------------------------------------------------------------------
// Geometry.

namespace {

std::function<QMargins(const QWidget&)>& FrameSource()
{
    static std::function<QMargins(const QWidget&)> source;
    return source;
}

// The frame round the shown window as the window manager tells it now (its own word, read now:
// the window system keeps what it read last, which may be from before the window manager framed
// the window); nothing while it has not framed the window.
std::optional<QMargins> FrameMargins(const QWidget* window)
{
    if (FrameSource())
        return FrameSource()(*window);
    return detail::ReadWindowFrame(*window);
}

// A size step larger than any screen.
constexpr int kUnreachableStep = 0x7fff;

// A kind of window, as the window manager frames it: by its flags (staying on top or not makes
// no other frame) and whether it can be sized.
using FrameKind = std::pair<int, bool>;

FrameKind KindOf(const QWidget* window, bool sizable)
{
    const Qt::WindowFlags flags =
        window->windowFlags() & ~(Qt::WindowStaysOnTopHint | Qt::WindowStaysOnBottomHint);
    return FrameKind(int(flags), sizable);
}

// The frames of the kinds of window seen so far.
std::map<FrameKind, QMargins>& KnownFrames()
{
    static std::map<FrameKind, QMargins> frames;
    return frames;
}

// The frame a window of a kind not framed yet is likely to get: the one of a kind framed before
// that can be sized as it can, else of any kind framed before (a window manager frames most
// windows alike), else none.
QMargins LikelyFrame(const FrameKind& kind)
{
    const QMargins* any = nullptr;
    for (const auto& [known, frame] : KnownFrames()) {
        if (known.second == kind.second)
            return frame;
        any = &frame;
    }
    return any ? *any : QMargins();
}

std::function<std::optional<int16_t>(const QWidget&)>& WindowManagerStateSource()
{
    static std::function<std::optional<int16_t>(const QWidget&)> source;
    return source;
}

}  // namespace

void SetFrameMarginsSource(std::function<QMargins(const QWidget& window)> source)
{
    FrameSource() = std::move(source);
    KnownFrames().clear();
}

void SetWindowManagerStateSource(std::function<std::optional<int16_t>(const QWidget& window)> source)
{
    WindowManagerStateSource() = std::move(source);
}

std::optional<int16_t> Form::WindowManagerState() const
{
    if (!window_->isVisible())
        return std::nullopt;
    if (WindowManagerStateSource())
        return WindowManagerStateSource()(*window_);
    const std::optional<detail::HeldState> held = detail::AskWindowManagerState(*window_);
    if (!held)
        return std::nullopt;
    switch (*held) {
    case detail::HeldState::Normal:
        return StateNormal;
    case detail::HeldState::Minimized:
        return StateMinimized;
    default:
        // Maximised along one axis only is no normal state either: the window manager holds the
        // window's size as it does for a maximised one.
        return StateMaximized;
    }
}

bool Form::HeldNormal() const { return WindowState() == StateNormal; }

int Form::NonClientWidthPixels() const
{
    metricsRead_ = true;
    return knownMargins_.left() + knownMargins_.right();
}

int Form::NonClientHeightPixels() const
{
    metricsRead_ = true;
    const int menu = menuBar_ && !menuBar_->isHidden() ? menuBar_->height() : 0;
    return knownMargins_.top() + knownMargins_.bottom() + menu;
}

bool Form::Sizable() const
{
    return borderStyle_ == BorderSizable || borderStyle_ == BorderSizableToolWindow;
}

QMargins Form::ExpectedFrame()
{
    if (window_->windowFlags().testFlag(Qt::FramelessWindowHint))
        return QMargins();
    const FrameKind kind = KindOf(window_, Sizable());
    if (auto known = KnownFrames().find(kind); known != KnownFrames().end())
        return known->second;
    // A window of a kind not framed yet: the window manager may tell its frame beforehand, and
    // is asked once for this window, without waiting: the answer is read when it has come. (A
    // frame source stands for a window manager that frames shown windows only.)
    if (!FrameSource()) {
        if (frameAsked_ != kind) {
            // The window manager frames a window by what it lets the user do with it.
            const QSize size = AskedWindowSize();
            SizeWindow(size.width(), size.height());
            window_->winId();  // the window is made on the window system, not shown
            detail::RequestWindowFrame(*window_);
            frameAsked_ = kind;
        }
        if (std::optional<QMargins> frame = detail::ReadWindowFrame(*window_)) {
            KnownFrames()[kind] = *frame;
            return *frame;
        }
    }
    return LikelyFrame(kind);
}

void Form::SettleExpectedFrame()
{
    if (framed_ || window_->isVisible())
        return;
    const QMargins expected = ExpectedFrame();
    if (expected != knownMargins_) {
        // The window keeps the size the program gave it, as with the frame known from the start: a
        // window of a fixed size worked out for its client area keeps that client area; any other
        // (a design size, or a size the user can change and may have kept from the last run) is
        // the whole window's.
        const QSize client = client_->size();
        if (!Sizable() && sizeFromClient_) {
            width_ += PixelsToTwipsX(expected.left() + expected.right() - knownMargins_.left() -
                                     knownMargins_.right());
            height_ += PixelsToTwipsY(expected.top() + expected.bottom() - knownMargins_.top() -
                                      knownMargins_.bottom());
            normalWidth_ = width_;
            normalHeight_ = height_;
        }
        ApplyWindowGeometry();
        if (client_->size() != client)
            Resize.Raise();
    }
    // A window manager that takes the question but has not answered it when the window shows
    // answers only once windows are on the screen: it is asked no more.
    if (frameAsked_ && KnownFrames().count(*frameAsked_) == 0)
        detail::NoteFrameRequestsUnanswered();
}

void Form::LayoutWindowChildren()
{
    // While a place and size wait to be given to the window, the window's contents and its image
    // have that size already: the program draws for the size it set.
    const QSize size = geometryHeld_ ? AskedWindowSize() : window_->size();
    int menuHeight = 0;
    if (menuBar_ && !menuBar_->isHidden()) {
        menuHeight = menuBar_->sizeHint().height();
        menuBar_->setGeometry(0, 0, size.width(), menuHeight);
    }
    client_->setGeometry(0, menuHeight, size.width(), std::max(0, size.height() - menuHeight));
    surface_->SetSize(client_->size());
}

void Form::ApplyWindowGeometry()
{
    applyingGeometry_ = true;
    ApplyWindowSize();
    PlaceWindow();
    LayoutWindowChildren();
    applyingGeometry_ = false;
}

void Form::PlaceWindow()
{
    // The window is placed by its client area, as the window manager then keeps it (it frames the
    // window round it): a place asked for the frame would be turned into one of the client area
    // by the frame the window system knows at that moment, which it may not know yet.
    const QPoint client(TwipsToPixelsX(left_) + knownMargins_.left(), TwipsToPixelsY(top_) + knownMargins_.top());
    // The size is the one the program gave the window: the window system may last have reported
    // another, from before a window manager that was busy took the program's requests in.
    const QRect wanted(client, AskedWindowSize());
    placedClient_ = client;
    window_->setGeometry(wanted);
    // The widget asks the window system only for what differs from what the widget was last told,
    // and a size alone goes with the place the window system was last told: either may be the
    // window manager's place of a state the window is leaving. The whole geometry is asked for.
    QWindow* handle = window_->windowHandle();
    if (handle && window_->testAttribute(Qt::WA_WState_Created) && handle->geometry() != wanted)
        handle->setGeometry(wanted);
}

void Form::ApplyWindowSize()
{
    // The size counts the frame the program could see when it set it: the one the window is
    // expected to get until the window manager has framed it. A frame reported since and not
    // yet taken in is taken in afterwards, round the client area given here.
    if (!framed_)
        knownMargins_ = ExpectedFrame();
    const QSize size = AskedWindowSize();
    SizeWindow(size.width(), size.height());
}

QSize Form::AskedWindowSize() const
{
    const QMargins m = knownMargins_;
    return QSize(std::max(1, TwipsToPixelsX(width_) - m.left() - m.right()),
                 std::max(1, TwipsToPixelsY(height_) - m.top() - m.bottom()));
}

void Form::SizeWindow(int w, int h)
{
    const QMargins m = knownMargins_;
    if (Sizable()) {
        window_->setSizeIncrement(0, 0);
        window_->setBaseSize(0, 0);
        window_->setMinimumSize(std::max(0, TwipsToPixelsX(minWidth_) - m.left() - m.right()),
                                std::max(0, TwipsToPixelsY(minHeight_) - m.top() - m.bottom()));
        window_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        window_->resize(w, h);
    } else if (window_->windowFlags().testFlag(Qt::WindowMaximizeButtonHint)) {
        // A window manager offers to maximise only a window that can be sized. This one can be,
        // from the size it has by steps that no drag of its edges reaches: its maximise button
        // works (the window is told and sizes itself) while a drag leaves it as it is.
        window_->setMinimumSize(w, h);
        window_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        window_->setBaseSize(w, h);
        window_->setSizeIncrement(kUnreachableStep, kUnreachableStep);
        window_->resize(w, h);
    } else {
        window_->setSizeIncrement(0, 0);
        window_->setBaseSize(0, 0);
        window_->setFixedSize(w, h);
    }
}

void Form::SetOuter(double left, double top, double width, double height)
{
    if (width < 0 || height < 0) {
        qCWarning(lcUi).noquote() << "invalid size for" << EventSourceName() << width << height;
        return;
    }
    // A window's place and size are whole twips (halves to even), as it tells and keeps them.
    left = std::nearbyint(left);
    top = std::nearbyint(top);
    width = std::nearbyint(width);
    height = std::nearbyint(height);
    const bool sizeChanged = width != width_ || height != height_;
    // A size set once the program has read the client area's size (and so the frame counted) may
    // be worked out for a client area; one set before is the whole window's (its design size).
    if (sizeChanged)
        sizeFromClient_ = metricsRead_;
    const int16_t state = WindowState();
    if (state == StateMaximized) {
        // The window manager holds a maximised window's place and size, and would take any other
        // asked of it for the place to give the window back when it restores it.
        qCDebug(lcUi).noquote() << "place or size of maximised" << EventSourceName() << "left alone";
        return;
    }
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    normalLeft_ = left;
    normalTop_ = top;
    normalWidth_ = width;
    normalHeight_ = height;
    if (state == StateNormal && !restoring_) {
        ApplyWindowGeometry();
    } else {
        geometryHeld_ = true;  // given to the window when it is back in the normal state
        LayoutWindowChildren();
    }
    if (sizeChanged)
        Resize.Raise();
}

void Form::SetLeft(double twips) { SetOuter(twips, top_, width_, height_); }
void Form::SetTop(double twips) { SetOuter(left_, twips, width_, height_); }
void Form::SetWidth(double twips) { SetOuter(left_, top_, twips, height_); }
void Form::SetHeight(double twips) { SetOuter(left_, top_, width_, twips); }
void Form::Move(double left) { SetOuter(left, top_, width_, height_); }
void Form::Move(double left, double top) { SetOuter(left, top, width_, height_); }
void Form::Move(double left, double top, double width) { SetOuter(left, top, width, height_); }
void Form::Move(double left, double top, double width, double height)
{
    SetOuter(left, top, width, height);
}

void Form::SetMinimumSize(double width, double height)
{
    minWidth_ = std::max(0.0, width);
    minHeight_ = std::max(0.0, height);
    ApplyWindowGeometry();
}

double Form::ScaleWidth() const
{
    metricsRead_ = true;
    return PixelsToTwipsX(client_->width());
}

double Form::ScaleHeight() const
{
    metricsRead_ = true;
    return PixelsToTwipsY(client_->height());
}

bool Form::AdoptFrameMargins()
{
    // A window manager that maximises a window frames it otherwise meanwhile (without a border):
    // the frame that counts is that of the normal state.
    if (!window_->isVisible() || !HeldNormal())
        return false;
    // A window that the window manager has not framed yet shows no frame: the expected one stands
    // until the window is on the screen.
    const QWindow* handle = window_->windowHandle();
    const std::optional<QMargins> told = FrameMargins(window_);
    if (!told && !(handle && handle->isExposed()))
        return false;
    const QMargins m = told.value_or(QMargins());
    if (m.isNull() && !(handle && handle->isExposed()))
        return false;
    const bool firstFrame = !framed_;
    framed_ = true;
    if (!window_->windowFlags().testFlag(Qt::FramelessWindowHint))
        KnownFrames()[KindOf(window_, Sizable())] = m;
    if (m == knownMargins_)
        return false;
    // A window that can be sized, or whose fixed size the program worked out for a client area,
    // keeps its client area: the frame goes round it, nothing that was laid out for it changes,
    // and no size is asked of the window manager, whose answer could come late (and be taken for
    // a resize by the user) or be lost while it frames the window. A fixed window of a design size
    // keeps that size, as with the frame known from the start: its client area takes what the
    // frame leaves.
    // No one moves a window before it is framed: the window system may still report a place the
    // program asked for before the last one. A window moved elsewhere keeps its client area.
    const QPoint client = window_->geometry().topLeft();
    const bool wherePut = firstFrame || client == placedClient_;
    const bool keepClient = Sizable() || sizeFromClient_ || !wherePut;
    const int grownWidth = keepClient ? m.left() + m.right() - knownMargins_.left() - knownMargins_.right() : 0;
    const int grownHeight = keepClient ? m.top() + m.bottom() - knownMargins_.top() - knownMargins_.bottom() : 0;
    const QSize clientSize = client_->size();
    qCDebug(lcUi).noquote() << "frame of" << EventSourceName() << m << "was" << knownMargins_ << "client at" << client
                            << (wherePut ? "kept where put" : "moved from") << placedClient_;
    int grownLeft = 0, grownTop = 0;
    knownMargins_ = m;
    width_ = std::max(0.0, width_ + PixelsToTwipsX(grownWidth));
    height_ = std::max(0.0, height_ + PixelsToTwipsY(grownHeight));
    if (wherePut) {
        // The framed window stands where the program put it: the client area moves by the
        // frame's growth.
        applyingGeometry_ = true;
        if (keepClient)
            PlaceWindow();
        else
            ApplyWindowGeometry();
        applyingGeometry_ = false;
    } else {
        // The window stands elsewhere now (the window manager or the user moved it): its place is
        // that of the client area with the frame round it.
        const double left = PixelsToTwipsX(client.x() - m.left());
        const double top = PixelsToTwipsY(client.y() - m.top());
        grownLeft = TwipsToPixelsX(left_ - left);
        grownTop = TwipsToPixelsY(top_ - top);
        left_ = left;
        top_ = top;
    }
    normalLeft_ = left_;
    normalTop_ = top_;
    normalWidth_ = width_;
    normalHeight_ = height_;
    Framed.Raise(PixelsToTwipsX(grownLeft), PixelsToTwipsY(grownTop), PixelsToTwipsX(grownWidth),
                 PixelsToTwipsY(grownHeight));
    if (client_->size() != clientSize)
        Resize.Raise();
    return true;
}

void Form::WindowResized()
{
    LayoutWindowChildren();
    if (applyingGeometry_)
        return;
    bool stateChanged = false;
    if (NewsOfStateTellsAll(stateChanged))
        return;
    AdoptFrameMargins();
    const QMargins m = knownMargins_;
    const int outerW = window_->width() + m.left() + m.right();
    const int outerH = window_->height() + m.top() + m.bottom();
    bool changed = false;
    if (outerW != TwipsToPixelsX(width_)) {
        width_ = PixelsToTwipsX(outerW);
        changed = true;
    }
    if (outerH != TwipsToPixelsY(height_)) {
        height_ = PixelsToTwipsY(outerH);
        changed = true;
    }
    if (HeldNormal() && WaitForStateWord(false, changed))
        return;
    if (changed && HeldNormal()) {
        normalWidth_ = width_;
        normalHeight_ = height_;
    }
    if (changed || stateChanged)
        Resize.Raise();
}

bool Form::NewsOfStateTellsAll(bool& stateChanged)
{
    const StateNews news = TakeWindowState();
    // Back in the normal state the window has its normal place and size: this news may be of a
    // step of the window manager's way there. So is news while the return the program asked for
    // is on its way.
    if (news == StateNews::BackToNormal || news == StateNews::Restored || restoring_) {
        if (news == StateNews::BackToNormal)
            Resize.Raise();
        return true;
    }
    stateChanged = news == StateNews::Changed;
    return false;
}

void Form::WindowMoved()
{
    if (applyingGeometry_)
        return;
    bool stateChanged = false;
    if (NewsOfStateTellsAll(stateChanged))
        return;
    // A frame the window manager adds after the window is shown may arrive with a move only.
    AdoptFrameMargins();
    // The outer window is the client area and the frame counted round it (the window system's
    // own idea of the frame may lag behind).
    const QPoint p = window_->geometry().topLeft() - QPoint(knownMargins_.left(), knownMargins_.top());
    bool moved = false;
    if (p.x() != TwipsToPixelsX(left_)) {
        left_ = PixelsToTwipsX(p.x());
        moved = true;
    }
    if (p.y() != TwipsToPixelsY(top_)) {
        top_ = PixelsToTwipsY(p.y());
        moved = true;
    }
    // A move the window manager makes to maximise the window is no place of the normal state.
    if (HeldNormal() && !WaitForStateWord(moved, false)) {
        normalLeft_ = left_;
        normalTop_ = top_;
    }
    if (stateChanged)
        Resize.Raise();
}

bool Form::MayBeStepOfMaximise(bool moved, bool sized) const
{
    // A step of a maximise makes the window span the work area along one axis, or puts it at
    // the work area's top or left edge. A panel that the window system does not count out of the
    // work area is allowed for.
    constexpr int kPanelAllowance = 32;
    const QScreen* screen = window_->screen();
    if (!screen)
        return moved || sized;
    // The window system's whole news: a move is told to the widget before the size that came
    // with it.
    const QWindow* handle = window_->windowHandle();
    const QRect outer = (handle ? handle->geometry() : window_->geometry()).marginsAdded(knownMargins_);
    const QRect area = screen->availableGeometry();
    return (moved || sized) && (outer.width() >= area.width() - kPanelAllowance ||
                                outer.height() >= area.height() - kPanelAllowance ||
                                outer.left() <= area.left() || outer.top() <= area.top());
}

bool Form::WaitForStateWord(bool moved, bool sized)
{
    // A window manager may maximise a window in steps, one axis and then the other, and say so
    // in the window's state only after them: news of the first step can come while the state
    // still reads normal. A move or size in the normal state that may be such a step is
    // therefore taken for the normal state's, and told in a Resize, only once the window
    // manager has had a moment to say otherwise. Meanwhile Left, Top, Width and Height tell the
    // window as it stands.
    constexpr int kWaitMilliseconds = 100;
    if (MayBeStepOfMaximise(moved, sized) && WindowManagerState()) {
        if (!stateWordWait_) {
            stateWordWait_ = new QTimer(window_);
            stateWordWait_->setSingleShot(true);
            stateWordWait_->setInterval(kWaitMilliseconds);
            QObject::connect(stateWordWait_, &QTimer::timeout, window_, [this] { TakeWaitingNews(); });
        }
        if (!stateWordWait_->isActive())
            stateWordWait_->start();
        placeWaiting_ = placeWaiting_ || moved;
        sizeWaiting_ = sizeWaiting_ || sized;
    }
    return placeWaiting_ || sizeWaiting_;
}

void Form::TakeWaitingNews()
{
    const bool sized = sizeWaiting_;
    if (!placeWaiting_ && !sized)
        return;
    placeWaiting_ = sizeWaiting_ = false;
    if (!window_->isVisible())
        return;
    bool stateChanged = false;
    if (NewsOfStateTellsAll(stateChanged))
        return;
    if (stateChanged) {
        // The news was of the way to another state: the normal place and size stay.
        Resize.Raise();
        return;
    }
    if (!HeldNormal())
        return;
    normalLeft_ = left_;
    normalTop_ = top_;
    normalWidth_ = width_;
    normalHeight_ = height_;
    if (sized)
        Resize.Raise();
}

int16_t Form::WindowState() const
{
    // A shown window is in the state taken in with the last news of the window: the program sees
    // one state from one event to the next, as the window manager moves the window in steps.
    if (window_->isVisible())
        return lastState_;
    return LiveWindowState();
}

int16_t Form::LiveWindowState() const
{
    // The window manager's word, as it stands now: the window system may tell the state after
    // the moves that the window manager makes for it, or never.
    if (const std::optional<int16_t> held = WindowManagerState())
        return *held;
    const Qt::WindowStates s = window_->windowState();
    if (s & Qt::WindowMinimized)
        return StateMinimized;
    if (s & (Qt::WindowMaximized | Qt::WindowFullScreen))
        return StateMaximized;
    return StateNormal;
}

void Form::SetWindowState(int16_t state)
{
    Qt::WindowStates s = window_->windowState() &
                         ~(Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen);
    if (state == StateMinimized)
        s |= Qt::WindowMinimized;
    else if (state == StateMaximized)
        s |= Qt::WindowMaximized;
    // Back in the normal state the window stands where it stood before. The program sees it in
    // the normal state at once; the window manager moves it back a little later, and a place or
    // size set before it has done so is given to the window then.
    const bool restore = state == StateNormal && window_->isVisible() && LiveWindowState() != StateNormal;
    const int16_t was = WindowState();
    if (restore) {
        left_ = normalLeft_;
        top_ = normalTop_;
        restoring_ = true;
        lastState_ = StateNormal;
    }
    window_->setWindowState(s);
    // The window system may not know that the window manager maximised the window: it is asked
    // directly.
    if (restore) {
        detail::RequestWindowManagerRestore(*window_);
        WatchRestore();
        if (was != StateNormal)
            Resize.Raise();
    }
}

void Form::WatchRestore()
{
    // A window manager that lets a window go back to the normal state without moving or sizing
    // it may say so only in the state it gives the window, which the window system need not
    // report: the state is looked at a few times a second until the window is back (or, after a
    // while, left to the window's next news).
    constexpr int kLooks = 100;
    constexpr int kEveryMilliseconds = 20;
    if (!restoreWatch_) {
        restoreWatch_ = new QTimer(window_);
        restoreWatch_->setInterval(kEveryMilliseconds);
        QObject::connect(restoreWatch_, &QTimer::timeout, window_, [this] {
            TakeWindowState();
            if (!restoring_ || ++restoreLooks_ >= kLooks)
                restoreWatch_->stop();
        });
    }
    restoreLooks_ = 0;
    restoreWatch_->start();
}

Form::StateNews Form::TakeWindowState()
{
    const int16_t state = LiveWindowState();
    if (restoring_) {
        // The return to the normal state that the program asked for is on its way: the window
        // is normal for the program already.
        if (state != StateNormal)
            return StateNews::Unchanged;
        restoring_ = false;
        TakeNormalGeometry();
        return StateNews::Restored;
    }
    if (state == lastState_)
        return StateNews::Unchanged;
    lastState_ = state;
    if (state != StateNormal)
        return StateNews::Changed;
    TakeNormalGeometry();
    return StateNews::BackToNormal;
}

void Form::TakeNormalGeometry()
{
    // The window manager gives the window back its normal place and size, some in steps of their
    // own, each reported on its way: the window is given the whole of it, and what is said of the
    // window from now on is said of that. A place or size set meanwhile is given too.
    geometryHeld_ = false;
    left_ = normalLeft_;
    top_ = normalTop_;
    width_ = normalWidth_;
    height_ = normalHeight_;
    ApplyWindowGeometry();
}

void Form::WindowStateChanged()
{
    const StateNews news = TakeWindowState();
    if (news == StateNews::Changed || news == StateNews::BackToNormal)
        Resize.Raise();
}

// ---------------------------------------------------------------------------------------------
// Showing and activation.

bool Form::Visible() const { return window_->isVisible(); }

void Form::SetVisible(bool visible)
{
    if (visible)
        Show();
    else
        Hide();
}

namespace {
// A window shown on a desktop is framed and mapped by the window manager a little later, and a
// move or resize asked for before that can be lost. The forms' activation code places and fits
// its window at once, as it may where showing a window is done when the call returns: so Show
// waits until the window is on the screen (a second at the most). Offscreen there is nothing to
// wait for.
void WaitUntilExposed(QWidget* window)
{
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        return;
    const QWindow* handle = window->windowHandle();
    if (!handle)
        return;
    QElapsedTimer clock;
    clock.start();
    while (!handle->isExposed() && clock.elapsed() < 1000)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
}
}  // namespace

void Form::Show()
{
    if (!loaded_)
        return;
    SettleExpectedFrame();
    BelongToOwner();
    window_->show();
    window_->raise();
    window_->activateWindow();
    WaitUntilExposed(window_);
    if (const StateNews news = TakeWindowState(); news == StateNews::Changed || news == StateNews::BackToNormal)
        Resize.Raise();
    AdoptFrameMargins();
    MakeActive();
}

void Form::ShowWithoutActivation()
{
    if (!loaded_)
        return;
    SettleExpectedFrame();
    BelongToOwner();
    const bool had = window_->testAttribute(Qt::WA_ShowWithoutActivating);
    window_->setAttribute(Qt::WA_ShowWithoutActivating, true);
    window_->show();
    window_->setAttribute(Qt::WA_ShowWithoutActivating, had);
    if (const StateNews news = TakeWindowState(); news == StateNews::Changed || news == StateNews::BackToNormal)
        Resize.Raise();
}

void Form::BelongToOwner()
{
    // A window kept out of the taskbar (a dialog, a popup) belongs to the program's window that
    // was active last: the window manager keeps it above that window, and shows and hides it
    // with it. Without an owner the window system makes it belong to the program as a whole,
    // and a click on the main window would raise the main window over its own dialog.
    if (!window_->windowFlags().testFlag(Qt::Tool) || !g_ownerForm || g_ownerForm == this ||
        !g_ownerForm->window_->isVisible())
        return;
    window_->winId();
    if (QWindow* handle = window_->windowHandle())
        handle->setTransientParent(g_ownerForm->window_->windowHandle());
}

void Form::Hide()
{
    window_->hide();
    if (g_activeForm == this)
        g_activeForm = nullptr;
}

void Form::SetFocus()
{
    if (!loaded_ || !window_->isVisible())
        return;
    window_->raise();
    window_->activateWindow();
    MakeActive();
}

bool Form::IsActive() const { return g_activeForm == this; }
Form* Form::ActiveForm() { return g_activeForm; }

void Form::MakeActive()
{
    if (g_activeForm == this || !loaded_)
        return;
    Form* previous = g_activeForm;
    g_activeForm = this;
    if (!window_->windowFlags().testFlag(Qt::Tool))
        g_ownerForm = this;
    if (previous) {
        // The keyboard goes to this form: the other form's focused control loses the focus now
        // (its key-up, for one, will arrive here), and gets it back with that form.
        if (!previous->focusAway_) {
            previous->focusAway_ = true;
            if (Control* control = previous->activeControl_)
                control->LostFocus.Raise();
        }
        previous->Deactivate.Raise();
    }
    Activate.Raise();
    if (focusAway_ && g_activeForm == this) {
        focusAway_ = false;
        if (activeControl_)
            activeControl_->GotFocus.Raise();
    }
}

void Form::WindowActivated()
{
    if (!applyingGeometry_)
        AdoptFrameMargins();
    MakeActive();
}

void Form::WindowCloseRequested() { UnloadForm(*this, UnloadFromControlMenu); }

// ---------------------------------------------------------------------------------------------
// Window kind.

void Form::ApplyWindowFlags()
{
    const bool tool = !showInTaskbar_ || borderStyle_ == BorderFixedToolWindow ||
                      borderStyle_ == BorderSizableToolWindow;
    Qt::WindowFlags flags = tool ? Qt::Tool : Qt::Window;
    const bool noTitle = borderStyle_ == BorderNone || !titleBar_ ||
                         (caption_.isEmpty() && !controlBox_);
    if (noTitle) {
        flags |= Qt::FramelessWindowHint;
    } else {
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        if (controlBox_) {
            flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
            const bool boxes = borderStyle_ == BorderFixedSingle || borderStyle_ == BorderSizable;
            if (boxes && minButton_)
                flags |= Qt::WindowMinimizeButtonHint;
            if (boxes && maxButton_)
                flags |= Qt::WindowMaximizeButtonHint;
        }
    }
    // The on-top state may also have been set on the window directly.
    if (TopMost())
        flags |= Qt::WindowStaysOnTopHint;
    if (window_->windowFlags() == flags)
        return;
    const bool wasVisible = window_->isVisible();
    const FrameKind kind = KindOf(window_, Sizable());
    window_->setWindowFlags(flags);
    // Another kind of window gets another frame, from the window manager that frames it anew.
    if (KindOf(window_, Sizable()) != kind)
        framed_ = false;
    if (wasVisible)
        ShowWithoutActivation();
}

void Form::SetBorderStyle(int16_t style)
{
    if ((style == BorderSizable || style == BorderSizableToolWindow) != Sizable())
        framed_ = false;
    borderStyle_ = style;
    ApplyWindowFlags();
    ApplyWindowGeometry();
}
void Form::SetControlBox(bool on)
{
    controlBox_ = on;
    ApplyWindowFlags();
    ApplyWindowGeometry();
}
void Form::SetMinButton(bool on)
{
    minButton_ = on;
    ApplyWindowFlags();
}
void Form::SetMaxButton(bool on)
{
    maxButton_ = on;
    ApplyWindowFlags();
    ApplyWindowGeometry();
}
void Form::SetShowInTaskbar(bool on)
{
    showInTaskbar_ = on;
    ApplyWindowFlags();
}
bool Form::TopMost() const { return window_->windowFlags().testFlag(Qt::WindowStaysOnTopHint); }

void Form::SetTopMost(bool on)
{
    if (on == TopMost())
        return;
    const bool wasVisible = window_->isVisible();
    window_->setWindowFlag(Qt::WindowStaysOnTopHint, on);
    ApplyWindowGeometry();
    if (wasVisible)
        ShowWithoutActivation();
}

void Form::ApplyStyleBits(uint32_t style)
{
    namespace Bits = WindowStyleBits;
    titleBar_ = (style & Bits::Caption) == Bits::Caption;
    controlBox_ = (style & Bits::SysMenu) != 0;
    minButton_ = (style & Bits::MinimizeBox) != 0;
    maxButton_ = (style & Bits::MaximizeBox) != 0;
    const bool wasSizable = Sizable();
    if (borderStyle_ != BorderNone) {
        const bool tool = borderStyle_ == BorderFixedToolWindow ||
                          borderStyle_ == BorderSizableToolWindow;
        if (style & Bits::ThickFrame)
            borderStyle_ = tool ? BorderSizableToolWindow : BorderSizable;
        else
            borderStyle_ = tool ? BorderFixedToolWindow : BorderFixedSingle;
    }
    if (Sizable() != wasSizable)
        framed_ = false;
    ApplyWindowFlags();
    ApplyWindowGeometry();
}

void Form::ApplyColors()
{
    UiObject::ApplyColors();
    surface_->SetBackColor(backColor_);
    surface_->SetForeColor(foreColor_);
}

void Form::ApplyFont()
{
    UiObject::ApplyFont();
    if (surface_)
        surface_->SetFont(FontName(), FontSize(), FontBold(), FontItalic(), FontUnderline());
}

DeviceContext& Form::hDC() { return surface_->Dc(); }
const Bitmap& Form::Picture() const { return surface_->Picture(); }
void Form::SetPicture(const Bitmap& picture) { surface_->SetPicture(picture); }
Bitmap Form::PersistentImage() const { return surface_->Image().Clone(); }
void Form::Cls() { surface_->Cls(); }

void Form::RepaintRect(int x, int y, int width, int height)
{
    if (client_->isVisible())
        client_->repaint(x, y, width, height);
}

// ---------------------------------------------------------------------------------------------
// Controls, focus, menus.

void Form::RegisterControl(Control* control) { controls_.push_back(control); }

Control* Form::Controls(const QString& name) const
{
    for (Control* c : controls_)
        if (c->Name() == name)
            return c;
    return nullptr;
}

void Form::ForgetControl(Control* control)
{
    controls_.erase(std::remove(controls_.begin(), controls_.end(), control), controls_.end());
    if (activeControl_ == control)
        activeControl_ = nullptr;
}

void Form::NoteFocus(Control* control)
{
    if (control == activeControl_)
        return;
    Control* previous = activeControl_;
    activeControl_ = control;
    // While another form has the keyboard the focus only moves: the control gets GotFocus when
    // this form is activated again.
    if (focusAway_)
        return;
    if (previous)
        previous->LostFocus.Raise();
    if (activeControl_ == control)
        control->GotFocus.Raise();
}

bool Form::HasOtherTabStop(const Control* except) const
{
    for (const Control* c : controls_) {
        if (c == except || !c->TabStop() || !c->Visible() || !c->Enabled())
            continue;
        const QWidget* w = c->Widget();
        if (w && (w->focusPolicy() & Qt::TabFocus))
            return true;
    }
    return false;
}

void Form::ApplyTabOrder()
{
    std::vector<Control*> order = controls_;
    std::stable_sort(order.begin(), order.end(),
                     [](const Control* a, const Control* b) { return a->TabIndex() < b->TabIndex(); });
    QWidget* previous = nullptr;
    for (Control* c : order) {
        QWidget* w = c->Widget();
        if (!w || w->focusPolicy() == Qt::NoFocus)
            continue;
        if (previous)
            QWidget::setTabOrder(previous, w);
        previous = w;
    }
}

void Form::RegisterMenu(Menu* menu) { menus_.push_back(menu); }

void Form::UnregisterMenu(Menu* menu)
{
    menus_.erase(std::remove(menus_.begin(), menus_.end(), menu), menus_.end());
}

QMenuBar* Form::MenuBar()
{
    if (!menuBar_) {
        menuBar_ = new QMenuBar(window_);
        menuBar_->setNativeMenuBar(false);
        menuBar_->hide();
    }
    return menuBar_;
}

void Form::MenuBarChanged()
{
    if (!menuBar_)
        return;
    bool any = false;
    for (Menu* m : menus_)
        if (m->IsTopLevel() && m->Visible())
            any = true;
    if (any == !menuBar_->isHidden())
        return;
    menuBar_->setVisible(any);
    // The outer size stays; the client area gives room to the bar or takes it back.
    const QSize old = client_->size();
    LayoutWindowChildren();
    if (client_->size() != old)
        Resize.Raise();
}

bool Form::TryMenuShortcut(int16_t keyCode, int16_t shift)
{
    for (Menu* m : menus_) {
        if (m->MatchesShortcut(keyCode, shift)) {
            // An item whose command has no handler yet leaves the key to the focused control.
            if (!m->CommandAvailable() || !m->Click.IsBound())
                return false;
            m->Click.Raise();
            return true;
        }
    }
    return false;
}

bool Form::TryDefaultOrCancel(int16_t keyCode, int16_t shift)
{
    if (shift != 0 || (keyCode != Vk::Return && keyCode != Vk::Escape))
        return false;
    auto usable = [](const CommandButton* b) {
        return b && b->Visible() && b->Enabled() && b->Widget() && b->Widget()->isVisibleTo(b->Widget()->window());
    };
    if (keyCode == Vk::Return) {
        // Enter pushes the button that has the focus, else the Default button.
        if (auto* focused = dynamic_cast<CommandButton*>(activeControl_); usable(focused)) {
            focused->Click.Raise();
            return true;
        }
    }
    for (Control* c : controls_) {
        auto* b = dynamic_cast<CommandButton*>(c);
        if (usable(b) && (keyCode == Vk::Return ? b->Default() : b->Cancel())) {
            b->Click.Raise();
            return true;
        }
    }
    return false;
}

void Form::PopupMenu(Menu& menu) { detail::ExecPopupMenu(menu); }


// ---------------------------------------------------------------------------------------------
// Loading and unloading.

FormRefBase::~FormRefBase()
{
    if (!form_)
        return;
    form_->owner_ = nullptr;
    if (!QCoreApplication::instance())
        (void)form_.release();  // the window system is gone; the process ends anyway
}

Form* FormRefBase::Adopt(std::unique_ptr<Form> form)
{
    form_ = std::move(form);
    form_->owner_ = this;
    LoadForm(*form_);
    return form_.get();
}

void LoadForm(Form& form)
{
    if (form.loadRaised_)
        return;
    form.loadRaised_ = true;
    form.Load.Raise();
}

bool UnloadForm(Form& form, int16_t mode)
{
    if (!form.loaded_ || form.unloading_)
        return false;
    form.unloading_ = true;
    int16_t cancel = 0;
    form.QueryUnload.Raise(cancel, mode);
    if (cancel == 0)
        form.Unload.Raise(cancel);
    form.unloading_ = false;
    if (cancel != 0)
        return false;
    form.loaded_ = false;
    form.window_->hide();
    if (g_activeForm == &form)
        g_activeForm = nullptr;
    if (FormRefBase* owner = form.owner_) {
        form.owner_ = nullptr;
        DeferDestroy(std::move(owner->form_));
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Test hooks.

namespace detail {
std::function<void(Menu&)>& PopupMenuHandler()
{
    static std::function<void(Menu&)> handler;
    return handler;
}
}  // namespace detail

void SetPopupMenuHandler(std::function<void(Menu&)> handler)
{
    detail::PopupMenuHandler() = std::move(handler);
}

}  // namespace platform
