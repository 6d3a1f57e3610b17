#include "face/engine/SkinPictures.h"

#include <QDir>
#include <QFileInfo>
#include <cmath>

#include "common/CalcWindow.h"
#include "common/CommandLine.h"
#include "common/Settings.h"
#include "common/Startup.h"
#include "common/WindowHelpers.h"
#include "common/WindowMetrics.h"
#include "common/services/FaceServices.h"
#include "common/services/MainWindowServices.h"
#include "common/services/WindowRegistry.h"
#include "face/engine/ButtonStyles.h"
#include "face/engine/FaceRelayout.h"
#include "face/engine/PanelServices.h"
#include "face/engine/Pointers.h"
#include "face/engine/TaskBar.h"
#include "platform/gdi/Bitmap.h"
#include "platform/ui/Form.h"
#include "platform/ui/Image.h"
#include "resources/FaceCursors.h"

namespace {

// The entry of a folder whose name equals `name` but for letter case ("" when none).
QString MatchingEntry(const QString& folder, const QString& name)
{
    const QDir dir(folder);
    if (dir.exists(name))
        return name;
    for (const QString& entry : dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return entry;
    return QString();
}

// The path of the parts under the program folder, each found as it is spelt on disk.
QString CaseMatchedPath(const QStringList& parts)
{
    QString path = ProgramFolder();
    for (int i = 0; i < parts.size(); ++i) {
        const QString entry = MatchingEntry(path, parts[i]);
        // A part that is not on disk keeps its own spelling; the file then does not load.
        path += entry.isEmpty() ? parts[i] : entry;
        if (i + 1 < parts.size())
            path += QLatin1Char('/');
    }
    return path;
}

}  // namespace

QString SkinPicturePath(int16_t skin, const QString& fileName)
{
    return CaseMatchedPath(
        {QStringLiteral("Skins"), QStringLiteral("Style") + QString::number(skin), SkinSizeName, fileName});
}

QString SkinFilePath(int16_t skin, const QString& fileName)
{
    return CaseMatchedPath({QStringLiteral("Skins"), QStringLiteral("Style") + QString::number(skin), fileName});
}

int16_t LoadSkinPicture(platform::Image& target, int16_t skin, const QString& fileName)
{
    if (skin == 0) {
        target.SetPicture(platform::Bitmap());
        return 0;
    }
    const platform::Bitmap picture = platform::LoadPicture(SkinPicturePath(skin, fileName));
    target.SetPicture(picture);
    return picture.IsNull() ? 0 : 1;
}

void LoadButtonPicture(int16_t skin, const QString& fileName, platform::Image& holder, FaceButton& key,
                       int16_t flag)
{
    key.HasSkinPicture = flag;
    if (flag == 1) {
        key.HasSkinPicture = LoadSkinPicture(holder, skin, fileName);
        key.SkinPicture = &holder;
    } else {
        holder.SetPicture(platform::Bitmap());
    }
}

void ApplyFaceSkin(int16_t skin)
{
    QxSkin = skin;
    BindFaceFrame();
    FacePanelServices& hooks = FacePanelHooks();
    int16_t n = skin;
    for (FacePanelServices::Skin* definition :
         {&hooks.SkinPanel_Bar, &hooks.SkinPanel_F0, &hooks.SkinKeypad_Bin, &hooks.SkinKeypad_Oct,
          &hooks.SkinKeypad_Dec, &hooks.SkinKeypad_Hex, &hooks.SkinKeypad_Time})
        (*definition)(n);
    ShowModeKeypad(CalcMode);
    for (FacePanelServices::Skin* definition :
         {&hooks.SkinPanel_Memory, &hooks.SkinPanel_F3Top, &hooks.SkinPanel_F3Middle, &hooks.SkinPanel_F3Bottom,
          &hooks.SkinPanel_F4Angle, &hooks.SkinPanel_F4Top, &hooks.SkinPanel_F4Middle, &hooks.SkinPanel_F4Bottom})
        (*definition)(n);
    // The keys now hold the skin's own bevels, whatever size class was last applied to the keys of
    // this or an earlier face (a window loaded again after a switch to the fixed face and back):
    // the next scaling gives them their bevels, as at the program's start.
    BevelSizeClass = 0;
}

void SetNormalCursor()
{
    if (MainForm)
        MainForm->SetMouseIcon(TaskBar().Cursor(0), resources::CursorTransparentColor);
}

void SetPressCursor()
{
    UnloadSubForms();
    if (MainForm)
        MainForm->SetMouseIcon(TaskBar().Cursor(1), resources::CursorTransparentColor);
    SetMainPointer(99, MousePointer);
}

void UnloadSubForms()
{
    if (PopupActivated == 0)
        return;
    for (const char* name : {"QXClip", "QXClear", "QXOpr", "QXEnv", "FrmQXExEnv", "QXVer", "Memo", "SelectFile",
                             "QXMenu"})
        UnloadNamedForm(QString::fromLatin1(name));
    PopupActivated = 0;
}

void PlacePopupAtKey(const QString& formName, int32_t topIfUpper, int32_t topOtherwise, int32_t leftIfLeft,
                     int32_t leftOtherwise, int16_t offset)
{
    if (!MainForm || TwipsPerPixelY == 0)
        return;
    CalcWindow& main = *MainForm;
    const int32_t captionPixels = int32_t(std::nearbyint((main.Height() - main.ScaleHeight()) / TwipsPerPixelY));
    HintOwner = -1;
    MainWindowHooks().HideHint();
    platform::Form* popup = LoadNamedForm(formName);
    if (!popup)
        return;
    const int32_t top = BarUp != 0 ? topIfUpper : topOtherwise;
    popup->SetTop(main.Top() + double(TwipsPerPixelY) * top + double(TwipsPerPixelY) * captionPixels +
                  double(TwipsPerPixelY) * offset);
    const int32_t left = BarLeft != 0 ? leftIfLeft : leftOtherwise;
    popup->SetLeft(main.Left() + FaceInput.NonClientWidth + double(TwipsPerPixelX) * left);
    SetTopMost(*popup, ::Top, 1);
    FaceHooks().RemoveHover();
}
