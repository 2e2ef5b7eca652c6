#include "app/AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace apppaths {
namespace {

bool isWritableDirectory(const QString& directory)
{
    // A real probe: permission bits alone do not tell on every platform.
    QTemporaryFile probe(directory + QStringLiteral("/.quillmark-write-probe-XXXXXX"));
    return probe.open();
}

// An installed program: on Windows, one under Program Files. Only an
// administrator may write there, and Windows may redirect such writes to a
// hidden per-user copy; a program run elevated once would otherwise keep
// its settings where the clerk's normal runs cannot write them.
bool isInstalledDirectory(const QString& directory)
{
#ifdef Q_OS_WIN
    const QString dir = QDir::cleanPath(QDir::fromNativeSeparators(directory)) + u'/';
    for (const char* variable : {"ProgramW6432", "ProgramFiles", "ProgramFiles(x86)"}) {
        const QString root = qEnvironmentVariable(variable);
        if (!root.isEmpty()
            && dir.startsWith(QDir::cleanPath(QDir::fromNativeSeparators(root)) + u'/', Qt::CaseInsensitive))
            return true;
    }
#else
    Q_UNUSED(directory);
#endif
    return false;
}

QString userDirectory()
{
    QString directory = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    if (directory.isEmpty())
        directory = QDir::homePath() + QStringLiteral("/.quillmark");
    return directory;
}

QString chooseDirectory()
{
    QString programDirectory = QCoreApplication::applicationDirPath();
    const bool installed = !programDirectory.isEmpty() && isInstalledDirectory(programDirectory);
    if (!programDirectory.isEmpty() && !installed && isWritableDirectory(programDirectory))
        return programDirectory;
    // The installer makes the machine's folder with modify rights for every
    // local user; one made otherwise (or not at all) that this user cannot
    // write leaves the per-user folder, which at least keeps working.
    QString machine = machineDirectory();
    if (installed && !machine.isEmpty() && QDir().mkpath(machine) && isWritableDirectory(machine))
        return machine;
    QString user = userDirectory();
    QDir().mkpath(user);
    return user;
}

} // namespace

QString dataDirectory()
{
    return DataDirectory::instance().path();
}

const DataDirectory*& DataDirectory::current()
{
    static const DataDirectory chosen;
    static const DataDirectory* directory = &chosen;
    return directory;
}

const DataDirectory& DataDirectory::instance()
{
    return *current();
}

const DataDirectory* DataDirectory::setInstance(const DataDirectory* directory)
{
    const DataDirectory* previous = current();
    current() = directory;
    return previous;
}

QString DataDirectory::path() const
{
    static const QString chosen = chooseDirectory();
    return chosen;
}

QString machineDirectory()
{
#ifdef Q_OS_WIN
    QString root = qEnvironmentVariable("ProgramData");
    if (root.isEmpty())
        root = qEnvironmentVariable("ALLUSERSPROFILE");
    if (root.isEmpty())
        return {};
    return QDir::cleanPath(QDir::fromNativeSeparators(root)) + QStringLiteral("/Quillmark");
#else
    return {};
#endif
}

QString moveEarlierSettings()
{
    const QString machine = machineDirectory();
    if (machine.isEmpty()
        || QDir::cleanPath(dataDirectory()).compare(QDir::cleanPath(machine), Qt::CaseInsensitive) != 0)
        return {};
    const QString earlier = userDirectory() + QStringLiteral("/set.ini");
    const QString now = settingsFile();
    if (QFileInfo::exists(now) || !QFileInfo(earlier).isFile())
        return {};
    const QString from = QDir::toNativeSeparators(earlier);
    const QString to = QDir::toNativeSeparators(now);
    // Written anew rather than copied, so that the file takes the folder's
    // rights (every local user may change it) and not the old file's.
    QFile source(earlier);
    if (!source.open(QIODevice::ReadOnly))
        return QStringLiteral("未能把此前的设置 %1 移到 %2：%3").arg(from, to, source.errorString());
    const QByteArray bytes = source.readAll();
    source.close();
    QFile target(now);
    if (!target.open(QIODevice::WriteOnly | QIODevice::NewOnly) || target.write(bytes) != bytes.size()
        || !target.flush()) {
        const QString why = target.errorString();
        target.close();
        target.remove();
        return QStringLiteral("未能把此前的设置 %1 移到 %2：%3").arg(from, to, why);
    }
    target.close();
    if (!QFile::remove(earlier))
        return QStringLiteral("此前的设置 %1 已复制到 %2（本机所有用户共用），原文件未能删除，不再使用").arg(from, to);
    return QStringLiteral("此前的设置 %1 已移到 %2（本机所有用户共用）").arg(from, to);
}

QString path(const QString& relative)
{
    return dataDirectory() + u'/' + relative;
}

QString settingsFile()
{
    return path(QStringLiteral("set.ini"));
}
QString collectionDirectory()
{
    return path(QStringLiteral("数据采集记录"));
}
QString logDirectory()
{
    return path(QStringLiteral("syslog"));
}
QString logFile()
{
    return path(QStringLiteral("syslog/yxlog.txt"));
}

} // namespace apppaths
