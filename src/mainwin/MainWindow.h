#pragma once
// What both main windows do from loading to unloading: the load sequence that reads the
// settings and data files, the one-time work of the first activation, resizing, the focus
// events, closing and saving, and the hand-off receiver. The skinned window (N_ZolveCalc) and
// the fixed window (ZolveCalc) add their own controls and the steps only one of them takes.
#include <QObject>
#include <QRect>
#include <QPointF>
#include <memory>
#include <optional>
#include <vector>

#include "common/CalcWindow.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/DataObject.h"

class MainWindowBase : public CalcWindow {
public:
    // ---- Public members: the editing history, the deferred action and the post-evaluation
    // hooks (EditorHistory.h, HistoryCombos.h); the menus and the face timer do nothing until
    // they are built. ----
    void QX_RunTimerCtrl(int16_t mode, int16_t interval) override;
    void SetUndoEdit() override;
    void SetBackUpFormula(int16_t mode) override;
    void MnuOLEDragMode_Click() override;
    void MnuReport_Click(int16_t index) override;
    void MnuTop_Click() override;
    void Timer_Timer() override;
    void Formula_Add(platform::TextBox& box) override;
    void M_Formula_Add_2(platform::TextBox& box) override;
    void M_Formula_Add(platform::TextBox& box) override;

    // Event handlers.
    void Form_Load();
    void Form_Activate();
    void Form_Resize();
    void Form_QueryUnload(int16_t& cancel, int16_t unloadMode);
    void Form_Unload(int16_t& cancel);
    void Form_Deactivate();
    void Form_GotFocus();
    void Form_LostFocus();
    void Form_DblClick();
    void ZPM_DblClick();
    // The menu bar (MainMenus.cpp).
    void MnuFile_Click();
    void MnuExit_Click();
    // The key catcher: keys typed while it has the focus run calculator commands.
    void GetKey_GotFocus();
    void GetKey_KeyDown(int16_t& keyCode, int16_t shift, const platform::KeyStroke& key);
    void GetKey_KeyPress(int16_t& keyAscii);
    void GetKey_KeyUp(int16_t& keyCode, int16_t shift, const platform::KeyStroke& key);
    void GetKey_LostFocus();
    // The mouse presses a key of the face (either face) while keys of the key catcher drive it:
    // the face's press goes up as at the keys' release (a command waiting for it acts now, before
    // the mouse's key), and the face is the mouse's until a key goes down.
    void MouseTakesFace();
    // Drags of face values and drops on the face (FaceDrags.cpp).
    void Form_OLEStartDrag(platform::DataObject& data, int32_t& allowedEffects);
    void Form_OLEDragOver(platform::DataObject& data, int32_t& effect, int16_t button, int16_t shift, double x,
                          double y, int16_t state);
    void Form_OLEDragDrop(platform::DataObject& data, int32_t& effect, int16_t button, int16_t shift, double x,
                          double y);
    void Form_OLECompleteDrag(int32_t& effect);
    // The clipboard mirror of TxtClip and the blink of the memory-row cursor.
    void TimerClip_Timer();
    void TimerCsr_Timer();
    void MnuEdit_Click();
    void MnuPasteCopy_Click();
    void MnuFormulaJoin_Click();
    void MnuTxtRestore_Click();

    ~MainWindowBase() override;

    // The stand-in layout's editor tabs: formula line, formula sheet, memo, clipboard mirror and
    // variables box, in TextMode order. The face's own tabs replace them.
    platform::ControlArray<platform::CommandButton> StandInTab{this, QStringLiteral("StandInTab"), 0, 4};
    void StandInTab_Click(int16_t index);
    // A text dropped on a tab goes into that editor at its caret, as on the face's tabs.
    void StandInTab_OLEDragOver(int16_t index, platform::DataObject& data, int32_t& effect, int16_t button,
                                int16_t shift, double x, double y, int16_t state);
    void StandInTab_OLEDragDrop(int16_t index, platform::DataObject& data, int32_t& effect, int16_t button,
                                int16_t shift, double x, double y);

protected:
    MainWindowBase(const QString& name, const QString& indentAdjustCaption, const QString& homePageName);

    // Height minus inner height and width minus inner width, and the screen's twips per pixel.
    void TakeWindowMetrics();
    void TakeFramedMetrics();
    // The window manager's frame turned out other than counted and grew the window by so much
    // (twips): the metrics follow it, and a window that lay inside its monitor's work area is kept
    // inside.
    void Form_Framed(double grownLeft, double grownTop, double grownWidth, double grownHeight);
    // Shows or hides the top-level menus (the whole menu bar).
    void SetMenusVisible(int16_t flag);
    // Binds every menu item to its handler or command.
    void BindMenus();
    // The window-specific part of the first activation, before the shared continuation.
    virtual void FirstActivationStart() = 0;
    // The window-specific resize handling.
    virtual void ResizeWindow() = 0;
    // Places the editors, the message line and the combos while no face layout is installed;
    // false when a face layout is installed and placed nothing.
    bool StandInLayout();
    // Keeps NormalGeometry: the last position and size in the normal window state.
    void NoteNormalGeometry();
    // The client area on the screen, in pixels.
    QRect ClientRectOnScreen() const;
    // The idle animation of the face pointer, one timer tick (Cursor 0 to 3 by CursorAnimTick).
    void AnimateCursor();
    // The release of a held key by the keyboard (the second step of KeyUp): the echoed key drawn
    // released, a release command run.
    void ReleaseKeyboardPress(bool restoreEchoKey);

private:
    // The key catcher's lookup of a key pressed (`key` its physical key): the face shows its press
    // when the lookup drew one (KeyCatcher.cpp).
    void LookUpKeyDown(int16_t& keyCode, uint32_t key);
    void FirstActivationBlock();
    bool inFirstActivation_ = false;
    // Notes the position after every move of the window, not only after a resize.
    std::unique_ptr<QObject> moveWatcher_;
};
