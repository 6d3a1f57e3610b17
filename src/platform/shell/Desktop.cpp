/*
 * Each request is checked first, then recorded in the answers log, then handed to Qt, so a refused
 * one leaves no record and an attended one leaves one too. An unattended session reports success
 * at the point of hand-off. The beep alone is not recorded.
 */
#include "platform/shell/Desktop.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

#include "platform/shell/Dialogs.h"

namespace platform::shell {

bool OpenUrl(const QString& address)
{
    // Strict parsing makes a malformed address invalid where QUrl would otherwise mend it.
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https") &&
                           scheme != QLatin1String("mailto")))
        return false;
    answers::Record({answers::Kind::Url, url.toString(), QString(), 0});
    if (answers::Unattended())
        return true;
    return QDesktopServices::openUrl(url);
}

bool OpenHelpFile(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return false;
    answers::Record({answers::Kind::HelpFile, info.absoluteFilePath(), QString(), 0});
    if (answers::Unattended())
        return true;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath()));
}

bool StartProgram(const QString& program, const QStringList& arguments)
{
    if (program.isEmpty())
        return false;
    // The joined arguments serve the log only; the program gets the list itself, so an argument
    // with spaces stays whole.
    answers::Record({answers::Kind::Program, program, arguments.join(QLatin1Char(' ')), 0});
    if (answers::Unattended())
        return true;
    return QProcess::startDetached(program, arguments);
}

void Beep()
{
    if (!answers::Unattended() && qobject_cast<QApplication*>(QCoreApplication::instance()))
        QApplication::beep();
}

}  // namespace platform::shell
