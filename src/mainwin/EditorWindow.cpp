#include "mainwin/EditorWindow.h"

#include <map>

#include "common/Settings.h"
#include "common/StateStore.h"
#include "common/TextHelpers.h"
#include "common/WindowHelpers.h"
#include "formula/TextBoxAccess.h"
#include "common/services/EditingServices.h"
#include "common/services/FaceServices.h"
#include "common/services/MainWindowServices.h"
#include "mainwin/EditTarget.h"
#include "mainwin/EditorBoxes.h"
#include "mainwin/EditorHistory.h"
#include "mainwin/HistoryCombos.h"
#include "platform/runtime/FreshStart.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Form.h"
#include "platform/ui/TextBox.h"
#include "platform/ui/Timer.h"

namespace {

// The most characters an editor box takes.
constexpr int32_t kEditorMaxLength = 60000;

EditorControls g_controls;
// Owns the wrappers, keyed by the box's address; clearing the map ends every pointer that
// BoxAccess has handed out.
std::map<const platform::TextBox*, std::unique_ptr<TextBoxAccess>> g_access;
const platform::FreshStart freshControls(g_controls);
const platform::FreshStart freshAccess(platform::FreshStage::Values, [] { g_access.clear(); });

// The combos differ only in the click handler. The focus handlers get their combo through the
// captured pointer, the key handlers just the key.
void BindCombo(platform::ComboBox* combo, void (*click)())
{
    if (!combo)
        return;
    combo->Click.Bind(std::function<void()>(click));
    combo->GotFocus.Bind(std::function<void()>([combo] { Cbo_GotFocus(*combo); }));
    combo->LostFocus.Bind(std::function<void()>([combo] { Cbo_LostFocus(*combo); }));
    combo->KeyDown.Bind(std::function<void(int16_t&, int16_t)>(Cbo_KeyDown));
    combo->KeyPress.Bind(std::function<void(int16_t&)>(Cbo_KeyPress));
}

// The design of the six boxes and the combos: the editors take up to 60000 characters in
// "ＭＳ 明朝" 14.25 pt, each with its own back colour, and the boxes that take formulas
// (TxtFormula, TxtMFormula, TxtMVal) keep the input method off; the message line is a locked
// line of 9.75 pt outside the tab order; the combos have their own design (ApplyComboDesign).
void ApplyBoxDesign(const EditorControls& c)
{
    const QString mincho = QStringLiteral("ＭＳ 明朝");
    const struct {
        platform::TextBox* box;
        platform::ColorRef back;
        bool imeOff;
    } editors[] = {
        {c.TxtFormula, platform::RGB(192, 192, 192), true},
        {c.TxtMFormula, platform::RGB(255, 255, 192), true},
        {c.TxtMemo, platform::RGB(224, 224, 224), false},
        {c.TxtClip, platform::RGB(192, 192, 255), false},
        {c.TxtMVal, platform::RGB(192, 255, 192), true},
    };
    for (const auto& e : editors) {
        if (!e.box)
            continue;
        e.box->SetMaxLength(kEditorMaxLength);
        e.box->SetBackColor(e.back);
        e.box->SetFontNameAndSize(mincho, 14.25);
        e.box->SetTabStop(true);
        e.box->SetOLEDropMode(1);
        if (e.imeOff)
            e.box->SetIMEMode(2);
    }
    if (platform::TextBox* message = c.TxtMessage) {
        message->SetLocked(true);
        message->SetTabStop(false);
        message->SetBackColor(platform::RGB(224, 224, 224));
        message->SetFontNameAndSize(mincho, 9.75);
        message->SetOLEDropMode(1);
    }
    for (platform::ComboBox* combo : {c.CboFavorite, c.CboFunction, c.CboVal}) {
        if (combo)
            ApplyComboDesign(*combo);
    }
}

// The main-window services through which the engines reach the editors.
void InstallEditorServices()
{
    MainWindowServices& h = MainWindowHooks();
    h.SetTxtMessageText = [](const QString& text) {
        if (platform::TextBox* message = g_controls.TxtMessage) {
            message->SetText(text);
            message->SetToolTipText(message->Text());
        }
    };
    // Passes on the text instead of the box. targetText changes only with result 0 and a box;
    // otherwise the caller's text stays as it was.
    h.GetEditTarget = [](QString& targetText) -> int16_t {
        FormulaBoxAccess* target = nullptr;
        const int16_t result = GetEditTarget(target);
        if (result == 0 && target)
            targetText = target->Text();
        return result;
    };
    h.ResetJoinLine = [](int16_t) { ResetJoinLine(); };
    h.FormulaBox = [](int16_t textMode) { return BoxAccess(EditorBox(textMode)); };
    h.TxtMessageText = []() -> QString {
        return g_controls.TxtMessage ? g_controls.TxtMessage->Text() : QString();
    };
    h.SetTxtMValText = [](const QString& text) {
        if (g_controls.TxtMVal)
            g_controls.TxtMVal->SetText(text);
    };
    h.MoveCaretToEndMVal = [] {
        if (g_controls.TxtMVal)
            MoveCaretToEnd(*g_controls.TxtMVal);
    };
    h.CollapseFormulaSel = CollapseFormulaSel;
    // Only the two formula boxes can start a join line; other modes are turned away first, as
    // BoxAccess would find a wrapper for them too.
    h.StartJoinLine = [](int16_t textMode) {
        if (textMode == 0 || textMode == 1) {
            if (FormulaBoxAccess* box = BoxAccess(EditorBox(textMode)))
                StartJoinLine(*box);
        }
    };
    h.TypeToEditor = TypeToEditor;
    h.InsertEditorText = InsertEditorText;
    h.MoveCaretBack = MoveCaretBack;
    h.EndAlphaMode = EndAlphaMode;
    h.DeleteEditorSel = DeleteEditorSel;
    h.SendKeyToEditor = SendKeyToEditor;
    h.FocusInputTarget = FocusInputTarget;
    h.SetUndoEdit = SetUndoEdit;
    h.CenterMainForm = [] {
        if (platform::Form* window = g_controls.Window)
            CenterForm(*window);
    };
}

// While no calculator face is installed, the value item of its display is shown in the message
// line, so that results can be read; an error or another message in the line is left alone.
void InstallStandInDisplay()
{
    FaceServices& face = FaceHooks();
    if (face.SetFaceButtonCaption.IsSet())
        return;
    face.SetFaceButtonCaption = [](int16_t panel, int16_t key, const QString& text, int16_t) {
        // Remembers the last text written here, which is how the service tells its own value from
        // a foreign message.
        static QString shown;
        static const platform::FreshStart freshShown(shown);
        platform::TextBox* message = g_controls.TxtMessage;
        if (panel != PanelDisplay || key != 0 || !message)
            return;
        // Only an empty line or the service's own text is replaced: 12 gives way to 15, an error
        // message stays until something else empties the line.
        if (!message->Text().isEmpty() && message->Text() != shown)
            return;
        shown = TrimBlanks(text);
        message->SetText(shown);
        message->SetToolTipText(shown);
    };
}

}  // namespace

void AttachEditorWindow(const EditorControls& controls)
{
    g_controls = controls;
    // Wrappers of an earlier window go first; an entry left behind would refer to a box that may
    // be gone.
    g_access.clear();
    // TxtMessage gets a wrapper too, although EditorBox has no mode for it.
    for (platform::TextBox* box : {controls.TxtFormula, controls.TxtMFormula, controls.TxtMemo,
                                   controls.TxtClip, controls.TxtMVal, controls.TxtMessage}) {
        if (box)
            g_access[box] = std::make_unique<TextBoxAccess>(*box);
    }
    ApplyBoxDesign(controls);
    BindEditorBoxes();
    BindCombo(controls.CboFavorite, CboFavorite_Click);
    BindCombo(controls.CboFunction, CboFunction_Click);
    BindCombo(controls.CboVal, CboVal_Click);
    if (platform::Timer* timer = controls.TimerCtrl) {
        // Off until QX_RunTimerCtrl arms it, which also replaces the interval of 1.
        timer->SetEnabled(false);
        timer->SetInterval(1);
        timer->Tick.Bind(std::function<void()>(TimerCtrl_Timer));
    }
    ComCtlVersion = EditingHooks().GetComCtlVersion();
    InstallEditorServices();
    InstallStandInDisplay();
}

void DetachEditorWindow(const platform::Form* window)
{
    // When a new window attaches before the old one unloads, the old one's late call must not take
    // the new controls away. A null window is refused as well, since it would match the empty
    // state.
    if (!window || g_controls.Window != window)
        return;
    g_controls = EditorControls();
    g_access.clear();
    MainWindowServices& h = MainWindowHooks();
    // The braced list needs hooks of one type; those with other signatures are reset one by one
    // below. A hook added in InstallEditorServices needs its Reset here, or it would outlast the
    // window.
    for (auto* hook : {&h.CollapseFormulaSel, &h.MoveCaretToEndMVal, &h.FocusInputTarget, &h.SetUndoEdit,
                       &h.DeleteEditorSel, &h.CenterMainForm})
        hook->Reset();
    h.SetTxtMessageText.Reset();
    h.GetEditTarget.Reset();
    h.ResetJoinLine.Reset();
    h.FormulaBox.Reset();
    h.TxtMessageText.Reset();
    h.SetTxtMValText.Reset();
    h.StartJoinLine.Reset();
    h.TypeToEditor.Reset();
    h.InsertEditorText.Reset();
    h.MoveCaretBack.Reset();
    h.EndAlphaMode.Reset();
    h.SendKeyToEditor.Reset();
}

// The reference stays good across attach and detach, but a control pointer copied from it may not.
const EditorControls& Editors() { return g_controls; }

FormulaBoxAccess* BoxAccess(platform::TextBox* box)
{
    if (!box)
        return nullptr;
    const auto it = g_access.find(box);
    return it == g_access.end() ? nullptr : it->second.get();
}

platform::TextBox* EditorBox(int16_t textMode)
{
    // The same numbers pick the row of BackUpRing, so a new mode needs a row there as well.
    switch (textMode) {
    case 0: return g_controls.TxtFormula;
    case 1: return g_controls.TxtMFormula;
    case 2: return g_controls.TxtMemo;
    case 3: return g_controls.TxtClip;
    case 4: return g_controls.TxtMVal;
    default: return nullptr;
    }
}
