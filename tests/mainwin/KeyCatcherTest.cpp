// The key catcher of both main windows with the keyboard as the user has it: every key typed on
// the calculator reaches it, also the first one after a dialog that a shortcut opened has been
// closed with the mouse, or left open while the user went back to the main window; and every key
// pressed before the last was let go acts, in order, while a key held down acts once (or repeats
// where the user asked for it, or while a modifier is held as it repeats) and the face shows the
// key pressed last; a key waiting for its release acts before the next key, and before a key of
// the face clicked.
#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStringList>
#include <QWidget>
#include <gtest/gtest.h>
#include <map>

#include "common/services/CalcState.h"
#include "common/services/FaceServices.h"
#include "common/services/KeyCatcherKeys.h"
#include "common/services/KeypadServices.h"
#include "dialogs/QXClip.h"
#include "dialogs/QXEnv.h"
#include "face/engine/FaceButton.h"
#include "mainwin/MainWindowFixture.h"
#include "mainwin/N_ZolveCalc.h"
#include "mainwin/ZolveCalc.h"
#include "platform/ui/Image.h"
#include "resources/FixedFaceTables.h"
#include "support/UsKeyboard.h"

namespace {

class KeyCatcherTest : public MainWindowFixture {
protected:
    void TearDown() override
    {
        platform::Unload(QXEnvForm);
        platform::Unload(QXClipForm);
        MainWindowFixture::TearDown();
    }

    // A key goes where the keyboard is now, as the window system sends it.
    static void Send(QEvent::Type type, int key, Qt::KeyboardModifiers mods, const QString& text = {})
    {
        QWidget* target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr) << "no widget has the keyboard";
        QKeyEvent e(type, key, mods, text);
        QCoreApplication::sendEvent(target, &e);
        QCoreApplication::processEvents();
    }
    static void TypeDigits(const QString& digits)
    {
        for (const QChar c : digits) {
            const int key = Qt::Key_0 + c.digitValue();
            Send(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
            Send(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        }
    }
    // Ctrl held, the letter pressed and released, Ctrl released: the dialog that the shortcut
    // opens takes the keyboard before the keys go up.
    static void CtrlShortcut(int letter)
    {
        Send(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
        Send(QEvent::KeyPress, letter, Qt::ControlModifier);
        Send(QEvent::KeyRelease, letter, Qt::ControlModifier);
        Send(QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier);
    }
    // The calculator typed on: the key catcher has the keyboard of the active main window.
    CalcWindow& Start(bool fixed)
    {
        CalcWindow& w = Open(QString(), fixed);
        WindowManagerActivates(w);
        EXPECT_TRUE(w.GetKey.SetFocus());
        return w;
    }

    static QString Entry() { return CalcStates[0].RegInp; }

    // The dialog a shortcut opened, closed with the mouse on its キャンセル; the window manager
    // then gives the keyboard back to the main window.
    template <class DialogRef>
    static void CancelByMouse(DialogRef& dialog, platform::Form& back)
    {
        ASSERT_NE(dialog.Loaded(), nullptr);
        ClickOn(dialog->CmdCancel);
        QCoreApplication::processEvents();
        ASSERT_EQ(dialog.Loaded(), nullptr);
        WindowManagerActivates(back);
    }

    // Types 12; 環境設定 by Ctrl+Q, closed by キャンセル, 56; クリップボード設定 by Ctrl+W,
    // closed by キャンセル, 7; 環境設定 again, left open while the user clicks the main window's
    // frame, 8.
    void TypeAroundTheDialogs(CalcWindow& w)
    {
        TypeDigits(QStringLiteral("12"));
        ASSERT_EQ(Entry(), QStringLiteral("12"));

        CtrlShortcut(Qt::Key_Q);
        ASSERT_NE(QXEnvForm.Loaded(), nullptr);
        ASSERT_TRUE(QXEnvForm->IsActive());
        ASSERT_NO_FATAL_FAILURE(CancelByMouse(QXEnvForm, w));
        TypeDigits(QStringLiteral("56"));
        EXPECT_EQ(Entry(), QStringLiteral("1256"));

        CtrlShortcut(Qt::Key_W);
        ASSERT_NO_FATAL_FAILURE(CancelByMouse(QXClipForm, w));
        TypeDigits(QStringLiteral("7"));
        EXPECT_EQ(Entry(), QStringLiteral("12567"));

        CtrlShortcut(Qt::Key_Q);
        ASSERT_NE(QXEnvForm.Loaded(), nullptr);
        WindowManagerActivates(w);
        TypeDigits(QStringLiteral("8"));
        EXPECT_EQ(Entry(), QStringLiteral("125678"));
        EXPECT_NE(QXEnvForm.Loaded(), nullptr);
    }
};

TEST_F(KeyCatcherTest, TheFirstKeyAfterADialogReachesTheSkinnedFace)
{
    TypeAroundTheDialogs(Start(false));
}

TEST_F(KeyCatcherTest, TheFirstKeyAfterADialogReachesTheFixedFace)
{
    TypeAroundTheDialogs(Start(true));
}

// Keys as a typist's fingers make them, one word a key event on the key catcher: "+7" the 7
// pressed, "-7" let go, "*7" the keyboard's auto-repeat of the 7 held (a press marked as a
// repeat, as the X server's detectable auto-repeat has it), "~7" the same where the toolkit
// guesses the repeat (a release and a press, both marked), "!Ctrl" Ctrl let go where the key
// catcher is not told (a window manager had the keyboard). Keys: digits, F1-F5, Ctrl.
class RolledKeysTest : public KeyCatcherTest {
protected:
    void Play(const QString& keys)
    {
        for (const QString& word : keys.split(u' ', Qt::SkipEmptyParts)) {
            const QChar how = word.at(0);
            const QString name = word.mid(1);
            int key = Qt::Key_0 + name.toInt();
            if (name == QLatin1String("Ctrl")) {
                key = Qt::Key_Control;
                ctrl_ = how == u'+' || how == u'*';
                if (how == u'!')
                    continue;
            } else if (name.startsWith(u'F')) {
                key = Qt::Key_F1 + name.mid(1).toInt() - 1;
            }
            const Qt::KeyboardModifiers mods = ctrl_ ? Qt::ControlModifier : Qt::NoModifier;
            // A digit types itself; with Ctrl, nothing.
            const QString text = key >= Qt::Key_0 && key <= Qt::Key_9 && !ctrl_ ? name : QString();
            const bool repeat = how == u'*' || how == u'~';
            if (how == u'~')
                SendKey(QEvent::KeyRelease, key, mods, text, true);
            SendKey(how == u'-' ? QEvent::KeyRelease : QEvent::KeyPress, key, mods, text, repeat);
        }
    }

    // Where a key is on the face: its picture (skinned face) or its rectangle of the window's
    // picture (fixed face).
    struct Spot {
        platform::Control* control = nullptr;
        QRect rect;
    };
    // The key the face shows pressed by the keyboard now.
    Spot PressedSpot() const
    {
        if (!fixed_)
            return Spot{EchoKey.Control, {}};
        const int32_t* r = FaceInput.PressRect;
        return Spot{nullptr, QRect(r[1], r[0], r[3], r[2])};
    }
    // How the face looks there now.
    QImage Look(const Spot& spot) const
    {
        if (spot.control) {
            auto* image = dynamic_cast<platform::Image*>(spot.control);
            return image ? image->Picture().Image().copy() : QImage();
        }
        return window_->hDC().Picture().Image().copy(spot.rect);
    }
    bool ShownPressed(const Spot& spot) const
    {
        if (spot.control) {
            const auto it = resting_.find(spot.control);
            return it == resting_.end() || Look(spot) != it->second;
        }
        return Look(spot) != restingWindow_.copy(spot.rect);
    }
    // No key of the keypad is drawn pressed: it looks as it did before the keys.
    void ExpectKeypadAtRest(const std::string& what) const
    {
        for (const auto& [control, image] : resting_)
            EXPECT_EQ(Look(Spot{control, {}}), image) << what << ": a key of the keypad stays drawn pressed";
        if (fixed_) {
            const QRect keypad(PanelOrigin[1][1] + 228, PanelOrigin[1][0] + 8, 169, 181);
            EXPECT_EQ(Look(Spot{nullptr, keypad}), restingWindow_.copy(keypad))
                << what << ": a key of the keypad stays drawn pressed";
        }
    }

    // The face typed on (in the number base given: CalcMode), kept as it looks before any key is
    // pressed.
    CalcWindow& StartFace(bool fixed, int16_t base = 2)
    {
        fixed_ = fixed;
        CalcWindow& w = Start(fixed);
        window_ = &w;
        if (CalcMode != base)
            KeypadHooks().RunKeyCommand(int16_t(98 + base));
        EXPECT_EQ(CalcMode, base);
        for (const FaceButton& key : PanelKeys[FacePanels::KeypadOf(CalcMode)])
            if (key.Control)
                resting_[key.Control] = Look(Spot{key.Control, {}});
        if (fixed_)
            restingWindow_ = window_->hDC().Picture().Image().copy();
        return w;
    }

    static QString Memory(int n) { return CalcStates[0].MemReg[n - 1]; }

    CalcWindow* window_ = nullptr;
    bool fixed_ = false;
    UsKeyboard keyboard_;

private:
    static void SendKey(QEvent::Type type, int key, Qt::KeyboardModifiers mods, const QString& text, bool repeat)
    {
        QWidget* target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr) << "no widget has the keyboard";
        QKeyEvent e(type, key, mods, text, repeat);
        QCoreApplication::sendEvent(target, &e);
        QCoreApplication::processEvents();
    }

    bool ctrl_ = false;
    std::map<platform::Control*, QImage> resting_;
    QImage restingWindow_;
};

std::string FaceName(bool fixed) { return fixed ? "fixed" : "skinned"; }

struct TypedKeys {
    const char* keys;
    int16_t repeat;  // KeyRepeat
    const char* entry;
};
const TypedKeys kTypedKeys[] = {
    // Each key pressed before the last is let go.
    {"+1 +2 -1 -2 +3 +4 -3 -4 +5 -5", 0, "12345"},
    // Three keys down at once, let go in any order.
    {"+1 +2 +3 -1 -2 -3", 0, "123"},
    {"+1 +2 +3 -3 -2 -1", 0, "123"},
    {"+1 +2 +3 -2 -3 -1", 0, "123"},
    // A key pressed again while another is down.
    {"+1 +2 -1 +1 -2 -1", 0, "121"},
    // A key held: once; a later key acts.
    {"+7 *7 *7 *7 -7 +8 -8", 0, "78"},
    {"+7 ~7 ~7 ~7 -7 +8 -8", 0, "78"},
    // The key pressed last repeats, also after the key before it was let go: still once.
    {"+1 +2 *2 -1 *2 *2 -2", 0, "12"},
    {"+1 +2 ~2 -1 ~2 -2", 0, "12"},
    // Held where repeats are asked for: every repeat acts, of a key rolled over too.
    {"+7 *7 *7 -7", 1, "777"},
    {"+7 ~7 ~7 -7", 1, "777"},
    {"+1 +2 *2 -1 *2 -2", 1, "1222"},
    // Ctrl held: every repeat of Ctrl+0 (00) is looked up.
    {"+1 -1 +Ctrl +0 *0 *0 -0 -Ctrl", 0, "1000000"},
    // Ctrl let go elsewhere: no key stays held, and the face is the mouse's once the 9 is up.
    {"+Ctrl !Ctrl +9 -9", 0, "9"},
    {"+9 +Ctrl !Ctrl -9", 0, "9"},
};

void PrintTo(const TypedKeys& row, std::ostream* os) { *os << row.keys << " (KeyRepeat " << row.repeat << ")"; }

class TypedKeysTest : public RolledKeysTest,
                      public ::testing::WithParamInterface<std::tuple<bool, TypedKeys>> {};

TEST_P(TypedKeysTest, EveryKeyPressedActsInOrderAndAHeldKeyAsTheSettingSays)
{
    const auto& [fixed, row] = GetParam();
    const std::string what =
        FaceName(fixed) + " face, KeyRepeat " + std::to_string(row.repeat) + ": " + row.keys;
    CalcWindow& w = StartFace(fixed);
    KeyRepeat = row.repeat;
    Play(QLatin1String(row.keys));
    EXPECT_EQ(Entry(), QLatin1String(row.entry)) << what;
    EXPECT_EQ(KeyDownState(), 0) << what;
    EXPECT_EQ(FaceInput.ButtonHeld, 0) << what;
    ExpectKeypadAtRest(what);
    // The next key acts as ever; so does a character the program types.
    Play(QStringLiteral("+9 -9"));
    w.GetKey.SendChar('6');
    EXPECT_EQ(Entry(), QLatin1String(row.entry) + QStringLiteral("96")) << what;
}

// Named by face and row: skinned0, fixed0 ...
template <std::size_t Rows>
std::string FaceAndRow(bool fixed, std::size_t index)
{
    return FaceName(fixed) + std::to_string(index % Rows);
}

INSTANTIATE_TEST_SUITE_P(BothFaces, TypedKeysTest,
                         ::testing::Combine(::testing::Bool(), ::testing::ValuesIn(kTypedKeys)),
                         [](const auto& info) {
                             return FaceAndRow<std::size(kTypedKeys)>(std::get<0>(info.param), info.index);
                         });

class FacePressTest : public RolledKeysTest, public ::testing::WithParamInterface<bool> {};

TEST_P(FacePressTest, TheFaceShowsTheKeyPressedLastAndNothingOnceAllAreUp)
{
    const bool fixed = GetParam();
    StartFace(fixed);
    Play(QStringLiteral("+1"));
    const Spot one = PressedSpot();
    EXPECT_TRUE(ShownPressed(one));
    Play(QStringLiteral("+2"));
    const Spot two = PressedSpot();
    EXPECT_TRUE(ShownPressed(two));
    EXPECT_FALSE(ShownPressed(one)) << "the 1 is drawn released when the 2 goes down";
    Play(QStringLiteral("+3"));
    const Spot three = PressedSpot();
    Play(QStringLiteral("-1"));
    EXPECT_TRUE(ShownPressed(three)) << "the 3 stays pressed while the 1 goes up";
    EXPECT_FALSE(ShownPressed(two));
    Play(QStringLiteral("-3"));
    EXPECT_FALSE(ShownPressed(three)) << "the 3 goes up with its key";
    Play(QStringLiteral("-2"));
    ExpectKeypadAtRest(FaceName(fixed) + " face");
    EXPECT_EQ(Entry(), QStringLiteral("123"));
    // The face is the mouse's again once every key is up.
    EXPECT_EQ(KeyDownState(), 0);
}

INSTANTIATE_TEST_SUITE_P(BothFaces, FacePressTest, ::testing::Bool(),
                         [](const auto& info) { return FaceName(info.param); });

// F1 and F2 are memory keys, which act on their release: with 12 on the display and the memory
// empty, the key puts the display into its memory (a second time it would add it again). Held
// alone, such a key acts at its release; when the next key goes down first, it acts then, before
// that key: keys act in the order pressed. A modifier let go meanwhile ends its press as any key
// let go does (only a key rolled over to the next leaves the next one's press alone).
struct ReleaseKeys {
    const char* keys;
    const char* beforeFirstRelease;  // memory 1 once every key pressed before the first release is down
    const char* afterFirstRelease;   // memory 1 right after the first release
    const char* memory1;
    const char* memory2;
    const char* entry;
};
const ReleaseKeys kReleaseKeys[] = {
    // Alone: at its release, also held until the keyboard repeats it.
    {"+F1 -F1", " ", "12", "12", " ", "12"},
    {"+F1 *F1 *F1 -F1", " ", "12", "12", " ", "12"},
    // Another key pressed while F1 is held: F1 acts first, whichever is let go first.
    {"+F1 +3 -3 -F1", "12", "12", "12", " ", "123"},
    {"+F1 +3 -F1 -3", "12", "12", "12", " ", "123"},
    // F1 pressed while another key is held: the other key's release does not run it.
    {"+3 +F1 -3 -F1", " ", " ", "123", " ", "123"},
    // Two keys acting on their release, rolled over: each once, in the order pressed.
    {"+F1 +F2 -F1 -F2", "12", "12", "12", "12", "12"},
    {"+F1 +F2 -F2 -F1", "12", "12", "12", "12", "12"},
    // A modifier pressed meanwhile is no next key; let go, it ends the press.
    {"+F1 +Ctrl -F1 -Ctrl", " ", "12", "12", " ", "12"},
    {"+F1 +Ctrl -Ctrl *F1 -F1", " ", "12", "12", " ", "12"},
};

void PrintTo(const ReleaseKeys& row, std::ostream* os) { *os << row.keys; }

class ReleaseKeysTest : public RolledKeysTest,
                        public ::testing::WithParamInterface<std::tuple<bool, ReleaseKeys>> {};

TEST_P(ReleaseKeysTest, AKeyThatActsOnItsReleaseActsOnceBeforeTheNextKey)
{
    const auto& [fixed, row] = GetParam();
    const std::string what = FaceName(fixed) + " face: " + row.keys;
    StartFace(fixed);
    KeyRepeat = 0;
    Play(QStringLiteral("+1 -1 +2 -2"));
    ASSERT_EQ(Entry(), QStringLiteral("12"));
    ASSERT_EQ(Memory(1), QStringLiteral(" "));
    const QStringList words = QString::fromLatin1(row.keys).split(u' ');
    qsizetype firstRelease = 0;
    while (!words.at(firstRelease).startsWith(u'-'))
        ++firstRelease;
    Play(words.mid(0, firstRelease).join(u' '));
    EXPECT_EQ(Memory(1), QLatin1String(row.beforeFirstRelease)) << what;
    Play(words.at(firstRelease));
    EXPECT_EQ(Memory(1), QLatin1String(row.afterFirstRelease)) << what;
    Play(words.mid(firstRelease + 1).join(u' '));
    EXPECT_EQ(Memory(1), QLatin1String(row.memory1)) << what;
    EXPECT_EQ(Memory(2), QLatin1String(row.memory2)) << what;
    EXPECT_EQ(Entry(), QLatin1String(row.entry)) << what;
    EXPECT_EQ(FaceInput.ButtonHeld, 0) << what;
    EXPECT_EQ(KeyDownState(), 0) << what;
    ExpectKeypadAtRest(what);
}

INSTANTIATE_TEST_SUITE_P(BothFaces, ReleaseKeysTest,
                         ::testing::Combine(::testing::Bool(), ::testing::ValuesIn(kReleaseKeys)),
                         [](const auto& info) {
                             return FaceAndRow<std::size(kReleaseKeys)>(std::get<0>(info.param), info.index);
                         });

// A key held with a modifier: its repeats act while the modifier is held as they come, or where
// the user asked for repeats (KeyRepeat 1); with the modifier let go before the repeats, the key
// acts once. The keys are those whose repeats change the result: Shift+1 the logarithm, Shift+F
// the sign, Ctrl+0 the digits 00, Alt+Left (in HEX) the shift by one bit.
struct HeldKey {
    int16_t base;  // CalcMode
    const char* keys;
    int16_t repeat;  // KeyRepeat
    const char* entry;
};
const HeldKey kHeldKeys[] = {
    // Shift let go before the repeats, after one, after the key.
    {2, "+3 -3 +S +1 -S *1 *1 -1", 0, "0.477121254719662"},
    {2, "+3 -3 +S +1 *1 -S *1 *1 -1", 0, "-0.321371236130543"},
    {2, "+3 -3 +S +1 *1 -1 -S", 0, "-0.321371236130543"},
    {2, "+3 -3 +S +f -S *f *f -f", 0, "-3"},
    {2, "+3 -3 +S +f *f -S *f -f", 0, "3"},
    {2, "+3 -3 +S +f *f *f -f -S", 0, "-3"},
    // Repeats asked for: every repeat acts, as the key was pressed.
    {2, "+3 -3 +S +1 -S *1 -1", 1, "-0.321371236130543"},
    // Ctrl.
    {2, "+1 -1 +C +0 -C *0 *0 -0", 0, "100"},
    {2, "+1 -1 +C +0 *0 -C *0 -0", 0, "10000"},
    {2, "+1 -1 +C +0 *0 *0 -0 -C", 0, "1000000"},
    // Alt.
    {3, "+3 -3 +A +Left -A *Left *Left -Left", 0, "6"},
    {3, "+3 -3 +A +Left *Left -A *Left -Left", 0, "C"},
    {3, "+3 -3 +A +Left *Left *Left -Left -A", 0, "18"},
};

void PrintTo(const HeldKey& row, std::ostream* os) { *os << row.keys << " (KeyRepeat " << row.repeat << ")"; }

class HeldKeysTest : public RolledKeysTest, public ::testing::WithParamInterface<std::tuple<bool, HeldKey>> {};

TEST_P(HeldKeysTest, AHeldKeyRepeatsWhileAModifierIsHeldAsItRepeats)
{
    const auto& [fixed, row] = GetParam();
    const std::string what =
        FaceName(fixed) + " face, KeyRepeat " + std::to_string(row.repeat) + ": " + row.keys;
    StartFace(fixed, row.base);
    KeyRepeat = row.repeat;
    keyboard_.Play(QLatin1String(row.keys));
    EXPECT_EQ(Entry(), QLatin1String(row.entry)) << what;
    EXPECT_EQ(KeyDownState(), 0) << what;
    EXPECT_EQ(FaceInput.ButtonHeld, 0) << what;
    ExpectKeypadAtRest(what);
}

INSTANTIATE_TEST_SUITE_P(BothFaces, HeldKeysTest,
                         ::testing::Combine(::testing::Bool(), ::testing::ValuesIn(kHeldKeys)),
                         [](const auto& info) {
                             return FaceAndRow<std::size(kHeldKeys)>(std::get<0>(info.param), info.index);
                         });

// The mouse presses a key of the face while a key held on the keyboard drives it: a command
// waiting for that key's release acts first, as before a key typed, and the mouse's key acts; the
// key's repeats and its release do nothing more. 42, F1 (memory 1, acting on its release) held,
// the face's 7 clicked, F1 let go: memory 1 holds 42, the entry is 427. The click comes as the
// window system brings it: the widget clicked, or the first one under it that takes the focus on a
// click (a panel of the skinned face, which gives it back to the key catcher), gets the focus
// first. Words as in Play; "+M" the mouse pressed on the 7, "-M" let go.
class ClickWhileKeyHeldTest : public RolledKeysTest,
                              public ::testing::WithParamInterface<std::tuple<bool, const char*>> {
protected:
    void Mouse(QEvent::Type type)
    {
        QWidget* widget = window_->ClientArea();
        QPointF at;
        if (fixed_) {
            for (const fixedface::FaceKey& k : fixedface::KeypadKeys(2))
                if (k.Code == 7)
                    at = QPointF(PanelOrigin[1][1] + k.Left + k.Width / 2, PanelOrigin[1][0] + k.Top + k.Height / 2);
        } else {
            widget = static_cast<N_ZolveCalc*>(window_)->ImgButton_F1[7].Widget();
            at = QPointF(widget->width() / 2.0, widget->height() / 2.0);
        }
        if (type == QEvent::MouseButtonPress) {
            for (QWidget* w = widget; w; w = w->isWindow() ? nullptr : w->parentWidget())
                if (w->isEnabled() && (w->focusPolicy() & Qt::ClickFocus)) {
                    w->setFocus(Qt::MouseFocusReason);
                    break;
                }
            QCoreApplication::processEvents();
        }
        const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
        QMouseEvent e(type, at, widget->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &e);
        QCoreApplication::processEvents();
    }
};

TEST_P(ClickWhileKeyHeldTest, AKeyWaitingForItsReleaseActsBeforeTheClickedKey)
{
    const auto& [fixed, keys] = GetParam();
    const std::string what = FaceName(fixed) + " face: 42 " + keys;
    StartFace(fixed);
    KeyRepeat = 0;
    Play(QStringLiteral("+4 -4 +2 -2"));
    for (const QString& word : QString::fromLatin1(keys).split(u' ')) {
        if (word == QLatin1String("+M"))
            Mouse(QEvent::MouseButtonPress);
        else if (word == QLatin1String("-M"))
            Mouse(QEvent::MouseButtonRelease);
        else
            Play(word);
    }
    EXPECT_EQ(Memory(1), QStringLiteral("42")) << what;
    EXPECT_EQ(Entry(), QStringLiteral("427")) << what;
    EXPECT_EQ(KeyDownState(), 0) << what;
    EXPECT_EQ(FaceInput.ButtonHeld, 0) << what;
    ExpectKeypadAtRest(what);
    // The keyboard drives the face again.
    Play(QStringLiteral("+F1 -F1"));
    EXPECT_EQ(Memory(1), QStringLiteral("427")) << what;
}

INSTANTIATE_TEST_SUITE_P(BothFaces, ClickWhileKeyHeldTest,
                         ::testing::Combine(::testing::Bool(),
                                            ::testing::Values("+F1 +M -M -F1", "+F1 +M -M *F1 *F1 -F1",
                                                              "+F1 +M -F1 -M", "+F1 *F1 +M *F1 -M -F1")),
                         [](const auto& info) { return FaceName(std::get<0>(info.param)) + std::to_string(info.index % 4); });

// Keys whose character Shift changes on the X server's default layout (US): "=" gives "+" with
// Shift, "8" "*", "9" "(", "0" ")", "6" "^", ";" ":". The toolkit names such a key by what it
// types now, so after Shift is let go its repeats and its release come as the unshifted key. On the
// face it is one key from its press to its release: 12, the key with Shift, 3, Return gives the
// same whether Shift or the key is let go first, and whether the key repeats meanwhile (after
// Shift was let go, when Shift goes first); and the face is at rest after it, as after the other
// order, pixel for pixel.
struct ShiftedKey {
    const char* key;     // the key, by what it types without Shift
    const char* result;  // 12, the key with Shift, 3, Return
};
const ShiftedKey kShiftedKeys[] = {
    {"=", "15"}, {"8", "36"}, {"9", "123"}, {"0", "123"}, {"6", "1728"}, {";", "123"},
};
// Whether the key repeats before it is let go: no; three times, held back (KeyRepeat 0) unless a
// modifier was held at its press; three times, each acting (KeyRepeat 1).
enum class Repeats { None, HeldBack, Acting };
void PrintTo(Repeats repeats, std::ostream* os)
{
    static const char* const names[] = {"no repeats", "repeats held back", "repeats acting"};
    *os << names[int(repeats)];
}

class ShiftedKeysTest : public RolledKeysTest,
                        public ::testing::WithParamInterface<std::tuple<bool, ShiftedKey, Repeats>> {};

TEST_P(ShiftedKeysTest, AKeyIsOneKeyWhateverShiftDoesMeanwhile)
{
    const auto& [fixed, row, repeats] = GetParam();
    CalcWindow& w = StartFace(fixed);
    KeyRepeat = repeats == Repeats::Acting ? 1 : 0;
    const QString key = QLatin1String(row.key);
    const QString held = repeats == Repeats::None ? QString() : QStringLiteral(" *%1 *%1 *%1").arg(key);
    const QString orders[] = {
        QStringLiteral("+S +%1%2 -%1 -S").arg(key, held),
        QStringLiteral("+S +%1 -S%2 -%1").arg(key, held),
    };
    QImage pictures[2];
    for (int i = 0; i < 2; ++i) {
        const std::string what = FaceName(fixed) + " face, KeyRepeat " + std::to_string(KeyRepeat) + ": 12 " +
                                 orders[i].toStdString() + " 3 Return";
        keyboard_.Play(QStringLiteral("+1 -1 +2 -2 ") + orders[i] + QStringLiteral(" +3 -3 +Ret -Ret"));
        EXPECT_EQ(CalcStates[0].RegMem, QLatin1String(row.result)) << what;
        EXPECT_EQ(KeyDownState(), 0) << what << ": a key stays held";
        EXPECT_EQ(FaceInput.ButtonHeld, 0) << what;
        ExpectKeypadAtRest(what);
        pictures[i] = w.Widget()->grab().toImage();
    }
    EXPECT_EQ(pictures[0], pictures[1]) << "the face after Shift let go first differs from the face after the key let go first";
}

void PrintTo(const ShiftedKey& row, std::ostream* os) { *os << "Shift+" << row.key; }

// Named by face, row and repeats: skinned0, skinned0Repeated, skinned0RepeatsActing ...
std::string ShiftedKeyTestName(bool fixed, std::size_t index, Repeats repeats)
{
    static const char* const names[] = {"", "Repeated", "RepeatsActing"};
    return FaceName(fixed) + std::to_string(index % (std::size(kShiftedKeys) * 3) / 3) + names[int(repeats)];
}

INSTANTIATE_TEST_SUITE_P(BothFaces, ShiftedKeysTest,
                         ::testing::Combine(::testing::Bool(), ::testing::ValuesIn(kShiftedKeys),
                                            ::testing::Values(Repeats::None, Repeats::HeldBack, Repeats::Acting)),
                         [](const auto& info) {
                             return ShiftedKeyTestName(std::get<0>(info.param), info.index, std::get<2>(info.param));
                         });

}  // namespace
