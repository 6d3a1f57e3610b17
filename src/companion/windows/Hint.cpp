#include "companion/windows/Hint.h"

#include "companion/windows/CompanionWindowState.h"

namespace companion {

platform::FormRef<Hint> HintForm;

Hint::Hint() : Form(QStringLiteral("Hint"))
{
    SetBorderStyle(platform::BorderNone);
    SetControlBox(false);
    SetShowInTaskbar(false);
    // The hint never takes the keyboard, whatever a window manager does with a window that is
    // mapped: one that gave it the focus (or framed it as a window of its own) would take the
    // activation from the face, whose deactivation hides the hint at once.
    SetTakesFocus(false);
    SetFontName(QStringLiteral("ＭＳ Ｐゴシック"));
    LblHint.SetFontName(QStringLiteral("ＭＳ Ｐゴシック"));
    LblHint.SetCaption(QStringLiteral("..."));
    LblHint.SetAlignment(platform::AlignCenter);
    MouseMove.Bind(this, &Hint::Form_MouseMove);
    LblHint.MouseMove.Bind(this, &Hint::LblHint_MouseMove);
}

void Hint::Form_MouseMove(int16_t, int16_t, double, double)
{
    HintCommand = -1;
    Hide();
}

void Hint::LblHint_MouseMove(int16_t, int16_t, double, double)
{
    HintCommand = -1;
    Hide();
}

void HideHintWindow()
{
    if (Hint* hint = HintForm.Loaded())
        hint->Hide();
}

bool HintWindowShown()
{
    const Hint* hint = HintForm.Loaded();
    return hint != nullptr && hint->Visible();
}

}  // namespace companion
