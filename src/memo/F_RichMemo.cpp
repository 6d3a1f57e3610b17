/*
 * Runs the memo window around one C_RichEdit box. The constructor fills the menus and binds the
 * handlers, Form_Load creates the box, publishes it in MemoRichEdit and reads the stored settings,
 * and the first activation starts the timer and sets MemoOpen, without which resizing does
 * nothing. Menu commands then act on the box directly, through the shared dialogs, or through
 * CommandHooks. A close first settles unsaved text, then saves the settings, and Form_Unload
 * withdraws MemoRichEdit. ColorMode and MemoTextMode outlast the window, so Form_Load sets the
 * menu checks from them.
 */
#include "memo/F_RichMemo.h"

#include "common/IniAccess.h"
#include "common/Settings.h"
#include "common/Startup.h"
#include "common/TextHelpers.h"
#include "common/WindowGeometry.h"
#include "common/WindowHelpers.h"
#include "common/WindowMetrics.h"
#include "common/services/CommandServices.h"
#include "common/services/EditingServices.h"
#include "common/services/FaceServices.h"
#include "common/services/MainWindowServices.h"
#include "common/services/WindowRegistry.h"
#include "common/StateStore.h"
#include "editing/EditCommands.h"
#include "editing/LineEditing.h"
#include "formula/CalcErrors.h"
#include "mainwin/EditTarget.h"
#include "mainwin/MainWindowState.h"
#include "memo/MemoDialogs.h"
#include "memo/SyntaxColor.h"
#include "platform/profile/Profile.h"
#include "platform/runtime/FreshStart.h"
#include "platform/shell/Dialogs.h"
#include "platform/shell/ProgramEnd.h"
#include "platform/shell/Screens.h"
#include "platform/ui/RichTextBox.h"
#include "userfunc/ScriptState.h"

#include <utility>

int16_t ColorMode = 0;
int16_t MemoTextMode = 0;

// A fresh start puts these back as the program starts with them.
static const platform::FreshStart fresh(ColorMode, MemoTextMode);
platform::FormRef<F_RichMemo> F_RichMemoForm;

namespace {

// LoadSettings and SaveSettings share this section and the same key names; a key renamed in one
// has to be renamed in the other, or its value falls back to the default.
const QString kSection = QStringLiteral("RICHMEMO");
const QString kDefaultFont = QStringLiteral("ＭＳ 明朝");
constexpr int32_t kDefaultBackColor = 14737632;  // &HE0E0E0, light grey

}  // namespace

F_RichMemo::F_RichMemo() : Form(QStringLiteral("F_RichMemo"))
{
    SetCaption(QStringLiteral("メモ"));
    // One row for each menu item, so that captions and shortcuts are set in a single loop. The
    // order of the rows does not place the items: each item's parent is given where it is declared
    // in the header.
    const struct {
        platform::Menu* item;
        const char16_t* caption;
        const char* shortcut;
    } menus[] = {
        {&MnuFile, u"ﾌｧｲﾙ(&F)", ""},
        {&MnuLoad, u"読み込み(&O)...", ""},
        {&MnuSave, u"保存(&S)...", ""},
        {&MnuLine000, u"-", ""},
        {&MnuTxtMode, u"テキストモード(&T)", ""},
        {&MnuLine001, u"-", ""},
        {&MnuExit, u"終了(&X)", ""},
        {&MnuEdit, u"編集(&E)", ""},
        {&MnuClear, u"クリア(&B)", "Ctrl+B"},
        {&MnuUndo, u"アンドゥ(&U)", "Ctrl+U"},
        {&MnuLine100, u"-", ""},
        {&MnuCopy, u"コピー(&C)", "Ctrl+C"},
        {&MnuPaste, u"貼り付け(&P)", "Ctrl+V"},
        {&MnuLine110, u"-", ""},
        {&MnuFind, u"検索(&F)", "Ctrl+F"},
        {&MnuLine120, u"-", ""},
        {&MnuDecor, u"装飾(&D)", ""},
        {&MnuForeColor, u"文字色(&C)", ""},
        {&MnuBackColor, u"背景色(&B)", ""},
        {&MnuFont, u"フォント(&F)", ""},
        {&MnuLine121, u"-", ""},
        {&MnuStrikeOut, u"取り消し線(&O)", ""},
        {&MnuUnderLine0, u"(実線)アンダーライン(&L)", ""},
        {&MnuUnderLine1, u"(破線)アンダーライン(&H)", ""},
        {&MnuUndecked, u"解除(&D)", ""},
        {&MnuLine122, u"-", ""},
        {&MnuAllSelect, u"すべて選択(&A)", ""},
        {&MnuLine123, u"-", ""},
        {&MnuIndent, u"インデント(&T)", ""},
        {&MnuUnIndent, u"インデント解除(&Y)", ""},
        {&MnuIndentAdjust, u"インデント調節(&M)", ""},
        {&MnuLine141, u"-", ""},
        {&MnuTxtRestore, u"テキスト修復(&R)", ""},
        {&MnuSet, u"設定(O)", ""},
        {&MnuColorMode, u"構文強調表示(C)", ""},
    };
    for (const auto& m : menus) {
        m.item->SetCaption(QString::fromUtf16(m.caption));
        // An empty string in the table means that the item gets no shortcut.
        if (*m.shortcut)
            m.item->SetShortcut(QString::fromLatin1(m.shortcut));
    }
    Timer.SetInterval(35);
    // The timer stays off until the first activation, when the box exists and the window is open.
    Timer.SetEnabled(false);

    // The handlers are bound here, in the constructor, so that Form_Load is already in place when
    // the load event comes.
    Load.Bind(this, &F_RichMemo::Form_Load);
    Activate.Bind(this, &F_RichMemo::Form_Activate);
    Resize.Bind(this, &F_RichMemo::Form_Resize);
    QueryUnload.Bind(this, &F_RichMemo::Form_QueryUnload);
    Unload.Bind(this, &F_RichMemo::Form_Unload);
    Timer.Tick.Bind(this, &F_RichMemo::Timer_Timer);
    // Load and save go through private wrappers that return nothing; MnuSave_Click itself gives a
    // bool for callers that need to know whether the document was written.
    MnuLoad.Click.Bind(this, &F_RichMemo::MnuLoad_Chosen);
    MnuSave.Click.Bind(this, &F_RichMemo::MnuSave_Chosen);
    MnuTxtMode.Click.Bind(this, &F_RichMemo::MnuTxtMode_Click);
    MnuExit.Click.Bind(this, &F_RichMemo::MnuExit_Click);
    MnuEdit.Click.Bind(this, &F_RichMemo::MnuEdit_Click);
    MnuClear.Click.Bind(this, &F_RichMemo::MnuClear_Click);
    MnuUndo.Click.Bind(this, &F_RichMemo::MnuUndo_Click);
    MnuCopy.Click.Bind(this, &F_RichMemo::MnuCopy_Click);
    MnuPaste.Click.Bind(this, &F_RichMemo::MnuPaste_Click);
    MnuFind.Click.Bind(this, &F_RichMemo::MnuFind_Click);
    MnuForeColor.Click.Bind(this, &F_RichMemo::MnuForeColor_Click);
    MnuBackColor.Click.Bind(this, &F_RichMemo::MnuBackColor_Click);
    MnuFont.Click.Bind(this, &F_RichMemo::MnuFont_Click);
    MnuStrikeOut.Click.Bind(this, &F_RichMemo::MnuStrikeOut_Click);
    MnuUnderLine0.Click.Bind(this, &F_RichMemo::MnuUnderLine0_Click);
    MnuUnderLine1.Click.Bind(this, &F_RichMemo::MnuUnderLine1_Click);
    MnuUndecked.Click.Bind(this, &F_RichMemo::MnuUndecked_Click);
    MnuAllSelect.Click.Bind(this, &F_RichMemo::MnuAllSelect_Click);
    MnuIndent.Click.Bind(this, &F_RichMemo::MnuIndent_Click);
    MnuUnIndent.Click.Bind(this, &F_RichMemo::MnuUnIndent_Click);
    MnuIndentAdjust.Click.Bind(this, &F_RichMemo::MnuIndentAdjust_Click);
    MnuTxtRestore.Click.Bind(this, &F_RichMemo::MnuTxtRestore_Click);
    MnuColorMode.Click.Bind(this, &F_RichMemo::MnuColorMode_Click);
}

F_RichMemo::~F_RichMemo()
{
    // The shared pointer is cleared only if it still points at this window's box, so a box
    // published by another instance is left alone.
    if (MemoRichEdit == richEdit_.get())
        MemoRichEdit = nullptr;
    // The box goes first, while the window procedure filter installed in it and the form that
    // holds it still exist.
    richEdit_.reset();
}

// Works out the path afresh on each call from UsbProfile: 1 gives the program's folder, any other
// value the user's data folder. The file name is appended as it is, so both folder strings have to
// end in a separator.
QString F_RichMemo::PositionFile()
{
    const QString folder = UsbProfile == 1 ? ProgramFolder() : UserDataFolder();
    return folder + QStringLiteral("Qx_pos.ini");
}

// ---- Load, activation, resize ----

void F_RichMemo::Form_Load()
{
    richEdit_ = std::make_unique<C_RichEdit>();
    // Published before the settings are read, so code that reaches the box through MemoRichEdit
    // finds it from here on.
    MemoRichEdit = richEdit_.get();
    wndProc_ = std::make_unique<MemoWndProcFilter>();
    C_RichEdit& memo = *richEdit_;
    // The filter is handed over as a raw pointer; wndProc_ keeps the ownership and has to outlive
    // the box.
    memo.Set_Initialize(*this, QString(), wndProc_.get());
    memo.SetVisible(-1);
    memo.Move(0, 0, 100, 100);
    memo.SetLocation();
    memo.SetFocus();
    memo.SetMaxLength(1000000);
    // The colouring and the text mode keep what they were during the run, and their items
    // show it.
    memo.Syntax_Color = ColorMode == 1 ? 1 : 0;
    MnuColorMode.SetChecked(ColorMode == 1);
    MnuTxtMode.SetChecked(MemoTextMode == 1);
    MnuIndentAdjust.SetChecked(IndentAdjust != 0);
    // Needs the box, since the values read go straight into it; the font set again below uses
    // them.
    LoadSettings();
    if (memo.Box())
        memo.Box()->SetWordBreakNone();
    memo.SetText(QString());
    // Applies face, size, bold and italic together, as LoadSettings has just stored them in the
    // box.
    memo.SetFont(memo.Font(), memo.Size(), memo.Bold(), memo.Italic());
    SetFormBusyCursor(*this, 1);
    FaceHooks().SetFormPointer(*this, platform::PointerCustom, ::MousePointer);
    // Comes after the text and font calls above. HoldsUnsavedText looks for exactly 1, so with -1
    // a memo just opened does not count as unsaved.
    memo.SetChange_Flag(-1);
    // Tells Form_Activate to do its one-time work at the next activation.
    ActivatePending = 1;
    ::SetTopMost(*this, ::Top, 1);
}

// Reads each value with its default and puts it into the box or, for the chooser's colours, into
// CustomColors. The box has to exist already.
void F_RichMemo::LoadSettings()
{
    C_RichEdit& memo = *richEdit_;
    const QString file = PositionFile();
    LoadFormSize(kSection, file, *this, 9200, 6000);
    QString fileName;
    ReadIniStrInto(kSection, QStringLiteral("FileName"), file, fileName, QString());
    // The path is trimmed first and then cut to 512 bytes, so surrounding blanks do not use up the
    // limit.
    memo.FileName = LeftByBytes(TrimBlanks(fileName), 512);
    QString fontName = kDefaultFont;
    ReadIniStrInto(kSection, QStringLiteral("FontName"), file, fontName, kDefaultFont);
    memo.SetFont(LeftByBytes(TrimBlanks(fontName), 30));
    int32_t italic = 0, bold = 0, back = kDefaultBackColor, size = 20;
    ReadIniIntInto(kSection, QStringLiteral("FontItalic"), file, italic, 0);
    // The box takes -1 for true. Any nonzero number in the file counts as set, so a stored 1 and a
    // stored -1 both give italic.
    memo.SetItalic(italic != 0 ? -1 : 0);
    ReadIniIntInto(kSection, QStringLiteral("FontBold"), file, bold, 0);
    memo.SetBold(bold != 0 ? -1 : 0);
    ReadIniIntInto(kSection, QStringLiteral("BackColor"), file, back, kDefaultBackColor);
    memo.SetBackColor(back);
    // Sixteen colours under the keys CustomColor0 to CustomColor15, the same range that
    // SaveSettings writes.
    for (int i = 0; i < 16; ++i) {
        int32_t color = static_cast<int32_t>(CustomColors[static_cast<size_t>(i)]);
        ReadIniIntInto(kSection, QStringLiteral("CustomColor") + QString::number(i), file, color, 0);
        CustomColors[static_cast<size_t>(i)] = static_cast<platform::ColorRef>(color);
    }
    ReadIniIntInto(kSection, QStringLiteral("FontSize"), file, size, 20);
    memo.SetSize(size);
}

// Writes what the box and the window hold at this moment, so it has to run while the box still
// exists. Form_QueryUnload calls it once the close is settled, and it can also be called from
// outside the window.
void F_RichMemo::SaveSettings()
{
    C_RichEdit& memo = *richEdit_;
    const QString file = PositionFile();
    // The keys go into the file in one write (at the end of the exit save, when that closes the
    // window: after the files the user's work is in).
    const platform::ProfileWriteScope oneWrite;
    SaveFormSize(kSection, file, *this);
    WriteIniStrSafe(kSection, QStringLiteral("FileName"), file, TrimBlanks(memo.FileName));
    WriteIniStrSafe(kSection, QStringLiteral("FontName"), file, TrimBlanks(memo.Font()));
    WriteIniValueSafe(kSection, QStringLiteral("FontSize"), file, memo.Size());
    WriteIniValueSafe(kSection, QStringLiteral("FontItalic"), file, int32_t(FlagToBit(memo.Italic())));
    WriteIniValueSafe(kSection, QStringLiteral("FontBold"), file, int32_t(FlagToBit(memo.Bold())));
    WriteIniValueSafe(kSection, QStringLiteral("BackColor"), file, memo.BackColor());
    for (int i = 0; i < 16; ++i)
        WriteIniValueSafe(kSection, QStringLiteral("CustomColor") + QString::number(i), file,
                          static_cast<int32_t>(CustomColors[static_cast<size_t>(i)]));
}

// Runs each time the window becomes active: it puts away the completion list and the hint, then
// makes the memo the edit target. The block under ActivatePending runs only once after a load.
void F_RichMemo::Form_Activate()
{
    EditingHooks().HideCompletion();
    if (HintOwner != -1) {
        HintOwner = -1;
        MainWindowHooks().HideHint();
    }
    // Without a box, or with one that reports an error, the window cannot work and closes itself
    // before it becomes the edit target.
    if (!richEdit_ || richEdit_->Error == 1) {
        platform::Unload(*this);
        return;
    }
    EditTarget = 2;
    MainActive = 0;
    if (ActivatePending == 1) {
        Timer.SetEnabled(true);
        // Has to be set before Form_Resize, which returns at once while MemoOpen is 0.
        MemoOpen = 1;
        Form_Resize();
        ActivatePending = 0;
        // With no main window the memo is fitted by its own position instead.
        platform::Form* main = MainWindowHooks().MainWindowForm();
        FitFormToMonitor(main ? *main : *this, *this);
    }
    Refresh();
}

void F_RichMemo::Form_Resize()
{
    // Resize events can come before the first activation, after the close has begun or while
    // minimized; the box is not laid out then.
    if (MemoOpen == 0 || WindowState() == platform::StateMinimized || !richEdit_)
        return;
    // The window is measured in twips and the limit is 200 pixels: at 15 twips per pixel, for
    // example, that is 3000.
    const double minWidth = 200.0 * TwipsPerPixelX;
    const double minHeight = 200.0 * TwipsPerPixelY;
    if (!(Width() > minWidth || Height() > minHeight))
        return;
    if (Width() < minWidth)
        SetWidth(minWidth);
    if (Height() < minHeight)
        SetHeight(minHeight);
    C_RichEdit& memo = *richEdit_;
    // The client size is rounded to whole twips, turned into pixels by integer division and
    // reduced by the box's offset. At 15 twips per pixel a client width of 9000 gives 600 pixels
    // less Left.
    memo.SetWidth(static_cast<int32_t>(std::lround(ScaleWidth())) / TwipsPerPixelX - memo.Left());
    memo.SetHeight(static_cast<int32_t>(std::lround(ScaleHeight())) / TwipsPerPixelY - memo.Top());
}

// ---- Closing ----

void F_RichMemo::Form_QueryUnload(int16_t& cancel, int16_t)
{
    // Stopped first so that no tick runs behind the prompt; a cancelled close starts it again
    // below.
    Timer.SetEnabled(false);
    C_RichEdit& memo = *richEdit_;
    // The exchange uses up the answer given to KeepUnsavedText, so it serves one close only: if
    // the window stays open after all, the next close asks again.
    if (!std::exchange(closeAnswered_, false) && HoldsUnsavedText()) {
        if (platform::shell::EndUnattended()) {
            // The program ends with nobody to answer (a signal, the session's end): the window
            // closes without asking, and says what it did not keep where it can be read later.
            SayUnsavedTextNotKept();
        } else if (!MsgBox_Save()) {
            // Cancel, or a save that did not come about: the window and its text stay.
            cancel = 1;
            Timer.SetEnabled(true);
            return;
        }
    }
    // Reached only when the close goes ahead; a cancelled close writes no settings.
    SaveSettings();
    // From here on Form_Resize leaves the box alone.
    MemoOpen = 0;
    // The question is settled, so HoldsUnsavedText gives false for what is left of the close.
    memo.SetChange_Flag(0);
}

bool F_RichMemo::KeepUnsavedText()
{
    // Nothing to ask, so closeAnswered_ stays false: text changed between this call and the close
    // is still asked about there.
    if (!HoldsUnsavedText() || platform::shell::EndUnattended())
        return false;
    if (!MsgBox_Save())
        return true;
    // Set only when the caller may go on. After Cancel it stays false, and a later close puts the
    // question again.
    closeAnswered_ = true;
    return false;
}

bool F_RichMemo::HoldsUnsavedText() const
{
    // Only a flag of exactly 1 counts as a change, and a memo that has been emptied is not worth a
    // question even if it was changed.
    return richEdit_ && richEdit_->Change_Flag() == 1 && !richEdit_->Text().isEmpty();
}

bool F_RichMemo::UnsavedTextAnswered() const
{
    // Compares the whole document, not just a flag: one edit or format change after the No makes
    // the text unanswered again, and undoing it back to the same content makes the No hold once
    // more.
    return notToSave_ && richEdit_->Box() && *notToSave_ == richEdit_->Box()->Document();
}

bool F_RichMemo::AskAboutUnsavedText(const std::function<bool()>& mayAsk)
{
    // The order matters: mayAsk is called last, so permission is sought only when there really is
    // something to ask.
    if (!HoldsUnsavedText() || UnsavedTextAnswered() || !mayAsk())
        return false;
    // Taken before the prompt, so that a No is remembered for the content the question was about.
    const platform::rtf::Document content = richEdit_->Box()->Document();
    if (!MsgBox_Save())
        return true;
    // No: the text stays unsaved, as the user wants it, and the end does not say so again.
    if (HoldsUnsavedText())
        notToSave_ = content;
    return false;
}

void F_RichMemo::SayUnsavedTextNotKept()
{
    // Silent when there is nothing unsaved and also when the user has already said No to exactly
    // this content.
    if (!HoldsUnsavedText() || UnsavedTextAnswered())
        return;
    const QString name = TrimBlanks(richEdit_->FileName);
    platform::shell::SayOnStandardError(
        name.isEmpty() ? QStringLiteral("メモの変更は保存されていません。")
                       : QStringLiteral("メモ[") + name + QStringLiteral("]の変更は保存されていません。"));
}

void F_RichMemo::Form_Unload(int16_t&)
{
    // The edit commands no longer reach the box of a closed memo.
    if (MemoRichEdit == richEdit_.get())
        MemoRichEdit = nullptr;
    // The other windows are closed only when the main window has been unloaded and StyleSwitch is
    // 0; otherwise closing the memo affects the memo alone.
    if (StyleSwitch != 0 || MainUnloaded != 1)
        return;
    // The program ends: the other windows go too.
    for (const char* name : {"FrmUserFun", "FrmQXFind", "Hint", "QXClip", "QXClear", "QXOpr", "QXEnv",
                             "FrmQXExEnv", "QXVer", "Memo", "SelectFile", "QXMenu", "FrmQXFill",
                             "FrmQXPopUp", "TaskBar"})
        UnloadNamedForm(QString::fromLatin1(name));
}

void F_RichMemo::Timer_Timer()
{
    const QPoint p = platform::shell::GetCursorPos();
    // A move along either axis is enough; CursorPos holds the position the pointer is compared
    // with.
    if (BusyCursor == 1 && (p.x() != CursorPos[0] || p.y() != CursorPos[1]))
        SetBusyCursor(1);
    // Without the busy look there is nothing to end; with it, it ends once the pointer has moved,
    // and where that move is told the timer rests until it comes.
    if (BusyCursor == 0)
        Timer.Rest();
    else
        Timer.RestUntilPointerMoves();
}

int32_t F_RichMemo::MsgBox_(const QString& message, int style, const QString& title)
{
    ::SetTopMost(*this, ::Top, 1);
    return platform::shell::MsgBox(message, style, title, Widget());
}

// ---- Menus ----

void F_RichMemo::MnuTxtMode_Click()
{
    EditingHooks().HideCompletion();
    // The new state comes from the menu's check mark, which Form_Load has set from MemoTextMode,
    // so the two change together.
    MemoTextMode = MnuTxtMode.Checked() ? 0 : 1;
    MnuTxtMode.SetChecked(MemoTextMode == 1);
}

void F_RichMemo::MnuExit_Click() { platform::Unload(*this); }

// Brings the edit menu up to date from the box's present text and selection when the menu is
// clicked.
void F_RichMemo::MnuEdit_Click()
{
    EditingHooks().HideCompletion();
    C_RichEdit& memo = *richEdit_;
    MnuCopy.SetEnabled(!memo.SelText().isEmpty());
    const QString text = memo.Text();
    // Both strings count a line break as one character before they are compared, so it does not
    // matter whether the box reports it as CR LF or CR.
    const QString whole = QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\r"));
    const QString selected = memo.SelText().replace(QStringLiteral("\r\n"), QStringLiteral("\r"));
    // One missing character still counts as everything. For "ab", a break and "cd" the whole is 5:
    // a selection of 4 gives a difference of 1 and offers to deselect, one of 3 gives 2 and offers
    // to select all. ToggleSelectAllMemo uses the same test, so caption and command have to change
    // together.
    const bool all = !text.isEmpty() && std::abs(whole.size() - selected.size()) < 2;
    MnuAllSelect.SetCaption(all ? QStringLiteral("選択の解除(&A)") : QStringLiteral("すべて選択(&A)"));
    MnuAllSelect.SetEnabled(!text.isEmpty());
}

void F_RichMemo::MnuClear_Click() { richEdit_->Clear(); }
void F_RichMemo::MnuUndo_Click() { richEdit_->Undo(); }
void F_RichMemo::MnuCopy_Click() { richEdit_->Copy(); }
void F_RichMemo::MnuPaste_Click() { richEdit_->Paste(); }

void F_RichMemo::MnuFind_Click()
{
    EditingHooks().HideCompletion();
    // Set before the find window is placed, so the memo is already the edit target when that
    // window comes up.
    EditTarget = 2;
    MainWindowHooks().PlacePopup(*this, QStringLiteral("FrmQXFind"));
}

void F_RichMemo::MnuForeColor_Click() { MemoTextColor(); }
void F_RichMemo::MnuBackColor_Click() { MemoBackColor(); }
void F_RichMemo::MnuFont_Click() { MemoFontDialog(); }
void F_RichMemo::MnuStrikeOut_Click() { CommandHooks().MemoStrikeOut(); }
void F_RichMemo::MnuUnderLine0_Click() { CommandHooks().MemoUnderLine(1); }
void F_RichMemo::MnuUnderLine1_Click() { CommandHooks().MemoUnderLine(2); }
void F_RichMemo::MnuUndecked_Click() { CommandHooks().MemoUndecked(); }
void F_RichMemo::MnuAllSelect_Click() { CommandHooks().ToggleSelectAllMemo(); }
void F_RichMemo::MnuIndent_Click() { IndentActive(); }
void F_RichMemo::MnuUnIndent_Click() { UnindentActive(); }

void F_RichMemo::MnuIndentAdjust_Click()
{
    CommandHooks().ToggleIndentAdjust();
    // The check is read back from IndentAdjust after the toggle instead of being flipped on its
    // own, so it shows the actual state.
    MnuIndentAdjust.SetChecked(IndentAdjust != 0);
}

void F_RichMemo::MnuTxtRestore_Click()
{
    EditingHooks().HideCompletion();
    C_RichEdit& memo = *richEdit_;
    const QString text = memo.Text();
    const QString repaired = RepairLineBreaks(text);
    CalcErr.Flag = 0;
    // The text is put back only if the repair changed something; otherwise the box is not touched
    // and the user is told that nothing could be repaired.
    if (repaired != text) {
        memo.SetText(repaired);
        ShowMessage(QStringLiteral("問題箇所を修復しました。"));
        MoveCaretToEnd(memo);
    } else {
        ShowMessage(QStringLiteral("修復できませんでした。"));
    }
}

void F_RichMemo::MnuColorMode_Click()
{
    EditingHooks().HideCompletion();
    ColorMode = MnuColorMode.Checked() ? 0 : 1;
    MnuColorMode.SetChecked(ColorMode == 1);
    // Called after ColorMode has its new value.
    ApplyColorMode(true);
}
