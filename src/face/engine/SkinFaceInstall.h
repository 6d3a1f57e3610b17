#pragma once
// Puts the skinned face's key road, drops and panel toggles into the face hooks that the window
// and the keypad engine call.
void InstallSkinFaceServices();
