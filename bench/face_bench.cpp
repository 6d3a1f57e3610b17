// Speed of the skinned face: the default window at 1280 x 800 pixels laid out again as a whole
// (LayoutAllPanels: window-style layout, every panel and the keypad, bevel scaling) and
// repainted on the screen, as happens on every resize of the window (goal: 8 ms or less); and
// one mouse click on a keypad key, through the key's procedure, the command and the display, to
// the display painted on the screen (goal: 2 ms or less).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QWidget>

#include "apps/zolvecal/ProgramServices.h"
#include "common/CalcWindow.h"
#include "common/CommandLine.h"
#include "common/Settings.h"
#include "common/Startup.h"
#include "common/services/FaceServices.h"
#include "common/services/MainWindowServices.h"
#include "face/engine/FaceButton.h"
#include "face/engine/FaceRelayout.h"
#include "keypad/Keypad.h"
#include "mainwin/N_ZolveCalc.h"
#include "platform/ui/Screen.h"

namespace {

// The default window with every panel open, its face filling a client area of 1280 x 800
// pixels; opened once for the whole run, so that every benchmark works on a bound face.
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
        InstallProgramServices();
        SetProgramCommandLine(QStringLiteral("/UP /DOWN /LEFT /RIGHT"));
        auto* w = static_cast<N_ZolveCalc*>(MainWindowHooks().LoadMainWindow(1));
        w->Show();
        QApplication::processEvents();
        w->Move(0, 0, 1280.0 * 15 + (w->Width() - w->ScaleWidth()), 800.0 * 15 + (w->Height() - w->ScaleHeight()));
        w->Frame_N_ZolveCalc.Move(0, 0, w->ScaleWidth(), w->ScaleHeight());
        return w;
    }();
    return *window;
}

void BM_RelayoutAndRepaintDefaultFace(benchmark::State& state)
{
    QWidget* widget = DefaultWindow().Widget();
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
}
BENCHMARK(BM_RelayoutAndRepaintDefaultFace)->Unit(benchmark::kMillisecond);

// One key painted released (a medium key with a gradient, bevel and caption).
void BM_PaintOneKey(benchmark::State& state)
{
    DefaultWindow();
    FaceButton& key = PanelKeys[FacePanels::Dec][13];
    for (auto _ : state)
        DrawFaceButton(key, 0, 0);
}
BENCHMARK(BM_PaintOneKey)->Unit(benchmark::kMicrosecond);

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

// The sign key of the DEC keypad on an entry of a few digits: every click changes the display.
void BM_KeyClickToRepaintedDisplay(benchmark::State& state)
{
    N_ZolveCalc& window = DefaultWindow();
    RunKeyCommand(129);
    for (int digit : {1, 2, 3})
        Click(window.ImgButton_F1[digit].Widget());
    QWidget* sign = window.ImgButton_F1[20].Widget();
    QWidget* display = window.ImgButton_F0[0].Widget();
    int64_t changes = 0;
    for (auto _ : state) {
        const QString before = PanelKeys[FacePanels::F0][0].Caption;
        Click(sign);
        display->repaint();
        changes += PanelKeys[FacePanels::F0][0].Caption != before ? 1 : 0;
    }
    // 1 when every click changed the display.
    state.counters["changed"] = double(changes) / double(state.iterations());
}
BENCHMARK(BM_KeyClickToRepaintedDisplay)->Unit(benchmark::kMillisecond);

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
