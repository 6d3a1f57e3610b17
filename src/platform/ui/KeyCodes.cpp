#include "platform/ui/KeyCodes.h"

#include "platform/runtime/CodePage.h"
#include "platform/runtime/FreshStart.h"
#include "platform/ui/HeldKeys.h"

#include <QKeyEvent>
#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace platform {

namespace {

struct KeyPair {
    int qt;
    int16_t vk;
};

// Keys that are the same wherever they come from.
constexpr KeyPair kFixedKeys[] = {
    {Qt::Key_Backspace, Vk::Back},     {Qt::Key_Tab, Vk::Tab},
    {Qt::Key_Backtab, Vk::Tab},        {Qt::Key_Clear, Vk::Clear},
    {Qt::Key_Return, Vk::Return},      {Qt::Key_Enter, Vk::Return},
    {Qt::Key_Shift, Vk::Shift},        {Qt::Key_Control, Vk::Control},
    {Qt::Key_Alt, Vk::Menu},           {Qt::Key_AltGr, Vk::Menu},
    {Qt::Key_Pause, Vk::Pause},        {Qt::Key_CapsLock, Vk::Capital},
    {Qt::Key_Escape, Vk::Escape},      {Qt::Key_Space, Vk::Space},
    {Qt::Key_PageUp, Vk::Prior},       {Qt::Key_PageDown, Vk::Next},
    {Qt::Key_End, Vk::End},            {Qt::Key_Home, Vk::Home},
    {Qt::Key_Left, Vk::Left},          {Qt::Key_Up, Vk::Up},
    {Qt::Key_Right, Vk::Right},        {Qt::Key_Down, Vk::Down},
    {Qt::Key_Print, Vk::Snapshot},     {Qt::Key_Insert, Vk::Insert},
    {Qt::Key_Delete, Vk::Delete},      {Qt::Key_Help, Vk::Help},
    {Qt::Key_Meta, Vk::LWin},          {Qt::Key_Super_L, Vk::LWin},
    {Qt::Key_Super_R, Vk::RWin},       {Qt::Key_Menu, Vk::Apps},
    {Qt::Key_NumLock, Vk::NumLock},    {Qt::Key_ScrollLock, Vk::Scroll},
    {Qt::Key_Kanji, Vk::Kanji},        {Qt::Key_Henkan, Vk::Convert},
    {Qt::Key_Muhenkan, Vk::NonConvert}, {Qt::Key_Zenkaku_Hankaku, Vk::OemAuto},
    {Qt::Key_Zenkaku, Vk::OemAuto},    {Qt::Key_Hankaku, Vk::OemAuto},
    {Qt::Key_Hiragana_Katakana, Vk::OemCopy}, {Qt::Key_Hiragana, Vk::OemCopy},
    {Qt::Key_Katakana, Vk::OemCopy},   {Qt::Key_Eisu_toggle, Vk::OemAttn},
    {Qt::Key_Eisu_Shift, Vk::OemAttn},
};

// Keys of the main block by the character they carry, laid out as on the Japanese keyboard:
// each key gives the same code shifted or not.
constexpr KeyPair kOemKeys[] = {
    {Qt::Key_Colon, Vk::Oem1},          {Qt::Key_Asterisk, Vk::Oem1},
    {Qt::Key_Semicolon, Vk::OemPlus},   {Qt::Key_Plus, Vk::OemPlus},
    {Qt::Key_Comma, Vk::OemComma},      {Qt::Key_Less, Vk::OemComma},
    {Qt::Key_Minus, Vk::OemMinus},      {Qt::Key_Equal, Vk::OemMinus},
    {Qt::Key_Period, Vk::OemPeriod},    {Qt::Key_Greater, Vk::OemPeriod},
    {Qt::Key_Slash, Vk::Oem2},          {Qt::Key_Question, Vk::Oem2},
    {Qt::Key_At, Vk::Oem3},             {Qt::Key_QuoteLeft, Vk::Oem3},
    {Qt::Key_BracketLeft, Vk::Oem4},    {Qt::Key_BraceLeft, Vk::Oem4},
    {Qt::Key_yen, Vk::Oem5},            {Qt::Key_Bar, Vk::Oem5},
    // The Japanese layout types a backslash with the yen key and with the ro key: both are the yen
    // key's (the ro key is its own only with Shift, as "_"), and so is the US layout's.
    {Qt::Key_Backslash, Vk::Oem5},
    {Qt::Key_BracketRight, Vk::Oem6},   {Qt::Key_BraceRight, Vk::Oem6},
    {Qt::Key_AsciiCircum, Vk::Oem7},    {Qt::Key_AsciiTilde, Vk::Oem7},
    {Qt::Key_Underscore, Vk::Oem102},
    // The shifted digits of the Japanese keyboard.
    {Qt::Key_Exclam, Vk::Key0 + 1},     {Qt::Key_QuoteDbl, Vk::Key0 + 2},
    {Qt::Key_NumberSign, Vk::Key0 + 3}, {Qt::Key_Dollar, Vk::Key0 + 4},
    {Qt::Key_Percent, Vk::Key0 + 5},    {Qt::Key_Ampersand, Vk::Key0 + 6},
    {Qt::Key_Apostrophe, Vk::Key0 + 7}, {Qt::Key_ParenLeft, Vk::Key0 + 8},
    {Qt::Key_ParenRight, Vk::Key0 + 9},
};

// Keys of the numeric keypad.
constexpr KeyPair kPadKeys[] = {
    {Qt::Key_Asterisk, Vk::Multiply}, {Qt::Key_Plus, Vk::Add},
    {Qt::Key_Comma, Vk::Separator},   {Qt::Key_Minus, Vk::Subtract},
    {Qt::Key_Period, Vk::Decimal},    {Qt::Key_Slash, Vk::Divide},
    {Qt::Key_Equal, Vk::OemNecEqual}, {Qt::Key_Enter, Vk::Return},
    {Qt::Key_Return, Vk::Return},
};

int16_t Lookup(const KeyPair* begin, const KeyPair* end, int key)
{
    for (const KeyPair* p = begin; p != end; ++p)
        if (p->qt == key)
            return p->vk;
    return 0;
}

// A key held down, as its press was: kept for its repeats and its release.
struct PressedKey {
    uint32_t key;
    int16_t code;
    int16_t shift;
};
// The keys held down, one entry for each physical key: at most one for each X key code, and one
// for each code of the keys that carry none. A key's entry goes with its release.
std::vector<PressedKey> g_pressed;
const FreshStart freshPressed(g_pressed);

// What tells one release from another of the same key: a release asked of again (the program's
// filters and the control it goes to each ask) is the same event, a later one carries a later
// time of the X server, or comes after another key's press.
struct ReleaseSeen {
    int key;
    Qt::KeyboardModifiers modifiers;
    quint32 scan;
    quint32 nativeModifiers;
    quint64 time;
    bool operator==(const ReleaseSeen&) const = default;
};
ReleaseSeen SeenOf(const QKeyEvent& event)
{
    return {event.key(), event.modifiers(), event.nativeScanCode(), event.nativeModifiers(), event.timestamp()};
}
// The last release given, and what it was given as, until the next press.
std::optional<std::pair<ReleaseSeen, KeyStroke>> g_lastRelease;
const FreshStart freshLastRelease(g_lastRelease);

bool Repeats(const QKeyEvent& event)
{
    if (!detail::RepeatsDetectable())
        return event.isAutoRepeat();
    return event.type() == QEvent::KeyPress && (event.nativeModifiers() & detail::HeldKeys::kRepeated);
}

}  // namespace

KeyStroke StrokeOf(const QKeyEvent& event)
{
    const int16_t held = ShiftMaskOf(event.modifiers());
    KeyStroke stroke{VirtualKeyOf(event), KeyShiftMaskOf(event), event.nativeScanCode(), Repeats(event), held};
    if (stroke.Key == 0)
        stroke.Key = KeyOfCode(stroke.Code);
    if (stroke.Code == 0 && event.nativeScanCode() == 0)
        return stroke;
    const bool press = event.type() == QEvent::KeyPress;
    if (!press && !stroke.Repeats && g_lastRelease && g_lastRelease->first == SeenOf(event))
        return g_lastRelease->second;
    const auto same = std::find_if(g_pressed.begin(), g_pressed.end(),
                                   [&](const PressedKey& k) { return k.key == stroke.Key; });
    if (press)
        g_lastRelease.reset();
    if (press && !(stroke.Repeats && same != g_pressed.end())) {
        // A key pressed (or repeated, its press gone elsewhere): it is what it types now, until it
        // is let go.
        const PressedKey pressed{stroke.Key, stroke.Code, stroke.Shift};
        if (same == g_pressed.end())
            g_pressed.push_back(pressed);
        else
            *same = pressed;
        return stroke;
    }
    if (same != g_pressed.end()) {
        stroke.Code = same->code;
        stroke.Shift = same->shift;
    }
    // A key let go (not the toolkit's release paired with a repeat): its press is over. One whose
    // press went elsewhere is what it types now.
    if (!press && !stroke.Repeats) {
        if (same != g_pressed.end())
            g_pressed.erase(same);
        g_lastRelease.emplace(SeenOf(event), stroke);
    }
    return stroke;
}

int16_t VirtualKeyOf(const QKeyEvent& event)
{
    const int key = event.key();
    if (event.modifiers() & Qt::KeypadModifier) {
        if (key >= Qt::Key_0 && key <= Qt::Key_9)
            return static_cast<int16_t>(Vk::Numpad0 + (key - Qt::Key_0));
        if (const int16_t vk = Lookup(std::begin(kPadKeys), std::end(kPadKeys), key))
            return vk;
    }
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return static_cast<int16_t>(Vk::KeyA + (key - Qt::Key_A));
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return static_cast<int16_t>(Vk::Key0 + (key - Qt::Key_0));
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return static_cast<int16_t>(Vk::F1 + (key - Qt::Key_F1));
    if (const int16_t vk = Lookup(std::begin(kFixedKeys), std::end(kFixedKeys), key))
        return vk;
    if (const int16_t vk = Lookup(std::begin(kOemKeys), std::end(kOemKeys), key))
        return vk;
    return 0;
}

int16_t KeyShiftMaskOf(const QKeyEvent& event)
{
    // The symbols that the Japanese keyboard types with Shift, and those it types without.
    static constexpr int kShifted[] = {
        Qt::Key_Asterisk, Qt::Key_Plus,       Qt::Key_Less,     Qt::Key_Equal,      Qt::Key_Greater,
        Qt::Key_Question, Qt::Key_QuoteLeft,  Qt::Key_BraceLeft, Qt::Key_Bar,       Qt::Key_BraceRight,
        Qt::Key_AsciiTilde, Qt::Key_Underscore, Qt::Key_Exclam, Qt::Key_QuoteDbl,  Qt::Key_NumberSign,
        Qt::Key_Dollar,   Qt::Key_Percent,    Qt::Key_Ampersand, Qt::Key_Apostrophe, Qt::Key_ParenLeft,
        Qt::Key_ParenRight,
    };
    static constexpr int kUnshifted[] = {
        Qt::Key_Colon, Qt::Key_Semicolon, Qt::Key_Comma, Qt::Key_Minus, Qt::Key_Period, Qt::Key_Slash,
        Qt::Key_At,    Qt::Key_BracketLeft, Qt::Key_BracketRight, Qt::Key_AsciiCircum,
    };
    int16_t mask = ShiftMaskOf(event.modifiers());
    if (event.modifiers() & Qt::KeypadModifier)
        return mask;
    const int key = event.key();
    for (int k : kShifted)
        if (k == key)
            return int16_t(mask | ShiftKeyMask);
    for (int k : kUnshifted)
        if (k == key)
            return int16_t(mask & ~ShiftKeyMask);
    return mask;
}

int16_t ShiftMaskOf(int qtModifiers)
{
    int16_t mask = 0;
    if (qtModifiers & Qt::ShiftModifier)
        mask |= ShiftKeyMask;
    if (qtModifiers & Qt::ControlModifier)
        mask |= CtrlKeyMask;
    if (qtModifiers & Qt::AltModifier)
        mask |= AltKeyMask;
    return mask;
}

int QtModifiersOfShiftMask(int16_t shift)
{
    int m = Qt::NoModifier;
    if (shift & ShiftKeyMask)
        m |= Qt::ShiftModifier;
    if (shift & CtrlKeyMask)
        m |= Qt::ControlModifier;
    if (shift & AltKeyMask)
        m |= Qt::AltModifier;
    return m;
}

int QtKeyOfVirtualKey(int16_t vk)
{
    if (vk >= Vk::KeyA && vk < Vk::KeyA + 26)
        return Qt::Key_A + (vk - Vk::KeyA);
    if (vk >= Vk::Key0 && vk < Vk::Key0 + 10)
        return Qt::Key_0 + (vk - Vk::Key0);
    if (vk >= Vk::Numpad0 && vk < Vk::Numpad0 + 10)
        return Qt::Key_0 + (vk - Vk::Numpad0);
    if (vk >= Vk::F1 && vk < Vk::F1 + 24)
        return Qt::Key_F1 + (vk - Vk::F1);
    for (const KeyPair& p : kFixedKeys)
        if (p.vk == vk)
            return p.qt;
    for (const KeyPair& p : kPadKeys)
        if (p.vk == vk)
            return p.qt;
    for (const KeyPair& p : kOemKeys)
        if (p.vk == vk)
            return p.qt;
    return 0;
}

int16_t KeyAsciiOf(const QKeyEvent& e)
{
    const Qt::KeyboardModifiers mods = e.modifiers();
    if (mods & Qt::AltModifier)
        return 0;
    const bool ctrl = mods & Qt::ControlModifier;
    switch (e.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return ctrl ? 10 : 13;
    case Qt::Key_Backspace:
        return ctrl ? 127 : 8;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return ctrl ? 0 : 9;
    case Qt::Key_Escape:
        return 27;
    default:
        break;
    }
    if (ctrl) {
        if (e.key() >= Qt::Key_A && e.key() <= Qt::Key_Z)
            return static_cast<int16_t>(e.key() - Qt::Key_A + 1);
        return 0;
    }
    const QString text = e.text();
    if (text.isEmpty())
        return 0;
    const QChar c = text.at(0);
    if (c.unicode() < 32 || c.unicode() == 127)
        return 0;
    return Asc(text.left(c.isHighSurrogate() ? 2 : 1));
}


}  // namespace platform
