#pragma once
// The window-style layouts of styles 5 to 7 in landscape and the portrait layouts of all seven
// styles. Each takes the face frame's PanelBack record and the 29 bar cells' records; a
// landscape layout hands over to its portrait layout when the main window is taller than wide.
#include "face/engine/FaceButton.h"

void LayoutStyle5(FaceButton& face, PanelKeyArray& cells);
void LayoutStyle6(FaceButton& face, PanelKeyArray& cells);
void LayoutStyle7(FaceButton& face, PanelKeyArray& cells);
void LayoutStyle1Portrait(FaceButton& face, PanelKeyArray& cells);
void LayoutStyle2Portrait(FaceButton& face, PanelKeyArray& cells);
void LayoutStyle3Portrait(FaceButton& face, PanelKeyArray& cells);
void LayoutStyle4Portrait(FaceButton& face, PanelKeyArray& cells);
void LayoutStyle5Portrait(FaceButton& face, PanelKeyArray& cells);
void LayoutStyle6Portrait(FaceButton& face, PanelKeyArray& cells);
void LayoutStyle7Portrait(FaceButton& face, PanelKeyArray& cells);
