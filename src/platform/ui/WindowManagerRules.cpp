#include "platform/ui/WindowManagerRules.h"

#include <algorithm>

#include "platform/ui/WindowStates.h"

namespace platform::x11 {

namespace {
bool Has(const std::vector<uint32_t>& items, uint32_t atom)
{
    return atom != 0 && std::find(items.begin(), items.end(), atom) != items.end();
}
}  // namespace

bool Manager::Supports(uint32_t atom) const { return Has(supported, atom); }

Manager DecideManager(const ManagerReading& reading)
{
    Manager manager;
    manager.runs = reading.redirected;
    if (!manager.runs || !reading.rootCheck || reading.rootCheck->size() != 1)
        return manager;
    const uint32_t check = reading.rootCheck->front();
    if (!reading.checkOfCheck || reading.checkOfCheck->size() != 1 || reading.checkOfCheck->front() != check)
        return manager;
    manager.alive = true;
    manager.check = check;
    manager.supported = reading.supported.value_or(std::vector<uint32_t>());
    return manager;
}

std::optional<int16_t> DecideState(const Manager& manager, const Atoms& atoms, std::optional<uint32_t> wmState,
                                   const std::vector<uint32_t>& netState)
{
    // No window manager: the window is as it stands.
    if (!manager.runs)
        return StateNormal;
    if (!wmState || (*wmState != kWmStateNormal && *wmState != kWmStateIconic))
        return std::nullopt;
    const bool iconic = *wmState == kWmStateIconic;
    // A window manager that keeps no window states has a window normal or iconified; a state that
    // another one left on the window is not the window's.
    if (!manager.KeepsStates(atoms))
        return iconic ? StateMinimized : StateNormal;
    if (Has(netState, atoms.hidden) || (iconic && !manager.Supports(atoms.hidden)))
        return StateMinimized;
    // Maximised along one axis only is no normal state either: the window manager holds the
    // window's size as it does for a maximised one.
    if (Has(netState, atoms.fullscreen) || Has(netState, atoms.maximizedVert) || Has(netState, atoms.maximizedHorz))
        return StateMaximized;
    return StateNormal;
}

FrameSource DecideFrameSource(const Manager& manager, const Atoms& atoms, std::optional<uint32_t> wmState)
{
    if (manager.TellsFrames(atoms))
        return FrameSource::Extents;
    // One that tells no frames frames a window by taking it into a window of its own, once it
    // takes the window in.
    if (manager.runs && !wmState)
        return FrameSource::None;
    return FrameSource::Tree;
}

std::optional<QMargins> FrameOfExtents(const Items& extents)
{
    if (!extents || extents->size() != 4)
        return std::nullopt;
    const std::vector<uint32_t>& e = *extents;
    return QMargins(int(e[0]), int(e[2]), int(e[1]), int(e[3]));
}

QMargins FrameOfTree(const TreeReading& tree)
{
    const int width = tree.top.width() + 2 * tree.topBorder;
    const int height = tree.top.height() + 2 * tree.topBorder;
    return QMargins(tree.windowOnRoot.x() - tree.top.x(), tree.windowOnRoot.y() - tree.top.y(),
                    tree.top.x() + width - tree.windowOnRoot.x() - tree.window.width(),
                    tree.top.y() + height - tree.windowOnRoot.y() - tree.window.height());
}

std::optional<TopOfTreeReading> TopOfTree(uint32_t window, uint32_t root, const std::vector<uint32_t>& virtualRoots,
                                          const std::function<std::optional<uint32_t>(uint32_t)>& parentOf)
{
    // A tree deeper than this is no tree of windows (a parent read wrongly, in a loop).
    constexpr int kDeepest = 64;
    uint32_t top = window;
    for (int depth = 0; depth < kDeepest; ++depth) {
        const std::optional<uint32_t> parent = parentOf(top);
        if (!parent || *parent == 0)
            return std::nullopt;
        if (*parent == root || Has(virtualRoots, *parent))
            return TopOfTreeReading{top, *parent};
        top = *parent;
    }
    return std::nullopt;
}

std::vector<uint32_t> WithoutManagersStates(const std::vector<uint32_t>& netState, const Atoms& atoms)
{
    std::vector<uint32_t> kept;
    for (uint32_t atom : netState) {
        if (atom != atoms.maximizedVert && atom != atoms.maximizedHorz && atom != atoms.fullscreen &&
            atom != atoms.hidden)
            kept.push_back(atom);
    }
    return kept;
}

void RoundTrips::Ask(QWidget* window, int place, Answer answered)
{
    Forget(window);
    asked_.push_back(Asked{window, place, std::move(answered)});
}

std::vector<RoundTrips::Answer> RoundTrips::TakeFront(size_t count)
{
    std::vector<Answer> answers;
    for (size_t i = 0; i < count; ++i)
        answers.push_back(std::move(asked_[i].answered));
    asked_.erase(asked_.begin(), asked_.begin() + std::ptrdiff_t(count));
    return answers;
}

std::vector<RoundTrips::Answer> RoundTrips::Answered(int place)
{
    const auto found =
        std::find_if(asked_.rbegin(), asked_.rend(), [&](const Asked& asked) { return asked.place == place; });
    return TakeFront(size_t(asked_.rend() - found));
}

void RoundTrips::AskedAgain(int place)
{
    for (Asked& asked : asked_)
        asked.place = place;
}

void RoundTrips::Forget(QWidget* window)
{
    asked_.erase(std::remove_if(asked_.begin(), asked_.end(), [&](const Asked& asked) { return asked.window == window; }),
                 asked_.end());
}

}  // namespace platform::x11
