#include "platform/ui/HeldKeys.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QObject>
#include <QWindow>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <xcb/xcb.h>
#include <xcb/xinput.h>
// The XKB header names a member `explicit`, a C++ keyword.
#define explicit xkb_explicit
#include <xcb/xkb.h>
#undef explicit

namespace platform::detail {

namespace {

// Core events: the key and pointer events share one layout, with the button (or key) in the
// detail byte and the keyboard and button state at byte 28; a client message names its window
// and its type.
constexpr int kDetailAt = 1;
constexpr int kTimeAt = 4;
constexpr int kRootAt = 8;
constexpr int kEventWindowAt = 12;
constexpr int kChildAt = 16;
constexpr int kRootXAt = 20;
constexpr int kEventXAt = 24;
constexpr int kStateAt = 28;
constexpr int kSameScreenAt = 30;
constexpr int kCrossingModeAt = 30;  // a crossing event's mode (normal, grab, ungrab)
constexpr int kMessageWindowAt = 4;
constexpr int kMessageTypeAt = 8;
constexpr int kMessageDataAt = 12;
constexpr int kMessageTimeAt = 16;  // a protocol's time (data 1)
// A property's notice: its window, the property, the X server's time of the change and what
// the change was (a new value, or the property deleted).
constexpr int kPropertyWindowAt = 4;
constexpr int kPropertyAtomAt = 8;
constexpr int kPropertyTimeAt = 12;
constexpr int kPropertyStateAt = 16;
// Mouse buttons 1-3 in a core state.
constexpr int kButtonsShift = 8;
constexpr uint16_t kButtonsInState = 0x7 << kButtonsShift;

// XInput 2 device events, as the X library hands them over (the full sequence number inserted
// after the first 32 bytes): the event type, the device (a master pointer, or the slave device the
// event came from: then it is its own source), the time, the button, the windows, the place
// (16.16 fixed point), the modifiers and group, and the mask of the buttons down before the event
// (a bit for each button from bit 1 on).
constexpr int kGenericEvent = 35;
constexpr int kExtensionAt = 1;
constexpr int kXiTypeAt = 8;
constexpr int kXiDeviceAt = 10;
constexpr int kXiTimeAt = 12;
constexpr int kXiDetailAt = 16;
constexpr int kXiRootAt = 20;
constexpr int kXiEventAt = 24;
constexpr int kXiChildAt = 28;
constexpr int kXiRootXAt = 36;
constexpr int kXiEventXAt = 44;
constexpr int kXiButtonsLengthAt = 52;
constexpr int kXiSourceAt = 56;
constexpr int kXiModifiersAt = 76;  // the effective ones
constexpr int kXiGroupAt = 83;      // the effective one
constexpr int kXiButtonsAt = 84;
constexpr uint16_t kXiButtonPress = 4;
constexpr uint16_t kXiButtonRelease = 5;
constexpr uint16_t kXiMotion = 6;
// A raw event (the device's, before any grab or window has a say) has its type, time and button
// where a device event has them.
constexpr uint16_t kXiRawButtonPress = 15;
constexpr uint16_t kXiRawMotion = 17;
// A focus event's detail from which on it says that the keyboard is not on the window (only the
// pointer is over it, or no window has the keyboard).
constexpr uint8_t kFocusPointer = 5;

template <class T>
T Read(const uint8_t* event, int at)
{
    T value;
    std::memcpy(&value, event + at, sizeof value);
    return value;
}

template <class T>
void Write(uint8_t* event, int at, T value)
{
    std::memcpy(event + at, &value, sizeof value);
}

// The core event the toolkit would have been given for an XInput 2 button event.
HeldKeys::CoreEvent CoreOf(const uint8_t* xi, uint8_t type)
{
    HeldKeys::CoreEvent core{};
    core[0] = type;
    core[kDetailAt] = uint8_t(Read<uint32_t>(xi, kXiDetailAt));
    Write(core.data(), kTimeAt, Read<uint32_t>(xi, kXiTimeAt));
    Write(core.data(), kRootAt, Read<uint32_t>(xi, kXiRootAt));
    Write(core.data(), kEventWindowAt, Read<uint32_t>(xi, kXiEventAt));
    Write(core.data(), kChildAt, Read<uint32_t>(xi, kXiChildAt));
    for (int i = 0; i < 2; ++i) {
        Write(core.data(), kRootXAt + 2 * i, int16_t(Read<int32_t>(xi, kXiRootXAt + 4 * i) >> 16));
        Write(core.data(), kEventXAt + 2 * i, int16_t(Read<int32_t>(xi, kXiEventXAt + 4 * i) >> 16));
    }
    uint16_t state = uint16_t((Read<uint32_t>(xi, kXiModifiersAt) & 0xff) | ((xi[kXiGroupAt] & 0x3) << 13));
    if (Read<uint16_t>(xi, kXiButtonsLengthAt) > 0)
        state |= uint16_t(((Read<uint32_t>(xi, kXiButtonsAt) >> 1) & 0x1f) << 8);
    Write(core.data(), kStateAt, state);
    core[kSameScreenAt] = 1;
    return core;
}

// Marks an event as one sent back, to go to the toolkit when it comes back.
HeldKeys::CoreEvent SentBack(HeldKeys::CoreEvent event)
{
    event[0] &= 0x7f;
    Write(event.data(), kStateAt, uint16_t(Read<uint16_t>(event.data(), kStateAt) | HeldKeys::kSentBack));
    return event;
}

bool IsMessage(const HeldKeys::CoreEvent& event) { return (event[0] & 0x7f) == XCB_CLIENT_MESSAGE; }

// When what an event tells of was made: an input event's X server time; a close's (sent back) the
// X server's time as the program heard of it.
uint32_t MadeAt(const HeldKeys::CoreEvent& event)
{
    return Read<uint32_t>(event.data(), IsMessage(event) ? kMessageTimeAt : kTimeAt);
}

// The window an event is for: a client message's, or an input event's.
uint32_t WindowOf(const HeldKeys::CoreEvent& event)
{
    return Read<uint32_t>(event.data(), IsMessage(event) ? kMessageWindowAt : kEventWindowAt);
}

// Mouse buttons 1-3 as bits, button 1 the lowest.
uint8_t ButtonBit(int button) { return button >= 1 && button <= 3 ? uint8_t(1u << (button - 1)) : 0; }
uint8_t ButtonsOf(uint16_t state) { return uint8_t((state & kButtonsInState) >> kButtonsShift); }

}  // namespace

HeldKeys::HeldKeys(uint8_t inputOpcode, Atoms atoms, Sender send, Asker ask, Stamper stamp, KeysAsker askKeys,
                   Elsewhere elsewhere)
    : inputOpcode_(inputOpcode),
      atoms_(atoms),
      send_(std::move(send)),
      ask_(std::move(ask)),
      stamp_(std::move(stamp)),
      askKeys_(std::move(askKeys)),
      elsewhere_(std::move(elsewhere))
{
}

bool HeldKeys::Filter(uint8_t* event)
{
    const int type = event[0] & 0x7f;
    const bool sent = (event[0] & 0x80) != 0;
    switch (type) {
    case XCB_KEY_PRESS:
    case XCB_KEY_RELEASE: {
        const bool kept = sent && (Read<uint16_t>(event, kStateAt) & kSentBack) ? Returned(event) : Key(event);
        if (!kept)
            NoteRepeat(event);
        return kept;
    }
    case XCB_BUTTON_PRESS:
    case XCB_BUTTON_RELEASE: {
        // Core pointer events come to a toolkit that uses no XInput 2; sent ones are another
        // client's, or ours back.
        if (sent)
            return (Read<uint16_t>(event, kStateAt) & kSentBack) && Returned(event);
        root_ = Read<uint32_t>(event, kRootAt);
        const bool released = ButtonsSaid(Read<uint16_t>(event, kStateAt), false);
        const uint8_t button = event[kDetailAt];
        if (button < 1 || button > 3) {
            if (released)
                Go();
            return false;
        }
        CoreEvent core;
        std::memcpy(core.data(), event, core.size());
        return Told(core, Match(0, type == XCB_BUTTON_PRESS ? Kind::Press : Kind::Release, button,
                                Read<uint32_t>(event, kTimeAt)));
    }
    case XCB_MOTION_NOTIFY:
    case XCB_ENTER_NOTIFY:
    case XCB_LEAVE_NOTIFY:
        if (sent)
            return false;
        if (type == XCB_LEAVE_NOTIFY && event[kCrossingModeAt] == XCB_NOTIFY_MODE_GRAB &&
            event[kDetailAt] == XCB_NOTIFY_DETAIL_ANCESTOR)
            GrabTaken(Read<uint32_t>(event, kTimeAt));
        // The buttons down as the pointer moves or crosses a window (a grab's start and end
        // included): a press a key waits for, released meanwhile, is not coming.
        if (ButtonsSaid(Read<uint16_t>(event, kStateAt), false))
            Go();
        return false;
    case XCB_FOCUS_IN:
        if (!sent && event[kDetailAt] < kFocusPointer)
            KeyboardBack();
        return false;
    case XCB_CLIENT_MESSAGE:
        return Message(event);
    case XCB_PROPERTY_NOTIFY:
        return Stamped(event);
    case kGenericEvent: {
        if (inputOpcode_ == 0 || event[kExtensionAt] != inputOpcode_)
            return false;
        const uint16_t xiType = Read<uint16_t>(event, kXiTypeAt);
        if (xiType == kXiRawButtonPress) {
            if (elsewhere_)
                elsewhere_(Read<uint32_t>(event, kXiTimeAt));
            return false;
        }
        if (xiType != kXiButtonPress && xiType != kXiButtonRelease && xiType != kXiMotion)
            return false;
        const uint16_t device = Read<uint16_t>(event, kXiDeviceAt);
        const uint16_t source = Read<uint16_t>(event, kXiSourceAt);
        if (device == source && !slaves_) {
            // The slave devices' events come: they tell of each click on the program's windows,
            // and a key's state need not.
            slaves_ = true;
            toldDown_ |= awaited_;
            awaited_ = 0;
            Go();
        }
        const uint32_t button = Read<uint32_t>(event, kXiDetailAt);
        if (xiType == kXiMotion || button < 1 || button > 3)
            return false;
        const Kind kind = xiType == kXiButtonPress ? Kind::Press : Kind::Release;
        const uint32_t time = Read<uint32_t>(event, kXiTimeAt);
        const uint32_t window = Read<uint32_t>(event, kXiEventAt);
        root_ = Read<uint32_t>(event, kXiRootAt);
        if (device == source) {
            // The slave device's own event, which no grab of the master pointer holds back: a
            // click made on the program's window, where and in the order made (the toolkit takes
            // no heed of it).
            Made made{device, kind, uint8_t(button), time, ++madeCount_, window, {}};
            for (int i = 0; i < 4; ++i)
                made.place[i] = Read<int32_t>(event, kXiRootXAt + 4 * i);
            made_.push_back(made);
            Go();
            return false;
        }
        const auto made = Match(source, kind, uint8_t(button), time);
        if (made != made_.end() && made->window == window) {
            // The X server hands a click that a grab held frozen over where the pointer stands when
            // the grab lets it go: it acts where it was made.
            for (int i = 0; i < 4; ++i)
                Write(event, kXiRootXAt + 4 * i, made->place[i]);
        }
        return Told(CoreOf(event, kind == Kind::Press ? XCB_BUTTON_PRESS : XCB_BUTTON_RELEASE), made);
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
    const uint32_t time = Read<uint32_t>(event, kTimeAt);
    root_ = Read<uint32_t>(event, kRootAt);
    ButtonsSaid(Read<uint16_t>(event, kStateAt), true);
    // The keys down as they came, whatever happens to them here.
    const uint8_t code = event[kDetailAt];
    uint8_t& letGo = letGo_[code / 8];
    const uint8_t bit = uint8_t(1u << (code % 8));
    const auto same = std::find_if(down_.begin(), down_.end(), [&](const CoreEvent& e) { return e[kDetailAt] == code; });
    if ((event[0] & 0x7f) == XCB_KEY_RELEASE) {
        if (same != down_.end())
            down_.erase(same);
        if (letGo & bit) {
            // Its release went on when the keyboard came back.
            letGo &= uint8_t(~bit);
            return true;
        }
    } else {
        letGo &= uint8_t(~bit);  // pressed again: the next release is this press's
        if (same == down_.end()) {
            CoreEvent press;
            std::memcpy(press.data(), event, press.size());
            down_.push_back(press);
        }
    }
    Held key{{}, time, madeCount_};
    std::memcpy(key.event.data(), event, key.event.size());
    // A key goes on at once unless a click made before it has not been told, or keys before it
    // still wait or are on their way back.
    if (held_.empty() && inFlight_.empty() && awaited_ == 0 && !Gated(key))
        return false;
    Hold(key);
    Go();
    return true;
}

void HeldKeys::NoteRepeat(uint8_t* event)
{
    if (!repeatsDetectable_)
        return;
    const uint8_t code = event[kDetailAt];
    uint8_t& down = toolkitDown_[code / 8];
    const uint8_t bit = uint8_t(1u << (code % 8));
    if ((event[0] & 0x7f) == XCB_KEY_RELEASE) {
        down &= uint8_t(~bit);
        return;
    }
    // No release came between: the X server repeats the key held down.
    if (down & bit)
        Write(event, kStateAt, uint16_t(Read<uint16_t>(event, kStateAt) | kRepeated));
    down |= bit;
}

void HeldKeys::Hold(const Held& held)
{
    const bool close = IsMessage(held.event);
    const uint32_t time = close ? held.time : MadeAt(held.event);
    auto at = held_.end();
    while (at != held_.begin()) {
        const Held& before = *std::prev(at);
        if (IsMessage(before.event) == close)
            break;
        const bool ahead = close ? time != 0 && !MadeBy(MadeAt(before.event), time)
                                 : before.time == 0 || MadeBy(time, before.time);
        if (!ahead)
            break;
        --at;
    }
    held_.insert(at, held);
}

bool HeldKeys::Stamped(const uint8_t* event)
{
    if (atoms_.mark == 0 || Read<uint32_t>(event, kPropertyAtomAt) != atoms_.mark)
        return false;
    // The property goes as soon as it was changed: that notice answers nothing.
    if (event[kPropertyStateAt] != XCB_PROPERTY_NEW_VALUE)
        return true;
    // The X server's time asked for the first close held on the window that has none yet.
    const uint32_t window = Read<uint32_t>(event, kPropertyWindowAt);
    const auto close = std::find_if(held_.begin(), held_.end(), [&](const Held& h) {
        return IsMessage(h.event) && h.time == 0 && WindowOf(h.event) == window;
    });
    if (close != held_.end()) {
        close->time = Read<uint32_t>(event, kPropertyTimeAt);
        // It goes on with that time: the one to weigh it by as it comes back.
        Write(close->event.data(), kMessageTimeAt, close->time);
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
        const uint8_t code = (*press)[kDetailAt];
        if ((*keys)[code / 8] & (1u << (code % 8))) {
            ++press;
            continue;
        }
        Held release{*press, 0, madeCount_};
        release.event[0] = XCB_KEY_RELEASE;
        letGo_[code / 8] |= uint8_t(1u << (code % 8));
        after = Read<uint32_t>(press->data(), kTimeAt) + 1;
        Write(release.event.data(), kTimeAt, *after);
        held_.push_back(release);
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
    const uint32_t type = Read<uint32_t>(event, kMessageTypeAt);
    if (atoms_.mark != 0 && type == atoms_.mark) {
        if (event[0] & 0x80)
            MarkReturned();
        return (event[0] & 0x80) != 0;
    }
    if (atoms_.protocols == 0 || type != atoms_.protocols || Read<uint32_t>(event, kMessageDataAt) != atoms_.deleteWindow)
        return false;
    // The window manager's close, which comes as a sent event: ours back (as it was sent), or the
    // manager's, which waits behind the keys that reached the program before it and the clicks seen
    // made before it came (its time is the manager's, which need not be the user's action's).
    Held close{{}, 0, madeCount_};
    std::memcpy(close.event.data(), event, close.event.size());
    close.event[0] &= 0x7f;
    if (CameBack(close.event)) {
        // Back, with the X server's time as the program heard of it. Keys and clicks made before
        // that came meanwhile (a window manager that froze the keyboard with a click hands the keys
        // typed after it over as it lets the click go, after its close) go first: it goes back
        // behind them again.
        close.time = MadeAt(close.event);
        const auto madeBefore = [&](const CoreEvent& e) { return !IsMessage(e) && MadeBy(MadeAt(e), close.time); };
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
    const uint32_t time = Read<uint32_t>(core.data(), kTimeAt);
    const uint8_t button = ButtonBit(core[kDetailAt]);
    if (core[0] == XCB_BUTTON_PRESS) {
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
    // Behind what is on its way back and was made before it, a close the program heard of before
    // it too (made later, it stays behind this click, which goes on now).
    const bool behind = std::any_of(inFlight_.begin(), inFlight_.end(),
                                    [&](const CoreEvent& e) { return MadeBy(MadeAt(e), time); });
    const bool sentBack = behind && Send(SentBack(core));
    Go();
    return sentBack;
}

bool HeldKeys::CameBack(const CoreEvent& back)
{
    const auto same = std::find_if(inFlight_.begin(), inFlight_.end(), [&](const CoreEvent& e) {
        return e[0] == back[0] && e[1] == back[1] && std::equal(e.begin() + 4, e.end(), back.begin() + 4);
    });
    if (same == inFlight_.end())
        return false;
    inFlight_.erase(inFlight_.begin(), same + 1);
    return true;
}

bool HeldKeys::Returned(uint8_t* event)
{
    // Back as it was sent (the X server sets the sent flag and the sequence number).
    CoreEvent back;
    std::memcpy(back.data(), event, back.size());
    back[0] &= 0x7f;
    CameBack(back);
    Write(event, kStateAt, uint16_t(Read<uint16_t>(event, kStateAt) & ~kSentBack));
    return false;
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
            return IsMessage(e) && !MadeBy(MadeAt(held.event), MadeAt(e));
        });
    };
    while (!held_.empty() && awaited_ == 0 && !Gated(held_.front()) && ready(held_.front())) {
        const CoreEvent& first = held_.front().event;
        const CoreEvent next = IsMessage(first) ? first : SentBack(first);
        held_.pop_front();
        Send(next);  // a key typed in a window closed since goes with it
    }
    if (held_.empty() || !mayAsk || mark_ || (awaited_ == 0 && !Gated(held_.front())))
        return;  // nothing waits for a click
    if (ask_(root_))
        return;  // a click made before it is on its way (or the user still holds the button)
    CoreEvent mark{};
    mark[0] = XCB_CLIENT_MESSAGE;
    mark[1] = 32;
    Write(mark.data(), kMessageWindowAt, WindowOf(held_.front().event));
    Write(mark.data(), kMessageTypeAt, atoms_.mark);
    if (atoms_.mark != 0 && Send(mark)) {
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
    if (!send_(WindowOf(event), event))
        return false;
    if (!IsMessage(event) || Read<uint32_t>(event.data(), kMessageTypeAt) != atoms_.mark)
        inFlight_.push_back(event);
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
              [this](uint32_t window) { return Stamp(window); }, [this] { return KeysDown(); }, notes_.elsewhere)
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
        const uint8_t kind = event[0] & 0x7f;
        if (kind == kGenericEvent && input_.opcode != 0 && event[kExtensionAt] == input_.opcode && !watches_.empty()) {
            const uint16_t xiType = Read<uint16_t>(event, kXiTypeAt);
            if (xiType == kXiRawMotion || xiType == kXiRawButtonPress)
                PointerMoved();
        }
        if ((kind == XCB_KEY_PRESS || kind == XCB_KEY_RELEASE) && notes_.keyArrived) {
            // Once, as the X server first hands it over: not again as it comes back held.
            const auto* key = reinterpret_cast<const xcb_key_press_event_t*>(event);
            if (!((event[0] & 0x80) && (key->state & HeldKeys::kSentBack)))
                notes_.keyArrived(kind == XCB_KEY_PRESS, key->detail, key->time);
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
