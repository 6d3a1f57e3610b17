/*
 * Holds the groundwork that the dialogs and face popups share: settings copies, digit limits and
 * captions, window kinds, client sizing and activation bookkeeping. A dialog fills an
 * EnvCopyRecord from EnvBlock, edits Copy, and commits by comparing Copy with Taken index by index
 * through the flat int16_t view. The window helpers work on the form they are given, while
 * activation also changes the shared flags PopupActivated and MainActive.
 */
#include "dialogs/DialogCommon.h"

#include <cmath>
#include <cstring>

#include "common/CalcWindow.h"
#include "common/Startup.h"
#include "common/WindowHelpers.h"
#include "common/WindowMetrics.h"
#include "common/services/FaceServices.h"
#include "face/engine/Pointers.h"
#include "face/engine/TaskBar.h"
#include "mainwin/MainWindowState.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Form.h"
#include "resources/FaceCursors.h"

const QString DialogFontName = QStringLiteral("ＭＳ 明朝");
const QString PopupFontName = QStringLiteral("Times New Roman");

namespace {

// The cast treats the record as one run of int16_t, so it holds only while the record consists of
// int16_t values without gaps. A field of another type, or a reordering, would shift the indexes
// that follow it.
int16_t* Values(EnvBlockRecord& record) { return reinterpret_cast<int16_t*>(&record); }
const int16_t* Values(const EnvBlockRecord& record) { return reinterpret_cast<const int16_t*>(&record); }

}  // namespace

// The index is not checked here; CommitChanged filters its list to 0..147 before it calls this.
int16_t& EnvValue(EnvBlockRecord& record, int index) { return Values(record)[index]; }
int16_t EnvValue(const EnvBlockRecord& record, int index) { return Values(record)[index]; }

void EnvCopyRecord::TakeFromLive()
{
    // Both copies start equal, so a commit without an edit in between writes nothing.
    Copy = EnvBlock;
    Taken = EnvBlock;
}

int EnvCopyRecord::CommitChanged(const std::vector<int>& indexes) const
{
    int written = 0;
    for (int index : indexes) {
        if (index < 0 || index >= EnvValueCount)
            continue;
        // The comparison is with Taken, not with the live record. If 1 was taken and left alone
        // while the live value became 0, the 0 stays; if the user chose 2, the 2 replaces it. An
        // index listed twice is written and counted twice.
        if (EnvValue(Copy, index) != EnvValue(Taken, index)) {
            EnvValue(EnvBlock, index) = EnvValue(Copy, index);
            ++written;
        }
    }
    return written;
}

int EnvCopyRecord::CommitAllChanged() const
{
    std::vector<int> all(EnvValueCount);
    for (int i = 0; i < EnvValueCount; ++i)
        all[size_t(i)] = i;
    return CommitChanged(all);
}

int16_t MaxIntegerDigits(int16_t base)
{
    // The argument is a code that selects a case, not a radix: code 2 has no case of its own and
    // gets the default 20.
    switch (base) {
    case 0: return 64;
    case 1: return 22;
    case 3: return 16;
    case 4: return 28;
    default: return 20;
    }
}

int16_t MaxFractionDigits(int16_t base)
{
    switch (base) {
    case 2: return 14;
    case 4: return 28;
    default: return 0;
    }
}

QString DigitCaption(int n)
{
    // U+FF10 is the full-width zero, so 7 gives U+FF17. From 10 on, and for negative numbers, the
    // digits are ordinary ones.
    if (n >= 0 && n <= 9)
        return QString(QChar(0xFF10 + n)) + QStringLiteral("桁");
    return QString::number(n) + QStringLiteral("桁");
}

void MakeDialogWindow(platform::Form& form, const QString& caption)
{
    form.SetBorderStyle(platform::BorderFixedDialog);
    form.SetCaption(caption);
    form.SetControlBox(true);
    form.SetMinButton(false);
    form.SetMaxButton(false);
    form.SetShowInTaskbar(false);
}

void MakeFacePopupWindow(platform::Form& form)
{
    form.SetBorderStyle(platform::BorderFixedDialog);
    form.SetCaption(QString());
    form.SetControlBox(false);
    form.SetMinButton(false);
    form.SetMaxButton(false);
    form.SetShowInTaskbar(false);
    form.SetKeyPreview(true);
}

void SetClientSize(platform::Form& form, double width, double height, bool keep)
{
    if (!keep) {
        // Outer minus client is the frame's share: with outer 9000, client 8800 and 9000 wanted,
        // the outer width becomes 9200.
        form.SetWidth(form.Width() - form.ScaleWidth() + width);
        form.SetHeight(form.Height() - form.ScaleHeight() + height);
        return;
    }
    auto apply = [&form, width, height] {
        // A minimised or maximised window keeps the size that its state gives it.
        if (form.WindowState() != platform::StateNormal)
            return;
        // Within a pixel the client area already has its size (it is shown in whole pixels).
        if (std::abs(form.ScaleWidth() - width) >= TwipsPerPixelX)
            form.SetWidth(form.Width() - form.ScaleWidth() + width);
        if (std::abs(form.ScaleHeight() - height) >= TwipsPerPixelY)
            form.SetHeight(form.Height() - form.ScaleHeight() + height);
    };
    // A frame that the window manager adds once the window shows takes its room from the client
    // area; the window then grows by the frame instead.
    form.Resize.Bind(std::function<void()>(apply));
    form.SetWidth(form.Width() - form.ScaleWidth() + width);
    form.SetHeight(form.Height() - form.ScaleHeight() + height);
}

void SetDialogPointer(platform::Form& form)
{
    form.SetMouseIcon(TaskBar().Cursor(0), resources::CursorTransparentColor);
    SetFormPointer(form, 99, MousePointer);
}

void MarkPopupActivated() { PopupActivated = 1; }

void FinishActivation(platform::Form& form)
{
    MainActive = 0;
    // Without a main window there is no monitor to fit to, and the form stays where it is.
    if (MainForm)
        FitFormToMonitor(*MainForm, form);
}

void LockComboWhileUnfocused(platform::ComboBox& combo)
{
    // The combo box starts locked, so one that already has the focus here stays locked until it
    // gains the focus again.
    combo.SetLocked(true);
    combo.GotFocus.Bind(std::function<void()>([&combo] { combo.SetLocked(false); }));
    combo.LostFocus.Bind(std::function<void()>([&combo] { combo.SetLocked(true); }));
}

void SetFont(platform::Control& control, const QString& name, double size)
{
    control.SetFontNameAndSize(name, size);
}
