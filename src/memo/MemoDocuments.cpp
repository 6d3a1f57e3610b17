// Memo documents: loading and saving plain-text (".txt") and rich-text (".rtf") files, the
// unsaved-changes prompt and the two file choosers of the memo window.
#include <QFileInfo>

#include "common/TextHelpers.h"
#include "memo/F_RichMemo.h"
#include "memo/SyntaxColor.h"
#include "platform/runtime/TextFile.h"
#include "platform/shell/Dialogs.h"
#include "platform/shell/NotWritten.h"

namespace {

using namespace platform::shell;

const QString kFilter =
    QStringLiteral("テキスト(*.txt)|*.txt|リッチテキスト(*.rtf)|*.rtf|すべて(*.*)|*.*");
constexpr int kDialogFlags = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;  // 6148
constexpr int kPromptStyle = vbYesNoCancel | vbExclamation | vbDefaultButton3;       // 563

QString Ending(const QString& path) { return path.right(4).toLower(); }

bool IsRichTextPath(const QString& path) { return Ending(path) == QLatin1String(".rtf"); }

// Files that are neither read nor written.
bool IsRefusedPath(const QString& path)
{
    const QString ending = Ending(path);
    for (const char* refused : {".exe", ".com", ".ocx", ".dll", ".sys"})
        if (ending == QLatin1String(refused))
            return true;
    return false;
}

// The text before the first NUL (when the NUL is not the first character), trimmed.
QString CutAtNul(const QString& text)
{
    const qsizetype nul = text.indexOf(QChar(0));
    return TrimBlanks(nul > 0 ? text.left(nul) : text);
}

QString Bracketed(const QString& path) { return QStringLiteral("[ ") + path + QStringLiteral(" ]\r\n"); }

// Reads a document: a plain file that holds nothing reads as an empty text. A memo may be long,
// so a document may be larger than the program's own files; anything but a regular file is
// refused as they are. The user chose the document: it is taken whoever owns it, through any link.
// A document whose lines end in LF alone, as Linux editors write, reads as its lines.
bool ReadDocument(const QString& path, QString& content)
{
    std::optional<QString> text =
        platform::ReadDocumentText(path, platform::MaxDocumentFileBytes, platform::FileOwners::Any);
    if (!text)
        return false;
    content = std::move(*text);
    return true;
}

}  // namespace

namespace {
FileDialogRequest Request(const QString& title, const QString& filter, const QString& fileName, int flags)
{
    FileDialogRequest request;
    request.title = title;
    request.filter = filter;
    request.filterIndex = 1;
    request.initialPath = fileName;
    request.flags = flags;
    return request;
}
}  // namespace

int16_t F_RichMemo::OpenDialog(const QString& filter, QString& fileName, int flags)
{
    const std::optional<FileChoice> choice =
        GetOpenFileName(Request(QStringLiteral("ファイルを開く"), filter, fileName, flags), Widget());
    if (!choice)
        return 0;
    fileName = choice->path;
    return 1;
}

int16_t F_RichMemo::SaveDialog(const QString& filter, QString& fileName, int flags)
{
    const std::optional<FileChoice> choice =
        GetSaveFileName(Request(QStringLiteral("名前を付けて保存"), filter, fileName, flags), Widget());
    if (!choice)
        return 0;
    fileName = CutAtNul(choice->path);
    // The ending of the chosen filter when the file's own name has no "." (a "." in a folder
    // name does not count).
    if (!QFileInfo(fileName).fileName().contains(QLatin1Char('.')))
        fileName += choice->filterIndex == 2 ? QStringLiteral(".rtf") : QStringLiteral(".txt");
    return 1;
}

bool F_RichMemo::MsgBox_Save()
{
    const QString name = TrimBlanks(richEdit_->FileName);
    QString message = QStringLiteral("データが変更されました。保存しますか？");
    if (!name.isEmpty())
        message = Bracketed(richEdit_->FileName) + message;
    switch (MsgBox_(message, kPromptStyle, QStringLiteral(" 保存"))) {
    case vbYes:
        return MnuSave_Click();
    case vbNo:
        return true;
    default:
        return false;
    }
}

void F_RichMemo::MnuLoad_Click()
{
    C_RichEdit& memo = *richEdit_;
    // Unsaved text is never replaced without the user's yes.
    if (HoldsUnsavedText() && !MsgBox_Save())
        return;
    QString path = CutAtNul(TrimBlanks(memo.FileName));
    if (OpenDialog(kFilter, path, kDialogFlags) == 0)
        return;
    path = CutAtNul(path);
    memo.FontEffect_Flag = 1;
    bool loaded = false;
    if (IsRefusedPath(path)) {
        MsgBox_(Bracketed(path) + QStringLiteral("このファイルは読み込めません。"), vbExclamation | vbOKOnly,
                QStringLiteral(" 読み込み"));
    } else {
        QString content;
        if (!ReadDocument(path, content)) {
            // The memo keeps its text and its document.
            MsgBox_(Bracketed(path) + QStringLiteral("このファイルを読み込めませんでした。"),
                    vbExclamation | vbOKOnly, QStringLiteral(" 読み込み"));
        } else {
            if (IsRichTextPath(path) && MemoTextMode != 1)
                memo.SetTextRTF(content);
            else
                memo.SetText(content);  // in text mode a rich-text file shows as its source
            memo.FileName = path;
            loaded = true;
        }
    }
    ApplyColorMode(false);
    // The document as loaded, coloured, is the unchanged one; there is nothing before it to undo.
    if (loaded)
        memo.SetChange_Flag(-1);
}

bool F_RichMemo::MnuSave_Click()
{
    C_RichEdit& memo = *richEdit_;
    QString path = memo.FileName;
    if (SaveDialog(kFilter, path, kDialogFlags) == 0)
        return false;
    path = CutAtNul(path);
    if (IsRefusedPath(path)) {
        MsgBox_(Bracketed(path) + QStringLiteral("このファイルには書き込めません。"), vbExclamation | vbOKOnly,
                QStringLiteral(" 保存"));
        return false;
    }
    if (QFileInfo::exists(path) &&
        MsgBox_(Bracketed(path) + QStringLiteral("既にファイルは存在します。上書きしますか？"), kPromptStyle,
                QStringLiteral(" 保存")) != vbYes)
        return false;
    std::optional<QString> content;
    if (IsRichTextPath(path) && MemoTextMode != 1)
        content = memo.TextRTF();
    else
        content = memo.Text();
    // The document keeps the encoding and the line ends it had (a new one: UTF-8, CR LF).
    if (!content || !platform::WriteDocumentText(path, *content, platform::FileOwners::Any)) {
        // Nothing counts as saved: the text stays changed under its old name.
        MsgBox_(platform::shell::NotWrittenText({path}), vbExclamation | vbOKOnly, QStringLiteral(" 保存"));
        return false;
    }
    memo.SetChange_Flag(0);
    memo.FileName = path;
    return true;
}
