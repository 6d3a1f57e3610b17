/*
 * Lets the calculator core reach its window, face and desktop without depending on them. Calls for
 * the formula box or the main window go to the installed object, or to a model in memory while
 * none is installed. The face, window and clipboard routines are reached through hook structures,
 * each a single shared object handed out by reference. InstallDesktopServices fills in the
 * clipboard and beep hooks.
 */
#include "companion/core/CompanionServices.h"

#include <algorithm>

#include "platform/runtime/FreshStart.h"
#include "platform/shell/Clipboard.h"
#include "platform/shell/Desktop.h"

namespace companion {

int16_t MemoryPanelShown = 0;

// A fresh start puts it back as the program starts with it.
static const platform::FreshStart fresh(MemoryPanelShown);

namespace {

// Built on the first call, so it already exists when the static freshServices takes a reference to
// it during start-up.
FormulaBoxModel& DefaultFormulaBox()
{
    static FormulaBoxModel box;
    return box;
}

MainWindowModel& DefaultMainWindow()
{
    static MainWindowModel window;
    return window;
}

// Not owned: nothing here deletes them, so an installer must pass nullptr before its object goes
// away.
FormulaBoxControl* installedBox = nullptr;
MainWindowControl* installedWindow = nullptr;

}  // namespace

void FormulaBoxModel::SetText(const QString& text)
{
    // As with a text box, new text puts the caret at its start.
    text_ = text;
    selStart_ = 0;
    selLength_ = 0;
}

void FormulaBoxModel::SetSelStart(int start)
{
    selStart_ = std::clamp(start, 0, int(text_.size()));
    selLength_ = 0;
}

void FormulaBoxModel::SetSelLength(int length)
{
    // The selection can't run past the end: with a text of 4 characters and the caret at 3, a
    // length of 5 becomes 1.
    selLength_ = std::clamp(length, 0, int(text_.size()) - selStart_);
}

QString FormulaBoxModel::List(int index) const
{
    return index >= 0 && index < list_.size() ? list_[index] : QString();
}

void FormulaBoxModel::AddItem(const QString& item, int index)
{
    if (index < 0 || index > list_.size())
        index = int(list_.size());
    list_.insert(index, item);
}

void FormulaBoxModel::RemoveItem(int index)
{
    if (index < 0 || index >= list_.size())
        return;
    list_.removeAt(index);
    // Keeps the choice on the same entry after the shift: with entry 3 chosen, removing entry 1
    // makes it 2, and removing entry 3 itself leaves none chosen.
    if (listIndex_ == index)
        listIndex_ = -1;
    else if (listIndex_ > index)
        --listIndex_;
}

void FormulaBoxModel::SetListIndex(int index)
{
    listIndex_ = index >= 0 && index < list_.size() ? index : -1;
}

FormulaBoxControl& CboFormula()
{
    return installedBox != nullptr ? *installedBox : DefaultFormulaBox();
}

void InstallFormulaBox(FormulaBoxControl* box)
{
    installedBox = box;
}

MainWindowControl& MainWindowPlacement()
{
    return installedWindow != nullptr ? *installedWindow : DefaultMainWindow();
}

void InstallMainWindow(MainWindowControl* window)
{
    installedWindow = window;
}

FaceServices& CompanionFaceHooks()
{
    static FaceServices hooks;
    return hooks;
}

WindowServices& CompanionWindowHooks()
{
    static WindowServices hooks;
    return hooks;
}

ClipboardServices& CompanionClipboardHooks()
{
    static ClipboardServices hooks;
    return hooks;
}

// A fresh start puts the services and the formula box and window kept in memory back as the
// program starts with them.
static const platform::FreshStart freshServices(CompanionFaceHooks(), CompanionWindowHooks(),
    CompanionClipboardHooks(), DefaultFormulaBox(), DefaultMainWindow(), installedBox,
    installedWindow);

void InstallDesktopServices()
{
    ClipboardServices& clipboard = CompanionClipboardHooks();
    clipboard.Clear = [] { platform::shell::ClearClipboard(); };
    clipboard.SetText = [](const QString& text) { platform::shell::SetClipboardText(text); };
    clipboard.GetText = [] { return platform::shell::ClipboardText(); };
    CompanionWindowHooks().Beep = [] { platform::shell::Beep(); };
}

}  // namespace companion
