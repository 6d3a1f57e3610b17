#include "platform/ui/HeldKeys.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QObject>
#include <QWindow>
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <map>
#include <type_traits>
#include <xcb/xcb.h>
#include <xcb/xinput.h>
// The XKB header names a member `explicit`, a C++ keyword.
#define explicit xkb_explicit
#include <xcb/xkb.h>
#undef explicit

namespace platform::detail {

namespace {

// Every X event begins with its type, whose top bit the X server sets in an event a client sent
// (SendEvent).
constexpr uint8_t kSentFlag = 0x80;
uint8_t TypeOf(uint8_t responseType) { return responseType & uint8_t(~kSentFlag); }

// An X event read from its bytes, and written back, as xcb's struct of its kind: the bytes the X
// library hands over (or an event kept here) are no object of that type, and need not be aligned
// for it.
template <class Event>
Event As(const uint8_t* bytes)
{
    static_assert(std::is_trivially_copyable_v<Event>);
    Event event;
    std::memcpy(&event, bytes, sizeof event);
    return event;
}
template <class Event>
Event As(const HeldKeys::CoreEvent& core)
{
    static_assert(sizeof(Event) <= sizeof(HeldKeys::CoreEvent));
    return As<Event>(core.data());
}
template <class Event>
void Put(uint8_t* bytes, const Event& event)
{
    std::memcpy(bytes, &event, sizeof event);
}
template <class Event>
HeldKeys::CoreEvent Core(const Event& event)
{
    return std::bit_cast<HeldKeys::CoreEvent>(event);
}

// Core key and pointer button events share one layout: an input event held or sent back (a key's,
// or a click's) is read as a key's.
using InputEvent = xcb_key_press_event_t;
static_assert(sizeof(InputEvent) == sizeof(xcb_button_press_event_t) &&
              offsetof(InputEvent, time) == offsetof(xcb_button_press_event_t, time) &&
              offsetof(InputEvent, event) == offsetof(xcb_button_press_event_t, event));

// An XInput 2 button or motion event (one layout), as the X library hands it over, followed by the
// mask of the buttons down before it (a bit for each button from bit 1 on).
using XiEvent = xcb_input_button_press_event_t;

// Mouse buttons 1-3 in a core state.
constexpr int kButtonsShift = 8;
constexpr uint16_t kButtonsInState = 0x7 << kButtonsShift;

// The core event the toolkit would have been given for an XInput 2 button event, with the buttons
// down before it.
HeldKeys::CoreEvent CoreOf(const XiEvent& xi, uint32_t buttonsDown, uint8_t type)
{
    xcb_button_press_event_t core{};
    core.response_type = type;
    core.detail = uint8_t(xi.detail);
    core.time = xi.time;
    core.root = xi.root;
    core.event = xi.event;
    core.child = xi.child;
    // The places are 16.16 fixed point.
    core.root_x = int16_t(xi.root_x >> 16);
    core.root_y = int16_t(xi.root_y >> 16);
    core.event_x = int16_t(xi.event_x >> 16);
    core.event_y = int16_t(xi.event_y >> 16);
    core.state = uint16_t((xi.mods.effective & 0xff) | ((xi.group.effective & 0x3) << 13) |
                          (((buttonsDown >> 1) & 0x1f) << 8));
    core.same_screen = 1;
    return Core(core);
}

// An event as it was sent: without the X server's flag of a sent event, and without the sequence
// number, which the X server sets as it hands an event over.
HeldKeys::CoreEvent AsSent(HeldKeys::CoreEvent event)
{
    event[offsetof(xcb_generic_event_t, response_type)] &= uint8_t(~kSentFlag);
    std::fill_n(event.begin() + offsetof(xcb_generic_event_t, sequence), sizeof(uint16_t), uint8_t(0));
    return event;
}

bool IsMessage(const HeldKeys::CoreEvent& event) { return TypeOf(event[0]) == XCB_CLIENT_MESSAGE; }

// When what an event tells of was made: an input event's X server time; a close's (sent back) the
// X server's time as the program heard of it, which goes in place of the protocol's time (data 1).
uint32_t MadeAt(const HeldKeys::CoreEvent& event)
{
    return IsMessage(event) ? As<xcb_client_message_event_t>(event).data.data32[1] : As<InputEvent>(event).time;
}

// The window an event is for: a client message's, or an input event's.
uint32_t WindowOf(const HeldKeys::CoreEvent& event)
{
    return IsMessage(event) ? As<xcb_client_message_event_t>(event).window : As<InputEvent>(event).event;
}

// Mouse buttons 1-3 as bits, button 1 the lowest.
uint8_t ButtonBit(int button) { return button >= 1 && button <= 3 ? uint8_t(1u << (button - 1)) : 0; }
uint8_t ButtonsOf(uint16_t state) { return uint8_t((state & kButtonsInState) >> kButtonsShift); }

}  // namespace

HeldKeys::HeldKeys(uint8_t inputOpcode, Atoms atoms, Sender send, Asker ask, Stamper stamp, KeysAsker askKeys,
                   Elsewhere elsewhere, Arrived arrived)
    : inputOpcode_(inputOpcode),
      atoms_(atoms),
      send_(std::move(send)),
      ask_(std::move(ask)),
      stamp_(std::move(stamp)),
      askKeys_(std::move(askKeys)),
      elsewhere_(std::move(elsewhere)),
      arrived_(std::move(arrived))
{
}

bool HeldKeys::Filter(uint8_t* event)
{
    const uint8_t type = TypeOf(event[0]);
    const bool sent = (event[0] & kSentFlag) != 0;
    switch (type) {
    case XCB_KEY_PRESS:
    case XCB_KEY_RELEASE: {
        // One sent back goes on now as sent; any other (another client's sent one too) is a key.
        bool kept = false;
        if (!CameBack(event)) {
            if (arrived_) {
                const auto key = As<xcb_key_press_event_t>(event);
                arrived_(type == XCB_KEY_PRESS, key.detail, key.time);
            }
            kept = Key(event);
        }
        if (!kept)
            NoteRepeat(event);
        return kept;
    }
    case XCB_BUTTON_PRESS:
    case XCB_BUTTON_RELEASE: {
        // Core pointer events come to a toolkit that uses no XInput 2; sent ones are another
        // client's, or ours back.
        if (sent) {
            CameBack(event);
            return false;
        }
        const auto click = As<xcb_button_press_event_t>(event);
        root_ = click.root;
        const bool released = ButtonsSaid(click.state, false);
        if (click.detail < 1 || click.detail > 3) {
            if (released)
                Go();
            return false;
        }
        return Told(Core(click), Match(0, type == XCB_BUTTON_PRESS ? Kind::Press : Kind::Release, click.detail, click.time));
    }
    case XCB_MOTION_NOTIFY:
        // The buttons down as the pointer moves or crosses a window (a grab's start and end
        // included): a press a key waits for, released meanwhile, is not coming.
        if (!sent && ButtonsSaid(As<xcb_motion_notify_event_t>(event).state, false))
            Go();
        return false;
    case XCB_ENTER_NOTIFY:
    case XCB_LEAVE_NOTIFY: {
        if (sent)
            return false;
        const auto crossing = As<xcb_enter_notify_event_t>(event);
        if (type == XCB_LEAVE_NOTIFY && crossing.mode == XCB_NOTIFY_MODE_GRAB &&
            crossing.detail == XCB_NOTIFY_DETAIL_ANCESTOR)
            GrabTaken(crossing.time);
        if (ButtonsSaid(crossing.state, false))
            Go();
        return false;
    }
    case XCB_FOCUS_IN:
        // From the pointer's detail on, the keyboard is not on the window (only the pointer is over
        // it, or no window has the keyboard).
        if (!sent && As<xcb_focus_in_event_t>(event).detail < XCB_NOTIFY_DETAIL_POINTER)
            KeyboardBack();
        return false;
    case XCB_CLIENT_MESSAGE:
        return Message(event);
    case XCB_PROPERTY_NOTIFY:
        return Stamped(event);
    case XCB_GE_GENERIC: {
        const auto generic = As<xcb_ge_generic_event_t>(event);
        if (inputOpcode_ == 0 || generic.extension != inputOpcode_)
            return false;
        if (generic.event_type == XCB_INPUT_RAW_BUTTON_PRESS) {
            if (elsewhere_)
                elsewhere_(As<xcb_input_raw_button_press_event_t>(event).time);
            return false;
        }
        if (generic.event_type != XCB_INPUT_BUTTON_PRESS && generic.event_type != XCB_INPUT_BUTTON_RELEASE &&
            generic.event_type != XCB_INPUT_MOTION)
            return false;
        // The event's device: a master pointer, or the slave device the event came from (then it is
        // its own source).
        XiEvent xi = As<XiEvent>(event);
        if (xi.deviceid == xi.sourceid && !slaves_) {
            // The slave devices' events come: they tell of each click on the program's windows,
            // and a key's state need not.
            slaves_ = true;
            toldDown_ |= awaited_;
            awaited_ = 0;
            Go();
        }
        if (xi.event_type == XCB_INPUT_MOTION || xi.detail < 1 || xi.detail > 3)
            return false;
        const Kind kind = xi.event_type == XCB_INPUT_BUTTON_PRESS ? Kind::Press : Kind::Release;
        root_ = xi.root;
        if (xi.deviceid == xi.sourceid) {
            // The slave device's own event, which no grab of the master pointer holds back: a
            // click made on the program's window, where and in the order made (the toolkit takes
            // no heed of it).
            made_.push_back(Made{xi.deviceid, kind, uint8_t(xi.detail), xi.time, ++madeCount_, xi.event,
                                 {xi.root_x, xi.root_y, xi.event_x, xi.event_y}});
            Go();
            return false;
        }
        const auto made = Match(xi.sourceid, kind, uint8_t(xi.detail), xi.time);
        if (made != made_.end() && made->window == xi.event) {
            // The X server hands a click that a grab held frozen over where the pointer stands when
            // the grab lets it go: it acts where it was made.
            xi.root_x = made->place[0];
            xi.root_y = made->place[1];
            xi.event_x = made->place[2];
            xi.event_y = made->place[3];
            Put(event, xi);
        }
        const uint32_t buttonsDown = xi.buttons_len > 0 ? As<uint32_t>(event + sizeof xi) : 0;
        return Told(CoreOf(xi, buttonsDown, kind == Kind::Press ? XCB_BUTTON_PRESS : XCB_BUTTON_RELEASE), made);
    }
    default:
        return false;
    }
}

void HeldKeys::GrabTaken(uint32_t time)
{
    // Another client took the pointer from over the program's window, into a window that holds it
    // (a window manager's frame, the root window), most likely on a press of its binding: where
    // no raw press tells of it, that is the press.
    if (!rawUnderGrabs_ && elsewhere_)
        elsewhere_(time);
}

bool HeldKeys::Key(const uint8_t* event)
{
    const auto key = As<xcb_key_press_event_t>(event);
    root_ = key.root;
    ButtonsSaid(key.state, true);
    // The keys down as they came, whatever happens to them here.
    uint8_t& letGo = letGo_[key.detail / 8];
    const uint8_t bit = uint8_t(1u << (key.detail % 8));
    const auto same = std::find_if(down_.begin(), down_.end(),
                                   [&](const CoreEvent& e) { return As<InputEvent>(e).detail == key.detail; });
    if (TypeOf(key.response_type) == XCB_KEY_RELEASE) {
        if (same != down_.end())
            down_.erase(same);
        if (letGo & bit) {
            // Its release went on when the keyboard came back.
            letGo &= uint8_t(~bit);
            return true;
        }
    } else {
        letGo &= uint8_t(~bit);  // pressed again: the next release is this press's
        if (same == down_.end())
            down_.push_back(Core(key));
    }
    const Held held{Core(key), key.time, madeCount_};
    // A key goes on at once unless a click made before it has not been told, or keys before it
    // still wait or are on their way back.
    if (held_.empty() && inFlight_.empty() && awaited_ == 0 && !Gated(held))
        return false;
    Hold(held);
    Go();
    return true;
}

void HeldKeys::NoteRepeat(uint8_t* event)
{
    if (!repeatsDetectable_)
        return;
    auto key = As<xcb_key_press_event_t>(event);
    uint8_t& down = toolkitDown_[key.detail / 8];
    const uint8_t bit = uint8_t(1u << (key.detail % 8));
    const bool press = TypeOf(key.response_type) == XCB_KEY_PRESS;
    // No release came between: the X server repeats the key held down. The toolkit is handed the
    // mark on that press alone (not on another client's event that carries the bit).
    const bool repeat = press && (down & bit);
    down = press ? uint8_t(down | bit) : uint8_t(down & ~bit);
    key.state = repeat ? uint16_t(key.state | kRepeated) : uint16_t(key.state & ~kRepeated);
    Put(event, key);
}

bool HeldKeys::BeforeClose(const CoreEvent& input, uint32_t heardAt)
{
    return heardAt == 0 || MadeBy(MadeAt(input), heardAt);
}

void HeldKeys::Hold(const Held& held)
{
    // Keys keep the order they came in, and closes theirs; between a key and a close, the close's
    // rule decides.
    const bool close = IsMessage(held.event);
    auto at = held_.end();
    while (at != held_.begin()) {
        const Held& before = *std::prev(at);
        if (IsMessage(before.event) == close)
            break;
        const bool ahead = close ? !BeforeClose(before.event, held.time) : BeforeClose(held.event, before.time);
        if (!ahead)
            break;
        --at;
    }
    held_.insert(at, held);
}

bool HeldKeys::Stamped(const uint8_t* event)
{
    const auto notice = As<xcb_property_notify_event_t>(event);
    if (atoms_.mark == 0 || notice.atom != atoms_.mark)
        return false;
    // The property goes as soon as it was changed: that notice answers nothing.
    if (notice.state != XCB_PROPERTY_NEW_VALUE)
        return true;
    // The X server's time asked for the first close held on the window that has none yet. The keys
    // that came before this notice were all made by that time: the close is behind them already.
    const auto close = std::find_if(held_.begin(), held_.end(), [&](const Held& h) {
        return IsMessage(h.event) && h.time == 0 && WindowOf(h.event) == notice.window;
    });
    if (close != held_.end()) {
        close->time = notice.time;
        // It goes on with that time: the one to weigh it by as it comes back.
        auto message = As<xcb_client_message_event_t>(close->event);
        message.data.data32[1] = notice.time;
        close->event = Core(message);
        Go();
    }
    return true;
}

void HeldKeys::KeyboardBack()
{
    if (down_.empty() || !askKeys_)
        return;
    const std::optional<std::array<uint8_t, 32>> keys = askKeys_();
    if (!keys)
        return;
    // A key up now was let go while the keyboard was elsewhere, after its press (the earliest it
    // can have been): its release goes behind what came before, and behind the clicks seen made
    // before it. The presses are in the order made: the last one let go was the last made.
    std::optional<uint32_t> after;
    for (auto press = down_.begin(); press != down_.end();) {
        auto release = As<xcb_key_release_event_t>(*press);
        if ((*keys)[release.detail / 8] & (1u << (release.detail % 8))) {
            ++press;
            continue;
        }
        release.response_type = XCB_KEY_RELEASE;
        release.time += 1;
        after = release.time;
        letGo_[release.detail / 8] |= uint8_t(1u << (release.detail % 8));
        Hold(Held{Core(release), 0, madeCount_});
        press = down_.erase(press);
    }
    if (!after)
        return;
    if (elsewhere_)
        elsewhere_(*after);
    Go();
}

bool HeldKeys::ButtonsSaid(uint16_t state, bool key)
{
    // A button said up was released, wherever it was pressed: nothing of its press is to come.
    const uint8_t down = ButtonsOf(state);
    const bool released = (awaited_ & ~down) != 0;
    toldDown_ &= down;
    awaited_ &= down;
    // Where no slave events come, a button a key says down whose press the program has not been
    // told may be a click on its way.
    if (key && !slaves_)
        awaited_ |= uint8_t(down & ~toldDown_);
    return released;
}

bool HeldKeys::Message(uint8_t* event)
{
    const auto message = As<xcb_client_message_event_t>(event);
    if (atoms_.mark != 0 && message.type == atoms_.mark) {
        const bool back = (message.response_type & kSentFlag) != 0;
        if (back)
            MarkReturned();
        return back;
    }
    if (atoms_.protocols == 0 || message.type != atoms_.protocols || message.data.data32[0] != atoms_.deleteWindow)
        return false;
    // The window manager's close, which comes as a sent event: ours back (as it was sent), or the
    // manager's, which waits behind the keys that reached the program before it and the clicks seen
    // made before it came (its time is the manager's, which need not be the user's action's).
    Held close{AsSent(Core(message)), 0, madeCount_};
    if (CameBack(event)) {
        // Back, with the X server's time as the program heard of it. Keys and clicks made before
        // that came meanwhile (a window manager that froze the keyboard with a click hands the keys
        // typed after it over as it lets the click go, after its close) go first: it goes back
        // behind them again.
        close.time = MadeAt(close.event);
        const auto madeBefore = [&](const CoreEvent& e) { return !IsMessage(e) && BeforeClose(e, close.time); };
        if (std::any_of(inFlight_.begin(), inFlight_.end(), madeBefore) ||
            std::any_of(held_.begin(), held_.end(), [&](const Held& h) { return madeBefore(h.event); })) {
            Hold(close);
            Go();
            return true;
        }
        // It acts now: the keys made after it that waited for it go back behind it.
        Go();
        return false;
    }
    if (held_.empty() && inFlight_.empty() && !Gated(close))
        return false;
    // It waits: the X server is asked its time, which tells the keys made before it from those
    // made after.
    if (!stamp_(WindowOf(close.event)))
        return true;  // the window has gone, and the close with it
    Hold(close);
    Go();
    return true;
}

std::deque<HeldKeys::Made>::iterator HeldKeys::Match(uint16_t source, Kind kind, uint8_t button, uint32_t time)
{
    return std::find_if(made_.begin(), made_.end(), [&](const Made& m) {
        return m.device == source && m.kind == kind && m.button == button && m.time == time;
    });
}

bool HeldKeys::Told(const CoreEvent& core, std::deque<Made>::iterator made)
{
    const auto click = As<xcb_button_press_event_t>(core);
    const uint8_t button = ButtonBit(click.detail);
    if (TypeOf(click.response_type) == XCB_BUTTON_PRESS) {
        toldDown_ |= button;
        awaited_ &= uint8_t(~button);
    } else {
        toldDown_ &= uint8_t(~button);
    }
    if (made != made_.end()) {
        // The master pointer tells the clicks in the order made: those made before this one and
        // not told went elsewhere. The keys made before this click go on before it.
        made_.erase(made_.begin(), made);
        Go(false);
        made_.pop_front();
    }
    // Behind what is on its way back and goes before it: the keys and clicks made by its time, and
    // a close the program heard of before it was made (a later one stays behind this click, which
    // goes on now).
    const bool behind = std::any_of(inFlight_.begin(), inFlight_.end(), [&](const CoreEvent& e) {
        return IsMessage(e) ? !BeforeClose(core, MadeAt(e)) : MadeBy(MadeAt(e), click.time);
    });
    const bool sentBack = behind && Send(core);
    Go();
    return sentBack;
}

std::deque<HeldKeys::CoreEvent>::const_iterator HeldKeys::Returning(const uint8_t* event) const
{
    if (!(event[0] & kSentFlag))
        return inFlight_.end();
    return std::find(inFlight_.begin(), inFlight_.end(), AsSent(As<CoreEvent>(event)));
}

bool HeldKeys::ComingBack(const uint8_t* event) const { return Returning(event) != inFlight_.end(); }

bool HeldKeys::CameBack(const uint8_t* event)
{
    const auto back = Returning(event);
    if (back == inFlight_.end())
        return false;
    inFlight_.erase(inFlight_.begin(), back + 1);
    return true;
}

void HeldKeys::MarkReturned()
{
    if (!mark_)
        return;
    // Every event the X server sent before it said that no click was on its way has come: the
    // clicks made by then that it did not bring went elsewhere.
    const uint64_t upTo = *mark_;
    mark_.reset();
    while (!made_.empty() && made_.front().seq <= upTo)
        made_.pop_front();
    toldDown_ |= awaited_;
    awaited_ = 0;
    Go();
}

bool HeldKeys::Gated(const Held& held) const
{
    if (made_.empty())
        return false;
    const Made& first = made_.front();
    return first.seq <= held.seq && (held.time == 0 || MadeBy(first.time, held.time));
}

void HeldKeys::Go(bool mayAsk)
{
    // A close goes on once the X server has told its time, and input made after a close on its way
    // back waits until it has come back for good (it may go back again, behind keys made before it).
    const auto ready = [this](const Held& held) {
        if (IsMessage(held.event))
            return held.time != 0;
        return std::none_of(inFlight_.begin(), inFlight_.end(), [&](const CoreEvent& e) {
            return IsMessage(e) && !BeforeClose(held.event, MadeAt(e));
        });
    };
    while (!held_.empty() && awaited_ == 0 && !Gated(held_.front()) && ready(held_.front())) {
        const CoreEvent next = held_.front().event;
        held_.pop_front();
        Send(next);  // a key typed in a window closed since goes with it
    }
    if (held_.empty() || !mayAsk || mark_ || (awaited_ == 0 && !Gated(held_.front())))
        return;  // nothing waits for a click
    if (ask_(root_))
        return;  // a click made before it is on its way (or the user still holds the button)
    xcb_client_message_event_t mark{};
    mark.response_type = XCB_CLIENT_MESSAGE;
    mark.format = 32;
    mark.window = WindowOf(held_.front().event);
    mark.type = atoms_.mark;
    if (atoms_.mark != 0 && Send(Core(mark))) {
        mark_ = madeCount_;
        return;
    }
    // Nothing can come back to the window the input came to: nothing is to wait for.
    made_.clear();
    toldDown_ |= awaited_;
    awaited_ = 0;
    Go(false);
}

bool HeldKeys::Send(const CoreEvent& event)
{
    // As sent: an event kept as the X server handed it over goes back without its sent flag, which
    // the X server takes for no event type.
    const CoreEvent sent = AsSent(event);
    if (!send_(WindowOf(sent), sent))
        return false;
    if (!IsMessage(sent) || As<xcb_client_message_event_t>(sent).type != atoms_.mark)
        inFlight_.push_back(sent);
    return true;
}

namespace {

// What the X server offers of the XInput extension.
struct XInput {
    uint8_t opcode = 0;  // 0: none
    bool raw = false;  // raw events (XInput 2)
    bool rawUnderGrabs = false;  // sent whatever grab is active (XInput 2.1 on)
};

// The program's connection to the X server: its events, the way back for held input, the
// questions asked about the pointer, and the watches of its moves.
class HeldKeysFilter final : public QObject, public QAbstractNativeEventFilter {
public:
    HeldKeysFilter(xcb_connection_t* connection, InputNotes notes)
        : connection_(connection),
          notes_(std::move(notes)),
          input_(AskInput(connection)),
          mark_(Atom(connection, "_ZOLVE_INPUT_MARK")),
          repeatsDetectable_(AskDetectableRepeats(connection)),
          keys_(
              input_.opcode, {mark_, Atom(connection, "WM_PROTOCOLS"), Atom(connection, "WM_DELETE_WINDOW")},
              [this](uint32_t window, const HeldKeys::CoreEvent& e) { return Send(window, e); },
              [this](uint32_t root) { return ButtonHeldOverProgram(root); },
              [this](uint32_t window) { return Stamp(window); }, [this] { return KeysDown(); }, notes_.elsewhere,
              notes_.keyArrived)
    {
        if (input_.rawUnderGrabs)
            keys_.RawPressesUnderGrabs();
        if (repeatsDetectable_)
            keys_.RepeatsDetectable();
        SelectRaw();
        // Ends with the application object, as the connection does.
        setParent(QCoreApplication::instance());
        QCoreApplication::instance()->installNativeEventFilter(this);
        instance_ = this;
    }
    ~HeldKeysFilter() override
    {
        instance_ = nullptr;
        if (QCoreApplication::instance())
            QCoreApplication::instance()->removeNativeEventFilter(this);
    }

    static HeldKeysFilter* Instance() { return instance_; }

    // Whether the X server sends no release for a key's auto-repeat.
    bool RepeatsDetectable() const { return repeatsDetectable_; }

    // A watch of the pointer's next move or press; 0 where the X server tells of none.
    uint64_t Watch(std::function<void()> moved)
    {
        if (!input_.rawUnderGrabs)
            return 0;
        const bool first = watches_.empty();
        watches_.emplace(++lastWatch_, std::move(moved));
        if (first)
            SelectRaw();
        return lastWatch_;
    }
    void Unwatch(uint64_t id)
    {
        if (watches_.erase(id) && watches_.empty())
            SelectRaw();
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        auto* event = static_cast<uint8_t*>(message);
        const uint8_t kind = TypeOf(event[0]);
        if (kind == XCB_GE_GENERIC && input_.opcode != 0 && !watches_.empty()) {
            const auto generic = As<xcb_ge_generic_event_t>(event);
            if (generic.extension == input_.opcode &&
                (generic.event_type == XCB_INPUT_RAW_MOTION || generic.event_type == XCB_INPUT_RAW_BUTTON_PRESS))
                PointerMoved();
        }
        return keys_.Filter(event);
    }

private:
    // Whether the X server has the XInput extension, asked as the toolkit asked it (the answer is
    // kept on the connection): a request of an extension the server lacks would end the
    // connection. The XInput version a client speaks is the one it asked for first: asked again
    // with one as high, the X server keeps it.
    static XInput AskInput(xcb_connection_t* connection)
    {
        XInput input;
        const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection, &xcb_input_id);
        if (!extension || !extension->present)
            return input;
        input.opcode = extension->major_opcode;
        xcb_input_xi_query_version_reply_t* version = xcb_input_xi_query_version_reply(
            connection, xcb_input_xi_query_version(connection, XCB_INPUT_MAJOR_VERSION, XCB_INPUT_MINOR_VERSION),
            nullptr);
        if (version) {
            input.raw = version->major_version >= 2;
            input.rawUnderGrabs = version->major_version > 2 || (version->major_version == 2 && version->minor_version >= 1);
        }
        std::free(version);
        return input;
    }

    // Asks the X server to send no release for a key's auto-repeat, only the presses (XKB's
    // detectable auto-repeat, a setting of this connection): a key's release then says that it
    // was let go. The toolkit has the XKB extension in use on the connection where the X server
    // has it. True when the X server does so.
    static bool AskDetectableRepeats(xcb_connection_t* connection)
    {
        const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection, &xcb_xkb_id);
        if (!extension || !extension->present)
            return false;
        constexpr uint32_t kDetectable = XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT;
        xcb_generic_error_t* error = nullptr;
        xcb_xkb_per_client_flags_reply_t* flags = xcb_xkb_per_client_flags_reply(
            connection,
            xcb_xkb_per_client_flags(connection, XCB_XKB_ID_USE_CORE_KBD, kDetectable, kDetectable, 0, 0, 0),
            &error);
        const bool on = flags && (flags->value & kDetectable);
        std::free(flags);
        std::free(error);
        return on;
    }

    // Asks for every mouse button's raw press on each screen's root window, and, while a watch
    // waits for it, for the pointer's raw motion.
    void SelectRaw()
    {
        if (!input_.raw)
            return;
        struct {
            xcb_input_event_mask_t head;
            uint32_t bits;
        } mask{{XCB_INPUT_DEVICE_ALL_MASTER, 1},
               XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS | (watches_.empty() ? 0u : uint32_t(XCB_INPUT_XI_EVENT_MASK_RAW_MOTION))};
        for (auto screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)); screen.rem; xcb_screen_next(&screen))
            xcb_input_xi_select_events(connection_, screen.data->root, 1, &mask.head);
        xcb_flush(connection_);
    }

    // The pointer moved or a button was pressed: every watch is told, once, and the motion is
    // no longer asked for.
    void PointerMoved()
    {
        std::map<uint64_t, std::function<void()>> told;
        told.swap(watches_);
        SelectRaw();
        for (auto& [id, moved] : told)
            moved();
    }

    std::optional<std::array<uint8_t, 32>> KeysDown()
    {
        xcb_query_keymap_reply_t* reply = xcb_query_keymap_reply(connection_, xcb_query_keymap(connection_), nullptr);
        if (!reply)
            return std::nullopt;
        std::array<uint8_t, 32> keys;
        std::memcpy(keys.data(), reply->keys, keys.size());
        std::free(reply);
        return keys;
    }

    static uint32_t Atom(xcb_connection_t* connection, const char* name)
    {
        xcb_intern_atom_reply_t* reply =
            xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr);
        const uint32_t atom = reply ? reply->atom : 0;
        std::free(reply);
        return atom;
    }

    static bool ProgramWindow(xcb_window_t window)
    {
        const QWindowList windows = QGuiApplication::allWindows();
        return std::any_of(windows.begin(), windows.end(),
                           [window](const QWindow* w) { return w->handle() && w->winId() == window; });
    }

    bool ButtonHeldOverProgram(xcb_window_t root)
    {
        // From the root window down through the windows under the pointer, as the X server holds
        // it (a pointer frozen in a grab stands where it was frozen), to one of the program's.
        constexpr uint16_t kButtons = XCB_BUTTON_MASK_1 | XCB_BUTTON_MASK_2 | XCB_BUTTON_MASK_3;
        constexpr int kDeepest = 16;
        xcb_window_t window = root;
        for (int depth = 0; depth < kDeepest; ++depth) {
            xcb_query_pointer_reply_t* reply =
                xcb_query_pointer_reply(connection_, xcb_query_pointer(connection_, window), nullptr);
            if (!reply)
                return false;
            const bool held = reply->same_screen && (reply->mask & kButtons);
            window = reply->child;
            std::free(reply);
            if (!held || window == XCB_NONE)
                return false;
            if (ProgramWindow(window))
                return true;
        }
        return false;
    }

    bool Stamp(xcb_window_t window)
    {
        // A change of no length (appended) to a property of the window: the X server tells of it
        // with its time, behind every event it sent before. The property goes again at once (its
        // deletion is told behind the change): nothing of it stays on the window.
        if (!ProgramWindow(window))
            return false;
        xcb_change_property(connection_, XCB_PROP_MODE_APPEND, window, mark_, XCB_ATOM_INTEGER, 32, 0, nullptr);
        xcb_delete_property(connection_, window, mark_);
        xcb_flush(connection_);
        return true;
    }

    bool Send(xcb_window_t window, const HeldKeys::CoreEvent& event)
    {
        // To the program's window; with no event mask the X server gives it to the client that
        // made the window: this program.
        if (!ProgramWindow(window))
            return false;
        xcb_send_event(connection_, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(event.data()));
        xcb_flush(connection_);
        return true;
    }

    // Kept across fresh starts: the filter on the application's connection, which sets and clears
    // it itself.
    static inline HeldKeysFilter* instance_ = nullptr;
    xcb_connection_t* connection_;
    InputNotes notes_;
    XInput input_;
    uint32_t mark_;
    bool repeatsDetectable_;
    HeldKeys keys_;
    std::map<uint64_t, std::function<void()>> watches_;
    uint64_t lastWatch_ = 0;
};

class RawPointerWatch final : public PointerWatch {
public:
    explicit RawPointerWatch(uint64_t id) : id_(id) {}
    ~RawPointerWatch() override
    {
        if (HeldKeysFilter* filter = HeldKeysFilter::Instance())
            filter->Unwatch(id_);
    }

private:
    uint64_t id_;
};

}  // namespace

std::unique_ptr<PointerWatch> WatchPointer(std::function<void()> moved)
{
    HeldKeysFilter* filter = HeldKeysFilter::Instance();
    const uint64_t id = filter ? filter->Watch(std::move(moved)) : 0;
    if (id == 0)
        return nullptr;
    return std::make_unique<RawPointerWatch>(id);
}

bool RepeatsDetectable()
{
    HeldKeysFilter* filter = HeldKeysFilter::Instance();
    return filter && filter->RepeatsDetectable();
}

void InstallHeldKeys(InputNotes notes)
{
    // Kept across fresh starts: installed once on the application's connection.
    static bool installed = false;
    if (installed || !QCoreApplication::instance() || QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return;
    installed = true;
    new HeldKeysFilter(x11->connection(), std::move(notes));
}

}  // namespace platform::detail
