#pragma once
// Installs the face engine's routines into the face services that the main windows and the
// keypad engine call.
void InstallFaceServices();
