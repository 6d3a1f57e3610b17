#include "face/skins/SkinTables.h"

#include "common/Settings.h"
#include "common/Startup.h"
#include "face/engine/ButtonStyles.h"
#include "face/engine/SkinPictures.h"
#include "face/skins/FaceSkins.h"

int16_t SkinDefinitionOf(int16_t skin)
{
    return skin >= 1 && skin <= 9 ? skin : int16_t(0);
}

namespace skins {

namespace {

// The font of every panel background.
const QString& PanelFont()
{
    static const QString name = QStringLiteral("ＭＳ 明朝");
    return name;
}

// Loads (or clears) one picture for a record: its own file, then, in a picture skin that finds
// none, the partner's file into the partner's holder.
void LoadPanelPicture(const SkinRun& run, FaceButton& record, const PanelPicture& picture)
{
    N_ZolveCalc& w = *run.window;
    const int16_t flag = run.PictureFlag();
    LoadButtonPicture(run.definition, QString::fromUtf16(picture.file), w.*picture.holder, record, flag);
    // A picture skin that finds no picture of its own borrows its partner's, loaded into the
    // partner's holder; skins without pictures never try it.
    if (flag == 1 && record.HasSkinPicture == 0 && picture.partnerFile)
        LoadButtonPicture(run.definition, QString::fromUtf16(picture.partnerFile), w.*picture.partnerHolder, record,
                          1);
}

}  // namespace

int32_t SkinColour::Resolve() const
{
    return entry >= 0 && entry < int16_t(ButtonColors.size()) ? ButtonColors[entry] : value;
}

SkinRun::SkinRun(int16_t skin)
    : window(dynamic_cast<N_ZolveCalc*>(MainForm)),
      definition(SkinDefinitionOf(skin)),
      // The contrast term is a 16-bit difference; Contrast is 0 to 100 once the settings are
      // loaded, so it stays within 0 to 100.
      c(int16_t(100 - Contrast))
{
}

void FillPanel(const SkinRun& run, platform::Control& frame, FaceButton& record, const PanelLook& look,
               const PanelPicture& picture)
{
    const bool skin1 = run.definition == 1;
    SetFaceButton(&frame, record, QString(), 10, 2, 0xFFFFFF, 0x000000, look.face[size_t(run.definition)],
                  skin1 ? look.styleSkin1 : look.style, run.c * look.factor + (skin1 ? 500 : 0), look.bevelWidth,
                  PanelFont(), 0, 0, look.bevel1, 0x000000);
    LoadPanelPicture(run, record, picture);
}

void FillKey(const SkinRun& run, platform::Image& control, FaceButton& record, const KeyLook& look,
             platform::UiObject* panelFrame)
{
    const bool skin1 = run.definition == 1;
    if (look.transparent) {
        SetFaceButtonTransparent(record, 1);
        SetFaceButtonParent(record, panelFrame);
    }
    if (look.indent >= 0)
        SetFaceButtonIndent(record, look.indent, 0);
    if (look.icon) {
        SetFaceButtonIcon(record, &(run.window->*look.icon));
        SetFaceButtonIconMode(record, -1);
    }
    if (look.hide)
        control.SetVisible(false);
    const QString caption = look.caption == kTag ? control.Tag() : QString::fromUtf16(look.caption);
    SetFaceButton(&control, record, caption, skin1 ? look.fontSizeSkin1 : look.fontSize, look.align,
                  look.fore.Resolve(), look.shadow.Resolve(), look.face.Resolve(), skin1 ? look.styleSkin1 : look.style,
                  (skin1 ? look.offsetSkin1 : look.offset).Of(run.c), 0, ButtonFont, look.bold, look.italic,
                  look.bevel1, look.bevel2);
}

void FillKeys(const SkinRun& run, platform::ControlArray<platform::Image>& controls, PanelKeyArray& records,
              std::span<const KeyLook> classes, std::span<const uint8_t> classOf, platform::UiObject* panelFrame)
{
    for (size_t i = 0; i < classOf.size(); ++i)
        FillKey(run, controls[int(i)], records[i], classes[classOf[i]], panelFrame);
}

void ApplyPanelSkin(int16_t skin, const PanelSkin& table)
{
    const SkinRun run(skin);
    if (!run)
        return;
    N_ZolveCalc& w = *run.window;
    platform::PictureBox& frame = w.*table.frame;
    FillPanel(run, frame, PanelBack[size_t(table.panel)], table.look, table.picture);
    PanelKeyArray& records = PanelKeys[size_t(table.panel)];
    if (table.pictureKey >= 0)
        LoadPanelPicture(run, records[size_t(table.pictureKey)], table.keyPicture);
    FillKeys(run, w.*table.keys, records, table.classes, table.classOf, &frame);
}

}  // namespace skins
