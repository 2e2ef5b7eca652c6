#pragma once
// One running copy of the program per data directory. Two copies would
// write set.ini and the log at the same time and lose each other's writes,
// so the second one stops before it touches anything. The lock is a file in
// the data directory that names the process holding it; a copy that crashed
// leaves it behind, and the next start finds that process gone and takes
// the lock over; also when the next start happens to get the crashed
// copy's process number.
#include <QLockFile>
#include <QString>

class InstanceLock {
public:
    // directory: the data directory (set.ini, syslog/).
    explicit InstanceLock(const QString& directory);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    enum class Result {
        Acquired, // this copy runs
        HeldByAnother, // another running copy holds the lock
        Unavailable, // no lock could be made (e.g. a read-only directory);
                     // the program runs without it rather than not at all
    };
    Result acquire();

    static constexpr const char* kFileName = "quillmark.lock";

private:
    QString m_path;
    QLockFile m_lock;
    bool m_held = false;
};
