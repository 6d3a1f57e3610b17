/*
 * Connects the window-style layouts to the face's hooks, then has InstallFaceLayouts add the rest.
 */
#include "face/layout/InstallFaceLayoutServices.h"

#include "common/services/FaceServices.h"
#include "face/engine/FaceButton.h"
#include "face/engine/PanelServices.h"
#include "face/layout/InstallFaceLayouts.h"
#include "face/layout/StyleLayouts.h"

void InstallFaceLayoutServices()
{
    FacePanelServices& h = FacePanelHooks();
    h.LayoutFaceStyle = [](FaceButton& frame, PanelKeyArray& cells) { LayoutFaceStyle(frame, cells); };
    h.RepaintBars = [](FaceButton& frame, PanelKeyArray& cells) { RepaintBars(frame, cells); };
    // This hook takes no arguments, so the lambda supplies the bar's panel and keys from the
    // global arrays at each call.
    FaceHooks().LayoutFaceStyle = [] {
        LayoutFaceStyle(PanelBack[FacePanels::Bar], PanelKeys[FacePanels::Bar]);
    };
    // The panel, keypad and remaining window-style layouts.
    InstallFaceLayouts();
}
