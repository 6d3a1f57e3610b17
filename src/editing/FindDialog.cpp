/*
 * Runs the find and replace dialog on whichever text box GetEditTarget names at the moment a
 * button is pressed. Loading fills the two combo boxes from the saved histories, the first
 * activation takes the selected text as the search text, and closing writes the histories back.
 * The searching itself is done by the FindReplace functions, which share MatchSelected with the
 * dialog; it decides whether the replace button is enabled. Picking a list entry is finished in
 * two steps, a Click handler and then a short timer.
 */
#include "editing/FindDialog.h"

#include "common/CalcWindow.h"
#include "common/ControlHelpers.h"
#include "common/Settings.h"
#include "common/StateStore.h"
#include "common/Startup.h"
#include "common/WindowHelpers.h"
#include "common/services/EditingServices.h"
#include "common/services/FaceServices.h"
#include "common/services/MemoServices.h"
#include "common/services/UserFunctionServices.h"
#include "editing/CompletionLists.h"
#include "editing/EditCommands.h"
#include "editing/FindReplace.h"
#include "mainwin/EditTarget.h"
#include "mainwin/MainWindowState.h"

// Other code reaches the dialog through Loaded(), whose result is tested for null before use.
platform::FormRef<FrmQXFind> FrmQXFindForm;

namespace {

// The client area of the dialog in twips.
constexpr double kClientWidth = 6795;
constexpr double kClientHeight = 1875;
// Longer whole-text selections are not taken as the search text.
constexpr int kLongestSeed = 255;
const QString kMincho = QStringLiteral("ＭＳ 明朝");

// The window the dialog belongs to: the main window, the user-function editor or the memo.
platform::Form* OwnerWindow()
{
    // Null for the user-function editor when it is not open; Form_Activate then leaves the dialog
    // where it is.
    switch (EditTarget) {
    case 1:
        return UserFunEditorOpen != 0 ? UserFunctionHooks().UserFunEditorForm() : nullptr;
    case 2:
        return MemoHooks().RichMemoForm();
    default:
        return MainForm;
    }
}

}  // namespace

// Positions and sizes are in twips. An empty font name leaves both the font and its size as they
// are.
void DesignControl(platform::Control& control, double left, double top, double width, double height, int16_t tab,
                   const QString& font, double fontSize)
{
    control.Move(left, top, width, height);
    control.SetTabIndex(tab);
    if (!font.isEmpty()) {
        control.SetFontName(font);
        control.SetFontSize(fontSize);
    }
}

FrmQXFind::FrmQXFind() : Form(QStringLiteral("FrmQXFind"))
{
    SetCaption(QStringLiteral(" 検索"));
    SetBorderStyle(platform::BorderFixedDialog);
    SetMinButton(false);
    SetMaxButton(false);
    SetShowInTaskbar(false);
    DesignControl(CboFind, 120, 150, 5085, 405, 0, kMincho, 14.25);
    DesignControl(CboReplace, 120, 720, 5085, 405, 1, kMincho, 14.25);
    DesignControl(BtnFind, 5400, 150, 1275, 405, 2, kMincho, 12);
    BtnFind.SetCaption(QStringLiteral("検索"));
    DesignControl(BtnReplace, 5400, 720, 1275, 405, 3, kMincho, 12);
    BtnReplace.SetCaption(QStringLiteral("置換"));
    DesignControl(ChkUpperLower, 240, 1380, 3165, 315, 4, kMincho, 9.75);
    ChkUpperLower.SetCaption(QStringLiteral("大文字と小文字を区別する"));
    DesignControl(ChkAllReplace, 3690, 1380, 1545, 315, 5, kMincho, 9.75);
    ChkAllReplace.SetCaption(QStringLiteral("全置換"));
    DesignControl(CmdCancel, 5400, 1320, 1275, 405, 6, kMincho, 14.25);
    CmdCancel.SetCaption(QStringLiteral("ｷｬﾝｾﾙ"));
    CmdCancel.SetCancel(true);
    // Starts disabled and is used as a one-shot of 35 ms: PickToTop enables it, and its tick
    // disables it again.
    Timer.SetInterval(35);
    Timer.SetEnabled(false);
    Move(0, 0, kClientWidth, kClientHeight);

    Load.Bind(this, &FrmQXFind::Form_Load);
    Activate.Bind(this, &FrmQXFind::Form_Activate);
    QueryUnload.Bind(this, &FrmQXFind::Form_QueryUnload);
    Unload.Bind(this, &FrmQXFind::Form_Unload);
    MouseMove.Bind(this, &FrmQXFind::Form_MouseMove);
    BtnFind.Click.Bind(this, &FrmQXFind::BtnFind_Click);
    BtnReplace.Click.Bind(this, &FrmQXFind::BtnReplace_Click);
    CmdCancel.Click.Bind(this, &FrmQXFind::CmdCancel_Click);
    ChkUpperLower.Click.Bind(this, &FrmQXFind::ChkUpperLower_Click);
    ChkAllReplace.Click.Bind(this, &FrmQXFind::ChkAllReplace_Click);
    CboFind.Click.Bind(this, &FrmQXFind::CboFind_Click);
    CboReplace.Click.Bind(this, &FrmQXFind::CboReplace_Click);
    CboFind.KeyPress.Bind(this, &FrmQXFind::CboFind_KeyPress);
    CboFind.GotFocus.Bind(this, &FrmQXFind::CboFind_GotFocus);
    CboFind.LostFocus.Bind(this, &FrmQXFind::CboFind_LostFocus);
    CboReplace.GotFocus.Bind(this, &FrmQXFind::CboReplace_GotFocus);
    CboReplace.LostFocus.Bind(this, &FrmQXFind::CboReplace_LostFocus);
    Timer.Tick.Bind(this, &FrmQXFind::Timer_Timer);
}

void FrmQXFind::Form_Load()
{
    // FindLoaded is 1 from here until QueryUnload, whereas FindOpen is 1 from the first activation
    // until Unload.
    FindLoaded = 1;
    LastFindHit = 0;
    // The client area has its designed size inside whatever frame the window gets.
    SetWidth(Width() - ScaleWidth() + kClientWidth);
    // Outer size minus client size is the frame. A window 2300 high with a client height of 1900
    // has a frame of 400 and becomes 2275 high.
    SetHeight(Height() - ScaleHeight() + kClientHeight);
    SetMouseIcon(FaceHooks().CursorPicture(0));
    FaceHooks().SetFormPointer(*this, platform::PointerCustom, ::MousePointer);
    BtnReplace.SetEnabled(false);
    // Each history has 30 slots; empty ones are skipped, so the lists hold no blank entries.
    for (int i = 0; i < 30; ++i) {
        if (!FindHistory[i].isEmpty())
            CboFind.AddItem(FindHistory[i]);
        if (!ReplaceHistory[i].isEmpty())
            CboReplace.AddItem(ReplaceHistory[i]);
    }
    CboFind.SetText(QString());
    CboReplace.SetText(QString());
    ChkUpperLower.SetValue(UpperLower != 0 ? platform::Checked : platform::Unchecked);
    ChkAllReplace.SetValue(AllReplace != 0 ? platform::Checked : platform::Unchecked);
    // These are working copies. A changed check box reaches UpperLower or AllReplace only when
    // Find or Replace is pressed, so cancelling leaves the stored options as they were.
    UpperLowerValue = ChkUpperLower.Value();
    AllReplaceValue = ChkAllReplace.Value();
    // Both boxes stay locked except while they have the focus; their GotFocus and LostFocus
    // handlers switch this.
    CboFind.SetLocked(true);
    CboReplace.SetLocked(true);
    FirstActivate = 1;
}

void FrmQXFind::Form_Activate()
{
    // Done once per load. Coming back to the dialog later must not overwrite a search text the
    // user has typed.
    if (FirstActivate == 1) {
        FindOpen = 1;
        FirstActivate = 0;
        SetWidth(Width() - ScaleWidth() + kClientWidth);
        SetHeight(Height() - ScaleHeight() + kClientHeight);
        FormulaBoxAccess* target = nullptr;
        if (GetEditTarget(target) == 0 && target) {
            // The selected text becomes the search text, unless it is a long whole text.
            const QString selected = GetSelText(*target);
            // A selection of 300 characters is taken from a text of 400, but not when those 300
            // are the whole text. A whole text of up to 255 characters is taken.
            if (selected != target->Text() || selected.size() <= kLongestSeed)
                CboFind.SetText(selected);
            else
                CboFind.SetText(QString());
            CboFind.SetSelStart(0);
            CboFind.SetSelLength(int32_t(CboFind.Text().size()));
        }
    }
    // Drops a list pick still waiting for the timer, which would otherwise replace the text just
    // set.
    ComboPicked = 0;
    HideCompletion();
    if (platform::Form* owner = OwnerWindow())
        FitFormToMonitor(*owner, *this);
    MainActive = 0;
}

// The histories are saved here while the combo boxes still hold their entries. The cancel argument
// is not touched, so the dialog does not refuse to close.
void FrmQXFind::Form_QueryUnload(int16_t& cancel, int16_t unloadMode)
{
    FindLoaded = 0;
    LastFindHit = 0;
    KeepHistories();
}

void FrmQXFind::KeepHistories()
{
    SaveComboHistory(FindHistory, CboFind);
    SaveComboHistory(ReplaceHistory, CboReplace);
}

void FrmQXFind::Form_Unload(int16_t& cancel) { FindOpen = 0; }

void FrmQXFind::Form_MouseMove(int16_t button, int16_t shift, double x, double y)
{
    FaceHooks().SetFormPointer(*this, platform::PointerCustom, ::MousePointer);
}

// Looked up afresh for each action, because the active editor can change while the dialog is open.
// Null means there is no box to work on, and callers must test for it.
FormulaBoxAccess* FrmQXFind::Target() const
{
    FormulaBoxAccess* target = nullptr;
    if (GetEditTarget(target) != 0)
        return nullptr;
    return target;
}

// Replacing acts on the selected match, so the button is enabled only while MatchSelected is 1.
// Call this after anything that searches or replaces.
void FrmQXFind::ShowMatchState() { BtnReplace.SetEnabled(MatchSelected == 1); }

void FrmQXFind::BtnFind_Click()
{
    UpperLower = UpperLowerValue;
    AllReplace = AllReplaceValue;
    const QString needle = CboFind.Text();
    // The search text goes into both lists, so it can also be picked as a replacement. It was read
    // beforehand and is written back below, whatever the history calls do to the box.
    AddComboHistory(CboFind, needle);
    AddComboHistory(CboReplace, needle);
    CboFind.SetText(needle);
    CboFind.SetSelStart(0);
    CboFind.SetSelLength(int32_t(needle.size()));
    if (FormulaBoxAccess* box = Target())
        FindNextText(*box, FindRequest{needle, CboReplace.Text(), UpperLowerValue != 0});
    else
        MatchSelected = 0;
    ShowMatchState();
}

void FrmQXFind::BtnReplace_Click()
{
    UpperLower = UpperLowerValue;
    AllReplace = AllReplaceValue;
    const QString replacement = CboReplace.Text();
    const QString needle = CboFind.Text();
    AddComboHistory(CboReplace, replacement);
    AddComboHistory(CboFind, replacement);
    CboReplace.SetText(replacement);
    // Both texts were read before the lists changed and are restored here, so the request below
    // and the boxes agree.
    CboFind.SetText(needle);
    CboReplace.SetSelStart(0);
    CboReplace.SetSelLength(int32_t(replacement.size()));
    FormulaBoxAccess* box = Target();
    if (!box)
        return;
    const FindRequest request{needle, replacement, UpperLowerValue != 0};
    if (ChkAllReplace.Value() == platform::Checked) {
        ReplaceAllText(*box, request);
    } else {
        // Replaces the current match first and then selects the next one, so that repeated presses
        // step through the text one match at a time.
        ReplaceSelectionText(*box, request);
        FindNextText(*box, request);
    }
    ShowMatchState();
}

void FrmQXFind::CmdCancel_Click() { platform::Unload(*this); }

void FrmQXFind::ChkUpperLower_Click() { UpperLowerValue = ChkUpperLower.Value(); }

void FrmQXFind::ChkAllReplace_Click() { AllReplaceValue = ChkAllReplace.Value(); }

// Moves the picked entry to the top of its list and leaves setting the text to the timer. The
// argument which is 1 for the search box and 2 for the replacement box.
void FrmQXFind::PickToTop(platform::ComboBox& combo, int16_t which)
{
    ComboPicked = which;
    const int32_t index = combo.ListIndex();
    if (index != -1) {
        const QString item = combo.List(index);
        combo.AddItem(item, 0);
        // Inserting at 0 has pushed the original down by one. For entry 3 the copy is at 0 and the
        // original at 4; for entry 0 the original is at 1, and the list ends up unchanged.
        combo.RemoveItem(index + 1);
    }
    Timer.SetEnabled(true);
}

void FrmQXFind::CboFind_Click() { PickToTop(CboFind, 1); }

void FrmQXFind::CboReplace_Click() { PickToTop(CboReplace, 2); }

void FrmQXFind::Timer_Timer()
{
    Timer.SetEnabled(false);
    // The picked entry is at index 0 by now. If a GotFocus or an activation has reset ComboPicked
    // in the meantime, no box is changed.
    platform::ComboBox* combo = ComboPicked == 1 ? &CboFind : ComboPicked == 2 ? &CboReplace : nullptr;
    if (combo) {
        combo->SetText(combo->List(0));
        combo->SetSelStart(0);
        combo->SetSelLength(int32_t(combo->Text().size()));
    }
    ComboPicked = 0;
}

void FrmQXFind::CboFind_KeyPress(int16_t& keyAscii)
{
    if (keyAscii != 13)
        return;
    // Enter is used up here and starts the search; other keys go on to the box.
    keyAscii = 0;
    BtnFind_Click();
}

void FrmQXFind::CboFind_GotFocus()
{
    // A pick still waiting for the timer is dropped, so it cannot overwrite what is typed from now
    // on.
    ComboPicked = 0;
    CboFind.SetLocked(false);
}

void FrmQXFind::CboFind_LostFocus() { CboFind.SetLocked(true); }

void FrmQXFind::CboReplace_GotFocus()
{
    ComboPicked = 0;
    CboReplace.SetLocked(false);
}

void FrmQXFind::CboReplace_LostFocus() { CboReplace.SetLocked(true); }

// Saves the histories while the dialog stays open; without a loaded dialog nothing is written.
void KeepFindHistories()
{
    if (FrmQXFind* dialog = FrmQXFindForm.Loaded())
        dialog->KeepHistories();
}

void ForgetFindMatch()
{
    // Cleared even when the dialog is closed, because the search functions use this state too. The
    // button is touched only while the dialog is loaded.
    MatchSelected = 0;
    if (FindLoaded == 1) {
        if (FrmQXFind* dialog = FrmQXFindForm.Loaded())
            dialog->BtnReplace.SetEnabled(false);
    }
}
