// Qt key events turned into the virtual-key codes of the Japanese keyboard, and a key known as its
// press was until it is let go.
#include <QKeyEvent>
#include <gtest/gtest.h>
#include <vector>

#include "platform/ui/KeyCodes.h"

using namespace platform;

TEST(KeyCodes, VirtualKeysOfTheJapaneseKeyboard)
{
    struct Case {
        int key;
        Qt::KeyboardModifiers mods;
        int16_t vk;
    } cases[] = {
        {Qt::Key_A, Qt::NoModifier, 65},          {Qt::Key_A, Qt::ShiftModifier, 65},
        {Qt::Key_7, Qt::NoModifier, 55},          {Qt::Key_Apostrophe, Qt::ShiftModifier, 55},
        {Qt::Key_7, Qt::KeypadModifier, 103},     {Qt::Key_Plus, Qt::KeypadModifier, 107},
        {Qt::Key_Minus, Qt::KeypadModifier, 109}, {Qt::Key_Asterisk, Qt::KeypadModifier, 106},
        {Qt::Key_Slash, Qt::KeypadModifier, 111}, {Qt::Key_Period, Qt::KeypadModifier, 110},
        {Qt::Key_Equal, Qt::KeypadModifier, 146}, {Qt::Key_Enter, Qt::KeypadModifier, 13},
        {Qt::Key_Colon, Qt::NoModifier, 186},     {Qt::Key_Asterisk, Qt::ShiftModifier, 186},
        {Qt::Key_Semicolon, Qt::NoModifier, 187}, {Qt::Key_Plus, Qt::ShiftModifier, 187},
        {Qt::Key_Comma, Qt::NoModifier, 188},     {Qt::Key_Minus, Qt::NoModifier, 189},
        {Qt::Key_Equal, Qt::ShiftModifier, 189},  {Qt::Key_At, Qt::NoModifier, 192},
        {Qt::Key_yen, Qt::NoModifier, 220},       {Qt::Key_Bar, Qt::ShiftModifier, 220},
        {Qt::Key_Backslash, Qt::NoModifier, 220},
        {Qt::Key_AsciiCircum, Qt::NoModifier, 222}, {Qt::Key_Underscore, Qt::ShiftModifier, 226},
        {Qt::Key_F1, Qt::NoModifier, 112},        {Qt::Key_F12, Qt::NoModifier, 123},
        {Qt::Key_Menu, Qt::NoModifier, 93},       {Qt::Key_Alt, Qt::AltModifier, 18},
        {Qt::Key_Henkan, Qt::NoModifier, 28},     {Qt::Key_Muhenkan, Qt::NoModifier, 29},
        {Qt::Key_Zenkaku_Hankaku, Qt::NoModifier, 243}, {Qt::Key_PageDown, Qt::NoModifier, 34},
    };
    for (const Case& c : cases) {
        QKeyEvent e(QEvent::KeyPress, c.key, c.mods);
        EXPECT_EQ(VirtualKeyOf(e), c.vk) << std::hex << c.key;
    }
}

// A backslash is the yen key's, whichever key types it: on the Japanese layout both the yen key and
// the ro key beside the right Shift do, on the US layout the key above Return. So the commands of
// the yen key ("\", integer division) are the backslash's everywhere; the ro key keeps its own
// code with Shift, where it types "_".
TEST(KeyCodes, ABackslashIsTheYenKeysWhicheverKeyTypesIt)
{
    const struct {
        quint32 scan;  // the X key code
        int key;
        Qt::KeyboardModifiers mods;
        int16_t vk;
    } cases[] = {
        {97, Qt::Key_Backslash, Qt::NoModifier, 220},      // jp: the ro key
        {97, Qt::Key_Underscore, Qt::ShiftModifier, 226},  // jp: the ro key with Shift
        {132, Qt::Key_Backslash, Qt::NoModifier, 220},     // jp: the yen key
        {51, Qt::Key_Backslash, Qt::NoModifier, 220},      // us
    };
    for (const auto& c : cases) {
        QKeyEvent e(QEvent::KeyPress, c.key, c.mods, c.scan, 0, 0);
        EXPECT_EQ(VirtualKeyOf(e), c.vk) << "X key code " << c.scan;
    }
}

TEST(KeyCodes, ShiftMaskAndBack)
{
    EXPECT_EQ(ShiftMaskOf(Qt::ShiftModifier | Qt::AltModifier), 5);
    EXPECT_EQ(ShiftMaskOf(Qt::ControlModifier | Qt::KeypadModifier), 2);
    EXPECT_EQ(QtModifiersOfShiftMask(3), int(Qt::ShiftModifier | Qt::ControlModifier));
    EXPECT_EQ(QtKeyOfVirtualKey(Vk::Down), int(Qt::Key_Down));
    EXPECT_EQ(QtKeyOfVirtualKey(Vk::KeyA + 2), int(Qt::Key_C));
}

// A key is one key from its press to its release: the toolkit names it by what it types now, but
// its repeats and its release carry its press's code and shift mask, known by the X key code the
// events share; what is held as each event comes is its own (Held). A release ends the key: a later
// release whose press went elsewhere is what it types now. Each row: events of the keyboard in
// order, and the key the program is given for each.
TEST(KeyCodes, AKeyIsWhatItsPressWas)
{
    struct Event {
        QEvent::Type type;
        int key;
        Qt::KeyboardModifiers mods;
        quint32 scan;  // the X key code; 0 for an event that carries none
        bool autoRepeat;
        KeyStroke given;
        quint64 time = 0;  // the X server's time
    };
    const QEvent::Type down = QEvent::KeyPress, up = QEvent::KeyRelease;
    const Qt::KeyboardModifiers none = Qt::NoModifier, shift = Qt::ShiftModifier, ctrl = Qt::ControlModifier;
    const struct {
        const char* what;
        std::vector<Event> events;
    } rows[] = {
        {"Shift+= (\"+\"), Shift let go, repeated and let go as \"=\"; asked again; then = alone",
         {{down, Qt::Key_Plus, shift, 21, false, {187, 1, 21, false, 1}},
          {down, Qt::Key_Equal, none, 21, true, {187, 1, 21, true, 0}},
          {up, Qt::Key_Equal, none, 21, false, {187, 1, 21, false, 0}},
          {up, Qt::Key_Equal, none, 21, false, {187, 1, 21, false, 0}},
          {down, Qt::Key_Equal, none, 21, false, {189, 1, 21, false, 0}},
          {up, Qt::Key_Equal, none, 21, false, {189, 1, 21, false, 0}}}},
        {"Shift+8 (\"*\"), let go as \"8\"; 8 alone is 8",
         {{down, Qt::Key_Asterisk, shift, 17, false, {186, 1, 17, false, 1}},
          {up, Qt::Key_8, none, 17, false, {186, 1, 17, false, 0}},
          {down, Qt::Key_8, none, 17, false, {56, 0, 17, false, 0}}}},
        {"Shift+6 (\"^\") repeated where the toolkit guesses repeats: a release and a press, both marked",
         {{down, Qt::Key_AsciiCircum, shift, 15, false, {222, 0, 15, false, 1}},
          {up, Qt::Key_6, none, 15, true, {222, 0, 15, true, 0}},
          {down, Qt::Key_6, none, 15, true, {222, 0, 15, true, 0}},
          {up, Qt::Key_6, none, 15, false, {222, 0, 15, false, 0}}}},
        {"Ctrl+0 repeated, Ctrl let go, repeated: the repeats are Ctrl+0, held with Ctrl and then without",
         {{down, Qt::Key_0, ctrl, 19, false, {48, 2, 19, false, 2}},
          {down, Qt::Key_0, ctrl, 19, true, {48, 2, 19, true, 2}},
          {down, Qt::Key_0, none, 19, true, {48, 2, 19, true, 0}},
          {up, Qt::Key_0, none, 19, false, {48, 2, 19, false, 0}}}},
        {"a release whose press went elsewhere, and a repeat of a key let go: each what it is now",
         {{up, Qt::Key_Colon, shift, 47, false, {186, 0, 47, false, 1}},
          {down, Qt::Key_Semicolon, none, 47, true, {187, 0, 47, true, 0}}}},
        {"Shift+8 pressed and let go here, then 8 pressed in another window and let go here: 8",
         {{down, Qt::Key_Asterisk, shift, 17, false, {186, 1, 17, false, 1}, 100},
          {up, Qt::Key_Asterisk, shift, 17, false, {186, 1, 17, false, 1}, 140},
          {up, Qt::Key_Asterisk, shift, 17, false, {186, 1, 17, false, 1}, 140},
          {up, Qt::Key_8, none, 17, false, {56, 0, 17, false, 0}, 900}}},
        {"Return and the pad's Enter: one code, two keys",
         {{down, Qt::Key_Return, none, 36, false, {13, 0, 36, false, 0}},
          {down, Qt::Key_Enter, Qt::KeypadModifier, 104, false, {13, 0, 104, false, 0}},
          {up, Qt::Key_Return, none, 36, false, {13, 0, 36, false, 0}}}},
        {"events without an X key code are known by their code",
         {{down, Qt::Key_Plus, shift, 0, false, {187, 1, KeyOfCode(187), false, 1}},
          {up, Qt::Key_Equal, none, 0, false, {189, 1, KeyOfCode(189), false, 0}},
          {down, Qt::Key_5, none, 0, false, {53, 0, KeyOfCode(53), false, 0}},
          {down, Qt::Key_5, none, 0, true, {53, 0, KeyOfCode(53), true, 0}}}},
    };
    for (const auto& row : rows) {
        for (std::size_t i = 0; i < row.events.size(); ++i) {
            const Event& e = row.events[i];
            QKeyEvent event(e.type, e.key, e.mods, e.scan, 0, 0, QString(), e.autoRepeat);
            event.setTimestamp(e.time);
            const KeyStroke got = StrokeOf(event);
            EXPECT_EQ(got.Code, e.given.Code) << row.what << ", event " << i;
            EXPECT_EQ(got.Shift, e.given.Shift) << row.what << ", event " << i;
            EXPECT_EQ(got.Key, e.given.Key) << row.what << ", event " << i;
            EXPECT_EQ(got.Repeats, e.given.Repeats) << row.what << ", event " << i;
            EXPECT_EQ(got.Held, e.given.Held) << row.what << ", event " << i;
        }
    }
}
