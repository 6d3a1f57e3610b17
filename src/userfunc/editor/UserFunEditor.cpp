/*
 * Holds the editor's shared state and its one window, and fills two hook tables through which
 * other modules reach that window without knowing its class. InstallUserFunEditor has to run
 * before those hooks are used. Most of the routines look the window up when they are called, so
 * with the editor closed they do nothing or return an empty value instead of loading it. Loading
 * happens through PlaceUserFunEditor, the form loader and the UserFunEditorForm hook.
 */
#include "userfunc/editor/UserFunEditor.h"

#include <functional>

#include "common/Settings.h"
#include "common/CalcWindow.h"
#include "common/Startup.h"
#include "common/WindowHelpers.h"
#include "common/services/WindowRegistry.h"
#include "common/services/UserFunctionServices.h"
#include "formula/TextBoxAccess.h"
#include "mainwin/PopupPlacement.h"
#include "platform/runtime/FreshStart.h"
#include "userfunc/ScriptState.h"
#include "userfunc/UserFunEditorServices.h"
#include "userfunc/editor/FrmUserFun.h"

UndoSnap UndoSnaps[2][6];
float AutoUpdate = 1;
int16_t EditorTimerMode = 0;
int16_t EditorDummyPainted = 0;
int16_t NoAutoUpdateOnce = 0;

// A fresh start puts these back as the program starts with them.
static const platform::FreshStart fresh(UndoSnaps, AutoUpdate, EditorTimerMode, EditorDummyPainted,
    NoAutoUpdateOnce);

platform::FormRef<FrmUserFun> UserFunEditorWindow;

namespace {

// The window when it is loaded, without loading it.
FrmUserFun* Loaded() { return UserFunEditorWindow.Loaded(); }

// A routine that runs a public member of the window while it is loaded (and nothing otherwise).
std::function<void()> OnLoadedWindow(void (FrmUserFun::*member)())
{
    // Captures the member, not the window: the lookup happens at each call, so a routine installed
    // once keeps working while the window is unloaded and loaded again.
    return [member] {
        if (FrmUserFun* w = Loaded())
            (w->*member)();
    };
}

}  // namespace

QString UserFunPositionFile()
{
    // The file name is appended as it stands, so both folder functions must return text that ends
    // in a separator.
    return (UsbProfile == 1 ? ProgramFolder() : UserDataFolder()) + QStringLiteral("Qx_pos.ini");
}

void PlaceUserFunEditor()
{
    // Created afresh from its design, so that it loads the text of the mode now asked for, and
    // shown below the main window (above it when it does not fit there).
    if (MainForm) {
        PlacePopup(*MainForm, UserFunEditorWindow);
        return;
    }
    // Without a main window there is nothing to place against. The unload comes first because
    // Get() would otherwise hand back the instance already loaded, with its old text.
    platform::Unload(UserFunEditorWindow);
    SetTopMost(UserFunEditorWindow.Get(), ::Top, 1);
}

void CloseUserFunEditor() { platform::Unload(UserFunEditorWindow); }

void InstallUserFunEditor()
{
    UserFunEditorServices& editor = UserFunEditorHooks();
    editor.PlaceEditor = PlaceUserFunEditor;
    editor.ShowEditorInFront = [] {
        if (FrmUserFun* w = Loaded()) {
            // A minimized window is restored first, since bringing it to the front alone would not
            // open it.
            if (w->WindowState() == platform::StateMinimized)
                w->SetWindowState(platform::StateNormal);
            SetTopMost(*w, ::Top, 1);
        }
    };
    // False covers both a closed editor and one that is loaded but not yet filled.
    editor.EditorFilled = [] {
        FrmUserFun* w = Loaded();
        return w && w->EditorFilled();
    };
    editor.EditorText = [] {
        FrmUserFun* w = Loaded();
        return w ? w->TxtUserFun.Text() : QString();
    };
    editor.InsertAtEditorStart = [](const QString& text) {
        if (FrmUserFun* w = Loaded()) {
            // An empty selection at 0 makes SetSelText insert instead of replacing what the user
            // had selected: "x" put into "abc" gives "xabc".
            w->TxtUserFun.SetSelStart(0);
            w->TxtUserFun.SetSelLength(0);
            w->TxtUserFun.SetSelText(text);
        }
    };
    // With the editor closed this gives 0, the same as a caret at the start of the pane.
    editor.PaneSelStart = [] {
        FrmUserFun* w = Loaded();
        return w ? w->TxtUserFunMessage.SelStart() : 0;
    };
    editor.SetPaneSelStart = [](int32_t offset) {
        if (FrmUserFun* w = Loaded())
            w->TxtUserFunMessage.SetSelStart(offset);
    };
    editor.ClearFunctionList = [] {
        if (FrmUserFun* w = Loaded())
            w->LstUserFunc.Clear();
    };
    editor.AddFunctionListItem = [](const QString& item) {
        if (FrmUserFun* w = Loaded())
            w->LstUserFunc.AddItem(item);
    };
    editor.RunTimerCtrl = [](int16_t mode, int16_t interval) {
        if (FrmUserFun* w = Loaded())
            w->RunTimerCtrl(mode, interval);
    };
    // Null while the window is not loaded, so callers have to test the result before using it.
    editor.EditorBox = []() -> FormulaBoxAccess* {
        FrmUserFun* w = Loaded();
        return w ? &w->EditorAccess() : nullptr;
    };
    editor.SetBackUpUserFun = [](int16_t mode) {
        if (FrmUserFun* w = Loaded())
            w->SetBackUpUserFun(mode);
    };
    editor.Update = [](int16_t flag) {
        if (FrmUserFun* w = Loaded())
            w->Update(flag);
    };
    // Reads the global, so unlike its neighbours it gives the real mode even with the window
    // closed.
    editor.EditorMode = [] { return UserFunMode; };
    // Compared before the cast because AutoUpdate is a float: 0.5 counts as on, where a bare cast
    // would give 0.
    editor.AutoUpdate = [] { return int16_t(AutoUpdate != 0 ? 1 : 0); };
    editor.SetEditorTabStops = [](bool flag) {
        FrmUserFun* w = Loaded();
        if (!w)
            return;
        // TxtUserFun is not in the list, so its own tab stop stays as it is. The element type is
        // spelled out because pointers to different control classes give the loop no single type
        // to deduce.
        for (platform::Control* c : std::initializer_list<platform::Control*>{
                 &w->HScrlSize, &w->ImgOK, &w->CmdCancel, &w->BtnClear, &w->BtnUndo, &w->BtnUpdate, &w->BtnRun,
                 &w->LstUserFunc, &w->TxtUserFunMessage})
            c->SetTabStop(flag);
    };
    editor.FocusFunctionList = [] {
        if (FrmUserFun* w = Loaded())
            w->LstUserFunc.SetFocus();
    };
    // Goes through the scroll bar's own key handling, so the font size and the bar's position are
    // changed in one place.
    editor.StepEditorFont = [](int16_t keyCode) {
        if (FrmUserFun* w = Loaded())
            w->HScrlSize.SendKeyDown(keyCode);
    };
    editor.WakeTimer = OnLoadedWindow(&FrmUserFun::WakeTimer);
    editor.Cut = OnLoadedWindow(&FrmUserFun::Cut);
    editor.Clear = OnLoadedWindow(&FrmUserFun::Clear);
    editor.Undo = OnLoadedWindow(&FrmUserFun::Undo);
    editor.MnuOLEDragMode_Click = OnLoadedWindow(&FrmUserFun::MnuOLEDragMode_Click);
    editor.MnuAutoUpdate_Click = OnLoadedWindow(&FrmUserFun::MnuAutoUpdate_Click);
    editor.CheckOLEDragMode = [](int16_t checked) {
        if (FrmUserFun* w = Loaded())
            w->MnuOLEDragMode.SetChecked(checked != 0);
    };
    RegisterFormLoader(QStringLiteral("FrmUserFun"), [](bool load) -> platform::Form* {
        // The condition is the whole "load or loaded" test. With load false a closed editor yields
        // null and stays closed; with load true Get() loads it.
        return load || UserFunEditorWindow.IsLoaded() ? &UserFunEditorWindow.Get() : nullptr;
    });
    RegisterFormUnloader(QStringLiteral("FrmUserFun"), [] { platform::Unload(UserFunEditorWindow); });

    UserFunctionServices& script = UserFunctionHooks();
    // Uses Get(), so merely asking for the form loads it.
    script.UserFunEditorForm = []() -> platform::Form* { return &UserFunEditorWindow.Get(); };
    // Fills just the newest entry's text for both modes; the selections and the older entries keep
    // their values. It works on globals, so the window need not be loaded.
    script.SeedUndoSnapshots = [] {
        UndoSnaps[0][0].Text = UserFunSource;
        UndoSnaps[1][0].Text = PatternSource;
    };
    script.UnloadUserFunEditor = [] { platform::Unload(UserFunEditorWindow); };
    script.SaveUserFunEditorSettings = [] {
        if (FrmUserFun* w = Loaded())
            w->SaveSettings();
    };
    // Empty text can mean a closed editor as well as an empty pane.
    script.TxtUserFunMessageText = [] {
        FrmUserFun* w = Loaded();
        return w ? w->TxtUserFunMessage.Text() : QString();
    };
    script.SetTxtUserFunMessageText = [](const QString& text) {
        if (FrmUserFun* w = Loaded())
            w->TxtUserFunMessage.SetText(text);
    };
    script.SetTxtUserFunMessageToolTip = [](const QString& text) {
        if (FrmUserFun* w = Loaded())
            w->TxtUserFunMessage.SetToolTipText(text);
    };
    script.SetUserFunMnuErrJumpEnabled = [](int16_t enabled) {
        if (FrmUserFun* w = Loaded())
            w->MnuErrJump.SetEnabled(enabled != 0);
    };
    // A closed editor needs no notice, as PlaceUserFunEditor loads the window afresh.
    script.PatternSourceReplaced = [] {
        if (FrmUserFun* w = Loaded())
            w->TakeNewPatternSource();
    };
}
