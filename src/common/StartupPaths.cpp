/*
 * Defines the globals shared by start-up, window switching and shut-down, and works out the
 * folders and settings files they use. Paths are built afresh on each call from the program folder
 * override and UsbProfile, so changing either redirects later reads and writes at once. The folder
 * functions return a trailing slash, which lets callers append a file name directly.
 */
#include "common/Startup.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "common/CommandLine.h"
#include "common/IniAccess.h"
#include "common/Settings.h"
#include "common/StateStore.h"
#include "common/WindowMetrics.h"
#include "platform/runtime/FileAccess.h"
#include "platform/runtime/FreshStart.h"
#include "platform/runtime/UserFolders.h"

// Globals of the start-up, the command line and the shut-down.
CalcWindow* MainForm = nullptr;
int16_t NFaceFlag = 0;
int16_t FirstActivation = 0;
int16_t StyleSwitch = 0;
CarriedGeometryRecord CarriedGeometry;

QString StartCommandLine;
QString HandOffText;
int16_t ResetSwitch = 0;
int16_t ResizeDelay = 0;
QString SkinSizeName;
int16_t NoMaxButton = 0;

// The settings file keeps indexes 0 to 29 of the find and replace histories; entries 30 to 34 last
// only for the run.
QString FindHistory[35];
QString ReplaceHistory[35];
QString ValCarry[35];
QString FavoriteCarry[35];
QString BackUpRing[6][6];
NormalGeometryRecord NormalGeometry;
int16_t FocusBox = 0;
int16_t EditTarget = 0;

int16_t TwipsPerPixelX = 15;
int16_t TwipsPerPixelY = 15;

// A fresh start puts these back as the program starts with them.
static const platform::FreshStart fresh(MainForm, NFaceFlag, FirstActivation, StyleSwitch,
    CarriedGeometry, StartCommandLine, HandOffText, ResetSwitch, ResizeDelay, SkinSizeName,
    NoMaxButton, FindHistory, ReplaceHistory, ValCarry, FavoriteCarry, BackUpRing, NormalGeometry,
    FocusBox, EditTarget, TwipsPerPixelX, TwipsPerPixelY);

namespace {

const QString kSettingsName = QStringLiteral("Zolvecal.ini");

// An empty folder comes back as "/", the file system root.
QString WithSlash(QString folder)
{
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}

// A function-local static is built on first use, so code run during static initialisation can
// already call this.
QString& ProgramFolderOverride()
{
    static QString folder;
    return folder;
}

// A fresh start puts the folder back as the program starts with it.
const platform::FreshStart freshFolder(ProgramFolderOverride());

}  // namespace

QString ProgramFolder()
{
    const QString& chosen = ProgramFolderOverride();
    return WithSlash(chosen.isEmpty() ? QCoreApplication::applicationDirPath() : chosen);
}

void SetProgramFolder(const QString& folder)
{
    // Stored as given; ProgramFolder adds any missing slash when it reads it.
    ProgramFolderOverride() = folder;
}

QString UserDataFolder()
{
    return WithSlash(platform::DataHome()) + QStringLiteral("ZolveCal/");
}

QString ActiveDataFolder()
{
    return UsbProfile != 0 ? ProgramFolder() : UserDataFolder();
}

QString ActiveSettingsFile()
{
    return ActiveDataFolder() + kSettingsName;
}

QString ProgramSettingsFile()
{
    return ProgramFolder() + kSettingsName;
}

void WriteProgramFolderUsbProfile(int16_t value)
{
    const QString file = ProgramSettingsFile();
    if (value == 0 && platform::IsSetAside(file))
        return;
    WriteIniValue(QStringLiteral("ENVIRONMENT"), QStringLiteral("UsbProfile"), file, value);
}

bool FileExists(const QString& path)
{
    const QFileInfo info(path);
    const QString name = info.fileName();
    auto isPlain = [](const QFileInfo& f) {
        return f.isFile() && !f.isHidden() && !f.fileName().startsWith(u'.');
    };
    // A path ending in "/" has no file name.
    if (name.isEmpty())
        return false;
    if (!name.contains(u'*') && !name.contains(u'?'))
        return isPlain(info);
    // Only the last path part is a pattern, matched without regard to case: "q*.dat" also finds
    // "Q1.DAT". Hidden matches are listed too, but isPlain drops them.
    const auto matches = info.dir().entryInfoList({name}, QDir::Files | QDir::Hidden);
    for (const QFileInfo& f : matches) {
        if (isPlain(f))
            return true;
    }
    return false;
}
