// TEMPORARY until the layout engine lands.
#include "common/Startup.h"
#include "common/CalcWindow.h"
#include "face/layout/StyleLayouts.h"

void ApplyStyleVisibility(PanelKeyArray&, int16_t) {}
void RepaintBars(FaceButton&, PanelKeyArray&) {}
bool WindowIsPortrait() { return MainForm && MainForm->Height() > MainForm->Width(); }
