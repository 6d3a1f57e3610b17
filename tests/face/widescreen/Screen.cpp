// The suite's screen, 1600 x 1000 pixels at 96 dots per inch: ctest gives it to the offscreen
// platform; run by hand on the plain offscreen platform, the binary asks for it itself, before the
// test main makes the application object.
#include <QByteArray>
#include <QtGlobal>

namespace {
const bool screenAsked = [] {
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform.isEmpty() || platform == "offscreen")
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" ZOLVE_TEST_DATA "/screen.json");
    return true;
}();
}  // namespace
