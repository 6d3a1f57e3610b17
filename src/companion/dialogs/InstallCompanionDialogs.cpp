/*
 * Fills the hook table through which the companion's windows reach their dialogs, so those windows
 * need not include the dialog classes. Open, Close and SavePlace all find their form through
 * DialogForm, whose `load` flag decides whether a missing form is created or reported as nullptr.
 * Open alone asks for loading; the other two act on a form that already exists.
 */
#include "companion/dialogs/InstallCompanionDialogs.h"

#include "companion/core/CompanionSettings.h"
#include "companion/dialogs/DialogPlacement.h"
#include "companion/dialogs/Env.h"
#include "companion/dialogs/FrmClip.h"
#include "companion/dialogs/Help.h"
#include "companion/dialogs/Key.h"
#include "companion/dialogs/Memo.h"
#include "companion/dialogs/Security.h"
#include "companion/dialogs/SelectFile.h"
#include "companion/dialogs/Sound.h"
#include "companion/dialogs/TaskBar.h"
#include "companion/windows/CompanionDialogHooks.h"
#include "companion/windows/MainWindowLifecycle.h"
#include "platform/shell/TrayIcon.h"

namespace companion {

namespace {

template <class T>
platform::Form* FormOf(platform::FormRef<T>& ref, bool load)
{
    // Get() loads the form on first use, while Loaded() only looks, so asking with `load` false
    // never creates a dialog.
    return load ? &ref.Get() : ref.Loaded();
}

// The dialog's form, loaded first when `load`; nullptr when it is not loaded.
platform::Form* DialogForm(CompanionDialog dialog, bool load)
{
    switch (dialog) {
    case CompanionDialog::Env:
        return FormOf(EnvForm, load);
    case CompanionDialog::Key:
        return FormOf(KeyForm, load);
    case CompanionDialog::Memo:
        return FormOf(MemoForm, load);
    case CompanionDialog::Security:
        return FormOf(SecurityForm, load);
    case CompanionDialog::SelectFile:
        return FormOf(SelectFileForm, load);
    case CompanionDialog::Help:
        return FormOf(HelpForm, load);
    case CompanionDialog::Sound:
        return FormOf(SoundForm, load);
    case CompanionDialog::FrmClip:
        return FormOf(FrmClipForm, load);
    case CompanionDialog::TaskBar:
        return FormOf(TaskBarForm, load);
    }
    // A value without a case ends here, and Open, Close and SavePlace then do nothing; a new
    // dialog needs its case above.
    return nullptr;
}

// Loads the dialog when it is not loaded, then shows it in front; the holder is loaded only, never
// shown in the normal way.
void Open(CompanionDialog dialog)
{
    platform::Form* form = DialogForm(dialog, true);
    if (form != nullptr && dialog != CompanionDialog::TaskBar)
        SetTopMost_MI(*form, EnvSettings.TopWin, 1);
}

void Close(CompanionDialog dialog)
{
    // Looked up without loading, so closing a dialog that is not open does not create it first.
    if (platform::Form* form = DialogForm(dialog, false))
        platform::Unload(*form);
}

void SavePlace(CompanionDialog dialog)
{
    if (platform::Form* form = DialogForm(dialog, false))
        SaveKeptSize(*form);
}

}  // namespace

void InstallCompanionDialogs()
{
    // Taken by reference: the assignments below must reach the shared table, not a copy.
    CompanionDialogServices& hooks = CompanionDialogHooks();
    hooks.OpenDialog = &Open;
    hooks.UnloadDialog = &Close;
    hooks.SaveDialogPlace = &SavePlace;
    hooks.ShowMemo = &ShowMemo;
    hooks.TrayAvailable = [] { return platform::shell::TrayAvailable(); };
    hooks.AddTrayIcon = &AddNotifyIcon;
    hooks.RemoveTrayIcon = &DeleteNotifyIcon;
}

}  // namespace companion
