#include "editing/CompletionWindow.h"

#include <algorithm>

#include "common/Settings.h"
#include "common/StateStore.h"
#include "common/WindowHelpers.h"
#include "common/WindowMetrics.h"
#include "common/services/EditKeyState.h"
#include "common/services/FaceServices.h"
#include "common/services/MainWindowServices.h"
#include "common/services/WindowRegistry.h"
#include "editing/CompletionLists.h"
#include "mainwin/EditTarget.h"
#include "mainwin/EditorWindow.h"
#include "platform/runtime/CodePage.h"
#include "platform/runtime/FreshStart.h"
#include "platform/shell/Screens.h"
#include "platform/ui/TextBox.h"
#include "userfunc/UserFunEditorServices.h"

platform::FormRef<FrmQXFill> FrmQXFillForm;

// A fresh start unloads the popup if it was left loaded: it holds no files.
static const platform::FreshStart unload(platform::FreshStage::Forms,
                                         [] { platform::Unload(FrmQXFillForm); });

namespace {

// The list's size in pixels while no box is being edited.
constexpr double kPlainWidth = 170;
constexpr double kPlainHeight = 160;

double TwipsX() { return TwipsPerPixelX > 0 ? TwipsPerPixelX : 15; }
double TwipsY() { return TwipsPerPixelY > 0 ? TwipsPerPixelY : 15; }

// The pointer of the list: the MousePointer setting chooses between the default pointer and the
// program's own picture.
void SetListPointer(platform::UiObject& object, const platform::Bitmap& picture)
{
    const bool own = (MousePointer == 2 || BusyCursor != 0) && !picture.IsNull();
    object.SetMouseIcon(picture);
    object.SetMousePointer(own ? platform::PointerCustom : platform::PointerDefault);
}

}  // namespace

FrmQXFill::FrmQXFill() : Form(QStringLiteral("FrmQXFill"))
{
    SetBorderStyle(platform::BorderNone);
    SetShowInTaskbar(false);
    SetControlBox(false);
    // The keys stay with the box the list completes, under any window manager's focus policy (one
    // whose focus follows the pointer would give it to the list popping up under the pointer);
    // the box hands the list its keys (arrows, Enter, Tab), and the list still takes clicks.
    SetTakesFocus(false);
    SetFontName(QStringLiteral("ＭＳ 明朝"));
    SetFontSize(9);
    // The list has the window's face; its size follows the box being edited.
    ListFill.SetFontName(FontName());
    ListFill.Move(0, 0, kPlainWidth * TwipsX(), kPlainHeight * TwipsY());
    ListFill.SetIMEMode(2);
    ListFill.Click.Bind(this, &FrmQXFill::ListFill_Click);
    ListFill.DblClick.Bind(this, &FrmQXFill::ListFill_DblClick);
    ListFill.GotFocus.Bind(this, &FrmQXFill::ListFill_GotFocus);
    ListFill.KeyDown.Bind(this, &FrmQXFill::ListFill_KeyDown);
    ListFill.KeyPress.Bind(this, &FrmQXFill::ListFill_KeyPress);
    ListFill.MouseMove.Bind(this, &FrmQXFill::ListFill_MouseMove);
    Move(0, 0, ListFill.Width(), ListFill.Height());
}

void FrmQXFill::FrmQXFill_Resize()
{
    FormulaBoxAccess* target = nullptr;
    const int16_t none = GetEditTarget(target);
    const platform::Control* box =
        none == 0 && target ? dynamic_cast<platform::Control*>(platform::UiObject::FromHandle(target->hWnd())) : nullptr;
    if (box) {
        ListFill.SetFontSize(box->FontSize());
        ListFill.Move(0, 0);
        if (EditTarget == 0)
            ListFill.SetHeight(box->Height() + BaseFontSize * TwipsY());
        else if (EditTarget == 1)
            ListFill.SetHeight(box->Height() / 1.5);
        ListFill.SetWidth(box->Width() > box->Height() ? box->Width() / 2.3 : box->Width() / 2.5);
        // A box of one or two lines would give a list of a row or two: the list is never smaller
        // than the one shown without a box.
        ListFill.SetHeight(std::max(ListFill.Height(), kPlainHeight * TwipsY()));
        ListFill.SetWidth(std::max(ListFill.Width(), kPlainWidth * TwipsX()));
        SetFontSize(box->FontSize());
    } else {
        const double size = ScaleFontSize(11);
        ListFill.SetFontSize(size);
        SetFontSize(size);
        ListFill.Move(0, 0, kPlainWidth * TwipsX(), kPlainHeight * TwipsY());
    }
    SetHeight(Height() - ScaleHeight() + ListFill.Height());
    SetWidth(Width() - ScaleWidth() + ListFill.Width());
}

void FrmQXFill::ListFill_Click() { FaceInput.PendingKey = -9999; }

void FrmQXFill::ListFill_DblClick()
{
    FormulaBoxAccess* box = CompletionTarget();
    if (!box)
        return;
    FaceInput.PendingKey = -9999;
    CompletionTookKey = 0;
    AcceptCompletion();
    AutoResultBlock = 2;
    box->SetFocus();
    if (CompletionTookKey == 0)
        TypeToEditor(QStringLiteral("\r"));
}

void FrmQXFill::ListFill_GotFocus() { ListFill.SetIMEMode(2); }

void FrmQXFill::ListFill_KeyDown(int16_t& keyCode, int16_t shift)
{
    if (ListFill.IMEMode() != 2)
        ListFill.SetIMEMode(2);
}

void FrmQXFill::ListFill_KeyPress(int16_t& keyAscii)
{
    FormulaBoxAccess* box = CompletionTarget();
    if (!box)
        return;
    int16_t k = keyAscii;
    keyAscii = 0;
    if (k == 9)
        k = 13;
    if (k == 13 && Visible()) {
        AcceptCompletion();
        box->SetFocus();
        AutoResultBlock = 2;
    } else {
        box->SetFocus();
        Hide();
    }
    FaceInput.PendingKey = -9999;
    TypeToEditor(platform::Chr(k));
}

void FrmQXFill::ListFill_MouseMove(int16_t button, int16_t shift, double x, double y)
{
    const QPoint p = platform::shell::GetCursorPos();
    FaceHooks().RemoveHover();
    // The pointer looks busy until the mouse moves away from where it was when the list opened.
    const bool still = p.x() == CursorPos[0] && p.y() == CursorPos[1];
    SetBusyCursor(still ? 0 : -1);
    const platform::Bitmap picture = FaceHooks().CursorPicture(still ? 4 : 0);
    SetListPointer(*this, picture);
    SetListPointer(ListFill, picture);
    if (HintOwner != -1) {
        HintOwner = -1;
        MainWindowHooks().HideHint();
    }
}

FormulaBoxAccess* CompletionTarget()
{
    switch (EditTarget) {
    case 0:
        return TextMode >= 0 && TextMode <= 2 ? BoxAccess(EditorBox(TextMode)) : nullptr;
    case 1:
        return UserFunEditorHooks().EditorBox();
    default:
        return nullptr;
    }
}
