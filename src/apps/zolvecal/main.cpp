#include <QApplication>
#include <QStringList>

#include "platform/ui/ToolkitLanguage.h"

#include "apps/zolvecal/ProgramServices.h"
#include "common/CommandLine.h"
#include "common/Startup.h"

int main(int argc, char** argv)
{
    // The whole command line belongs to the program's own switches: the toolkit sees only the
    // program's name, so that it neither takes "-icon" or "-title" (with the word after them)
    // for its own options nor removes them.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    int toolkitArgc = argc > 0 ? 1 : 0;
    // The program places its popups, hints and dialogs beside the main window itself; a Wayland
    // session does not let a window choose its position, so the X11 compatibility layer is
    // preferred there when it is available.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb;wayland");
    // The forms keep their menu bars in their windows, never in a desktop's global menu (each
    // form turns that off for its bar); said before any bar is made, it also spares each one the
    // look-up of a global menu.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
    QApplication app(toolkitArgc, argv);
    // The program ends when its main window unloads, not when a window closes.
    app.setQuitOnLastWindowClosed(false);
    platform::UseJapaneseToolkitTexts();

    InstallProgramServices();

    SetProgramArguments(arguments);
    SetProgramCommandLine(CommandLineFromArguments(arguments));
    if (!Main())
        return 0;
    return app.exec();
}
