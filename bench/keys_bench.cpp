// Speed of one key of the skinned face: a mouse press and release on a keypad key of the default
// window, through the key's procedure, the command and the display, to the display painted on
// the screen. Goal: 2 ms or less per key.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QWidget>

#include "common/CalcWindow.h"
#include "common/CommandLine.h"
#include "common/Startup.h"
#include "common/services/MainWindowServices.h"
#include "editing/InstallEditingServices.h"
#include "face/engine/FaceButton.h"
#include "face/engine/InstallFaceServices.h"
#include "face/layout/InstallFaceLayoutServices.h"
#include "formula/CalcErrors.h"
#include "keypad/Keypad.h"
#include "mainwin/MainWindowState.h"
#include "mainwin/N_ZolveCalc.h"
#include "platform/ui/Screen.h"
#include "userfunc/ScriptServices.h"

namespace {

// The default window at its first start, opened once for all benchmarks of the run.
N_ZolveCalc& DefaultWindow()
{
    static QTemporaryDir program, data;
    static N_ZolveCalc* window = [] {
        platform::ScreenMetrics metrics;
        metrics.twipsPerPixelX = 15;
        metrics.twipsPerPixelY = 15;
        metrics.geometry = QRect(0, 0, 1600, 1000);
        platform::SetScreenMetricsOverride(metrics);
        SetProgramFolder(program.path());
        qputenv("XDG_DATA_HOME", data.path().toUtf8());
        InstallFormulaServices();
        InstallUserFunctionServices();
        InstallMainWindows();
        InstallKeypadServices();
        InstallEditingServices();
        InstallFaceServices();
        InstallFaceLayoutServices();
        SetProgramCommandLine(QString());
        FirstActivation = 1;
        auto* w = static_cast<N_ZolveCalc*>(MainWindowHooks().LoadMainWindow(1));
        w->Show();
        QApplication::processEvents();
        return w;
    }();
    return *window;
}

void Click(QWidget* key)
{
    const QPointF p(key->width() / 2.0, key->height() / 2.0);
    QMouseEvent press(QEvent::MouseButtonPress, p, key->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(key, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, p, key->mapToGlobal(p), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(key, &release);
}

// The sign key of the DEC keypad on an entry of a few digits: every press changes the display.
void BM_KeyPressToRepaintedDisplay(benchmark::State& state)
{
    N_ZolveCalc& window = DefaultWindow();
    RunKeyCommand(129);
    Click(window.ImgButton_F1[1].Widget());
    Click(window.ImgButton_F1[2].Widget());
    Click(window.ImgButton_F1[3].Widget());
    QWidget* sign = window.ImgButton_F1[20].Widget();
    QWidget* display = window.ImgButton_F0[0].Widget();
    int64_t changes = 0;
    for (auto _ : state) {
        const QString before = PanelKeys[FacePanels::F0][0].Caption;
        Click(sign);
        display->repaint();
        changes += PanelKeys[FacePanels::F0][0].Caption != before ? 1 : 0;
    }
    // Every press changed the display (1.0).
    state.counters["changed"] = double(changes) / double(state.iterations());
}
BENCHMARK(BM_KeyPressToRepaintedDisplay)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
