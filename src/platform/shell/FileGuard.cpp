#include "platform/shell/FileGuard.h"

#include "platform/runtime/FileAccess.h"

namespace platform::shell {

void LeaveFileAsItIsAndTell(const QString& path, FileNotice notice, const QString& caption)
{
    if (MarkFileLeftAsItIs(path))
        TellFileLeftAsItIs(path, notice, caption);
}

bool GuardUnreadableFile(const QString& path, FileNotice notice, const QString& caption)
{
    if (IsFileLeftAsItIs(path))
        return true;
    if (ProbeFile(path) != FileState::Refused)
        return false;
    LeaveFileAsItIsAndTell(path, notice, caption);
    return true;
}

}  // namespace platform::shell
