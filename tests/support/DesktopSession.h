#pragma once
// A desktop of the tests' own: an X server (Xvfb) with one screen of the
// given size and a window manager (openbox) on it, so that windows get a
// real title bar and frame and are placed as on a clerk's PC. Started by
// the test before its QApplication, stopped when the object goes.
#include <QProcess>
#include <QSize>
#include <QString>
#include <QTemporaryDir>

#include <memory>

class DesktopSession {
public:
    // Starts both; on failure ok() is false and why() says what is missing.
    explicit DesktopSession(QSize screen);
    ~DesktopSession();
    DesktopSession(const DesktopSession&) = delete;
    DesktopSession& operator=(const DesktopSession&) = delete;

    // The height of the strip along the screen's bottom that the window
    // manager keeps windows out of, like a task bar.
    static constexpr int kTaskBarHeight = 40;

    bool ok() const { return m_why.isEmpty(); }
    const QString& why() const { return m_why; }
    // ":N", to be put into DISPLAY before QApplication is made.
    const QString& display() const { return m_display; }

    // What a test does when there is no desktop: under CI (CI=true) it
    // fails, elsewhere it is skipped with the reason. Returns the exit code
    // for main (1, or 77 which ctest's SKIP_RETURN_CODE takes as skipped).
    static int noDesktopExitCode(const QString& why);

private:
    bool startServer(QSize screen);
    bool startWindowManager();
    static void stop(QProcess& process);

    QTemporaryDir m_dir;
    QProcess m_server;
    QProcess m_manager;
    QString m_display;
    QString m_why;
};
