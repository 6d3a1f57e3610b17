/*
 * Lets the user choose the wave file for the entry of SoundFiles that SoundSlot names, so
 * SoundSlot must be set before the window is activated. The text box holds the choice:
 * Form_Activate fills it, a click in the file list or typing changes it, and both the trial and OK
 * read it there. The lists are chained from drive to folder to files, each handler passing its
 * path on to the next control. SoundFiles itself changes only in CmdOK_Click.
 */
#include "companion/dialogs/Sound.h"

#include "companion/core/CompanionSettings.h"
#include "companion/dialogs/DialogPlacement.h"
#include "companion/dialogs/Env.h"
#include "companion/windows/ZolveCalc.h"
#include "platform/runtime/FreshStart.h"
#include "platform/sound/Sound.h"
#include "platform/ui/KeyCodes.h"

namespace companion {

int16_t SoundSlot = 0;

// A fresh start puts it back as the program starts with it.
static const platform::FreshStart fresh(SoundSlot);
platform::FormRef<Sound> SoundForm;

namespace {

const QString kPattern = QStringLiteral("*.wav");
constexpr double kMinWidth = 3200;
constexpr double kMinHeight = 2300;

}  // namespace

QString FolderOfPath(const QString& path)
{
    // The 1-based position serves directly as a length that includes the slash: in "/snd/a.wav"
    // the last "/" is at 5, which gives "/snd/".
    const int last = LastInStr(path, QStringLiteral("/"));
    return last == 0 ? path : path.left(last);
}

int LastInStr(const QString& text, const QString& sought)
{
    // An empty text would match at every position, so it is ruled out before the search.
    if (sought.isEmpty())
        return 0;
    int found = 0;
    // Each search starts one character after the last match, so overlapping matches count: "aa" in
    // "aaa" gives 2.
    for (qsizetype at = text.indexOf(sought); at >= 0; at = text.indexOf(sought, at + 1))
        found = int(at) + 1;
    return found;
}

Sound::Sound() : Form(QStringLiteral("Sound"))
{
    SetCaption(QStringLiteral("サウンド"));
    SetBorderStyle(platform::BorderSizableToolWindow);
    SetShowInTaskbar(false);
    SetFontName(QStringLiteral("ＭＳ 明朝"));
    SetFontSize(9);
    StatusBarSound.SetCaption(QString());
    StatusBarSound.Move(0, 0, 5400, 3300);
    CmdOK.SetCaption(QStringLiteral("&OK"));
    CmdOK.Move(120, 120, 915, 345);
    CmdCancel.SetCaption(QStringLiteral("ｷｬﾝｾﾙ"));
    CmdCancel.Move(1095, 120, 915, 345);
    DriveSound.Move(120, 585, 2250, 330);
    DirSound.Move(120, 990, 2250, 1700);
    FileSound.Move(2490, 585, 2900, 2100);
    TextSoundFile.Move(120, 2790, 4000, 330);
    CmdTest.SetCaption(QStringLiteral("ﾃｽﾄ"));
    CmdTest.Move(4240, 2790, 1100, 345);
    FileSound.SetPattern(kPattern);
    UseDialogFont(*this);

    Load.Bind(this, &Sound::Form_Load);
    Activate.Bind(this, &Sound::Form_Activate);
    Resize.Bind(this, &Sound::Form_Resize);
    QueryUnload.Bind(this, &Sound::Form_QueryUnload);
    DriveSound.Change.Bind(this, &Sound::DriveSound_Change);
    DirSound.Change.Bind(this, &Sound::DirSound_Change);
    FileSound.Click.Bind(this, &Sound::FileSound_Click);
    FileSound.DblClick.Bind(this, &Sound::FileSound_DblClick);
    TextSoundFile.KeyDown.Bind(this, &Sound::TextSoundFile_KeyDown);
    CmdTest.Click.Bind(this, &Sound::CmdTest_Click);
    CmdOK.Click.Bind(this, &Sound::CmdOK_Click);
    CmdCancel.Click.Bind(this, &Sound::CmdCancel_Click);
}

void Sound::Form_Load()
{
    LoadKeptSize(*this);
    platform::Form* owner = EnvForm.Loaded();
    if (owner == nullptr)
        owner = MainWindow();
    if (owner != nullptr)
        PlaceDialog(*owner, *this);
}

void Sound::Form_Activate()
{
    // The stored path, with the lists moved to its folder; what was typed and not confirmed is
    // replaced.
    const QString path = SoundSlot >= 0 && SoundSlot <= 2 ? SoundFiles[SoundSlot] : QString();
    TextSoundFile.SetText(path);
    // The drive goes first, since its Change handler sends the folder list to the drive's path and
    // would undo a folder set earlier. SetPath is tried only when the drive was accepted.
    if (!DriveSound.SetDrive(path) || !DirSound.SetPath(FolderOfPath(path)))
        FileSound.SetPattern(kPattern);
}

void Sound::Form_Resize()
{
    if (!KeepMinimumSize(*this, kMinWidth, kMinHeight))
        return;
    const double sw = ScaleWidth();
    const double sh = ScaleHeight();
    const int32_t w = int32_t(sw);
    // The bottom row is placed first because both lists are stretched down to the top of the text
    // box.
    TextSoundFile.SetTop(sh - TextSoundFile.Height() - 208);
    CmdTest.SetTop(sh - CmdTest.Height() - 208);
    DirSound.SetHeight(std::max(0.0, TextSoundFile.Top() - DirSound.Top() - 60));
    FileSound.SetHeight(std::max(0.0, TextSoundFile.Top() - FileSound.Top() - 60));
    // Whole-number division comes before the multiplication, so widths move in steps: w = 5400
    // gives 675 * 6 = 4050 here and 450 * 5 = 2250 for the folder list. The test button and file
    // list take what is left to their right.
    TextSoundFile.SetWidth((w / 8) * 6);
    CmdTest.SetLeft(TextSoundFile.Left() + TextSoundFile.Width() + 122);
    CmdTest.SetWidth(std::max(0.0, sw - CmdTest.Left() - 80));
    DirSound.SetWidth((w / 12) * 5);
    DriveSound.SetWidth((w / 12) * 5);
    FileSound.SetLeft(DirSound.Left() + DirSound.Width() + 122);
    FileSound.SetWidth(std::max(0.0, sw - FileSound.Left() - 80));
    StatusBarSound.SetHeight(CmdTest.Top() + CmdTest.Height() + 190);
    StatusBarSound.SetWidth(CmdTest.Left() + CmdTest.Width() + 60);
}

void Sound::Form_QueryUnload(int16_t&, int16_t) { SaveKeptSize(*this); }

void Sound::DriveSound_Change() { DirSound.SetPath(DriveSound.Drive()); }

void Sound::DirSound_Change()
{
    FileSound.SetPath(DirSound.Path());
    FileSound.SetPattern(kPattern);
}

void Sound::FileSound_Click()
{
    const QString name = FileSound.FileName();
    if (name.isEmpty())
        return;
    QString folder = FileSound.Path();
    // A root folder already ends in "/": "/" and "a.wav" give "/a.wav", while "/snd" needs the
    // slash added.
    if (!folder.endsWith(u'/'))
        folder += u'/';
    TextSoundFile.SetText(folder + name);
}

// Plays what the text box holds, so it relies on FileSound_Click having put the chosen file there.
void Sound::FileSound_DblClick() { TrialPlay(); }

void Sound::TextSoundFile_KeyDown(int16_t& KeyCode, int16_t)
{
    if (KeyCode == platform::Vk::Return)
        TrialPlay();
}

void Sound::CmdTest_Click() { TrialPlay(); }

void Sound::TrialPlay()
{
    using namespace platform::sound;
    // SND_ASYNC returns while the sound plays, so the window stays usable; SND_NODEFAULT keeps a
    // file that cannot be found silent instead of playing the system's default sound.
    PlaySound(TextSoundFile.Text(), SND_ASYNC | SND_NODEFAULT);
}

void Sound::CmdOK_Click()
{
    // The range check guards the array index; with any other slot OK just closes the window.
    if (SoundSlot >= 0 && SoundSlot <= 2)
        SoundFiles[SoundSlot] = TextSoundFile.Text();
    platform::Unload(*this);
}

void Sound::CmdCancel_Click() { platform::Unload(*this); }

}  // namespace companion
