#include <gtest/gtest.h>

#include <QByteArray>
#include <QScopeGuard>
#include <QString>

#include <optional>
#include <unistd.h>
#include <vector>

#include "platform/runtime/UserFolders.h"

using namespace platform;

// The data home and the cache home are the folders their variables name where that is an absolute
// path; unset, empty or relative, the home folder's own.
TEST(UserFolders, AnAbsoluteVariableNamesTheFolderElseTheHomesOwn)
{
    const char* const names[] = {"HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"};
    std::vector<std::optional<QByteArray>> saved;
    for (const char* name : names)
        saved.push_back(qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt);
    const auto restore = qScopeGuard([&] {
        for (size_t i = 0; i < saved.size(); ++i)
            saved[i] ? qputenv(names[i], *saved[i]) : qunsetenv(names[i]);
    });
    qputenv("HOME", "/home/someone");
    const struct Case {
        const char* value;  // nullptr: unset
        const char* data;
        const char* cache;
    } cases[] = {
        {"/srv/folder", "/srv/folder", "/srv/folder"},
        {nullptr, "/home/someone/.local/share", "/home/someone/.cache"},
        {"", "/home/someone/.local/share", "/home/someone/.cache"},
        {"relative/folder", "/home/someone/.local/share", "/home/someone/.cache"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "(unset)");
        for (const char* name : {"XDG_DATA_HOME", "XDG_CACHE_HOME"})
            c.value ? qputenv(name, c.value) : qunsetenv(name);
        EXPECT_EQ(DataHome(), QString::fromLatin1(c.data));
        EXPECT_EQ(CacheHome(), QString::fromLatin1(c.cache));
    }
}

// The user's own entries and root's are his; any other user's are not.
TEST(UserFolders, TheUsersOwnAndRootsAreHis)
{
    EXPECT_TRUE(UsersOrRoots(::geteuid()));
    EXPECT_TRUE(UsersOrRoots(0));
    EXPECT_FALSE(UsersOrRoots(::geteuid() + 4242));
}
