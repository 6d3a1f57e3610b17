#include "companion/dialogs/InstallCompanionDialogs.h"

#include "companion/core/CompanionSettings.h"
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

// Loads the dialog when it is not loaded, then shows it in front.
template <class T>
void OpenForm(platform::FormRef<T>& ref)
{
    SetTopMost_MI(ref.Get(), EnvSettings.TopWin, 1);
}

void Open(CompanionDialog dialog)
{
    switch (dialog) {
    case CompanionDialog::Env:
        OpenForm(EnvForm);
        break;
    case CompanionDialog::Key:
        OpenForm(KeyForm);
        break;
    case CompanionDialog::Memo:
        OpenForm(MemoForm);
        break;
    case CompanionDialog::Security:
        OpenForm(SecurityForm);
        break;
    case CompanionDialog::SelectFile:
        OpenForm(SelectFileForm);
        break;
    case CompanionDialog::Help:
        OpenForm(HelpForm);
        break;
    case CompanionDialog::Sound:
        OpenForm(SoundForm);
        break;
    case CompanionDialog::FrmClip:
        OpenForm(FrmClipForm);
        break;
    case CompanionDialog::TaskBar:
        // The holder is never shown in the normal way.
        TaskBarForm.Get();
        break;
    }
}

void Close(CompanionDialog dialog)
{
    switch (dialog) {
    case CompanionDialog::Env:
        platform::Unload(EnvForm);
        break;
    case CompanionDialog::Key:
        platform::Unload(KeyForm);
        break;
    case CompanionDialog::Memo:
        platform::Unload(MemoForm);
        break;
    case CompanionDialog::Security:
        platform::Unload(SecurityForm);
        break;
    case CompanionDialog::SelectFile:
        platform::Unload(SelectFileForm);
        break;
    case CompanionDialog::Help:
        platform::Unload(HelpForm);
        break;
    case CompanionDialog::Sound:
        platform::Unload(SoundForm);
        break;
    case CompanionDialog::FrmClip:
        platform::Unload(FrmClipForm);
        break;
    case CompanionDialog::TaskBar:
        platform::Unload(TaskBarForm);
        break;
    }
}

template <class T>
void SavePlaceOf(platform::FormRef<T>& ref)
{
    if (T* form = ref.Loaded())
        form->SavePlace();
}

void SavePlace(CompanionDialog dialog)
{
    switch (dialog) {
    case CompanionDialog::Key:
        SavePlaceOf(KeyForm);
        break;
    case CompanionDialog::Security:
        SavePlaceOf(SecurityForm);
        break;
    case CompanionDialog::Help:
        SavePlaceOf(HelpForm);
        break;
    case CompanionDialog::Sound:
        SavePlaceOf(SoundForm);
        break;
    case CompanionDialog::FrmClip:
        SavePlaceOf(FrmClipForm);
        break;
    case CompanionDialog::Env:
    case CompanionDialog::Memo:
    case CompanionDialog::SelectFile:
    case CompanionDialog::TaskBar:
        break;  // they keep no place
    }
}

}  // namespace

void InstallCompanionDialogs()
{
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
