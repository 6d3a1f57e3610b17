// Qt key events turned into the virtual-key codes of the Japanese keyboard.
#include <QKeyEvent>
#include <gtest/gtest.h>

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

TEST(KeyCodes, ShiftMaskAndBack)
{
    EXPECT_EQ(ShiftMaskOf(Qt::ShiftModifier | Qt::AltModifier), 5);
    EXPECT_EQ(ShiftMaskOf(Qt::ControlModifier | Qt::KeypadModifier), 2);
    EXPECT_EQ(QtModifiersOfShiftMask(3), int(Qt::ShiftModifier | Qt::ControlModifier));
    EXPECT_EQ(QtKeyOfVirtualKey(Vk::Down), int(Qt::Key_Down));
    EXPECT_EQ(QtKeyOfVirtualKey(Vk::KeyA + 2), int(Qt::Key_C));
}
