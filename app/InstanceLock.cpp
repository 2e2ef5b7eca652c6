#include "app/InstanceLock.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSet>
#include <QSysInfo>

InstanceLock::InstanceLock(const QString& directory)
    : m_path(QFileInfo(directory + u'/' + QLatin1String(kFileName)).absoluteFilePath())
    , m_lock(m_path)
{
    // The lock is held for as long as the program runs, hours or days: its
    // age says nothing. Only a holder that no longer runs makes it stale.
    m_lock.setStaleLockTime(0);
}

namespace {
// The lock files this process holds: a lock file naming this process is
// one of them, or a leftover of an earlier process that had its number.
QSet<QString>& heldHere()
{
    static QSet<QString> held;
    return held;
}
} // namespace

InstanceLock::~InstanceLock()
{
    if (m_held)
        heldHere().remove(m_path);
}

InstanceLock::Result InstanceLock::acquire()
{
    if (!m_lock.tryLock(0)) {
        if (m_lock.error() != QLockFile::LockFailedError)
            return Result::Unavailable;
        // The holder's process number is checked against the running
        // processes; a leftover naming this very process looks alive. (The
        // host is compared ignoring case: on Windows the lock file names
        // the computer in capitals, the host name is in small letters.)
        qint64 pid = 0;
        QString host, application;
        if (!heldHere().contains(m_path) && m_lock.getLockInfo(&pid, &host, &application)
            && pid == QCoreApplication::applicationPid()
            && host.compare(QSysInfo::machineHostName(), Qt::CaseInsensitive) == 0)
            m_lock.removeStaleLockFile();
        if (!m_lock.tryLock(0))
            return m_lock.error() == QLockFile::LockFailedError ? Result::HeldByAnother : Result::Unavailable;
    }
    m_held = true;
    heldHere().insert(m_path);
    return Result::Acquired;
}
