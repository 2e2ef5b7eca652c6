/*
 * Lists the drivers that the ODBC driver manager knows and chooses among them. eachDriver walks
 * the manager's list with SQLDriversW on an environment handle of its own, turns each entry's name
 * and NUL-separated attributes into QStrings, and hands them to a callback that can stop the walk.
 * library and installed are callbacks over that walk, and isSqliteDriver looks at the file that
 * library finds. newestSqlServerDriver ranks names by pattern, and chosen runs it over the
 * installed list once per run on Windows.
 */
#include "erp/OdbcDrivers.h"

#include <QRegularExpression>

#include <algorithm>
#include <iterator>

#ifdef Q_OS_WIN
#include <windows.h>
#endif
#include <sql.h>
#include <sqlext.h>

namespace odbcdrivers {

const QString kDefault = QStringLiteral("SQL Server");

namespace {

QString fromOdbc(const SQLWCHAR* text, int length)
{
    // SQLWCHAR's width depends on the driver manager's build: two bytes are read as UTF-16,
    // otherwise as UCS-4; length counts characters.
    if constexpr (sizeof(SQLWCHAR) == sizeof(char16_t))
        return QString::fromUtf16(reinterpret_cast<const char16_t*>(text), length);
    else
        return QString::fromUcs4(reinterpret_cast<const char32_t*>(text), length);
}

// Calls seen(name, attributes) for every driver the manager lists, the
// attributes as "key=value" texts, until it returns false.
template <typename Seen> void eachDriver(Seen seen)
{
    SQLHENV env = SQL_NULL_HENV;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env)))
        return;
    // ODBC requires the version attribute on an environment before the manager can be asked
    // through it.
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLWCHAR description[512];
    SQLWCHAR attributes[2048];
    SQLSMALLINT descriptionLength = 0;
    SQLSMALLINT attributesLength = 0;
    SQLUSMALLINT direction = SQL_FETCH_FIRST;
    // The guard ends the walk after 1000 entries whatever the manager answers.
    for (int guard = 0; guard < 1000; ++guard) {
        const SQLRETURN r =
            SQLDriversW(env, direction, description, SQLSMALLINT(std::size(description)), &descriptionLength,
                        attributes, SQLSMALLINT(std::size(attributes)), &attributesLength);
        // SQL_NO_DATA after the last driver ends the walk, as an error does;
        // SQL_SUCCESS_WITH_INFO, which a truncated entry gives, counts as success.
        if (!SQL_SUCCEEDED(r))
            break;
        direction = SQL_FETCH_NEXT;
        // The reported length is what the full text needs, so a truncated entry is clamped to the
        // buffer less its terminator: a 600-character description reads as 511.
        const QString name = fromOdbc(description, std::min<int>(descriptionLength, int(std::size(description)) - 1));
        // The attributes are "key=value" texts, each ended by a NUL.
        const QStringList pairs = fromOdbc(attributes, std::min<int>(attributesLength, int(std::size(attributes)) - 1))
                                      .split(QChar(0), Qt::SkipEmptyParts);
        if (!seen(name, pairs))
            break;
    }
    SQLFreeHandle(SQL_HANDLE_ENV, env);
}

} // namespace

QString library(const QString& name)
{
    QString file;
    eachDriver([&](const QString& driver, const QStringList& attributes) {
        // Names compare without regard to case, and the walk stops at the first match.
        if (driver.compare(name, Qt::CaseInsensitive) != 0)
            return true;
        for (const QString& a : attributes)
            if (a.startsWith(QLatin1String("Driver="), Qt::CaseInsensitive))
                file = a.mid(7).trimmed();
        return false;
    });
    return file;
}

bool isSqliteDriver(const QString& name)
{
    const QString file = library(name);
    // Only the file name counts, after the last '/' or '\': "/usr/lib/libsqlite3odbc.so" gives
    // "libsqlite3odbc.so", which matches.
    return file.section(QLatin1Char('/'), -1)
        .section(QLatin1Char('\\'), -1)
        .contains(QLatin1String("sqlite"), Qt::CaseInsensitive);
}

QStringList installed()
{
    QStringList names;
    eachDriver([&](const QString& name, const QStringList&) {
        if (!name.isEmpty())
            names << name;
        return true;
    });
    return names;
}

QString newestSqlServerDriver(const QStringList& names)
{
    // Rank: Microsoft's "ODBC Driver N for SQL Server" by N (from 1000 up),
    // then Native Client by its version, then "SQL Server".
    static const QRegularExpression odbcDriver(QStringLiteral("^ODBC Driver (\\d+) for SQL Server$"),
                                               QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression nativeClient(QStringLiteral("^SQL Server Native Client (\\d+)\\.(\\d+)$"),
                                                 QRegularExpression::CaseInsensitiveOption);
    QString best;
    int bestRank = -1;
    for (const QString& name : names) {
        int rank = -1;
        if (const auto m = odbcDriver.match(name); m.hasMatch())
            rank = 1000 + m.captured(1).toInt();
        else if (const auto n = nativeClient.match(name); n.hasMatch())
            rank = 100 + n.captured(1).toInt();
        else if (name.compare(kDefault, Qt::CaseInsensitive) == 0)
            rank = 0;
        // ODBC Driver 18 ranks 1018, Native Client 11.0 ranks 111 and "SQL Server" ranks 0. Any
        // other name stays at -1 and is never taken, because the test is strict; a tie keeps the
        // earlier name.
        if (rank > bestRank) {
            bestRank = rank;
            best = name;
        }
    }
    return best;
}

QString extraAttributes(const QString& driver)
{
    static const QRegularExpression odbcDriver(QStringLiteral("^ODBC Driver (\\d+) for SQL Server$"),
                                               QRegularExpression::CaseInsensitiveOption);
    const auto m = odbcDriver.match(driver);
    // Version 18 and up get the attribute: "ODBC Driver 17 for SQL Server" gives "".
    return m.hasMatch() && m.captured(1).toInt() >= 18 ? QStringLiteral("TrustServerCertificate=yes;") : QString();
}

QString chosen()
{
#ifdef Q_OS_WIN
    // The static is filled on the first call, so a driver installed later in the run is not seen.
    static const QString driver = [] {
        const QString newest = newestSqlServerDriver(installed());
        return newest.isEmpty() ? kDefault : newest;
    }();
    return driver;
#else
    return kDefault;
#endif
}

} // namespace odbcdrivers
