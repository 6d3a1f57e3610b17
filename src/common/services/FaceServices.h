#pragma once
// Services of the calculator face that earlier subsystems call. The face installs the routines
// at start-up; until then they do nothing.
#include <QString>
#include <cstdint>

#include "common/services/Hook.h"
#include "platform/gdi/Bitmap.h"

namespace platform {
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
    // Opens or closes panels by the command code 80-83, 110-113 and lays the face out.
    Hook<void(int16_t code)> ToggleBar;
    // Repaints a panel of the skinned face and fits its key fonts.
    Hook<void()> FitFontFrame0;
    Hook<void()> FitFontFrame1Memory;
    Hook<void()> FitFontFrame3Bottom;
    // Places a popup form ("QXMenu", "QXClear", "QXOpr") beside the pressed face key.
    Hook<void(const QString& form, int16_t offset)> PlacePopupAtKey;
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
};
FaceServices& FaceHooks();

// Pixel offsets of the fixed face's panel groups: [i][0] vertical, [i][1] horizontal. Entry 0 is
// the display group, 1 the keypad and memory group, 3 the left panel with the editor tabs.
extern int16_t PanelOrigin[6][2];

// Face state the main windows read and write.
// 1 while the face lays the window out itself (the window's resize handling stays out).
extern int16_t LayoutBusy;
// 1 while a face command runs, and while the skinned window restores a maximised window.
extern int16_t KeyCommandBusy;
// 1 while all panels are opened by the all-panels toggle.
extern int16_t AllBarsOpen;
// 1 while a key of GetKey drives the face, 2 while a typed character runs its command.
extern int16_t KeyDownState;
// The hint shown now: -1 none, 7 the quick-calculation tip, 8 an editor tip, 50-54 a memory key.
extern int16_t HintOwner;
// 1 after a popup or dialog window (the slot dialog among them) was activated: the next press on
// the face unloads them.
extern int16_t SubFormActive;

// The face's press and hover state; the main windows use these fields.
struct FaceInputRecord {
    int16_t PendingKey = -1;        // -1 none, 999 the value item, -9999 set by the completion list
    int16_t NonClientHeight = 0;    // window height minus inner height, twips
    int16_t NonClientWidth = 0;     // window width minus inner width, twips
    // The key event being looked up, and the press of a face key or of a keyboard key.
    int16_t LastKeyShift = 0;
    int16_t LastKeyCode = 0;
    int16_t ButtonHeld = 0;         // 1 while a key is drawn pressed
    int16_t FireOn = 0;             // 1 run on press, 2 run on release, 0 never
    int16_t PressPhase = 0;         // 0 nothing; 1 or 3 a key drawn pressed; 2 angle choice
    int16_t PressMode = 0;          // 1 keyboard
};
extern FaceInputRecord FaceInput;
// The skinned-face panels whose keys the keypad captions.
enum FacePanel : int16_t {
    PanelDisplay = 0,   // Frame0: key 0 the value item
    PanelMemory = 1,    // Frame1_Memory: values 0-4, operator marks 5-9, check marks 10-14
    PanelLinks = 2,     // Frame3_Bottom: link marks 0-4
    PanelClipKeys = 3,  // Frame3_Middle: key 1 ClipForm, key 2 ClipSize
};

// The selected memory row 0-4 and the memory panel's keyboard focus 0-3.
extern int16_t MemRow;
extern int16_t MemFocus;
// 1 when a memory check or operator key was pressed with the right button.
extern int16_t PopupRequest;
// The memory row whose key was right-clicked, for the memory popup.
extern int16_t MemMenuRow;
// 1 while the angle keys choose the unit of a SIN, COS or TAN just pressed.
extern int16_t AngleLive;
