#pragma once
// The companion's dialogs on the offscreen platform: the main window's fixture with the real
// dialogs connected, a stand-in notification area (none, unless a test makes one available),
// and helpers that reach the dialogs' widgets as a user does.
#include "companion/dialogs/DialogPlacement.h"
#include "companion/dialogs/Env.h"
#include "companion/dialogs/FrmClip.h"
#include "companion/dialogs/Help.h"
#include "companion/dialogs/InstallCompanionDialogs.h"
#include "companion/dialogs/Key.h"
#include "companion/dialogs/Memo.h"
#include "companion/dialogs/Security.h"
#include "companion/dialogs/SelectFile.h"
#include "companion/dialogs/Sound.h"
#include "companion/dialogs/TaskBar.h"
#include "companion/windows/WindowFixture.h"
#include "platform/shell/TrayIcon.h"

class CompanionDialogTest : public CompanionWindowTest {
protected:
    void SetUp() override
    {
        CompanionWindowTest::SetUp();
        tray.available = false;
        platform::shell::SetTrayDouble(&tray);
        companion::InstallCompanionDialogs();
    }

    void TearDown() override
    {
        using namespace companion;
        for (auto dialog : {CompanionDialog::Memo, CompanionDialog::SelectFile, CompanionDialog::Key,
                            CompanionDialog::Sound, CompanionDialog::Env, CompanionDialog::Security,
                            CompanionDialog::Help, CompanionDialog::FrmClip,
                            CompanionDialog::TaskBar})
            CompanionDialogHooks().UnloadDialog(dialog);
        CompanionWindowTest::TearDown();
        platform::shell::SetTrayDouble(nullptr);
    }

    // Opens the dialog as the main window's menus and commands do.
    template <class T>
    static T& OpenDialog(platform::FormRef<T>& ref, companion::CompanionDialog which)
    {
        companion::CompanionDialogHooks().OpenDialog(which);
        QCoreApplication::processEvents();
        return *ref.Loaded();
    }

    // The widget of a control that takes keys (a text box's editor, a combo's line edit).
    static QWidget* KeyTarget(platform::UiObject& control)
    {
        QWidget* w = control.Widget();
        return w->focusProxy() != nullptr ? w->focusProxy() : w;
    }

    platform::shell::TrayDouble tray;
};
