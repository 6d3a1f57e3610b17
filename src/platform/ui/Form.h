#pragma once
// A form: a top-level window holding controls, with the events of its life
// (Load, Activate, Deactivate, Resize, QueryUnload, Unload, Paint).
//
// Program forms derive from Form, declare their controls as members named as in the design and
// bind their handlers in the constructor. A form is reached through a FormRef, which loads it the
// first time anything touches it (construction, then the Load event). Unload runs QueryUnload
// and Unload and hides the window; the object itself is destroyed only after every running
// event handler has returned, so a form may unload itself from its own handlers. Touching the
// FormRef again loads a new form, fresh from its design.
//
// Left, Top, Width and Height are the outer window in twips (frame and menu bar included);
// ScaleWidth and ScaleHeight are the client area in twips. The window is placed by its client
// area: at Left and Top plus the frame the form counts, where the window manager keeps it and puts
// its frame round it.
//
// The window manager's frame: a form counts the frame its window is expected to get from the
// start, as a program written for a system that frames a window when it is made expects. The
// frame of a kind of window (its flags, and whether it can be sized) is asked of the window
// manager before a window of that kind shows, or learnt from the first one framed. A frame that
// turns out otherwise once the window is shown goes round the client area: the client area keeps
// the size and the place it was given, Left, Top, Width and Height become those of the framed
// window, Framed is raised and no Resize: the window was not resized.
//
// The normal place and size (NormalLeft ...) are those the window had when last in the normal
// state, as the window manager holds it: a window manager that maximises a window may report its
// move and size before the window system reports the maximised state, and some report the first
// of their steps before they say the state at all. So a move or size the window manager gives a
// window in the normal state that may be such a step (the window spans the work area along one
// axis, or stands at its top or left edge) becomes the normal state's a moment later (and Resize
// is raised then), unless the window manager has said meanwhile that the window is maximised.
#include <QMargins>
#include <QPoint>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/ui/Control.h"

class QMenuBar;
class QTimer;

namespace platform {

class Menu;
class FormRefBase;

namespace detail {
class FormWindow;
class Surface;
class SurfaceWidget;
}

// WindowState values.
enum WindowStateValue : int16_t { StateNormal = 0, StateMinimized = 1, StateMaximized = 2 };
// BorderStyle values.
enum BorderStyleValue : int16_t {
    BorderNone = 0,
    BorderFixedSingle = 1,
    BorderSizable = 2,
    BorderFixedDialog = 3,
    BorderFixedToolWindow = 4,
    BorderSizableToolWindow = 5,
};
// UnloadMode of QueryUnload.
enum UnloadModeValue : int16_t { UnloadFromControlMenu = 0, UnloadFromCode = 1 };

// Window style bits the program sets on a main window (Windows style values).
namespace WindowStyleBits {
enum : uint32_t {
    Caption = 0x00C00000,
    SysMenu = 0x00080000,
    ThickFrame = 0x00040000,
    MinimizeBox = 0x00020000,
    MaximizeBox = 0x00010000,
};
}

class Form : public UiObject, public Container {
public:
    ~Form() override;

    Form* ParentForm() const override { return const_cast<Form*>(this); }
    QWidget* ClientArea() const override;
    Form* OwnerForm() const override { return const_cast<Form*>(this); }

    // True from construction until Unload has run.
    bool IsLoaded() const { return loaded_; }

    const QString& Caption() const { return caption_; }
    void SetCaption(const QString& caption);
    // The window's icon.
    const Bitmap& Icon() const { return icon_; }
    void SetIcon(const Bitmap& icon);

    double Left() const { return left_; }
    double Top() const { return top_; }
    double Width() const { return width_; }
    double Height() const { return height_; }
    void SetLeft(double twips);
    void SetTop(double twips);
    void SetWidth(double twips);
    void SetHeight(double twips);
    void Move(double left);
    void Move(double left, double top);
    void Move(double left, double top, double width);
    void Move(double left, double top, double width, double height);
    // Where the window stood and its size when it was last in the normal state (twips).
    double NormalLeft() const { return normalLeft_; }
    double NormalTop() const { return normalTop_; }
    double NormalWidth() const { return normalWidth_; }
    double NormalHeight() const { return normalHeight_; }
    // The smallest outer size (twips) a sizable window can be dragged to; 0 for none.
    void SetMinimumSize(double width, double height);
    // The client area in twips.
    double ScaleWidth() const;
    double ScaleHeight() const;

    int16_t WindowState() const;
    void SetWindowState(int16_t state);

    bool Visible() const;
    void SetVisible(bool visible);
    // Shows the form and makes it the active form (Activate is raised).
    void Show();
    // Shows the form without activating it (no Activate).
    void ShowWithoutActivation();
    void Hide();
    // Activates a shown form.
    void SetFocus();
    bool IsActive() const;
    // The form that is active now (nullptr when none).
    static Form* ActiveForm();

    int16_t BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(int16_t style);
    bool ControlBox() const { return controlBox_; }
    void SetControlBox(bool on);
    bool MinButton() const { return minButton_; }
    void SetMinButton(bool on);
    bool MaxButton() const { return maxButton_; }
    void SetMaxButton(bool on);
    bool ShowInTaskbar() const { return showInTaskbar_; }
    void SetShowInTaskbar(bool on);
    // Keeps the window above all others.
    bool TopMost() const;
    void SetTopMost(bool on);
    // Applies window style bits (caption, system menu, sizing frame, minimise and maximise
    // boxes) as a window style value gives them.
    void ApplyStyleBits(uint32_t style);

    // The form's key events run before those of the focused control.
    bool KeyPreview() const { return keyPreview_; }
    void SetKeyPreview(bool on) { keyPreview_ = on; }

    // The control that has the focus of this form (nullptr when none). When another form of
    // the program is activated this control loses the focus (LostFocus), and it gets it back
    // (GotFocus) when this form is activated again.
    Control* ActiveControl() const { return activeControl_; }
    // The control of the form with the name (the first one, for a control array); nullptr when
    // the form has none.
    Control* Controls(const QString& name) const;
    // Every control of the form, those inside its containers included, in the order made.
    const std::vector<Control*>& ControlList() const { return controls_; }
    // Whether a control other than `except` would take the focus by the Tab key.
    bool HasOtherTabStop(const Control* except) const;

    // Shows a menu as a popup at the mouse and returns when it has closed (a picked item has
    // raised its Click by then).
    void PopupMenu(Menu& menu);

    // The client area is a drawing surface: the program draws on its persistent image through
    // hDC (pixels) and the form shows it. Paint is raised when the window is repainted while
    // AutoRedraw is off.
    bool AutoRedraw() const { return autoRedraw_; }
    void SetAutoRedraw(bool on) { autoRedraw_ = on; }
    DeviceContext& hDC();
    const Bitmap& Picture() const;
    void SetPicture(const Bitmap& picture);
    Bitmap PersistentImage() const;
    void Cls();
    // Repaints a part of the client area (pixels) now.
    void RepaintRect(int x, int y, int width, int height);

    // Outer size minus client size, in pixels: the frame, the caption and the menu bar.
    int NonClientWidthPixels() const;
    int NonClientHeightPixels() const;

    Event<> Load{this, "Load"};
    Event<> Activate{this, "Activate"};
    Event<> Deactivate{this, "Deactivate"};
    Event<> Resize{this, "Resize"};
    // Raised when the window manager's frame round the shown window turns out other than the
    // form counted: the outer window grew round the client area, which stays as it was: Left and
    // Top less by the first two values, Width and Height more by the last two (twips; negative
    // when the frame is smaller).
    Event<double, double, double, double> Framed{this, "Framed"};
    Event<> Paint{this, "Paint"};
    // Cancel, UnloadMode.
    Event<int16_t&, int16_t> QueryUnload{this, "QueryUnload"};
    // Cancel.
    Event<int16_t&> Unload{this, "Unload"};

protected:
    explicit Form(const QString& name = QString());

    QWidget* ClientWidget() const override;
    bool ClickOnAnyButton() const override { return true; }
    Form* PreviewForm() const override { return nullptr; }
    void ApplyColors() override;
    void ApplyFont() override;

private:
    friend class Control;
    friend class Menu;
    friend class UiObject;
    friend class FormRefBase;
    friend class detail::FormWindow;
    friend bool UnloadForm(Form& form, int16_t mode);
    friend void LoadForm(Form& form);

    // Called by controls and menus.
    void NoteFocus(Control* control);
    void RegisterControl(Control* control);
    void ForgetControl(Control* control);
    void ApplyTabOrder();
    void RegisterMenu(Menu* menu);
    void UnregisterMenu(Menu* menu);
    QMenuBar* MenuBar();
    void MenuBarChanged();
    bool TryMenuShortcut(int16_t keyCode, int16_t shift);
    bool TryDefaultOrCancel(int16_t keyCode, int16_t shift);

    // Called by the window.
    void WindowResized();
    void WindowMoved();
    void WindowStateChanged();
    void WindowActivated();
    void WindowCloseRequested();

    void ApplyWindowGeometry();
    // Puts the client area at Left and Top plus the frame counted.
    void PlaceWindow();
    // The window's size from the outer size and the frame margins (the position is left alone).
    void ApplyWindowSize();
    // The client size (with the menu bar) the window's outer size gives, by the frame counted.
    QSize AskedWindowSize() const;
    // Sizes the window to a client area of w by h pixels (with its menu bar), with the limits
    // the window manager is told: a fixed size, or one the user may change.
    void SizeWindow(int w, int h);
    // Takes in the frame the window manager has put round the shown window, keeping the client
    // area; true when it was other than the frame counted so far.
    bool AdoptFrameMargins();
    // The frame a window of this form's kind gets, as far as it is known before this window is
    // framed.
    QMargins ExpectedFrame();
    bool Sizable() const;
    // Whether the window is in the normal state as far as the window manager says.
    bool HeldNormal() const;
    // The state (WindowState values) the window manager holds the shown window in, as it says
    // now; nothing while the window is hidden or the window system does not tell.
    std::optional<int16_t> WindowManagerState() const;
    // The state as the window manager (else the window system) says now.
    int16_t LiveWindowState() const;
    // What a window's news says of its state: unchanged; changed; back in the normal state, the
    // window given its normal place and size; back as the program asked (it saw the window
    // normal already).
    enum class StateNews { Unchanged, Changed, BackToNormal, Restored };
    // Takes in the state the window manager holds the window in now.
    StateNews TakeWindowState();
    // Takes in the state from a window's news of a move or a size: true when that is all the news
    // says (the window is back in the normal state, or on its way there); `stateChanged` tells
    // whether the state changed otherwise.
    bool NewsOfStateTellsAll(bool& stateChanged);
    // Whether news of the window in the normal state, moved or sized as said, waits for the
    // window manager's word on the state before it is taken for the normal state's.
    bool WaitForStateWord(bool moved, bool sized);
    // Whether a move or size of the window, as it stands now, may be a step of the window
    // manager's way to the maximised state.
    bool MayBeStepOfMaximise(bool moved, bool sized) const;
    // Takes the news that waited in, by the state the window manager says now.
    void TakeWaitingNews();
    // Gives the window its normal place and size (or those set while it was not normal).
    void TakeNormalGeometry();
    // Looks at the window manager's state until the return to the normal state asked is made.
    void WatchRestore();
    // Before the window shows: counts the frame the window manager has told meanwhile.
    void SettleExpectedFrame();
    // A window kept out of the taskbar is made to belong to the program's window active last.
    void BelongToOwner();
    void LayoutWindowChildren();
    void ApplyWindowFlags();
    void SetOuter(double left, double top, double width, double height);
    void MakeActive();

    detail::FormWindow* window_ = nullptr;
    std::unique_ptr<detail::Surface> surface_;
    detail::SurfaceWidget* client_ = nullptr;
    bool autoRedraw_ = false;
    QMenuBar* menuBar_ = nullptr;
    std::vector<Menu*> menus_;
    std::vector<Control*> controls_;
    FormRefBase* owner_ = nullptr;
    Control* activeControl_ = nullptr;
    // True while another form of the program has the keyboard: the focused control has had its
    // LostFocus and gets GotFocus when this form is activated again.
    bool focusAway_ = false;
    QString caption_;
    Bitmap icon_;
    double left_ = 0;
    double top_ = 0;
    double width_ = 0;
    double height_ = 0;
    double normalLeft_ = 0;
    double normalTop_ = 0;
    double normalWidth_ = 0;
    double normalHeight_ = 0;
    double minWidth_ = 0;
    double minHeight_ = 0;
    int16_t borderStyle_ = BorderSizable;
    bool controlBox_ = true;
    bool minButton_ = true;
    bool maxButton_ = true;
    bool showInTaskbar_ = true;
    bool titleBar_ = true;
    bool keyPreview_ = false;
    bool loaded_ = true;
    bool loadRaised_ = false;
    bool unloading_ = false;
    bool applyingGeometry_ = false;
    int16_t lastState_ = StateNormal;
    // The frame that Width and Height count: the one expected until the window manager has
    // framed the window, then the one it put round the window.
    QMargins knownMargins_;
    bool framed_ = false;
    // The kind of window (window flags, sizable) whose frame the window manager was asked for.
    std::optional<std::pair<int, bool>> frameAsked_;
    // True from a return to the normal state asked of the window manager until it has made it.
    bool restoring_ = false;
    QTimer* restoreWatch_ = nullptr;
    QTimer* stateWordWait_ = nullptr;
    bool placeWaiting_ = false;
    bool sizeWaiting_ = false;
    int restoreLooks_ = 0;
    // True when a place or size set while the window was not in the normal state waits to be
    // given to the window when it is back.
    bool geometryHeld_ = false;
    // Whether the program has read the client area's size (or the frame's), and whether it had
    // when it last set the window's size: a size that may be worked out for a client area.
    mutable bool metricsRead_ = false;
    bool sizeFromClient_ = false;
    // Where the client area was last put, in pixels of the screen.
    QPoint placedClient_;
};

// Owner of one form instance; see FormRef.
class FormRefBase {
public:
    FormRefBase() = default;
    FormRefBase(const FormRefBase&) = delete;
    FormRefBase& operator=(const FormRefBase&) = delete;
    ~FormRefBase();

    bool IsLoaded() const { return form_ != nullptr; }

protected:
    // Takes a newly built form and raises its Load event.
    Form* Adopt(std::unique_ptr<Form> form);
    Form* Current() const { return form_.get(); }

private:
    friend bool UnloadForm(Form& form, int16_t mode);
    std::unique_ptr<Form> form_;
};

// The global reference to a form: touching it loads the form.
template <class T>
class FormRef : public FormRefBase {
public:
    T& Get()
    {
        if (!IsLoaded())
            Adopt(std::make_unique<T>());
        return static_cast<T&>(*Current());
    }
    T* operator->() { return &Get(); }
    T& operator*() { return Get(); }
    // The form when it is loaded, without loading it.
    T* Loaded() const { return static_cast<T*>(Current()); }
};

// Raises the Load event of a form built without a FormRef (once).
void LoadForm(Form& form);
// Unloads a form: QueryUnload (a handler may cancel), Unload (likewise), then the window is
// hidden and the form counts as unloaded. Unloading a form that is not loaded does nothing.
// Gives false when nothing was unloaded.
bool UnloadForm(Form& form, int16_t mode = UnloadFromCode);

template <class T>
T& Load(FormRef<T>& ref)
{
    return ref.Get();
}
template <class T>
bool Unload(FormRef<T>& ref)
{
    if (T* form = ref.Loaded())
        return UnloadForm(*form);
    return false;
}
inline bool Unload(Form& form) { return UnloadForm(form); }

// Destroys the forms unloaded so far when no event handler runs (normally done from the event
// loop soon after the unload).
void DestroyUnloadedForms();

// For tests and for running without a user: replaces the modal popup menu. The function gets
// the menu instead of the user and may raise the Click of an item.
void SetPopupMenuHandler(std::function<void(Menu&)> handler);
// For tests: replaces the window manager's frame. The function gives the frame round a shown
// top-level window (nothing until the window manager has framed it); an empty function gives
// back the window system's. Either way the frames learnt so far are forgotten.
void SetFrameMarginsSource(std::function<QMargins(const QWidget& window)> source);
// For tests: replaces the window manager's account of the state (WindowState values) it holds a
// shown top-level window in (nothing: it does not tell); an empty function gives back the window
// system's.
void SetWindowManagerStateSource(std::function<std::optional<int16_t>(const QWidget& window)> source);
// Replaces the OLE drag loop: gets the dragging object, the data and the allowed effects and
// returns the effect the drop target chose.
void SetDragRunner(std::function<int32_t(UiObject&, DataObject&, int32_t)> runner);

}  // namespace platform
