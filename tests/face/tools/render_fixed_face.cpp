// Renders the fixed-face window (WindowStyle 0, all panels open) once per number base and saves
// each as a PNG: render_fixed_face <folder>. It runs on any display, the offscreen one included,
// with its own temporary data folder.
#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTextStream>
#include <QWidget>

#include "apps/zolvecal/ProgramServices.h"
#include "common/CommandLine.h"
#include "common/Settings.h"
#include "common/Startup.h"
#include "common/services/KeypadServices.h"
#include "common/services/MainWindowServices.h"
#include "mainwin/ZolveCalc.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(out);
    QTemporaryDir data;
    qputenv("XDG_DATA_HOME", data.path().toUtf8());
    QDir().mkpath(data.path() + QStringLiteral("/ZolveCal"));
    QFile ini(data.path() + QStringLiteral("/ZolveCal/Zolvecal.ini"));
    if (ini.open(QIODevice::WriteOnly))
        ini.write("[ENVIRONMENT]\r\nVer=73\r\nWindowStyle=0\r\nSave=0\r\nBarUp=1\r\nBarDown=1\r\nBarLeft=1\r\n"
                  "BarRight=1\r\nBarUpVsbl=1\r\nBarDownVsbl=1\r\nBarLeftVsbl=1\r\nBarRightVsbl=1\r\n");
    ini.close();

    InstallProgramServices();
    SetProgramCommandLine(QString());
    auto* window = static_cast<ZolveCalc*>(MainWindowHooks().LoadMainWindow(0));
    if (!window)
        return 1;
    static const char* const names[5] = {"bin", "oct", "dec", "hex", "time"};
    // A few keys per base, so that the display and a memory show something.
    static const int16_t keys[5][4] = {{1, 0, 1, 33}, {7, 5, 33, 3}, {1, 2, 33, 3}, {15, 15, 35, 2}, {1, 141, 3, 142}};
    for (int16_t mode : {0, 1, 2, 3, 4}) {
        KeypadHooks().RunKeyCommand(int16_t(98 + mode));
        KeypadHooks().RunKeyCommand(129);
        for (int16_t code : keys[mode])
            KeypadHooks().RunKeyCommand(code);
        QCoreApplication::processEvents();
        const QString file = out + QStringLiteral("/fixed-face-") + QString::fromLatin1(names[mode]) + QStringLiteral(".png");
        window->Widget()->grab().save(file);
        QTextStream(stdout) << file << '\n';
    }
    platform::Unload(*window);
    QCoreApplication::processEvents();
    return 0;
}
