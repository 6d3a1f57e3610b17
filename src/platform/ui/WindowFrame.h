#pragma once
// The window manager's frame round a window that it has not framed yet.
#include <QMargins>
#include <optional>

class QWidget;

namespace platform::detail {

// The frame the window manager will put round the window, asked before the window shows (the
// window is made on the window system for that, not shown). Nothing when the window system
// cannot tell, or its window manager does not answer soon.
std::optional<QMargins> AskWindowFrame(QWidget& window);

}  // namespace platform::detail
