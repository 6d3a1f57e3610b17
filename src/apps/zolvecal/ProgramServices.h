#pragma once
// The wiring of the formula calculator: every subsystem's services installed into the hooks
// through which the others reach it, in the order the program needs (a later installer replaces
// hooks an earlier one set: the real face layouts replace the stand-in panels, the skins the
// stand-in fillers). The program calls it once before Main; the window tests, the fixed-face
// renderer and the face benchmark call it too, so that they run on the program's own wiring.
void InstallProgramServices();
