// The text slot dialog: saving an editor's text into a slot with its title and stamp, loading it
// back into each kind of editor, the range box, renaming, resetting and deleting slots, and what
// happens when a file cannot be written.
#include "support/EditorFixture.h"

#include <QDir>
#include <QFileInfo>
#include <sys/stat.h>

#include "common/Startup.h"
#include "common/VariableTable.h"
#include "common/services/KeypadServices.h"
#include "editing/TextSlotsDialog.h"
#include "platform/runtime/FileAccess.h"
#include "platform/shell/Clipboard.h"
#include "platform/shell/Dialogs.h"
#include "support/OddFiles.h"
#include "support/TempFolder.h"
#include "support/WriteCalls.h"

namespace {

// A file of that size that takes no room on the disk.
bool Sparse(const QString& path, qint64 size)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.resize(size);
}

class SlotDialog : public EditorFixture {
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        ComCtlVersion = 6;
        EditTarget = 0;
        // The slots live in the program folder (UsbProfile 1 with a non-zero Repeat there).
        SetProgramFolder(folder.Folder() + u'/');
        folder.Put(QStringLiteral("Zolvecal.ini"), "[ENVIRONMENT]\r\nUsbProfile=1\r\nRepeat=1\r\n");
    }
    void TearDown() override
    {
        platform::Unload(SelectFileForm);
        SetProgramFolder(QString());
        EditorFixture::TearDown();
    }
    SelectFile& Open(int16_t mode)
    {
        platform::Unload(SelectFileForm);
        PopupArg = mode;
        SelectFile& dialog = SelectFileForm.Get();
        dialog.Show();
        dialog.Form_Activate();
        return dialog;
    }
    // Chooses a list line as a click does.
    static void Choose(SelectFile& dialog, int32_t line)
    {
        dialog.ListFile.SetListIndex(line);
    }
    QByteArray File(const QString& name) const { return folder.Bytes(name); }
    QString FirstTitleLine() const { return QString::fromUtf8(File(QStringLiteral("Qx_EditTitle.dat"))).section(QStringLiteral("\r\n"), 0, 0); }

    TempFolder folder;
};

TEST_F(SlotDialog, WithoutATitleFileTheListShowsTheDefaultTitles)
{
    SelectFile& dialog = Open(0);
    EXPECT_EQ(dialog.Caption(), QStringLiteral(" 読み込む"));
    ASSERT_EQ(dialog.ListFile.ListCount(), 300);
    EXPECT_EQ(dialog.ListFile.List(0).trimmed(), QStringLiteral("０１ファイル"));
    EXPECT_EQ(dialog.ListFile.List(299).trimmed(), QStringLiteral("３００ファイル"));
    EXPECT_EQ(dialog.ListFile.ItemData(42), 42);
    EXPECT_EQ(dialog.ListFile.ListIndex(), 0);
    EXPECT_EQ(dialog.TextFileName.Text(), QStringLiteral("０１ファイル"));
    // The settings keep their own data folder.
    EXPECT_EQ(UsbProfile, 0);
}

TEST_F(SlotDialog, SaveNamesAndStampsTheSlotAndPutsItFirst)
{
    ShowEditor(0);
    form->TxtFormula.SetText(QStringLiteral("Hello"));
    SelectFile& dialog = Open(1);
    EXPECT_EQ(dialog.Caption(), QStringLiteral(" 書き込む"));
    EXPECT_FALSE(dialog.ChkRange.Visible());
    Choose(dialog, 5);
    dialog.ChkAutoName.SetValue(platform::Checked);
    EXPECT_TRUE(dialog.RunSlotAction());
    EXPECT_FALSE(SelectFileForm.IsLoaded());
    EXPECT_EQ(File(QStringLiteral("Qx_Edit5.dat")), QByteArray("Hello\r\n"));
    const QString first = FirstTitleLine();
    EXPECT_TRUE(first.startsWith(QStringLiteral("\"Hello\",\"[")));
    EXPECT_TRUE(first.endsWith(QStringLiteral("]\",\"5\""))) << first;

    // The next opening shows the slot first, and loads it back.
    form->TxtFormula.SetText(QString());
    SelectFile& again = Open(0);
    EXPECT_TRUE(again.ListFile.List(0).startsWith(QStringLiteral("Hello ")));
    EXPECT_EQ(again.ListFile.ItemData(0), 5);
    EXPECT_EQ(again.TxtView.Text(), QStringLiteral("Hello"));
    again.RunSlotAction();
    EXPECT_EQ(form->TxtFormula.Text(), QStringLiteral("Hello"));
    EXPECT_EQ(BackUpRing[0][0], QString());
}

TEST_F(SlotDialog, TheOKKeyActsOnItsReleaseAndEnterInTheNameBoxActsToo)
{
    ShowEditor(0);
    form->TxtFormula.SetText(QStringLiteral("by key"));
    SelectFile& dialog = Open(1);
    Choose(dialog, 3);
    // A release without a press on the key does nothing.
    dialog.ImgOK.MouseUp.Raise(1, 0, 10, 10);
    EXPECT_TRUE(SelectFileForm.IsLoaded());
    dialog.ImgOK.MouseDown.Raise(1, 0, 10, 10);
    EXPECT_EQ(dialog.OKButton.Pressed, 1);
    dialog.ImgOK.MouseUp.Raise(1, 0, 10, 10);
    EXPECT_FALSE(SelectFileForm.IsLoaded());
    EXPECT_EQ(File(QStringLiteral("Qx_Edit3.dat")), QByteArray("by key\r\n"));

    form->TxtFormula.SetText(QStringLiteral("by enter"));
    SelectFile& again = Open(1);
    ASSERT_EQ(again.ListFile.ItemData(0), 3);  // the slot used last comes first
    Choose(again, 0);
    int16_t enter = 13;
    again.TextFileName.KeyDown.Raise(enter, 0);
    EXPECT_EQ(File(QStringLiteral("Qx_Edit3.dat")), QByteArray("by enter\r\n"));
}

TEST_F(SlotDialog, TheTypedTitleKeepsItsInnerBlanksAndLosesItsQuotes)
{
    ShowEditor(2);
    form->TxtMemo.SetText(QStringLiteral("memo text"));
    SelectFile& dialog = Open(1);
    Choose(dialog, 2);
    dialog.TextFileName.SetText(QStringLiteral("  Tax \"2024\" plan  "));
    dialog.RunSlotAction();
    EXPECT_TRUE(FirstTitleLine().startsWith(QStringLiteral("\"Tax 2024 plan\",\"["))) << FirstTitleLine();
    // Loading it keeps the title as it is.
    SelectFile& load = Open(0);
    EXPECT_EQ(load.TextFileName.Text(), QStringLiteral("Tax 2024 plan"));
    // In load mode the name box takes no typing.
    EXPECT_TRUE(load.TextFileName.Locked());
    int16_t k = 'x';
    load.TextFileName_KeyPress(k);
    EXPECT_EQ(k, 0);
    load.RunSlotAction();
    EXPECT_TRUE(FirstTitleLine().startsWith(QStringLiteral("\"Tax 2024 plan\","))) << FirstTitleLine();
}

TEST_F(SlotDialog, TheRangeBoxFollowsTheModeAndTheSelection)
{
    ShowEditor(0);
    form->TxtFormula.SetText(QStringLiteral("abc"));
    EXPECT_EQ(Open(0).ChkRange.Caption(), QStringLiteral("カーソル位置に読み込む"));
    EXPECT_TRUE(SelectFileForm->ChkRange.Visible());
    form->TxtFormula.SetSelStart(0);
    form->TxtFormula.SetSelLength(2);
    EXPECT_EQ(Open(0).ChkRange.Caption(), QStringLiteral("選択範囲に読み込む"));
    EXPECT_EQ(Open(1).ChkRange.Caption(), QStringLiteral("選択範囲を書き込む"));
    EXPECT_TRUE(SelectFileForm->ChkRange.Visible());
    ShowEditor(3);
    EXPECT_FALSE(Open(0).ChkRange.Visible());
}

TEST_F(SlotDialog, LoadingIntoASelectionTheClipboardAndTheVariables)
{
    folder.Put(QStringLiteral("Qx_Edit0.dat"), "X\r\n");
    folder.Put(QStringLiteral("Qx_Edit1.dat"), "a = 2\r\nb = a * 3\r\n");
    ShowEditor(1);
    form->TxtMFormula.SetText(QStringLiteral("1+2+3"));
    form->TxtMFormula.SetSelStart(2);
    form->TxtMFormula.SetSelLength(1);
    SelectFile& dialog = Open(0);
    dialog.ChkRange.SetValue(platform::Checked);
    dialog.RunSlotAction();
    EXPECT_EQ(form->TxtMFormula.Text(), QStringLiteral("1+X+3"));

    ShowEditor(3);
    platform::shell::SetClipboardText(QStringLiteral("before"));
    Open(0).RunSlotAction();
    EXPECT_EQ(platform::shell::ClipboardText(), QStringLiteral("X"));

    ShowEditor(4);
    SelectFile& vars = Open(0);
    Choose(vars, 1);
    vars.RunSlotAction();
    EXPECT_EQ(form->TxtMVal.Text().left(5), QStringLiteral("a = 2"));
    EXPECT_EQ(VariableTable[1].Name, QStringLiteral("b"));
    EXPECT_EQ(VariableTable[1].Value, QStringLiteral("6"));
}

TEST_F(SlotDialog, AMissingSlotFileChangesNothing)
{
    ShowEditor(0);
    form->TxtFormula.SetText(QStringLiteral("keep me"));
    form->TxtFormula.SetSelStart(0);
    form->TxtFormula.SetSelLength(4);
    SelectFile& dialog = Open(0);
    dialog.ChkRange.SetValue(platform::Checked);
    Choose(dialog, 7);
    dialog.RunSlotAction();
    EXPECT_EQ(form->TxtFormula.Text(), QStringLiteral("keep me"));

    ShowEditor(3);
    platform::shell::SetClipboardText(QStringLiteral("still here"));
    Open(0).RunSlotAction();
    EXPECT_EQ(platform::shell::ClipboardText(), QStringLiteral("still here"));
}

TEST_F(SlotDialog, DeleteActsOnTheLinesMarkedWhenItWasPressed)
{
    for (const char* name : {"Qx_Edit1.dat", "Qx_Edit2.dat", "Qx_Edit3.dat", "Qx_Edit4.dat"})
        folder.Put(QString::fromLatin1(name), "text\r\n");
    ShowEditor(0);
    form->TxtFormula.SetText(QString());
    SelectFile& dialog = Open(0);
    for (int line : {1, 2, 3})
        dialog.ListFile.SetSelected(line, true);
    dialog.CmdFileDelete.SetValue(true);
    // The marked lines show their default titles; nothing is deleted before OK.
    EXPECT_EQ(dialog.ListFile.List(2).trimmed(), QStringLiteral("０３ファイル"));
    EXPECT_TRUE(QFile::exists(folder.Path(QStringLiteral("Qx_Edit2.dat"))));
    // Choosing another line to load does not change what is deleted; a marked line chosen for
    // loading is never deleted under it.
    Choose(dialog, 3);
    dialog.RunSlotAction();
    EXPECT_FALSE(QFile::exists(folder.Path(QStringLiteral("Qx_Edit1.dat"))));
    EXPECT_FALSE(QFile::exists(folder.Path(QStringLiteral("Qx_Edit2.dat"))));
    EXPECT_TRUE(QFile::exists(folder.Path(QStringLiteral("Qx_Edit3.dat"))));
    EXPECT_TRUE(QFile::exists(folder.Path(QStringLiteral("Qx_Edit4.dat"))));
    EXPECT_EQ(form->TxtFormula.Text(), QStringLiteral("text"));

    // Marking and then cancelling deletes nothing.
    SelectFile& cancel = Open(0);
    cancel.ListFile.SetSelected(4, true);
    cancel.CmdFileDelete.SetValue(true);
    cancel.CmdCancel.SetValue(true);
    EXPECT_TRUE(QFile::exists(folder.Path(QStringLiteral("Qx_Edit4.dat"))));
}

TEST_F(SlotDialog, ResetTitlesAndSelectAll)
{
    ShowEditor(0);
    form->TxtFormula.SetText(QStringLiteral("x"));
    SelectFile& dialog = Open(1);
    Choose(dialog, 0);
    dialog.TextFileName.SetText(QStringLiteral("named"));
    dialog.RunSlotAction();
    SelectFile& reset = Open(1);
    ASSERT_TRUE(reset.ListFile.List(0).startsWith(QStringLiteral("named")));
    reset.ChkSelect.SetValue(platform::Checked);
    EXPECT_EQ(reset.ListFile.SelCount(), 300);
    reset.CmdFirst.SetValue(true);
    EXPECT_EQ(reset.ListFile.List(0).trimmed(), QStringLiteral("０１ファイル"));
    EXPECT_EQ(reset.ListFile.ListIndex(), 0);
    reset.ChkSelect.SetValue(platform::Unchecked);
    EXPECT_EQ(reset.ListFile.SelCount(), 0);
}

TEST_F(SlotDialog, AFailedWriteKeepsTheOldFilesAndSaysSo)
{
    platform::shell::answers::SetUnattended(true);
    const auto& told = platform::shell::answers::Log();
    ShowEditor(0);
    form->TxtFormula.SetText(QStringLiteral("first"));
    SelectFile& dialog = Open(1);
    Choose(dialog, 0);
    dialog.RunSlotAction();
    const QByteArray titles = File(QStringLiteral("Qx_EditTitle.dat"));
    // Slot 1 cannot be written (a folder stands in its place).
    ASSERT_TRUE(QDir(folder.Folder()).mkdir(QStringLiteral("Qx_Edit1.dat")));
    form->TxtFormula.SetText(QStringLiteral("second"));
    SelectFile& fail = Open(1);
    Choose(fail, 1);
    EXPECT_FALSE(fail.RunSlotAction());
    EXPECT_TRUE(SelectFileForm.IsLoaded());
    EXPECT_EQ(File(QStringLiteral("Qx_EditTitle.dat")), titles);
    EXPECT_EQ(File(QStringLiteral("Qx_Edit0.dat")), QByteArray("first\r\n"));
    // Told in a box over the dialog, which stays open: the main window's message line may be
    // closed.
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told.back().title, QStringLiteral("ゾルベ電卓"));
    EXPECT_EQ(told.back().text, QStringLiteral("ファイル[Qx_Edit1.dat]に書き込めませんでした。"));
    // The dialog's list still matches its entries: the chosen entry is first, without a stamp.
    EXPECT_EQ(fail.ListFile.ItemData(0), 1);
    EXPECT_EQ(fail.ListFile.ListIndex(), 0);

    // Slot 0's write fails half-way (a disk that fills up): its file keeps every byte.
    form->TxtFormula.SetText(QString(5000, u'3'));
    SelectFile& half = Open(1);
    int32_t slot0 = 0;
    while (slot0 < half.ListFile.ListCount() && half.ListFile.ItemData(slot0) != 0)
        ++slot0;
    Choose(half, slot0);
    WriteFault fault(WriteStep::Write);
    EXPECT_FALSE(half.RunSlotAction());
    EXPECT_EQ(File(QStringLiteral("Qx_Edit0.dat")), QByteArray("first\r\n"));
    EXPECT_EQ(File(QStringLiteral("Qx_EditTitle.dat")), titles);
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told.back().text, QStringLiteral("ファイル[Qx_Edit0.dat]に書き込めませんでした。"));
}

// A title file that is there and cannot be read (a pipe, a device node or a link to one, a file
// over the size limit) holds titles the dialog never saw. The dialog shows the default titles,
// tells the user once, and keeps the file as it is through a load and a save: the same node, the
// same size; the slot file itself is still saved.
TEST_F(SlotDialog, ATitleFileThatCannotBeReadIsKeptAndTheUserIsTold)
{
    struct Case {
        const char* name;
        bool (*make)(const TempFolder& f);
    } cases[] = {
        {"a pipe", [](const TempFolder& f) {
             return ::mkfifo(QFile::encodeName(f.Path(QStringLiteral("Qx_EditTitle.dat"))).constData(), 0600) == 0;
         }},
        {"a device node", [](const TempFolder& f) { return MakeDeviceNode(f.Path(QStringLiteral("Qx_EditTitle.dat"))); }},
        {"a link to a device node",
         [](const TempFolder& f) {
             return MakeDeviceNode(f.Path(QStringLiteral("node"))) &&
                    QFile::link(f.Path(QStringLiteral("node")), f.Path(QStringLiteral("Qx_EditTitle.dat")));
         }},
        {"just over 8 MiB", [](const TempFolder& f) { return Sparse(f.Path(QStringLiteral("Qx_EditTitle.dat")), 8 * 1024 * 1024 + 1); }},
        {"100 MB", [](const TempFolder& f) { return Sparse(f.Path(QStringLiteral("Qx_EditTitle.dat")), 100'000'000); }},
    };
    platform::shell::answers::SetUnattended(true);
    ShowEditor(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder own;
        SetProgramFolder(own.Folder() + u'/');
        own.Put(QStringLiteral("Zolvecal.ini"), "[ENVIRONMENT]\r\nUsbProfile=1\r\nRepeat=1\r\n");
        ASSERT_TRUE(c.make(own));
        const QString title = own.Path(QStringLiteral("Qx_EditTitle.dat"));
        const QString identity = IdentityOf(title);
        const qint64 size = QFileInfo(title).size();
        own.Put(QStringLiteral("Qx_Edit3.dat"), "slot three\r\n");
        platform::shell::answers::Clear();

        SelectFile& load = Open(0);
        EXPECT_EQ(load.ListFile.List(3).trimmed(), QStringLiteral("０４ファイル"));
        const auto& log = platform::shell::answers::Log();
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0].text, QDir::toNativeSeparators(title) +
                                   QStringLiteral("\r\nを読み込めないため、このファイルには保存しません。"));
        Choose(load, 3);
        EXPECT_TRUE(load.RunSlotAction());
        EXPECT_EQ(form->TxtFormula.Text(), QStringLiteral("slot three"));
        EXPECT_EQ(log.size(), 1u);  // its titles not written: the file left as it is was told of

        form->TxtFormula.SetText(QStringLiteral("saved"));
        SelectFile& save = Open(1);
        Choose(save, 5);
        EXPECT_FALSE(save.RunSlotAction());
        EXPECT_EQ(own.Bytes(QStringLiteral("Qx_Edit5.dat")), QByteArray("saved\r\n"));
        EXPECT_EQ(log.size(), 1u);  // its titles not written: the file left as it is was told of
        platform::Unload(SelectFileForm);

        EXPECT_EQ(IdentityOf(title), identity);
        EXPECT_EQ(QFileInfo(title).size(), size);
        EXPECT_EQ(log.size(), 1u);  // told once
    }
}

}  // namespace
