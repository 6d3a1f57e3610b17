// Speed of the skinned face: the default window at 1280 x 800 pixels laid out again as a whole
// (LayoutAllPanels: window-style layout, every panel and the keypad, bevel scaling) and
// repainted on the screen, as happens on every resize of the window. Goal: 8 ms or less.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QWidget>

#include "common/CalcWindow.h"
#include "common/CommandLine.h"
#include "common/Settings.h"
#include "common/Startup.h"
#include "common/services/FaceServices.h"
#include "common/services/MainWindowServices.h"
#include "editing/InstallEditingServices.h"
#include "face/engine/FaceButton.h"
#include "face/engine/FaceRelayout.h"
#include "face/engine/InstallFaceServices.h"
#include "face/layout/InstallFaceLayoutServices.h"
#include "formula/CalcErrors.h"
#include "keypad/Keypad.h"
#include "mainwin/MainWindowState.h"
#include "mainwin/N_ZolveCalc.h"
#include "platform/ui/Screen.h"
#include "userfunc/ScriptServices.h"

namespace {

N_ZolveCalc* OpenDefaultWindow(QTemporaryDir& program, QTemporaryDir& data)
{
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
    SetProgramCommandLine(QStringLiteral("/UP /DOWN /LEFT /RIGHT"));
    auto* window = static_cast<N_ZolveCalc*>(MainWindowHooks().LoadMainWindow(1));
    // A client area of 1280 x 800 pixels filled by the face.
    window->Move(0, 0, 1280.0 * 15 + (window->Width() - window->ScaleWidth()),
                 800.0 * 15 + (window->Height() - window->ScaleHeight()));
    window->Frame_N_ZolveCalc.Move(0, 0, window->ScaleWidth(), window->ScaleHeight());
    return window;
}

void BM_RelayoutAndRepaintDefaultFace(benchmark::State& state)
{
    QTemporaryDir program, data;
    N_ZolveCalc* window = OpenDefaultWindow(program, data);
    QWidget* widget = window->Widget();
    for (auto _ : state) {
        LayoutAllPanels(0);
        widget->repaint();
    }
    state.counters["keys"] = [&] {
        int keys = 0;
        for (auto& array : PanelKeys)
            for (FaceButton& key : array)
                keys += key.Control && key.Control->Visible() ? 1 : 0;
        return double(keys);
    }();
    platform::Unload(*window);
}
BENCHMARK(BM_RelayoutAndRepaintDefaultFace)->Unit(benchmark::kMillisecond);

// One key painted released (a medium key with a gradient, bevel and caption).
void BM_PaintOneKey(benchmark::State& state)
{
    QTemporaryDir program, data;
    N_ZolveCalc* window = OpenDefaultWindow(program, data);
    FaceButton& key = PanelKeys[FacePanels::Dec][13];
    for (auto _ : state)
        DrawFaceButton(key, 0, 0);
    platform::Unload(*window);
}
BENCHMARK(BM_PaintOneKey)->Unit(benchmark::kMicrosecond);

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
