#pragma once
// The hand-off's messages, shared by the hand-off's source files only: what a start and the
// running instance say to each other on a connection, and the socket calls both ends make.
//
// One message: the magic, the text's byte length (big-endian), for a start that shows its windows
// on an X server what it found of the running instance there (the owner of the instance's mark,
// big-endian, 0 for none), and the text in UTF-8. Then one byte at a time: the running instance
// says it holds the text, the start confirms, and the running instance says "taken" once its
// receiver has acted on it, "not taken" when the receiver could not, or "ending" when it will not
// run it. To a start whose windows are on another X server than its own it says "another server"
// instead of holding the text; before that it may ask the start to look again, and the start
// sends what it finds of the mark now (4 bytes, big-endian) and hears the answer anew. A text
// beyond the limit is announced by its header alone, which the running instance answers with
// "too long" (or "ending"). An instance of an earlier version knows only the message without the
// server's part, and closes the connection on the other one unanswered.
#include <QByteArray>
#include <QElapsedTimer>
#include <QString>
#include <functional>
#include <optional>

namespace platform::shell::handoff {

constexpr quint32 kMaxTextBytes = 1u << 20;
constexpr char kHeld = 'H';
constexpr char kConfirmed = 'C';
constexpr char kTaken = 'K';
constexpr char kNotTaken = 'N';
constexpr char kTooLong = 'L';
constexpr char kEnding = 'E';
constexpr char kOtherServer = 'S';
constexpr char kLookAgain = 'R';
// A start's find of the mark, when it is asked to look again.
constexpr qsizetype kFindBytes = 4;
quint32 FindIn(const QByteArray& bytes);

// True when the other end of the connection runs as this process's user.
bool PeerIsSameUser(int descriptor);

// What the running instance reads of a start's message so far.
constexpr qsizetype kNotOurs = -1;      // its header is not one of ours
constexpr qsizetype kTooLongText = -2;  // its header gives a length beyond the limit
// The bytes still to read for the message: 0 when it is whole, else kNotOurs or kTooLongText.
qsizetype BytesWanted(const QByteArray& buffer);
// Of a whole message: the text, and what its start found of the instance on its X server
// (nothing when the message tells no server).
QString TextOf(const QByteArray& message);
std::optional<quint32> FoundOnServer(const QByteArray& message);

// Sends one answer byte (the socket's buffer has room for it: nothing else is ever sent there).
void Answer(int fd, char answer);

// The milliseconds left until the deadline of a clock (never below 0).
int MillisecondsLeft(const QElapsedTimer& clock, int timeoutMs);
// Waits until the descriptor is ready for `events` or the time is up; true when ready (an error
// or a hang-up counts as ready: the next call on the socket tells which).
bool WaitReady(int fd, short events, int timeoutMs);

// How a start's exchange with a running instance went.
enum class Outcome {
    Taken,     // the running instance's receiver has taken the text
    NotTaken,  // its receiver could not act on the text (no window to take it)
    Held,      // the running instance holds it, but its receiver did not take it within the time
    Ending,    // the running instance is ending and takes nothing
    OtherServer,  // the running instance shows its windows on another X server than the start's
    TooLong,   // the text is longer than a running instance takes
    NoAnswer,  // the running instance did not say within the time that it holds the text
    Refused,   // the text could not be sent whole, or the connection ended without an answer
               // (the instance ended, or took the text for none of ours)
    NotUnderstood,  // the same for a message with the server's part: the instance may be of an
                    // earlier version, which takes the text alone
};

// Sends the framed text (with what the start found on its X server, when it has one) and goes
// through the exchange until the time is up; when the running instance asks the start to look
// again, `lookAgain` gives what it finds now. A start that has not heard within the time that its
// text is held withdraws it (closing the connection): the running instance then drops it unread.
// Of a text beyond the limit only the header goes, for the running instance to say that it is too
// long (or that it is ending).
Outcome Exchange(int fd, const QString& text, std::optional<quint32> server, int timeoutMs,
                 const std::function<std::optional<quint32>()>& lookAgain = {});

}  // namespace platform::shell::handoff
