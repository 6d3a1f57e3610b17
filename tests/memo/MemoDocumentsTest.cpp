// Memo documents: saving and loading plain and rich text, the file endings, the prompts, and
// what happens when a file cannot be written or read.
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <sys/stat.h>

#include "editing/CommandProcedures.h"
#include "editing/FindReplace.h"
#include "memo/MemoDialogs.h"
#include "memo/MemoFixture.h"
#include "memo/SyntaxColor.h"
#include "platform/runtime/FileAccess.h"
#include "support/WriteCalls.h"

using namespace platform::shell;

namespace {

QString U(const char16_t* s) { return QString::fromUtf16(s); }

QByteArray Bytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The prompts and refusals shown so far, as "title|text".
QStringList Messages()
{
    QStringList out;
    for (const answers::Request& r : answers::Log())
        if (r.kind == answers::Kind::MessageBox)
            out << r.title + QLatin1Char('|') + r.text;
    return out;
}

// Whether some character of the document has a colour of its own.
bool Coloured(const platform::rtf::Document& document)
{
    for (const platform::rtf::Paragraph& paragraph : document.paragraphs)
        for (const platform::rtf::Run& run : paragraph)
            if (run.format.color)
                return true;
    return false;
}

int Count(answers::Kind kind)
{
    int n = 0;
    for (const answers::Request& r : answers::Log())
        n += r.kind == kind ? 1 : 0;
    return n;
}

}  // namespace

class MemoDocuments : public MemoFixture {
protected:
    void SaveAs(F_RichMemo& memo, const QString& path, int filterIndex)
    {
        answers::PushSaveFile(FileChoice{path, filterIndex});
        memo.MnuSave.Click.Raise();
    }
    void LoadFrom(F_RichMemo& memo, const QString& path)
    {
        answers::PushOpenFile(FileChoice{path, 1});
        memo.MnuLoad.Click.Raise();
        Paint();
    }
    // Asks the memo to close, as its close box does, and answers Cancel to its question, if any:
    // the memo stays with its text.
    static void CloseCancelled(F_RichMemo& memo)
    {
        answers::Clear();
        answers::PushMsgBox(vbCancel);
        QCloseEvent close;
        QCoreApplication::sendEvent(memo.Widget(), &close);
    }
    // Closes the memo, which must ask nothing, and opens it afresh.
    F_RichMemo& ClosedUnaskedAndOpened(F_RichMemo& memo)
    {
        answers::Clear();
        EXPECT_TRUE(platform::Unload(memo));
        EXPECT_TRUE(answers::Log().empty());
        platform::DestroyUnloadedForms();
        return Open();
    }
};

TEST_F(MemoDocuments, DefaultEndingsFollowTheFilterAndTheFileName)
{
    F_RichMemo& memo = Open();
    QDir().mkpath(DataFile(QStringLiteral("data.old")));
    struct Case {
        const char* name;
        int filter;
        const char* written;
        bool rich;
    } cases[] = {
        {"memo", 2, "memo.rtf", true},
        {"memo1", 1, "memo1.txt", false},
        {"memo2", 3, "memo2.txt", false},
        // A "." in the folder's name does not count: the file still gets its ending.
        {"data.old/memo3", 2, "data.old/memo3.rtf", true},
        {"memo4.RTF", 1, "memo4.RTF", true},
    };
    for (const Case& c : cases) {
        Memo().SetText(QStringLiteral("1+2"));
        SaveAs(memo, DataFile(QString::fromLatin1(c.name)), c.filter);
        const QString written = DataFile(QString::fromLatin1(c.written));
        EXPECT_EQ(Memo().FileName, written) << c.name;
        EXPECT_EQ(Memo().Change_Flag(), 0) << c.name;
        const QByteArray bytes = Bytes(written);
        EXPECT_EQ(bytes.startsWith("{\\rtf1"), c.rich) << c.name;
        if (!c.rich)
            EXPECT_EQ(bytes, QByteArray("1+2\r\n")) << c.name;
    }
}

TEST_F(MemoDocuments, PlainTextSavedAndLoadedAgain)
{
    F_RichMemo& memo = Open();
    Type(QStringLiteral("abc"));
    SaveAs(memo, DataFile(QStringLiteral("abc.txt")), 1);
    EXPECT_EQ(Bytes(DataFile(QStringLiteral("abc.txt"))), QByteArray("abc\r\n"));
    Memo().SetText(QString());
    LoadFrom(memo, DataFile(QStringLiteral("abc.txt")));
    EXPECT_EQ(Memo().Text(), QStringLiteral("abc"));
    Paint();
    EXPECT_EQ(Memo().Change_Flag(), 0);  // a loaded document counts as unchanged
    EXPECT_EQ(Memo().FileName, DataFile(QStringLiteral("abc.txt")));
}

TEST_F(MemoDocuments, EveryFormatSurvivesRichTextWithJapanese)
{
    F_RichMemo& memo = Open();
    C_RichEdit& m = Memo();
    m.SetText(U(u"太字 斜体 下線 破線 取消 赤字 背景 大きく ゴシック\r\n二行目 ｶﾅ 한국"));
    auto select = [&](int start, int length) {
        m.SetSelStart(start);
        m.SetSelLength(length);
    };
    select(0, 2);
    m.SetSelBold(-1);
    select(3, 2);
    m.SetSelItalic(-1);
    select(6, 2);
    m.SetSelUnderLine(1);
    select(9, 2);
    m.SetSelUnderLine(4);
    select(12, 2);
    m.SelStrikeOut();
    select(15, 2);
    m.SetSelTextColor(0x0000FF);
    select(18, 2);
    m.SetSelBackColor(0x00FFFF);
    select(21, 3);
    m.SetSelFontSize(32);
    select(25, 4);
    m.SetSelFont(U(u"ＭＳ ゴシック"));
    const platform::rtf::Document before = m.Box()->Document();
    SaveAs(memo, DataFile(QStringLiteral("all.rtf")), 2);
    const QByteArray bytes = Bytes(DataFile(QStringLiteral("all.rtf")));
    for (const char c : bytes)
        ASSERT_GE(c, 0) << "the file is 7-bit";

    platform::Unload(memo);
    platform::DestroyUnloadedForms();
    F_RichMemo& again = Open();
    LoadFrom(again, DataFile(QStringLiteral("all.rtf")));
    EXPECT_EQ(Memo().Text(), before.PlainText());
    EXPECT_EQ(Memo().Box()->Document(), before);
    Memo().SetSelStart(0);
    Memo().SetSelLength(1);
    EXPECT_EQ(Memo().SelBold(), -1);
    Memo().SetSelStart(21);
    Memo().SetSelLength(1);
    EXPECT_EQ(Memo().SelFontSize(), 32);
}

TEST_F(MemoDocuments, RichTextOfOtherProgramsKeepsItsCharactersAndBold)
{
    // An English word processor's quotes, euro sign and ellipsis in code page 1252, and bold
    // Japanese as office suites mark it, under a Japanese font of the same document.
    F_RichMemo& memo = Open();
    const QString path = DataFile(QStringLiteral("foreign.rtf"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}"
               "{\\f1\\fnil\\fcharset128 MS Gothic;}}\r\n"
               "\\viewkind4\\uc1\\pard\\f0\\fs20 \\'93Quote\\'94 \\'80 5\\'85\\par\r\n"
               "{\\f1\\dbch\\ab\\dbch \\u22826\\'3f\\u23383\\'3f}{\\f1 \\'82\\'a0}\\par\r\n}\r\n");
    file.close();
    LoadFrom(memo, path);
    EXPECT_EQ(Memo().Text(), U(u"\u201CQuote\u201D \u20AC 5\u2026\r\n\u592A\u5B57\u3042"));
    // The control counts one character for the line break.
    Memo().SetSelStart(13);
    Memo().SetSelLength(2);
    EXPECT_EQ(Memo().SelBold(), -1);
    Memo().SetSelStart(15);
    Memo().SetSelLength(1);
    EXPECT_EQ(Memo().SelBold(), 0);
    Memo().SetSelStart(0);
    Memo().SetSelLength(12);
    EXPECT_EQ(Memo().SelBold(), 0);
}

TEST_F(MemoDocuments, RefusedEndingsAndTheOverwritePrompt)
{
    F_RichMemo& memo = Open();
    Memo().SetText(QStringLiteral("x"));
    Paint();
    SaveAs(memo, DataFile(QStringLiteral("run.EXE")), 1);
    EXPECT_FALSE(QFile::exists(DataFile(QStringLiteral("run.EXE"))));
    EXPECT_EQ(Messages().last(), QStringLiteral(" 保存|[ ") + DataFile(QStringLiteral("run.EXE")) +
                                     QStringLiteral(" ]\r\n") + U(u"このファイルには書き込めません。"));
    Memo().SetChange_Flag(0);
    LoadFrom(memo, DataFile(QStringLiteral("lib.dll")));
    EXPECT_EQ(Messages().last(), QStringLiteral(" 読み込み|[ ") + DataFile(QStringLiteral("lib.dll")) +
                                     QStringLiteral(" ]\r\n") + U(u"このファイルは読み込めません。"));
    EXPECT_EQ(Memo().Text(), QStringLiteral("x"));

    // An existing file: No leaves it and the document name as they were.
    const QString old = DataFile(QStringLiteral("old.txt"));
    QFile f(old);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("old\r\n");
    f.close();
    Memo().FileName = QStringLiteral("before.txt");
    answers::PushMsgBox(vbNo);
    SaveAs(memo, old, 1);
    EXPECT_EQ(Bytes(old), QByteArray("old\r\n"));
    EXPECT_EQ(Memo().FileName, QStringLiteral("before.txt"));
    EXPECT_TRUE(Messages().last().contains(U(u"既にファイルは存在します。上書きしますか？")));
    answers::PushMsgBox(vbYes);
    SaveAs(memo, old, 1);
    EXPECT_EQ(Bytes(old), QByteArray("x\r\n"));
}

TEST_F(MemoDocuments, LoadingOverUnsavedTextAsksFirst)
{
    F_RichMemo& memo = Open();
    const QString other = DataFile(QStringLiteral("other.txt"));
    QFile f(other);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("other\r\n");
    f.close();

    Type(QStringLiteral("mine"));
    // Cancel: no open dialog, the text stays.
    answers::PushMsgBox(vbCancel);
    memo.MnuLoad.Click.Raise();
    EXPECT_EQ(Count(answers::Kind::OpenFile), 0);
    EXPECT_EQ(Memo().Text(), QStringLiteral("mine"));
    EXPECT_EQ(Messages().last(), QStringLiteral(" 保存|") + U(u"データが変更されました。保存しますか？"));
    // Yes with a cancelled save dialog: no load either.
    answers::PushMsgBox(vbYes);
    answers::PushSaveFile(std::nullopt);
    memo.MnuLoad.Click.Raise();
    EXPECT_EQ(Count(answers::Kind::OpenFile), 0);
    EXPECT_EQ(Memo().Text(), QStringLiteral("mine"));
    // Yes and a save: the save dialog comes first, then the open dialog.
    answers::PushMsgBox(vbYes);
    answers::PushSaveFile(FileChoice{DataFile(QStringLiteral("mine.txt")), 1});
    answers::PushOpenFile(FileChoice{other, 1});
    memo.MnuLoad.Click.Raise();
    Paint();
    EXPECT_EQ(Bytes(DataFile(QStringLiteral("mine.txt"))), QByteArray("mine\r\n"));
    EXPECT_EQ(Memo().Text(), QStringLiteral("other"));
    // The prompt names the document once it has a name.
    Type(QStringLiteral("!"));
    answers::PushMsgBox(vbNo);
    answers::PushOpenFile(std::nullopt);
    memo.MnuLoad.Click.Raise();
    EXPECT_EQ(Messages().last(), QStringLiteral(" 保存|[ ") + other + QStringLiteral(" ]\r\n") +
                                     U(u"データが変更されました。保存しますか？"));
    // A changed memo without text is loaded over without a prompt.
    Memo().SetText(QString());
    Memo().SetChange_Flag(1);
    const qsizetype asked = Messages().size();
    LoadFrom(memo, other);
    EXPECT_EQ(Messages().size(), asked);
}

TEST_F(MemoDocuments, TextModeShowsRichTextAsItsSource)
{
    F_RichMemo& memo = Open();
    Memo().SetText(U(u"式 1+2"));
    Paint();
    SaveAs(memo, DataFile(QStringLiteral("doc.rtf")), 2);
    memo.MnuTxtMode.Click.Raise();
    EXPECT_EQ(MemoTextMode, 1);
    LoadFrom(memo, DataFile(QStringLiteral("doc.rtf")));
    // The source comes in whole: its first character too.
    EXPECT_TRUE(Memo().Text().startsWith(QStringLiteral("{\\rtf1\\ansi")));
    EXPECT_TRUE(Memo().Text().endsWith(QLatin1Char('}')));
    // Saved to an ".rtf" path in text mode, the plain text is written.
    Memo().SetText(QStringLiteral("plain"));
    SaveAs(memo, DataFile(QStringLiteral("plain.rtf")), 2);
    EXPECT_EQ(Bytes(DataFile(QStringLiteral("plain.rtf"))), QByteArray("plain\r\n"));
}

TEST_F(MemoDocuments, FailedWritesAndReadsAreSaidAndChangeNothing)
{
    F_RichMemo& memo = Open();
    Type(QStringLiteral("unsaved"));
    Memo().FileName = QStringLiteral("kept.txt");
    // A folder that does not exist: the write fails, the memo stays changed under its name.
    SaveAs(memo, DataFile(QStringLiteral("no/such/folder/x.txt")), 1);
    EXPECT_EQ(Memo().Change_Flag(), 1);
    EXPECT_EQ(Memo().FileName, QStringLiteral("kept.txt"));
    EXPECT_EQ(Messages().last(), QStringLiteral(" 保存|ファイル[x.txt]に書き込めませんでした。"));
    // A file that cannot be read: the memo keeps its text and its document.
    Memo().SetChange_Flag(0);
    LoadFrom(memo, DataFile(QStringLiteral("missing.txt")));
    EXPECT_EQ(Memo().Text(), QStringLiteral("unsaved"));
    EXPECT_EQ(Memo().FileName, QStringLiteral("kept.txt"));
    EXPECT_TRUE(Messages().last().endsWith(U(u"このファイルを読み込めませんでした。")));
    // A memo whose rich text cannot be had writes nothing at all.
    Memo().SetEnabled(0);
    SaveAs(memo, DataFile(QStringLiteral("rich.rtf")), 2);
    Memo().SetEnabled(-1);
    EXPECT_FALSE(QFile::exists(DataFile(QStringLiteral("rich.rtf"))));
    EXPECT_EQ(Messages().last(), QStringLiteral(" 保存|ファイル[rich.rtf]に書き込めませんでした。"));
    // Over an existing document, the write fails half-way: the document keeps every byte.
    const QString old = DataFile(QStringLiteral("old.txt"));
    QFile oldFile(old);
    ASSERT_TRUE(oldFile.open(QIODevice::WriteOnly));
    oldFile.write("old\r\n");
    oldFile.close();
    Memo().SetText(QString(5000, u'n'));
    Paint();
    EXPECT_EQ(Memo().Change_Flag(), 1);
    answers::PushMsgBox(vbYes);
    {
        WriteFault fault(WriteStep::Write);
        SaveAs(memo, old, 1);
    }
    EXPECT_EQ(Bytes(old), QByteArray("old\r\n"));
    EXPECT_EQ(Memo().Change_Flag(), 1);
    EXPECT_EQ(Messages().last(), QStringLiteral(" 保存|ファイル[old.txt]に書き込めませんでした。"));
    // A pipe or a device is no document: it is refused at once, not waited on or read forever.
    const QString pipe = DataFile(QStringLiteral("pipe.txt"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString zero = DataFile(QStringLiteral("zero.txt"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), zero));
    for (const QString& path : {pipe, zero}) {
        Memo().SetChange_Flag(0);
        LoadFrom(memo, path);
        EXPECT_EQ(Memo().Text(), QString(5000, u'n'));
        EXPECT_TRUE(Messages().last().endsWith(U(u"このファイルを読み込めませんでした。")));
    }
    // An empty file is an empty document.
    QFile empty(DataFile(QStringLiteral("empty.txt")));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    LoadFrom(memo, DataFile(QStringLiteral("empty.txt")));
    EXPECT_EQ(Memo().Text(), QString());
    EXPECT_EQ(Memo().FileName, DataFile(QStringLiteral("empty.txt")));
}

TEST_F(MemoDocuments, AColouredFormulaAndABoldRedWordComeBackUnchanged)
{
    F_RichMemo& memo = Open();
    memo.MnuColorMode.Click.Raise();
    Type(QStringLiteral("(1+2)*3 'sum"));
    Key(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    Type(QStringLiteral("total"));
    Memo().SetSelStart(13);
    Memo().SetSelLength(5);
    answers::PushFont(std::nullopt);  // cancelled: nothing changes
    MemoFontDialog();
    EXPECT_EQ(Memo().FontEffect_Flag, 0);
    Memo().SetSelBold(-1);
    answers::PushColor(0x0000FF);
    MemoTextColor();
    EXPECT_EQ(Memo().Change_Flag(), 1);
    const platform::rtf::Document before = Memo().Box()->Document();
    SaveAs(memo, DataFile(QStringLiteral("memo")), 2);
    EXPECT_TRUE(QFile::exists(DataFile(QStringLiteral("memo.rtf"))));
    EXPECT_TRUE(platform::Unload(memo));  // saved: no prompt
    platform::DestroyUnloadedForms();

    F_RichMemo& again = Open();
    EXPECT_TRUE(again.MnuColorMode.Checked());  // the mode lasts for the run
    again.MnuColorMode.Click.Raise();            // off: the file's own formats stay as they are
    LoadFrom(again, DataFile(QStringLiteral("memo.rtf")));
    EXPECT_EQ(Memo().Text(), QStringLiteral("(1+2)*3 'sum\r\ntotal"));
    EXPECT_EQ(Memo().Box()->Document(), before);
    Memo().SetSelStart(13);
    Memo().SetSelLength(1);
    EXPECT_EQ(Memo().SelBold(), -1);
    EXPECT_EQ(Memo().Box()->SelCharFormat().color, std::optional<uint32_t>(0x0000FF));
    Memo().SetSelStart(2);
    Memo().SetSelLength(1);
    EXPECT_EQ(Memo().Box()->SelCharFormat().color, std::optional<uint32_t>(0xFF0000));  // "+" blue
}

// Every edit of a document sets its change flag, the ones that keep the text's length and the
// ones of its formats only: the memo's close asks about it, a save clears it, and the next load
// starts unchanged again. With colouring on too, whose colours are no edit.
TEST_F(MemoDocuments, EveryEditOfALoadedDocumentIsAChange)
{
    F_RichMemo* memo = &Open();
    const QString document = DataFile(QStringLiteral("sum.txt"));
    QFile file(document);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("1+2\r\n");
    file.close();
    const auto selectAll = [] {
        Key(Qt::Key_Home);
        Key(Qt::Key_End, Qt::ShiftModifier);
    };
    const struct {
        const char* name;
        std::function<void()> edit;
        const char* text;
        bool formats;  // the formats changed, not the text
    } cases[] = {
        {"overtyped", [] {
             Key(Qt::Key_Home);
             Key(Qt::Key_Right, Qt::ShiftModifier);
             Type(QStringLiteral("3"));
         }, "3+2", false},
        {"a paste of equal length", [&] {
             QApplication::clipboard()->setText(QStringLiteral("7*8"));
             selectAll();
             Key(Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));
         }, "7*8", false},
        {"typed and taken back", [] {
             Key(Qt::Key_End);
             Type(QStringLiteral("4"));
             Key(Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b"));
         }, "1+2", false},
        {"struck out (装飾)", [&] {
             selectAll();
             memo->MnuStrikeOut.Click.Raise();
         }, "1+2", true},
        {"underlined (装飾)", [&] {
             selectAll();
             memo->MnuUnderLine1.Click.Raise();
         }, "1+2", true},
        {"bold (装飾 フォント)", [&] {
             selectAll();
             platform::Font bold;
             bold.name = U(u"ＭＳ 明朝");
             bold.size = 12;
             bold.bold = true;
             answers::PushFont(bold);
             memo->MnuFont.Click.Raise();
         }, "1+2", true},
        {"red (装飾 文字色)", [&] {
             selectAll();
             answers::PushColor(0x0000FF);
             memo->MnuForeColor.Click.Raise();
         }, "1+2", true},
    };
    int saved = 0;
    for (const int16_t colour : {0, 1}) {
        if (ColorMode != colour)
            memo->MnuColorMode.Click.Raise();
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (colour ? ", colouring on" : ""));
            answers::Clear();
            LoadFrom(*memo, document);
            EXPECT_EQ(Memo().Change_Flag(), 0);
            const platform::rtf::Document loaded = Memo().Box()->Document();
            c.edit();
            EXPECT_EQ(Memo().Text(), QString::fromUtf8(c.text));
            EXPECT_EQ(Memo().Change_Flag(), 1);
            if (c.formats) {
                EXPECT_NE(Memo().Box()->Document(), loaded);
            }
            // The close asks; Cancel keeps the memo with its edit.
            CloseCancelled(*memo);
            EXPECT_EQ(Messages(), QStringList{QStringLiteral(" 保存|[ ") + document + QStringLiteral(" ]\r\n") +
                                              U(u"データが変更されました。保存しますか？")});
            ASSERT_TRUE(F_RichMemoForm.Loaded());
            // Saved, it is unchanged: its close asks nothing.
            const QString copy = DataFile(QStringLiteral("saved%1.txt").arg(++saved));
            SaveAs(*memo, copy, 1);
            EXPECT_EQ(Bytes(copy), QByteArray(c.text) + "\r\n");
            EXPECT_EQ(Memo().Change_Flag(), 0);
            memo = &ClosedUnaskedAndOpened(*memo);
        }
    }
}

// The change flag follows the undo history: an undo back to the document as loaded or saved
// makes it unchanged, a redo changed again; right after a load there is nothing to undo, and
// the colours the memo gives the text, and takes out of it, change nothing.
TEST_F(MemoDocuments, AnUndoBackToTheSavedDocumentIsNoChange)
{
    F_RichMemo& memo = Open();
    memo.MnuColorMode.Click.Raise();
    const QString document = DataFile(QStringLiteral("sum.rtf"));
    Type(QStringLiteral("(1+2)*3"));
    SaveAs(memo, document, 2);
    LoadFrom(memo, document);
    EXPECT_EQ(Memo().Change_Flag(), 0);
    EXPECT_FALSE(Memo().Box()->CanUndo());
    const platform::rtf::Document coloured = Memo().Box()->Document();
    memo.MnuUndo.Click.Raise();
    EXPECT_EQ(Memo().Box()->Document(), coloured);
    memo.MnuColorMode.Click.Raise();  // off: the colours go
    EXPECT_NE(Memo().Box()->Document(), coloured);
    memo.MnuColorMode.Click.Raise();  // on: they come again
    Paint();
    EXPECT_EQ(Memo().Change_Flag(), 0);

    // Overtyped, taken back and done again.
    Key(Qt::Key_Home);
    Key(Qt::Key_Right, Qt::ShiftModifier);
    Type(QStringLiteral("["));
    EXPECT_EQ(Memo().Text(), QStringLiteral("[1+2)*3"));
    EXPECT_EQ(Memo().Change_Flag(), 1);
    memo.MnuUndo.Click.Raise();
    Paint();
    EXPECT_EQ(Memo().Text(), QStringLiteral("(1+2)*3"));
    EXPECT_EQ(Memo().Change_Flag(), 0);
    Key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, QStringLiteral("\x1a"));
    EXPECT_EQ(Memo().Text(), QStringLiteral("[1+2)*3"));
    EXPECT_EQ(Memo().Change_Flag(), 1);

    // Saved, then struck out and taken back: unchanged against the save.
    SaveAs(memo, DataFile(QStringLiteral("bracket.rtf")), 2);
    EXPECT_EQ(Memo().Change_Flag(), 0);
    Key(Qt::Key_End, Qt::ShiftModifier);
    memo.MnuStrikeOut.Click.Raise();
    EXPECT_EQ(Memo().Change_Flag(), 1);
    memo.MnuUndo.Click.Raise();
    EXPECT_EQ(Memo().Change_Flag(), 0);
}

// Undo and redo step through the user's edits alike with the colouring on and off: the colours
// the memo gives the text are no step of their own and push none out of reach, they come back
// with the text, and the close asks exactly when the text differs from what the memo started with.
TEST_F(MemoDocuments, UndoStepsThroughTheUsersEditsWithTheColouringOnAndOff)
{
    const QString document = DataFile(QStringLiteral("start.txt"));
    QFile file(document);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("7-1\r\n");
    file.close();
    const auto ctrlV = [] { Key(Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16")); };
    const auto enter = [] { Key(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r")); };
    const auto backspace = [] { Key(Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b")); };
    const struct {
        const char* name;
        bool loaded;  // the document holding 7-1 loaded first, else the memo as it opens
        std::function<void()> edit;
        // The text after the edits, then after each undo back to the start.
        std::vector<const char*> texts;
    } cases[] = {
        {"1+2 typed, + with Shift", false, [] {
             Type(QStringLiteral("1"));
             ShiftKey(Qt::Key_Plus, QStringLiteral("+"));
             Type(QStringLiteral("2"));
         }, {"1+2", ""}},
        {"typed after the document", true, [] {
             Key(Qt::Key_End);
             Type(QStringLiteral("*(2+3)"));
         }, {"7-1*(2+3)", "7-1"}},
        {"typed on two lines, a comment", false, [&] {
             Type(QStringLiteral("1+2 'sum"));
             enter();
             Type(QStringLiteral("3*4"));
         }, {"1+2 'sum\r\n3*4", "1+2 'sum\r\n", "1+2 'sum", ""}},
        {"a paste", true, [&] {
             Key(Qt::Key_End);
             Type(QStringLiteral("+("));
             QApplication::clipboard()->setText(QStringLiteral("2,3)/4"));
             ctrlV();
         }, {"7-1+(2,3)/4", "7-1+(", "7-1"}},
        {"deleted back", false, [&] {
             Type(QStringLiteral("1+2*3"));
             backspace();
             backspace();
         }, {"1+2", "1+2*3", ""}},
        {"deleted forward, then typed", true, [] {
             Key(Qt::Key_Home);
             Key(Qt::Key_Delete);
             Key(Qt::Key_Delete);
             Type(QStringLiteral("(8)/"));
         }, {"(8)/1", "1", "7-1"}},
        {"overtyped", true, [] {
             Key(Qt::Key_Home);
             Key(Qt::Key_Right, Qt::ShiftModifier);
             Type(QStringLiteral("[6]"));
         }, {"[6]-1", "7-1"}},
    };
    const struct {
        const char* name;
        std::function<void()> undo;
        std::function<void()> redo;
    } keys[] = {
        {"アンドゥ (Ctrl+U)",
         [] { Key(Qt::Key_U, Qt::ControlModifier, QStringLiteral("\x15")); },
         [] { Key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, QStringLiteral("\x1a")); }},
        {"Ctrl+Z",
         [] { Key(Qt::Key_Z, Qt::ControlModifier, QStringLiteral("\x1a")); },
         [] { Key(Qt::Key_Y, Qt::ControlModifier, QStringLiteral("\x19")); }},
    };
    F_RichMemo* memo = &Open();
    for (const int16_t colour : {0, 1}) {
        for (const auto& k : keys) {
            for (const auto& c : cases) {
                SCOPED_TRACE(std::string(c.name) + ", " + k.name + (colour ? ", colouring on" : ""));
                if (ColorMode != colour)
                    memo->MnuColorMode.Click.Raise();
                if (c.loaded)
                    LoadFrom(*memo, document);
                Memo().SetFocus();
                const platform::rtf::Document start = Memo().Box()->Document();
                c.edit();
                const platform::rtf::Document edited = Memo().Box()->Document();
                EXPECT_EQ(Coloured(edited), colour == 1);
                EXPECT_EQ(Memo().Text(), QString::fromUtf8(c.texts.front()));
                EXPECT_EQ(Memo().Change_Flag(), 1);
                // Back step by step, and no further than the start.
                for (size_t i = 1; i <= c.texts.size(); ++i) {
                    k.undo();
                    EXPECT_EQ(Memo().Text(), QString::fromUtf8(c.texts[std::min(i, c.texts.size() - 1)]))
                        << "after undo " << i;
                }
                EXPECT_EQ(Memo().Box()->Document(), start);  // the colours too
                EXPECT_EQ(Memo().Change_Flag(), 0);
                // Forward again to the edited text in its colours, which asks at the close.
                for (size_t i = c.texts.size() - 1; i-- > 0;) {
                    k.redo();
                    EXPECT_EQ(Memo().Text(), QString::fromUtf8(c.texts[i])) << "after redo to " << i;
                }
                EXPECT_EQ(Memo().Box()->Document(), edited);
                CloseCancelled(*memo);
                EXPECT_EQ(Count(answers::Kind::MessageBox), 1);
                ASSERT_TRUE(F_RichMemoForm.Loaded());
                // Taken back once more: the close asks nothing.
                for (size_t i = 1; i < c.texts.size(); ++i)
                    k.undo();
                EXPECT_EQ(Memo().Text(), QString::fromUtf8(c.texts.back()));
                memo = &ClosedUnaskedAndOpened(*memo);
            }
        }
    }
}

// A font chosen in 装飾 フォント for the selection is one step of the undo history.
TEST_F(MemoDocuments, AFontChosenIsOneStep)
{
    F_RichMemo& memo = Open();
    memo.MnuColorMode.Click.Raise();
    Type(QStringLiteral("1+2 'sum"));
    Memo().SetSelStart(0);
    Memo().SetSelLength(3);
    const platform::rtf::Document before = Memo().Box()->Document();
    platform::Font bold;
    bold.name = U(u"ＭＳ ゴシック");
    bold.size = 14;
    bold.bold = true;
    answers::PushFont(bold);
    memo.MnuFont.Click.Raise();
    Paint();
    EXPECT_NE(Memo().Box()->Document(), before);
    memo.MnuUndo.Click.Raise();
    EXPECT_EQ(Memo().Box()->Document(), before);
}

// A document loaded, a character typed and taken back (アンドゥ, Ctrl+U, Ctrl+Z): the memo is
// unchanged again, and a command that only selects or moves the caret leaves it so (編集 すべて選択
// and 選択の解除, Ctrl+A, the arrows, Home and End, with Shift and without, a double click, a
// find): the close asks nothing, with the formulas coloured or not.
TEST_F(MemoDocuments, SelectingAfterAnUndoChangesNothing)
{
    CommandHooks().ToggleSelectAllMemo = ::ToggleSelectAllMemo;  // the editing surface's own
    const QString document = DataFile(QStringLiteral("lines.txt"));
    QFile file(document);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("1+2\r\nabc\r\n");
    file.close();
    const struct {
        const char* name;
        std::function<void(F_RichMemo&)> undo;
    } undos[] = {
        {"アンドゥ", [](F_RichMemo& memo) { memo.MnuUndo.Click.Raise(); }},
        {"Ctrl+U", [](F_RichMemo&) { Key(Qt::Key_U, Qt::ControlModifier, QStringLiteral("\x15")); }},
        {"Ctrl+Z", [](F_RichMemo&) { Key(Qt::Key_Z, Qt::ControlModifier, QStringLiteral("\x1a")); }},
    };
    const struct {
        const char* name;
        std::function<void(F_RichMemo&)> select;
    } selections[] = {
        {"編集 すべて選択, 選択の解除", [](F_RichMemo& memo) {
             for (int i = 0; i < 2; ++i) {
                 memo.MnuEdit.Click.Raise();
                 memo.MnuAllSelect.Click.Raise();
                 Paint();
                 EXPECT_EQ(Memo().SelLength(), i == 0 ? 7 : 0);  // the break counts one
             }
         }},
        {"Ctrl+A", [](F_RichMemo&) { Key(Qt::Key_A, Qt::ControlModifier, QStringLiteral("\x01")); }},
        {"caret moves", [](F_RichMemo&) {
             for (const int key : {Qt::Key_Home, Qt::Key_Right, Qt::Key_Down, Qt::Key_End, Qt::Key_Left, Qt::Key_Up})
                 Key(key);
             ShiftKey(Qt::Key_Home);
             ShiftKey(Qt::Key_Down);
             Key(Qt::Key_End, Qt::ShiftModifier | Qt::ControlModifier);
         }},
        {"a double click", [](F_RichMemo&) {
             Mouse(QEvent::MouseButtonPress, Qt::LeftButton);
             Mouse(QEvent::MouseButtonRelease, Qt::LeftButton);
             Mouse(QEvent::MouseButtonDblClick, Qt::LeftButton);
             Mouse(QEvent::MouseButtonRelease, Qt::LeftButton);
             Paint();
         }},
        {"a find", [](F_RichMemo&) {
             EXPECT_TRUE(FindNextText(Memo(), FindRequest{QStringLiteral("b"), QString(), false}));
             Paint();
         }},
    };
    for (const int16_t colour : {0, 1}) {
        for (const auto& undo : undos) {
            for (const auto& s : selections) {
                SCOPED_TRACE(std::string(s.name) + " after " + undo.name + (colour ? ", coloured" : ""));
                F_RichMemo& memo = Open();
                if (ColorMode != colour)
                    memo.MnuColorMode.Click.Raise();
                LoadFrom(memo, document);
                Key(Qt::Key_End);
                Type(QStringLiteral("x"));
                ASSERT_EQ(Memo().Change_Flag(), 1);
                undo.undo(memo);
                Paint();
                ASSERT_EQ(Memo().Text(), QStringLiteral("1+2\r\nabc"));
                EXPECT_EQ(Memo().Change_Flag(), 0);
                s.select(memo);
                Paint();
                EXPECT_EQ(Memo().Text(), QStringLiteral("1+2\r\nabc"));
                EXPECT_EQ(Memo().Change_Flag(), 0);
                answers::Clear();
                EXPECT_TRUE(platform::Unload(memo));
                EXPECT_EQ(Count(answers::Kind::MessageBox), 0);
                platform::DestroyUnloadedForms();
            }
        }
    }
}

// A document goes back as it came: in its encoding, with each line's end (LF alone, as Linux
// editors write them, CR LF, or a lone CR, also mixed) and with no line added; a character typed
// at its end is all that changes.
TEST_F(MemoDocuments, ADocumentIsSavedInTheEncodingAndLineEndsItHad)
{
    F_RichMemo& memo = Open();
    const struct {
        const char* name;
        QByteArray before;
        QString shown;  // the memo's text once loaded
        QByteArray after;
    } cases[] = {
        {"UTF-8, LF ends", U(u"一行目\n二行目\n").toUtf8(), U(u"一行目\r\n二行目"), U(u"一行目\n二行目x\n").toUtf8()},
        {"UTF-8, LF ends, none at the end", U(u"一行目\n二行目").toUtf8(), U(u"一行目\r\n二行目"),
         U(u"一行目\n二行目x").toUtf8()},
        {"code page 932, CR LF ends", "\x88\xea\x8d\x73\x96\xda\r\n\x93\xf1\x8d\x73\x96\xda\r\n",
         U(u"一行目\r\n二行目"), "\x88\xea\x8d\x73\x96\xda\r\n\x93\xf1\x8d\x73\x96\xda" "x\r\n"},
        {"UTF-8 with a stray byte", U(u"一行目\r\n二行").toUtf8() + "\xFF" + U(u"目").toUtf8(),
         U(u"一行目\r\n二行\uFFFD目"), U(u"一行目\r\n二行").toUtf8() + "\xFF" + U(u"目x").toUtf8()},
        {"LF ends and one CR LF", "one\ntwo\r\nthree\nfour\n", U(u"one\r\ntwo\r\nthree\r\nfour"),
         "one\ntwo\r\nthree\nfourx\n"},
        {"CR ends", "one\rtwo\r", U(u"one\r\ntwo"), "one\rtwox\r"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString document = DataFile(QStringLiteral("doc%1.txt").arg(++n));
        QFile file(document);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.before);
        file.close();
        LoadFrom(memo, document);
        EXPECT_EQ(Memo().Text(), c.shown);
        Key(Qt::Key_End, Qt::ControlModifier);
        Type(QStringLiteral("x"));
        answers::PushMsgBox(vbYes);  // over the document
        SaveAs(memo, document, 1);
        EXPECT_EQ(Bytes(document), c.after);
    }
}
