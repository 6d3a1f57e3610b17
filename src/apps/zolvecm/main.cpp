#include <QApplication>
#include <QStringList>

#include "platform/gdi/Fonts.h"
#include "platform/shell/ProgramEnd.h"
#include "platform/shell/RunAsUser.h"
#include "platform/shell/StartDisplay.h"
#include "platform/ui/ToolkitLanguage.h"

#include "companion/dialogs/InstallCompanionDialogs.h"
#include "companion/windows/InstallCompanionWindows.h"
#include "companion/windows/MainWindowLifecycle.h"

namespace {

// SIGTERM, SIGHUP and SIGINT are kept from before the start-up code of the libraries and of the
// program's own static objects runs, which takes a good part of the start, not only from main().
// The entry runs before any library is initialised: it touches only constant-initialised data.
[[gnu::used, gnu::section(".preinit_array")]] void (*const kKeepEndSignalsFirst)(int, char**, char**) =
    [](int, char**, char**) { platform::shell::KeepEndSignals(); };

}  // namespace

// The companion calculator: a small keypad calculator that can start the formula calculator
// with its value and memories.
int main(int argc, char** argv)
{
    // Signals are kept until the program can end in order (already so before main(), above).
    platform::shell::GuardEnd();
    // Root started with a user's home works as that user, with his rights and no more, from
    // before it touches any file or the display.
    if (!platform::shell::RunAsDataHomeOwner(QStringLiteral("zolvecm")))
        return platform::shell::EndOfMain(1);
    // Without a display there is no program to run: it says so and ends.
    if (!platform::shell::DisplayOpens(QStringLiteral("zolvecm")))
        return platform::shell::EndOfMain(1);
    // The whole command line belongs to the program's own switches: the toolkit sees only the
    // program's name, so that it takes none of them ("-reverse", "-title" ...) for its own.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    int toolkitArgc = argc > 0 ? 1 : 0;
    // The font configuration is read while the toolkit connects to the display.
    platform::StartFontConfigurationLoad();
    QApplication app(toolkitArgc, argv);
    platform::FinishFontConfigurationLoad();
    QApplication::setApplicationName(QStringLiteral("zolvecm"));
    // The program ends when its shut-down says so; in resident mode it outlives its window.
    app.setQuitOnLastWindowClosed(false);
    platform::UseJapaneseToolkitTexts();
    // A signal, the session's end and the toolkit's end of a lost display are taken during the
    // start too.
    platform::shell::WatchEndRequests();

    companion::InstallCompanionWindows();
    companion::InstallCompanionDialogs();
    companion::SetCompanionCommandLine(arguments.join(u' '));
    if (!companion::StartUp())
        return platform::shell::EndOfMain(companion::StartUpEndStatus());
    // A signal or the session's end ends the program as its user would; the session manager's
    // request to save and a lost display save what the windows hold.
    platform::shell::InstallEndRequests({
        .quit = companion::EndOnRequest,
        .saveWithoutDisplay = companion::SaveWithoutDisplay,
        .saveForSession = companion::SaveWithoutDisplay,
    });
    return platform::shell::EndOfMain(app.exec());
}
