#pragma once
// What the window manager says of a window: the frame it will put round a window that it has not
// framed yet, and whether it holds a shown window in its normal state.
#include <QMargins>
#include <optional>

class QWidget;

namespace platform::detail {

// The frame the window manager will put round the window, asked before the window shows (the
// window is made on the window system for that, not shown). Nothing when the window system
// cannot tell, or its window manager does not answer soon.
std::optional<QMargins> AskWindowFrame(QWidget& window);

// Whether the window manager holds the shown window in its normal state, neither maximised nor
// minimised nor full screen, by the state it has given the window now (on X11 it says so before
// it moves and sizes the window for it, while the window system may report the state after the
// move). Nothing when the window system does not tell.
std::optional<bool> AskWindowManagerHoldsNormal(const QWidget& window);

}  // namespace platform::detail
