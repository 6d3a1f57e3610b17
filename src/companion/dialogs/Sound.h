#pragma once
// The sound chooser "サウンド": picks the ".wav" file of one of the companion's three event
// sounds (start, key, end) by walking drives, folders and the folder's ".wav" files, or by
// typing a path; the file can be tried out, and OK puts it in place of that event's sound.
#include <QString>
#include <cstdint>

#include "platform/ui/Buttons.h"
#include "platform/ui/FileLists.h"
#include "platform/ui/Form.h"
#include "platform/ui/Frame.h"
#include "platform/ui/TextBox.h"

namespace companion {

// Which sound the chooser edits: 0 the start sound, 1 the key sound, 2 the end sound.
extern int16_t SoundSlot;

// The part of the path up to and including its last "/"; the whole path when it holds none.
QString FolderOfPath(const QString& path);
// The 1-based position of the last occurrence of `sought` in `text`, 0 when there is none.
int LastInStr(const QString& text, const QString& sought);

class Sound : public platform::Form {
public:
    Sound();

    // The framed background, behind every other control.
    platform::Frame StatusBarSound{this, QStringLiteral("StatusBarSound")};
    platform::CommandButton CmdOK{this, QStringLiteral("CmdOK")};
    platform::CommandButton CmdCancel{this, QStringLiteral("CmdCancel")};
    platform::DriveListBox DriveSound{this, QStringLiteral("DriveSound")};
    platform::DirListBox DirSound{this, QStringLiteral("DirSound")};
    platform::FileListBox FileSound{this, QStringLiteral("FileSound")};
    platform::TextBox TextSoundFile{this, QStringLiteral("TextSoundFile")};
    platform::CommandButton CmdTest{this, QStringLiteral("CmdTest")};

    void Form_Load();
    void Form_Activate();
    void Form_Resize();
    void Form_QueryUnload(int16_t& Cancel, int16_t UnloadMode);
    void DriveSound_Change();
    void DirSound_Change();
    void FileSound_Click();
    void FileSound_DblClick();
    void TextSoundFile_KeyDown(int16_t& KeyCode, int16_t Shift);
    void CmdTest_Click();
    void CmdOK_Click();
    void CmdCancel_Click();

private:
    void TrialPlay();
};

extern platform::FormRef<Sound> SoundForm;

}  // namespace companion
