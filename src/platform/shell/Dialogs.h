#pragma once
// Message boxes and the file, font and colour choosers. Each call either shows the dialog modally
// or, when the session is unattended (tests, the offscreen platform), takes the next answer
// given in advance and never waits: a test queues the answers it wants, and an empty queue
// answers with the message box's default button or with "cancelled". Every request is logged
// so that a test can check what the program asked.
#include <QString>
#include <array>
#include <optional>
#include <vector>

#include "platform/gdi/Color.h"
#include "platform/gdi/Fonts.h"

class QWidget;

namespace platform::shell {

// Message box styles: buttons + icon + default button, added together (563 = Yes/No/Cancel,
// exclamation, third button default).
enum MsgBoxStyle : int {
    vbOKOnly = 0,
    vbOKCancel = 1,
    vbAbortRetryIgnore = 2,
    vbYesNoCancel = 3,
    vbYesNo = 4,
    vbRetryCancel = 5,
    vbCritical = 16,
    vbQuestion = 32,
    vbExclamation = 48,
    vbInformation = 64,
    vbDefaultButton1 = 0,
    vbDefaultButton2 = 256,
    vbDefaultButton3 = 512,
};
// The answers: the code of the button chosen.
enum MsgBoxResult : int {
    vbOK = 1,
    vbCancel = 2,
    vbAbort = 3,
    vbRetry = 4,
    vbIgnore = 5,
    vbYes = 6,
    vbNo = 7,
};

// Shows a message box and returns the code of the button chosen. An empty title gives the
// application's name. Closing the box without a button counts as Cancel where there is one,
// else as the only or the default button.
int MsgBox(const QString& prompt, int style = vbOKOnly, const QString& title = QString(),
           QWidget* owner = nullptr);
// The button codes of a style, in their order on the box, and the code of its default button.
std::vector<int> MsgBoxButtons(int style);
int MsgBoxDefaultAnswer(int style);

// File choosers. The filter is a list of description and pattern pairs separated by "|" or NUL
// ("テキスト(*.txt)|*.txt|すべて(*.*)|*.*"); several patterns of one entry are separated by ";".
// The filter index is 1-based.
enum FileDialogFlags : int {
    OFN_OVERWRITEPROMPT = 0x2,
    OFN_HIDEREADONLY = 0x4,  // our choosers have no read-only box anyway
    OFN_PATHMUSTEXIST = 0x800,
    OFN_FILEMUSTEXIST = 0x1000,
};
struct FileDialogRequest {
    QString title;
    QString filter;
    int filterIndex = 1;
    QString initialPath;  // a file name, or a path whose folder the chooser opens in
    int flags = 0;
};
struct FileChoice {
    QString path;
    int filterIndex = 1;
};
// The chosen file, or nullopt when the user cancelled.
std::optional<FileChoice> GetOpenFileName(const FileDialogRequest& request, QWidget* owner = nullptr);
std::optional<FileChoice> GetSaveFileName(const FileDialogRequest& request, QWidget* owner = nullptr);

// The font chooser, opened on `initial`; the chosen font, or nullopt when cancelled.
std::optional<Font> ChooseFont(const Font& initial, QWidget* owner = nullptr);

// The colour chooser, opened on `initial`, with 16 custom colours that the user may change (the
// changes stay in the array, also when the choice is cancelled). The chosen colour, or nullopt.
using CustomColorTable = std::array<ColorRef, 16>;
std::optional<ColorRef> ChooseColor(ColorRef initial, CustomColorTable& customColors,
                                    QWidget* owner = nullptr);

// Answers given in advance, and the log of what was asked.
namespace answers {

// Unattended sessions never show a dialog. A session is unattended on the offscreen and minimal
// platforms and when ZOLVE_UNATTENDED is set; SetUnattended overrides that.
bool Unattended();
void SetUnattended(bool unattended);

void PushMsgBox(int answer);
void PushOpenFile(std::optional<FileChoice> choice);
void PushSaveFile(std::optional<FileChoice> choice);
void PushFont(std::optional<Font> font);
void PushColor(std::optional<ColorRef> color);
// Drops every queued answer and the log.
void Clear();
// Number of queued answers not used yet.
int Pending();

enum class Kind { MessageBox, OpenFile, SaveFile, Font, Color, Url, HelpFile, Program };
struct Request {
    Kind kind;
    QString text;   // prompt, initial path, font name, colour as text, address or program
    QString title;  // title or filter; the arguments of a program, joined by blanks
    int style = 0;  // message box style, file dialog flags
};
const std::vector<Request>& Log();
// Adds a request to the log (used by the other shell services that act on the desktop).
void Record(const Request& request);

}  // namespace answers

}  // namespace platform::shell
