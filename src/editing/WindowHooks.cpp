/*
 * Binds mouse wheel handlers to the main window, the editors and the settings page, and holds back
 * the painting of the formula box. A handler that takes a turn sets delta to 0; one that leaves it
 * to the control returns with delta unchanged. The editors' handlers and MainFormWheel share
 * WheelFontStep, which keeps a font step from also moving the cursor or resizing the window.
 * UnhookWndProc undoes the main window's and its editors' hooks by number.
 */
#include "editing/WindowHooks.h"

#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cmath>

#include "common/CalcWindow.h"
#include "common/Settings.h"
#include "common/Startup.h"
#include "common/services/EditKeyState.h"
#include "common/services/KeypadServices.h"
#include "editing/EditShortcuts.h"
#include "mainwin/EditorHistory.h"
#include "mainwin/EditorWindow.h"
#include "platform/runtime/ApplicationEnd.h"
#include "platform/runtime/FreshStart.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Control.h"
#include "platform/ui/Form.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/ScrollBar.h"
#include "platform/ui/TextBox.h"
#include "userfunc/UserFunEditorServices.h"

namespace {

constexpr int16_t kKeyUp = 38;
constexpr int16_t kKeyDown = 40;
// The settings page scrolls 500 per wheel notch within 0..5000.
constexpr int32_t kPageStep = 500;
constexpr int32_t kPageEnd = 5000;

// Either source is enough. KeyShiftState must be Ctrl alone, while the wheel's own mask may hold
// other keys besides Ctrl.
bool CtrlWheel(int16_t shift) { return KeyShiftState == platform::CtrlKeyMask || (shift & platform::CtrlKeyMask); }

// While the deferred calculation rewrites TxtFormula the box is not painted; it is painted once
// the calculation is over.
class PaintFreeze : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Returning true drops the paint event, so a new one is requested through the event loop.
        // If the freeze is still on when that arrives, it is dropped and requested again, until
        // the box is painted after the freeze. The QPointer covers a widget destroyed before the
        // timer fires.
        if (event->type() == QEvent::Paint && FormulaPaintFreeze == 1) {
            QPointer<QWidget> widget = qobject_cast<QWidget*>(watched);
            QTimer::singleShot(0, this, [widget] {
                if (widget)
                    widget->update();
            });
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

// The filter ends with the application object, not in an exit handler.
// Kept across fresh starts: the filter holds no state of its own.
platform::KeptForRun<PaintFreeze> g_paintFreeze;
// Remembers which widget carries the filter, so that UnhookWndProc removes it from that one; it
// turns null by itself when the widget is destroyed.
QPointer<QWidget> g_frozenWidget;
const platform::FreshStart freshFrozen(g_frozenWidget);

platform::TextBox* EditorOfHook(int16_t which)
{
    // Hook numbers 1 to 5 become editor indexes 0 to 4. Number 0, the main window, gives null like
    // any number out of range.
    return which >= 1 && which <= 5 ? EditorBox(int16_t(which - 1)) : nullptr;
}

void HookEditor(int16_t which)
{
    platform::TextBox* box = EditorOfHook(which);
    if (!box)
        return;
    box->MouseWheel.Bind(std::function<void(int16_t&, int16_t)>([box](int16_t& delta, int16_t shift) {
        if (!CtrlWheel(shift))
            return;
        // Set before the step, because MainFormWheel does nothing while this is not 0.
        WheelFontStep = 1;
        int16_t key = delta > 0 ? kKeyUp : kKeyDown;
        if (FormulaBoxAccess* access = BoxAccess(box))
            StepFontSize(*access, key, platform::CtrlKeyMask);
        delta = 0;
    }));
}

}  // namespace

void MainFormWheel(int16_t& delta, int16_t shift)
{
    if (WheelFontStep != 0)
        return;
    // Only Ctrl held alone resizes the window; with Shift or Alt as well the wheel does what it
    // does with those keys.
    const bool ctrl = shift == platform::CtrlKeyMask;
    CalcWindow* main = MainForm;
    auto resize = [main](double factor) {
        // The size changes only in the normal window state. Rounding down means that opposite
        // turns do not cancel out: 1000 grows to 1050 and then shrinks to 997.
        if (!main || NFaceFlag != 1 || main->WindowState() != platform::StateNormal)
            return;
        main->SetHeight(std::floor(main->Height() * factor));
        main->SetWidth(std::floor(main->Width() * factor));
    };
    if (delta <= 0) {
        if (!ctrl)
            KeypadHooks().MoveMemCsrDown(0);
        else
            resize(1.05);
    } else if (shift == 0) {
        KeypadHooks().MoveMemCsrUp(0);
    } else if (ctrl) {
        resize(0.95);
    }
    // The turn counts as used even when no branch above acted on it.
    delta = 0;
}

void HookMainForm()
{
    if (CalcWindow* main = MainForm)
        main->MouseWheel.Bind(std::function<void(int16_t&, int16_t)>(MainFormWheel));
}

void HookTxtFormula()
{
    HookEditor(1);
    platform::TextBox* box = EditorOfHook(1);
    if (!box || !box->Widget())
        return;
    // The box paints on its viewport.
    QWidget* paints = box->Widget();
    if (auto* area = paints->findChild<QWidget*>(QStringLiteral("qt_scrollarea_viewport")))
        paints = area;
    // Qt keeps a filter only once per object, so hooking the same widget again does not make it
    // run twice.
    paints->installEventFilter(&g_paintFreeze.Get());
    g_frozenWidget = paints;
}

void HookTxtMFormula() { HookEditor(2); }
void HookTxtMemo() { HookEditor(3); }
void HookTxtClip() { HookEditor(4); }
void HookTxtMVal() { HookEditor(5); }

void UnhookWndProc(int16_t which)
{
    if (which == 0) {
        if (CalcWindow* main = MainForm)
            main->MouseWheel.Unbind();
        return;
    }
    if (platform::TextBox* box = EditorOfHook(which))
        box->MouseWheel.Unbind();
    // The filter was installed for the formula box only, so only number 1 removes it. A null
    // widget means that it was never hooked or is already gone.
    if (which == 1 && g_frozenWidget && g_paintFreeze.Made())
        g_frozenWidget->removeEventFilter(g_paintFreeze.Made());
}

void HookTxtUserFun(platform::UiObject& box)
{
    box.MouseWheel.Bind(std::function<void(int16_t&, int16_t)>([](int16_t& delta, int16_t shift) {
        if (!CtrlWheel(shift))
            return;
        UserFunEditorHooks().StepEditorFont(delta > 0 ? kKeyUp : kKeyDown);
        delta = 0;
    }));
}

int32_t ScrolledPageValue(int32_t value, int16_t delta)
{
    // The step is taken first and the result then limited: 300 back gives -200 and so 0, while
    // 4800 on gives 5300 and so 5000. From 4499 the result 4999 is still kept as it is.
    const int32_t v = delta > 0 ? value - kPageStep : value + kPageStep;
    if (v <= 0)
        return 0;
    if (v > kPageEnd - 1)
        return kPageEnd;
    return v;
}

void ScrollSettingsPage(platform::ScrollBar& pageScroll, int16_t delta)
{
    pageScroll.SetValue(ScrolledPageValue(pageScroll.Value(), delta));
}

void HookExEnvForm(platform::Form& form, std::function<platform::Control*()> currentPage,
                   platform::ScrollBar& pageScroll)
{
    // currentPage is asked at each turn, so the focus follows a change of page; without a page the
    // scrolling still happens. The scroll bar is held by reference and must outlive the binding.
    form.MouseWheel.Bind(std::function<void(int16_t&, int16_t)>(
        [currentPage, &pageScroll](int16_t& delta, int16_t) {
            if (platform::Control* page = currentPage ? currentPage() : nullptr)
                page->SetFocus();
            ScrollSettingsPage(pageScroll, delta);
            delta = 0;
        }));
}

void HookListPage(platform::Control& listPage, platform::ScrollBar& pageScroll)
{
    // Both controls are held by reference, so they must live as long as the binding.
    listPage.MouseWheel.Bind(std::function<void(int16_t&, int16_t)>([&listPage, &pageScroll](int16_t& delta, int16_t) {
        listPage.SetFocus();
        ScrollSettingsPage(pageScroll, delta);
        delta = 0;
    }));
}

void HookLockedCombo(platform::ComboBox& combo, platform::ScrollBar& pageScroll)
{
    combo.MouseWheel.Bind(std::function<void(int16_t&, int16_t)>([&combo, &pageScroll](int16_t& delta, int16_t) {
        // Tested at each turn, not when hooking, so locking or unlocking the combo later takes
        // effect without a new hook.
        if (!combo.Locked())
            return;
        combo.SetFocus();
        ScrollSettingsPage(pageScroll, delta);
        combo.SetLocked(true);
        delta = 0;
    }));
}
