#pragma once
// What the program asks of the desktop: opening a web address or a help file with the user's
// own programs, starting a program, and the system beep. In an unattended session (see
// Dialogs.h) the requests are only logged, nothing is opened or started.
#include <QString>
#include <QStringList>

namespace platform::shell {

// Opens an http, https or mailto address in the user's browser or mail program. Other schemes
// are refused. True when the request was handed to the desktop.
bool OpenUrl(const QString& address);
// Opens an existing local file (a help file) with the program the desktop associates with it.
// False when the file does not exist.
bool OpenHelpFile(const QString& path);
// Starts a program with its arguments, each passed as it is (no shell reads them), without
// waiting for it. True when the program started.
bool StartProgram(const QString& program, const QStringList& arguments);
// The system's alert sound.
void Beep();

}  // namespace platform::shell
