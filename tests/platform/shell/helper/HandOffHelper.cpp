// A stand-in for a program start in the hand-off tests:
//   shell_handoff_helper <key> <count> <words...>
// hands "<words...>" (joined by one blank) to a running instance of <key> and prints "SENT";
// when none runs, listens instead, prints "LISTENING", then "RECEIVED:<text>" for each text
// handed over, and ends after <count> texts (or after 20 seconds). It prints "NOTREACHED" when an
// instance runs but took nothing within the wait (HANDOFF_WAIT_MS, default the programs' own),
// and "NOLISTEN" when nothing can be claimed. With HANDOFF_RECEIVER_DELAY_MS set, the receiver
// takes that long over each text.
#include <QCoreApplication>
#include <QStringList>
#include <QThread>
#include <QTimer>
#include <cstdio>

#include "platform/shell/HandOff.h"

namespace {
void Say(const QString& line)
{
    std::fputs(line.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}
}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3)
        return 64;
    const QString key = args[1];
    const int expected = args[2].toInt();
    const QString text = args.mid(3).join(QLatin1Char(' '));
    using platform::shell::StartRole;
    const int wait = qEnvironmentVariableIsSet("HANDOFF_WAIT_MS")
                         ? qEnvironmentVariableIntValue("HANDOFF_WAIT_MS")
                         : platform::shell::kHandOffWaitMs;
    switch (platform::shell::ClaimOrHandOver(key, text, wait)) {
    case StartRole::HandedOver:
        Say(QStringLiteral("SENT"));
        return 0;
    case StartRole::NotReached:
        Say(QStringLiteral("NOTREACHED"));
        return 4;
    case StartRole::Alone:
        Say(QStringLiteral("NOLISTEN"));
        return 2;
    case StartRole::First:
        break;
    }
    int received = 0;
    const unsigned long delay = qEnvironmentVariableIntValue("HANDOFF_RECEIVER_DELAY_MS");
    platform::shell::SetHandOffReceiver([&](const QString& handed) {
        QThread::msleep(delay);
        Say(QStringLiteral("RECEIVED:") + handed);
        if (++received >= expected)
            QTimer::singleShot(0, &app, &QCoreApplication::quit);
    });
    Say(QStringLiteral("LISTENING"));
    QTimer::singleShot(20000, &app, [&app] { app.exit(3); });
    return app.exec();
}
