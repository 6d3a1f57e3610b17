#pragma once
// The services around the key painter of the skinned face: skin pictures from the skin folders,
// the application of a skin to every panel, the face's two pointer pictures, the closing of the
// popup windows, and the placement of a popup beside the key that opened it.
//
// A skin picture lies in ProgramFolder + "Skins/Style<N>/<SkinSizeName>/<file>", N the skin
// number (0-9), SkinSizeName "Small", "Medium" or "Large" ("XXX" after the SKIN_NO switch, so
// that nothing loads). The folders are optional; skin 0 never loads a picture.
#include <QString>
#include <cstdint>

#include "face/engine/FaceButton.h"

namespace platform {
class Image;
}

// The path of a skin picture; parts of the path that differ only in letter case from what is on
// disk are found as they are on disk.
QString SkinPicturePath(int16_t skin, const QString& fileName);
// The path of a file of the skin's own folder (ProgramFolder + "Skins/Style<N>/<file>"), found the
// same way.
QString SkinFilePath(int16_t skin, const QString& fileName);
// Loads the skin's picture file into the holder: 1 when loaded, 0 (and an empty picture) for
// skin 0 or a missing or unreadable file. No message.
int16_t LoadSkinPicture(platform::Image& target, int16_t skin, const QString& fileName);
// HasSkinPicture := flag. With flag 1 the skin's file is loaded into the holder, the result
// replaces HasSkinPicture and the holder becomes the key's SkinPicture; otherwise the holder is
// emptied.
void LoadButtonPicture(int16_t skin, const QString& fileName, platform::Image& holder, FaceButton& key,
                       int16_t flag);
// Stores the skin number in QxSkin and runs the skin definitions of every panel, showing the
// keypad of CalcMode after the keypads' definitions (the body of StartScreen). The keys then hold
// the skin's bevels: the next bevel scaling applies whatever the class.
void ApplyFaceSkin(int16_t skin);

// The main window's pointer picture: the normal face pointer, and the pressed one (after the
// popup windows are closed), applied by the pointer setting.
void SetNormalCursor();
void SetPressCursor();
// Closes the activated popup windows (see the face services).
void UnloadSubForms();

// Places the popup window of that name beside a key (client pixels of the main window; the
// first top while the upper part is open, the first left while the left column is open, the top
// then moved `offset` pixels down), shows it activated, on top by the Top setting, and removes
// the hover highlight.
void PlacePopupAtKey(const QString& form, int32_t topIfUpper, int32_t topOtherwise, int32_t leftIfLeft,
                     int32_t leftOtherwise, int16_t offset);
