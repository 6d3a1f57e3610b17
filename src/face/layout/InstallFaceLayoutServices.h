#pragma once
// Installs the window-style layouts into the face's services (and, until the panel layouts and
// skins are installed after it, the stand-in panels of StandInPanels.h).
void InstallFaceLayoutServices();
