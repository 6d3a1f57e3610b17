#include "editing/CompletionLists.h"

#include <QWidget>
#include <cmath>

#include "common/CalcWindow.h"
#include "common/Settings.h"
#include "common/StateStore.h"
#include "common/Startup.h"
#include "common/TextHelpers.h"
#include "common/VariableTable.h"
#include "common/WindowHelpers.h"
#include "common/WindowMetrics.h"
#include "common/services/EditKeyState.h"
#include "common/services/EditingServices.h"
#include "common/services/FaceServices.h"
#include "common/services/MainWindowServices.h"
#include "common/services/UserFunctionServices.h"
#include "editing/CompletionTables.h"
#include "editing/CompletionWindow.h"
#include "editing/LineHelpers.h"
#include "editing/SelectionAccess.h"
#include "editing/Snippets.h"
#include "formula/ExpressionReducer.h"
#include "formula/FunctionCatalogue.h"
#include "formula/Literals.h"
#include "mainwin/EditTarget.h"
#include "mainwin/EditorWindow.h"
#include "mainwin/PopupPlacement.h"
#include "platform/runtime/CodePage.h"
#include "platform/runtime/FreshStart.h"
#include "platform/shell/Screens.h"
#include "platform/ui/PictureBox.h"
#include "platform/ui/TextBox.h"
#include "platform/ui/Timer.h"
#include "userfunc/UserFunEditorServices.h"

QString FillPrefix;
QString SavedPrefix;

// A fresh start puts these back as the program starts with them.
static const platform::FreshStart fresh(FillPrefix, SavedPrefix);

namespace {

// The last WordTable entry of the built-in names, and the keyword groups by index.
constexpr int kLastBuiltinWord = 148;
constexpr int kLastSnippetWord = 152;
constexpr int kFirstScopeWord = 153;
constexpr int kLastPrefixWord = 164;

// The form a text is compared in: narrow, lower case, blanks trimmed.
QString MatchForm(const QString& text) { return TrimBlanks(platform::LCase(platform::StrConv(text, 8))); }

// Whether a table text begins with the prefix w (already in match form).
bool Matches(const QString& text, const QString& w)
{
    return w.isEmpty() || MatchForm(text).startsWith(w);
}

// How a function name is listed: operator words with a blank behind, time units as they are,
// every other name with "()".
QString FunctionListing(const QString& name)
{
    if (IsOperatorWord(name) != 0)
        return name + u' ';
    if (IsTimeUnit(name) != 0)
        return name;
    return name + QStringLiteral("()");
}

int32_t FunctionCount()
{
    return std::min<int32_t>(MainWindowHooks().CboFunctionListCount(), WordTableSize);
}

// The scope word a prefix begins with, tried in the given order; "" when none.
QString ScopeWord(const QString& w, std::initializer_list<std::pair<const char*, const char*>> words)
{
    for (const auto& [lower, shown] : words) {
        if (w.startsWith(QLatin1String(lower)))
            return QLatin1String(shown);
    }
    return QString();
}

class Collector {
public:
    explicit Collector(const QString& typedPrefix) : w_(MatchForm(typedPrefix)) {}

    // Function names (WordTable entries in use), by the listing rule.
    void Functions()
    {
        const int32_t count = FunctionCount();
        for (int32_t i = 0; i < count; ++i) {
            const QString name = TrimBlanks(WordTable[i]);
            if (name.isEmpty() || !Matches(name, w_))
                continue;
            List(FunctionListing(name));
        }
    }
    // Variable names in their output form.
    void Variables()
    {
        for (int i = 0; i < VariableTableUsed && !VariableTable[i].Name.isEmpty(); ++i) {
            if (Matches(VariableTable[i].Name, w_))
                List(ConvertOutputText(VariableTable[i].Name));
        }
    }
    // Built-in names behind "S.", "System.", "G." or "Global.".
    void ScopedBuiltins()
    {
        const QString scope = ScopeWord(w_, {{"s.", "S."}, {"system.", "System."}, {"g.", "G."}, {"global.", "Global."}});
        if (scope.isEmpty())
            return;
        const int32_t last = std::min<int32_t>(kLastBuiltinWord, FunctionCount() - 1);
        for (int32_t i = 0; i <= last; ++i) {
            const QString& name = WordTable[i];
            if (!Matches(scope + name, w_))
                continue;
            matched_ = true;
            if (name.isEmpty() || IsOperatorWord(name) != 0 || IsTimeUnit(name) != 0)
                continue;
            prefix_ = scope;
            items_.append(name + QStringLiteral("()"));
        }
    }
    // Variables behind "G." or "Global.".
    void ScopedVariables()
    {
        const QString scope = ScopeWord(w_, {{"g.", "G."}, {"global.", "Global."}});
        if (scope.isEmpty())
            return;
        for (int i = 0; i < VariableTableUsed && !VariableTable[i].Name.isEmpty(); ++i) {
            if (!Matches(scope + VariableTable[i].Name, w_))
                continue;
            prefix_ = scope;
            List(ConvertOutputText(VariableTable[i].Name));
        }
    }
    // User-function names behind "U.", "User.", "L." or "Local.".
    void ScopedUserFunctions()
    {
        const QString scope = ScopeWord(w_, {{"u.", "U."}, {"user.", "User."}, {"l.", "L."}, {"local.", "Local."}});
        if (scope.isEmpty())
            return;
        const int32_t count = FunctionCount();
        for (int32_t i = FirstUserWordIndex; i < count; ++i) {
            const QString& name = WordTable[i];
            if (name.isEmpty() || !Matches(scope + name, w_))
                continue;
            prefix_ = scope;
            List(name + QStringLiteral("()"));
        }
    }
    // Keywords from `first` to `last`, up to the first empty entry after entry 0. A scope word
    // typed out in full is not offered again.
    void Keywords(int32_t first, int32_t last)
    {
        static const QStringList scopeWords = {QStringLiteral("l."),     QStringLiteral("s."),
                                               QStringLiteral("u."),     QStringLiteral("g."),
                                               QStringLiteral("local."), QStringLiteral("system."),
                                               QStringLiteral("user."),  QStringLiteral("global.")};
        for (int32_t i = first; i <= last && i < KeywordTableSize; ++i) {
            const QString& keyword = KeywordTable[i];
            if (i > 0 && keyword.isEmpty())
                break;
            if (keyword.isEmpty() || !Matches(keyword, w_))
                continue;
            matched_ = true;
            if (MatchForm(keyword) == w_ && scopeWords.contains(w_))
                continue;
            items_.append(keyword);
        }
    }
    // Character codes of one block, when the prefix begins with the block's code prefix.
    void CharCodes(int block)
    {
        static const char* const kPrefixes[] = {"@", "@&h", "@&o", "@&b"};
        if (!w_.startsWith(QLatin1String(kPrefixes[block])))
            return;
        CharCodeTableReady();
        const int32_t n = CharCodeLast + 1;
        for (int32_t i = block * n; i < (block + 1) * n && i < CharCodeTableSize; ++i) {
            if (CharCodeTable[i].isEmpty() || !Matches(CharCodeTable[i], w_))
                continue;
            prefix_ = QLatin1String(kPrefixes[block]);
            List(CharCodeTable[i]);
        }
    }

    CompletionCandidates Result() const { return CompletionCandidates{items_, prefix_, matched_}; }

private:
    void List(const QString& item)
    {
        matched_ = true;
        items_.append(item);
    }

    QString w_;
    QStringList items_;
    QString prefix_;
    bool matched_ = false;
};

// The character-code block of the main window's boxes by the number base.
int CodeBlockOfBase()
{
    switch (CalcMode) {
    case 3:
        return 1;
    case 1:
        return 2;
    case 0:
        return 3;
    default:
        return 0;
    }
}

// ---- Placing and showing the list ----

// The runtime's integer division: both operands rounded to whole numbers first.
int32_t IntDiv(double a, double b)
{
    const double divisor = std::nearbyint(b);
    return divisor == 0 ? 0 : int32_t(std::nearbyint(a) / divisor);
}
int32_t Round(double value) { return int32_t(std::nearbyint(value)); }

platform::Control* ControlOf(const FormulaBoxAccess& box)
{
    return dynamic_cast<platform::Control*>(platform::UiObject::FromHandle(box.hWnd()));
}

// The offset of a control's top-left corner inside its form's client area, in pixels.
QPoint ClientOffset(const platform::Control& control)
{
    const platform::Form* form = control.ParentForm();
    const QWidget* widget = control.Widget();
    const QWidget* client = form ? form->ClientArea() : nullptr;
    if (!widget || !client || !client->isAncestorOf(widget))
        return QPoint(0, 0);
    return widget->mapTo(client, QPoint(0, 0));
}

// TimerClip watches the main window's position while the list is shown (the main window keeps
// it running for the clipboard mirror while the clipboard box is the editor).
void SetTimerClip(bool on) { MainWindowHooks().SetTimerClipEnabled(on ? 1 : 0); }

// Where the list of the main window's box goes, in pixels as PlaceFillList takes them.
void MainListPosition(FormulaBoxAccess& box, int32_t& x, int32_t& y)
{
    CalcWindow* window = MainForm;
    int32_t cx = 0, cy = 0;
    box.CaretPos(cx, cy);
    const int32_t lh = box.DigitHeight() + 5;
    const double tx = TwipsPerPixelX > 0 ? TwipsPerPixelX : 15;
    const double ty = TwipsPerPixelY > 0 ? TwipsPerPixelY : 15;
    platform::PictureBox* frame = window ? window->FaceFrame() : nullptr;
    platform::PictureBox* panel = window ? window->EditorPanel() : nullptr;
    const platform::Control* control = ControlOf(box);
    const bool inPanel = panel && control && control->Parent() == panel;
    if (!window || !inPanel) {
        // The box does not stand in the face's editor panel (no face is laid out yet): the list
        // goes under the caret of the box where it stands.
        const QPoint offset = control ? ClientOffset(*control) : QPoint();
        x = offset.x() + cx;
        y = offset.y() + cy + lh;
        return;
    }
    if (NFaceFlag == 1) {
        int32_t hb = Round((window->Width() - window->ScaleWidth()) / tx / 2);
        int32_t bh = Round((window->Height() - window->ScaleHeight()) / ty);
        if (TitleVisible == 1 && MenuVisible == 1)
            hb = bh = 0;
        const double bw = FaceHooks().BarButtonWidth();
        const double sl = BarLeftVsbl == 0 ? bw / 2 / tx : 0;
        const double sr = BarRightVsbl == 0 ? bw / 2 / tx : 0;
        const double frameLeft = frame ? frame->Left() : 0;
        const double frameTop = frame ? frame->Top() : 0;
        x = Round(cx + frameLeft / tx + panel->Left() / tx + 2 * hb + sl + sr);
        y = Round(cy + frameTop / ty + panel->Top() / ty + lh + bh);
    } else {
        x = IntDiv(panel->Left(), tx) + cx + (BarLeftVsbl == 0 ? 8 : 0) + (BarRightVsbl == 0 ? 8 : 0);
        y = IntDiv(panel->Top(), ty) + cy + lh;
    }
    if (DirectInput != 1)
        return;
    // The keypad types into the box: the list moves above the caret line when it would reach
    // too far down.
    const int32_t bh = Round((window->Height() - window->ScaleHeight()) / ty);
    int32_t t = 10 - bh;
    if (TitleVisible != 0)
        t += platform::shell::GetSystemMetrics(platform::shell::SM_CYCAPTION);
    if (MenuVisible != 0)
        t += platform::shell::GetSystemMetrics(platform::shell::SM_CYMENU);
    t = -t;
    const int32_t b = IntDiv(panel->Top(), ty) + IntDiv(panel->Height(), ty) + 67;
    const int32_t h = IntDiv(FrmQXFillForm->Height(), ty);
    if (y + h > b) {
        const int32_t u = y - (h + lh + 3);
        const int32_t d = t - u;
        if (d <= 0 || IntDiv(window->Top(), ty) > d + 5)
            y = u;
    }
}

// The box of the main window by TextMode 0-2 (the boxes that complete words).
FormulaBoxAccess* MainCompletionBox()
{
    if (TextMode < 0 || TextMode > 2)
        return nullptr;
    return BoxAccess(EditorBox(TextMode));
}

// Puts the candidates into the list; true when there is something to show.
bool FillList(const CompletionCandidates& candidates)
{
    FrmQXFill& fill = FrmQXFillForm.Get();
    fill.ListFill.Clear();
    for (const QString& item : candidates.Items)
        fill.ListFill.AddItem(item);
    FillPrefix = candidates.FillPrefix;
    return fill.ListFill.ListCount() > 0 && candidates.Matched;
}

void HideList() { FrmQXFillForm->Hide(); }

// Selects the typed prefix in the box by the selection-access rule.
void SelectTypedPrefix(FormulaBoxAccess& box)
{
    const int32_t length = int32_t(TypedPrefix.size());
    if (UsesSelProperties(box)) {
        box.SetSelection(PrefixStart, length);
    } else {
        box.SetSel(PrefixStart, PrefixStart + length);
        ScrollToCaret(box);
    }
}

bool IsCodePrefix(const QString& prefix)
{
    return prefix == QLatin1String("@") || prefix == QLatin1String("@&h") || prefix == QLatin1String("@&o") ||
           prefix == QLatin1String("@&b");
}

// The word typed before the "@" of a character code, when the keypad's "@" key saved it for
// this very code: the saved word must stand right before the code in the box.
QString WordBeforeCode(FormulaBoxAccess& box, int32_t codeStart)
{
    const QString saved = SavedPrefix;
    SavedPrefix.clear();
    const int32_t start = codeStart - int32_t(saved.size());
    if (saved.isEmpty() || start < 0 || box.Text().mid(start, saved.size()) != saved)
        return QString();
    return saved;
}

}  // namespace

CompletionCandidates CollectCompletions(int16_t textMode, const QString& typedPrefix)
{
    Collector c(typedPrefix);
    if (textMode == 2) {
        if (FunctionLevel >= 1)
            c.Keywords(0, kLastSnippetWord);
        return c.Result();
    }
    c.Functions();
    c.Variables();
    c.ScopedBuiltins();
    c.ScopedVariables();
    c.ScopedUserFunctions();
    if (FunctionLevel >= 1) {
        c.Keywords(0, kLastPrefixWord);
        c.CharCodes(CodeBlockOfBase());
    }
    return c.Result();
}

CompletionCandidates CollectEditorCompletions(const QString& typedPrefix)
{
    Collector c(typedPrefix);
    c.Functions();
    c.ScopedBuiltins();
    c.ScopedUserFunctions();
    c.Keywords(FunctionLevel != 0 ? 0 : kFirstScopeWord, LastKeyword);
    c.ScopedVariables();
    if (FunctionLevel > 0)
        c.CharCodes(0);
    return c.Result();
}

void FillCompletion()
{
    FrmQXFill& fill = FrmQXFillForm.Get();
    fill.FrmQXFill_Resize();
    FormulaBoxAccess* box = MainCompletionBox();
    if (!box)
        return;
    FillPrefix.clear();
    if (MainForm) {
        FillOwnerTop = Round(MainForm->Top());
        FillOwnerLeft = Round(MainForm->Left());
    }
    int32_t x = 0, y = 0;
    MainListPosition(*box, x, y);
    if (!FillList(CollectCompletions(TextMode, TypedPrefix))) {
        HideList();
        SetTimerClip(false);
        return;
    }
    fill.ListFill.SetListIndex(0);
    PlaceFillList(0, fill, y, y, x, x, 0);
    SetTopMost(fill, 1, 0);
    if (EditTarget == 0 && MainForm)
        FitFormToMonitor(*MainForm, fill);
    SetTimerClip(true);
    NoteCursorPos();
}

void FillEditorCompletion(platform::Form& editor, FormulaBoxAccess& box)
{
    FrmQXFill& fill = FrmQXFillForm.Get();
    fill.FrmQXFill_Resize();
    FillPrefix.clear();
    FillOwnerTop = Round(editor.Top());
    FillOwnerLeft = Round(editor.Left());
    const double tx = TwipsPerPixelX > 0 ? TwipsPerPixelX : 15;
    const double ty = TwipsPerPixelY > 0 ? TwipsPerPixelY : 15;
    const int32_t hb = Round((editor.Width() - editor.ScaleWidth()) / tx / 2);
    int32_t cx = 0, cy = 0;
    box.CaretPos(cx, cy);
    const platform::Control* control = ControlOf(box);
    const int32_t x = (control ? IntDiv(control->Left(), tx) : 0) + cx - hb + 4;
    const int32_t y = (control ? IntDiv(control->Top(), ty) : 0) + cy + box.DigitHeight();
    if (!FillList(CollectEditorCompletions(TypedPrefix))) {
        HideList();
        return;
    }
    fill.ListFill.SetListIndex(0);
    PlaceUserFunFillList(0, editor, fill, y, y, x, x, 0);
    SetTopMost(fill, 1, 0);
    if (EditTarget == 1)
        FitFormToMonitor(editor, fill);
    NoteCursorPos();
}

void AcceptCompletion()
{
    FormulaBoxAccess* box = CompletionTarget();
    if (!box)
        return;
    FrmQXFill& fill = FrmQXFillForm.Get();
    QString s;
    bool refill = false;
    if (fill.ListFill.ListIndex() != -1) {
        s = fill.ListFill.Text();
        if (IsCodePrefix(FillPrefix)) {
            const qsizetype open = s.indexOf(u'[');
            const qsizetype close = s.lastIndexOf(u']');
            s = open >= 0 && close > open ? s.mid(open + 1, close - open - 1) : QString();
            CompletionTookKey = 1;
            refill = true;
        } else {
            s = FillPrefix + s;
        }
        SelectTypedPrefix(*box);
        ExpandSnippet(*box, s);
        if (fill.ListFill.ListIndex() != -1 && fill.ListFill.ListCount() > 0)
            fill.ListFill.SetListIndex(0);
        if (IsOperatorWord(TrimBlanks(s)) != 0 || s.startsWith(u'&') || s.endsWith(u'.'))
            CompletionTookKey = 1;
        if (s.endsWith(u')')) {
            CompletionTookKey = 1;
            int32_t start = 0, end = 0;
            box->GetSel(start, end);
            box->SetSel(start - 1, end - 1);
        }
    }
    if (EditTarget == 1)
        CompletionTookKey = 1;
    if (!s.isEmpty() && CompletionTookKey == 0)
        AutoResultBlock = 1;
    HideList();
    if (refill) {
        int32_t start = 0;
        if (UsesSelProperties(*box)) {
            start = box->SelStart();
        } else {
            int32_t end = 0;
            box->GetSel(start, end);
        }
        // The code replaced its own prefix, so it begins where the typed prefix began.
        TypedPrefix = WordBeforeCode(*box, PrefixStart) + s;
        PrefixStart = start - int32_t(TypedPrefix.size());
        if (EditTarget == 1) {
            platform::Form* editor = UserFunctionHooks().UserFunEditorForm();
            if (editor)
                FillEditorCompletion(*editor, *box);
        } else {
            FillCompletion();
        }
    } else {
        PrefixStart = 0;
        TypedPrefix.clear();
    }
}

void HideCompletion()
{
    TypedPrefix.clear();
    PrefixStart = 0;
    // A list never loaded is not shown: there is nothing to hide, and the main window's every
    // activation (the first one at start included) need not build the list's window.
    FrmQXFill* loaded = FrmQXFillForm.Loaded();
    if (!loaded || !loaded->Visible())
        return;
    FrmQXFill& fill = *loaded;
    if (fill.ListFill.ListIndex() != -1 && fill.ListFill.ListCount() > 0)
        fill.ListFill.SetListIndex(0);
    HideList();
    SetTimerClip(false);
}

int16_t CompletionVisible()
{
    FrmQXFill* fill = FrmQXFillForm.Loaded();
    return fill && fill->Visible() ? 1 : 0;
}

void MoveCompletionSelection(int16_t step)
{
    FrmQXFill* fill = FrmQXFillForm.Loaded();
    if (!fill)
        return;
    const int32_t index = fill->ListFill.ListIndex();
    if (step < 0 && index > 0)
        fill->ListFill.SetListIndex(index - 1);
    else if (step > 0 && index < fill->ListFill.ListCount() - 1)
        fill->ListFill.SetListIndex(index + 1);
}

void SavePrefix() { SavedPrefix = TypedPrefix; }
