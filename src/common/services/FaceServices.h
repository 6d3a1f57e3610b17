#pragma once
// Services of the calculator face that earlier subsystems call. The face installs the routines
// at start-up; until then they do nothing.
#include <QString>
#include <array>
#include <cstdint>
#include <optional>

#include "common/services/Hook.h"
#include "platform/gdi/Bitmap.h"
#include "platform/ui/DataObject.h"

struct FaceButton;
namespace platform {
class Control;
class Form;
}

struct FaceServices {
    // Draws the pending-operator mark and the mode caption of the display; the empty operator
    // text clears the mark.
    Hook<void(int16_t base, const QString& opr, int16_t flag)> DrawDisplayIndicators;
    // Lights lamp `level` (3 to 0) of the TIME keypad and dims the others.
    Hook<void(int16_t level)> DrawTimeModeLamps;
    // Redraws the five memory rows.
    Hook<void()> RefreshMemories;
    // Copies a rectangle (pixels) of the live main window's persistent picture to the screen.
    Hook<void(int32_t top, int32_t left, int32_t height, int32_t width)> BlitToScreen;
    // Draws the face key that is shown pressed (by the mouse or by a keyboard key) released, so
    // that it does not stay pressed behind a message box.
    Hook<void()> ReleasePressedKey;

    // ---- Called by the main windows' load, activation, resize and unload ----
    // Fixed face: sizes the display panel PicBlack and fits the editors into it.
    Hook<void()> SizeDisplayControls;
    // Fixed face: moves PicBlack, the editors, the message line and the combos to the origin
    // of the editor area.
    Hook<void(int16_t flag)> PlaceDisplayControls;
    // Sets the editor font sizes from FontTextSize0 to FontTextSize4.
    Hook<void()> ApplyTextFontSize;
    // Applies a skin (0-9), a font style (0-16) and a key colour scheme (0-7) to the face.
    Hook<void(int16_t skin)> ApplySkin;
    Hook<void(int16_t style)> ApplyFontStyle;
    Hook<void(int16_t style)> ApplyButtonStyle;
    // Skinned face: applies QxSkin to every panel (the work of StartScreen).
    Hook<void()> ApplyFaceSkin;
    // Fixed face: creates the drawing surfaces ScreenDC, PartsDC and PicDC, and releases them.
    Hook<void()> CreateFixedFaceSurfaces;
    Hook<void()> ReleaseFixedFaceSurfaces;
    // Closes the panels whose flag is 0 and lays the whole face out again.
    Hook<void(int16_t up, int16_t down, int16_t left, int16_t right)> ApplyBarVisibility;
    // Shows the editor of a TextMode and hides the others, and enables its menu items.
    Hook<void(int16_t mode)> ShowTextMode;
    // Skinned face: lays the whole face out for WindowStyle, and every panel.
    Hook<void()> LayoutFaceStyle;
    Hook<void(int16_t flag)> LayoutAllPanels;
    // Skinned face: refits the caption fonts of every panel; sizes the window to the open panels.
    Hook<void(int16_t flag)> FitAllPanels;
    Hook<void(int16_t up, int16_t down, int16_t left, int16_t right)> FitFormToPanels;
    // Lays the face out and redraws it.
    Hook<void(int16_t up, int16_t down, int16_t left, int16_t right)> LayoutFace;
    // Fixed face: clears the pressed-key rectangle.
    Hook<void()> ClearPressedRect;
    // Gives the keyboard focus back to the key catcher GetKey.
    Hook<void()> SetKeyFocus;
    // Sets the main window's mouse pointer by the MousePointer setting.
    Hook<void(int16_t pointer, int16_t mode)> SetMainPointer;
    // The same for another form, without the drag test.
    Hook<void(platform::Form& form, int16_t pointer, int16_t mode)> SetFormPointer;
    // The pointer pictures of the hidden picture-store window TaskBar: Cursor(0) the program's
    // normal pointer, Cursor(4) its busy pointer.
    Hook<platform::Bitmap(int16_t index)> CursorPicture;
    // The pressed-key cursor of the main window.
    Hook<void()> SetPressCursor;
    // Keep and restore the eight panel flags; open all panels or restore them.
    Hook<void()> SaveBarState;
    Hook<void()> RestoreBarState;
    // The eight panel flags SaveBarState keeps, which RestoreBarState gives back (in the order of
    // PanelFlags).
    Hook<std::optional<std::array<int16_t, 8>>()> SavedBarState;
    Hook<void()> ToggleAllBars;
    // Enables the formula menu items by the editor panel and TextMode.
    Hook<void()> EnableFormulaMenus;
    // Sets the check mark of MnuTop.
    Hook<void(int16_t flag)> CheckMnuTop;
    // Hides the memory panel's focus frame and returns the focus when the panel has it.
    Hook<void()> ResetMemoryFocus;
    // Draws the editor tab of a TextMode released, or pressed with the other tabs released.
    Hook<void(int16_t mode)> ReleaseEditorTab;
    Hook<void(int16_t mode)> SelectEditorTab;
    // Draws the separator key's caption (";" while TextMode is 0, "," otherwise).
    Hook<void()> DrawSeparatorKey;
    // ---- Used by the keypad engine ----
    // Skinned face: caption, alignment (0 left, 1 right, 2 centred) and caption colour of key
    // `key` of a panel (FacePanel below); the caption is painted at once when repaint is not 0.
    Hook<void(int16_t panel, int16_t key, const QString& text, int16_t repaint)> SetFaceButtonCaption;
    Hook<void(int16_t panel, int16_t key, int16_t align)> SetFaceButtonAlign;
    Hook<void(int16_t panel, int16_t key, int32_t color)> SetFaceButtonForeColor;
    // Fixed face: copies a rectangle of the face picture ScreenDC into the main window's
    // persistent picture (pixels).
    Hook<void(int32_t srcX, int32_t srcY, int32_t dstX, int32_t dstY, int32_t width, int32_t height)>
        CopyFromScreenDC;
    // Fixed face: draws a text on the main window's persistent picture (box width 0: right edge
    // at x; otherwise centred in a box of that width ending at x; box height 0: top at y).
    Hook<void(int32_t x, int32_t y, const QString& text, double size, int32_t color,
              const QString& fontName, int16_t bold, int16_t italic, int32_t boxWidth,
              int32_t boxHeight)>
        DrawTextAt;
    // The pixel width of a text in that font on the main window.
    Hook<int32_t(const QString& text, double size, const QString& fontName, int16_t bold,
                 int16_t italic)>
        MeasureFormText;
    // Draws the DEG/RAD/GRAD keys and lamps lit (live 1) or dimmed for the unit.
    Hook<void(int16_t live, int16_t angle)> DrawAngleLamps;
    // Draws the fixed face's lamps for a chosen unit; greys the angle keys on the skinned face.
    Hook<void(int16_t chosen, int16_t angle)> DrawAngleChoice;
    // Face redraws of a base switch.
    Hook<void(int16_t mode)> ShowModeKeypad;
    Hook<void(int16_t mode)> ReleaseBaseKey;
    Hook<void(int16_t mode)> SaveBaseKeyArea;
    Hook<void(int16_t mode)> SelectBaseKey;
    Hook<void(int16_t mode)> DrawPiKey;
    Hook<void(int16_t mode)> DrawFunctionCaptions;
    // Skinned face: repaints the panels a base switch changes.
    Hook<void()> RepaintModePanels;
    Hook<void()> RemoveHover;
    // Draws the DEC sign key as "( )" in direct input, else "+/-".
    Hook<void()> DrawSignKey;
    // The memory panel's keyboard focus frame.
    Hook<void(int16_t memFocus)> HideMemoryFocus;
    Hook<void(int16_t memFocus)> DrawMemoryFocus;
    // Draws the selection band of memory row `row` (MemRow is already set).
    Hook<void(int16_t row, int16_t csr)> SelectMemoryRow;
    // Steps the memory-panel focus none, rows, check column, operator column, none.
    Hook<void(int16_t memFocus)> CycleMemoryFocus;
    // Steps the divider-bar setting forward (backwards with 1) and lays the face out.
    Hook<void(int16_t backwards)> CycleBarLine;
    // Open or close panels and lay the face out: the upper part (command 80), the lower part
    // (81), the left column (82), the right column (83), and the corner pairs upper and left
    // (110), upper and right (111), lower and left (112), lower and right (113).
    Hook<void()> ToggleBarUp;
    Hook<void()> ToggleBarDown;
    Hook<void()> ToggleBarLeft;
    Hook<void()> ToggleBarRight;
    Hook<void()> ToggleBarUpLeft;
    Hook<void()> ToggleBarUpRight;
    Hook<void()> ToggleBarDownLeft;
    Hook<void()> ToggleBarDownRight;
    // Repaints a panel of the skinned face and fits its key fonts.
    Hook<void()> FitFontFrame0;
    Hook<void()> FitFontFrame1Memory;
    Hook<void()> FitFontFrame3Bottom;
    // Places a popup form ("QXMenu", "QXClear", "QXOpr") beside a face key: its top is the
    // first value while the upper part is open (BarUp), else the second; its left the third
    // while the left column is open (BarLeft), else the fourth; all in client pixels of the
    // main window, the top moved by `offset` pixels more. Callers pass values derived from
    // FaceInput.PressRect, the rectangle of the pressed key.
    Hook<void(const QString& form, int32_t topIfUpper, int32_t topOtherwise, int32_t leftIfLeft,
              int32_t leftOtherwise, int16_t offset)>
        PlacePopupAtKey;
    // Skinned face: the Width in twips of the side-bar key ImgButton_Bar(13) (where the word
    // completion list goes while a side bar is closed).
    Hook<double()> BarButtonWidth;
    // Key animation: a skinned-face key procedure ("KeyOp_Add", ...) run for the command code.
    Hook<void(const QString& procedure, int16_t code)> KeyOp;
    // Key animation: a fixed-face hit test ("HitDecKeypad", ...) run with the command code.
    Hook<void(const QString& test, int16_t code)> HitTest;
    // Paints the echo key (the face key of the last keyboard key) pressed, or released.
    Hook<void()> ButtonDownEcho;
    Hook<void()> ButtonUpEcho;
    // Empties the echo key record.
    Hook<void()> ClearEchoKey;
    // Fixed face: repaints the pressed rectangle released, or draws it pressed.
    Hook<void()> RestorePressedRect;
    Hook<void()> PressedFrameAtRect;
    // Fixed face: finds the panel and key under the mouse (code -1) and gives it its press look.
    Hook<void(int16_t code)> FaceHitTest;

    // ---- Used by the main window's editors ----
    // The normal face cursor of the main window.
    Hook<void()> SetNormalCursor;
    // The font size of a FontTextSize value: 0 12, 1 10, 2 16, 3 19, 4 28, any other 0.
    Hook<int16_t(int16_t fontTextSize)> TextSizePreset;
    // Clears the press and hover marks that the face engine keeps: the key of the last mouse
    // press points at the key catcher again, the remembered button and the double-click mark are
    // 0, no hover highlight, no key held, no memory hint, the key catcher's repeat lock off.
    Hook<void()> ResetPressAndHover;
    // The mouse buttons held at the last mouse move over a skinned-face key (0 none): the hint
    // shows nothing while one is held.
    Hook<int16_t()> FaceMoveButton;

    // ---- Used by the skinned window's event routing (N_ZolveCalc) ----
    // The layouts of the panel frames, each run with its frame's panel record and key array
    // (the resize events of the frames call them). LayoutFrame4Bottom also places Frame4_Angle.
    Hook<void()> LayoutFrame0;
    Hook<void()> LayoutFrame1Memory;
    Hook<void()> LayoutFrame2;
    Hook<void()> LayoutFrame3Top;
    Hook<void()> LayoutFrame3Middle;
    Hook<void()> LayoutFrame3Bottom;
    Hook<void()> LayoutFrame4Top;
    Hook<void()> LayoutFrame4Middle;
    Hook<void()> LayoutFrame4Bottom;
    Hook<void()> LayoutFrame4Angle;
    // Gives every face key the bevel width of the key size class (see the face engine).
    Hook<void(int16_t repaint, int16_t force)> ScaleButtonBevel;
    // The mouse events of the face keys, by key set (FaceKeySet) and index; x and y in twips
    // relative to the key. The keypad's events act on copies of the current base's records.
    Hook<void(int16_t keySet, int16_t index)> FaceKeyClick;
    Hook<void(int16_t keySet, int16_t index)> FaceKeyDblClick;
    Hook<void(int16_t keySet, int16_t index, int16_t button, int16_t shift, double x, double y)> FaceKeyMouseDown;
    Hook<void(int16_t keySet, int16_t index, int16_t button, int16_t shift, double x, double y)> FaceKeyMouseMove;
    Hook<void(int16_t keySet, int16_t index, int16_t button, int16_t shift, double x, double y)> FaceKeyMouseUp;
    // The skinned window goes: the face's records let go of its controls.
    Hook<void()> ForgetFaceControls;
    // Ends a press without running anything (normal cursor, PendingKey -1, press state 0).
    Hook<void()> ResetFacePress;
    // Drags over the display, memory and editor-tab keys (state: platform::DragOverState; a
    // drag that leaves the key ends its tracking).
    Hook<void(int16_t keySet, int16_t index, int16_t state)> BeginDropTracking;
    Hook<void(platform::DataObject& data, int32_t& effect, int16_t button, int16_t shift, double x, double y)> DropOnFace;
    Hook<void(int32_t effect)> EndDropTracking;
    // Ends a busy cursor once the mouse has moved; 1 while the cursor still stands where the busy
    // cursor was set.
    Hook<int16_t()> IsCursorUnmoved;
    // The tick of TimerDragOver: tests the pointer against the drop targets.
    Hook<void()> DropTimerTick;
    // Makes the hovered or pressed key (MouseKey) look released and without highlight.
    Hook<void()> ReleaseMouseKey;
    // Paints the echo key released and gives it the key catcher as its control again.
    Hook<void()> ReleaseEchoKey;
    // Runs a command of a face key with RunningKey set (nothing while the window is minimised).
    Hook<void(int16_t code)> RunPendingKey;
    // Closes the popup windows (QXClip, QXClear, QXOpr, QXEnv, FrmQXExEnv, QXVer, Memo,
    // SelectFile, QXMenu) when one of them has been activated (PopupActivated), then clears the
    // mark; a press on the face or in a formula box calls it.
    Hook<void()> UnloadSubForms;
    // The OLE drag of a face value started by the window: offers DragText.
    Hook<void()> StartFaceDrag;
    // The main window's drag events: the start of a drag of a face value (both windows), and
    // the fixed window's drag over its face and drop on it (x, y in twips of the window).
    Hook<void(platform::DataObject& data, int32_t& allowedEffects)> FaceOLEStartDrag;
    Hook<void(platform::DataObject& data, int32_t& effect, int16_t button, double x, double y)> FixedFaceOLEDragOver;
    Hook<void(platform::DataObject& data, int32_t& effect)> FixedFaceOLEDragDrop;
    // The popup menu PopUp1 of the face at the mouse (also the context-menu key on the key catcher).
    Hook<void()> ShowPopUp1;
    // The owner-drawn key (FaceButton, face/engine/FaceButton.h) for the windows outside the
    // face: the hint, the dialogs' OK keys. InitFaceButton fills the record and paints it
    // released; ButtonDown and ButtonUp paint it pressed or released and show it at once;
    // RepaintButton paints it released without showing it at once.
    Hook<bool(platform::Control* control, FaceButton& key, const QString& caption, int32_t fontSize,
              int16_t align, int32_t foreColor, int32_t shadowColor, int32_t faceColor, int32_t gradientStyle,
              int32_t gradientOffset, int32_t bevelWidth, const QString& fontName, int16_t fontBold,
              int16_t fontItalic, int32_t bevelColor1, int32_t bevelColor2)>
        InitFaceButton;
    Hook<void(FaceButton& key)> ButtonDown;
    Hook<void(FaceButton& key)> ButtonUp;
    Hook<void(FaceButton& key, int16_t flag)> RepaintButton;
    // Skinned face: builds the drop-target rectangles for a drag that starts in a text box.
    Hook<void()> BuildDropTargets;
};
FaceServices& FaceHooks();

// Pixel offsets of the fixed face's panel groups: [i][0] vertical, [i][1] horizontal. Entry 0 is
// the display group, 1 the keypad and memory group, 3 the left panel with the editor tabs.
extern int16_t PanelOrigin[6][2];

// Face state the main windows read and write.
// 1 while the skinned window is sized to its open panels (CenterForm leaves the window alone,
// the fixed window's resize handling stays out).
extern int16_t WindowFitBusy;
// 1 while a keypad layout runs; the face frame's resize handling does no relayout meanwhile.
extern int16_t LayoutBusy;
// 1 while a face command runs (RunPendingKey), and while the skinned window restores a
// maximised window; the window's resize handling does no relayout meanwhile.
extern int16_t RunningKey;
// 1 while all panels are opened by the all-panels toggle.
extern int16_t AllBarsOpen;
// The hint shown now: -1 none, 7 the quick-calculation tip, 8 an editor tip, 50-54 a memory key.
extern int16_t HintOwner;
// 1 while a hover highlight is painted, on either face.
extern int16_t HoverShown;
// Skinned face: 1 while MouseKey holds the key under the pointer (a hover start, a press or a
// double-click press); no new hover starts meanwhile.
extern int16_t SkinHoverShown;
// Button of the last MouseMove on a face key; the Timer starts the drag of a value when it is 1
// and a drag is armed.
extern int16_t MoveButton;
// The pointer position inside the key at the last MouseDown, twips.
extern float PressPointX;
extern float PressPointY;
// Idle ticks of the face cursor's animation; presses and keys set it to 0.
extern int16_t CursorAnimTick;
// 1 once a popup window (settings, clipboard, clear, memo, menu, operator, about, extended
// settings, file selection) has been activated; its Form_Activate sets it, UnloadSubForms
// clears it.
extern int16_t PopupActivated;

// The face's press state, shared by both faces and the keyboard road (fields in this order).
struct FaceInputRecord {
    // The key event of the key catcher GetKey being looked up (SetLastKey).
    int16_t LastKeyShift = 0;
    int16_t LastKeyCode = 0;
    int16_t NonClientHeight = 0;    // window height minus inner height, twips
    int16_t NonClientWidth = 0;     // window width minus inner width, twips
    // Pointer of the last mouse event in pixels, relative to the key (skinned face) or the
    // window (fixed face).
    float MouseY = 0;
    float MouseX = 0;
    int16_t ButtonHeld = 0;         // 1 while a press that changed the face is live
    int16_t FireOn = 0;             // 1 run on press, 2 run on release, 0 never
    int16_t PressPhase = 0;         // 0 nothing; 1 a key drawn pressed; 2 angle choice; 3 a bar key
    int16_t LastButton = 0;         // button of the last press or release: 0 none, 1 left, 2 right
    int16_t PressFlag = 0;          // 1 while a double-click press is dispatched
    int16_t PressMode = 0;          // 0 left, -1 hover, -2 right button, 1 keyboard
    int16_t PendingKey = -1;        // -1 none, -2 acted at once, 999 the value item, -9999 completion
    int16_t DeleteSelPending = 0;   // 1 after a right press on the clear-entry key
    int16_t DragArmed = 0;          // 1 while DragText is prepared for a drag, or a drag runs
    int16_t DropTarget = 0;         // drop id of the key last dispatched, 0 none
    int16_t DragSource = 0;         // drop id of the key that prepared the drag (50-54, 999)
    int32_t PressRect[4] = {};      // key last pressed or hovered: Top, Left, Height, Width (pixels)
    int32_t HoverRect[4] = {};      // key whose hover highlight is shown, same order
};
extern FaceInputRecord FaceInput;
// Remembers the key event of the key catcher GetKey that the key maps are searched for.
inline void SetLastKey(int16_t shift, int16_t keyCode)
{
    FaceInput.LastKeyShift = shift;
    FaceInput.LastKeyCode = keyCode;
}
// 1 when the shift state and key code are those SetLastKey stored last, else 0.
inline int16_t IsLastKey(int16_t shift, int16_t keyCode)
{
    return FaceInput.LastKeyShift == shift && FaceInput.LastKeyCode == keyCode ? 1 : 0;
}
// The skinned-face panels whose keys the keypad captions.
enum FacePanel : int16_t {
    PanelDisplay = 0,   // Frame0: key 0 the value item
    PanelMemory = 1,    // Frame1_Memory: values 0-4, operator marks 5-9, check marks 10-14
    PanelLinks = 2,     // Frame3_Bottom: link marks 0-4
    PanelClipKeys = 3,  // Frame3_Middle: key 1 ClipForm, key 2 ClipSize
};
// The key arrays of the skinned window, as its event routing names them.
enum FaceKeySet : int16_t {
    KeySetBar = 0,        // ImgButton_Bar, Frame_N_ZolveCalc
    KeySetF0 = 1,         // ImgButton_F0, Frame0
    KeySetF1 = 2,         // ImgButton_F1, Frame1_Calc (the keypad of the current CalcMode)
    KeySetF1Memory = 3,   // ImgButton_F1_Memory, Frame1_Memory
    KeySetF3Top = 4,      // ImgButton_F3_Top
    KeySetF3Middle = 5,   // ImgButton_F3_Middle
    KeySetF3Bottom = 6,   // ImgButton_F3_Bottom
    KeySetF4Top = 7,      // ImgButton_F4_Top
    KeySetF4Middle = 8,   // ImgButton_F4_Middle
    KeySetF4Bottom = 9,   // ImgButton_F4_Bottom
    KeySetF4Angle = 10,   // ImgButton_F4_Angle
};

// Places a popup of a face key beside the key last pressed (FaceInput.PressRect): its top one
// key height above the key's top, its left at the key's right edge, then `offset` pixels lower.
inline void PlacePopupBesidePressedKey(const QString& form, int32_t offset)
{
    const int32_t* r = FaceInput.PressRect;
    FaceHooks().PlacePopupAtKey(form, r[0] - r[2], r[0] - r[2], r[1] + r[3], r[1] + r[3], int16_t(offset));
}

// The selected memory row 0-4 and the memory panel's keyboard focus 0-3.
extern int16_t MemRow;
extern int16_t MemFocus;
// 1 when a memory check or operator key was pressed with the right button: the command opens
// its popup and resets the flag.
extern int16_t MarkPopupPending;
// The memory row whose key was right-clicked, for the memory popup.
extern int16_t MemoryPopupRow;
// 1 while the angle keys choose the unit of a SIN, COS or TAN just pressed.
extern int16_t AngleKeysLive;
