#pragma once
// The start of the main program with the companion's value and memories on its command line.
#include <QString>
#include <QStringList>

namespace companion {

// True for a text that may travel on the main program's command line as a value or a memory:
// a number text ("-", digits and one "."; "" is zero), the error value "?" or the empty memory
// " ".
bool IsSendableValue(const QString& text);
// The switch text: "/VALUE=" + value + "/MEMORY1=" + ... + "/MEMORY3=" + the third memory, with
// no blanks between the switches; empty when SendQx is 0. A value or memory that is not
// sendable goes as " ".
QString MainCalculatorSwitches();
// The arguments that rebuild the switch text exactly on the main program's side, where the
// arguments are joined by one blank.
QStringList MainCalculatorArguments();
// The main program's file: "zolvecal" in the companion's folder (or in the build tree's folder
// beside it).
QString MainCalculatorProgram();
// Starts the main program as a process of its own, without a shell, and does not wait for it.
void LaunchMainCalculator();

}  // namespace companion
