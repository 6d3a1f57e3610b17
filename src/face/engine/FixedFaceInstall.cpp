// Puts the fixed face's routines into the face hooks that the main windows and the keypad engine
// call.
#include "common/Startup.h"
#include "common/services/FaceServices.h"
#include "face/engine/EditorArea.h"
#include "face/engine/FaceDispatch.h"
#include "face/engine/FixedFace.h"
#include "face/engine/PanelServices.h"

void InstallFixedFaceServices()
{
    InstallFaceDispatch();
    InstallEditorArea();
    // The fixed face's branches of the routines that serve both faces.
    FixedFaceHooks().ShowModeKeypad = [](int16_t mode) { FixedShowModeKeypad(mode); };
    FixedFaceHooks().ApplySkin = [](int16_t skin) { FixedApplySkin(skin); };
    FaceServices& h = FaceHooks();
    h.BlitToScreen = [](int32_t top, int32_t left, int32_t height, int32_t width) {
        FixedBlitToScreen(top, left, height, width);
    };
    h.CopyFromScreenDC = [](int32_t srcX, int32_t srcY, int32_t dstX, int32_t dstY, int32_t width, int32_t height) {
        CopyFromScreenPicture(srcX, srcY, dstX, dstY, width, height);
    };
    h.CreateFixedFaceSurfaces = [] { CreateFixedFaceSurfaces(); };
    h.ReleaseFixedFaceSurfaces = [] { ReleaseFixedFaceSurfaces(); };
    h.RestorePressedRect = [] {
        const int32_t* r = FaceInput.PressRect;
        FixedRestoreRect(r[0], r[1], r[2], r[3]);
    };
    h.PressedFrameAtRect = [] {
        const int32_t* r = FaceInput.PressRect;
        PressedFrame(r[0], r[1], r[2], r[3]);
    };
    h.FaceHitTest = [](int16_t code) {
        if (NFaceFlag == 0)
            FaceHitTest(code);
    };
    // The keyboard's key animation runs the key tests by name with a command code.
    h.HitTest = [](const QString& test, int16_t code) {
        static const struct {
            const char* Name;
            void (*Test)(int16_t);
        } tests[] = {
            {"HitDisplayPanel", HitDisplayPanel}, {"HitMemoryPanel", HitMemoryPanel}, {"HitPanelBar", HitPanelBar},
            {"HitLeftPanel", HitLeftPanel},       {"HitRightPanel", HitRightPanel},   {"HitBinKeypad", HitBinKeypad},
            {"HitOctKeypad", HitOctKeypad},       {"HitDecKeypad", HitDecKeypad},     {"HitHexKeypad", HitHexKeypad},
            {"HitTimeKeypad", HitTimeKeypad},
        };
        for (const auto& t : tests)
            if (test == QLatin1String(t.Name)) {
                t.Test(code);
                return;
            }
    };
}
