#pragma once
// What the window manager link decides on X11 from what it read of the X server: which window
// manager runs and what it keeps, the state a window is in, and the frame round it. The decisions
// take the values read (atoms as numbers, properties as their 32-bit items, geometries as the X
// server gives them) and nothing else, so that the readings of any window manager, alive, dead or
// none, can be tried without one.
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class QWidget;

namespace platform::x11 {

// The atoms the decisions look for, as the X server numbered them.
struct Atoms {
    uint32_t netWmState = 0;
    uint32_t hidden = 0;
    uint32_t maximizedVert = 0;
    uint32_t maximizedHorz = 0;
    uint32_t fullscreen = 0;
    uint32_t frameExtents = 0;
};

// Property items read: nothing when the window has no such property (or it is of another type).
using Items = std::optional<std::vector<uint32_t>>;

// What the root window says of the window manager.
struct ManagerReading {
    // A client redirects the root window's children: a window manager runs (whether it keeps
    // EWMH state or not).
    bool redirected = false;
    // _NET_SUPPORTING_WM_CHECK of the root window, and the same property of the window it names.
    Items rootCheck;
    Items checkOfCheck;
    // _NET_SUPPORTED of the root window.
    Items supported;
};

// The window manager as the link counts it.
struct Manager {
    bool runs = false;
    // One that keeps EWMH state: its check window names itself (one that died leaves its
    // properties behind, and the X server may give its check window's id to another window).
    bool alive = false;
    uint32_t check = 0;
    std::vector<uint32_t> supported;

    bool Supports(uint32_t atom) const;
    bool KeepsStates(const Atoms& atoms) const { return alive && Supports(atoms.netWmState); }
    bool TellsFrames(const Atoms& atoms) const { return alive && Supports(atoms.frameExtents); }
};

Manager DecideManager(const ManagerReading& reading);

// WM_STATE values.
constexpr uint32_t kWmStateNormal = 1;
constexpr uint32_t kWmStateIconic = 3;

// The state (WindowState values) the window manager holds a window in, by its WM_STATE and
// _NET_WM_STATE; nothing while it has not taken the window in (or has let it go).
std::optional<int16_t> DecideState(const Manager& manager, const Atoms& atoms, std::optional<uint32_t> wmState,
                                   const std::vector<uint32_t>& netState);

// Where the frame round a window is read from.
enum class FrameSource {
    Extents,  // _NET_FRAME_EXTENTS, as the window manager tells it
    None,     // not known yet: a window manager that tells no frames has not taken the window in
    Tree,     // the window tree: where the window's ancestor that is a child of the root stands
};
FrameSource DecideFrameSource(const Manager& manager, const Atoms& atoms, std::optional<uint32_t> wmState);

// The frame told by _NET_FRAME_EXTENTS (left, right, top, bottom); nothing unless four items.
std::optional<QMargins> FrameOfExtents(const Items& extents);

// The window tree round a window: its ancestor that is a child of the root window (its geometry
// and border width as the X server gives them), and the window itself (its size, and its place on
// the root window).
struct TreeReading {
    QRect top;
    int topBorder = 0;
    QSize window;
    QPoint windowOnRoot;
};
// The frame the tree shows: the ancestor's outer edges (its border included) round the window.
QMargins FrameOfTree(const TreeReading& tree);

// The window's ancestor that stands for its frame: the one whose parent is the root window, or one
// of the window manager's virtual roots (_NET_VIRTUAL_ROOTS: windows of its own that stand for the
// root window to its frames), with that parent; the window itself when it is such a child.
// `parentOf` reads a window's parent (nothing when it cannot: the window went). Nothing when the
// tree cannot be read up to such a parent.
struct TopOfTreeReading {
    uint32_t window = 0;
    uint32_t parent = 0;
};
std::optional<TopOfTreeReading> TopOfTree(uint32_t window, uint32_t root, const std::vector<uint32_t>& virtualRoots,
                                          const std::function<std::optional<uint32_t>(uint32_t)>& parentOf);

// _NET_WM_STATE without the states that only a window manager keeps for a window (maximised,
// fullscreen, hidden): what a window keeps when no window manager keeps states any more.
std::vector<uint32_t> WithoutManagersStates(const std::vector<uint32_t>& netState, const Atoms& atoms);

// The round trips asked of the window manager and not answered yet, in the order asked, one for
// each window at most (the last one asked for it). Each is a move of an unmapped window of the
// link's own to a place of its own, which the window manager carries out after everything it did
// before. One that is never answered (a stalled window manager, or one that never carries out
// such a move) waits until its window asks again or goes: the list never grows past the windows.
class RoundTrips {
public:
    using Answer = std::function<void()>;
    // Asks for the window, in place of the round trip it waits for, if any.
    void Ask(QWidget* window, int place, Answer answered);
    // The window manager carried out the move to `place`: that round trip and every one asked
    // before it are answered. Gives their answers, in the order asked (none for a place that no
    // round trip waits for).
    std::vector<Answer> Answered(int place);
    // A window manager that ended left the moves undone: every round trip now waits for the move
    // to `place`, asked of the one that runs now.
    void AskedAgain(int place);
    void Forget(QWidget* window);
    bool Empty() const { return asked_.empty(); }

private:
    struct Asked {
        QWidget* window;
        int place;
        Answer answered;
    };
    std::vector<Answer> TakeFront(size_t count);
    std::vector<Asked> asked_;
};

}  // namespace platform::x11
