#pragma once
// Playing a sound file the way the program's sound call did: at once and in the background, or
// to its end before the call returns; a new sound may stop the one playing or be dropped while
// one plays; and when the file cannot be played nothing is heard (there is no default sound).
//
// Only sound files of the user's own are played, and only when they are plainly what they claim
// to be: an existing regular local file (no device or pipe) whose name ends in ".wav", at most
// MaxSoundFileBytes long and starting with a RIFF/WAVE header. Anything else plays nothing.
//
// In an unattended session (tests, continuous integration; see platform::shell::answers) nothing
// is played: each sound that would play is only written to the played log.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

#include "platform/runtime/TextFile.h"

namespace platform::sound {

// Flags of PlaySound, with their values from the system call.
enum SoundFlag : int32_t {
    SND_SYNC = 0x0000,       // play to the end, then return
    SND_ASYNC = 0x0001,      // return at once, the sound plays on
    SND_NODEFAULT = 0x0002,  // no default sound when the file cannot be played
    SND_NOSTOP = 0x0010,     // while a sound plays, drop this one instead of stopping it
};

inline constexpr qint64 MaxSoundFileBytes = platform::MaxReadFileBytes;
// The longest a sound played to its end may hold the program up.
inline constexpr int MaxSyncPlayMs = 10000;

// True when the path names a sound file that may be played (see above).
bool IsPlayableSoundFile(const QString& path);

// Plays the sound file. False when nothing was started: the file may not be played, or
// SND_NOSTOP was given while a sound still plays.
bool PlaySound(const QString& path, int32_t flags);

// True while a sound started by PlaySound still plays.
bool SoundPlaying();

// The sounds an unattended session would have played, in order.
struct PlayedSound {
    QString Path;
    int32_t Flags = 0;
};
const std::vector<PlayedSound>& PlayedLog();
void ClearPlayedLog();
// For tests: makes SoundPlaying() report a sound that still plays (the unattended session plays
// none), so that the SND_NOSTOP rule can be checked.
void SetSimulatedPlaying(bool playing);

}  // namespace platform::sound
