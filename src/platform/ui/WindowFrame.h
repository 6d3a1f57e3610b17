#pragma once
// What the window manager says of a window: the frame it puts round it, and the state it holds
// a shown window in.
#include <QMargins>
#include <optional>

class QWidget;

namespace platform::detail {

// Asks the window manager for the frame it will put round the window, without waiting for the
// answer: ReadWindowFrame reads it once it has come. The window is made on the window system for
// that, not shown. Gives false when nothing was asked: the window system does not take such
// questions, no live window manager runs, or it does not answer them (see
// NoteFrameRequestsUnanswered).
bool RequestWindowFrame(QWidget& window);

// The frame the window manager has put, or will put, round the window, as it tells it now;
// nothing while it has not told. Other window systems than X11, and a window manager on X11 that
// does not tell frames itself, leave the frame to the window system, which knows it only once the
// window is shown.
std::optional<QMargins> ReadWindowFrame(const QWidget& window);

// Some window managers take the question but answer it only once the window is on the screen,
// when the answer is of no use before the showing. Once one has not answered by then, no more is
// asked of it in this run.
void NoteFrameRequestsUnanswered();

// Which state the window manager holds a shown window in, by the state it has given the window
// now (on X11 it says so before it moves and sizes the window for it, while the window system
// may report the state after the move). Nothing when the window system does not tell.
// `Other`: maximised along one axis only, which is no normal state either.
enum class HeldState { Normal, Minimized, Maximized, Other };
std::optional<HeldState> AskWindowManagerState(const QWidget& window);

// Asks the window manager to give a maximised window back its normal state.
void RequestWindowManagerRestore(const QWidget& window);

}  // namespace platform::detail
