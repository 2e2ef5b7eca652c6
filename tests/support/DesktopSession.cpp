/*
 * Starts a private X display for the window tests: the constructor runs Xvfb at the given screen
 * size, then openbox on that display, and stops at the first step that fails, leaving its reason
 * in m_why. The display's name, such as ":5", is kept in m_display for the windows to use. The
 * destructor stops openbox before the server it runs on. noDesktopExitCode turns a failure's
 * reason into the test program's exit code.
 */
#include "tests/support/DesktopSession.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QStandardPaths>
#include <QThread>

#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {

// How long, in milliseconds, each start-up step may take: Xvfb reporting its display, and openbox
// running its start-up command.
constexpr int kStartMs = 20000;

} // namespace

DesktopSession::DesktopSession(QSize screen)
{
    // openbox is started only once Xvfb has reported a display; when either step fails, m_why says
    // why.
    if (!m_dir.isValid())
        m_why = QStringLiteral("no temporary directory");
    else if (startServer(screen))
        startWindowManager();
}

DesktopSession::~DesktopSession()
{
    stop(m_manager);
    stop(m_server);
}

// A process that never started or has already ended is left alone.
void DesktopSession::stop(QProcess& process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    // A process that ignores terminate for five seconds is killed, and then waited on for up to
    // five seconds more.
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(5000);
    }
}

bool DesktopSession::startServer(QSize screen)
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty()) {
        m_why = QStringLiteral("Xvfb is not installed (Debian package xvfb; scripts/install-deps installs it)");
        return false;
    }
    // The server picks a free display itself and writes its number into
    // this pipe, so that tests running side by side never collide.
    int fds[2];
    if (pipe(fds) != 0) {
        m_why = QStringLiteral("no pipe for Xvfb");
        return false;
    }
    // Only the write end is meant for Xvfb, which is told its number; the read end is kept out of
    // the child.
    fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    m_server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_server.start(xvfb,
                   {QStringLiteral("-displayfd"), QString::number(fds[1]), QStringLiteral("-screen"),
                    QStringLiteral("0"), QStringLiteral("%1x%2x24").arg(screen.width()).arg(screen.height()),
                    QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-dpi"), QStringLiteral("96")});
    // With the parent's copy of the write end closed, an Xvfb that exits early ends the pipe, so
    // read stops returning a byte and the loop breaks instead of waiting out the deadline.
    close(fds[1]);
    QByteArray number;
    const QDeadlineTimer deadline(kStartMs);
    // Xvfb writes the number followed by a newline, for example "5\n", which becomes ":5". Polling
    // in 100 ms steps lets the deadline be checked.
    while (!number.endsWith('\n') && !deadline.hasExpired()) {
        pollfd p{fds[0], POLLIN, 0};
        if (poll(&p, 1, 100) <= 0)
            continue;
        char c;
        if (read(fds[0], &c, 1) != 1)
            break;
        number.append(c);
    }
    close(fds[0]);
    if (!number.endsWith('\n')) {
        m_why = QStringLiteral("Xvfb did not start");
        return false;
    }
    m_display = u':' + QString::fromLatin1(number.trimmed());
    return true;
}

bool DesktopSession::startWindowManager()
{
    const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
    if (openbox.isEmpty()) {
        m_why = QStringLiteral("openbox is not installed (Debian package openbox; scripts/install-deps installs it)");
        return false;
    }
    // openbox runs the start-up command once it manages the screen.
    const QString ready = m_dir.filePath(QStringLiteral("ready"));
    // A strip along the bottom that windows keep clear of, as of the
    // Windows task bar on the counters' PCs: the screen's free area is
    // smaller than the screen.
    const QString config = m_dir.filePath(QStringLiteral("rc.xml"));
    QFile rc(config);
    if (!rc.open(QIODevice::WriteOnly)) {
        m_why = QStringLiteral("cannot write the window manager's configuration");
        return false;
    }
    rc.write(QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <margins><top>0</top><bottom>%1</bottom><left>0</left><right>0</right></margins>
</openbox_config>
)")
                 .arg(kTaskBarHeight)
                 .toUtf8());
    rc.close();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), m_display);
    env.insert(QStringLiteral("HOME"), m_dir.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), m_dir.filePath(QStringLiteral("cache")));
    m_manager.setProcessEnvironment(env);
    m_manager.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_manager.start(openbox,
                    {QStringLiteral("--sm-disable"), QStringLiteral("--config-file"), config,
                     QStringLiteral("--startup"), QStringLiteral("touch ") + ready});
    const QDeadlineTimer deadline(kStartMs);
    // The wait also ends early if openbox exits before it runs the start-up command.
    while (!QFile::exists(ready) && !deadline.hasExpired() && m_manager.state() != QProcess::NotRunning)
        QThread::msleep(50);
    if (!QFile::exists(ready)) {
        m_why = QStringLiteral("openbox did not start on ") + m_display;
        return false;
    }
    return true;
}

int DesktopSession::noDesktopExitCode(const QString& why)
{
    // Under CI a missing desktop fails the run with 1; elsewhere 77 reports the window tests as
    // skipped.
    if (qEnvironmentVariable("CI") == QStringLiteral("true")) {
        std::fprintf(stderr, "FAIL: no desktop for the window tests under CI: %s\n", qPrintable(why));
        return 1;
    }
    std::fprintf(stderr, "SKIP: no desktop for the window tests: %s\n", qPrintable(why));
    return 77;
}
