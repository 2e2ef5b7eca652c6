#pragma once
// SQL Server's texts on the SQLite ODBC driver, for a program whose ODBC
// calls go through the preloaded shim (OdbcShim.cpp) with SQL_DBMS_NAME
// answered "Microsoft SQL Server": the program then sends every statement
// as it would to SQL Server, and this translation (the shim finds
// quillmark_shim_translate in the program) lets the SQLite ODBC driver run
// it, so that a whole shift goes on while the shim keeps every text as the
// driver received it.
//
// A text is a batch of statements joined by line breaks (as the connection
// joins them for SQL Server). Each statement goes through the program's
// own rewriter, except what SQL Server alone has:
//  - application locks (sp_getapplock, APPLOCK_MODE, sp_releaseapplock):
//    granted, the station's lock answered as its own;
//  - SET options: nothing to do on SQLite;
//  - "IF (CASE WHEN c THEN 1 ELSE 0 END) = 0 THROW …": the row check the
//    connection makes on SQLite itself (a table that takes only 1);
//  - INFORMATION_SCHEMA.COLUMNS: a view of SQLite's own table columns;
//  - HAS_PERMS_BY_NAME and USER_NAME(): every right held, by dbo;
//  - ALTER TABLE … ALTER COLUMN (widening ckmx): nothing on SQLite;
//  - "IF @@TRANCOUNT > 0 ROLLBACK …": a rollback that may find nothing.
// Include it in one source file of the program that is to be run so.
#include "bookings/StationHold.h"
#include "erp/ErpConnection.h"
#include "erp/SqlRewriter.h"

#include <QRegularExpression>
#include <QStringList>

#include <cstdlib>
#include <cstring>

namespace sqlserveronsqlite {

// In front of a piece that may fail (no '?' in it: the SQLite ODBC driver
// would take that for a parameter).
inline const QString kMayFail = QStringLiteral("/*may fail*/ ");

// The columns of the SQLite tables the program asks about, as SQL Server's
// catalogue shows them (schema dbo; a sized type gives its length).
inline QString columnsView(const QString& schema)
{
    QStringList parts;
    for (const char* table : {"ckmx",
                              "person",
                              "Warehouse",
                              "Rd_Style",
                              "hr_hi_person",
                              "department",
                              "U8CUSTDEF_0001_E001",
                              "inventory",
                              "ComputationUnit",
                              "Position",
                              "CurrentStock",
                              "rdrecord11",
                              "rdrecords11",
                              "InvPosition",
                              "rdrecords01",
                              "rdrecords08",
                              "rdrecords09",
                              "rdrecords10",
                              "rdrecords32",
                              "rdrecords34",
                              "quillmark_station",
                              "UA_Identity"}) {
        const QString t = QString::fromLatin1(table);
        parts << QStringLiteral(
                     "select 'dbo' as TABLE_SCHEMA,'%1' as TABLE_NAME,name as COLUMN_NAME,"
                     "lower(case when instr(type,'(')>0 then substr(type,1,instr(type,'(')-1) else type "
                     "end) as DATA_TYPE,case when instr(type,'(')>0 then cast(substr(type,instr(type,'(')+1) "
                     "as integer) end as CHARACTER_MAXIMUM_LENGTH from pragma_table_info('%1','%2')")
                     .arg(t, schema);
    }
    return QStringLiteral("create temp view if not exists quillmark_columns_%1 as ").arg(schema)
        + parts.join(QStringLiteral(" union all "));
}

inline QStringList piecesOf(const QString& statement)
{
    const QString t = statement.trimmed();
    if (t.isEmpty())
        return {};
    // The station's lock: granted, this station the holder.
    if (t.contains(QLatin1String("sp_getapplock")) && t.contains(QLatin1String("quillmark_station")))
        return {QStringLiteral("select 0 as result,'shim' as host,'' as since,null as failed")};
    if (t.contains(QLatin1String("APPLOCK_MODE")))
        return {QStringLiteral("select 'Exclusive' as mode")};
    if (t.contains(QLatin1String("sp_getapplock")) && t.contains(QLatin1String("SELECT @r AS result")))
        return {QStringLiteral("select 0 as result")};
    if (t.contains(QLatin1String("sp_getapplock")) || t.contains(QLatin1String("sp_releaseapplock")))
        return {};
    if (t.startsWith(QLatin1String("IF @@TRANCOUNT > 0 ROLLBACK")))
        return {kMayFail + QStringLiteral("ROLLBACK")};
    if (t.startsWith(QLatin1String("set "), Qt::CaseInsensitive))
        return {};
    if (t.startsWith(QLatin1String("alter table ckmx alter column"), Qt::CaseInsensitive))
        return {};
    // The connection's row check, taken apart as it builds it.
    const QString empty = ErpConnection::expectation(QString());
    const qsizetype split = empty.indexOf(QLatin1String(" THEN 1"));
    const QString start = empty.left(split);
    const QString end = empty.mid(split);
    if (t.startsWith(start) && t.endsWith(end)) {
        const QString condition = t.mid(start.size(), t.size() - start.size() - end.size());
        return {QStringLiteral("create temp table if not exists quillmark_expect (ok integer not null unique on "
                               "conflict replace check (ok = 1))"),
                QStringLiteral("insert into temp.quillmark_expect (ok) ")
                    + sqlrewriter::toSqlite(QStringLiteral("SELECT CASE WHEN ") + condition
                                            + QStringLiteral(" THEN 1 ELSE 0 END"))};
    }
    QStringList pieces;
    QString text = t;
    // Every connection first asks for a table's OBJECT_ID: then the other
    // databases of the server (their files beside the account set's) join
    // it; SQLite attaches outside transactions only.
    if (text.startsWith(QLatin1String("SELECT OBJECT_ID("), Qt::CaseInsensitive))
        for (const char* database : {"UFSystem", "master"})
            pieces << kMayFail
                    + QStringLiteral("ATTACH DATABASE (SELECT rtrim(file, replace(file, '/', '')) || '%1.db' FROM "
                                     "pragma_database_list WHERE name = 'main') AS %1")
                          .arg(QString::fromLatin1(database));
    if (text.contains(QLatin1String("INFORMATION_SCHEMA.COLUMNS"))) {
        pieces << columnsView(QStringLiteral("main")) << columnsView(QStringLiteral("UFSystem"));
        text.replace(QLatin1String("UFSystem.INFORMATION_SCHEMA.COLUMNS"), QLatin1String("quillmark_columns_UFSystem"));
        text.replace(QLatin1String("INFORMATION_SCHEMA.COLUMNS"), QLatin1String("quillmark_columns_main"));
    }
    static const QRegularExpression rights(QStringLiteral("HAS_PERMS_BY_NAME\\([^)]*\\)"));
    text.replace(rights, QStringLiteral("1"));
    text.replace(QLatin1String("USER_NAME()"), QLatin1String("N'dbo'"));
    pieces << sqlrewriter::toSqlite(text);
    return pieces;
}

} // namespace sqlserveronsqlite

// For the shim: each piece ended by a 0, the list by another; malloc'd.
extern "C" __attribute__((visibility("default"))) char16_t* quillmark_shim_translate(const char16_t* text, int length)
{
    QString batch = QString::fromUtf16(text, length);
    while (batch.endsWith(QChar(0)))
        batch.chop(1);
    QStringList pieces;
    for (const QString& statement : batch.split(u'\n'))
        pieces << sqlserveronsqlite::piecesOf(statement);
    // A batch with nothing for SQLite still gives the program an answer.
    if (pieces.isEmpty())
        pieces << QStringLiteral("select 0 where 0");
    qsizetype units = 1;
    for (const QString& p : pieces)
        units += p.size() + 1;
    auto* out = static_cast<char16_t*>(std::malloc(size_t(units) * sizeof(char16_t)));
    char16_t* at = out;
    for (const QString& p : pieces) {
        std::memcpy(at, p.utf16(), size_t(p.size()) * sizeof(char16_t));
        at += p.size();
        *at++ = 0;
    }
    *at = 0;
    return out;
}
