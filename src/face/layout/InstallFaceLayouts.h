#pragma once
// Installs the panel and keypad layouts and the window-style layouts of styles 5 to 7 and of
// portrait into the face engine's panel services. Runs after the face engine's own installation.
void InstallFaceLayouts();
