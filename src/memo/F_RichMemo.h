#pragma once
// The memo window "メモ": a notepad for formulas and notes whose whole client area is the memo's
// rich-edit box, with file, edit, decoration, indentation and colouring menus. Its size, font,
// colours, custom colours and document path live in section RICHMEMO of Qx_pos.ini.
//
// Closing it with unsaved text asks to save; Cancel, or a save that did not come about, keeps
// the window open with its text. Loading over unsaved text asks the same, and Cancel or an
// unfinished save calls the load off.
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "memo/C_RichEdit.h"
#include "memo/MemoWndProc.h"
#include "platform/runtime/Rtf.h"
#include "platform/ui/Form.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Timer.h"

// 1 while syntax colouring is on, and while rich-text documents are read and written as plain
// text; both live for the whole run.
extern int16_t ColorMode;
extern int16_t MemoTextMode;

class F_RichMemo : public platform::Form {
public:
    F_RichMemo();
    ~F_RichMemo() override;

    // ---- Public members ----
    // A message box owned by this window, after the always-on-top state is applied again; the
    // code of the button chosen.
    int32_t MsgBox_(const QString& message, int style, const QString& title);
    // The unsaved-changes prompt: true when the caller may go on (No, or Yes and the save came
    // about); false for Cancel and for a save that did not come about.
    bool MsgBox_Save();
    // The file choosers: 1 and the chosen path in fileName, or 0 when cancelled. The save
    // chooser gives a name without any "." in its file part the ending of the chosen filter
    // (".rtf" for filter 2, ".txt" otherwise).
    int16_t OpenDialog(const QString& filter, QString& fileName, int flags);
    int16_t SaveDialog(const QString& filter, QString& fileName, int flags);
    // The file commands; the save gives true when the document was written.
    void MnuLoad_Click();
    bool MnuSave_Click();

    // ---- The end of the program ----
    // The question of the window's close about its text not saved, asked before the close itself
    // (the end asks it before it holds the writes of the windows it closes): the close that
    // follows asks nothing more. True when the user keeps the memo (Cancel, or a save that did
    // not come about): the end is to be called off. An end nobody attends asks nothing (the close
    // says what it does not keep).
    bool KeepUnsavedText();
    // Writes section RICHMEMO of Qx_pos.ini (the window's size, its document, font and colours),
    // in one write.
    void SaveSettings();

    // ---- The end of the session ----
    // Before the session manager's save at a logout: with text not saved, and once `mayAsk` says
    // the user may be asked now, the unsaved-changes prompt. True when the user keeps the memo
    // (Cancel, or a save that did not come about): the end is to be called off.
    bool AskAboutUnsavedText(const std::function<bool()>& mayAsk);
    // The program ends without asking: says on standard error that the text not saved is not
    // kept, unless the user said No to it in the prompt above.
    void SayUnsavedTextNotKept();

    // ---- Menus ----
    platform::Menu MnuFile{this, QStringLiteral("MnuFile")};
    platform::Menu MnuLoad{&MnuFile, QStringLiteral("MnuLoad")};
    platform::Menu MnuSave{&MnuFile, QStringLiteral("MnuSave")};
    platform::Menu MnuLine000{&MnuFile, QStringLiteral("MnuLine000")};
    platform::Menu MnuTxtMode{&MnuFile, QStringLiteral("MnuTxtMode")};
    platform::Menu MnuLine001{&MnuFile, QStringLiteral("MnuLine001")};
    platform::Menu MnuExit{&MnuFile, QStringLiteral("MnuExit")};
    platform::Menu MnuEdit{this, QStringLiteral("MnuEdit")};
    platform::Menu MnuClear{&MnuEdit, QStringLiteral("MnuClear")};
    platform::Menu MnuUndo{&MnuEdit, QStringLiteral("MnuUndo")};
    platform::Menu MnuLine100{&MnuEdit, QStringLiteral("MnuLine100")};
    platform::Menu MnuCopy{&MnuEdit, QStringLiteral("MnuCopy")};
    platform::Menu MnuPaste{&MnuEdit, QStringLiteral("MnuPaste")};
    platform::Menu MnuLine110{&MnuEdit, QStringLiteral("MnuLine110")};
    platform::Menu MnuFind{&MnuEdit, QStringLiteral("MnuFind")};
    platform::Menu MnuLine120{&MnuEdit, QStringLiteral("MnuLine120")};
    platform::Menu MnuDecor{&MnuEdit, QStringLiteral("MnuDecor")};
    platform::Menu MnuForeColor{&MnuDecor, QStringLiteral("MnuForeColor")};
    platform::Menu MnuBackColor{&MnuDecor, QStringLiteral("MnuBackColor")};
    platform::Menu MnuFont{&MnuDecor, QStringLiteral("MnuFont")};
    platform::Menu MnuLine121{&MnuDecor, QStringLiteral("MnuLine121")};
    platform::Menu MnuStrikeOut{&MnuDecor, QStringLiteral("MnuStrikeOut")};
    platform::Menu MnuUnderLine0{&MnuDecor, QStringLiteral("MnuUnderLine0")};
    platform::Menu MnuUnderLine1{&MnuDecor, QStringLiteral("MnuUnderLine1")};
    platform::Menu MnuUndecked{&MnuDecor, QStringLiteral("MnuUndecked")};
    platform::Menu MnuLine122{&MnuEdit, QStringLiteral("MnuLine122")};
    platform::Menu MnuAllSelect{&MnuEdit, QStringLiteral("MnuAllSelect")};
    platform::Menu MnuLine123{&MnuEdit, QStringLiteral("MnuLine123")};
    platform::Menu MnuIndent{&MnuEdit, QStringLiteral("MnuIndent")};
    platform::Menu MnuUnIndent{&MnuEdit, QStringLiteral("MnuUnIndent")};
    platform::Menu MnuIndentAdjust{&MnuEdit, QStringLiteral("MnuIndentAdjust")};
    platform::Menu MnuLine141{&MnuEdit, QStringLiteral("MnuLine141")};
    platform::Menu MnuTxtRestore{&MnuEdit, QStringLiteral("MnuTxtRestore")};
    platform::Menu MnuSet{this, QStringLiteral("MnuSet")};
    platform::Menu MnuColorMode{&MnuSet, QStringLiteral("MnuColorMode")};

    // The busy-pointer watch, every 35 ms while the window is open.
    platform::Timer Timer{this, QStringLiteral("Timer")};

    // 1 from the end of the load until the first activation has run.
    int16_t ActivatePending = 0;

private:
    void Form_Load();
    void Form_Activate();
    void Form_Resize();
    void Form_QueryUnload(int16_t& cancel, int16_t unloadMode);
    void Form_Unload(int16_t& cancel);
    void Timer_Timer();

    void MnuLoad_Chosen() { MnuLoad_Click(); }
    void MnuSave_Chosen() { MnuSave_Click(); }
    void MnuTxtMode_Click();
    void MnuExit_Click();
    void MnuEdit_Click();
    void MnuClear_Click();
    void MnuUndo_Click();
    void MnuCopy_Click();
    void MnuPaste_Click();
    void MnuFind_Click();
    void MnuForeColor_Click();
    void MnuBackColor_Click();
    void MnuFont_Click();
    void MnuStrikeOut_Click();
    void MnuUnderLine0_Click();
    void MnuUnderLine1_Click();
    void MnuUndecked_Click();
    void MnuAllSelect_Click();
    void MnuIndent_Click();
    void MnuUnIndent_Click();
    void MnuIndentAdjust_Click();
    void MnuTxtRestore_Click();
    void MnuColorMode_Click();

    // The file of section RICHMEMO.
    static QString PositionFile();
    void LoadSettings();
    // Whether the memo holds text not saved (any change of its text or formats since the last
    // load or save); and whether that content, text and formats, is the one the user said not to
    // save when the session's end asked.
    bool HoldsUnsavedText() const;
    bool UnsavedTextAnswered() const;

    // The content the user said not to save at the session's end (UnsavedTextAnswered).
    std::optional<platform::rtf::Document> notToSave_;
    // The user has answered the close's question (KeepUnsavedText): the close asks it no more.
    bool closeAnswered_ = false;

    // The window procedure lives as long as the box it is installed in.
    std::unique_ptr<MemoWndProcFilter> wndProc_;
    std::unique_ptr<C_RichEdit> richEdit_;
};

extern platform::FormRef<F_RichMemo> F_RichMemoForm;
