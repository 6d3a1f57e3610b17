#pragma once
// Installs the window-style, panel and keypad layouts into the face's services; the skins are
// installed after it.
void InstallFaceLayoutServices();
