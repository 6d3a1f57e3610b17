/*
 * Puts questions to the user through Qt's dialogs, or answers them from queues filled beforehand
 * when the session is unattended. Each asking function first records its request, then takes the
 * next queued answer of its kind if unattended, and only otherwise builds a dialog. The queues,
 * the log and the unattended setting are one state shared by the whole process, without a lock.
 * Answers must be pushed before the question is asked, and those of one kind are used in the order
 * they were pushed.
 */
#include "platform/shell/Dialogs.h"
#include "platform/runtime/FreshStart.h"
#include "platform/shell/ProgramEnd.h"

#include <QAbstractButton>
#include <QColorDialog>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QFontInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <deque>

namespace platform::shell {

// ---- answers given in advance --------------------------------------------------------------

namespace answers {

namespace {

// One queue for each kind of question, so a file answer pushed before a message box answer cannot
// be taken by the box. In the optional queues an empty entry is itself an answer: the user
// cancelled. An empty `unattended` means nobody has set it and the surroundings decide.
struct AnswerQueues {
    std::optional<bool> unattended;
    std::deque<int> msgBox;
    std::deque<std::optional<FileChoice>> openFile;
    std::deque<std::optional<FileChoice>> saveFile;
    std::deque<std::optional<Font>> font;
    std::deque<std::optional<ColorRef>> color;
    std::vector<Request> log;
};

AnswerQueues& Queues()
{
    static AnswerQueues queues;
    // A fresh start (tests) empties the queues: no answer is left for a later question. Made on
    // the first question, as the queues are: nothing of them is made before the program runs.
    static const FreshStart freshQueues(queues);
    return queues;
}

// Takes the next queued answer; `fallback` when none is queued.
template <typename T>
T Take(std::deque<T>& queue, T fallback)
{
    // An empty queue is no error: the question gets the fallback, so an unattended run never waits
    // for an answer.
    if (queue.empty())
        return fallback;
    // Copied before the pop, which destroys the element that front() refers to.
    const T answer = queue.front();
    queue.pop_front();
    return answer;
}

}  // namespace

bool Unattended()
{
    // An explicit setting wins over everything below, so SetUnattended(false) brings up real
    // dialogs even where the environment variable is set.
    const AnswerQueues& q = Queues();
    if (q.unattended)
        return *q.unattended;
    // Any value that is not empty counts, "0" too.
    if (!qEnvironmentVariableIsEmpty("ZOLVE_UNATTENDED"))
        return true;
    // On these platforms no user sees a window, and without a GUI application no dialog can be
    // made; a modal dialog would wait for ever or fail.
    const QString platform = QGuiApplication::platformName();
    return platform == QLatin1String("offscreen") || platform == QLatin1String("minimal") ||
           qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr;
}

void SetUnattended(bool unattended)
{
    Queues().unattended = unattended;
}

void PushMsgBox(int answer)
{
    Queues().msgBox.push_back(answer);
}
void PushOpenFile(std::optional<FileChoice> choice)
{
    Queues().openFile.push_back(std::move(choice));
}
void PushSaveFile(std::optional<FileChoice> choice)
{
    Queues().saveFile.push_back(std::move(choice));
}
void PushFont(std::optional<Font> font)
{
    Queues().font.push_back(std::move(font));
}
void PushColor(std::optional<ColorRef> color)
{
    Queues().color.push_back(color);
}

void Clear()
{
    AnswerQueues& q = Queues();
    // The setting outlives the reset, which empties the log along with the queues. Without this, a
    // clear between two questions could turn an unattended session into one that opens dialogs.
    const std::optional<bool> unattended = q.unattended;
    q = AnswerQueues();
    q.unattended = unattended;
}

int Pending()
{
    // Counts the answers not yet taken, over all kinds; the log is left out. An attended question
    // takes none, so answers pushed for it stay counted.
    const AnswerQueues& q = Queues();
    return static_cast<int>(q.msgBox.size() + q.openFile.size() + q.saveFile.size() +
                            q.font.size() + q.color.size());
}

const std::vector<Request>& Log()
{
    // A reference to the live log: a later request can move its entries, and Clear empties it.
    return Queues().log;
}

void Record(const Request& request)
{
    Queues().log.push_back(request);
}

}  // namespace answers

// ---- message boxes -------------------------------------------------------------------------

std::vector<int> MsgBoxButtons(int style)
{
    // The low four bits choose the button set, and an unknown value gives OK alone, so the list is
    // never empty. The order matters: MsgBoxDefaultAnswer picks from it by position.
    switch (style & 0xF) {
    case vbOKCancel:
        return {vbOK, vbCancel};
    case vbAbortRetryIgnore:
        return {vbAbort, vbRetry, vbIgnore};
    case vbYesNoCancel:
        return {vbYes, vbNo, vbCancel};
    case vbYesNo:
        return {vbYes, vbNo};
    case vbRetryCancel:
        return {vbRetry, vbCancel};
    default:
        return {vbOK};
    }
}

int MsgBoxDefaultAnswer(int style)
{
    const std::vector<int> buttons = MsgBoxButtons(style);
    // Bits 8 to 11 hold the default button's position, counted from 0. With vbYesNo, 0x100 gives 1
    // and so vbNo; 0x200 gives 2, past the end of two buttons, and falls back to vbYes.
    const size_t index = static_cast<size_t>((style >> 8) & 0xF);
    return index < buttons.size() ? buttons[index] : buttons.front();
}

namespace {

QString ButtonText(int code)
{
    switch (code) {
    case vbOK:
        return QStringLiteral("OK");
    case vbCancel:
        return QStringLiteral("キャンセル");
    case vbAbort:
        return QStringLiteral("中止(&A)");
    case vbRetry:
        return QStringLiteral("再試行(&R)");
    case vbIgnore:
        return QStringLiteral("無視(&I)");
    case vbYes:
        return QStringLiteral("はい(&Y)");
    case vbNo:
        return QStringLiteral("いいえ(&N)");
    }
    return QString();
}

QMessageBox::Icon IconOf(int style)
{
    // The icon has its own four bits, apart from the buttons and the default, so the three combine
    // freely in one style.
    switch (style & 0xF0) {
    case vbCritical:
        return QMessageBox::Critical;
    case vbQuestion:
        return QMessageBox::Question;
    case vbExclamation:
        return QMessageBox::Warning;
    case vbInformation:
        return QMessageBox::Information;
    }
    return QMessageBox::NoIcon;
}

QString TitleOrAppName(const QString& title)
{
    return title.isEmpty() ? QCoreApplication::applicationName() : title;
}

// A box closed without a button: Cancel where there is one, else the default.
int ClosedBoxAnswer(const std::vector<int>& codes, int defaultCode)
{
    // A Yes/No box has no Cancel, so closing it gives its default: vbNo when the style makes the
    // second button the default.
    for (int code : codes)
        if (code == vbCancel)
            return vbCancel;
    return defaultCode;
}

}  // namespace

int MsgBox(const QString& prompt, int style, const QString& title, QWidget* owner)
{
    // Recorded before any branch, so the log holds the question however it gets answered, with the
    // title as given and not the application name shown in its place.
    answers::Record({answers::Kind::MessageBox, prompt, title, style});
    if (answers::Unattended())
        return answers::Take(answers::Queues().msgBox, MsgBoxDefaultAnswer(style));
    // The same list gives the buttons and the default, so the default is always one of the buttons
    // shown.
    const std::vector<int> codes = MsgBoxButtons(style);
    const int defaultCode = MsgBoxDefaultAnswer(style);
    if (EndUnattended()) {
        // Nobody attends the end: the text goes where it can be read later, and the box counts as
        // closed without a button.
        SayOnStandardError(QString(prompt).replace(QStringLiteral("\r\n"), QStringLiteral(" ")));
        return ClosedBoxAnswer(codes, defaultCode);
    }

    QMessageBox box(IconOf(style), TitleOrAppName(title), prompt, QMessageBox::NoButton, owner);
    std::vector<std::pair<QAbstractButton*, int>> buttons;
    for (int code : codes) {
        // The role only tells Qt how to treat the button. Abort, Retry and Ignore share one role,
        // so the answer is found by comparing button pointers after the box closes, not by role.
        const QMessageBox::ButtonRole role =
            code == vbCancel ? QMessageBox::RejectRole
                             : (code == vbNo ? QMessageBox::NoRole : QMessageBox::AcceptRole);
        QPushButton* button = box.addButton(ButtonText(code), role);
        buttons.emplace_back(button, code);
        if (code == defaultCode)
            box.setDefaultButton(button);
        // Escape or the window's close button then counts as pressing this button: Cancel, or the
        // only one there is.
        if (code == vbCancel || codes.size() == 1)
            box.setEscapeButton(button);
    }
    box.exec();
    // No match means the box was closed without a button, and the code below settles the answer.
    for (const auto& [button, code] : buttons)
        if (box.clickedButton() == button)
            return code;
    // An end that nobody attends closed a message (a signal, the session's end: a box that only
    // tells something): its text goes where it can be read later, as if the box had never been
    // shown. A question closed so is answered as closed, and what follows from that is told.
    if (EndUnattended() && codes.size() == 1)
        SayOnStandardError(QString(prompt).replace(QStringLiteral("\r\n"), QStringLiteral(" ")));
    return ClosedBoxAnswer(codes, defaultCode);
}

// ---- file choosers -------------------------------------------------------------------------

namespace {

// "desc|pattern|desc|pattern" (or NUL-separated) as Qt name filters ("desc (pattern pattern)").
QStringList NameFilters(const QString& filter)
{
    QString text = filter;
    text.replace(QChar(0), QLatin1Char('|'));
    const QStringList parts = text.split(QLatin1Char('|'));
    QStringList result;
    // Each pair gives exactly one filter, which keeps positions in step with the request's filter
    // index. A last part without a partner is dropped, and a pair of two empty parts, as a closing
    // double NUL leaves, ends the list.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        const QString description = parts[i];
        const QString patterns = parts[i + 1].trimmed();
        if (description.isEmpty() && patterns.isEmpty())
            break;
        const QString qtPatterns = QString(patterns).replace(QLatin1Char(';'), QLatin1Char(' '));
        // Qt parts patterns at spaces, not semicolons. "Text|*.txt;*.log" becomes "Text (*.txt
        // *.log)", while "All (*.*)|*.*" already reads as Qt wants and is kept. A label that
        // itself lists patterns with semicolons still gets the spaced list appended.
        const bool labelled = description.endsWith(QLatin1Char('(') + patterns + QLatin1Char(')'));
        if (labelled && !patterns.contains(QLatin1Char(';')))
            result << description;
        else
            result << description + QStringLiteral(" (") + qtPatterns + QLatin1Char(')');
    }
    return result;
}

std::optional<FileChoice> RunFileDialog(const FileDialogRequest& request, QWidget* owner, bool save)
{
    QFileDialog dialog(owner, request.title);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save || !(request.flags & OFN_FILEMUSTEXIST) ? QFileDialog::AnyFile
                                                                     : QFileDialog::ExistingFile);
    // Qt asks before overwriting unless told not to, the reverse of the flag, which asks only when
    // set.
    if (save && !(request.flags & OFN_OVERWRITEPROMPT))
        dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    const QStringList filters = NameFilters(request.filter);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        // The request counts filters from 1: 2 selects filters[1], and 0 or a number past the end
        // selects the first.
        const int index = request.filterIndex >= 1 && request.filterIndex <= filters.size()
                              ? request.filterIndex - 1
                              : 0;
        dialog.selectNameFilter(filters[index]);
    }
    const QString initial = request.initialPath.trimmed();
    if (!initial.isEmpty()) {
        const QFileInfo info(initial);
        // An existing folder is opened with no name filled in. Anything else is taken as a file
        // name, whose folder is used only if it exists; a bare "a.txt" has the path "." and leaves
        // the dialog's own folder.
        if (info.isDir()) {
            dialog.setDirectory(info.absoluteFilePath());
        } else {
            if (!info.path().isEmpty() && info.path() != QLatin1String(".") && info.dir().exists())
                dialog.setDirectory(info.absolutePath());
            dialog.selectFile(info.fileName());
        }
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    FileChoice choice;
    choice.path = dialog.selectedFiles().constFirst();
    // Back to counting from 1. indexOf gives -1 when there are no filters or none matches, which
    // becomes 0 and is then raised to 1.
    choice.filterIndex = static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1;
    if (choice.filterIndex < 1)
        choice.filterIndex = 1;
    return choice;
}

}  // namespace

std::optional<FileChoice> GetOpenFileName(const FileDialogRequest& request, QWidget* owner)
{
    answers::Record({answers::Kind::OpenFile, request.initialPath, request.filter, request.flags});
    // With nothing queued the answer is the empty choice, the same as a cancelled dialog.
    if (answers::Unattended())
        return answers::Take(answers::Queues().openFile, std::optional<FileChoice>());
    return RunFileDialog(request, owner, false);
}

std::optional<FileChoice> GetSaveFileName(const FileDialogRequest& request, QWidget* owner)
{
    answers::Record({answers::Kind::SaveFile, request.initialPath, request.filter, request.flags});
    if (answers::Unattended())
        return answers::Take(answers::Queues().saveFile, std::optional<FileChoice>());
    return RunFileDialog(request, owner, true);
}

// ---- font and colour choosers --------------------------------------------------------------

std::optional<Font> ChooseFont(const Font& initial, QWidget* owner)
{
    answers::Record({answers::Kind::Font, initial.name, QString(), 0});
    if (answers::Unattended())
        return answers::Take(answers::Queues().font, std::optional<Font>());
    bool ok = false;
    // A cancelled dialog still returns a font, so only `ok` tells whether the user chose one.
    const QFont chosen = QFontDialog::getFont(&ok, ToQFont(initial), owner);
    if (!ok)
        return std::nullopt;
    Font font;
    // The family the system matched to the request, which can differ from the name asked for.
    font.name = QFontInfo(chosen).family();
    // A font sized in pixels has a point size of -1, so its points are worked out: 16 pixels at 96
    // per inch are 16 * 72 / 96 = 12.
    font.size = chosen.pointSizeF() > 0 ? chosen.pointSizeF()
                                        : chosen.pixelSize() * 72.0 / FontPixelsPerInch();
    font.bold = chosen.bold();
    font.italic = chosen.italic();
    font.underline = chosen.underline();
    font.strikeout = chosen.strikeOut();
    return font;
}

std::optional<ColorRef> ChooseColor(ColorRef initial, CustomColorTable& customColors, QWidget* owner)
{
    answers::Record({answers::Kind::Color, QString::number(initial), QString(), 0});
    if (answers::Unattended())
        return answers::Take(answers::Queues().color, std::optional<ColorRef>());
    // Qt keeps the custom colours for the whole process, not per dialog, so the caller's table is
    // loaded before each showing.
    for (int i = 0; i < static_cast<int>(customColors.size()); ++i)
        QColorDialog::setCustomColor(i, ToQColor(customColors[static_cast<size_t>(i)]));
    const QColor chosen = QColorDialog::getColor(ToQColor(initial), owner);
    // Read back before the check for a cancel, so custom colours the user changed are kept even
    // when no colour is chosen. Table entries beyond Qt's count stay as they were.
    for (int i = 0; i < static_cast<int>(customColors.size()) && i < QColorDialog::customCount(); ++i)
        customColors[static_cast<size_t>(i)] = FromQColor(QColorDialog::customColor(i));
    if (!chosen.isValid())
        return std::nullopt;
    return FromQColor(chosen);
}

}  // namespace platform::shell
