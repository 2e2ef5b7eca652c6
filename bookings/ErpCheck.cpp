/*
 * Checks whether an ERP account set is ready for the scanning station and collects the outcome as
 * a report of passed and failed lines for the clerk. A Checker opens its own connection and runs
 * its checks in a fixed order. It confirms that system tables can be read, then reads the columns
 * of each catalogued table and compares them with the kinds the program needs. It then checks
 * rights, the application lock, the counter row and the saved header, and finally writes a
 * two-line voucher inside a transaction that it rolls back. The columns gathered in m_columns
 * decide which tables the rights checks cover, and checkHeader fills the header that dryRunVoucher
 * writes with. Report turns the lines into one verdict and a printable text.
 */
#include "bookings/ErpCheck.h"

#include "app/Clock.h"
#include "app/OperationLog.h"
#include "app/Settings.h"
#include "bookings/ErpTables.h"
#include "bookings/HeaderLists.h"
#include "bookings/IdentityCounters.h"
#include "bookings/StagingTable.h"
#include "bookings/StationHold.h"
#include "bookings/VoucherHeaderCheck.h"
#include "erp/ErpConnection.h"
#include "erp/ErpSession.h"
#include "erp/FailureCause.h"
#include "erp/MasterData.h"
#include "erp/RecordSet.h"
#include "erp/SqlText.h"

#include <QHash>
#include <QPair>
#include <QStringList>

#include <algorithm>

namespace erpcheck {
namespace {

using erptables::Column;
using erptables::Kind;
using erptables::Right;
using erptables::Table;
using erptables::tables;
using enum erptables::Right;

// Turns the catalogue's UTF-8 literals into QString.
QString s(const char* text)
{
    return QString::fromUtf8(text);
}

// The ERP's text columns, and the catalogue's names, are nvarchar.
QString n(const QString& value)
{
    return sqltext::nvarchar(value);
}

// The table as the program's statements name it.
QString qualified(const Table& t)
{
    // An empty database name (first char '\0') means the table lies in the account set and is
    // named bare; otherwise database.dbo.name.
    return *t.database ? s(t.database) + QStringLiteral(".dbo.") + s(t.name) : s(t.name);
}

QString caption(const Table& t)
{
    // The ".." database prefix appears only for tables outside the account set.
    return QStringLiteral("表 ") + (*t.database ? s(t.database) + QStringLiteral("..") : QString()) + s(t.name)
        + QStringLiteral("（") + s(t.what) + QStringLiteral("）");
}

// Whether a column of the declared type (SQL Server's type name, or the
// type the embedded engine declares) holds the values of kind.
bool holds(const QString& declared, Kind kind)
{
    // Keeps the type name before any parenthesis, trimmed and lower-cased: "NVARCHAR(50)" gives
    // "nvarchar" and "decimal(20, 6)" gives "decimal".
    const QString type = declared.section(u'(', 0, 0).trimmed().toLower();
    static const QStringList integers = QStringLiteral("int integer bigint smallint tinyint bit").split(u' ');
    static const QStringList decimals = QStringLiteral("decimal numeric money smallmoney float real").split(u' ');
    static const QStringList dates = QStringLiteral("datetime datetime2 smalldatetime date datetimeoffset").split(u' ');
    switch (kind) {
    case Kind::Text:
        // Matches char, varchar, nvarchar and similar, and any type ending in "text", such as
        // ntext.
        return type.contains(QLatin1String("char")) || type.endsWith(QLatin1String("text"));
    case Kind::Integer:
        return integers.contains(type);
    case Kind::Quantity:
        // A Quantity needs decimals, so an int column fails here even though it could hold whole
        // numbers.
        return decimals.contains(type);
    case Kind::Number:
        return integers.contains(type) || decimals.contains(type);
    case Kind::DateTime:
        return dates.contains(type);
    }
    // Reached only for a value outside the enumerators.
    return false;
}

QString kindWords(Kind kind)
{
    switch (kind) {
    case Kind::Text:
        return QStringLiteral("文本类型");
    case Kind::Integer:
        return QStringLiteral("整数类型");
    case Kind::Quantity:
        return QStringLiteral("带小数的数值类型");
    case Kind::Number:
        return QStringLiteral("数值类型");
    case Kind::DateTime:
        return QStringLiteral("日期时间类型");
    }
    return {};
}

// Ties a right's bit to the permission name used in HAS_PERMS_BY_NAME and GRANT, and to its words
// in the report.
struct RightName {
    Right right;
    const char* permission;
    const char* words;
};
// The order of this table sets the order of the words and GRANT names in every report line.
const RightName kRights[] = {
    {Read, "SELECT", "读取"},
    {Insert, "INSERT", "插入"},
    {Update, "UPDATE", "修改"},
    {Delete, "DELETE", "删除"},
    {Alter, "ALTER", "ALTER（set identity_insert 需要）"},
};

// Columns per table, by lower-case name: column → declared type.
using Columns = QHash<QString, QString>;

// Uses one connection and one record set for the whole run; every check closes the record set
// before the next check opens it.
class Checker {
public:
    Checker(const ConnectionSetup::Values& values, const VoucherHeader& header) : m_values(values), m_header(header)
    {
        m_rs.bind(&m_connection);
    }

    Report run()
    {
        // If the connection fails, the report holds only this line and no other check runs.
        if (!m_connection.open(m_values.server, m_values.login, m_values.password, m_values.accountSet)) {
            add(QStringLiteral("connect"), false,
                QStringLiteral("连接服务器“") + m_values.server + QStringLiteral("”的账套“") + m_values.accountSet
                    + QStringLiteral("”失败：")
                    + ConnectionSetup::failureReason(m_connection.lastError(), m_connection.lastErrorCode(), m_values)
                          .trimmed()
                    + QStringLiteral(" —— 请先在“数据库连接配制”中测试连接"));
            return m_report;
        }
        add(QStringLiteral("connect"), true,
            QStringLiteral("已连接服务器“") + m_values.server + QStringLiteral("”的账套“") + m_values.accountSet
                + (m_connection.isSqlite() ? QStringLiteral("”（内置 SQLite 账套）") : QStringLiteral("”")));
        // The later checks branch on this flag, which is set once the connection is open.
        m_sqlite = m_connection.isSqlite();

        checkStatement(QStringLiteral("list"), ConnectionSetup::kListQuery,
                       QStringLiteral("读取账套列表（master..SysDatabases）"));
        checkStatement(QStringLiteral("objects"), staging::existsQuery(QStringLiteral("ckmx")),
                       QStringLiteral("查询表是否存在（sysObjects）"));
        readColumns();
        checkColumns();
        if (m_sqlite)
            tryRights();
        else
            askRights();
        checkLock();
        checkCounterRow();
        checkHeader();
        dryRunVoucher();
        return m_report;
    }

private:
    // Lines are appended in the order the checks run, which is the order of the report.
    void add(const QString& check, bool passed, const QString& text) { m_report.lines.append({check, passed, text}); }

    // True only when readColumns found at least one column of the table. The lookup is lower-case,
    // so the catalogue's spelling of the name need not match the server's case.
    bool has(const Table& t) const { return m_columns.contains(s(t.name).toLower()); }

    // Tables marked serverOnly are left out on the embedded engine.
    bool applies(const Table& t) const { return !(t.serverOnly && m_sqlite); }

    // The cause of the last failure on the record set, for the report: the
    // clerk's words and the driver's own.
    QString cause() const
    {
        const QString driver = m_rs.lastError().trimmed();
        const QString words = failurecause::describe(m_rs);
        return driver.isEmpty() ? words : words + QStringLiteral("：") + driver;
    }

    void checkStatement(const QString& check, const QString& sql, const QString& what)
    {
        const bool ran = m_rs.open(sql);
        // The cause is read before close, while the failed statement is still the record set's
        // last one.
        const QString why = ran ? QString() : cause();
        m_rs.close();
        if (ran)
            add(check, true, what);
        else
            add(check, false,
                what + QStringLiteral("失败：") + why
                    + QStringLiteral(" —— 请确认登录名可以读取系统表（public 角色的默认权限）"));
    }

    // The columns of every table that exists.
    void readColumns()
    {
        if (m_sqlite) {
            for (const Table& t : tables()) {
                if (!applies(t))
                    continue;
                const QString sql =
                    (*t.database ? QStringLiteral("PRAGMA ") + s(t.database) + u'.' : QStringLiteral("PRAGMA "))
                    + QStringLiteral("table_info(") + s(t.name) + u')';
                if (!m_rs.open(sql))
                    continue;
                Columns columns;
                readRows([&] {
                    QString name, type;
                    m_rs.readText(QStringLiteral("name"), name);
                    m_rs.readText(QStringLiteral("type"), type);
                    columns.insert(name.toLower(), type);
                });
                if (!columns.isEmpty())
                    m_columns.insert(s(t.name).toLower(), columns);
            }
            return;
        }
        // On SQL Server only the account set's own tables go into one IN list, such as
        // N'ckmx',N'inventory'. UA_Identity is read from UFSystem's INFORMATION_SCHEMA in a second
        // query.
        QStringList names;
        for (const Table& t : tables())
            if (!*t.database)
                names << n(s(t.name));
        const QString where = QStringLiteral(" where TABLE_SCHEMA=N'dbo' and TABLE_NAME in (");
        const QString select = QStringLiteral("select TABLE_NAME as t,COLUMN_NAME as c,DATA_TYPE as k from ");
        readSchema(QString(), select + QStringLiteral("INFORMATION_SCHEMA.COLUMNS") + where + names.join(u',') + u')');
        readSchema(QStringLiteral("UFSystem"),
                   select + QStringLiteral("UFSystem.INFORMATION_SCHEMA.COLUMNS") + where
                       + QStringLiteral("N'UA_Identity')"));
    }

    // On failure the cause is stored under the database key ("" or "UFSystem"); checkColumns uses
    // it to tell a missing table from a schema it could not read.
    void readSchema(const QString& database, const QString& sql)
    {
        if (!m_rs.open(sql)) {
            m_schemaFailure.insert(database, cause());
            m_rs.close();
            return;
        }
        readRows([&] {
            QString table, column, type;
            m_rs.readText(QStringLiteral("t"), table);
            m_rs.readText(QStringLiteral("c"), column);
            m_rs.readText(QStringLiteral("k"), type);
            // operator[] creates the table's entry with its first column, and from then on has()
            // is true for that table.
            m_columns[table.toLower()].insert(column.toLower(), type);
        });
    }

    // Takes the row count first, then calls row once per record with the cursor on it. It closes
    // the record set at the end, so callers read their fields only inside row.
    template <typename F> void readRows(F row)
    {
        const int count = m_rs.recordCount();
        m_rs.moveFirst();
        for (int i = 0; i < count; ++i) {
            row();
            m_rs.moveNext();
        }
        m_rs.close();
    }

    void checkColumns()
    {
        for (const Table& t : tables()) {
            if (!applies(t))
                continue;
            const QString check = QStringLiteral("table:") + s(t.name);
            // A table the program creates itself passes even when absent. Any other absent table
            // fails, naming the schema-read cause when its database's read failed.
            if (!has(t)) {
                if (t.own)
                    add(check, true,
                        caption(t) + QStringLiteral("尚未建立，程序第一次用到时自己建立（见下面的建表检查）"));
                else if (m_schemaFailure.contains(s(t.database)))
                    add(check, false,
                        caption(t) + QStringLiteral("：无法读取表结构（") + m_schemaFailure.value(s(t.database))
                            + QStringLiteral("） —— 请确认登录名可以读取 INFORMATION_SCHEMA"));
                else
                    add(check, false,
                        caption(t)
                            + QStringLiteral("不存在 —— 请确认“账套”选的是U8的账套数据库（UFDATA_…），"
                                             "且账套完整；程序要用这个表"));
                continue;
            }
            // Each expected column is either missing or declared with a type that cannot hold its
            // kind; for example, int where a Quantity is needed goes into wrong.
            const Columns& found = m_columns[s(t.name).toLower()];
            QStringList missing, wrong;
            for (const Column& c : t.columns) {
                const auto it = found.constFind(s(c.name).toLower());
                if (it == found.cend())
                    missing << s(c.name);
                else if (!holds(it.value(), c.kind))
                    wrong << s(c.name) + QStringLiteral(" 的类型是 ") + it.value() + QStringLiteral("，程序需要")
                            + kindWords(c.kind);
            }
            if (missing.isEmpty() && wrong.isEmpty()) {
                add(check, true,
                    caption(t) + QStringLiteral("：程序用到的 ") + QString::number(t.columns.size())
                        + QStringLiteral(" 列都在，类型可用"));
                continue;
            }
            QStringList faults;
            if (!missing.isEmpty())
                faults << QStringLiteral("缺少列 ") + missing.join(QStringLiteral("、"));
            if (!wrong.isEmpty())
                faults << QStringLiteral("列 ") + wrong.join(QStringLiteral("；列 "));
            add(check, false,
                caption(t) + QStringLiteral("：") + faults.join(QStringLiteral("；"))
                    + QStringLiteral(" —— 请确认账套数据库与U8版本相符、没有被改动；这些列补齐之前程序不能上线"));
        }
    }

    // Joins the words of every bit set in rights, in kRights order: Read|Delete gives "读取、删除".
    static QString rightWords(unsigned rights)
    {
        QStringList words;
        for (const RightName& r : kRights)
            if (rights & r.right)
                words << s(r.words);
        return words.join(u'、');
    }

    // SQL Server: the login's effective rights, asked without trying them.
    void askRights()
    {
        // Builds one select with a column per table and right, named p0, p1, … in the order of
        // asked, so asked[i] pairs with column pi.
        QStringList fields;
        QVector<QPair<const Table*, Right>> asked;
        for (const Table& t : tables()) {
            if (!has(t))
                continue;
            for (const RightName& r : kRights) {
                if (!(t.rights & r.right))
                    continue;
                // Tables of another database are qualified in full; those of the account set are
                // named dbo.name.
                fields << QStringLiteral("HAS_PERMS_BY_NAME(N'")
                        + (*t.database ? qualified(t) : QStringLiteral("dbo.") + s(t.name))
                        + QStringLiteral("',N'OBJECT',N'") + s(r.permission) + QStringLiteral("') as p")
                        + QString::number(asked.size());
                asked.append({&t, r.right});
            }
        }
        // Also asks for CREATE TABLE on the database and ALTER on schema dbo, which both decide
        // the "create" line, and for the database user name used in the GRANT advice.
        fields << QStringLiteral("HAS_PERMS_BY_NAME(NULL,N'DATABASE',N'CREATE TABLE') as createTable")
               << QStringLiteral("HAS_PERMS_BY_NAME(N'dbo',N'SCHEMA',N'ALTER') as alterSchema")
               << QStringLiteral("USER_NAME() as who");
        const QString sql = QStringLiteral("select ") + fields.join(u',');
        if (!m_rs.open(sql)) {
            add(QStringLiteral("rights"), false,
                QStringLiteral("查询登录名的权限（HAS_PERMS_BY_NAME）失败：") + cause()
                    + QStringLiteral(" —— 请确认 SQL Server 为 2005 或更新的版本"));
            m_rs.close();
            return;
        }
        const auto yes = [&](const QString& field) {
            QString v;
            // Only a trimmed "1" counts as granted; 0, NULL or an unreadable field counts as
            // lacking.
            return m_rs.readText(field, v) && v.trimmed() == QLatin1String("1");
        };
        QString who;
        m_rs.readText(QStringLiteral("who"), who);
        // Falls back to the login when USER_NAME() returned nothing.
        const QString user = QStringLiteral("[") + (who.isEmpty() ? m_values.login : who) + u']';
        QHash<const Table*, unsigned> missing;
        for (int i = 0; i < asked.size(); ++i)
            if (!yes(QStringLiteral("p") + QString::number(i)))
                missing[asked[i].first] |= asked[i].second;
        const bool create = yes(QStringLiteral("createTable")) && yes(QStringLiteral("alterSchema"));
        m_rs.close();

        for (const Table& t : tables()) {
            if (!has(t))
                continue;
            const QString check = QStringLiteral("rights:") + s(t.name);
            const unsigned lacking = missing.value(&t);
            if (!lacking) {
                add(check, true, caption(t) + QStringLiteral("：可") + rightWords(t.rights));
                continue;
            }
            QStringList grants;
            // The GRANT advice names only the permissions that are lacking.
            for (const RightName& r : kRights)
                if (lacking & r.right)
                    grants << s(r.permission);
            add(check, false,
                caption(t) + QStringLiteral("：登录名没有") + rightWords(lacking)
                    + QStringLiteral("权限 —— 请数据库管理员")
                    + (*t.database ? QStringLiteral("在 ") + s(t.database) + QStringLiteral(" 数据库中") : QString())
                    + QStringLiteral("执行：GRANT ") + grants.join(QStringLiteral(", ")) + QStringLiteral(" ON dbo.")
                    + s(t.name) + QStringLiteral(" TO ") + user);
        }
        if (create)
            add(QStringLiteral("create"), true,
                QStringLiteral("登录名可以在账套中建立程序自己的表（ckmx、quillmark_station）"));
        else
            add(QStringLiteral("create"), false,
                QStringLiteral("登录名不能在账套中建表，程序自己的表 ckmx、quillmark_station 建不起来 —— "
                               "请数据库管理员执行：GRANT CREATE TABLE TO ")
                    + user + QStringLiteral("; GRANT ALTER ON SCHEMA::dbo TO ") + user);
    }

    // The embedded engine: each right is tried with a statement that
    // changes no row, inside a transaction that is rolled back.
    void tryRights()
    {
        // Every trial, including the CREATE TABLE, runs in one transaction that is rolled back at
        // the end.
        if (!m_connection.beginTransaction()) {
            add(QStringLiteral("rights"), false,
                QStringLiteral("无法开始事务：") + m_connection.lastError()
                    + QStringLiteral(" —— 请确认没有别的程序锁住账套文件"));
            return;
        }
        for (const Table& t : tables()) {
            if (!has(t) || !applies(t))
                continue;
            const QString table = qualified(t);
            // Every trial touches only the table's first catalogued column.
            const QString column = s(t.columns.first().name);
            // Each statement reads at most one row or matches none through "where 1=0", so running
            // it changes no data. Alter has no trial.
            const struct {
                Right right;
                QString sql;
            } tries[] = {
                {Read, QStringLiteral("select top 1 ") + column + QStringLiteral(" from ") + table},
                {Insert,
                 QStringLiteral("insert into ") + table + QStringLiteral(" (") + column + QStringLiteral(") select ")
                     + column + QStringLiteral(" from ") + table + QStringLiteral(" where 1=0")},
                {Update,
                 QStringLiteral("update ") + table + QStringLiteral(" set ") + column + u'=' + column
                     + QStringLiteral(" where 1=0")},
                {Delete, QStringLiteral("delete from ") + table + QStringLiteral(" where 1=0")},
            };
            // Alter is never tried, so it never appears in lacking and is masked out of the words
            // of a passing table.
            unsigned lacking = 0;
            QString why;
            for (const auto& attempt : tries) {
                if (!(t.rights & attempt.right))
                    continue;
                if (!m_rs.open(attempt.sql)) {
                    lacking |= attempt.right;
                    // Only the first failure's cause is kept for the line.
                    if (why.isEmpty())
                        why = cause();
                }
                m_rs.close();
            }
            const QString check = QStringLiteral("rights:") + s(t.name);
            if (!lacking)
                add(check, true, caption(t) + QStringLiteral("：可") + rightWords(t.rights & ~unsigned(Alter)));
            else
                add(check, false,
                    caption(t) + QStringLiteral("：不能") + rightWords(lacking) + QStringLiteral("（") + why
                        + QStringLiteral("） —— 请让运行本程序的用户可以写账套所在目录和文件 ")
                        + (m_connection.sqliteFile().isEmpty() ? m_values.accountSet : m_connection.sqliteFile()));
        }
        const QString create = QStringLiteral("CREATE TABLE [dbo].[quillmark_check]([x] [int] NULL) ON [PRIMARY]");
        if (m_rs.open(create))
            add(QStringLiteral("create"), true, QStringLiteral("可以在账套中建立程序自己的表（ckmx）"));
        else
            add(QStringLiteral("create"), false,
                QStringLiteral("不能在账套中建表（") + cause()
                    + QStringLiteral("），程序自己的表 ckmx 建不起来 —— 请让运行本程序的用户可以写账套文件"));
        m_rs.close();
        // The rollback also drops the trial table created above.
        m_connection.rollbackTransaction();
    }

    // The application locks: on SQL Server sp_getapplock, on the embedded
    // engine the station hold's file locks.
    void checkLock()
    {
        const QString check = QStringLiteral("lock");
        // HeldElsewhere passes as well: the lock works, and another computer, named in the line,
        // holds it now.
        if (m_sqlite) {
            StationHold hold;
            const StationHold::Result result =
                hold.take(m_values.server, m_values.login, m_values.password, m_values.accountSet);
            if (result == StationHold::Result::Taken)
                add(check, true, QStringLiteral("可以锁定账套文件（一个账套只开一个扫码出库窗口）"));
            else if (result == StationHold::Result::HeldElsewhere)
                add(check, true,
                    QStringLiteral("账套文件的锁可用：扫码出库窗口此刻在计算机“") + hold.holder().host
                        + QStringLiteral("”上打开"));
            else
                add(check, false,
                    QStringLiteral("不能锁定账套文件：") + hold.lastError()
                        + QStringLiteral(" —— 请让运行本程序的用户可以在账套所在目录建立和锁定文件"));
            return;
        }
        // Asks for a shared application lock with zero timeout and releases it at once if granted.
        // NOCOUNT keeps row counts out, so the final SELECT is what gets read. sp_getapplock
        // returns 0 or 1 on success and a negative number otherwise.
        const QString sql =
            QStringLiteral("SET NOCOUNT ON; DECLARE @r int; EXEC @r = sp_getapplock @Resource = N'Quillmark.check', "
                           "@LockMode = N'Shared', @LockOwner = N'Session', @LockTimeout = 0; "
                           "IF @r >= 0 EXEC sp_releaseapplock @Resource = N'Quillmark.check', @LockOwner = N'Session'; "
                           "SET NOCOUNT OFF; SELECT @r AS result");
        QString result;
        const bool ran = m_rs.open(sql) && m_rs.readText(QStringLiteral("result"), result);
        const QString why = ran ? QString() : cause();
        m_rs.close();
        if (ran && result.toInt() >= 0)
            add(check, true, QStringLiteral("可以运行 sp_getapplock（扫码站和材料出库单的锁）"));
        else
            add(check, false,
                QStringLiteral("不能运行 sp_getapplock（") + (ran ? QStringLiteral("返回 ") + result : why)
                    + QStringLiteral(
                        "） —— 请数据库管理员确认登录名可以执行 sys.sp_getapplock 和 sys.sp_releaseapplock"));
    }

    void checkCounterRow()
    {
        const QString account = ErpSession::accountNumber(m_values.accountSet);
        const QString sql = QStringLiteral("select count(*) as n from UFSystem.dbo.UA_Identity where cAcc_Id=")
            + n(account) + QStringLiteral(" and cVouchType=N'rd'");
        // This local n hides the helper n, which was already used to build sql above.
        QString n;
        const bool ran = m_rs.open(sql) && m_rs.readText(QStringLiteral("n"), n);
        const QString why = ran ? QString() : cause();
        m_rs.close();
        const QString what =
            QStringLiteral("UFSystem..UA_Identity 中账套 ") + account + QStringLiteral(" 的 rd 计数行");
        if (!ran)
            add(QStringLiteral("counter"), false, what + QStringLiteral("读取失败：") + why);
        else if (n.toInt() > 0)
            add(QStringLiteral("counter"), true, what + QStringLiteral("存在"));
        else
            add(QStringLiteral("counter"), false,
                what
                    + QStringLiteral("不存在，生成材料出库单后无法更新最大单据号 —— 这一行由U8建账时生成："
                                     "请确认“账套”名称的第8到10位是账套号，并在U8中建立该账套的库存单据"));
    }

    // The header saved in set.ini against the ERP's lists; a field not
    // saved yet takes the list's first item for the dry run.
    void checkHeader()
    {
        // Fields and kinds are paired by index. An empty field takes the list's first item but is
        // still counted as unsaved.
        QString* const fields[] = {&m_header.出库仓库, &m_header.经手人, &m_header.出库类别};
        const headerlists::Kind kinds[] = {headerlists::Kind::Warehouse, headerlists::Kind::Handler,
                                           headerlists::Kind::Category};
        QStringList unsaved;
        for (int i = 0; i < 3; ++i) {
            if (!fields[i]->isEmpty())
                continue;
            // A failed read or an empty list leaves the field empty, and dryRunVoucher then stops
            // at its empty-code test.
            const std::optional<QStringList> items = headerlists::readItems(m_rs, headerlists::query(kinds[i]));
            if (items && !items->isEmpty())
                *fields[i] = items->first();
            unsaved << headerlists::caption(kinds[i]);
        }
        const headercheck::Result result =
            headercheck::check(m_rs, m_header.出库仓库, m_header.经手人, m_header.出库类别);
        const QString values =
            m_header.出库仓库 + QStringLiteral("、") + m_header.经手人 + QStringLiteral("、") + m_header.出库类别;
        // An unsaved header fails the line even when the comparison passes.
        if (!unsaved.isEmpty())
            // The station refuses every scan without a saved header: the PC
            // is not ready for a shift, whatever else passes.
            add(QStringLiteral("header"), false,
                QStringLiteral("材料出库单表头未保存（缺少") + unsaved.join(QStringLiteral("、"))
                    + QStringLiteral("），扫码出库会拒绝每一次扫码；试写出库单时暂用U8列表的第一项 —— "
                                     "请启动 Quillmark，在启动窗口的“仓库”“经手人”“出库类别”列表中选择，"
                                     "点“保存设置”，然后再检查一次"));
        else if (result.passed())
            add(QStringLiteral("header"), true,
                QStringLiteral("材料出库单表头（") + values + QStringLiteral("）与U8一致"));
        else
            add(QStringLiteral("header"), false,
                QStringLiteral("材料出库单表头（") + values + QStringLiteral("）：")
                    + (result.checked ? result.refusal() : QStringLiteral("U8的仓库、经手人或出库类别列表读取失败"))
                    + QStringLiteral(" —— 请在启动窗口重新选择表头并保存设置"));
    }

    // Two lines written as the station writes a voucher, with the
    // program's own statements, inside a transaction that is then rolled
    // back; afterwards nothing of it may be left.
    void dryRunVoucher()
    {
        const QString check = QStringLiteral("voucher");
        const QString what = QStringLiteral("试写两行的材料出库单（写在事务中，随后回滚）");
        VoucherValues v;
        // Warehouse and category contribute only their code part; the handler contributes both its
        // code and its name.
        v.warehouse = masterdata::codePart(m_header.出库仓库);
        v.category = masterdata::codePart(m_header.出库类别);
        v.handlerCode = masterdata::codePart(m_header.经手人);
        v.handlerName = masterdata::namePart(m_header.经手人);
        if (v.warehouse.isEmpty() || v.category.isEmpty() || v.handlerCode.isEmpty()) {
            add(check, false, what + QStringLiteral("：没有可用的仓库、经手人或出库类别 —— 请先在U8中建立这些档案"));
            return;
        }
        // itemsFor uses the warehouse only to sort its items.
        QVector<staging::Line> lines = itemsFor(v.warehouse);
        if (lines.isEmpty()) {
            add(check, false,
                what
                    + QStringLiteral(
                        "：账套中没有带默认货位的有效存货 —— 请在存货档案中为要扫码出库的材料设置默认货位"));
            return;
        }
        v.department = masterdata::departmentCode(m_rs, v.handlerCode);
        const QDateTime now = Clock::now();
        // Code, date, make time and line times all come from a single clock reading, so they
        // agree.
        v.code = VoucherWriter::voucherCode(now);
        v.date = 日期文本(now);
        v.makeTime = 日期时间文本(now);
        for (staging::Line& line : lines) {
            line.department = v.department;
            line.time = 日期时间文本(now);
        }

        // written leaves the transaction open whether or not it succeeds.
        const QString failure = written(v, lines);
        // Whatever happened, nothing of it stays.
        const bool rolledBack = !m_connection.inTransaction() || m_connection.rollbackTransaction();
        // The check runs after the rollback; an empty id, meaning the maxima were never read, is
        // skipped.
        const QString left = leftBehind(v.id);
        if (!failure.isEmpty())
            add(check, false, what + QStringLiteral("失败：") + failure);
        else if (!rolledBack || !left.isEmpty())
            add(check, false,
                what + QStringLiteral("：回滚后账套中仍有试写的数据（")
                    + (left.isEmpty() ? m_connection.lastError() : left)
                    + QStringLiteral("） —— 请数据库管理员查看并删除 ID 为 ") + v.id + QStringLiteral(" 的材料出库单"));
        else
            add(check, true, what + QStringLiteral("：写入成功，已回滚，账套中没有留下数据"));
    }

    // Up to two active items with a default position in the archive,
    // those of the warehouse first.
    QVector<staging::Line> itemsFor(const QString& warehouse)
    {
        // At most two active items (no dEDate) that have a unit and a position. Items whose
        // position lies in the warehouse sort first, then all by code.
        const QString sql =
            QStringLiteral("select top 2 inv.cInvCode as 存货编码,inv.cPosition as 货位编码 from inventory inv "
                           "inner join ComputationUnit dw on dw.cComunitCode=inv.cComUnitCode inner join Position "
                           "hw on inv.cPosition=hw.cPosCode where inv.dEDate is null order by case when "
                           "hw.cWhCode=")
            + n(warehouse) + QStringLiteral(" then 0 else 1 end,inv.cInvCode");
        QVector<staging::Line> lines;
        if (!m_rs.open(sql))
            return lines;
        readRows([&] {
            staging::Line line;
            m_rs.readText(QStringLiteral("存货编码"), line.inventoryCode);
            m_rs.readText(QStringLiteral("货位编码"), line.binCode);
            lines << line;
        });
        // A single item is used twice so the voucher always has two lines; no items gives an empty
        // list, which the caller reports.
        if (lines.size() == 1)
            lines << lines.first();
        for (int i = 0; i < lines.size(); ++i) {
            // Lines are numbered 1 and 2, each with quantity 1.
            lines[i].number = i + 1;
            lines[i].quantity = *Quantity::fromText(QStringLiteral("1"));
            lines[i].collector = QStringLiteral("上线检查");
        }
        return lines;
    }

    // Writes the voucher inside a transaction left open; "" when every
    // statement ran, else which one failed and why.
    QString written(VoucherValues& v, const QVector<staging::Line>& lines)
    {
        if (!m_connection.beginTransaction())
            return QStringLiteral("无法开始事务：") + m_connection.lastError();
        QStringList bins;
        for (const staging::Line& line : lines)
            bins << line.binCode;
        const QString maxima = voucher::maximaQuery(v, bins, ErpSession::accountNumber(m_values.accountSet));
        QString ids[3];
        // Any failure here returns with the transaction still open, and dryRunVoucher rolls it
        // back.
        if (!m_rs.open(maxima) || !m_rs.readText(QStringLiteral("ID"), ids[0])
            || !m_rs.readText(QStringLiteral("LineID"), ids[1]) || !m_rs.readText(QStringLiteral("PositionID"), ids[2]))
            return statementFailure(maxima);
        m_rs.close();
        // An empty maximum starts from 1000000000: next("", 1) gives "1000000001", and
        // next("1000000041", 1) gives "1000000042".
        const auto next = [](const QString& max, int step) {
            return QString::number((max.isEmpty() ? 1000000000 : max.toLongLong()) + step);
        };
        v.id = next(ids[0], 1);

        QStringList statements{voucher::kXactAbort};
        // A station creates the staging table before its first scan.
        if (!staging::tableExists(m_rs, QStringLiteral("ckmx")))
            statements << staging::createStatement();
        QVector<int> numbers;
        for (const staging::Line& line : lines)
            numbers << line.number;
        // Lines take consecutive IDs from firstLine, and the positions cover firstLine through its
        // last line: LineID maximum 500 with two lines gives 501 and 502.
        const qint64 firstLine = next(ids[1], 1).toLongLong();
        // Batch order: header, identity insert on, lines, positions, removal of the staged lines,
        // identity insert off.
        statements << voucher::headerStatement(v) << voucher::kIdentityOn
                   << voucher::linesStatement(v, firstLine, lines)
                   << voucher::positionsStatement(v, next(ids[2], 1).toLongLong(), firstLine,
                                                  firstLine + lines.size() - 1)
                   << staging::removeStatement(numbers) << voucher::kIdentityOff;
        int failed = -1;
        // failed receives the index of the failing statement; value() gives an empty text if the
        // index is out of range.
        if (!m_connection.executeBatch(statements, &failed)) {
            const QString why = m_connection.lastError().trimmed();
            return QStringLiteral("语句 ") + statements.value(failed).left(80) + QStringLiteral("… 出错（")
                + failurecause::describe(why, m_connection.isOpen(), m_connection.lastErrorCode())
                + QStringLiteral("：") + why + QStringLiteral("） —— 请按上面未通过的检查处理，或把这一行发给开发人员");
        }

        // The counters as after a voucher.
        const QString countersQuery = identitycounters::maximaQuery();
        // The counters are read and the UA_Identity update sent inside the same open transaction,
        // so the rollback undoes them too.
        qint64 child = 0, father = 0;
        if (!m_rs.open(countersQuery) || !m_rs.readInteger(QStringLiteral("转换前子表最大ID"), child)
            || !m_rs.readInteger(QStringLiteral("转换前主表最大ID"), father))
            return statementFailure(countersQuery);
        m_rs.close();
        const QString update = identitycounters::updateStatement(identitycounters::counterText(child),
                                                                 identitycounters::counterText(father),
                                                                 ErpSession::accountNumber(m_values.accountSet));
        if (!m_rs.open(update))
            return statementFailure(update);
        m_rs.close();

        // What the voucher wrote is there, inside the transaction.
        const QString count = QStringLiteral("select count(*) as n from rdrecords11 where ID=") + v.id;
        QString n;
        if (!m_rs.open(count) || !m_rs.readText(QStringLiteral("n"), n))
            return statementFailure(count);
        m_rs.close();
        // The read-back must match the lines written: two lines need n = 2.
        if (n.toInt() != int(lines.size()))
            return QStringLiteral("写入后读回 ") + n + QStringLiteral(" 行，应为 ") + QString::number(lines.size())
                + QStringLiteral(" 行 —— 请把这一行发给开发人员");
        return {};
    }

    // Closes the record set after taking its cause; the statement is cut to its first 80
    // characters.
    QString statementFailure(const QString& sql)
    {
        const QString why = cause();
        m_rs.close();
        return QStringLiteral("语句 ") + sql.left(80) + QStringLiteral("… 出错（") + why
            + QStringLiteral("） —— 请按上面未通过的检查处理，或把这一行发给开发人员");
    }

    // Rows of the dry run still in the voucher tables; "" when none (or
    // when no identifier was taken).
    QString leftBehind(const QString& id)
    {
        if (id.isEmpty())
            return {};
        // Reopens the connection if it is no longer open; if that fails, the result is "" as
        // though nothing were left.
        if (!m_connection.isOpen()
            && !m_connection.open(m_values.server, m_values.login, m_values.password, m_values.accountSet))
            return {};
        const QString sql = QStringLiteral("select (select count(*) from rdrecord11 where ID=") + id
            + QStringLiteral(") as h,(select count(*) from rdrecords11 where ID=") + id
            + QStringLiteral(") as l,(select count(*) from InvPosition where RdID=") + id + QStringLiteral(") as p");
        QString h, l, p;
        const bool read = m_rs.open(sql) && m_rs.readText(QStringLiteral("h"), h)
            && m_rs.readText(QStringLiteral("l"), l) && m_rs.readText(QStringLiteral("p"), p);
        m_rs.close();
        // A failed read is reported the same way as no rows left.
        if (!read || (h.toInt() == 0 && l.toInt() == 0 && p.toInt() == 0))
            return {};
        return QStringLiteral("rdrecord11 %1 行、rdrecords11 %2 行、InvPosition %3 行").arg(h, l, p);
    }

    ConnectionSetup::Values m_values;
    // A copy: checkHeader may fill its empty fields without touching the caller's header.
    VoucherHeader m_header;
    ErpConnection m_connection{QStringLiteral("check")};
    RecordSet m_rs{QStringLiteral("check")};
    bool m_sqlite = false;
    QHash<QString, Columns> m_columns; // lower-case table name → its columns
    QHash<QString, QString> m_schemaFailure; // database ("" the account set) → why its tables could not be read
    Report m_report;
};

} // namespace

bool Report::passed() const
{
    // An empty report, where no check ran, never counts as passed.
    if (lines.isEmpty())
        return false;
    for (const Line& line : lines)
        if (!line.passed)
            return false;
    return true;
}

QString Report::summary() const
{
    if (passed())
        return QStringLiteral("全部 %1 项检查通过，可以上线。").arg(lines.size());
    // Counts the failed lines, so 12 lines with 2 failures read "12 项检查中有 2 项未通过".
    const auto failed = std::count_if(lines.cbegin(), lines.cend(), [](const Line& l) { return !l.passed; });
    return QStringLiteral("%1 项检查中有 %2 项未通过：请按 × 行的说明处理，然后再检查一次。")
        .arg(lines.size())
        .arg(failed);
}

QString Report::text() const
{
    QString out;
    for (const Line& line : lines)
        out += (line.passed ? kPassMark : kFailMark) + u' ' + line.text + u'\n';
    return out + summary() + u'\n';
}

Report run(const ConnectionSetup::Values& values, const VoucherHeader& header)
{
    // A fresh Checker per call, so every run opens its own connection and starts with an empty
    // report.
    return Checker(values, header).run();
}

// Reads the three header keys of the voucher-header section; checkHeader treats each empty value
// as unsaved.
VoucherHeader savedHeader()
{
    const QString section = QStringLiteral("材料出库单表头");
    VoucherHeader header;
    header.出库仓库 = settings::readKey(section, QStringLiteral("仓库"));
    header.经手人 = settings::readKey(section, QStringLiteral("经手人"));
    header.出库类别 = settings::readKey(section, QStringLiteral("出库类别"));
    return header;
}

} // namespace erpcheck
