// The OK action of the extended settings window: the settings its user changed go back into
// the live record and are saved, then the live main window follows them.
#include <algorithm>

#include "common/CalcWindow.h"
#include "common/CommandLine.h"
#include "common/Settings.h"
#include "common/StateStore.h"
#include "common/Startup.h"
#include "common/WindowHelpers.h"
#include "common/services/EditingServices.h"
#include "common/services/FaceServices.h"
#include "common/services/WindowRegistry.h"
#include "dialogs/FrmQXExEnv.h"
#include "face/engine/Pointers.h"
#include "formula/ExpressionReducer.h"
#include "mainwin/MainWindowState.h"
#include "platform/runtime/FileAccess.h"
#include "userfunc/FunctionTable.h"

namespace {

// Converts every item of a history list with the katakana setting now in force.
void ConvertHistory(platform::ComboBox& combo)
{
    QStringList items;
    for (int32_t i = 0; i < combo.ListCount() && i < 35; ++i)
        items << combo.List(i);
    combo.Clear();
    for (const QString& item : items)
        combo.AddItem(ConvertOutputText(item));
}

}  // namespace

void FrmQXExEnv::ApplyExEnv()
{
    const EnvBlockRecord& snapshot = EnvCopy.Taken;
    EnvCopy.CommitAllChanged();
    const QStringList failed = platform::FailedWrites(SaveEnvironmentNow);
    if (MainForm)
        MainForm->Timer.SetEnabled(false);
    auto changed = [&snapshot](int slot) { return EnvBlock.EnvSlot[slot] != snapshot.EnvSlot[slot]; };
    if (changed(Slot::FunctionLevel) && FunctionLevel > 0)
        EditingHooks().BuildCharCodeTable();
    bool pictureSizeChanged = false;
    if (NFaceFlag == 1 && changed(Slot::QualityLevel)) {
        SkinSizeName = QualityLevel == 1   ? QStringLiteral("Medium")
                       : QualityLevel == 2 ? QStringLiteral("Large")
                                           : QStringLiteral("Small");
        pictureSizeChanged = true;
    }
    // Between the fixed face and a skinned style the main window is replaced by the other one;
    // its unload loads the other window, which takes over this one's place, texts and histories.
    const bool switchFace = (NFaceFlag == 0 && WindowStyle != 0) || (NFaceFlag == 1 && WindowStyle == 0);
    if (switchFace && MainForm) {
        Hide();
        SwitchMainWindow();
    } else {
        ApplyInPlace(pictureSizeChanged);
    }
    // Told in the message line of the window that is live now.
    TellSettingsNotSaved(failed);
    platform::Unload(*this);
}

void FrmQXExEnv::ApplyInPlace(bool pictureSizeChanged)
{
    CalcWindow* main = MainForm;
    if (!main)
        return;
    const EnvBlockRecord& snapshot = EnvCopy.Taken;
    auto changed = [&snapshot](int slot) { return EnvBlock.EnvSlot[slot] != snapshot.EnvSlot[slot]; };
    platform::TextBox* editors[] = {&main->TxtFormula, &main->TxtMFormula, &main->TxtMemo, &main->TxtClip,
                                    &main->TxtMVal};

    if (NFaceFlag == 0) {
        for (int i = 0; i < 5; ++i) {
            if (changed(Slot::FontTextSize0 + i)) {
                const int16_t preset = FaceHooks().TextSizePreset(EnvBlock.EnvSlot[Slot::FontTextSize0 + i]);
                editors[i]->SetFontSize(ScaleFontSize(preset));
            }
        }
    }

    const bool restyle = changed(Slot::QxSkin) || changed(Slot::Contrast) || changed(Slot::QxButtonStyle) ||
                         changed(Slot::QxFontStyle) || pictureSizeChanged;
    if (restyle) {
        if (NFaceFlag == 1) {
            // The window's resize handling stays out of a half-restyled face.
            FaceRestyling = 1;
            FaceHooks().ApplyFontStyle(QxFontStyle);
            FaceHooks().ApplyButtonStyle(QxButtonStyle);
            FaceHooks().ApplyFaceSkin();
            FaceRestyling = 0;
        } else {
            FaceHooks().ReleaseFixedFaceSurfaces();
            FaceHooks().ApplySkin(QxSkin);
            FaceHooks().CreateFixedFaceSurfaces();
        }
    }

    for (platform::ComboBox* combo : {&main->CboFavorite, &main->CboFunction, &main->CboVal})
        SetObjectPointer(*combo, 99, ::MousePointer);

    if (changed(Slot::KatakanaMode)) {
        FillFunctionCombo();
        ConvertHistory(main->CboFavorite);
        ConvertHistory(main->CboVal);
    }

    if (ChkFunFavoriteClear.Value() == 1)
        main->CboFavorite.Clear();
    if (ChkValClear.Value() == 1)
        main->CboVal.Clear();
    if (ChkFindClear.Value() == 1) {
        UnloadNamedForm(QStringLiteral("FrmQXFind"));
        std::fill(FindHistory, FindHistory + 30, QString());
    }
    if (ChkReplaceClear.Value() == 1) {
        UnloadNamedForm(QStringLiteral("FrmQXFind"));
        std::fill(ReplaceHistory, ReplaceHistory + 30, QString());
    }

    if (changed(Slot::WindowStyle))
        FaceHooks().LayoutAllPanels(0);
    if (NFaceFlag == 1 && WindowStyle != 0) {
        const bool shownEditorSize = TextMode >= 0 && TextMode <= 4 && changed(Slot::FontTextSize0 + TextMode);
        if (shownEditorSize || restyle)
            FaceHooks().FitAllPanels(1);
    }
    FaceHooks().ApplyBarVisibility(BarUp, BarDown, BarLeft, BarRight);
    if (NFaceFlag == 0)
        FaceHooks().PlaceDisplayControls(0);
}
