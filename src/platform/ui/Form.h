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
// its frame round it. A window centred (Centre) stays centred round the frame it gets.
//
// Where a shown window stands, its size, its state and its frame are kept by one placement
// machine (WindowPlacement.h) that takes in what the window system and the window manager say
// once each burst of their news has been handled: the state is the window manager's word, a
// report from before the program's last request is no news, a move or size that may be a step
// of a maximise waits for the window manager's say, and the normal place and size (NormalLeft ...)
// are those the window had when last in the normal state.
//
// The window manager's frame: a form counts the frame its window is expected to get from the
// start, as a program written for a system that frames a window when it is made expects. The
// frame of a kind of window (its flags, and whether it can be sized) is asked of the window
// manager before a window of that kind shows (its answer is read when it has come, never waited
// for), or learnt from the first one framed. A window whose frame is not told when it shows is
// mapped by its frame's corner (or its centre, when centred): the window manager frames it where
// the program put the outer window. A window the user can size keeps the outer size the program
// gave it whatever frame it gets (its client area takes what the frame leaves); a fixed one, and
// one whose contents set its size, keeps its client area once it shows: the window comes up in
// the frame the window manager gives it, and neither moves nor changes its size for it
// afterwards; the outer window grows round the client area (Framed tells by how much).
//
// Showing: a form shown while event handlers run (its own Load, the command that opens it) is
// shown and active for the program at once, and its window is mapped once the outermost handler
// has returned (or the program waits for its user meanwhile), so that it comes up where and as
// large as the handlers made it. The program never waits for the window manager: what depends on
// its answers is done when they come, and a key or click is handled after the news that came
// before it.
#include <QMargins>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/ui/Control.h"
#include "platform/ui/WindowManager.h"
#include "platform/ui/WindowStates.h"

class QMenuBar;
class QTimer;

namespace platform {

class Menu;
class FormRefBase;

namespace detail {
void MapShownForms();
class FormWindow;
class FormPlacementPort;
class Surface;
class SurfaceWidget;
class WindowPlacement;
struct WindowNews;
}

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

    double Left() const;
    double Top() const;
    double Width() const;
    double Height() const;
    void SetLeft(double twips);
    void SetTop(double twips);
    void SetWidth(double twips);
    void SetHeight(double twips);
    void Move(double left);
    void Move(double left, double top);
    void Move(double left, double top, double width);
    void Move(double left, double top, double width, double height);
    // Where the window stood and its size when it was last in the normal state (twips).
    double NormalLeft() const;
    double NormalTop() const;
    double NormalWidth() const;
    double NormalHeight() const;
    // Centres the outer window (frame included) on the screen, in whole twips, and keeps it centred
    // round the frame the window gets once it shows, until the program places or sizes it
    // otherwise. False, changing nothing, while the window is maximised.
    bool Centre();
    // Whether the window's contents set its size (the program fits it to them): it keeps its client
    // area whatever frame the window manager gives it. Otherwise a window the user can size keeps
    // its outer size.
    void SetSizedByContents(bool on);
    // The smallest outer size (twips) the user can drag a sizable window to; 0 for none. The
    // program itself may make the window smaller.
    void SetMinimumSize(double width, double height);
    // The client area in twips.
    double ScaleWidth() const;
    double ScaleHeight() const;

    int16_t WindowState() const;
    void SetWindowState(int16_t state);

    bool Visible() const;
    // Whether the window has been handed to the window system to show (a form shown while its
    // handlers run is Visible at once, and on the screen only once they have returned).
    bool OnScreen() const;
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
    bool TopMost() const { return topMost_; }
    void SetTopMost(bool on);
    // A window that never takes the keyboard: neither the window manager (whatever its focus
    // policy: a window under the pointer included) nor a click on it gives it the focus; it still
    // takes clicks, and the keys stay with the window that has them.
    bool TakesFocus() const { return takesFocus_; }
    void SetTakesFocus(bool on);
    // The program asked the window manager to activate the window and the window manager has not
    // handled that yet (a stalled one does not): the keys the window system hands another window
    // of the program meanwhile are the user's for this one.
    bool ActivationPending() const;
    // Asks the window manager again to activate the window, at the time of the user's last key.
    void AskActivation();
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
    // Raised when the window manager's frame round the window turns out other than the form
    // counted (once the window shows, or as it is about to show, when the window manager told the
    // frame after the program measured the window): the outer window grew round the client area,
    // which stays as it was: Left and Top less by the first two values, Width and Height more by
    // the last two (twips; negative when the frame is smaller). A fixed window about to show
    // keeps its outer size instead, and its client area takes what the frame leaves (Resize):
    // zeros. Raised with zeros, too, when a window about to show expects another frame than
    // before (that of a kind framed meanwhile).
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

    // Called by the window and the placement machine.
    friend class detail::FormPlacementPort;
    friend void SettleWindowNews();
    void WindowActivated();
    void WindowCloseRequested();
    // Something was said of the window: taken in once the burst of news it came with is handled.
    void NewsArrived();
    void SettleNews();
    void WaitEnded();
    // A round trip through the window manager; its answer (the last one asked) is taken in with
    // the window read back from the window system, or once the wait for it is given up.
    void AskManager();
    void ManagerAnswered(int asked);
    // A round trip through the window manager: `answered` runs once it has handled everything
    // asked of it before (the link waits for one round trip a window; a later one answers the
    // earlier ones too).
    void RoundTrip(std::function<void()> answered);
    detail::WindowNews GatherNews(bool stateNow);

    // Asks the window system to put the window (inside its frame, menu bar included) there.
    void PlaceClient(const QRect& client);
    // Asks the window system for the window's place and size as they are meant now, and for the
    // window manager to keep the window's place by its client area again (after a window mapped
    // by its frame's corner).
    void AskGeometry(const QRect& client);
    // Has the window manager put the frame's corner where the program put the outer window (or the
    // frame's centre where the outer window's is), as it takes the window in: for a window whose
    // frame is not told before it shows.
    void PlaceForMap(MapBy by);
    // A window mapped by its frame's corner or centre is placed by its client area from now on.
    void PlaceByClientArea();
    // Asks again for a place that the window system takes for done but the window manager did not
    // carry out.
    void PlaceAgain(const QRect& client);
    // Tells the window manager the sizes the user may give the window of that size.
    void ApplySizeHints(const QSize& size);
    void LayoutWindowChildren(const QSize& size);
    void RequestWindowState(int16_t state);
    // Moves the shown dialogs that belong to this window (kept above it) by so many twips: they
    // keep their places beside it when a new frame moves it.
    void CarryDialogs(double left, double top);
    // The frame a window of this form's kind gets, as far as it is known before this window is
    // framed; `told` when the window manager told it (for this window or one of its kind).
    QMargins ExpectedFrame(bool& told);
    // A window not shown takes the frame expected for its kind.
    void ExpectKindFrame();
    // Before the window shows: counts the frame the window manager has told meanwhile.
    void SettleExpectedFrame();
    void FrameLearnt(const QMargins& frame);
    bool Sizable() const;
    // After a change of the window's kind: its frame, size hints and flags as that kind has them.
    void ApplyKind();
    // Shows the window: mapped now, or once the event handlers that run have returned.
    void ShowWindow(bool activate);
    // Maps the window (shown, placed and sized by the program).
    void MapWindow(bool activate);
    friend void detail::MapShownForms();
    void MapPending();
    void CancelMap();
    // A window kept out of the taskbar is made to belong to the program's window that was active
    // when it was shown.
    void BelongToOwner();
    // Whether the window has the keyboard now (the window system's word).
    bool HasKeyboard() const;
    // The window has gone with the keyboard: the window it came from gets it.
    void GiveKeyboardBack();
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
    bool topMost_ = false;
    bool takesFocus_ = true;
    // True while news of the window waits to be taken in.
    bool newsWaiting_ = false;
    // Shown while event handlers ran: the window is mapped once they have returned (activated
    // when any of the shows asked so), so that it comes up where they placed it.
    bool mapPending_ = false;
    bool mapActivate_ = false;
    // The window manager was asked to put the frame's corner (or centre) where the outer window's
    // is (the window keeps its place by its frame) and the window system has not been asked for a
    // place since.
    bool byFrame_ = false;
    // Counts the round trips asked of the window manager: only the last one's answer is taken in,
    // once.
    int answersAsked_ = 0;
    int answersTaken_ = 0;
    std::vector<std::function<void()>> roundTripAnswers_;
    // Counts the activations asked of the window manager, and the last one it has handled.
    int activationsAsked_ = 0;
    int activationsHandled_ = 0;
    std::unique_ptr<detail::FormPlacementPort> placementPort_;
    std::unique_ptr<detail::WindowPlacement> placement_;
    // The kind of window (window flags, sizable) whose frame the window manager was asked for.
    std::optional<std::pair<int, bool>> frameAsked_;
    // Counts the times the window's map was called off (by Hide, by an unload, or by the form's
    // end): a map asked before is not carried out after one.
    int showGeneration_ = 0;
    // The program's window that was active when the window was shown: the one it belongs to.
    QPointer<QWidget> showOwner_;
    // The program's window that had the keyboard when the window was shown.
    QPointer<QWidget> cameFrom_;
};

// Owner of one form instance; see FormRef. A form still loaded when the application object ends
// is destroyed then, while the toolkit still stands (runtime/ApplicationEnd.h); the reference,
// which lives in static storage, never destroys it at the end of the process.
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
    bool endsWithApplication_ = false;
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
// Takes in now what the window system and the window manager said of the shown forms' windows
// (done by itself once the burst of their news has been handled; tests call it after their news).
void SettleWindowNews();
// Replaces the OLE drag loop: gets the dragging object, the data and the allowed effects and
// returns the effect the drop target chose.
void SetDragRunner(std::function<int32_t(UiObject&, DataObject&, int32_t)> runner);

}  // namespace platform
