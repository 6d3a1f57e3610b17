/*
 * Keeps the list of held keys and settles whether the keys or the mouse have the face. Press and
 * Release keep the list, Show picks one held key, and State reports 2 while typing, 1 while held
 * keys have the face, else 0.
 */
#include "common/services/KeyCatcherKeys.h"

#include "platform/runtime/FreshStart.h"
#include "platform/ui/KeyCodes.h"

#include <algorithm>

KeyCatcherKeys CatcherKeys;
static const platform::FreshStart freshCatcherKeys(CatcherKeys);

void KeyCatcherKeys::Press(uint32_t key, int16_t code)
{
    // A repeated press of a held key must not take the face back from the mouse.
    if (IsDown(key))
        return;
    down_.push_back(Down{key, code});
    mouseHasFace_ = false;
}

void KeyCatcherKeys::Release(uint32_t key)
{
    std::erase_if(down_, [key](const Down& d) { return d.key == key; });
    // When only modifiers remain they are dropped too: releasing A of Ctrl+A empties the list
    // although Ctrl is still held.
    if (std::all_of(down_.begin(), down_.end(), [](const Down& d) { return platform::IsModifierKey(d.code); }))
        down_.clear();
    if (!IsDown(shown_))
        shown_ = 0;
    if (down_.empty())
        mouseHasFace_ = false;
}

void KeyCatcherKeys::Forget()
{
    down_.clear();
    shown_ = 0;
    mouseHasFace_ = false;
}

void KeyCatcherKeys::GiveFaceToMouse()
{
    if (down_.empty())
        return;
    mouseHasFace_ = true;
    shown_ = 0;
}

bool KeyCatcherKeys::IsDown(uint32_t key) const
{
    return std::any_of(down_.begin(), down_.end(), [key](const Down& d) { return d.key == key; });
}

void KeyCatcherKeys::Show(uint32_t key)
{
    shown_ = IsDown(key) ? key : 0;
    if (shown_ != 0)
        mouseHasFace_ = false;
}

int16_t KeyCatcherKeys::State() const
{
    if (typing_)
        return 2;
    return down_.empty() || mouseHasFace_ ? 0 : 1;
}
