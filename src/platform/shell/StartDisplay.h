#pragma once
// The display at the start: whether there is one to start on (an X server that answers, with the
// screen named), and a start whose X server goes before the toolkit has its connection to it.
// Once the toolkit has its connection, its loss is the end's (ProgramEnd.h).
#include <QString>
#include <QtGlobal>

namespace platform::shell {

// Before the application object: whether the toolkit will find its display. When no platform the
// toolkit would try is there (no X server can be reached at the display named, or it lacks the
// screen the name asks for, or none is named, and the toolkit has no plugin for any other
// platform named), says so on standard error in one line, as `program`, and gives false: the
// program then ends with status 1. An X server that has not answered the program's connection
// within five seconds (stopped, or held by another client) ends the start there, with status 1
// and a line of its own that says so (a signal meanwhile ends it at once: ProgramEnd.h); a slow
// one that answers meanwhile is a display like any other. Where the X server answers, the program keeps the connection it looked with, and holds
// what the toolkit says, until EndDisplayStart. Where the server goes meanwhile, a message of the
// toolkit or its fault ends the start the same way, with that line alone, and so does the display
// library's broken connection. The server has gone where it has closed the toolkit's connection
// (read without a wait, through whatever passes connections on); a fault is a crash at once where
// the toolkit's connection is open or not made yet, whatever the server does (running, stopped or
// grabbed), and a SIGSEGV sent to the process (kill, raise) keeps its own action whatever the
// connection's state. A message after which the toolkit ends the process, where it has no
// connection (it could not connect), waits for the server's answer on the connection the program
// looked with, or that connection's close.
bool DisplayOpens(const QString& program);

// The toolkit has its connection (or none is to come): `handler` takes the toolkit's messages from
// now on, in place of the start's, and first those held during the start, in their order;
// `earlier` is set to the handler it is to pass them on to.
void EndDisplayStart(QtMessageHandler handler, QtMessageHandler& earlier);

// Whether the toolkit ends the process once a message of this kind has been handled: a fatal
// one, and a warning or critical one where they are made fatal.
bool MessageEndsProcess(QtMsgType type);

}  // namespace platform::shell
