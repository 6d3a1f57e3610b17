// The fixed face's pictures and the painting of its mode-dependent parts: the skin pictures and
// their drawing surfaces, the copy of a changed rectangle to the screen, the restore of a pressed
// key, the keypad tile of the number base, the function-key captions, the display's operator and
// mode indicator, the sign key and the separator key.
#include <QStringList>

#include "common/Settings.h"
#include "common/Startup.h"
#include "common/services/FaceServices.h"
#include "face/engine/FaceDispatch.h"
#include "face/engine/FixedFace.h"
#include "mainwin/ZolveCalc.h"
#include "resources/FixedFacePictures.h"
#include "resources/FixedFaceTables.h"

using namespace fixedface;
using platform::BitBlt;

// Paints the parts of the fixed face that change with the calculator's mode, copying blank
// backgrounds and finished tiles from three off-screen surfaces into the window's image and
// drawing captions over them. The surfaces are made from the pictures the window holds at that
// moment, so they have to be created before drawing and made again after a skin change. Many
// painters touch only the image, and the caller must then ask for the repaint; the sign and
// separator keys repaint themselves. ScreenDC is also working memory: the released look of a
// pressed key lies in it at PressSave until it is restored.
platform::DeviceContext ScreenDC;
platform::DeviceContext PartsDC;
platform::DeviceContext PicDC;

namespace {

ZolveCalc* FixedWindow()
{
    // Null means that the fixed face is not the active one or that the main window is of another
    // class. Callers test for it and then do nothing.
    if (NFaceFlag != 0 || !MainForm)
        return nullptr;
    return dynamic_cast<ZolveCalc*>(MainForm);
}

int16_t OriginTop(int g)
{
    // PanelOrigin holds (top, left) pairs, top first. The index is not checked, so g must be a
    // valid panel number.
    return PanelOrigin[g][0];
}
int16_t OriginLeft(int g)
{
    return PanelOrigin[g][1];
}

const QString MinchoFont = QStringLiteral("ＭＳ 明朝");
const QString GothicFont = QStringLiteral("ＭＳ ゴシック");

// A caption centred in a box given as (left, top, width, height): first in `under` one pixel
// right and down (or `shift` pixels), then in `over` in the box itself.
void DrawBoxCaption(int32_t left, int32_t top, int32_t width, int32_t height, const QString& text, double size,
                    const QString& font, int16_t bold, int32_t under, int32_t over, int underShift = 1,
                    int overShift = 0)
{
    // The x passed on is the right edge of the box, with the width given separately: left 100 and
    // width 33 give 134 for the under text and 133 for the over text. The under text has to come
    // first, or it would cover the caption.
    FaceHooks().DrawTextAt(left + width + underShift, top + underShift, text, size, under, font, bold, 0, width,
                           height);
    FaceHooks().DrawTextAt(left + width + overShift, top + overShift, text, size, over, font, bold, 0, width,
                           height);
}

}  // namespace

platform::Form* FixedFaceWindow()
{
    return FixedWindow();
}

platform::DeviceContext* FixedFaceImage()
{
    ZolveCalc* w = FixedWindow();
    return w ? &w->hDC() : nullptr;
}

// ---- Skin pictures and surfaces ----

void FixedApplySkin(int16_t n)
{
    ZolveCalc* w = FixedWindow();
    if (!w)
        return;
    auto builtIn = [w] {
        // Clones are handed out so that the ImgOrg pictures stay available as the source for every
        // later return to the built-in skin.
        w->QX_PARTS.SetPicture(w->ImgOrgQX_PARTS.Picture().Clone());
        w->QX_SCR.SetPicture(w->ImgOrgQX_SCR.Picture().Clone());
        QxSkin = 0;
    };
    if (n == 0) {
        builtIn();
        return;
    }
    // Every drawing routine reads and writes these pictures at fixed places: a picture smaller
    // than the built-in one counts as one that did not load.
    const QString folder = ProgramFolder() + QStringLiteral("Skins/Style") + QString::number(n) + QLatin1Char('/');
    const platform::Bitmap parts = platform::LoadPicture(folder + QStringLiteral("Qx_parts.jpg"));
    const platform::Bitmap screen = platform::LoadPicture(folder + QStringLiteral("Qx_Scr.jpg"));
    // The two pictures are accepted or refused together. If either is too small, both fall back to
    // the built-in ones and QxSkin becomes 0, so QxSkin tells which skin is really in use, not
    // which was asked for.
    if (parts.Width() < PartsWidth || parts.Height() < PartsHeight || screen.Width() < ScreenWidth ||
        screen.Height() < ScreenHeight) {
        builtIn();
        return;
    }
    w->QX_PARTS.SetPicture(parts);
    w->QX_SCR.SetPicture(screen);
    QxSkin = n;
}

void CreateFixedFaceSurfaces()
{
    ZolveCalc* w = FixedWindow();
    if (!w)
        return;
    ScreenDC = platform::DeviceContext(w->QX_SCR.Picture());
    PartsDC = platform::DeviceContext(w->QX_PARTS.Picture());
    // This surface comes from an ImgOrg picture, so a skin does not change it. FixedDrawHover
    // fills its top left corner with the tint colour, so nothing there can be relied on to last.
    PicDC = platform::DeviceContext(w->ImgOrgQX_PIC.Picture());
}

void ReleaseFixedFaceSurfaces()
{
    ScreenDC = platform::DeviceContext();
    PartsDC = platform::DeviceContext();
    PicDC = platform::DeviceContext();
}

// ---- Screen copies ----

void FixedBlitToScreen(int32_t top, int32_t left, int32_t height, int32_t width)
{
    ZolveCalc* w = FixedWindow();
    // The parameters run top, left, height, width, while RepaintRect takes left, top, width,
    // height. An empty rectangle asks for no repaint.
    if (!w || height <= 0 || width <= 0)
        return;
    w->RepaintRect(left, top, width, height);
}

void FixedRestoreRect(int32_t top, int32_t left, int32_t height, int32_t width)
{
    platform::DeviceContext* image = FixedFaceImage();
    if (!image)
        return;
    // This is right only while PressSave still holds the pixels of this very rectangle, so it must
    // run before another key is saved there.
    BitBlt(*image, left, top, width, height, ScreenDC, PressSave.X, PressSave.Y, platform::SRCCOPY);
    const int32_t* r = FaceInput.PressRect;
    // The repaint covers FaceInput.PressRect and not the arguments, so callers have to pass that
    // same rectangle, as FaceHitTest does.
    FixedBlitToScreen(r[0], r[1], r[2], r[3]);
}

void CopyFromScreenPicture(int32_t srcX, int32_t srcY, int32_t x, int32_t y, int32_t w, int32_t h)
{
    // Source comes first and x before y, unlike the top, left order of the routines above. Only
    // the image changes; nothing is repainted.
    if (platform::DeviceContext* image = FixedFaceImage())
        BitBlt(*image, x, y, w, h, ScreenDC, srcX, srcY, platform::SRCCOPY);
}

namespace {

void CopyFromParts(Point from, int32_t x, int32_t y, int32_t w, int32_t h)
{
    if (platform::DeviceContext* image = FixedFaceImage())
        BitBlt(*image, x, y, w, h, PartsDC, from.X, from.Y, platform::SRCCOPY);
}

}  // namespace

// ---- Mode-dependent parts ----

void FixedShowModeKeypad(int16_t mode)
{
    // The mode indexes the five tiles. Any other value leaves the old tile in place.
    if (mode < 0 || mode > 4)
        return;
    CopyFromParts(KeypadTiles[mode], OriginLeft(GroupLower) + KeypadArea.Left, OriginTop(GroupLower) + KeypadArea.Top,
                  TileWidth, TileHeight);
}

void FixedDrawFunctionCaptions(int16_t mode)
{
    const int16_t t4 = OriginTop(GroupRight);
    const int16_t l4 = OriginLeft(GroupRight);
    // The blank backgrounds go down first, since the new captions would otherwise be drawn over
    // the old ones.
    for (int k = 0; k < 5; ++k) {
        const GroupRect& box = FunctionBoxes[k];
        CopyFromScreenPicture(blank::FunctionBoxes[k].X, blank::FunctionBoxes[k].Y, l4 + box.Left, t4 + box.Top,
                              box.Width, box.Height);
    }
    // Each branch must supply exactly five captions, because the loop below reads indexes 0 to 4
    // without a check.
    QStringList captions;
    if (mode == 2)
        captions = {QStringLiteral("LOG"), QStringLiteral("LN"), QStringLiteral("SIN"), QStringLiteral("COS"),
                    QStringLiteral("TAN")};
    else if (mode == 4)
        captions = {QStringLiteral("12"), QStringLiteral("24"), QStringLiteral("60"), QStringLiteral("120"),
                    QStringLiteral("3600")};
    else
        captions = {QStringLiteral("NOT"), QStringLiteral("XNOR"), QStringLiteral("AND"), QStringLiteral("OR"),
                    QStringLiteral("XOR")};
    for (int k = 0; k < 5; ++k) {
        const GroupRect& box = FunctionBoxes[k];
        const bool xnor = captions[k] == u"XNOR";
        // The first two boxes use size 10 and the others 11. XNOR gets 9 and shifts of 2 and 1
        // instead of 1 and 0, which moves the whole caption one pixel but keeps its shadow
        // distance.
        const double size = k < 2 ? (xnor ? 9 : 10) : 11;
        DrawBoxCaption(l4 + box.Left, t4 + box.Top, box.Width, box.Height, captions[k], size, MinchoFont, 1,
                       0xFFFFFF, 0, xnor ? 2 : 1, xnor ? 1 : 0);
    }
    CopyFromParts(mode == 2 ? parts::StripDec : parts::StripOther, l4 + StripRect.Left, t4 + StripRect.Top,
                  StripRect.Width, StripRect.Height);
}

void FixedDrawDisplayIndicators(int16_t mode, const QString& opr, int32_t)
{
    const int32_t top = OriginTop(GroupDisplay) + OperatorBox.Top;
    const int32_t left = OriginLeft(GroupDisplay) + OperatorBox.Left;
    // In decimal mode an operator of one character, or none, fills the whole box and no mode word
    // is shown. A longer one such as AND takes the path below, with the operator in the upper part
    // and DEC under it.
    if (opr.size() < 2 && mode == 2) {
        CopyFromScreenPicture(blank::LargeOperator.X, blank::LargeOperator.Y, left, top, 33, 33);
        DrawBoxCaption(left, top, 33, 33, opr, 21, GothicFont, 1, 0xFFFFFF, 0);
        return;
    }
    CopyFromParts(parts::OperatorBack, left, top, 33, 33);
    DrawBoxCaption(left, top, 33, 16, opr, opr == u"XNOR" ? 9 : 10, MinchoFont, 0, 0xFFFFFF, 0);
    static const char* const words[5] = {"BIN", "OCT", "DEC", "HEX", "TIME"};
    // The test guards the index into words. It comes after the operator is drawn, so an unknown
    // mode still shows the operator, only without a word.
    if (mode < 0 || mode > 4)
        return;
    DrawBoxCaption(left, OriginTop(GroupDisplay) + 13, 33, 33, QString::fromLatin1(words[mode]), mode == 4 ? 9 : 10,
                   MinchoFont, 0, 0xFFFFFF, 0);
}

void FixedDrawSignKey()
{
    const int32_t top = OriginTop(GroupLower) + SignKeyRect.Top;
    const int32_t left = OriginLeft(GroupLower) + SignKeyRect.Left;
    // Only decimal mode picks a picture here: brackets when DirectInput and BarUp are both 1,
    // plus-minus otherwise. In other modes the image stays as it is and is just repainted.
    if (CalcMode == 2)
        CopyFromParts(DirectInput == 1 && BarUp == 1 ? parts::SignBrackets : parts::SignPlusMinus, left, top,
                      SignKeyRect.Width, SignKeyRect.Height);
    FixedBlitToScreen(top, left, SignKeyRect.Height, SignKeyRect.Width);
}

void FixedDrawSeparatorKey()
{
    const int32_t top = OriginTop(GroupLeft) + SeparatorRect.Top;
    const int32_t left = OriginLeft(GroupLeft) + SeparatorRect.Left;
    CopyFromScreenPicture(blank::Separator.X, blank::Separator.Y, left, top, SeparatorRect.Width, SeparatorRect.Height);
    const QString separator = TextMode == 0 ? QStringLiteral(";") : QStringLiteral(",");
    // The colours are the reverse of the function captions: black beneath, white on top.
    DrawBoxCaption(left, top, SeparatorRect.Width, SeparatorRect.Height, separator, 10, MinchoFont, 0, 0, 0xFFFFFF);
    FixedBlitToScreen(top, left, SeparatorRect.Height, SeparatorRect.Width);
}
