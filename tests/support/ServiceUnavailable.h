#pragma once
// A test that needs a service of the machine (cupsd, Wine, an ODBC driver,
// Xvfb) and cannot start it. On a developer's machine it skips and says
// why; under CI (the environment variable CI is "true" or "1") it fails and
// says why, so that a CI run missing a service cannot report a pass for a
// test that never ran.
#include <QByteArray>
#include <QString>
#include <QTest>

namespace testservice {

inline bool mustRun()
{
    const QByteArray ci = qgetenv("CI").trimmed().toLower();
    return ci == "true" || ci == "1";
}

} // namespace testservice

// Ends the QtTest function it is used in: QSKIP outside CI, QFAIL under it.
#define QUILLMARK_SERVICE_UNAVAILABLE(why)                                                                             \
    do {                                                                                                               \
        const QString serviceWhy_ = (why);                                                                             \
        if (testservice::mustRun())                                                                                    \
            QFAIL(qPrintable(QStringLiteral("needed service unavailable under CI=true: ") + serviceWhy_));             \
        QSKIP(qPrintable(serviceWhy_));                                                                                \
    } while (false)
