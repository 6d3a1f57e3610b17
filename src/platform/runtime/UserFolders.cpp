#include "platform/runtime/UserFolders.h"

#include <QDir>

#include <unistd.h>

namespace platform {
namespace {

// The folder the variable names where it is an absolute path, else `inHome` in the home folder.
QString BaseFolder(const char* variable, const QString& inHome)
{
    const QString base = qEnvironmentVariable(variable);
    if (!base.isEmpty() && QDir::isAbsolutePath(base)) return base;
    return QDir::homePath() + inHome;
}

}  // namespace

QString DataHome()
{
    return BaseFolder("XDG_DATA_HOME", QStringLiteral("/.local/share"));
}

QString CacheHome()
{
    return BaseFolder("XDG_CACHE_HOME", QStringLiteral("/.cache"));
}

bool UsersOrRoots(uid_t owner)
{
    return owner == ::geteuid() || owner == 0;
}

}  // namespace platform
