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
#include <memory>
#include <xcb/xcb.h>

namespace platform::detail {

namespace {

// Core events: the key and pointer events share one layout, with the button (or key) in the
// detail byte and the keyboard and button state at byte 28.
constexpr int kDetailAt = 1;
constexpr int kStateAt = 28;
constexpr int kEventWindowAt = 12;
// Mouse buttons 1-3 in a core state.
constexpr uint16_t kButtonsInState = 0x0700;
constexpr int kButtonsShift = 8;

// XInput 2 device events, as the X library hands them over (the full sequence number inserted
// after the first 32 bytes): the event type, the button, and the mask of the buttons down before
// the event, a bit for each button from bit 1 on.
constexpr int kGenericEvent = 35;
constexpr int kExtensionAt = 1;
constexpr int kXiTypeAt = 8;
constexpr int kXiDetailAt = 16;
constexpr int kXiButtonsLengthAt = 52;
constexpr int kXiButtonsAt = 84;
constexpr uint16_t kXiButtonPress = 4;
constexpr uint16_t kXiButtonRelease = 5;
constexpr uint16_t kXiMotion = 6;

template <class T>
T Read(const uint8_t* event, int at)
{
    T value;
    std::memcpy(&value, event + at, sizeof value);
    return value;
}

uint8_t ButtonBit(int button) { return button >= 1 && button <= 3 ? uint8_t(1u << (button - 1)) : 0; }

uint8_t ButtonsOfState(uint16_t state) { return uint8_t((state & kButtonsInState) >> kButtonsShift); }

}  // namespace

HeldKeys::HeldKeys(uint8_t inputOpcode, Sender send) : inputOpcode_(inputOpcode), send_(std::move(send)) {}

bool HeldKeys::Filter(uint8_t* event)
{
    const int type = event[0] & 0x7f;
    switch (type) {
    case XCB_KEY_PRESS:
    case XCB_KEY_RELEASE:
        return FilterKey(event);
    case XCB_BUTTON_PRESS:
    case XCB_BUTTON_RELEASE:
        Pointer(event[kDetailAt], type == XCB_BUTTON_PRESS, ButtonsOfState(Read<uint16_t>(event, kStateAt)));
        return false;
    case XCB_MOTION_NOTIFY:
        Pointer(0, false, ButtonsOfState(Read<uint16_t>(event, kStateAt)));
        return false;
    case kGenericEvent: {
        if (inputOpcode_ == 0 || event[kExtensionAt] != inputOpcode_)
            return false;
        const uint16_t xiType = Read<uint16_t>(event, kXiTypeAt);
        if (xiType != kXiButtonPress && xiType != kXiButtonRelease && xiType != kXiMotion)
            return false;
        const uint8_t down = Read<uint16_t>(event, kXiButtonsLengthAt) > 0
                                 ? uint8_t((Read<uint32_t>(event, kXiButtonsAt) >> 1) & 0x7)
                                 : 0;
        const int button = xiType == kXiMotion ? 0 : int(Read<uint32_t>(event, kXiDetailAt));
        Pointer(button, xiType == kXiButtonPress, down);
        return false;
    }
    default:
        return false;
    }
}

bool HeldKeys::FilterKey(uint8_t* event)
{
    uint16_t state = Read<uint16_t>(event, kStateAt);
    if ((state & kSentBack) && (event[0] & 0x80)) {
        // A held key back from the X server: it goes on as it was typed.
        state &= uint16_t(~kSentBack);
        std::memcpy(event + kStateAt, &state, sizeof state);
        if (inFlight_ > 0)
            --inFlight_;
        return false;
    }
    // The buttons the key says are down: one said up has been released, wherever it was pressed.
    const uint8_t down = ButtonsOfState(state);
    told_ &= down;
    awaited_ &= down;
    pressed_ &= down;
    // A button said down whose press the program has not been told: the press is on its way (or
    // went to another window); the key waits for it.
    if (!Holding() && (down & ~told_))
        awaited_ = uint8_t(down & ~told_);
    if (!Holding() && held_.empty() && inFlight_ == 0)
        return false;
    CoreEvent copy;
    std::memcpy(copy.data(), event, copy.size());
    held_.push_back(copy);
    if (!Holding())
        SendHeld();
    return true;
}

void HeldKeys::Pointer(int button, bool press, uint8_t downBefore)
{
    const uint8_t bit = ButtonBit(button);
    // A button not down before this event, other than the one it presses, was released
    // wherever it was pressed; so was one that was down and this event releases.
    told_ &= downBefore;
    awaited_ &= uint8_t(downBefore | (press ? bit : 0));
    pressed_ &= downBefore;
    if (press) {
        told_ |= bit;
        if (awaited_ & bit) {
            awaited_ &= uint8_t(~bit);
            pressed_ |= bit;
        }
    } else {
        told_ &= uint8_t(~bit);
        pressed_ &= uint8_t(~bit);
    }
    // The keys go on after this event, which the toolkit handles before they come back.
    if (!Holding() && !held_.empty())
        SendHeld();
}

void HeldKeys::SendHeld()
{
    for (CoreEvent& held : held_) {
        // Sent back as the key it was, with the buttons as they are now.
        uint16_t state = Read<uint16_t>(held.data(), kStateAt);
        state = uint16_t((state & ~kButtonsInState) | (uint16_t(told_) << kButtonsShift) | kSentBack);
        std::memcpy(held.data() + kStateAt, &state, sizeof state);
        held[0] &= 0x7f;
        if (send_(held))
            ++inFlight_;
    }
    held_.clear();
}

namespace {

// The program's connection to the X server: its events, and the way back for held keys.
class HeldKeysFilter final : public QObject, public QAbstractNativeEventFilter {
public:
    HeldKeysFilter(xcb_connection_t* connection, std::function<void(uint32_t)> arrived)
        : connection_(connection),
          arrived_(std::move(arrived)),
          keys_(InputOpcode(connection), [this](const HeldKeys::CoreEvent& e) { return Send(e); })
    {
        // Ends with the application object, as the connection does.
        setParent(QCoreApplication::instance());
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~HeldKeysFilter() override
    {
        if (QCoreApplication::instance())
            QCoreApplication::instance()->removeNativeEventFilter(this);
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        auto* event = static_cast<uint8_t*>(message);
        const uint8_t kind = event[0] & 0x7f;
        if ((kind == XCB_KEY_PRESS || kind == XCB_KEY_RELEASE) && arrived_)
            arrived_(reinterpret_cast<const xcb_key_press_event_t*>(event)->time);
        return keys_.Filter(event);
    }

private:
    static uint8_t InputOpcode(xcb_connection_t* connection)
    {
        static const char kName[] = "XInputExtension";
        const auto cookie = xcb_query_extension(connection, sizeof kName - 1, kName);
        xcb_query_extension_reply_t* reply = xcb_query_extension_reply(connection, cookie, nullptr);
        const uint8_t opcode = reply && reply->present ? reply->major_opcode : 0;
        std::free(reply);
        return opcode;
    }

    bool Send(const HeldKeys::CoreEvent& event)
    {
        // To the window the key was typed in; with no event mask the X server gives it to the
        // client that made the window: this program. A key typed in a window closed since goes
        // with it.
        xcb_window_t window = 0;
        std::memcpy(&window, event.data() + kEventWindowAt, sizeof window);
        const QWindowList windows = QGuiApplication::allWindows();
        if (std::none_of(windows.begin(), windows.end(), [window](const QWindow* w) {
                return w->handle() && w->winId() == window;
            }))
            return false;
        xcb_send_event(connection_, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(event.data()));
        xcb_flush(connection_);
        return true;
    }

    xcb_connection_t* connection_;
    std::function<void(uint32_t)> arrived_;
    HeldKeys keys_;
};

}  // namespace

void InstallHeldKeys(std::function<void(uint32_t time)> arrived)
{
    // Kept across fresh starts: installed once on the application's connection.
    static bool installed = false;
    if (installed || !QCoreApplication::instance() || QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return;
    installed = true;
    new HeldKeysFilter(x11->connection(), std::move(arrived));
}

}  // namespace platform::detail
