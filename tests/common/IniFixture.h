#pragma once
// Test helpers: temporary program and per-user folders, and a settings file read back as its
// ordered list of "[SECTION] key=value" entries for comparison with a fixture.
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include "common/Startup.h"
#include "platform/runtime/TextFile.h"

#include <ostream>
#include "support/QStringPrinting.h"

// A temporary program folder and a temporary XDG_DATA_HOME for one test.
struct TempFolders {
    QTemporaryDir program;
    QTemporaryDir data;
    TempFolders()
    {
        SetProgramFolder(program.path());
        qputenv("XDG_DATA_HOME", data.path().toUtf8());
        QDir().mkpath(UserFolder());
    }
    ~TempFolders() { SetProgramFolder(QString()); }
    QString ProgramIni() const { return program.path() + QStringLiteral("/Zolvecal.ini"); }
    QString UserFolder() const { return data.path() + QStringLiteral("/ZolveCal/"); }
    QString UserIni() const { return UserFolder() + QStringLiteral("Zolvecal.ini"); }
};

inline void WriteText(const QString& path, const QString& text)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(text.toUtf8());
}

inline QByteArray ReadBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline QString ReadText(const QString& path)
{
    return QString::fromUtf8(ReadBytes(path));
}

// "[SECTION] key=value" for every key line of an INI text, in file order.
inline QStringList IniEntries(const QString& text)
{
    QStringList entries;
    QString section;
    for (QString line : text.split(u'\n')) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(u';'))
            continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            section = line;
            continue;
        }
        entries << section + u' ' + line;
    }
    return entries;
}

// The entries of a settings file, read in whatever encoding it is in.
inline QStringList IniFileEntries(const QString& path)
{
    return IniEntries(platform::DecodeFileText(ReadBytes(path)));
}

inline QString FixturePath(const char* name)
{
    return QStringLiteral(ZOLVE_TEST_DATA "/") + QString::fromUtf8(name);
}
