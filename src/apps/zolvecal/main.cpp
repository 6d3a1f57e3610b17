#include <QApplication>
#include <QStringList>

#include <functional>

#include "platform/gdi/Fonts.h"
#include "platform/shell/NotWritten.h"
#include "platform/shell/ProgramEnd.h"
#include "platform/shell/RunAsUser.h"
#include "platform/shell/StartDisplay.h"
#include "platform/ui/ToolkitLanguage.h"

#include "apps/zolvecal/ProgramServices.h"
#include "common/CommandLine.h"
#include "common/CalcWindow.h"
#include "common/StateStore.h"
#include "common/Settings.h"
#include "common/Startup.h"
#include "common/services/MemoServices.h"

namespace {

// SIGTERM, SIGHUP and SIGINT are kept from before the start-up code of the libraries and of the
// program's own static objects runs, which takes a good part of the start, not only from main().
// The entry runs before any library is initialised: it touches only constant-initialised data.
[[gnu::used, gnu::section(".preinit_array")]] void (*const kKeepEndSignalsFirst)(int, char**, char**) =
    [](int, char**, char**) { platform::shell::KeepEndSignals(); };

// The save from memory, for the end without a display and for the session manager's save; what it
// could not write is told on standard error (nobody attends either), and so is memo text that
// the end loses.
void SaveFromMemory(SaveFor purpose)
{
    platform::shell::TellUnsavedFiles(SaveSessionFromMemory(purpose), MainCaption);
    if (purpose == SaveFor::End)
        MemoHooks().SayUnsavedTextNotKept();
}

}  // namespace

int main(int argc, char** argv)
{
    // Signals are kept until the program can end in order (already so before main(), above).
    platform::shell::GuardEnd();
    // Root started with a user's home works as that user, with his rights and no more, from
    // before it touches any file or the display.
    if (!platform::shell::RunAsDataHomeOwner(QStringLiteral("zolvecal")))
        return platform::shell::EndOfMain(1);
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
    bool environmentSet = false;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        qputenv("QT_QPA_PLATFORM", "xcb;wayland");
        environmentSet = true;
    }
    // Without a display there is no program to run: it says so and ends.
    if (!platform::shell::DisplayOpens(QStringLiteral("zolvecal")))
        return platform::shell::EndOfMain(1);
    // The forms keep their menu bars in their windows, never in a desktop's global menu (each
    // form turns that off for its bar); said before any bar is made, it also spares each one the
    // look-up of a global menu.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);

    // The font configuration is read while the toolkit connects to the display. The reading
    // looks variables up while the toolkit starts: when the environment was added to here (a
    // later addition may then move the variables' list away), it is left to the toolkit itself,
    // at its first text.
    if (!environmentSet)
        platform::StartFontConfigurationLoad();
    QApplication app(toolkitArgc, argv);
    platform::FinishFontConfigurationLoad();
    // The program ends when its main window unloads, not when a window closes.
    app.setQuitOnLastWindowClosed(false);
    platform::UseJapaneseToolkitTexts();

    // A signal, the session's end and the toolkit's end of a lost display are taken during the
    // start too.
    platform::shell::WatchEndRequests();
    InstallProgramServices();

    SetProgramArguments(arguments);
    SetProgramCommandLine(CommandLineFromArguments(arguments));
    if (!Main())
        return platform::shell::EndOfMain(StartEndStatus());
    // A signal or the session's end quits as ファイル → 終了 does; a logout may first ask about the
    // memo's text; a lost display saves what the windows hold.
    platform::shell::InstallEndRequests({
        .quit =
            [] {
                if (MainForm)
                    platform::Unload(*MainForm);
            },
        .saveWithoutDisplay = [] { SaveFromMemory(SaveFor::End); },
        .saveForSession = [] { SaveFromMemory(SaveFor::SessionGoesOn); },
        .askForSession = [](const std::function<bool()>& mayAsk) { return MemoHooks().AskAboutUnsavedText(mayAsk); },
    });
    return platform::shell::EndOfMain(app.exec());
}
