#pragma once
// Makes a file's permission bits bind the test also when it runs as the super-user: while a
// PermissionsBind lives, the calling thread works without the capabilities that let the
// super-user read and write any file, so a file of mode 000 cannot be read. The capabilities are
// taken back when it ends. File access of the tests happens on the thread that made it.
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QFile>

class PermissionsBind {
public:
    PermissionsBind()
    {
        header_.version = _LINUX_CAPABILITY_VERSION_3;
        header_.pid = 0;
        if (syscall(SYS_capget, &header_, saved_) != 0) return;
        __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
        for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH})
            lowered[cap / 32].effective &= ~(1u << (cap % 32));
        lowered_ = syscall(SYS_capset, &header_, lowered) == 0;
    }
    ~PermissionsBind()
    {
        if (lowered_) syscall(SYS_capset, &header_, saved_);
    }
    PermissionsBind(const PermissionsBind&) = delete;
    PermissionsBind& operator=(const PermissionsBind&) = delete;

    // Whether a file of mode 000 in the folder now refuses to be read (it does for anyone but a
    // super-user that could not give up those capabilities).
    static bool Hold(const QString& folder)
    {
        const QString probe = folder + QStringLiteral("/.permission-probe");
        {
            QFile f(probe);
            if (!f.open(QIODevice::WriteOnly)) return false;
        }
        QFile::setPermissions(probe, QFileDevice::Permissions());
        QFile f(probe);
        const bool refused = !f.open(QIODevice::ReadOnly);
        QFile::setPermissions(probe, QFile::ReadOwner | QFile::WriteOwner);
        QFile::remove(probe);
        return refused;
    }

private:
    __user_cap_header_struct header_{};
    __user_cap_data_struct saved_[2]{};
    bool lowered_ = false;
};
