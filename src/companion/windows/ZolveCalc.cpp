/*
 * Runs the main window: its constructor builds the controls and binds their events, and the
 * handlers turn keys, mouse, drops and timer ticks into calculator commands. Form_Load leaves
 * LoadPhase non-zero; the first Form_Activate finishes the start and sets it to 0, and from then
 * on a close saves. Keyboard and mouse share one press through PressRect, KeyShownPressed, FireOn
 * and PendingCommand: a press fills them, and a release restores the picture, runs a waiting
 * command and clears them. InputMode of KeypadState[0] decides whether the face (0) or the formula
 * bar takes the keys.
 */
#include "companion/windows/ZolveCalc.h"

#include <QWidget>
#include <cmath>

#include "common/FaceInputHelpers.h"
#include "common/WindowHelpers.h"
#include "common/WindowMetrics.h"
#include "companion/core/CalculatorCore.h"
#include "companion/core/CommandTable.h"
#include "companion/core/CompanionCommandLine.h"
#include "companion/core/CompanionSettings.h"
#include "companion/core/DisplayValues.h"
#include "companion/core/FormulaEvaluator.h"
#include "companion/windows/CommandExecution.h"
#include "companion/windows/CompanionWindowState.h"
#include "companion/windows/FaceDrawing.h"
#include "companion/windows/FacePointer.h"
#include "companion/windows/Hint.h"
#include "companion/windows/MainWindowLifecycle.h"
#include "companion/windows/MainWindowMenus.h"
#include "companion/windows/MainWindowToolbar.h"
#include "platform/shell/Screens.h"
#include "platform/ui/KeyCodes.h"

namespace companion {

platform::FormRef<ZolveCalc> ZolveCalcForm;

namespace {

// Form_Load hands one of the two to ApplyStyleBits, chosen by CaptionVsbl, and measures the frame
// again afterwards.
constexpr uint32_t kStyleWithCaption = 0x04CA0000;
constexpr uint32_t kStyleWithoutCaption = 0x04000000;
// The longest dropped text taken over, in UTF-16 units; what goes beyond it is cut off.
constexpr int kDropChars = 300;

// 15 twips per pixel is the factor at 96 dpi (1440 twips to the inch). It stands in while the
// screen factor is not set, so the divisions by it never meet a zero.
int16_t Tpx() { return TwipsPerPixelX > 0 ? TwipsPerPixelX : 15; }
int16_t Tpy() { return TwipsPerPixelY > 0 ? TwipsPerPixelY : 15; }

// A position of a mouse event (twips) as face pixels: rounded to whole twips, then divided.
float PixelOfTwips(double twips, int16_t factor)
{
    // The division is one of integers and drops the fraction: 100 twips at 15 per pixel give pixel
    // 6.
    return float(int32_t(std::lround(twips)) / factor);
}

// The release of a key shown pressed on the face: restore it, run an on-release command.
void ReleaseFaceKey()
{
    // A press with FireOn 0, such as the one on the display that drags the window, is left as it
    // is: it has no picture to restore and no command to run here.
    if (KeyShownPressed == 0 || FireOn == 0)
        return;
    // The picture is restored before the command runs, so that it cannot cover what the command
    // draws on the face.
    if (DrawPressed == 1)
        RestoreFaceRect(FaceDC(), PressRect);
    if (FireOn == 2)
        ExecuteCommand(PendingCommand);
    PendingCommand = -1;
    // From here a second release returns at the top, so one press runs its command once.
    KeyShownPressed = 0;
    ClearPressedRect_MI();
}

// Unlike ReleaseFaceKey this drops the waiting command without running it, whatever FireOn says:
// HandleFormulaKey has already dealt with the key when it went down.
void RestoreFormulaBarKey()
{
    if (KeyShownPressed == 0)
        return;
    RestoreFaceRect(FaceDC(), PressRect);
    PendingCommand = -1;
    KeyShownPressed = 0;
    ClearPressedRect_MI();
}

// The Windows codes of Page Up, Page Down, Up and Down, the keys that walk through the combo box's
// list.
bool IsListKey(int16_t keyCode)
{
    return keyCode == 33 || keyCode == 34 || keyCode == 38 || keyCode == 40;
}

// What the formula bar types for a key handled at its KeyDown: only the character the matched
// command chose, besides blanks and its own copy and paste.
void ReplaceFormulaChar(int16_t& keyAscii)
{
    // With no character chosen, a typed "a" becomes 0 and the box takes nothing.
    if (keyAscii != 3 && keyAscii != 22 && keyAscii != 32)
        keyAscii = 0;
    // A chosen character replaces even a blank or a copy or paste code, and goes back to -1 so
    // that it is typed once.
    if (FormulaKeyChar != -1) {
        keyAscii = FormulaKeyChar;
        FormulaKeyChar = -1;
    }
}

}  // namespace

bool FacePictureBox::TabMovesFocus() const
{
    // The constructor takes the formula bar out of the tab order. While the form has no other tab
    // stop, Tab stays a key of the face, where it closes the memory panel.
    const platform::Form* form = ParentForm();
    return form != nullptr && form->HasOtherTabStop(this);
}

void ComboFormulaBox::SetText(const QString& text)
{
    // As in a text box, new text puts the caret at its start.
    box_.SetText(text);
    box_.SetSelStart(0);
}

// Clearing the box can take its text along with the list, so text and caret are kept and put back.
// The caret comes last, since new text moves it.
void ComboFormulaBox::ClearList()
{
    const QString text = box_.Text();
    const int start = box_.SelStart();
    box_.Clear();
    box_.SetText(text);
    box_.SetSelStart(start);
}

// Whole twips; in the default rounding mode a half goes to the even neighbour, so 100.5 gives 100.
double FormPlacement::Left() const { return std::nearbyint(form_.Left()); }
double FormPlacement::Top() const { return std::nearbyint(form_.Top()); }
bool FormPlacement::IsNormalState() const { return form_.WindowState() == platform::StateNormal; }
double FormPlacement::NormalLeft() const { return std::nearbyint(form_.NormalLeft()); }
double FormPlacement::NormalTop() const { return std::nearbyint(form_.NormalTop()); }

ZolveCalc::ZolveCalc() : Form(QStringLiteral("ZolveCalc"))
{
    SetCaption(CompanionCaption);
    SetIcon(resources::CompanionIcon(48));
    SetBorderStyle(platform::BorderFixedSingle);
    SetMaxButton(false);
    // The form sees keys before the control that has the focus, those typed in the formula bar
    // included. That is why the form's key handlers have to check InputMode.
    SetKeyPreview(true);
    SetFontName(QStringLiteral("ＭＳ Ｐゴシック"));
    for (int i = 0; i < 4; ++i)
        Cursor[i] = resources::CompanionHandCursor(i);

    PicZolveCalc.SetTabStop(true);
    PicFormula.SetTabStop(false);
    PicFormula.SetBackColor(platform::ColorButtonFace);
    CboFormula.SetTabStop(false);
    CboFormula.SetFontName(QStringLiteral("ＭＳ Ｐゴシック"));
    const platform::ColorRef dark = platform::RGB(128, 128, 128);
    const platform::ColorRef light = platform::RGB(255, 255, 255);
    Line[0].SetBorderColor(dark);
    Line[1].SetBorderColor(dark);
    Line[2].SetBorderColor(light);
    Line[3].SetBorderColor(light);
    // Starts at rest: pointer moves over the face and keys in the formula bar switch it on.
    Timer.SetInterval(35);
    Timer.SetEnabled(false);

    BuildMenus();
    BuildToolbar();

    // Bound after the controls, menus and toolbar are set up, so that no handler of these meets a
    // half-built window.
    Load.Bind(this, &ZolveCalc::Form_Load);
    Activate.Bind(this, &ZolveCalc::Form_Activate);
    Resize.Bind(this, &ZolveCalc::Form_Resize);
    Framed.Bind(this, &ZolveCalc::Form_Framed);
    Deactivate.Bind(this, &ZolveCalc::Form_Deactivate);
    QueryUnload.Bind(this, &ZolveCalc::Form_QueryUnload);
    Unload.Bind(this, &ZolveCalc::Form_Unload);
    KeyDown.Bind(this, &ZolveCalc::Form_KeyDown);
    KeyPress.Bind(this, &ZolveCalc::Form_KeyPress);
    KeyUp.Bind(this, &ZolveCalc::Form_KeyUp);
    PicZolveCalc.KeyDown.Bind(this, &ZolveCalc::PicZolveCalc_KeyDown);
    PicZolveCalc.Paint.Bind(this, &ZolveCalc::PicZolveCalc_Paint);
    PicZolveCalc.GotFocus.Bind(this, &ZolveCalc::PicZolveCalc_GotFocus);
    PicZolveCalc.MouseDown.Bind(this, &ZolveCalc::PicZolveCalc_MouseDown);
    PicZolveCalc.MouseMove.Bind(this, &ZolveCalc::PicZolveCalc_MouseMove);
    PicZolveCalc.MouseUp.Bind(this, &ZolveCalc::PicZolveCalc_MouseUp);
    PicZolveCalc.DblClick.Bind(this, &ZolveCalc::PicZolveCalc_DblClick);
    PicZolveCalc.OLEDragOver.Bind(this, &ZolveCalc::PicZolveCalc_OLEDragOver);
    PicZolveCalc.OLEDragDrop.Bind(this, &ZolveCalc::PicZolveCalc_OLEDragDrop);
    PicZolveCalc.OLEStartDrag.Bind(this, &ZolveCalc::PicZolveCalc_OLEStartDrag);
    CboFormula.GotFocus.Bind(this, &ZolveCalc::CboFormula_GotFocus);
    CboFormula.LostFocus.Bind(this, &ZolveCalc::CboFormula_LostFocus);
    CboFormula.KeyDown.Bind(this, &ZolveCalc::CboFormula_KeyDown);
    CboFormula.KeyPress.Bind(this, &ZolveCalc::CboFormula_KeyPress);
    CboFormula.KeyUp.Bind(this, &ZolveCalc::CboFormula_KeyUp);
    CboFormula.Click.Bind(this, &ZolveCalc::CboFormula_Click);
    CboFormula.OLEDragOver.Bind(this, &ZolveCalc::CboFormula_OLEDragOver);
    CboFormula.OLEDragDrop.Bind(this, &ZolveCalc::CboFormula_OLEDragDrop);
    CboFormula.OLEStartDrag.Bind(this, &ZolveCalc::CboFormula_OLEStartDrag);
    Timer.Tick.Bind(this, &ZolveCalc::Timer_Timer);
}

// Each one is taken back only while it still points into this object, so a window that has
// installed its own since then keeps it. Left in place, it would point into a destroyed window.
ZolveCalc::~ZolveCalc()
{
    // The calculator core goes back to its formula box and placement in memory.
    if (&companion::CboFormula() == &formulaBox_)
        InstallFormulaBox(nullptr);
    if (&MainWindowPlacement() == &placement_)
        InstallMainWindow(nullptr);
    if (&FaceDC() == &PicZolveCalc.hDC())
        SetFaceDC(nullptr);
}

// ---------------------------------------------------------------------------------------------
// Lifecycle.

void ZolveCalc::Form_Load()
{
    // Installed before all else, so that whatever the steps below reach through the calculator
    // core is this window's box, placement and face.
    InstallFormulaBox(&formulaBox_);
    InstallMainWindow(&placement_);
    SetFaceDC(&PicZolveCalc.hDC());
    LoadFacePictures();
    SetFixedSettings();
    // A non-zero LoadPhase at this point means a reload: settings and calculator state stay as
    // they are in memory, and just the position is put back. The first load reads them from the
    // file.
    if (LoadPhase != 0) {
        Move(ReloadLeft, ReloadTop);
    } else {
        LoadPhase = 1;
        FirstPaint = 1;
        // The environment comes first because its Restore value decides whether the state is read
        // at all. The command line is parsed after the file, so that what it sets wins.
        ReadEnvironment(QStringLiteral("ENVIRONMENT"), IniPath);
        if (EnvSettings.Restore != 0)
            ReadState(QStringLiteral("STATE"), IniPath);
        LoadFormPos_MI(QStringLiteral("SCREEN"), IniPath);
        MeasureFrame(*this);
        ParseCommandLineText(CompanionCommandLine());
        // Clamping follows both the file and the command line, so it covers the values of either;
        // Quick 1 leaves it out.
        if (EnvSettings.Quick != 1) {
            ClampEnvironment();
            ClampState();
        }
        // Placed after the file and the command line, so neither can switch residence on where it
        // is blocked.
        if (StationBlocked != 0)
            EnvSettings.Station = 0;
        PlayEventSound(1, EnvSettings.Sound, SoundFiles[0]);
    }
    ShowMenuBar(EnvSettings.MenuVsbl);
    ShowToolbar(EnvSettings.ToolbarVsbl);
    HintCommand = -1;
    ApplyStyleBits(EnvSettings.CaptionVsbl != 0 ? kStyleWithCaption : kStyleWithoutCaption);
    // Measured a second time because the style just applied decides on the caption, and before the
    // layout so that it finds the frame as it now is.
    MeasureFrame(*this);
    LayoutMainWindow(EnvSettings.FormulaVsbl, EnvSettings.ToolbarVsbl, EnvSettings.ToolbarPlace);
    const int16_t tpx = Tpx();
    const int16_t tpy = Tpy();
    // Pixels times twips per pixel: at 15 the face is 4260 by 840 twips.
    PicZolveCalc.Move(PicZolveCalc.Left(), PicZolveCalc.Top(), 284 * tpx, 56 * tpy);
    PicFormula.Move(PicFormula.Left(), PicFormula.Top(), 284 * tpx, 31 * tpy);
    SetFormulaBarGeometry();
    SaveOperatorKey(KeypadState[0].OprMode);
    CboFormula.SetText(FormatFormula(KeypadState[0].Formula));
    CboFormula.SetSelStart(0);
    // With a settings version other than 58 the centre replaces whatever position was loaded
    // above.
    if (SettingsVersion != 58)
        CenterForm_MI(*this);
    KeyDownFlag = 0;
    // The face shows its picture and the current value from the start.
    if (MemoryPanelShown == 1)
        ShowMemoryPanel(0);
    else
        HideMemoryPanel(0);
    PicZolveCalc.SetOLEDropMode(1);
    CboFormula.SetOLEDropMode(1);
}

void ZolveCalc::SetFormulaBarGeometry()
{
    const int16_t tpx = Tpx();
    const int16_t tpy = Tpy();
    CboFormula.SetFontSize(ScaleFontSize(11));
    // The font size has to be set before this, since the height hint depends on it. The limit of
    // 22 keeps the box above the lower line: 4 + 22 = 26 pixels, with the line at 28. Without a
    // widget to ask, 21 is used.
    const int height = CboFormula.Widget() != nullptr
                           ? std::min(22, CboFormula.Widget()->sizeHint().height())
                           : 21;
    CboFormula.Move(3 * tpx, 4 * tpy, 276 * tpx, height * tpy);
    Line[0].SetPoints(0, 0, 282 * tpx, 0);
    Line[1].SetPoints(0, 0, 0, 28 * tpy);
    Line[2].SetPoints(0, 28 * tpy, 281 * tpx, 28 * tpy);
    Line[3].SetPoints(281 * tpx, 0, 281 * tpx, 29 * tpy);
}

void ZolveCalc::Form_Activate()
{
    // The last part of the start, run once for each load. It waits for the activation because
    // pasting, focus and always on top need a window that is up.
    if (LoadPhase != 0) {
        SetTopMost_MI(*this, EnvSettings.TopWin, 1);
        if (EnvSettings.BeginPaste != 0)
            PasteValue(0, QString());
        // A formula that is there already, restored from the state for example, gets its result by
        // an entered "=".
        if (!KeypadState[0].Formula.isEmpty())
            EnterFormulaOperator(QStringLiteral("="));
        FocusFormulaBox(KeypadState[0].InputMode);
        // Undo starts as a copy of the current state, so a first undo brings nothing unexpected.
        // It has to follow the paste and the "=", or undo would lead back to before them.
        KeypadState[1] = KeypadState[0];
        // LoadPhase is 1 after a first load; this and KeySetLoaded keep a key table already in
        // memory from being read over.
        if (LoadPhase == 1 && KeySetLoaded == 0)
            ReadKeyTable(QStringLiteral("KEYBOARD"), IniPath, KeyAssignA, KeyAssignB);
        // Lets later activations skip this block and allows Form_QueryUnload to save.
        LoadPhase = 0;
    }
    if (WindowState() == platform::StateMaximized)
        SetWindowState(platform::StateNormal);
    MainActive = 1;
    ShowCursorPicture(0);
    UseCustomPointer();
    // Renewed at each activation, so keys and settings changed in a dialog show once the window is
    // active again.
    SetMenuCaptions(EnvSettings.MenuVsbl);
    CheckTopMenu(EnvSettings.TopWin);
    UpdateToolbarButtons();
    ToolbarBusy = 0;
    FitToMonitor(*this, *this);
}

void ZolveCalc::Form_Resize()
{
    MeasureFrame(*this);
    switch (WindowState()) {
    case platform::StateNormal:
        LayoutMainWindow(EnvSettings.FormulaVsbl, EnvSettings.ToolbarVsbl,
                         EnvSettings.ToolbarPlace);
        break;
    case platform::StateMinimized:
        HideMemoryPanel(1);
        Refresh();
        break;
    // Maximized, for one, is turned back to normal: face and formula bar have fixed sizes and
    // would not fill the screen.
    default:
        SetWindowState(platform::StateNormal);
        break;
    }
}

void ZolveCalc::Form_Framed(double, double, double, double)
{
    MeasureFrame(*this);
    // The window kept inside the work area, as at its activation, for the frame it has now (one
    // another window manager gave it that reaches past the work area's edge).
    FitToMonitor(*this, *this);
}

void ZolveCalc::Form_Deactivate()
{
    UseCustomPointer();
    // -1 means that no hint is up, so the timer does not try to hide it again.
    HintCommand = -1;
    HideHintWindow();
}

void ZolveCalc::Form_QueryUnload(int16_t&, int16_t)
{
    // A window closed before its first activation is through, or in the middle of a reload, does
    // not write its unfinished state to the settings file.
    if (LoadPhase == 0)
        ShutDown();
}

void ZolveCalc::Form_Unload(int16_t&)
{
    // Stops the ticks, which would otherwise go on reading the box and position of an unloaded
    // window.
    Timer.SetEnabled(false);
}

// ---------------------------------------------------------------------------------------------
// Keys of the face.

void ZolveCalc::Form_KeyDown(int16_t& KeyCode, int16_t Shift, const platform::KeyStroke& key)
{
    // Set before the InputMode check, because both KeyPress handlers read it to tell a typed key
    // from a character that came without a KeyDown.
    KeyDownFlag = 1;
    if (KeypadState[0].InputMode != 0)
        return;
    IdleTicks = 0;
    ShowCursorPicture(0);
    // MemoryPanelShown is asked again below, so once Tab has closed the panel it is also handled
    // as a key of the face. Other keys do nothing while the panel is open.
    if (KeyCode == platform::Vk::Tab && MemoryPanelShown == 1)
        HideMemoryPanel(1);
    PressMode = 1;
    if (MemoryPanelShown != 1) {
        // A key pressed before the last one is let go ends that key's press as its release
        // would: a command that waits for the release (COPY, PASTE, OFF) acts before the new key,
        // in the order the keys were pressed. Not a repeat of the key held, nor a modifier, which
        // is held with the keys it modifies.
        if (!key.Repeats && !platform::IsModifierKey(KeyCode))
            ReleaseFaceKey();
        // Has to come before HandleFaceKey, which is given the key code but not the shift state.
        SetLastKey(Shift, KeyCode);
        HandleFaceKey(KeyAssignA, KeyAssignB, KeyCode);
    }
}

void ZolveCalc::Form_KeyUp(int16_t&, int16_t)
{
    KeyDownFlag = 0;
    if (KeypadState[0].InputMode != 0)
        return;
    PressMode = 1;
    // With the panel open, letting go of a key closes it and runs no command.
    if (MemoryPanelShown == 1) {
        HideMemoryPanel(1);
        return;
    }
    ReleaseFaceKey();
}

void ZolveCalc::Form_KeyPress(int16_t& KeyAscii)
{
    // What remains are characters without a KeyDown, from an input method for example. No KeyUp
    // can be counted on for them, so press and release both happen in this one call.
    if (KeyDownFlag == 1)
        return;
    KeyAscii = UpperCaseAscii(KeyAscii);
    int16_t keyCode = 0;
    int16_t shift = 0;
    KeyOfCharacter(KeyAscii, false, keyCode, shift);
    if (KeypadState[0].InputMode != 0)
        return;
    IdleTicks = 0;
    ShowCursorPicture(0);
    if (MemoryPanelShown == 1 && keyCode == platform::Vk::Tab)
        HideMemoryPanel(1);
    PressMode = 1;
    if (MemoryPanelShown == 1)
        return;
    SetLastKey(0, keyCode);
    HandleFaceKey(KeyAssignA, KeyAssignB, keyCode);
    // The key may have moved the input to the formula bar, and then the press is no longer the
    // face's to release.
    if (KeypadState[0].InputMode != 0)
        return;
    PressMode = 1;
    if (MemoryPanelShown == 1) {
        HideMemoryPanel(1);
        return;
    }
    ReleaseFaceKey();
}

void ZolveCalc::PicZolveCalc_KeyDown(int16_t&, int16_t)
{
    if (PicZolveCalc.IMEMode() != 2)
        PicZolveCalc.SetIMEMode(2);
}

// ---------------------------------------------------------------------------------------------
// Keys of the formula bar.

void ZolveCalc::CboFormula_GotFocus()
{
    CboFormula.SetLocked(false);
    // From here the form's key handlers return early and leave the keys to the formula bar.
    KeypadState[0].InputMode = 1;
    CboFormula.SetIMEMode(2);
}

void ZolveCalc::CboFormula_LostFocus() { CboFormula.SetLocked(true); }

void ZolveCalc::CboFormula_KeyDown(int16_t& KeyCode, int16_t Shift)
{
    KeyDownFlag = 1;
    if (CboFormula.IMEMode() != 2)
        CboFormula.SetIMEMode(2);
    PressMode = 1;
    // The ticks put the formula back when a key has emptied the box and FormulaRestorePending is
    // set.
    Timer.SetEnabled(true);
    SetLastKey(Shift, KeyCode);
    // Reset first, so that a character chosen for an earlier key is not typed for this one.
    // HandleFormulaKey fills it, and the KeyPress that follows uses it.
    FormulaKeyChar = -1;
    int16_t shift = Shift;
    HandleFormulaKey(FormulaKeyChar, KeyAssignA, KeyAssignB, KeyCode, shift);
    // Walking through the list by key raises Click as well; the mark makes CboFormula_Click pass
    // over it.
    SkipListClick = IsListKey(KeyCode) ? 1 : 0;
}

void ZolveCalc::CboFormula_KeyPress(int16_t& KeyAscii)
{
    if (KeyDownFlag == 1) {
        ReplaceFormulaChar(KeyAscii);
        return;
    }
    // A character without its own KeyDown, from an input method for example.
    KeyAscii = UpperCaseAscii(KeyAscii);
    int16_t keyCode = 0;
    int16_t shift = 0;
    KeyOfCharacter(KeyAscii, true, keyCode, shift);
    CboFormula.SetIMEMode(2);
    PressMode = 1;
    Timer.SetEnabled(true);
    SetLastKey(shift, keyCode);
    FormulaKeyChar = -1;
    HandleFormulaKey(FormulaKeyChar, KeyAssignA, KeyAssignB, keyCode, shift);
    SkipListClick = IsListKey(keyCode) ? 1 : 0;
    PressMode = 1;
    if (MemoryPanelShown == 1) {
        HideMemoryPanel(1);
        return;
    }
    // No KeyUp need follow a character without a KeyDown, so the key shown pressed comes up at
    // once.
    RestoreFormulaBarKey();
    ReplaceFormulaChar(KeyAscii);
}

void ZolveCalc::CboFormula_KeyUp(int16_t&, int16_t)
{
    KeyDownFlag = 0;
    PressMode = 1;
    if (MemoryPanelShown == 1)
        HideMemoryPanel(1);
    else
        RestoreFormulaBarKey();
}

// A formula picked with the mouse is recalled, one reached by the list keys is not. The mark holds
// for one click and is then cleared.
void ZolveCalc::CboFormula_Click()
{
    if (SkipListClick != 1)
        RecallFormula();
    SkipListClick = 0;
}

// ---------------------------------------------------------------------------------------------
// The face and the mouse.

void ZolveCalc::PicZolveCalc_Paint()
{
    // The face keeps its picture between paints; what the first paint after a load adds is the
    // self-test that a new or older settings file (or the Security setting) asks for.
    if (SettingsVersion != 58 || (FirstPaint & EnvSettings.Security) != 0)
        PaintFace();
}

void ZolveCalc::PicZolveCalc_GotFocus()
{
    KeypadState[0].InputMode = 0;
    PicZolveCalc.SetIMEMode(2);
}

void ZolveCalc::PicZolveCalc_MouseDown(int16_t Button, int16_t, double X, double Y)
{
    // A key held on the keyboard lets go of the face as its release would: a command waiting for
    // the release (COPY, PASTE, OFF) acts before the mouse's key, as before a key typed.
    if (KeyDownFlag == 1)
        ReleaseFaceKey();
    CloseSubForms();
    IdleTicks = 0;
    ShowCursorPicture(1);
    // Kept in twips for dragging the window: pressed at 150 and moved to 180, the window shifts by
    // 30, which brings the pointer back to 150 within it.
    PressPointX = float(X);
    PressPointY = float(Y);
    PressMode = 0;
    LastButton = 0;
    if (Button == platform::LeftButton) {
        // A left press with the memory panel open leaves LastButton at 0, so the double click that
        // may follow does nothing.
        if (MemoryPanelShown != 1)
            LastButton = 1;
        else
            PressMode = -1;
        MouseY = PixelOfTwips(Y, Tpy());
        MouseX = PixelOfTwips(X, Tpx());
        FaceMouseEvent(-1);
    } else if (Button == platform::RightButton) {
        // A key still held by the left button comes up without its command before the panel opens.
        if (MemoryPanelShown != 1) {
            RestoreFaceRect(FaceDC(), PressRect);
            PendingCommand = -1;
        }
        LastButton = 2;
        ShowMemoryPanel(1);
        FaceMouseEvent(-1);
    }
}

void ZolveCalc::PicZolveCalc_MouseMove(int16_t Button, int16_t, double X, double Y)
{
    if (Button != 0) {
        IdleTicks = 0;
        ShowCursorPicture(1);
    }
    // Over an inactive window neither hints nor presses follow the pointer.
    if (MainActive == 0)
        return;
    // No move event tells that the pointer has left the window, so the timer watches for it.
    Timer.SetEnabled(true);
    PressMode = 0;
    MouseY = PixelOfTwips(Y, Tpy());
    MouseX = PixelOfTwips(X, Tpx());
    // The edges count as inside: with Left 10 and Width 20, pixels 10 to 30 belong to the key.
    const bool outside = MouseY < PressRect.Top || MouseY > PressRect.Top + PressRect.Height ||
                         MouseX < PressRect.Left || MouseX > PressRect.Left + PressRect.Width;
    const bool left = (Button & platform::LeftButton) != 0;
    if (MemoryPanelShown != 1) {
        if (outside && left && KeyShownPressed == 1) {
            // Sliding off a pressed key: it comes up, and an on-release command runs now.
            if (FireOn != 0) {
                if (DrawPressed == 1) {
                    RestoreFaceRect(FaceDC(), PressRect);
                    HideHintWindow();
                }
                KeyShownPressed = 0;
            }
            if (FireOn == 2 && PendingCommand != 0) {
                ExecuteCommand(PendingCommand);
                PendingCommand = -1;
            }
        } else if (outside && left && FireOn == 0 && PendingCommand == 99) {
            // A press on the display drags the window.
            Move(Left() - PressPointX + X, Top() - PressPointY + Y);
        } else if (outside && Button == 0 && KeyShownPressed == 0) {
            // No button is down, so PressMode goes from the 0 of a press to -1 before the event is
            // handled as hovering.
            PressMode = -1;
            FaceMouseEvent(-1);
        } else if (!outside && left && KeyShownPressed == 0) {
            // Sliding off leaves PressRect as it was, so coming back with the button still held
            // presses the key anew.
            FaceMouseEvent(-1);
        }
        return;
    }
    // The open panel is worked with the right button held: sliding onto a key presses it, sliding
    // off drops its command, and letting go on it runs the command in PicZolveCalc_MouseUp.
    if ((Button & platform::RightButton) == 0)
        return;
    if (KeyShownPressed == 0) {
        FaceMouseEvent(-1);
    } else if (outside) {
        KeyShownPressed = 0;
        RestoreFaceRect(FaceDC(), PressRect);
        PendingCommand = -1;
        HideHintWindow();
        ClearPressedRect_MI();
    }
}

void ZolveCalc::PicZolveCalc_MouseUp(int16_t Button, int16_t, double, double)
{
    ShowCursorPicture(0);
    PressMode = 0;
    if (Button == platform::LeftButton && MemoryPanelShown != 1) {
        if (KeyShownPressed == 1) {
            if (FireOn == 0)
                return;
            if (DrawPressed == 1)
                RestoreFaceRect(FaceDC(), PressRect);
            if (FireOn == 2)
                ExecuteCommand(PendingCommand);
            KeyShownPressed = 0;
            PendingCommand = -1;
            ClearPressedRect_MI();
        } else {
            // No key is shown pressed, as after a drag of the window, so what is pending is
            // dropped and not run.
            PendingCommand = -1;
            ClearPressedRect_MI();
        }
    } else if (Button == platform::RightButton) {
        if (FireOn == 2)
            ExecuteCommand(PendingCommand);
        if (MemoryPanelShown == 1) {
            ClearPressedRect_MI();
            HideMemoryPanel(1);
        }
        PendingCommand = -1;
    }
}

// The second of two quick presses arrives as a double click in place of a MouseDown, so it counts
// as one more press; otherwise fast clicking on a key would lose every other digit. The event
// carries no button, hence LastButton.
void ZolveCalc::PicZolveCalc_DblClick()
{
    ShowCursorPicture(1);
    PressMode = 0;
    if (MemoryPanelShown != 1 && LastButton == 1) {
        FaceMouseEvent(-1);
    } else if (LastButton == 2) {
        RestoreFaceRect(FaceDC(), PressRect);
        PendingCommand = -1;
        ShowMemoryPanel(1);
    }
}

void ZolveCalc::Timer_Timer()
{
    const QPoint pointer = platform::shell::GetCursorPos();
    // Waits for the box to be empty, then puts the formula back fully selected, so that the next
    // character typed replaces it.
    if (FormulaRestorePending != 0 && CboFormula.Text().isEmpty()) {
        const QString& formula = KeypadState[0].Formula;
        CboFormula.SetText(formula);
        CboFormula.SetSelStart(0);
        CboFormula.SetSelLength(int(formula.size()));
        FormulaRestorePending = 0;
    }
    const int tpx = Tpx();
    const int tpy = Tpy();
    const int frame = platform::shell::GetSystemMetrics(platform::shell::SM_CYFRAME);
    const int caption = EnvSettings.CaptionVsbl != 0
                            ? platform::shell::GetSystemMetrics(platform::shell::SM_CYCAPTION)
                            : 0;
    // The window in pixels, widened by half a frame and starting below the caption, so the title
    // bar counts as outside. With Left 1500, 15 twips per pixel and a frame of 4, left is 100 - 2
    // = 98.
    const int left = int(std::lround(Left())) / tpx - frame / 2;
    const int top = int(std::lround(Top())) / tpy + caption;
    const int width = int(std::lround(Width())) / tpx + frame / 2;
    const int height = int(std::lround(Height())) / tpy - caption;
    const bool inside = pointer.x() > left && pointer.x() < left + width && pointer.y() > top &&
                        pointer.y() < top + height;
    if (!inside) {
        if (HintCommand != -1) {
            HintCommand = -1;
            HideHintWindow();
        }
        // A key of the face left in this way comes up without running its command. In the formula
        // bar the key's own release does this.
        if (KeyShownPressed == 1 && KeypadState[0].InputMode == 0) {
            KeyShownPressed = 0;
            RestoreFaceRect(FaceDC(), PressRect);
            PendingCommand = -1;
        }
        Timer.SetEnabled(false);
    }
    if (EnvSettings.Animation == 0) {
        IdleTicks = 0;
        // With the formula restored and the pointer resting over the window, the next tick could
        // find nothing new before the pointer moves or leaves, a key is typed or the window moves:
        // the timer rests until one of those wakes it.
        if (FormulaRestorePending == 0)
            Timer.RestUntilPointerMoves();
        return;
    }
    // Keys and presses set IdleTicks back to 0, which starts the animation over. A negative step
    // keeps the picture shown now.
    const int picture = AnimationCursorStep(IdleTicks);
    if (picture >= 0)
        ShowCursorPicture(picture);
}

// ---------------------------------------------------------------------------------------------
// Drag and drop.

void ZolveCalc::PicZolveCalc_OLEDragOver(platform::DataObject& Data, int32_t& Effect, int16_t,
                                         int16_t, double, double, int16_t)
{
    // Files are refused. Other data is offered as a copy, so the source keeps what was dragged.
    Effect = Data.GetFormat(platform::CFFiles) ? platform::DropEffectNone
                                               : platform::DropEffectCopy;
}

void ZolveCalc::PicZolveCalc_OLEDragDrop(platform::DataObject& Data, int32_t&, int16_t, int16_t,
                                         double, double)
{
    // The 1 marks a dropped text handed over here; the Paste command passes 0 and an empty text.
    PasteValue(1, Data.GetData(platform::CFText).left(kDropChars));
}

void ZolveCalc::PicZolveCalc_OLEStartDrag(platform::DataObject&, int32_t& AllowedEffects)
{
    PicZolveCalc.SetOLEDropMode(1);
    CboFormula.SetOLEDropMode(1);
    AllowedEffects = platform::DropEffectCopy;
}

void ZolveCalc::CboFormula_OLEDragOver(platform::DataObject& Data, int32_t& Effect, int16_t,
                                       int16_t, double, double, int16_t)
{
    Effect = Data.GetFormat(platform::CFFiles) ? platform::DropEffectNone
                                               : platform::DropEffectCopy;
}

void ZolveCalc::CboFormula_OLEDragDrop(platform::DataObject& Data, int32_t&, int16_t, int16_t,
                                       double, double)
{
    // The drop replaces the whole text of the box and is not added at the caret.
    CboFormula.SetText(Data.GetData(platform::CFText).left(kDropChars));
}

void ZolveCalc::CboFormula_OLEStartDrag(platform::DataObject&, int32_t& AllowedEffects)
{
    PicZolveCalc.SetOLEDropMode(1);
    CboFormula.SetOLEDropMode(1);
    AllowedEffects = platform::DropEffectCopy;
}

// ---------------------------------------------------------------------------------------------
// The pointer.

void ZolveCalc::ShowCursorPicture(int index)
{
    // Mouse moves with a button down ask for the same picture again and again; the test against
    // shownCursor_ spares setting the icon each time.
    if (index < 0 || index > 3 || index == shownCursor_)
        return;
    shownCursor_ = index;
    SetMouseIcon(Cursor[index].Picture, resources::CompanionTransparentColor,
                 Cursor[index].HotSpot);
}

void ZolveCalc::UseCustomPointer()
{
    if (MousePointer() != platform::PointerCustom)
        SetMousePointer(platform::PointerCustom);
}

// ---------------------------------------------------------------------------------------------
// Menus.

void ZolveCalc::BuildMenus()
{
    struct Item {
        platform::Menu* Menu;
        const char16_t* Caption;
        void (ZolveCalc::*Handler)();
    };
    // Titles and separators have no handler. The captions stand without keys until SetMenuCaptions
    // adds them at an activation with the menu shown, so a changed text has to be changed in both
    // places.
    const Item items[] = {
        {&MnuEdit, u"編集(&E)", nullptr},
        {&MnuUndo, u"アンドゥ", &ZolveCalc::MnuUndo_Click},
        {&MnuLine0, u"-", nullptr},
        {&MnuCopy, u"コピー", &ZolveCalc::MnuCopy_Click},
        {&MnuPaste, u"貼り付け", &ZolveCalc::MnuPaste_Click},
        {&MnuLine2, u"-", nullptr},
        {&MnuM1, u"M1", nullptr},
        {&MnuMem1, u"メモリ１", &ZolveCalc::MnuMem1_Click},
        {&MnuClr1, u"メモリクリア１", &ZolveCalc::MnuClr1_Click},
        {&MnuAdd1, u"メモリ１＋", &ZolveCalc::MnuAdd1_Click},
        {&MnuSub1, u"メモリ１－", &ZolveCalc::MnuSub1_Click},
        {&MnuM2, u"M2", nullptr},
        {&MnuMem2, u"メモリ２", &ZolveCalc::MnuMem2_Click},
        {&MnuClr2, u"メモリクリア２", &ZolveCalc::MnuClr2_Click},
        {&MnuAdd2, u"メモリ２＋", &ZolveCalc::MnuAdd2_Click},
        {&MnuSub2, u"メモリ２－", &ZolveCalc::MnuSub2_Click},
        {&MnuM3, u"M3", nullptr},
        {&MnuMem3, u"メモリ３", &ZolveCalc::MnuMem3_Click},
        {&MnuClr3, u"メモリクリア３", &ZolveCalc::MnuClr3_Click},
        {&MnuAdd3, u"メモリ３＋", &ZolveCalc::MnuAdd3_Click},
        {&MnuSub3, u"メモリ３－", &ZolveCalc::MnuSub3_Click},
        {&MnuClrMem, u"クリアメモリ", &ZolveCalc::MnuClrMem_Click},
        {&MnuLine4, u"-", nullptr},
        {&MnuQX, u"ｿﾞﾙﾍﾞ電卓起動", &ZolveCalc::MnuQX_Click},
        {&MnuLine6, u"-", nullptr},
        {&MnuEnd, u"終了", &ZolveCalc::MnuEnd_Click},
        {&MnuOpt, u"ｵﾌﾟｼｮﾝ(&O)", nullptr},
        {&MnuTop, u"常時トップ", &ZolveCalc::MnuTop_Click},
        {&MnuIcon, u"アイコン化", &ZolveCalc::MnuIcon_Click},
        {&MnuLine8, u"-", nullptr},
        {&MnuEnv, u"環境設定", &ZolveCalc::MnuEnv_Click},
        {&MnuKey, u"ｷｰｶｽﾀﾏｲｽﾞ", &ZolveCalc::MnuKey_Click},
        {&MnuToolBar, u"ﾂｰﾙﾊﾞｰｶｽﾀﾏｲｽﾞ", &ZolveCalc::MnuToolBar_Click},
        {&MnuSecurity, u"ｾｷｭﾘﾃｨﾁｪｯｸ", &ZolveCalc::MnuSecurity_Click},
        {&MnuLine10, u"-", nullptr},
        {&MnuHelp, u"ヘルプ", &ZolveCalc::MnuHelp_Click},
        {&MnuLine12, u"-", nullptr},
        {&MnuHomepage, u"ｿﾞﾙﾍﾞ電卓 ﾎｰﾑﾍﾟｰｼﾞ(&W)", &ZolveCalc::MnuHomepage_Click},
    };
    for (const Item& item : items) {
        item.Menu->SetCaption(QString::fromUtf16(item.Caption));
        if (item.Handler != nullptr)
            item.Menu->Click.Bind(this, item.Handler);
    }
    MnuHomepage.SetEnabled(!HomePageAddress.isEmpty());
}

}  // namespace companion
