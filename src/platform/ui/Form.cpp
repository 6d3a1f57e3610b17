#include "platform/ui/Form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QWheelEvent>
#include <QDebug>
#include <QIcon>
#include <QPixmap>
#include <QScreen>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QMenuBar>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <deque>
#include <map>
#include <optional>

#include "platform/runtime/ApplicationEnd.h"
#include "platform/runtime/FreshStart.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/HeldKeys.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Surface.h"
#include "platform/ui/UiInternal.h"
#include "platform/ui/WindowManager.h"
#include "platform/ui/WindowPlacement.h"

Q_DECLARE_LOGGING_CATEGORY(lcUi)

namespace platform {

namespace detail {

// The top-level window of a form: tells the form about news of its place, size and state (taken
// in once the burst of news is handled), activation and the close button.
class FormWindow : public QWidget {
public:
    explicit FormWindow(Form* form) : form_(form) {}
    Form* OfForm() const { return form_; }

protected:
    void resizeEvent(QResizeEvent* e) override
    {
        QWidget::resizeEvent(e);
        form_->NewsArrived();
    }
    void moveEvent(QMoveEvent* e) override
    {
        QWidget::moveEvent(e);
        form_->NewsArrived();
    }
    void changeEvent(QEvent* e) override
    {
        QWidget::changeEvent(e);
        if (e->type() == QEvent::WindowStateChange)
            form_->NewsArrived();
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

// The forms whose news waits to be taken in.
std::vector<Form*>& FormsWithNews()
{
    static std::vector<Form*> forms;
    static const FreshStart freshForms(forms);
    return forms;
}

// The forms shown while event handlers ran, whose windows are mapped once they have returned.
std::vector<Form*>& FormsToMap()
{
    static std::vector<Form*> forms;
    static const FreshStart freshForms(forms);
    return forms;
}

Form* g_activeForm = nullptr;
const FreshStart freshActiveForm(g_activeForm);

// Input to the program's windows: where it is held, sent on or sent again, and in which order.
//
// Each job has one mechanism. On the way from the X server to a handler they act in this order:
//
// 1. The X level (HeldKeys, a filter of the X events as the X server hands them over, before the
//    toolkit has handled any). A key typed after a click that a window manager still holds frozen
//    in its grab waits for that click, and only while the X server says that it is on its way to
//    the program; it then goes back through the X server behind the click, and so does a click
//    told while keys made before it are on their way back: keys and clicks reach the toolkit in
//    the order made. A close the window manager sends waits there behind the keys and clicks
//    made before it, and a key let go while another client had the keyboard is let go there once
//    the keyboard is back. Every key is also noted there, in the X server's order, for 2
//    (KeyArrived), and every mouse button pressed anywhere and every key let go elsewhere, for 3
//    (Elsewhere).
// 2. The toolkit level, first (FormsInput::ToTheKeyboardWindow, for a key on its way to a form's
//    window): the key goes to the form that has the keyboard when the window takes no keyboard,
//    or when that form's activation waits for the window manager (or waited when the key came,
//    as noted in 1): the window system hands the keys to the window that it says has the
//    keyboard, which the window manager has not changed yet.
// 3. The toolkit level, as each key reaches a receiver (FormsInput::ElsewhereAfter): the toolkit's
//    menu bar takes an Alt press and release with no other input between them for a tap. A mouse
//    button pressed between them, or the keyboard gone elsewhere (as noted in 1), is such input,
//    though the toolkit may never be told of it (a window manager keeps an Alt+drag for itself,
//    and the keyboard while it moves the window): the menu bar is told
//    (detail::EndMenuBarAltTap) as soon as it is noted, and again as each key made before that
//    input reaches a receiver, until one made after it does.
// 4. The toolkit level, then (FormsInput, for each receiver of input that acts on a window): the
//    news of the program's windows that came before the event is taken in first; when that takes
//    the receiver away, the event goes again from the event loop to where it goes now (Repost).
// 5. A form that has the keyboard and is hidden or unloaded, however it was closed, gives the
//    keyboard back to the window it came from (Form::GiveKeyboardBack): a window manager need not.
//
// A key held in 1 comes back through 1 and takes 2 to 4 like any other; a key sent on in 2 takes
// 3 and 4 at its new receiver; an event sent again in 4 takes 2 to 4 again.

// Whether an input event of the X server time `at` was made before the time `than` (the times
// wrap).
bool MadeBefore(uint32_t at, uint32_t than) { return int32_t(at - than) < 0; }

// The keys the X server handed over while the active form's activation waited for the window
// manager, and the toolkit has not delivered yet, in the X server's order: the toolkit may deliver
// such a key only after the window manager's answer, which the program takes in as it comes. The
// toolkit delivers the keys in the order they came: each key it delivers takes off the record
// those made before it (delivered, or dropped on the way), so that the record holds no more than
// the keys on their way to the toolkit's windows.
struct KeyArrival {
    bool press;
    uint8_t keycode;
    uint32_t time;
};
std::deque<KeyArrival>& Arrivals()
{
    static std::deque<KeyArrival> arrivals;
    return arrivals;
}
static const FreshStart freshArrivals(FreshStage::Values, [] { Arrivals().clear(); });

// The X server time of the last input noted elsewhere (a mouse button pressed, keys let go) while
// the keys made before it have not all reached the toolkit's windows (3 above); none once one made
// after it has.
std::optional<uint32_t> g_elsewhereBy;
const FreshStart freshElsewhereBy(g_elsewhereBy);

class FormsInput final : public QObject {
public:
    static void Install()
    {
        // Kept across fresh starts: installed once on the application object.
        static FormsInput* filter = nullptr;
        if (!filter && QCoreApplication::instance()) {
            filter = new FormsInput;
            filter->setParent(QCoreApplication::instance());
            QCoreApplication::instance()->installEventFilter(filter);
        }
    }

    // A key came from the X server, before the toolkit delivers it: noted when the active form's
    // activation waits for the window manager as it comes.
    static void KeyArrived(bool press, uint8_t keycode, uint32_t time)
    {
        if (g_activeForm && g_activeForm->ActivationPending())
            Arrivals().push_back({press, keycode, time});
    }

    // Input came by that X server time, the toolkit told of it or not (a mouse button pressed, keys
    // let go elsewhere): the menu bar is told now, and again as each key made before it reaches a
    // receiver (the toolkit may not have handed them out yet).
    static void Elsewhere(uint32_t time)
    {
        g_elsewhereBy = time;
        detail::EndMenuBarAltTap();
    }

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)
            ElsewhereAfter(*static_cast<const QKeyEvent*>(event));
        if (ToTheKeyboardWindow(receiver, event))
            return true;
        if (!TakesNewsFirst(event->type()) || FormsWithNews().empty() || SettledFor(event))
            return false;
        settled_ = {event, event->type(), event->isInputEvent() ? static_cast<QInputEvent*>(event)->timestamp() : 0};
        const QPointer<QObject> alive(receiver);
        const QPointer<QWidget> window = WindowOf(receiver);
        SettleWindowNews();
        if (alive)
            return false;
        Repost(*event, window);
        event->accept();
        return true;
    }

private:
    static bool ToTheKeyboardWindow(QObject* receiver, QEvent* event)
    {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
            return false;
        auto* window = qobject_cast<QWindow*>(receiver);
        if (!window)
            return false;
        // Every key reaches a window of the toolkit's first, a form's or not (a menu's, say).
        const auto* key = static_cast<const QKeyEvent*>(event);
        const bool typedWhilePending = Delivered(*key);
        auto* formWindow = dynamic_cast<detail::FormWindow*>(WindowOf(window));
        if (!formWindow)
            return false;
        // The keys go to the form that has the keyboard: from a window that never takes it, and
        // from the window the window system still hands them to while the window manager has not
        // yet handled the activation of the form the program activated (the user typed them for
        // that one, having asked for it).
        Form* keyboard = Form::ActiveForm();
        const bool pending = keyboard && keyboard != formWindow->OfForm() &&
                             (keyboard->ActivationPending() || typedWhilePending);
        if (formWindow->OfForm()->TakesFocus() && !pending)
            return false;
        QWindow* to = keyboard && keyboard->Widget() ? keyboard->Widget()->windowHandle() : nullptr;
        if (!to || to == window)
            return false;
        const QPointer<QWidget> alive(keyboard->Widget());
        if (pending)
            qCDebug(lcUi).noquote() << "key" << int(event->type()) << "for" << formWindow->OfForm()->EventSourceName()
                                    << "goes to" << keyboard->EventSourceName() << "(activation pending)";
        QCoreApplication::sendEvent(to, event);
        // The key is the user's last action in that window: the activation is asked again with
        // its time, which no earlier action of the user's elsewhere outweighs.
        if (pending && event->type() == QEvent::KeyPress && alive && Form::ActiveForm() == keyboard &&
            keyboard->ActivationPending())
            keyboard->AskActivation();
        return true;
    }

    static bool TakesNewsFirst(QEvent::Type type)
    {
        switch (type) {
        case QEvent::ShortcutOverride:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::NonClientAreaMouseButtonPress:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TabletPress:
        case QEvent::Close:
        case QEvent::WindowActivate:
        case QEvent::FocusIn:
            return true;
        default:
            return false;
        }
    }

    // The same event on its way to its next receiver (a stack-made event's place may be that of an
    // earlier one: its kind and time tell them apart).
    bool SettledFor(const QEvent* event) const
    {
        const quint64 stamp = event->isInputEvent() ? static_cast<const QInputEvent*>(event)->timestamp() : 0;
        return settled_.event == event && settled_.type == event->type() && settled_.stamp == stamp;
    }

    // The program's window an event's receiver belongs to.
    static QWidget* WindowOf(QObject* receiver)
    {
        if (auto* widget = qobject_cast<QWidget*>(receiver))
            return widget->window();
        if (auto* window = qobject_cast<QWindow*>(receiver)) {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (top->windowHandle() == window)
                    return top;
        }
        return nullptr;
    }

    // An event whose receiver has gone goes again, from the event loop, to the window it came to as
    // that window stands now (a key to the window that has the keyboard when that one has gone
    // too). What concerned only the receiver (its activation, focus, close, context menu, a touch
    // or pen on it) goes with it.
    static void Repost(const QEvent& event, QWidget* top)
    {
        QWindow* window = top ? top->windowHandle() : nullptr;
        switch (event.type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            if (!window)
                window = QGuiApplication::focusWindow();
            if (window)
                QCoreApplication::postEvent(window, event.clone());
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::NonClientAreaMouseButtonPress:
            if (window) {
                const auto& e = static_cast<const QMouseEvent&>(event);
                QCoreApplication::postEvent(
                    window, new QMouseEvent(e.type(), window->mapFromGlobal(e.globalPosition()), e.globalPosition(),
                                            e.button(), e.buttons(), e.modifiers(), e.pointingDevice()));
            }
            break;
        case QEvent::Wheel:
            if (window) {
                const auto& e = static_cast<const QWheelEvent&>(event);
                QCoreApplication::postEvent(
                    window, new QWheelEvent(window->mapFromGlobal(e.globalPosition()), e.globalPosition(), e.pixelDelta(),
                                            e.angleDelta(), e.buttons(), e.modifiers(), e.phase(), e.inverted(),
                                            e.source(), e.pointingDevice()));
            }
            break;
        default:
            break;
        }
    }

    struct Settled {
        const QEvent* event = nullptr;
        QEvent::Type type = QEvent::None;
        quint64 stamp = 0;
    };
    Settled settled_;

    // The toolkit delivers a key to one of its windows: whether it came while an activation
    // waited. The toolkit delivers the keys in the order they came, so those that came before it
    // were dropped on the way and are forgotten with it.
    static bool Delivered(const QKeyEvent& key)
    {
        const uint32_t time = uint32_t(key.timestamp());
        if (time == 0)
            return false;  // made by the program, not the X server
        auto& arrivals = Arrivals();
        const bool press = key.type() == QEvent::KeyPress;
        const auto it = std::find_if(arrivals.begin(), arrivals.end(), [&](const KeyArrival& a) {
            return a.time == time && a.press == press && a.keycode == key.nativeScanCode();
        });
        const bool whilePending = it != arrivals.end();
        if (whilePending)
            arrivals.erase(it);
        arrivals.erase(std::remove_if(arrivals.begin(), arrivals.end(),
                                      [time](const KeyArrival& a) { return MadeBefore(a.time, time); }),
                       arrivals.end());
        return whilePending;
    }

    // A key made before the last input noted elsewhere reaches a receiver: the menu bar, which may
    // have taken it for the start of a tap (it does as the key goes on from its window to the
    // control that has the focus), is told of that input after it. One made after it was made
    // after that input.
    static void ElsewhereAfter(const QKeyEvent& key)
    {
        const uint32_t time = uint32_t(key.timestamp());
        if (!g_elsewhereBy || time == 0)
            return;
        if (MadeBefore(time, *g_elsewhereBy))
            detail::EndMenuBarAltTap();
        else
            g_elsewhereBy.reset();
    }
};

}  // namespace

detail::InputNotes detail::FormsInputNotes() { return {&FormsInput::KeyArrived, &FormsInput::Elsewhere}; }

namespace {

// The form shown in the taskbar that was active last: the window the program's dialogs and
// popups belong to.
Form* g_ownerForm = nullptr;
const FreshStart freshOwnerForm(g_ownerForm);

std::vector<std::unique_ptr<Form>>& Graveyard()
{
    // Put back by destroyUnloaded: the forms in it are destroyed.
    static KeptForRun<std::vector<std::unique_ptr<Form>>> forms;
    return forms.Get();
}
// Kept across fresh starts: it tells that a sweep waits on the event loop, which goes on.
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

// A fresh start (tests) destroys the forms unloaded before it, once they are all unloaded.
static const FreshStart destroyUnloaded(FreshStage::Disposal, [] { DestroyUnloadedForms(); });

// ---------------------------------------------------------------------------------------------
// Construction.

Form::Form(const QString& name)
    : UiObject(name, -1),
      surface_(std::make_unique<detail::Surface>()),
      placementPort_(std::make_unique<detail::FormPlacementPort>(*this)),
      placement_(std::make_unique<detail::WindowPlacement>(*placementPort_))
{
    FormsInput::Install();
    detail::InstallHeldKeys(detail::FormsInputNotes());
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
    ApplyKind();
    // A new form's size until its design sets one.
    SetOuter(0, 0, 4800, 3600);
}

Form::~Form()
{
    surface_->Disconnect();
    CurrentWindowManagerLink().Forget(*window_);
    auto& waiting = FormsWithNews();
    waiting.erase(std::remove(waiting.begin(), waiting.end(), this), waiting.end());
    CancelMap();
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

namespace detail {

// What the placement machine does to a form's window and tells the program.
class FormPlacementPort final : public WindowPlacement::Port {
public:
    explicit FormPlacementPort(Form& form) : form_(form) {}
    void PlaceClient(const QRect& client) override { form_.PlaceClient(client); }
    void PlaceAgain(const QRect& client) override { form_.PlaceAgain(client); }
    void LayOut(const QSize& client) override { form_.LayoutWindowChildren(client); }
    void RequestState(int16_t state) override { form_.RequestWindowState(state); }
    std::optional<int16_t> ReadStateNow() override { return CurrentWindowManagerLink().StateNow(*form_.window_); }
    void AskManager() override { form_.AskManager(); }
    void StartWait(int milliseconds) override
    {
        Form* form = &form_;
        CurrentWindowManagerLink().StartWait(*form_.window_, WindowManagerLink::Wait::Word, milliseconds,
                                             [form] { form->WaitEnded(); });
    }
    void StopWait() override { CurrentWindowManagerLink().StopWait(*form_.window_, WindowManagerLink::Wait::Word); }
    void FrameLearnt(const QMargins& frame) override { form_.FrameLearnt(frame); }
    void Resized() override { form_.Resize.Raise(); }
    void Framed(double left, double top, double width, double height, const QPoint& pushed) override
    {
        // The window moved by the window manager as it framed it, and by the program for the new
        // frame (kept inside its monitor's work area, say): its dialogs go with it.
        const QPointF before(form_.Left(), form_.Top());
        form_.Framed.Raise(left, top, width, height);
        form_.CarryDialogs(PixelsToTwipsX(pushed.x()) + form_.Left() - before.x(),
                           PixelsToTwipsY(pushed.y()) + form_.Top() - before.y());
    }

private:
    Form& form_;
};

}  // namespace detail

namespace {

// A size step larger than any screen.
constexpr int kUnreachableStep = 0x7fff;

// A kind of window, as the window manager frames it: by its flags (staying on top or not, or
// taking the keyboard or not, makes no other frame) and whether it can be sized.
using FrameKind = std::pair<int, bool>;

FrameKind KindOf(const QWidget* window, bool sizable)
{
    const Qt::WindowFlags flags = window->windowFlags() & ~(Qt::WindowStaysOnTopHint | Qt::WindowStaysOnBottomHint |
                                                            Qt::WindowDoesNotAcceptFocus);
    return FrameKind(int(flags), sizable);
}

// The frames of the kinds of window the window manager told so far.
std::map<FrameKind, QMargins>& KnownFrames()
{
    static std::map<FrameKind, QMargins> frames;
    static int generation = -1;
    static const FreshStart freshFrames(frames, generation);
    if (generation != WindowManagerLinkGeneration()) {
        frames.clear();
        generation = WindowManagerLinkGeneration();
    }
    return frames;
}

// The frame a window of a kind not framed yet is likely to get: the one of a kind framed before
// that can be sized as it can, else of any kind framed before (a window manager frames most
// windows alike), else none. A window manager may give a window the user can size a grip along
// its bottom edge, which a fixed window does not get: a fixed window expects the bottom edge of
// a frame of a sizable kind no thicker than its sides.
QMargins LikelyFrame(const FrameKind& kind)
{
    const QMargins* any = nullptr;
    for (const auto& [known, frame] : KnownFrames()) {
        if (known.second == kind.second)
            return frame;
        any = &frame;
    }
    if (!any)
        return QMargins();
    QMargins frame = *any;
    if (!kind.second)
        frame.setBottom(std::min(frame.bottom(), std::max(frame.left(), frame.right())));
    return frame;
}

WindowManagerLink& Link() { return CurrentWindowManagerLink(); }

}  // namespace

void SettleWindowNews()
{
    std::vector<Form*> forms;
    forms.swap(FormsWithNews());
    for (Form* form : forms)
        form->SettleNews();
}

void Form::NewsArrived()
{
    if (newsWaiting_)
        return;
    newsWaiting_ = true;
    // The window system hands its news over in bursts (a window manager maximises a window in
    // steps, moves it and says so in its state): the news is taken in once the burst is handled.
    if (FormsWithNews().empty() && QCoreApplication::instance())
        QMetaObject::invokeMethod(QCoreApplication::instance(), &SettleWindowNews, Qt::QueuedConnection);
    FormsWithNews().push_back(this);
}

detail::WindowNews Form::GatherNews(bool stateNow)
{
    detail::WindowNews news;
    const QWindow* handle = window_->windowHandle();
    news.client = handle ? handle->geometry() : window_->geometry();
    const ManagerWord word = Link().Word(*window_);
    news.state = stateNow ? Link().StateNow(*window_) : word.state;
    // A window manager takes a window in until it shows it on the screen (it places and frames it
    // meanwhile as it sees fit): until then it holds the window in no state of its own.
    if (news.state && *news.state != StateMinimized && handle && !handle->isExposed())
        news.state.reset();
    news.frame = word.frame;
    news.current = word.reportCurrent;
    // What the window system holds, read back after the window manager's answer, stands until the
    // window system reports the window again.
    if (word.client) {
        news.client = *word.client;
        news.current = true;
    }
    if (const QScreen* screen = window_->screen())
        news.workArea = screen->availableGeometry();
    news.smallest = window_->minimumSize();
    news.largest = window_->maximumSize();
    news.givenBack = word.givenBack;
    news.letGo = word.letGo;
    return news;
}

namespace {
QDebug operator<<(QDebug debug, const detail::WindowNews& news)
{
    QDebugStateSaver saver(debug);
    debug.nospace() << "client " << news.client << (news.current ? "" : " (before the last request)") << " state "
                    << (news.state ? QString::number(*news.state) : QStringLiteral("-")) << " frame ";
    if (news.frame)
        debug << *news.frame;
    else
        debug << "-";
    return debug;
}
}  // namespace

void Form::SettleNews()
{
    newsWaiting_ = false;
    if (!window_->isVisible())
        return;
    const detail::WindowNews news = GatherNews(false);
    qCDebug(lcUi).noquote() << EventSourceName() << "news:" << news << "in phase" << int(placement_->phase());
    placement_->Settle(news);
}

void Form::RoundTrip(std::function<void()> answered)
{
    roundTripAnswers_.push_back(std::move(answered));
    Link().RoundTrip(*window_, [this] {
        const std::vector<std::function<void()>> answers = std::move(roundTripAnswers_);
        roundTripAnswers_.clear();
        for (const auto& answer : answers)
            answer();
    });
}

void Form::AskManager()
{
    const int asked = ++answersAsked_;
    RoundTrip([this, asked] { ManagerAnswered(asked); });
    // A stalled window manager answers nothing (and one may never carry out such a request):
    // once the wait is given up, the window system's word stands, as with an answer.
    Link().StartWait(*window_, WindowManagerLink::Wait::Answer, detail::WindowPlacement::kAnswerWaitMs,
                     [this, asked] { ManagerAnswered(asked); });
}

void Form::ManagerAnswered(int asked)
{
    // An answer to a question asked before the last one tells less than the last one's will, and
    // the last one is taken in once (answered, or its wait given up).
    if (asked != answersAsked_ || asked == answersTaken_)
        return;
    answersTaken_ = asked;
    Link().StopWait(*window_, WindowManagerLink::Wait::Answer);
    if (!window_->isVisible())
        return;
    Link().ReadBack(*window_);
    const detail::WindowNews news = GatherNews(false);
    qCDebug(lcUi).noquote() << EventSourceName() << "answer:" << news << "in phase" << int(placement_->phase());
    placement_->Answered(news);
    // The window manager has taken in a window mapped by its frame's corner or centre, and
    // answered: from now on the window is placed by its client area, where it stands.
    if (news.state && window_->isVisible())
        PlaceByClientArea();
}

void Form::WaitEnded()
{
    if (!window_->isVisible())
        return;
    const detail::WindowNews news = GatherNews(true);
    qCDebug(lcUi).noquote() << EventSourceName() << "wait ended:" << news << "in phase" << int(placement_->phase());
    placement_->WaitEnded(news);
}

double Form::Left() const { return placement_->Outer().left; }
double Form::Top() const { return placement_->Outer().top; }
double Form::Width() const { return placement_->Outer().width; }
double Form::Height() const { return placement_->Outer().height; }
double Form::NormalLeft() const { return placement_->Normal().left; }
double Form::NormalTop() const { return placement_->Normal().top; }
double Form::NormalWidth() const { return placement_->Normal().width; }
double Form::NormalHeight() const { return placement_->Normal().height; }

int Form::NonClientWidthPixels() const
{
    const QMargins m = placement_->Frame();
    return m.left() + m.right();
}

int Form::NonClientHeightPixels() const
{
    const QMargins m = placement_->Frame();
    const int menu = menuBar_ && !menuBar_->isHidden() ? menuBar_->height() : 0;
    return m.top() + m.bottom() + menu;
}

bool Form::Sizable() const
{
    return borderStyle_ == BorderSizable || borderStyle_ == BorderSizableToolWindow;
}

QMargins Form::ExpectedFrame(bool& told)
{
    told = true;
    if (window_->windowFlags().testFlag(Qt::FramelessWindowHint))
        return QMargins();
    const FrameKind kind = KindOf(window_, Sizable());
    if (auto known = KnownFrames().find(kind); known != KnownFrames().end())
        return known->second;
    // A window of a kind not framed yet: the window manager may tell its frame beforehand, and is
    // asked once for this window; what it answered is read at once, and again until the window
    // shows (one that answers late is heard of then).
    if (frameAsked_ != kind) {
        // The window manager frames a window by what it lets the user do with it.
        ApplySizeHints(window_->size());
        window_->winId();  // the window is made on the window system, not shown
        qCDebug(lcUi).noquote() << EventSourceName() << "frame asked at" << window_->size();
        Link().RequestFrame(*window_);
        frameAsked_ = kind;
    }
    if (std::optional<QMargins> frame = Link().FrameBeforeShowing(*window_)) {
        KnownFrames()[kind] = *frame;
        return *frame;
    }
    told = false;
    return LikelyFrame(kind);
}

void Form::ExpectKindFrame()
{
    if (window_->isVisible())
        return;
    bool told = false;
    const QMargins frame = ExpectedFrame(told);
    placement_->ExpectFrame(frame, told);
}

void Form::SettleExpectedFrame()
{
    if (window_->isVisible())
        return;
    const QMargins counted = placement_->Frame();
    bool told = false;
    const QMargins frame = ExpectedFrame(told);
    if (told && frame != counted) {
        // The window manager told the frame after the program took the window's measures (its
        // answer comes when it comes): the window keeps the size it keeps once it shows, and the
        // program hears of it.
        const detail::WindowPlacement::Growth grown = placement_->FrameToldBeforeShowing(frame);
        Framed.Raise(grown.left, grown.top, grown.width, grown.height);
        return;
    }
    // Another frame expected for a kind not framed yet (one of another kind was framed
    // meanwhile): the outer window stays, its client area takes what the frame leaves.
    placement_->ExpectFrame(frame, told);
    if (placement_->Frame() != counted)
        Framed.Raise(0, 0, 0, 0);
}

void Form::FrameLearnt(const QMargins& frame)
{
    if (!window_->windowFlags().testFlag(Qt::FramelessWindowHint))
        KnownFrames()[KindOf(window_, Sizable())] = frame;
}

void Form::LayoutWindowChildren(const QSize& size)
{
    // The window's contents and its image take the size the machine lays them out at: that of the
    // window, or of the normal state's window while it waits to be given back.
    int menuHeight = 0;
    if (menuBar_ && !menuBar_->isHidden()) {
        menuHeight = menuBar_->sizeHint().height();
        menuBar_->setGeometry(0, 0, size.width(), menuHeight);
    }
    client_->setGeometry(0, menuHeight, size.width(), std::max(0, size.height() - menuHeight));
    surface_->SetSize(client_->size());
}

void Form::PlaceClient(const QRect& client)
{
    // The window is placed by its client area, as the window manager then keeps it (it frames the
    // window round it): a place asked for the frame would be turned into one of the client area
    // by the frame the window system knows at that moment, which may not be the one told.
    const QSize size = client.size();
    if (!window_->isVisible()) {
        // A window not shown yet takes the hints of its new size at once: the window manager may
        // read them at any moment to tell the frame the window will get (which depends on whether
        // the user can size it), so they never say what the window is not, not even on the way.
        ApplySizeHints(size);
        AskGeometry(client);
        return;
    }
    QWindow* handle = window_->windowHandle();
    const bool created = handle && window_->testAttribute(Qt::WA_WState_Created);
    const bool asked =
        window_->geometry() != client || (created && handle->geometry() != client) || byFrame_;
    // Size hints that do not allow the size yet are widened first, without a resize of their own
    // (which the toolkit would ask for at the place it knew last, not always the window's now);
    // the whole geometry is asked for, then the hints of that size.
    if (window_->minimumWidth() > size.width() || window_->minimumHeight() > size.height())
        window_->setMinimumSize(window_->minimumSize().boundedTo(size));
    if (window_->maximumWidth() < size.width() || window_->maximumHeight() < size.height())
        window_->setMaximumSize(window_->maximumSize().expandedTo(size));
    AskGeometry(client);
    ApplySizeHints(size);
    if (asked) {
        qCDebug(lcUi).noquote() << EventSourceName() << "placed at" << client;
        Link().NoteRequest(*window_);
    } else if (const std::optional<QRect> held = Link().Word(*window_).client; held && *held != client) {
        // The window system takes the window for standing there, but holds it elsewhere (a request
        // the window manager did not carry out): it is asked anew.
        PlaceAgain(client);
    }
}

void Form::AskGeometry(const QRect& client)
{
    // The widget asks the window system only for what differs from what the widget was last told,
    // and a size alone goes with the place the window system was last told: either may be the
    // window manager's place of a state the window is leaving. The whole geometry is asked for,
    // before the widget takes it.
    // A window mapped by its frame's corner or centre is placed by its client area from now on,
    // before the window system is asked anything.
    PlaceByClientArea();
    QWindow* handle = window_->windowHandle();
    if (handle && window_->testAttribute(Qt::WA_WState_Created) && handle->geometry() != client)
        handle->setGeometry(client);
    window_->setGeometry(client);
}

void Form::PlaceForMap(MapBy by)
{
    const QRect place = placement_->MapPlace(by);
    // The window stands at the frame's corner (or centred on the outer window's centre) as it is
    // mapped, and the widget where its window stands, or showing it would ask the window system
    // for the widget's place again.
    if (QWindow* handle = window_->windowHandle(); handle && handle->geometry() != place)
        handle->setGeometry(place);
    window_->setGeometry(place);
    byFrame_ = true;
}

void Form::PlaceByClientArea()
{
    if (!byFrame_)
        return;
    byFrame_ = false;
    qCDebug(lcUi).noquote() << EventSourceName() << "placed by its client area from now on";
    Link().PlaceByClientArea(*window_);
}

void Form::PlaceAgain(const QRect& client)
{
    PlaceByClientArea();
    qCDebug(lcUi).noquote() << EventSourceName() << "placed again at" << client;
    Link().PlaceAgain(*window_, client);
}

void Form::ApplySizeHints(const QSize& size)
{
    const QMargins m = placement_->Frame();
    if (Sizable()) {
        window_->setSizeIncrement(0, 0);
        window_->setBaseSize(0, 0);
        // The user may not drag the window below its minimum size; the program may make it smaller.
        const int minWidth = std::max(0, TwipsToPixelsX(minWidth_) - m.left() - m.right());
        const int minHeight = std::max(0, TwipsToPixelsY(minHeight_) - m.top() - m.bottom());
        window_->setMinimumSize(std::min(minWidth, size.width()), std::min(minHeight, size.height()));
        window_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    } else if (window_->windowFlags().testFlag(Qt::WindowMaximizeButtonHint)) {
        // A window manager offers to maximise only a window that can be sized. This one can be,
        // from the size it has by steps that no drag of its edges reaches: its maximise button
        // works (the window is told and sizes itself) while a drag leaves it as it is.
        window_->setMinimumSize(size);
        window_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        window_->setBaseSize(size);
        window_->setSizeIncrement(kUnreachableStep, kUnreachableStep);
    } else {
        window_->setSizeIncrement(0, 0);
        window_->setBaseSize(0, 0);
        window_->setFixedSize(size);
    }
}

void Form::SetOuter(double left, double top, double width, double height)
{
    if (width < 0 || height < 0) {
        qCWarning(lcUi).noquote() << "invalid size for" << EventSourceName() << width << height;
        return;
    }
    // A window's place and size are whole twips (halves to even), as it tells and keeps them.
    const detail::OuterGeometry outer{std::nearbyint(left), std::nearbyint(top), std::nearbyint(width),
                                      std::nearbyint(height)};
    // The window manager holds a maximised window's place and size, and would take any other
    // asked of it for the place to give the window back when it restores it.
    if (!placement_->Set(outer))
        qCDebug(lcUi).noquote() << "place or size of maximised" << EventSourceName() << "left alone";
}

bool Form::Centre()
{
    return placement_->Centre(QPointF(Screen::Width() / 2, Screen::Height() / 2));
}

void Form::SetSizedByContents(bool on) { placement_->SetSizedByContents(on); }

void Form::SetLeft(double twips) { SetOuter(twips, Top(), Width(), Height()); }
void Form::SetTop(double twips) { SetOuter(Left(), twips, Width(), Height()); }
void Form::SetWidth(double twips) { SetOuter(Left(), Top(), twips, Height()); }
void Form::SetHeight(double twips) { SetOuter(Left(), Top(), Width(), twips); }
void Form::Move(double left) { SetOuter(left, Top(), Width(), Height()); }
void Form::Move(double left, double top) { SetOuter(left, top, Width(), Height()); }
void Form::Move(double left, double top, double width) { SetOuter(left, top, width, Height()); }
void Form::Move(double left, double top, double width, double height)
{
    SetOuter(left, top, width, height);
}

void Form::SetMinimumSize(double width, double height)
{
    minWidth_ = std::max(0.0, width);
    minHeight_ = std::max(0.0, height);
    ApplySizeHints(window_->size());
}

double Form::ScaleWidth() const { return PixelsToTwipsX(client_->width()); }
double Form::ScaleHeight() const { return PixelsToTwipsY(client_->height()); }

int16_t Form::WindowState() const { return placement_->State(); }

void Form::SetWindowState(int16_t state) { placement_->AskState(state); }

void Form::RequestWindowState(int16_t state)
{
    window_->setWindowState(QtWithState(window_->windowState(), state));
    if (window_->isVisible())
        Link().RequestState(*window_, state);
}

// ---------------------------------------------------------------------------------------------
// Showing and activation.

bool Form::Visible() const { return window_->isVisible() || mapPending_; }
bool Form::OnScreen() const { return window_->isVisible(); }

void Form::SetVisible(bool visible)
{
    if (visible)
        Show();
    else
        Hide();
}

void Form::Show()
{
    if (!loaded_)
        return;
    ShowWindow(true);
    MakeActive();
}

void Form::ShowWithoutActivation()
{
    if (!loaded_)
        return;
    ShowWindow(false);
}

namespace detail {

// The forms shown while event handlers ran: each window is mapped as its form stands now.
// Called when the outermost handler has returned, and from the event loop (a handler that waits
// for the user in a loop of its own, a message box, has its windows shown meanwhile).
void MapShownForms()
{
    while (!FormsToMap().empty()) {
        Form* form = FormsToMap().front();
        FormsToMap().erase(FormsToMap().begin());
        form->MapPending();
    }
}

}  // namespace detail

void Form::ShowWindow(bool activate)
{
    // The window belongs to the program's window active now, when it is shown, whatever is
    // activated before it is mapped.
    if (!window_->isVisible() && !mapPending_) {
        showOwner_ = g_ownerForm && g_ownerForm->Visible() ? g_ownerForm->window_ : nullptr;
        // The window it comes from: the program's window that has the keyboard now.
        cameFrom_ = g_activeForm && g_activeForm != this ? g_activeForm->window_ : nullptr;
    }
    if (window_->isVisible()) {
        if (activate)
            AskActivation();
        SettleNews();
        return;
    }
    // The handlers that show a window go on to place and size it (a dialog is shown by its own
    // load, then placed beside the window it belongs to; a first activation fits it to its
    // monitor): the window is mapped once they have returned, where they put it.
    mapActivate_ = mapActivate_ || activate;
    if (!mapPending_) {
        mapPending_ = true;
        if (FormsToMap().empty() && QCoreApplication::instance())
            QMetaObject::invokeMethod(QCoreApplication::instance(), &detail::MapShownForms, Qt::QueuedConnection);
        FormsToMap().push_back(this);
    }
    if (EventDepth() == 0)
        detail::MapShownForms();
}

void Form::MapPending()
{
    if (!mapPending_)
        return;
    mapPending_ = false;
    const bool activate = mapActivate_;
    mapActivate_ = false;
    if (loaded_)
        MapWindow(activate);
}

void Form::CancelMap()
{
    // A map asked before (by this show) is not carried out: Hide, an unload and the form's end
    // come here.
    ++showGeneration_;
    mapPending_ = mapActivate_ = false;
    auto& forms = FormsToMap();
    forms.erase(std::remove(forms.begin(), forms.end(), this), forms.end());
}

void Form::MapWindow(bool activate)
{
    // The frame told meanwhile is heard of (Framed) before the window shows; a handler of it may
    // hide or unload the form, or show it anew (which maps it then).
    const int shown = showGeneration_;
    SettleExpectedFrame();
    if (shown != showGeneration_ || !loaded_)
        return;
    BelongToOwner();
    window_->winId();
    Link().Watch(*window_, [this] { NewsArrived(); });
    // A window whose frame the window manager has not told is mapped by its frame's corner (by its
    // centre when it is kept centred): the window manager frames it where the program put the
    // outer window, whatever frame it gives.
    const bool byFrame = !placement_->FrameTold() && !window_->windowFlags().testFlag(Qt::FramelessWindowHint) &&
                         placement_->State() == StateNormal;
    const MapBy by = !byFrame ? MapBy::ClientArea : placement_->Centred() ? MapBy::FrameCentre : MapBy::FrameCorner;
    placement_->Showing(by);
    qCDebug(lcUi).noquote() << EventSourceName() << "mapped at" << placement_->Placed() << "in a frame"
                            << placement_->Frame() << (placement_->FrameTold() ? "told" : "expected")
                            << (by == MapBy::FrameCorner ? "by its corner" : by == MapBy::FrameCentre ? "by its centre" : "");
    if (by != MapBy::ClientArea)
        PlaceForMap(by);
    Link().Map(*window_, by, [this, activate] {
        if (activate) {
            window_->show();
            AskActivation();
        } else {
            const bool had = window_->testAttribute(Qt::WA_ShowWithoutActivating);
            window_->setAttribute(Qt::WA_ShowWithoutActivating, true);
            window_->show();
            window_->setAttribute(Qt::WA_ShowWithoutActivating, had);
        }
    });
    SettleNews();
}

void Form::BelongToOwner()
{
    // A window kept out of the taskbar (a dialog, a popup) belongs to the program's window that
    // was active when it was shown: the window manager keeps it above that window, and shows and
    // hides it with it. Without an owner the window system makes it belong to the program as a
    // whole, and a click on the main window would raise the main window over its own dialog.
    QWidget* owner = showOwner_;
    showOwner_ = nullptr;
    if (!window_->windowFlags().testFlag(Qt::Tool) || !owner || owner == window_)
        return;
    window_->winId();
    if (QWindow* handle = window_->windowHandle())
        handle->setTransientParent(owner->windowHandle());
}

void Form::CarryDialogs(double left, double top)
{
    if ((left == 0 && top == 0) || !window_->windowHandle())
        return;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* dialog = dynamic_cast<detail::FormWindow*>(widget);
        if (!dialog || dialog == window_ || !dialog->isVisible() || !dialog->windowHandle() ||
            dialog->windowHandle()->transientParent() != window_->windowHandle())
            continue;
        Form& form = *dialog->OfForm();
        form.Move(form.Left() + left, form.Top() + top);
    }
}

void Form::Hide()
{
    const bool keyboard = HasKeyboard();
    CancelMap();
    placement_->Hidden();
    window_->hide();
    if (g_activeForm == this)
        g_activeForm = nullptr;
    if (keyboard)
        GiveKeyboardBack();
}

bool Form::HasKeyboard() const
{
    const QWindow* focus = QGuiApplication::focusWindow();
    return focus && window_->isVisible() && focus == window_->windowHandle();
}

void Form::GiveKeyboardBack()
{
    // The window it came from gets the keyboard, else the program's window that dialogs belong
    // to: the X server gives the keyboard of a window that goes to no window, and a window manager
    // need not give it to one (twm does not).
    Form* cameFrom = cameFrom_ ? static_cast<detail::FormWindow*>(cameFrom_.data())->OfForm() : nullptr;
    for (Form* to : {cameFrom, g_ownerForm}) {
        if (to && to != this && to->IsLoaded() && to->OnScreen() && to->TakesFocus()) {
            qCDebug(lcUi).noquote() << EventSourceName() << "gives the keyboard back to" << to->EventSourceName();
            to->SetFocus();
            return;
        }
    }
}

void Form::SetFocus()
{
    if (!loaded_ || !Visible())
        return;
    if (mapPending_) {
        mapActivate_ = true;
        MakeActive();
        return;
    }
    AskActivation();
    MakeActive();
}

void Form::AskActivation()
{
    // The window system stamps the request with the time of the last event it handed the program
    // (a key's, say), and the window manager weighs it against the user's last action elsewhere.
    window_->raise();
    window_->activateWindow();
    const int asked = ++activationsAsked_;
    qCDebug(lcUi).noquote() << EventSourceName() << "activation asked" << asked;
    RoundTrip([this, asked] {
        qCDebug(lcUi).noquote() << EventSourceName() << "activation handled" << asked;
        activationsHandled_ = std::max(activationsHandled_, asked);
    });
}

bool Form::ActivationPending() const
{
    return activationsHandled_ != activationsAsked_ && loaded_ && window_->isVisible();
}

bool Form::IsActive() const { return g_activeForm == this; }
Form* Form::ActiveForm() { return g_activeForm; }

void Form::MakeActive()
{
    // A window that takes no keyboard leaves it with the form that has it.
    if (g_activeForm == this || !loaded_ || !takesFocus_)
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
    NewsArrived();
    // A window manager may give the keyboard back to a window a moment after the program hid it
    // (or while it is being unloaded): such a window is not made the active form again.
    if (!window_->isVisible() || unloading_)
        return;
    // The window system may still say this window is active (given back to it as a menu closed,
    // say) after the program activated another, whose activation the window manager has not
    // handled yet: that one stays active.
    if (g_activeForm && g_activeForm != this && g_activeForm->ActivationPending())
        return;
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
    if (topMost_)
        flags |= Qt::WindowStaysOnTopHint;
    if (!takesFocus_)
        flags |= Qt::WindowDoesNotAcceptFocus;
    // A window with no title that takes no keyboard (a popup list) is not the window manager's:
    // it would only give it a frame, which stays on the screen after the window has gone until
    // the manager gets round to it, taking the keys typed meanwhile from the window beneath
    // under a manager whose focus follows the pointer.
    if (!takesFocus_ && noTitle)
        flags |= Qt::X11BypassWindowManagerHint;
    const Qt::WindowFlags was = window_->windowFlags();
    if (was == flags)
        return;
    const bool wasVisible = window_->isVisible();
    QWindow* handle = window_->windowHandle();
    if (wasVisible && handle && (was ^ flags) == Qt::WindowStaysOnTopHint) {
        // Staying on top or not is told to the window manager as the window stands: shown anew, the
        // window would be framed anew.
        window_->overrideWindowFlags(flags);
        handle->setFlags(flags);
        return;
    }
    // Other flags make another kind of window, which the window system makes anew and the window
    // manager frames anew.
    if (wasVisible)
        placement_->Hidden();
    const QRect geometry = window_->geometry();
    window_->setWindowFlags(flags);
    // The toolkit puts the window made anew back where it stood as by a move, which it takes for
    // the place of the window's frame until the window is made: the window keeps its place by its
    // client area, as every window of the program does.
    window_->setGeometry(geometry);
    if (wasVisible)
        ShowWithoutActivation();
}

void Form::ApplyKind()
{
    ApplyWindowFlags();
    placement_->SetKind(Sizable(), Sizable() || window_->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    ExpectKindFrame();
    ApplySizeHints(window_->size());
}

void Form::SetBorderStyle(int16_t style)
{
    borderStyle_ = style;
    ApplyKind();
}
void Form::SetControlBox(bool on)
{
    controlBox_ = on;
    ApplyKind();
}
void Form::SetMinButton(bool on)
{
    minButton_ = on;
    ApplyWindowFlags();
}
void Form::SetMaxButton(bool on)
{
    maxButton_ = on;
    ApplyKind();
}
void Form::SetShowInTaskbar(bool on)
{
    showInTaskbar_ = on;
    ApplyKind();
}

void Form::SetTopMost(bool on)
{
    if (on == topMost_)
        return;
    topMost_ = on;
    ApplyWindowFlags();
}

void Form::SetTakesFocus(bool on)
{
    if (on == takesFocus_)
        return;
    takesFocus_ = on;
    ApplyKind();
}

void Form::ApplyStyleBits(uint32_t style)
{
    namespace Bits = WindowStyleBits;
    titleBar_ = (style & Bits::Caption) == Bits::Caption;
    controlBox_ = (style & Bits::SysMenu) != 0;
    minButton_ = (style & Bits::MinimizeBox) != 0;
    maxButton_ = (style & Bits::MaximizeBox) != 0;
    if (borderStyle_ != BorderNone) {
        const bool tool = borderStyle_ == BorderFixedToolWindow ||
                          borderStyle_ == BorderSizableToolWindow;
        if (style & Bits::ThickFrame)
            borderStyle_ = tool ? BorderSizableToolWindow : BorderSizable;
        else
            borderStyle_ = tool ? BorderFixedToolWindow : BorderFixedSingle;
    }
    ApplyKind();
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
        menuBar_ = detail::NewMenuBar(window_);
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
    LayoutWindowChildren(placement_->ContentSize());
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
    // The process ends: what is left of the form is the process's, whether the application
    // object has ended or not (an exit() under it).
    if (form_) {
        form_->owner_ = nullptr;
        (void)form_.release();
    }
}

Form* FormRefBase::Adopt(std::unique_ptr<Form> form)
{
    form_ = std::move(form);
    form_->owner_ = this;
    if (!endsWithApplication_) {
        endsWithApplication_ = true;
        AtApplicationEnd([this] {
            endsWithApplication_ = false;
            if (form_) {
                form_->owner_ = nullptr;
                form_.reset();
            }
        });
    }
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
    form.Hide();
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
    static const FreshStart freshHandler(handler);
    return handler;
}
}  // namespace detail

void SetPopupMenuHandler(std::function<void(Menu&)> handler)
{
    detail::PopupMenuHandler() = std::move(handler);
}

}  // namespace platform
