/*
 * Fills the table returned by FaceHooks() with small lambdas, so that callers reach the face
 * engine through hooks. The lambdas capture nothing: they read globals such as MainForm, NFaceFlag
 * and the panel records at the moment of the call. Layout and font hooks pass on to
 * FacePanelHooks() with the panel's own records, while caption hooks first turn a panel and key
 * number into a record. The keyboard echo and the mouse each work on a shared key record, EchoKey
 * and MouseKey.
 */
#include "face/engine/InstallFaceServices.h"

#include "common/CalcWindow.h"
#include "common/Settings.h"
#include "common/Startup.h"
#include "common/services/FaceServices.h"
#include "face/engine/ButtonStyles.h"
#include "face/engine/FaceButton.h"
#include "face/engine/FaceInputState.h"
#include "face/engine/FaceRelayout.h"
#include "face/engine/FaceText.h"
#include "face/engine/PanelServices.h"
#include "face/engine/Pointers.h"
#include "face/engine/PressRoad.h"
#include "face/engine/SkinFaceInstall.h"
#include "face/engine/SkinPictures.h"
#include "face/engine/TaskBar.h"
#include "platform/runtime/FreshStart.h"

namespace {

// The key of a panel the keypad engine captions.
FaceButton& CaptionKey(int16_t panel, int16_t key)
{
    // One shared record answers every lookup that finds no key, so callers always get a valid
    // reference and need no null test. It outlives the call because it is static, and a fresh
    // start resets it.
    static FaceButton none;
    static const platform::FreshStart freshNone(none);
    int16_t set = -1;
    // The panel numbers of the services are not indexes into PanelKeys, so each is translated
    // here: PanelClipKeys, for example, becomes F3Middle. A panel not listed leaves set at -1.
    switch (panel) {
    case PanelDisplay: set = FacePanels::F0; break;
    case PanelMemory: set = FacePanels::Memory; break;
    case PanelLinks: set = FacePanels::F3Bottom; break;
    case PanelClipKeys: set = FacePanels::F3Middle; break;
    default: break;
    }
    // Keys 0 to 30 are accepted; key 31, a negative key or an unlisted panel gets the spare record
    // instead of reading outside the array.
    if (set < 0 || key < 0 || key > 30) {
        // Emptied on each miss, because the previous caller may have written a caption or colour
        // into it. A reference kept from an earlier miss sees this reset too.
        none = FaceButton();
        return none;
    }
    return PanelKeys[set][key];
}

// A panel layout run with its own records.
template <FacePanelServices::PanelLayout FacePanelServices::*Layout>
void RunLayout(int16_t panel)
{
    (FacePanelHooks().*Layout)(PanelBack[panel], PanelKeys[panel]);
}

}  // namespace

// Since the lambdas look up their globals when called, these hooks can be set before a main window
// exists. The ones that dereference MainForm test it themselves.
void InstallFaceServices()
{
    using namespace FacePanels;
    FaceServices& hooks = FaceHooks();
    // Pointers, press state and text.
    hooks.SetMainPointer = [](int16_t pointer, int16_t mode) { SetMainPointer(pointer, mode); };
    hooks.SetFormPointer = [](platform::Form& form, int16_t pointer, int16_t mode) {
        SetFormPointer(form, pointer, mode);
    };
    hooks.ClearPressedRect = [] { ClearPressedRect(); };
    // The size arrives as a double and loses its fraction here, so 9.75 is drawn as 9. Without a
    // main window nothing is drawn.
    hooks.DrawTextAt = [](int32_t x, int32_t y, const QString& text, double size, int32_t color,
                          const QString& fontName, int16_t bold, int16_t italic, int32_t boxWidth,
                          int32_t boxHeight) {
        if (MainForm)
            DrawTextAt(*MainForm, x, y, text, int32_t(size), color, fontName, bold, italic, boxWidth, boxHeight);
    };
    hooks.MeasureFormText = [](const QString& text, double size, const QString& fontName, int16_t bold,
                               int16_t italic) -> int32_t {
        // Without a form to measure on, the answer is 0, so a caller must not divide by the result
        // unchecked.
        if (!MainForm)
            return 0;
        // The size is cut to a whole number as in DrawTextAt, which keeps the measured size in
        // step with the drawn one.
        return MeasureFormText(*MainForm, text, int16_t(size), 0, fontName, bold, italic);
    };
    hooks.SetNormalCursor = [] { SetNormalCursor(); };
    hooks.SetPressCursor = [] { SetPressCursor(); };
    hooks.CursorPicture = [](int16_t index) { return TaskBar().Cursor(index); };
    hooks.UnloadSubForms = [] { UnloadSubForms(); };
    hooks.RunPendingKey = [](int16_t code) { RunPendingKey(code); };
    hooks.ResetFacePress = [] { ResetFacePress(); };
    hooks.IsCursorUnmoved = [] { return IsCursorUnmoved(); };
    hooks.PlacePopupAtKey = [](const QString& form, int32_t topIfUpper, int32_t topOtherwise, int32_t leftIfLeft,
                               int32_t leftOtherwise, int16_t offset) {
        PlacePopupAtKey(form, topIfUpper, topOtherwise, leftIfLeft, leftOtherwise, offset);
    };

    // Styles, skins and the relayout of the skinned face.
    hooks.ApplyFontStyle = [](int16_t style) { ApplyFontStyle(style); };
    hooks.ApplyButtonStyle = [](int16_t style) { ApplyButtonStyle(style); };
    // Takes the skin from the QxSkin setting and does not look at NFaceFlag, unlike ApplySkin
    // below, which takes the skin as an argument.
    hooks.ApplyFaceSkin = [] { ApplyFaceSkin(QxSkin); };
    hooks.ApplySkin = [](int16_t skin) {
        // Only an NFaceFlag of exactly 1 selects the skinned face; any other value goes to the
        // fixed face's hook, the same split as in ShowModeKeypad.
        if (NFaceFlag == 1)
            ApplyFaceSkin(skin);
        else
            FixedFaceHooks().ApplySkin(skin);
    };
    hooks.ScaleButtonBevel = [](int16_t repaint, int16_t force) { ScaleButtonBevel(repaint, force); };
    hooks.ShowModeKeypad = [](int16_t mode) { ShowModeKeypad(mode); };
    hooks.LayoutAllPanels = [](int16_t forced) { LayoutAllPanels(forced); };
    hooks.FitAllPanels = [](int16_t forced) { FitAllPanels(forced); };
    hooks.FitFormToPanels = [](int16_t up, int16_t down, int16_t left, int16_t right) {
        // The caller passes the settings themselves; the fitting writes them back.
        (void)up, (void)down, (void)left, (void)right;
        FitFormToPanels(BarUp, BarDown, BarLeft, BarRight);
    };
    hooks.SetKeyFocus = [] { SetKeyFocus(); };
    // RunLayout fetches the panel hook at each call, so a layout routine put into FacePanelHooks()
    // after this point is still the one that runs.
    hooks.LayoutFrame0 = [] { RunLayout<&FacePanelServices::LayoutFrame0>(F0); };
    hooks.LayoutFrame1Memory = [] { RunLayout<&FacePanelServices::LayoutFrame1Memory>(Memory); };
    hooks.LayoutFrame2 = [] { RunLayout<&FacePanelServices::LayoutFrame2>(F2); };
    hooks.LayoutFrame3Top = [] { RunLayout<&FacePanelServices::LayoutFrame3Top>(F3Top); };
    hooks.LayoutFrame3Middle = [] { RunLayout<&FacePanelServices::LayoutFrame3Middle>(F3Middle); };
    hooks.LayoutFrame3Bottom = [] { RunLayout<&FacePanelServices::LayoutFrame3Bottom>(F3Bottom); };
    hooks.LayoutFrame4Top = [] { RunLayout<&FacePanelServices::LayoutFrame4Top>(F4Top); };
    hooks.LayoutFrame4Middle = [] { RunLayout<&FacePanelServices::LayoutFrame4Middle>(F4Middle); };
    // Written out because this hook takes a third record, that of the angle panel, which RunLayout
    // does not pass.
    hooks.LayoutFrame4Bottom = [] {
        FacePanelHooks().LayoutFrame4Bottom(PanelBack[F4Bottom], PanelKeys[F4Bottom], PanelBack[F4Angle]);
    };
    hooks.LayoutFrame4Angle = [] { RunLayout<&FacePanelServices::LayoutFrame4Angle>(F4Angle); };
    hooks.FitFontFrame0 = [] { RunLayout<&FacePanelServices::FitFontFrame0>(F0); };
    hooks.FitFontFrame1Memory = [] { RunLayout<&FacePanelServices::FitFontFrame1Memory>(Memory); };
    hooks.FitFontFrame3Bottom = [] { RunLayout<&FacePanelServices::FitFontFrame3Bottom>(F3Bottom); };

    // The keys the keypad engine captions, and the echo of a keyboard key.
    hooks.SetFaceButtonCaption = [](int16_t panel, int16_t key, const QString& text, int16_t repaint) {
        // The caller decides on the repaint here, whereas the fore colour hook below always passes
        // 0 as its last argument.
        SetFaceButtonCaption(CaptionKey(panel, key), text, repaint);
    };
    hooks.SetFaceButtonAlign = [](int16_t panel, int16_t key, int16_t align) {
        SetFaceButtonAlign(CaptionKey(panel, key), align);
    };
    hooks.SetFaceButtonForeColor = [](int16_t panel, int16_t key, int32_t colour) {
        SetFaceButtonForeColor(CaptionKey(panel, key), colour, 0);
    };
    hooks.ButtonDownEcho = [] { ButtonDown(EchoKey); };
    hooks.ButtonUpEcho = [] { ButtonUp(EchoKey); };
    // The echo key points at no face key: painting it draws nothing.
    hooks.ClearEchoKey = [] { EchoKey = FaceButton(); };
    // The release must come first: once EchoKey is replaced by an empty record it no longer points
    // at the key that has to be drawn up again.
    hooks.ReleaseEchoKey = [] {
        ButtonUp(EchoKey);
        EchoKey = FaceButton();
    };
    // Drops the highlight and then releases the key. MouseKey is not replaced by an empty record
    // here, as EchoKey is above.
    hooks.ReleaseMouseKey = [] {
        HighlightButton(MouseKey, 0, 0);
        ButtonUp(MouseKey);
    };

    // The key road, drops and panel toggles of the skinned face.
    InstallSkinFaceServices();
    // Set after InstallSkinFaceServices, so these assignments stand if both fill the same hook.
    hooks.InitFaceButton = [](platform::Control* control, FaceButton& key, const QString& caption,
                              int32_t fontSize, int16_t align, int32_t foreColor, int32_t shadowColor,
                              int32_t faceColor, int32_t gradientStyle, int32_t gradientOffset,
                              int32_t bevelWidth, const QString& fontName, int16_t fontBold, int16_t fontItalic,
                              int32_t bevelColor1, int32_t bevelColor2) {
        return InitFaceButton(control, key, caption, fontSize, align, foreColor, shadowColor, faceColor,
                              gradientStyle, gradientOffset, bevelWidth, fontName, fontBold, fontItalic,
                              bevelColor1, bevelColor2);
    };
    // The key goes through by reference, so the press state changes in the caller's own record and
    // not in a copy.
    hooks.ButtonDown = [](FaceButton& key) { ButtonDown(key); };
    hooks.ButtonUp = [](FaceButton& key) { ButtonUp(key); };
    hooks.RepaintButton = [](FaceButton& key, int16_t flag) { RepaintButton(key, flag); };
}
