#include <QApplication>
#include <QDir>

#include "common/Startup.h"
#include "companion/core/CompanionServices.h"
#include "companion/core/CompanionSettings.h"

// The companion calculator. Its window comes with the face; until then the program sets up its
// calculator core and its settings file and ends.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("zolvecm"));
    companion::InstallDesktopServices();
    QDir().mkpath(UserDataFolder());
    companion::IniPath = UserDataFolder() + QStringLiteral("Qxm.ini");
    companion::SetFixedSettings();
    return 0;
}
