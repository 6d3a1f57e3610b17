#pragma once
// Face redraws that the editors ask for after a formula box took the focus or was calculated.
#include <QString>

// The angle keys are drawn as not live; on the fixed face their area is copied to the screen.
void DimAngleKeys();
// Shows the operator item of the display (a symbol, or "" for none); on the fixed face its cell
// is copied to the screen.
void ShowOperatorItem(const QString& symbol);
