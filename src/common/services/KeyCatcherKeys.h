#pragma once
// The keys of the main window's key catcher GetKey: which are down, in the order pressed, and
// which of them the face shows pressed. It is the one record of what the keyboard holds of the
// face: whether a key drives the face (KeyDownState, which the face's mouse procedures and the
// keypad read too), whether a character belongs to a key already looked up, and whether a press
// repeats a key held here, are all read from it. The key catcher keeps it.
//
// A key is known by its physical key (platform::KeyStroke::Key), whatever Shift does between its
// press and its release.
#include <cstdint>
#include <vector>

class KeyCatcherKeys {
public:
    // A key went down on the key catcher (a repeat of a key down changes nothing). A key new down
    // drives the face.
    void Press(uint32_t key, int16_t code);
    // A key went up. Shift, Ctrl, Alt and the Windows keys are held with other keys and may be let
    // go where a window manager that takes them (an Alt+drag) has the keyboard: once every other
    // key is up, none of them counts as down either.
    void Release(uint32_t key);
    // Every key counts as up, without its release: the key catcher lost the keyboard, or the face
    // forgot its press.
    void Forget();
    // The mouse pressed a key of the face: the keys down drive the face no more, and the face
    // shows none of them, until a key goes down or one of them is shown again. They are still
    // down: their repeats are repeats, their releases let them go.
    void GiveFaceToMouse();
    // Whether the mouse took the face from keys still down.
    bool MouseHasFace() const { return mouseHasFace_; }

    bool IsDown(uint32_t key) const;
    bool AnyDown() const { return !down_.empty(); }
    // The key whose press the face shows (0 none); Show makes it that key while it is down, and
    // the face the keys' again.
    uint32_t Shown() const { return shown_; }
    void Show(uint32_t key);

    // While a character typed without a key-down runs its command on the skinned face.
    class Typing {
    public:
        explicit Typing(KeyCatcherKeys& keys) : keys_(keys) { keys_.typing_ = true; }
        ~Typing() { keys_.typing_ = false; }
        Typing(const Typing&) = delete;
        Typing& operator=(const Typing&) = delete;

    private:
        KeyCatcherKeys& keys_;
    };

    // 1 while a key of the key catcher is down and drives the face, 2 while a typed character
    // runs its command, 0 otherwise.
    int16_t State() const;

private:
    struct Down {
        uint32_t key;
        int16_t code;
    };
    std::vector<Down> down_;
    uint32_t shown_ = 0;
    bool typing_ = false;
    bool mouseHasFace_ = false;
};

extern KeyCatcherKeys CatcherKeys;

// 1 while a key of GetKey drives the face, 2 while a typed character runs its command (skinned
// face), 0 otherwise; the face's mouse procedures do nothing while it is not 0.
inline int16_t KeyDownState() { return CatcherKeys.State(); }
