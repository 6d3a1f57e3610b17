#pragma once
// The text slot dialog SelectFile: loads a numbered text slot into an editor (PopupArg 0) or
// saves an editor's text into a slot (PopupArg 1). Its target is chosen by EditTarget: the main
// window's editor of TextMode, or the user-function editor's box. Besides, it renames slots,
// resets their titles and deletes them.
//
// Openers reach it by its name "SelectFile" through the window registry: they unload an open
// one, set EditTarget and PopupArg, and place the new one beside their window.
#include <set>

#include "editing/DialogButtons.h"
#include "editing/TextSlots.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/Form.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/PictureBox.h"
#include "platform/ui/TextBox.h"
#include "platform/ui/Timer.h"

class FormulaBoxAccess;

class SelectFile : public platform::Form {
public:
    SelectFile();

    platform::ListBox ListFile{this, QStringLiteral("ListFile"), platform::SelectExtended};
    // The OK key, painted as a face key.
    platform::PictureBox ImgOK{this, QStringLiteral("ImgOK")};
    platform::CommandButton CmdCancel{this, QStringLiteral("CmdCancel")};
    platform::CommandButton CmdFileDelete{this, QStringLiteral("CmdFileDelete")};
    platform::CommandButton CmdFirst{this, QStringLiteral("CmdFirst")};
    platform::CheckBox ChkSelect{this, QStringLiteral("ChkSelect")};
    platform::CheckBox ChkAutoName{this, QStringLiteral("ChkAutoName")};
    platform::TextBox TextFileName{this, QStringLiteral("TextFileName")};
    platform::TextBox TxtView{this, QStringLiteral("TxtView"), true, platform::ScrollVertical};
    platform::CheckBox ChkRange{this, QStringLiteral("ChkRange")};
    platform::Timer Timer1{this, QStringLiteral("Timer1")};

    // Shows, hides and captions ChkRange by the mode and the target's selection.
    void SetRangeMode();
    // The OK action: loads or saves the slot of the current line. False when it stopped early
    // (the dialog then stays open).
    bool RunSlotAction();
    // Resets and deletes the slots marked by the delete button.
    void DeleteMarkedSlots();
    // Resets the titles of the selected lines.
    void ResetSelectedTitles();

    void Form_Load();
    void Form_Activate();
    void ListFile_Click();
    void ListFile_DblClick();
    void ListFile_KeyDown(int16_t& keyCode, int16_t shift);
    void TextFileName_KeyDown(int16_t& keyCode, int16_t shift);
    void TextFileName_KeyPress(int16_t& keyAscii);
    void ChkSelect_Click();
    void CmdCancel_Click();
    void CmdFileDelete_Click();
    void CmdFirst_Click();
    void Timer1_Timer();

    // The OK key on ImgOK: pressed by the mouse or Enter, it runs the OK action on the release.
    OkKey OKButton;
    // The form-level data: the entries and the folder of the slot files, decided at load.
    SlotTable Slots;
    QString DataFolder;

private:
    // The target box (EditTarget 0: by TextMode; 1: the user-function editor's box).
    FormulaBoxAccess* Target() const;
    bool SaveMode() const;
    // Writes the list lines anew from the entries and the stored slot numbers.
    void RefreshList();
    // Makes a line current without changing which lines are selected.
    void MakeCurrent(int32_t line);
    std::vector<int32_t> SelectedLines() const;
    // Tells the user, in a box over the dialog, of a file that could not be written (NotWritten.h);
    // not of a file left as it is for the run, which the user was told of when it was found.
    void ReportWriteFailure(const QString& path);

    int16_t DeletePending = 0;
    std::set<int32_t> MarkedLines;
    bool quietList_ = false;
};
extern platform::FormRef<SelectFile> SelectFileForm;
