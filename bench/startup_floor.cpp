// The toolkit's floor for bench/startup.sh --floor: a bare Qt Widgets window (one label), started
// and painted as the toolkit does it with nothing of a program's own. What a program's start
// takes beyond this one's is the program's own work.
#include <QApplication>
#include <QLabel>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QLabel label(QStringLiteral("0"));
    label.resize(300, 200);
    label.show();
    return app.exec();
}
