/*
 * Fills the name registries through which the rest of the program reaches eight forms without
 * knowing their classes. Register ties one name to a loader and an unloader for one form
 * reference, and a single hook turns six of the names into calls of their layout methods.
 */
#include "dialogs/InstallDialogs.h"

#include "common/services/MainWindowServices.h"
#include "common/services/WindowRegistry.h"
#include "dialogs/FacePopups.h"
#include "dialogs/FrmQXExEnv.h"
#include "dialogs/Memo.h"
#include "dialogs/QXClip.h"
#include "dialogs/QXEnv.h"
#include "dialogs/QXVer.h"

namespace {

template <class T>
void Register(const QString& name, platform::FormRef<T>& form)
{
    // With load false the answer comes from Loaded(), so a caller can ask about a form without
    // requesting it. The reference is captured, so the form reference must outlive the registry;
    // those registered here are globals.
    RegisterFormLoader(name, [&form](bool load) -> platform::Form* { return load ? &form.Get() : form.Loaded(); });
    RegisterFormUnloader(name, [&form] { platform::Unload(form); });
}

}  // namespace

void InstallDialogs()
{
    Register(QStringLiteral("QXEnv"), QXEnvForm);
    Register(QStringLiteral("FrmQXExEnv"), FrmQXExEnvForm);
    Register(QStringLiteral("QXClip"), QXClipForm);
    Register(QStringLiteral("QXVer"), QXVerForm);
    Register(QStringLiteral("QXClear"), QXClearForm);
    Register(QStringLiteral("QXMenu"), QXMenuForm);
    Register(QStringLiteral("QXOpr"), QXOprForm);
    Register(QStringLiteral("Memo"), MemoForm);
    // Names without a branch, Memo and FrmQXExEnv among them, are ignored.
    MainWindowHooks().ResizePopupForm = [](const QString& name) {
        if (name == u"QXClear")
            QXClearForm->QXClear_Resize();
        else if (name == u"QXMenu")
            QXMenuForm->QXMenu_Resize();
        else if (name == u"QXOpr")
            QXOprForm->QXOpr_Resize();
        else if (name == u"QXClip")
            QXClipForm->QXClip_Resize();
        else if (name == u"QXEnv")
            QXEnvForm->QXEnv_Resize();
        else if (name == u"QXVer")
            QXVerForm->QXVer_Resize();
    };
}
