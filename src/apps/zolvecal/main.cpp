#include <QApplication>

#include "common/CommandLine.h"
#include "common/Startup.h"
#include "editing/InstallEditingServices.h"
#include "formula/CalcErrors.h"
#include "keypad/Keypad.h"
#include "mainwin/MainWindowState.h"
#include "userfunc/ScriptServices.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // The program ends when its main window unloads, not when a window closes.
    app.setQuitOnLastWindowClosed(false);

    InstallFormulaServices();
    InstallUserFunctionServices();
    InstallMainWindows();
    InstallKeypadServices();
    InstallEditingServices();

    SetProgramCommandLine(CommandLineFromArguments(app.arguments().mid(1)));
    if (!Main())
        return 0;
    return app.exec();
}
