#pragma once
// Every entry of a folder, of any kind and hidden ones too (a temporary file a write left behind
// shows), sorted by name.
#include <QDir>
#include <QStringList>

inline QStringList FolderEntries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}
