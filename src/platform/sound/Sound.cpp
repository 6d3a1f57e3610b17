#include "platform/sound/Sound.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QSoundEffect>
#include <QTimer>
#include <QUrl>
#include <map>
#include <memory>

#include "platform/runtime/ApplicationEnd.h"
#include "platform/runtime/FileAccess.h"
#include "platform/runtime/FreshStart.h"
#include "platform/shell/Dialogs.h"

namespace platform::sound {

namespace {

std::vector<PlayedSound>& Log()
{
    static std::vector<PlayedSound> log;
    return log;
}

bool g_simulatedPlaying = false;

// A fresh start (tests) empties the log and plays for real again.
const FreshStart freshLog(Log(), g_simulatedPlaying);

// One effect per file, kept for the run so that a sound played again starts at once; the effects
// end with the application object, not in an exit handler.
std::map<QString, std::unique_ptr<QSoundEffect>>& Effects()
{
    // Kept across fresh starts: the effects hold their files' sounds, and nothing of a test.
    static platform::KeptForRun<std::map<QString, std::unique_ptr<QSoundEffect>>> effects;
    return effects.Get();
}

bool HasWaveHeader(const QString& path)
{
    // The user chose the sound: it is read whoever owns it, through any link.
    const std::optional<QByteArray> head =
        platform::ReadFileBytes(path, MaxSoundFileBytes, nullptr, 12, platform::FileOwners::Any);
    return head && head->size() == 12 && head->startsWith("RIFF") && head->mid(8, 4) == "WAVE";
}

}  // namespace

bool IsPlayableSoundFile(const QString& path)
{
    if (path.trimmed().isEmpty() || !path.endsWith(QStringLiteral(".wav"), Qt::CaseInsensitive))
        return false;
    const QFileInfo info(path);
    if (!info.isAbsolute() && !info.exists())
        return false;
    // Only a regular file (a link counts as what it points to) of sane size: the read check of
    // every read refuses a pipe or a device, which could block or have effects of its own.
    return HasWaveHeader(info.absoluteFilePath());
}

bool SoundPlaying()
{
    if (g_simulatedPlaying)
        return true;
    for (const auto& [path, effect] : Effects())
        if (effect->isPlaying())
            return true;
    return false;
}

bool PlaySound(const QString& path, int32_t flags)
{
    if (!IsPlayableSoundFile(path))
        return false;
    if ((flags & SND_NOSTOP) && SoundPlaying())
        return false;
    const QString file = QFileInfo(path).absoluteFilePath();
    if (shell::answers::Unattended() || !QCoreApplication::instance()) {
        Log().push_back({file, flags});
        return true;
    }
    // A new sound takes the place of the one playing.
    for (const auto& [other, effect] : Effects())
        if (effect->isPlaying())
            effect->stop();
    auto& effect = Effects()[file];
    if (!effect) {
        effect = std::make_unique<QSoundEffect>();
        effect->setSource(QUrl::fromLocalFile(file));
    }
    effect->play();
    if (flags & SND_ASYNC)
        return true;
    // To the end: the events go on while the sound plays, for at most MaxSyncPlayMs.
    QEventLoop loop;
    QTimer timeout;
    timeout.setSingleShot(true);
    QObject::connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
    QSoundEffect* playing = effect.get();
    QObject::connect(playing, &QSoundEffect::playingChanged, &loop, [&loop, playing] {
        if (!playing->isPlaying())
            loop.quit();
    });
    QObject::connect(playing, &QSoundEffect::statusChanged, &loop, [&loop, playing] {
        if (playing->status() == QSoundEffect::Error)
            loop.quit();
    });
    timeout.start(MaxSyncPlayMs);
    if (playing->status() != QSoundEffect::Error)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    return true;
}

const std::vector<PlayedSound>& PlayedLog() { return Log(); }
void ClearPlayedLog() { Log().clear(); }
void SetSimulatedPlaying(bool playing) { g_simulatedPlaying = playing; }

}  // namespace platform::sound
