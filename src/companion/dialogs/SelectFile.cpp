/*
 * Lets the user pick, rename and reset the key-set slots, then copies one slot between the profile
 * file and the tables KeyAssignEditA and KeyAssignEditB. KeyDialogMode gives the direction and
 * must be set before the window loads, as the caption depends on it too. The titles live in
 * SlotTitles while the list shows copies, so a change of title has to reach both. Nothing is
 * written to the file before RunAction, so cancelling drops renames and resets.
 */
#include "companion/dialogs/SelectFile.h"

#include "common/IniAccess.h"
#include "common/Startup.h"
#include "common/TextHelpers.h"
#include "companion/core/CommandTable.h"
#include "companion/core/CompanionSettings.h"
#include "companion/core/FormulaEvaluator.h"
#include "companion/dialogs/DialogPlacement.h"
#include "companion/dialogs/Key.h"
#include "platform/profile/Profile.h"
#include "platform/ui/KeyCodes.h"

namespace companion {

platform::FormRef<SelectFile> SelectFileForm;

namespace {

const QString kTitles = QStringLiteral("FILENAME");
// Must equal the size of SlotTitles, because the loops and index checks on that array use this
// number.
constexpr int kSlots = 21;
constexpr int kTitleBytes = 26;

QString TwoDigits(int n)
{
    QString text = QString::number(n);
    return PadZeros(text, 2);
}

// Title keys count from 1 and are padded to two digits: slot 3 is "FileName03". The key sections
// named in RunAction are not padded, so the same slot is "KEY3" there.
QString TitleKey(int slot) { return QStringLiteral("FileName") + TwoDigits(slot); }

}  // namespace

QString KeySetFile() { return UserDataFolder() + QStringLiteral("Qxm_key.ini"); }

QString DefaultSlotTitle(int slot) { return QStringLiteral("ファイル") + ToFullWidth_MI(TwoDigits(slot)); }

SelectFile::SelectFile() : Form(QStringLiteral("SelectFile"))
{
    SetBorderStyle(platform::BorderFixedToolWindow);
    SetShowInTaskbar(false);
    SetFontName(QStringLiteral("ＭＳ 明朝"));
    SetFontSize(9);
    Move(0, 0, 3900, 4400);
    CmdOK.SetCaption(QStringLiteral("&OK"));
    CmdOK.Move(60, 60, 1020, 345);
    CmdCancel.SetCaption(QStringLiteral("ｷｬﾝｾﾙ"));
    CmdCancel.Move(1140, 60, 1020, 345);
    CmdFirst.SetCaption(QStringLiteral("初期化"));
    CmdFirst.Move(2220, 60, 1020, 345);
    for (platform::UiObject* big : {static_cast<platform::UiObject*>(&TextFileName),
                                    static_cast<platform::UiObject*>(&ListFile)}) {
        big->SetFontSize(12);
    }
    TextFileName.SetMaxLength(kTitleBytes);
    TextFileName.Move(60, 480, 3600, 390);
    ListFile.Move(60, 930, 3600, 2900);
    UseDialogFont(*this);

    Load.Bind(this, &SelectFile::Form_Load);
    Activate.Bind(this, &SelectFile::Form_Activate);
    ListFile.Click.Bind(this, &SelectFile::ListFile_Click);
    ListFile.DblClick.Bind(this, &SelectFile::ListFile_DblClick);
    TextFileName.KeyDown.Bind(this, &SelectFile::TextFileName_KeyDown);
    TextFileName.KeyPress.Bind(this, &SelectFile::TextFileName_KeyPress);
    CmdOK.Click.Bind(this, &SelectFile::CmdOK_Click);
    CmdFirst.Click.Bind(this, &SelectFile::CmdFirst_Click);
    CmdCancel.Click.Bind(this, &SelectFile::CmdCancel_Click);
}

void SelectFile::Form_Load()
{
    platform::Form* owner = KeyForm.Loaded();
    if (owner != nullptr)
        PlaceDialog(*owner, *this);
    ReadSlotTitles();
    for (int i = 0; i < kSlots - 1; ++i)
        ListFile.AddItem(SlotTitles[i]);
    if (KeyDialogMode == 0)
        SetCaption(QStringLiteral("読込む"));
    else if (KeyDialogMode == 1)
        SetCaption(QStringLiteral("書込む"));
}

void SelectFile::Form_Activate()
{
    NoteDialogActivated();
    if (ListFile.ListIndex() != 0)
        ListFile.SetListIndex(0);
    else
        ListFile_Click();
}

void SelectFile::ReadSlotTitles()
{
    const QString file = KeySetFile();
    for (int i = 0; i < kSlots; ++i) {
        const QString title = ReadIniStr_MI(kTitles, TitleKey(i + 1), file, DefaultSlotTitle(i + 1));
        // A title longer than the field is cut before a character that would not fit whole.
        SlotTitles[i] = LeftByBytes(title, kTitleBytes);
    }
}

void SelectFile::WriteSlotTitles()
{
    const QString file = KeySetFile();
    for (int i = 0; i < kSlots; ++i)
        WriteIniStr(kTitles, TitleKey(i + 1), file, SlotTitles[i]);
}

// Resets the titles alone; the key tables in the file stay as they are. The default titles reach
// the file with the next RunAction.
void SelectFile::ResetSlotTitles()
{
    ListFile.Clear();
    for (int i = 0; i < kSlots; ++i) {
        SlotTitles[i] = DefaultSlotTitle(i + 1);
        ListFile.AddItem(SlotTitles[i]);
    }
    ListFile.SetListIndex(0);
}

void SelectFile::ListFile_Click() { TextFileName.SetText(ListFile.Text()); }

void SelectFile::RunAction()
{
    const int line = ListFile.ListIndex();
    if (line < 0 || line >= kSlots)
        return;
    // The titles and the key set go into the file in one write.
    const platform::ProfileWriteScope oneWrite;
    // Runs in read mode too, so renames and a reset are kept whether the slot is then read or
    // written.
    WriteSlotTitles();
    const QString section = QStringLiteral("KEY") + QString::number(line + 1);
    if (KeyDialogMode == 0) {
        ReadKeyTable(section, KeySetFile(), KeyAssignEditA, KeyAssignEditB);
        platform::Unload(*this);
    } else if (KeyDialogMode == 1) {
        WriteKeyTable(section, KeySetFile(), KeyAssignEditA, KeyAssignEditB);
        platform::Unload(*this);
    }
}

void SelectFile::ListFile_DblClick() { RunAction(); }
void SelectFile::CmdOK_Click() { RunAction(); }

void SelectFile::TextFileName_KeyDown(int16_t& KeyCode, int16_t)
{
    if (KeyCode != platform::Vk::Return)
        return;
    // Enter renames the selected slot and then goes on as OK does. OK by itself writes SlotTitles
    // as they stand, without any text in the title box that was not confirmed with Enter.
    const int line = ListFile.ListIndex();
    if (line >= 0 && line < kSlots) {
        // The title is kept as a profile line holds it: no blanks around it, at most 26 bytes.
        const QString title = LeftByBytes(TextFileName.Text().trimmed(), kTitleBytes);
        SlotTitles[line] = title;
        ListFile.SetList(line, title);
    }
    RunAction();
}

void SelectFile::TextFileName_KeyPress(int16_t& KeyAscii)
{
    // Enter is handled in KeyDown; code 0 drops its character.
    if (KeyAscii == 13)
        KeyAscii = 0;
}

void SelectFile::CmdFirst_Click() { ResetSlotTitles(); }
void SelectFile::CmdCancel_Click() { platform::Unload(*this); }

}  // namespace companion
