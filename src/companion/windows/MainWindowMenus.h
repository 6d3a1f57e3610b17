#pragma once
// The main window's two menus: captions that carry the keys of their commands and the values of
// the three memories, the menu bar shown or hidden, and the home page.
#include <QString>
#include <cstdint>

namespace companion {

// The address the home-page item offers; empty: the item is disabled.
extern QString HomePageAddress;

void ShowMenuBar(int16_t flag);
void SetMenuCaptions(int16_t mode);
void UpdateMemoryMenus(int16_t flag);
// "M1".."M3" for an empty memory, else the memory's value as a caption.
QString MemoryMenuText(int16_t n);
// A value as a caption: fitted to the display ("E" when it does not fit), "0" before a leading
// point, without the grouping and the trailing cell of the display text.
QString MenuValueText(const QString& value);

}  // namespace companion
