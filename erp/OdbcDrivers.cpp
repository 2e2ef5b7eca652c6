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

QStringList installed()
{
    QStringList names;
    SQLHENV env = SQL_NULL_HENV;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env)))
        return names;
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLWCHAR description[512];
    SQLWCHAR attributes[2048];
    SQLSMALLINT descriptionLength = 0;
    SQLSMALLINT attributesLength = 0;
    SQLUSMALLINT direction = SQL_FETCH_FIRST;
    for (int guard = 0; guard < 1000; ++guard) {
        const SQLRETURN r =
            SQLDriversW(env, direction, description, SQLSMALLINT(std::size(description)), &descriptionLength,
                        attributes, SQLSMALLINT(std::size(attributes)), &attributesLength);
        if (!SQL_SUCCEEDED(r))
            break;
        direction = SQL_FETCH_NEXT;
        const int length = std::min<int>(descriptionLength, int(std::size(description)) - 1);
        QString name;
        if constexpr (sizeof(SQLWCHAR) == sizeof(char16_t))
            name = QString::fromUtf16(reinterpret_cast<const char16_t*>(description), length);
        else
            name = QString::fromUcs4(reinterpret_cast<const char32_t*>(description), length);
        if (!name.isEmpty())
            names << name;
    }
    SQLFreeHandle(SQL_HANDLE_ENV, env);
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
    return m.hasMatch() && m.captured(1).toInt() >= 18 ? QStringLiteral("TrustServerCertificate=yes;") : QString();
}

QString chosen()
{
#ifdef Q_OS_WIN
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
