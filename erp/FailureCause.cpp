/*
 * Turns a failed statement's driver text and error codes into one of a fixed set of messages for
 * the clerk. describe() checks in a set order, and the first match wins: a closed connection or a
 * lost link, then the query timeout, then SQL Server's numeric codes, then the same causes found
 * by their wording. When nothing matches, it returns kOther, or an empty string when there is no
 * error text. The RecordSet and ErpConnection overloads only gather the error, the open state, the
 * codes and the server name from their object.
 */
#include "erp/FailureCause.h"

#include "erp/ErpConnection.h"
#include "erp/RecordSet.h"

#include <QRegularExpression>
#include <QStringList>

namespace failurecause {

namespace {

// Substring match ignoring case; an empty needle list never matches.
bool containsAny(const QString& text, const QStringList& needles)
{
    for (const QString& n : needles)
        if (text.contains(n, Qt::CaseInsensitive))
            return true;
    return false;
}

// Texts of the embedded engine (SQLite), of SQL Server in English and in
// Chinese, and of the ODBC layer (SQLSTATE 08S01, 08003).
// SQLite's busy database: its one writer at a time is mostly another
// station writing a voucher.
const QStringList kBusyTexts{
    QStringLiteral("database is locked"),
    QStringLiteral("database table is locked"),
    QStringLiteral("deadlock"),
    QStringLiteral("voucher lock not granted"),
    QStringLiteral("死锁"),
};
const QStringList kLockedTexts{
    QStringLiteral("lock request time out"),
    QStringLiteral("已超过了锁请求超时时段"),
};
const QStringList kTimeoutTexts{
    QStringLiteral("query timeout expired"),
    QStringLiteral("timeout expired"),
    QStringLiteral("查询超时已过期"),
};
const QStringList kFullTexts{
    QStringLiteral("disk is full"),
    QStringLiteral("filegroup is full"),
    QStringLiteral("could not allocate space"),
    QStringLiteral("transaction log for database"),
    QStringLiteral("not enough space on the disk"),
    QStringLiteral("文件组已满"),
    QStringLiteral("事务日志已满"),
    QStringLiteral("磁盘空间不足"),
    QStringLiteral("磁盘已满"),
};
// SQLSTATEs listed as text catch a link failure whose code appears only inside the message, with
// an empty code string.
const QStringList kLinkTexts{
    QStringLiteral("connection is not open"),
    QStringLiteral("communication link failure"),
    QStringLiteral("08S01"),
    QStringLiteral("08003"),
    QStringLiteral("general network error"),
    QStringLiteral("write to the server failed"),
    QStringLiteral("read from the server failed"),
    QStringLiteral("TCP Provider"),
    QStringLiteral("通讯链接失败"),
    QStringLiteral("连接已断开"),
};

const QStringList kReadOnlyTexts{
    QStringLiteral("readonly database"),
    QStringLiteral("read-only"),
    QStringLiteral("read only"),
    QStringLiteral("只读"),
};

// Whole codes are compared, ignoring case, so "1222" matches "1222" but not "11222".
bool hasCode(const QStringList& codes, std::initializer_list<const char*> wanted)
{
    for (const QString& c : codes)
        for (const char* w : wanted)
            if (c.compare(QLatin1String(w), Qt::CaseInsensitive) == 0)
                return true;
    return false;
}

} // namespace

QString describe(const QString& driverError, bool connectionOpen, const QString& code, const QString& server)
{
    // Codes may be separated by ";", "," or whitespace. For example, "1222;HYT00" becomes ["1222",
    // "HYT00"]: the timeout check comes first, so this returns kTimeout rather than kLocked.
    static const QRegularExpression separators(QStringLiteral("[;,\\s]+"));
    const QStringList codes = code.split(separators, Qt::SkipEmptyParts);
    if (!connectionOpen || hasCode(codes, {"08S01", "08001", "08003", "08004", "08007", "08S02"})
        || containsAny(driverError, kLinkTexts))
        return kDisconnected;
    // The query timeout: the driver cancelled the statement (and with
    // XACT_ABORT the server rolled its transaction back).
    if (hasCode(codes, {"HYT00", "HYT01"}) || containsAny(driverError, kTimeoutTexts))
        return kTimeout.arg(server.isEmpty() ? QStringLiteral("ERP") : server)
            .arg(ErpConnection::queryTimeoutSeconds());
    // Codes are checked before any text so that a known engine code decides the cause even when
    // the wording would match another list.
    if (hasCode(codes, {"1222"}))
        return kLocked;
    if (hasCode(codes, {"1205"}))
        return kBusy;
    if (hasCode(codes, {"1105", "9002"}))
        return kDiskFull;
    if (hasCode(codes, {"3906"}))
        return kReadOnly;
    if (containsAny(driverError, kLockedTexts))
        return kLocked;
    if (containsAny(driverError, kBusyTexts))
        return kBusy;
    if (containsAny(driverError, kFullTexts))
        return kDiskFull;
    if (containsAny(driverError, kReadOnlyTexts))
        return kReadOnly;
    // An error text that is empty or only whitespace means there is no failure to describe.
    return driverError.trimmed().isEmpty() ? QString() : kOther;
}

QString describe(const RecordSet& rs)
{
    // A record set without a connection counts as closed, so any failure on it reads as
    // kDisconnected.
    return describe(rs.lastError(), rs.connection() && rs.connection()->isOpen(), rs.lastErrorCode(),
                    rs.connection() ? rs.connection()->serverName() : QString());
}

QString describe(const ErpConnection& connection)
{
    return describe(connection.lastError(), connection.isOpen(), connection.lastErrorCode(), connection.serverName());
}

} // namespace failurecause
