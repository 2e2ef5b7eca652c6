#include "bookings/StagingTable.h"

#include "app/OperationLog.h"
#include "erp/ErpConnection.h"
#include "erp/ErpLog.h"
#include "erp/FailureCause.h"
#include "erp/RecordSet.h"
#include "erp/SqlText.h"

#include <QRegularExpression>

#include <algorithm>
#include <optional>

namespace staging {
namespace {

// Every text column of ckmx is nvarchar.
QString n(const QString& value)
{
    return sqltext::nvarchar(value);
}

// The clerk's words for why a step failed: the cause of reason, which is
// the text the record set or the connection gave.
QString causeOf(RecordSet& rs, const QString& reason)
{
    ErpConnection* connection = rs.connection();
    const bool open = connection && connection->isOpen();
    if (reason == rs.lastError())
        return failurecause::describe(reason, open, rs.lastErrorCode());
    if (connection && reason == connection->lastError())
        return failurecause::describe(reason, open, connection->lastErrorCode());
    return reason; // the program's own words
}

} // namespace

bool keptHere(RecordSet& rs, Quantity quantity)
{
    // The column is decimal(18,2), but on an SQLite engine (embedded, or
    // through its ODBC driver) a quantity with decimals is kept as a double,
    // exact only up to Quantity::kSqliteWholeDigitsWithDecimals digits
    // before the point.
    const bool sqlite = rs.connection() && rs.connection()->isSqlite();
    return quantity > Quantity() && (!sqlite || quantity.keptBySqlite());
}

namespace {

// The text columns besides hh, in the table's order.
const char* const kTextColumns[] = {"chbm", "chmc", "ggxh", "dw", "hwbm", "llr", "llbm", "sb"};

// The table as this version creates it: the text columns hold every value
// the ERP's own columns can (an item name or model of 255 characters, a
// code of 60), so that no item is refused by the staging table.
QString createStatementFor(const QString& table)
{
    const QString text = QStringLiteral(" [nvarchar](%1) NULL,").arg(kTextWidth);
    return QStringLiteral("CREATE TABLE [dbo].[") + table
        + QStringLiteral("]([autoid] [bigint] IDENTITY(1000,1) NOT NULL,[hh] [nvarchar](50) NULL,[chbm]") + text
        + QStringLiteral("[chmc]") + text + QStringLiteral("[ggxh]") + text + QStringLiteral("[dw]") + text
        + QStringLiteral("[sl] [decimal](18, 2) NULL,[hwbm]") + text + QStringLiteral("[llr]") + text
        + QStringLiteral("[llbm]") + text + QStringLiteral("[sb]") + text
        + QStringLiteral("[sj] [datetime] NULL ) ON [PRIMARY]");
}

// Whether the SQLite table whose CREATE text is sql has a text column
// narrower than kTextWidth. The engine keeps a sized column as a length
// check, its name in brackets: "CHECK (length([chbm]) <= 50)".
bool isNarrowSchema(const QString& sql)
{
    static const QRegularExpression sized(QStringLiteral("length\\(\\[?(\\w+)\\]?\\) <= (\\d+)"));
    for (auto it = sized.globalMatch(sql); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(1).compare(QStringLiteral("hh"), Qt::CaseInsensitive) != 0 && m.captured(2).toInt() < kTextWidth)
            return true;
    }
    return false;
}

// The SQL Server question whether the program's ckmx (in dbo, not a table
// of the same name in another schema) has a narrow text column. A column
// widened to nvarchar(max) reports the length -1 and is not narrow.
QString narrowColumnsQuery()
{
    return QStringLiteral("select count(*) as narrow from INFORMATION_SCHEMA.COLUMNS where TABLE_SCHEMA=N'dbo' and "
                          "TABLE_NAME=N'ckmx' and COLUMN_NAME<>N'hh' and DATA_TYPE=N'nvarchar' and "
                          "CHARACTER_MAXIMUM_LENGTH between 1 and ")
        + QString::number(kTextWidth - 1);
}

// Whether ckmx has a text column narrower than kTextWidth. The question is
// asked of the engine's own catalogue.
std::optional<bool> isNarrow(RecordSet& rs)
{
    const bool sqlite = rs.connection() && rs.connection()->isSqlite();
    if (sqlite) {
        if (!rs.open(QStringLiteral("select sql from sqlite_master where type='table' and name='ckmx'")))
            return std::nullopt;
        QString sql;
        rs.readText(0, sql);
        rs.close();
        return isNarrowSchema(sql);
    }
    if (!rs.open(narrowColumnsQuery()))
        return std::nullopt;
    qint64 narrow = 0;
    const bool read = rs.readInteger(QStringLiteral("narrow"), narrow);
    rs.close();
    if (!read)
        return std::nullopt;
    return narrow > 0;
}

} // namespace

QStringList widenStatements(bool sqlite)
{
    if (!sqlite) {
        QStringList statements;
        for (const char* column : kTextColumns)
            statements << QStringLiteral("alter table ckmx alter column ") + QString::fromLatin1(column)
                    + QStringLiteral(" nvarchar(%1) NULL").arg(kTextWidth);
        return statements;
    }
    const QString columns = QStringLiteral("autoid,hh,chbm,chmc,ggxh,dw,sl,hwbm,llr,llbm,sb,sj");
    return {createStatementFor(QStringLiteral("ckmx_wide")),
            QStringLiteral("insert into ckmx_wide (") + columns + QStringLiteral(") select ") + columns
                + QStringLiteral(" from ckmx"),
            QStringLiteral("drop table ckmx"), QStringLiteral("alter table ckmx_wide rename to ckmx")};
}

QString existsQuery(const QString& table)
{
    // xtype is char(2): a plain literal.
    return QStringLiteral("select count(*) as hs from sysObjects where Id=OBJECT_ID(") + n(table)
        + QStringLiteral(") and xtype='U'");
}

QString createStatement()
{
    return createStatementFor(QStringLiteral("ckmx"));
}

QString loadQuery()
{
    return QStringLiteral("select hh 行号,chbm 存货编码,chmc 存货名称,ggxh 规格型号,dw 单位,sl 数量,"
                          "hwbm 货位编码,llr 领料人,llbm 领料部门,sb 设备,sj 时间  from ckmx");
}

QString insertStatement(const Line& l)
{
    return QStringLiteral("insert into ckmx (hh,chbm ,chmc,ggxh,dw,sl,hwbm,llr,llbm,sb,sj) values (")
        + n(QString::number(l.number)) + u',' + n(l.inventoryCode) + u',' + n(l.inventoryName) + u',' + n(l.model)
        + u',' + n(l.unit) + u',' + l.quantity.text() + u',' + n(l.binCode) + u',' + n(l.collector) + u','
        + n(l.department) + u',' + n(l.device) + u',' + sqltext::dateTime(l.time) + u')';
}

QString quantityStatement(int lineNumber, Quantity quantity)
{
    // sl is decimal(18,2): the quantity's text in a plain literal.
    return QStringLiteral("update ckmx set sl='") + quantity.text() + QStringLiteral("' where hh=")
        + n(QString::number(lineNumber));
}

QString removeStatement(int lineNumber)
{
    return QStringLiteral("delete from ckmx where hh=") + n(QString::number(lineNumber));
}

QString removeStatement(const QVector<int>& lineNumbers)
{
    if (lineNumbers.size() == 1)
        return removeStatement(lineNumbers.first());
    QString sql = QStringLiteral("delete from ckmx where hh in (");
    for (int k = 0; k < lineNumbers.size(); ++k)
        sql += (k == 0 ? QString() : QStringLiteral(",")) + n(QString::number(lineNumbers[k]));
    return sql + u')';
}

QString shiftStatement(int last, int by)
{
    return QStringLiteral("update ckmx set hh=cast(cast(hh as int)-") + QString::number(by)
        + QStringLiteral(" as nvarchar(50)) where cast(hh as int)>") + QString::number(last);
}

QString removeAllStatement()
{
    return QStringLiteral("delete from ckmx");
}

bool tableExists(RecordSet& rs, const QString& table)
{
    if (!rs.open(existsQuery(table)))
        return false;
    qint64 count = 0;
    const bool read = rs.readInteger(QStringLiteral("hs"), count);
    rs.close();
    return read && count != 0;
}

bool createTable(RecordSet& rs)
{
    const bool ok = rs.open(createStatement());
    rs.close();
    return ok;
}

bool ensureTable(RecordSet& rs)
{
    if (!tableExists(rs, QStringLiteral("ckmx")))
        return createTable(rs);
    const std::optional<bool> narrow = isNarrow(rs);
    if (!narrow) {
        写日志(QStringLiteral("读取缓存表列宽失败  ") + rs.lastError());
        return false;
    }
    if (!*narrow)
        return true;
    ErpConnection* connection = rs.connection();
    const QStringList statements = widenStatements(connection->isSqlite());
    int failedAt = -1;
    if (!connection->beginTransaction(statements, &failedAt) || !connection->commitTransaction()) {
        写日志(erplog::failure(QStringLiteral("加宽缓存表失败  "),
                               statements.value(failedAt, ErpConnection::kCommitText), connection->lastError()));
        connection->rollbackTransaction();
        return false;
    }
    写日志(QStringLiteral("缓存表ckmx的文字列已加宽到") + QString::number(kTextWidth) + QStringLiteral("个字符"));
    return true;
}

namespace {

// The staged line at the record set's current row.
Line lineAt(const RecordSet& rs)
{
    Line l;
    QString number;
    rs.readText(QStringLiteral("行号"), number);
    bool whole = false;
    l.number = number.trimmed().toInt(&whole);
    if (!whole || l.number < 1)
        l.number = 0;
    rs.readText(QStringLiteral("存货编码"), l.inventoryCode);
    rs.readText(QStringLiteral("存货名称"), l.inventoryName);
    rs.readText(QStringLiteral("规格型号"), l.model);
    rs.readText(QStringLiteral("单位"), l.unit);
    QString quantity;
    rs.readDecimal(QStringLiteral("数量"), Quantity::kDecimals, quantity);
    l.quantity = Quantity::fromText(quantity).value_or(Quantity());
    rs.readText(QStringLiteral("货位编码"), l.binCode);
    rs.readText(QStringLiteral("领料人"), l.collector);
    rs.readText(QStringLiteral("领料部门"), l.department);
    rs.readText(QStringLiteral("设备"), l.device);
    QDateTime time;
    if (rs.readDateTime(QStringLiteral("时间"), time))
        l.time = 日期时间文本(time);
    return l;
}

} // namespace

bool loadLines(RecordSet& rs, QVector<Line>& lines)
{
    lines.clear();
    if (!rs.open(loadQuery(), RecordSet::Decimals::Exact)) {
        rs.close();
        return false;
    }
    const int count = rs.recordCount();
    for (int i = 0; i < count; ++i) {
        lines << lineAt(rs);
        rs.moveNext();
    }
    rs.close();
    return true;
}

QString openingQuery(bool sqlite)
{
    const QString narrow = sqlite ? QStringLiteral("(select sql from sqlite_master where type='table' and name='ckmx')")
                                  : u'(' + narrowColumnsQuery() + u')';
    return QStringLiteral(
               "select s.narrow,l.autoid,l.hh 行号,l.chbm 存货编码,l.chmc 存货名称,l.ggxh 规格型号,l.dw 单位,"
               "l.sl 数量,l.hwbm 货位编码,l.llr 领料人,l.llbm 领料部门,l.sb 设备,l.sj 时间,"
               "hw.cWhCode as 货位仓库,ck.cWhName as 货位仓库名称 from (select ")
        + narrow
        + QStringLiteral(" as narrow) s left join ckmx l on 1=1 left join Position hw on hw.cPosCode=l.hwbm "
                         "left join Warehouse ck on ck.cWhCode=hw.cWhCode order by l.autoid");
}

namespace {

// One try of the opening query; false when it fails.
bool readOpening(RecordSet& rs, Opening& opening)
{
    opening = {};
    const bool sqlite = rs.connection() && rs.connection()->isSqlite();
    if (!rs.open(openingQuery(sqlite), RecordSet::Decimals::Exact)) {
        rs.close();
        return false;
    }
    const int count = rs.recordCount();
    for (int i = 0; i < count; ++i) {
        if (i == 0) {
            QString narrow;
            rs.readText(QStringLiteral("narrow"), narrow);
            opening.narrow = sqlite ? isNarrowSchema(narrow) : narrow.toLongLong() > 0;
        }
        // An empty table gives the one row of the narrowness, without a line.
        QString autoid;
        rs.readText(QStringLiteral("autoid"), autoid);
        if (!autoid.isEmpty()) {
            opening.lines << lineAt(rs);
            QString code;
            QString name;
            rs.readText(QStringLiteral("货位仓库"), code);
            rs.readText(QStringLiteral("货位仓库名称"), name);
            opening.binOwners << (code.isEmpty() ? QString() : code + u'|' + name);
        }
        rs.moveNext();
    }
    rs.close();
    return true;
}

} // namespace

bool open(RecordSet& rs, Opening& opening)
{
    // Nearly every opening is the one query. The table is missing only
    // before the first scan on an account set, and narrow only once after
    // an upgrade: then it is made ready and read again.
    if (readOpening(rs, opening) && !opening.narrow)
        return true;
    return ensureTable(rs) && readOpening(rs, opening);
}

bool stageLine(RecordSet& rs, const Line& line, InsertFor purpose)
{
    const QString sql = insertStatement(line);
    // The quantity stands bare: anything but a quantity the column can hold
    // never reaches the database.
    if (!keptHere(rs, line.quantity) || !rs.open(sql)) {
        写日志(erplog::failure(purpose == InsertFor::Scan ? QStringLiteral("插入出库明细数据失败  ")
                                                          : QStringLiteral("插入缓存数据失败  "),
                               sql, rs.lastError()));
        rs.close();
        return false;
    }
    rs.close();
    return true;
}

bool changeQuantity(RecordSet& rs, int lineNumber, Quantity quantity)
{
    const QString sql = quantityStatement(lineNumber, quantity);
    if (!keptHere(rs, quantity) || !rs.open(sql)) {
        写日志(erplog::failure(QStringLiteral("修改缓存记录失败 ,"), sql, rs.lastError()));
        rs.close();
        return false;
    }
    rs.close();
    return true;
}

Rewritten rewrite(RecordSet& rs, QVector<Line>& lines, Numbering numbering)
{
    if (numbering == Numbering::ScanOrder)
        for (int i = 0; i < lines.size(); ++i)
            lines[i].number = int(lines.size()) - i;
    rs.close();
    ErpConnection* connection = rs.connection();
    const auto fail = [&](const QString& failureText, const QString& statement, const QString& step,
                          const QString& reason) {
        写日志(erplog::failure(failureText, statement, reason));
        // The cause as the failure left it, before the rollback.
        Rewritten failed;
        failed.why = reason.isEmpty() ? step : step + QStringLiteral("：") + causeOf(rs, reason);
        rs.close();
        if (connection)
            connection->rollbackTransaction();
        return failed;
    };
    if (!connection || !connection->isOpen())
        return fail(QStringLiteral("清空缓存数据失败  "), removeAllStatement(), QStringLiteral("U8连接已关闭"), {});
    if (!connection->beginTransaction())
        return fail(QStringLiteral("开始缓存事务失败  "), ErpConnection::kBeginText, QStringLiteral("无法开始事务"),
                    connection->lastError());
    if (!rs.open(removeAllStatement()))
        return fail(QStringLiteral("清空缓存数据失败  "), removeAllStatement(), QStringLiteral("清空缓存表失败"),
                    rs.lastError());
    for (auto it = lines.crbegin(); it != lines.crend(); ++it) {
        const QString sql = insertStatement(*it);
        const bool kept = keptHere(rs, it->quantity);
        if (!kept || !rs.open(sql))
            return fail(QStringLiteral("插入缓存数据失败  "), sql,
                        QStringLiteral("写入缓存表第 ") + QString::number(it->number) + QStringLiteral(" 行失败"),
                        kept ? rs.lastError()
                             : QStringLiteral("数量【") + it->quantity.text() + QStringLiteral("】 无法保存"));
    }
    rs.close();
    if (!connection->commitTransaction())
        return fail(QStringLiteral("提交缓存事务失败  "), ErpConnection::kCommitText, QStringLiteral("无法提交事务"),
                    connection->lastError());
    return {true, {}};
}

QString holdsLinesCondition(int lineCount)
{
    const QString count = QString::number(lineCount);
    if (lineCount == 0)
        return QStringLiteral("(SELECT COUNT(*) FROM ckmx) = 0");
    return QStringLiteral("(SELECT COUNT(*) FROM ckmx) = ") + count
        + QStringLiteral(" AND (SELECT COUNT(DISTINCT hh) FROM ckmx) = ") + count
        + QStringLiteral(" AND (SELECT MIN(CAST(hh AS int)) FROM ckmx) = 1 AND (SELECT MAX(CAST(hh AS int)) FROM "
                         "ckmx) = ")
        + count;
}

Removed removeLines(RecordSet& rs, QVector<int> removed, int lineCount)
{
    rs.close();
    ErpConnection* connection = rs.connection();
    std::sort(removed.begin(), removed.end());
    removed.erase(std::unique(removed.begin(), removed.end()), removed.end());
    QStringList statements{removeStatement(removed)};
    if (!connection || !connection->isOpen()) {
        写日志(erplog::failure(QStringLiteral("删除缓存记录失败  "), statements.first(), {}));
        return {Removal::Failed, QStringLiteral("U8连接已关闭")};
    }
    // Runs of consecutive numbers, the highest first: moving the lines above
    // a run down does not touch the numbers of the runs below it.
    struct Run {
        int first;
        int last;
    };
    QVector<Run> runs;
    for (int lineNumber : std::as_const(removed)) {
        if (!runs.isEmpty() && runs.last().last + 1 == lineNumber)
            runs.last().last = lineNumber;
        else
            runs.append({lineNumber, lineNumber});
    }
    int removedAbove = 0;
    for (auto run = runs.crbegin(); run != runs.crend(); ++run) {
        const int above = lineCount - run->last - removedAbove; // the station's lines the UPDATE moves
        const int by = run->last - run->first + 1;
        removedAbove += by;
        if (above > 0) // the newest lines have nothing above them to renumber
            statements << shiftStatement(run->last, by);
    }
    statements << ErpConnection::expectation(holdsLinesCondition(lineCount - int(removed.size())));
    int failedAt = -1;
    if (connection->runTransaction(statements, &failedAt))
        return {Removal::Done, {}};
    if (connection->expectationFailed())
        return {Removal::NotAsStation, {}};
    const QString reason = connection->lastError();
    // The statement that failed, or all of them when the engine did not
    // tell which.
    QString statement = (QStringList{ErpConnection::kBeginText} + statements).join(QStringLiteral("\r\n"));
    QString failureText = QStringLiteral("删除缓存记录失败  ");
    QString step = QStringLiteral("删除缓存记录失败");
    if (failedAt == -1) {
        statement = ErpConnection::kBeginText;
        failureText = QStringLiteral("开始缓存事务失败  ");
        step = QStringLiteral("无法开始事务");
    } else if (failedAt == int(statements.size())) {
        statement = ErpConnection::kCommitText;
        failureText = QStringLiteral("提交缓存事务失败  ");
        step = QStringLiteral("无法提交事务");
    } else if (failedAt == 0) {
        statement = statements.first();
    } else if (failedAt > 0) {
        statement = statements[failedAt];
        failureText = QStringLiteral("更新缓存行号失败  ");
        step = QStringLiteral("更新行号失败");
    }
    写日志(erplog::failure(failureText, statement, reason));
    return {Removal::Failed, step + QStringLiteral("：") + causeOf(rs, reason)};
}

} // namespace staging
