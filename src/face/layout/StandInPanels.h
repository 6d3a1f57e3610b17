#pragma once
// Until the panel and keypad layouts and the skins are built, the face is filled by stand-ins:
// each panel's keys in a plain grid of its frame, every record filled from its key's Tag with the
// colour groups of the button style, styles 5 to 7 and every portrait window laid out like
// landscape style 1. InstallFaceLayoutServices installs them; the real layouts and skins
// replace them by installing their own routines afterwards.
void InstallStandInPanels();
