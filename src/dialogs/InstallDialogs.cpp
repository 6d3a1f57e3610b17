#include "dialogs/InstallDialogs.h"

#include "common/services/MainWindowServices.h"
#include "common/services/WindowRegistry.h"
#include "dialogs/FrmQXExEnv.h"
#include "dialogs/QXClip.h"
#include "dialogs/QXEnv.h"
#include "dialogs/QXVer.h"

namespace {

template <class T>
void Register(const QString& name, platform::FormRef<T>& form)
{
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
    MainWindowHooks().ResizePopupForm = [](const QString& name) {
        if (name == u"QXClip")
            QXClipForm->QXClip_Resize();
        else if (name == u"QXEnv")
            QXEnvForm->QXEnv_Resize();
        else if (name == u"QXVer")
            QXVerForm->QXVer_Resize();
    };
}
