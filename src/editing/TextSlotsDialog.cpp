/*
 * Drives the slot dialog from load to the OK action. Form_Load fills the entries and the list.
 * From then on a list line's item data holds its valid slot number, while the entry of the same
 * index holds its title and stamp. Delete marks and title resets stay in memory until
 * RunSlotAction, which takes the slot numbers back from the list, carries out the deletions, moves
 * the chosen entry to the front and then saves or loads. Code that changes the list sets
 * quietList_, so that ListFile_Click does not read a preview for each step.
 */
#include "editing/TextSlotsDialog.h"

#include "common/CalcWindow.h"
#include "common/ControlHelpers.h"
#include "common/DataFiles.h"
#include "common/Settings.h"
#include "common/StateStore.h"
#include "common/Startup.h"
#include "common/TextHelpers.h"
#include "common/WindowHelpers.h"
#include "common/services/EditKeyState.h"
#include "common/services/FaceServices.h"
#include "common/services/KeypadServices.h"
#include "common/services/MainWindowServices.h"
#include "common/services/UserFunctionServices.h"
#include "editing/CompletionLists.h"
#include "editing/FindDialog.h"
#include "formula/CalcDrivers.h"
#include "formula/Statements.h"
#include "mainwin/EditTarget.h"
#include "mainwin/EditorHistory.h"
#include "mainwin/MainWindowState.h"
#include "platform/shell/Clipboard.h"
#include "platform/runtime/FileAccess.h"
#include "platform/shell/FileGuard.h"
#include "platform/shell/NotWritten.h"
#include "userfunc/UserFunEditorServices.h"

#include <QFileInfo>

platform::FormRef<SelectFile> SelectFileForm;

namespace {

// The client size is in the units of the DesignControl rectangles below: the list ends at 150 +
// 10665 = 10815, which leaves 165 at the right, and the preview ends at 5040 + 2175 = 7215, which
// leaves 150 below.
constexpr double kClientWidth = 10980;
constexpr double kClientHeight = 7365;
const QString kMincho = QStringLiteral("ＭＳ 明朝");
const QString kGothic = QStringLiteral("ＭＳ Ｐゴシック");

// Null when the user-function editor is the target but is not open; the callers then skip fitting
// the dialog to a monitor.
platform::Form* OwnerWindow()
{
    if (EditTarget == 1)
        return UserFunEditorOpen != 0 ? UserFunctionHooks().UserFunEditorForm() : nullptr;
    return MainForm;
}

// A title as the title file can hold it: no line breaks and no double quotes.
QString CleanTitle(QString title)
{
    title.remove(u'\r');
    title.remove(u'\n');
    title.remove(u'"');
    return title;
}

}  // namespace

SelectFile::SelectFile() : Form(QStringLiteral("SelectFile"))
{
    SetBorderStyle(platform::BorderFixedDialog);
    SetMinButton(false);
    SetMaxButton(false);
    SetShowInTaskbar(false);
    SetFontName(kGothic);
    SetFontSize(9.75);
    DesignControl(ListFile, 150, 1710, 10665, 3210, 0, kMincho, 14.25);
    DesignControl(ImgOK, 240, 150, 1305, 465, 1);
    DesignControl(CmdCancel, 1740, 150, 1425, 465, 2, kMincho, 14.25);
    CmdCancel.SetCaption(QStringLiteral("ｷｬﾝｾﾙ"));
    CmdCancel.SetCancel(true);
    DesignControl(CmdFileDelete, 6840, 150, 1425, 465, 3, kMincho, 12);
    CmdFileDelete.SetCaption(QStringLiteral("削除"));
    DesignControl(CmdFirst, 8460, 150, 2295, 465, 4, kMincho, 12);
    CmdFirst.SetCaption(QStringLiteral("ﾌｧｲﾙ名初期化"));
    DesignControl(ChkSelect, 8220, 750, 1095, 315, 5, kGothic, 9.75);
    ChkSelect.SetCaption(QStringLiteral("全選択"));
    DesignControl(ChkAutoName, 9540, 750, 1275, 315, 6, kGothic, 9.75);
    ChkAutoName.SetCaption(QStringLiteral("自動ﾈｰﾑ"));
    DesignControl(TextFileName, 150, 1170, 10665, 450, 7, kMincho, 14.25);
    TextFileName.SetMaxLength(SlotTitleBytes);
    DesignControl(TxtView, 150, 5040, 10665, 2175, 8, kGothic, 11.25);
    TxtView.SetBackColor(0xE0E0E0);
    TxtView.SetLocked(true);
    DesignControl(ChkRange, 5430, 750, 2595, 315, 9, kGothic, 9.75);
    ChkRange.SetCaption(QStringLiteral("カーソル位置に読み込む"));
    Timer1.SetInterval(35);
    Move(0, 0, kClientWidth, kClientHeight);

    Load.Bind(this, &SelectFile::Form_Load);
    Activate.Bind(this, &SelectFile::Form_Activate);
    ListFile.Click.Bind(this, &SelectFile::ListFile_Click);
    ListFile.DblClick.Bind(this, &SelectFile::ListFile_DblClick);
    ListFile.KeyDown.Bind(this, &SelectFile::ListFile_KeyDown);
    TextFileName.KeyDown.Bind(this, &SelectFile::TextFileName_KeyDown);
    TextFileName.KeyPress.Bind(this, &SelectFile::TextFileName_KeyPress);
    ChkSelect.Click.Bind(this, &SelectFile::ChkSelect_Click);
    CmdCancel.Click.Bind(this, &SelectFile::CmdCancel_Click);
    CmdFileDelete.Click.Bind(this, &SelectFile::CmdFileDelete_Click);
    CmdFirst.Click.Bind(this, &SelectFile::CmdFirst_Click);
    Timer1.Tick.Bind(this, &SelectFile::Timer1_Timer);
}

bool SelectFile::SaveMode() const { return PopupArg == 1; }

// Null when GetEditTarget reports anything but 0, so each caller has to test the result before
// using it.
FormulaBoxAccess* SelectFile::Target() const
{
    FormulaBoxAccess* target = nullptr;
    if (GetEditTarget(target) != 0)
        return nullptr;
    return target;
}

void SelectFile::Form_Load()
{
    // Width minus ScaleWidth is the frame's share, so the client area gets the designed size
    // whatever the frame: with 11070 outside and 10980 inside, the frame takes 90 and the new
    // width is 90 + 10980.
    SetWidth(Width() - ScaleWidth() + kClientWidth);
    SetHeight(Height() - ScaleHeight() + kClientHeight);
    OKButton.Attach(ImgOK, *this, [this] { RunSlotAction(); }, false);
    SetMouseIcon(FaceHooks().CursorPicture(0));
    FaceHooks().SetFormPointer(*this, platform::PointerCustom, ::MousePointer);
    DeletePending = 0;
    MarkedLines.clear();
    if (platform::Form* owner = OwnerWindow())
        FitFormToMonitor(*owner, *this);
    // The defaults have to be in place before the title file is read, because entries the file
    // does not reach keep what they hold.
    Slots.InitSlotList();
    // The folder of the slots, by the rule the program chose its settings file at start; the
    // live settings stay as they are.
    DataFolder = SlotDataFolder();
    // A title file that is there and cannot be read holds titles this dialog never saw: it keeps
    // them (its write is refused from now on), and the user is told once.
    const QString titlePath = TitleFilePath(DataFolder);
    if (!Slots.LoadSlotTitles(titlePath))
        platform::shell::LeaveFileAsItIsAndTell(titlePath, platform::shell::FileNotice::UnreadableData, MainCaption);
    std::fill(std::begin(Slots.SlotUsed), std::end(Slots.SlotUsed), int16_t(0));
    quietList_ = true;
    ListFile.Clear();
    for (int i = 0; i < SlotCount; ++i) {
        ListFile.AddItem(SlotListLine(Slots.SlotList[i]));
        // The checked number goes into the item data only; the entry keeps the number it was
        // loaded with until RunSlotAction copies the item data back.
        ListFile.SetItemData(i, Slots.ChkIndex(int16_t(i), Slots.SlotList[i].Slot));
    }
    quietList_ = false;
    SetCaption(SaveMode() ? QStringLiteral(" 書き込む") : QStringLiteral(" 読み込む"));
    // The title cannot be typed in load mode.
    TextFileName.SetLocked(!SaveMode());
    SetRangeMode();
    TxtView.SetWordBreakNone();
}

void SelectFile::Form_Activate()
{
    PopupActivated = 1;
    PopUpState = 0;
    MainActive = 0;
    SetWidth(Width() - ScaleWidth() + kClientWidth);
    SetHeight(Height() - ScaleHeight() + kClientHeight);
    // Filling the list ran no click handling, so this is what first puts a title and a preview
    // into the boxes.
    MakeCurrent(0);
    if (platform::Form* owner = OwnerWindow())
        FitFormToMonitor(*owner, *this);
    OKButton.ShowFocus(false);
}

void SelectFile::SetRangeMode()
{
    FormulaBoxAccess* target = Target();
    if (!target)
        return;
    // The selection decides the choice offered. Saving offers the range only when there is one;
    // loading offers to replace the selection or, without one, to insert at the caret. In TextMode
    // 3 the box is hidden, and RunSlotAction counts a hidden box as unchecked.
    const bool selected = !GetSelText(*target).isEmpty();
    if (SaveMode()) {
        ChkRange.SetCaption(QStringLiteral("選択範囲を書き込む"));
        ChkRange.SetVisible(selected);
    } else if (TextMode == 3) {
        ChkRange.SetVisible(false);
    } else {
        ChkRange.SetCaption(selected ? QStringLiteral("選択範囲に読み込む") : QStringLiteral("カーソル位置に読み込む"));
        ChkRange.SetVisible(true);
    }
}

void SelectFile::ListFile_Click()
{
    if (quietList_)
        return;
    const int32_t line = ListFile.ListIndex();
    if (line < 0)
        return;
    // The title as the line shows it, inner blanks kept.
    TextFileName.SetText(RTrimBlanks(LeftByBytes(ListFile.List(line), SlotTitleBytes)));
    // The preview starts empty, so a slot whose file yields nothing clears the text of the line
    // shown before. The file is found by the item data, not by the line, since the two differ once
    // entries have moved.
    QString preview;
    ReadTextFileHead(SlotFilePath(DataFolder, ListFile.ItemData(line)), preview, 20);
    TxtView.SetText(preview);
}

void SelectFile::ListFile_DblClick() { RunSlotAction(); }

void SelectFile::ListFile_KeyDown(int16_t& keyCode, int16_t shift)
{
    if (keyCode != 13)
        return;
    // Enter in the list does not run the action yet: it goes to the title with the whole text
    // selected, so typing replaces it. A second Enter there runs the action, and Down goes back to
    // the list.
    TextFileName.SetFocus();
    TextFileName.SetSelStart(0);
    TextFileName.SetSelLength(int32_t(TextFileName.Text().size()));
}

void SelectFile::TextFileName_KeyDown(int16_t& keyCode, int16_t shift)
{
    if (keyCode == 13)
        RunSlotAction();
    else if (keyCode == 40)
        ListFile.SetFocus();
}

void SelectFile::TextFileName_KeyPress(int16_t& keyAscii)
{
    // A zeroed key is swallowed. Enter is dropped in save mode too, because TextFileName_KeyDown
    // has already acted on it.
    if (!SaveMode() || keyAscii == 13)
        keyAscii = 0;
}

std::vector<int32_t> SelectFile::SelectedLines() const
{
    std::vector<int32_t> lines;
    for (int32_t i = 0; i < ListFile.ListCount(); ++i) {
        if (ListFile.Selected(i))
            lines.push_back(i);
    }
    return lines;
}

void SelectFile::MakeCurrent(int32_t line)
{
    const std::vector<int32_t> selected = SelectedLines();
    quietList_ = true;
    ListFile.SetListIndex(line);
    for (int32_t i = 0; i < ListFile.ListCount(); ++i)
        ListFile.SetSelected(i, std::find(selected.begin(), selected.end(), i) != selected.end() || i == line);
    quietList_ = false;
    ListFile_Click();
}

// Call this only after the slot numbers were copied from the item data into the entries, as
// RunSlotAction does; before that it would overwrite the checked numbers with those from the title
// file.
void SelectFile::RefreshList()
{
    quietList_ = true;
    for (int i = 0; i < SlotCount; ++i) {
        ListFile.SetList(i, SlotListLine(Slots.SlotList[i]));
        ListFile.SetItemData(i, Slots.SlotList[i].Slot);
    }
    quietList_ = false;
}

void SelectFile::ChkSelect_Click()
{
    quietList_ = true;
    for (int32_t i = 0; i < ListFile.ListCount(); ++i)
        ListFile.SetSelected(i, ChkSelect.Value() == platform::Checked);
    quietList_ = false;
    if (ChkSelect.Value() == platform::Checked) {
        MakeCurrent(0);
    } else {
        quietList_ = true;
        ListFile.SetListIndex(0);
        ListFile.SetSelected(0, false);
        quietList_ = false;
        ListFile_Click();
    }
}

void SelectFile::CmdCancel_Click() { platform::Unload(*this); }

void SelectFile::CmdFileDelete_Click()
{
    // What is deleted is what is marked now, whatever is selected later.
    DeletePending = 1;
    for (const int32_t line : SelectedLines()) {
        MarkedLines.insert(line);
        ListFile.SetList(line, SlotListLine(SlotEntry{DefaultSlotTitle(line), QString(), 0}));
    }
    MakeCurrent(0);
}

void SelectFile::CmdFirst_Click() { ResetSelectedTitles(); }

void SelectFile::ResetSelectedTitles()
{
    // Unlike the delete button this changes the entries at once, but still only in memory: the
    // title file is written by the OK action, and the slot files keep their texts.
    for (const int32_t line : SelectedLines()) {
        Slots.SlotList[line].Title = DefaultSlotTitle(line);
        Slots.SlotList[line].Stamp.clear();
        ListFile.SetList(line, SlotListLine(Slots.SlotList[line]));
    }
    MakeCurrent(0);
}

void SelectFile::DeleteMarkedSlots()
{
    // The marks are line positions, so this has to run before ChangeIndex moves the entries;
    // afterwards the same positions would name other slots.
    const int32_t chosen = ListFile.ListIndex();
    for (const int32_t line : MarkedLines) {
        // The entry being loaded or saved is never deleted under the action.
        if (line == chosen || line < 0 || line >= SlotCount)
            continue;
        Slots.SlotList[line].Title = DefaultSlotTitle(line);
        Slots.SlotList[line].Stamp.clear();
        ListFile.SetList(line, SlotListLine(Slots.SlotList[line]));
        const QString path = SlotFilePath(DataFolder, ListFile.ItemData(line));
        if (FileExists(path))
            QFile::remove(path);
    }
    // Cleared so that another OK, after an action that stopped early, does not delete these
    // positions again in the new order.
    MarkedLines.clear();
    DeletePending = 0;
}

void SelectFile::ReportWriteFailure(const QString& path)
{
    if (!platform::IsFileLeftAsItIs(path))
        platform::shell::TellNotWritten({path}, MainCaption, Widget());
}

bool SelectFile::RunSlotAction()
{
    const int32_t line = ListFile.ListIndex();
    if (line < 0 || line >= SlotCount)
        return false;
    // The title as typed, blanks trimmed at both ends only; quotes never reach the title file.
    Slots.SlotList[line].Title = CleanTitle(TrimBlanks(TextFileName.Text()));
    // The entries take over the numbers checked at load. This must come before the move, while
    // entry i and list line i still belong together.
    for (int i = 0; i < SlotCount; ++i)
        Slots.SlotList[i].Slot = int16_t(ListFile.ItemData(i));
    if (DeletePending == 1)
        DeleteMarkedSlots();
    Slots.ChangeIndex(int16_t(line));
    const int16_t slot = Slots.SlotList[0].Slot;
    const QString slotPath = SlotFilePath(DataFolder, slot);
    const QString titlePath = TitleFilePath(DataFolder);

    FormulaBoxAccess* target = Target();
    if (!target) {
        RefreshList();
        MakeCurrent(0);
        return false;
    }
    const bool range = ChkRange.Visible() && ChkRange.Value() == platform::Checked;

    if (SaveMode()) {
        // The automatic name is the start of the target's text, which may hold line breaks and
        // quotes; they are removed below, before the title is stored.
        const QString title = ChkAutoName.Value() == platform::Checked
                                  ? LeftByBytes(target->Text(), SlotTitleBytes)
                                  : Slots.SlotList[0].Title;
        // The slot file first: the title file names only texts that were written.
        const QString text = range ? GetSelText(*target) : target->Text();
        if (!WriteTextFile(slotPath, text)) {
            ReportWriteFailure(slotPath);
            RefreshList();
            MakeCurrent(0);
            return false;
        }
        // The limit counts bytes, not characters: of 20 double-byte characters, 40 bytes, 19
        // remain.
        Slots.SlotList[0].Title = LeftByBytes(CleanTitle(title), SlotTitleBytes);
        Slots.SlotList[0].Stamp = SlotStamp();
        // The text is already in its slot file at this point. On failure the dialog stays open, so
        // OK can be tried again.
        if (!Slots.SaveFileCap(titlePath)) {
            ReportWriteFailure(titlePath);
            RefreshList();
            MakeCurrent(0);
            return false;
        }
        platform::Unload(*this);
        return true;
    }

    // Loading writes the title file as well, because the order has changed and titles may have
    // been edited, reset or deleted. A failure is reported but does not stop the load.
    if (!Slots.SaveFileCap(titlePath))
        ReportWriteFailure(titlePath);
    QString text;
    const bool read = ReadTextFile(slotPath, text);
    if (EditTarget == 1) {
        UserFunEditorHooks().SetBackUpUserFun(0);
        if (read) {
            if (range)
                target->SetSelText(text);
            else
                target->SetText(text);
            // The caret goes to the end only after the whole text was replaced; after an insertion
            // it is left where SetSelText put it.
            if (!range && EditPosEnd != 0)
                MoveCaretToEnd(*target);
            UserFunEditorHooks().Update(1);
        }
    } else if (TextMode == 3) {
        // In this mode the text goes to the clipboard and the target box is not changed.
        SetBackUpFormula(0);
        if (read)
            platform::shell::SetClipboardText(text);
    } else {
        if (TextMode == 1)
            HideCompletion();
        SetBackUpFormula(0);
        // A missing slot file changes nothing in the target.
        if (read) {
            if (range)
                target->SetSelText(text);
            else
                target->SetText(text);
            // The variables are cleared before the calculation, so that the loaded formula does
            // not start from values left by an earlier one.
            if (TextMode == 4) {
                ClearVariables();
                CalcFormulaBox(*target, 1);
            }
            if (!range && EditPosEnd != 0)
                MoveCaretToEnd(*target);
        }
    }
    platform::Unload(*this);
    return true;
}

void SelectFile::Timer1_Timer() { OKButton.TickThenRest(Timer1); }
