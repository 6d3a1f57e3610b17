#pragma once
// Until the skins are built, the face's records are filled by a stand-in: every record from its
// key's Tag with the colour groups of the button style. InstallFaceLayoutServices installs it;
// the skins replace it by installing their own routines afterwards.
void InstallStandInPanels();
