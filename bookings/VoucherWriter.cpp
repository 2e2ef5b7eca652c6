#include "bookings/VoucherWriter.h"

#include "app/Clock.h"
#include "app/OperationLog.h"
#include "app/Prompts.h"
#include "bookings/IdentityCounters.h"
#include "bookings/VoucherHeaderCheck.h"
#include "erp/ErpConnection.h"
#include "erp/ErpLog.h"
#include "erp/FailureCause.h"
#include "erp/MasterData.h"
#include "erp/RecordSet.h"
#include "erp/SqlText.h"

namespace {

const QString kNoLines = QStringLiteral("没有明细材料需要生成材料出库单！");
const QString kWriting = QStringLiteral("材料出库单生成中。。。");
const QString kNoVoucherId = QStringLiteral("取主表ID失败！请联系开发人员！");
const QString kFailed = QStringLiteral("材料出库生单失败，请联系系统开发人员！");

// The first line of a failed voucher says who acts: a cause the IT person
// or the clerk can mend names it; only what is left goes to the developer.
QString failedBecause(const QString& prompt, const QString& cause)
{
    if (prompt != kFailed)
        return prompt;
    if (cause == failurecause::kReadOnly)
        return QStringLiteral("材料出库生单失败，请联系IT人员，由数据库管理员把账套数据库恢复为可写！");
    if (cause == failurecause::kDiskFull)
        return QStringLiteral("材料出库生单失败，请联系IT人员，由数据库管理员扩容数据库磁盘或截断日志！");
    return prompt;
}
const QString kCounterFailed = QStringLiteral("最大单据号更新失败，请联系开发人员");

// The ERP's text columns are nvarchar.
QString n(const QString& value)
{
    return sqltext::nvarchar(value);
}

QString dateTime(const QString& text)
{
    return sqltext::dateTime(text);
}

} // namespace

namespace voucher {

QString headerStatement(const VoucherValues& v)
{
    return QStringLiteral("INSERT INTO rdrecord11 (ID,bRdFlag,cVouchType,cBusType,cSource,cWhCode,dDate,cCode,cRdCode,"
                          "cDepCode,cPersonCode,bTransFlag,cMaker,bpufirst,biafirst,iMQuantity,VT_ID,bIsSTQc,"
                          "iproorderid,bOMFirst,bFromPreYear,bIsComplement,iDiscountTaxType,ireturncount,iverifystate,"
                          "iswfcontrolled,dnmaketime,bredvouch,bmotran,bHYVouch,iPrintCount)  VALUES  (")
        + v.id + QStringLiteral(",0,11,N'领料',N'库存',") + n(v.warehouse) + u',' + dateTime(v.date) + u',' + n(v.code)
        + u',' + n(v.category) + u',' + n(v.department) + u',' + n(v.handlerCode) + QStringLiteral(",0,")
        + n(v.handlerName) + QStringLiteral(",0,0,0,65,0,0,0,0, 0,0,0,0,0,") + dateTime(v.makeTime)
        + QStringLiteral(",0,0,0,0)");
}

QString linesStatement(const VoucherValues& v, qint64 firstLineId, std::span<const staging::Line> lines)
{
    QString sql = QStringLiteral("INSERT INTO rdrecords11 (AutoID,ID,cInvCode,iQuantity,iFlag,cPosition,cDefine22,"
                                 "cDefine23,cDefine24,bLPUseFree,iOriTrackID,bCosting,bVMIUsed,iExpiratDateCalcu,"
                                 "isotype,ipesotype,irowno,iposflag)  VALUES  ");
    sql.reserve(sql.size() + qsizetype(lines.size()) * 96);
    qint64 lineId = firstLineId;
    for (const staging::Line& line : lines) {
        if (lineId != firstLineId)
            sql += u',';
        // irowno is a number column: the line number goes in a plain literal.
        sql += u'(' + QString::number(lineId++) + u',' + v.id + u',' + n(line.inventoryCode) + u','
            + line.quantity.text() + QStringLiteral(",0,") + n(line.binCode) + u',' + n(line.collector) + u','
            + n(line.department) + u',' + n(line.device) + QStringLiteral(",0,0,1,0,0,0,0,'")
            + QString::number(line.number) + QStringLiteral("',1)");
    }
    return sql;
}

// The bin-position rows of the lines firstLineId…lastLineId of the voucher,
// taken from the rows just written to rdrecords11 in the same transaction:
// each carries its line's bin, item and own quantity, so that the stock
// per position moves by what was issued, and the position identifier that
// the line's place gives (firstPositionId for firstLineId, and up).
QString positionsStatement(const VoucherValues& v, qint64 firstPositionId, qint64 firstLineId, qint64 lastLineId)
{
    const qint64 offset = firstPositionId - firstLineId;
    return QStringLiteral("INSERT INTO InvPosition (AutoID,RdsID,RdID,cWhCode,cPosCode,cInvCode,iQuantity,cHandler,"
                          "dDate,bRdFlag,iTrackId,iMassDate,cvouchtype,dVouchDate) SELECT AutoID")
        + (offset < 0 ? QStringLiteral("-") : QStringLiteral("+")) + QString::number(qAbs(offset))
        + QStringLiteral(",AutoID,ID,") + n(v.warehouse) + QStringLiteral(",cPosition,cInvCode,iQuantity,")
        + n(v.handlerName) + u',' + dateTime(v.date) + QStringLiteral(",0,0,0,11,") + dateTime(v.date)
        + QStringLiteral(" FROM rdrecords11 WHERE ID=") + v.id + QStringLiteral(" AND AutoID BETWEEN ")
        + QString::number(firstLineId) + QStringLiteral(" AND ") + QString::number(lastLineId);
}

QString maximaQuery(const VoucherValues& v, const QStringList& bins, const QString& accountNumber)
{
    QString binList;
    for (const QString& bin : bins)
        binList += (binList.isEmpty() ? QString() : QStringLiteral(",")) + n(bin);
    QString childMaxima;
    QString fatherMaxima;
    for (const QString& table : identitycounters::detailTables()) {
        const QString glue = childMaxima.isEmpty() ? QString() : QStringLiteral(" union all ");
        childMaxima += glue + QStringLiteral("select max(autoid) as m from ") + table;
        fatherMaxima += glue + QStringLiteral("select max(id) as m from ") + table;
    }
    return QStringLiteral("select (select max(ID) from rdrecord11) as ID,(select max(AutoID) from rdrecords11) as "
                          "LineID,(select max(AutoID) from InvPosition) as PositionID,(select count(*) from "
                          "rdrecord11 where cCode like ")
        + n(sqltext::likeText(v.code) + u'%') + QStringLiteral(" ESCAPE '") + sqltext::kLikeEscape
        + QStringLiteral("') as Codes,(select max(cwhname) from Warehouse where cwhcode=") + n(v.warehouse)
        + QStringLiteral(") as WarehouseName,(select max(cPersonName) from person where cdepcode=N'03' and "
                         "cPersonCode <> N'demo' and cPersonCode=")
        + n(v.handlerCode)
        + QStringLiteral(") as HandlerName,(select max(cRdName) from Rd_Style where bRdEnd =1 and brdflag=0 and "
                         "cRdCode=")
        + n(v.category)
        + QStringLiteral(") as CategoryName,(select count(distinct cPosCode) from Position where cWhCode=")
        + n(v.warehouse) + QStringLiteral(" and cPosCode in (") + (binList.isEmpty() ? QStringLiteral("N''") : binList)
        + QStringLiteral(")) as BinsHere,(select max(m) from (") + childMaxima
        + QStringLiteral(") c) as ChildMax,(select max(m) from (") + fatherMaxima
        + QStringLiteral(") f) as FatherMax,(select count(*) from UFSystem.dbo.UA_Identity where cAcc_Id=")
        + n(accountNumber) + QStringLiteral(" and cVouchType=N'rd') as CounterRows");
}

} // namespace voucher

namespace {

// Clears the writing state however the write ends.
class WritingScope {
public:
    explicit WritingScope(bool& flag) : m_flag(flag) { m_flag = true; }
    ~WritingScope() { m_flag = false; }
    WritingScope(const WritingScope&) = delete;
    WritingScope& operator=(const WritingScope&) = delete;

private:
    bool& m_flag;
};

} // namespace

VoucherWriter::VoucherWriter(VoucherErp erp) : m_erp(erp)
{
}

QString VoucherWriter::voucherCode(const QDateTime& moment)
{
    return QStringLiteral("CLCK") + moment.toString(QStringLiteral("yyMMddHHmmss"));
}

VoucherOutcome VoucherWriter::write(const VoucherHeader& header, const QVector<staging::Line>& lines)
{
    // A write asked for while a voucher is being written starts nothing.
    if (m_writing)
        return {};
    WritingScope scope(m_writing);
    return writeLines(header, lines);
}

VoucherOutcome VoucherWriter::writeLines(const VoucherHeader& header, const QVector<staging::Line>& lines)
{
    VoucherOutcome out;
    ErpConnection& connection = m_erp.connection;
    // The reads under the voucher lock (maxima, then the bins' warehouses);
    // a failure's text is taken from it.
    RecordSet locked;
    locked.bind(&connection);

    // Rolls back and tells the clerk: prompt, and on a second line the cause
    // of driverError in the clerk's words (none when driverError is "" and
    // the connection is open).
    const auto abandon = [&](const QString& prompt, bool resetScan, bool sound, const QString& driverError) {
        // The cause as the failed statement left it, before the rollback
        // (which closes the connection when it fails itself). The driver's
        // error number or SQLSTATE comes from where the text came.
        QString code;
        if (driverError == connection.lastError())
            code = connection.lastErrorCode();
        else if (driverError == locked.lastError())
            code = locked.lastErrorCode();
        const QString cause = failurecause::describe(driverError, connection.isOpen(), code);
        if (connection.inTransaction() && !connection.rollbackTransaction())
            写日志(QStringLiteral("材料出库单回滚失败，已断开数据库连接  ") + ErpConnection::kRollbackText);
        out.prompts << (cause.isEmpty() ? prompt : failedBecause(prompt, cause) + QStringLiteral("\r\n") + cause);
        out.resetScan = resetScan;
        if (sound)
            out.sound = prompts::kScanFailed;
        return out;
    };
    const auto refuse = [&](const QString& text) {
        写日志(text);
        out.prompts << text;
        out.sound = prompts::kScanFailed;
        return out;
    };

    if (lines.isEmpty()) {
        out.prompts << kNoLines;
        out.sound = prompts::kScanFailed;
        return out;
    }

    VoucherValues v;
    v.warehouse = masterdata::codePart(header.出库仓库);
    v.category = masterdata::codePart(header.出库类别);
    v.handlerCode = masterdata::codePart(header.经手人);
    v.handlerName = masterdata::namePart(header.经手人);

    // Refused before anything is sent: a voucher without warehouse, handler
    // or category cannot be audited, and a line without a quantity (a row
    // an older version left unreadable) issues nothing.
    if (v.warehouse.isEmpty() || v.category.isEmpty() || v.handlerCode.isEmpty())
        return refuse(QStringLiteral("材料出库单表头不完整（出库仓库、经手人、出库类别），材料出库单未生成！"));
    if (!header.fault.isEmpty())
        return refuse(header.fault);
    QStringList bins;
    for (const staging::Line& line : lines) {
        if (!(line.quantity > Quantity()))
            return refuse(QStringLiteral("第") + QString::number(line.number)
                          + QStringLiteral("行没有有效的数量，材料出库单未生成！"));
        if (!bins.contains(line.binCode))
            bins << line.binCode;
    }

    if (!connection.isOpen()) {
        写日志(QStringLiteral("数据库未连接，材料出库单未生成"));
        return abandon(kFailed, true, true, connection.lastError());
    }

    out.prompts << kWriting;
    {
        RecordSet department;
        department.bind(&connection);
        v.department = masterdata::departmentCode(department, v.handlerCode);
    }

    // One reading of the clock for the code, the dates and the make time,
    // so that a voucher written across midnight is dated consistently.
    const QDateTime now = Clock::now();
    v.code = voucherCode(now);
    v.date = 日期文本(now);
    v.makeTime = 日期时间文本(now);

    if (!connection.beginTransaction()) {
        写日志(QStringLiteral("开始材料出库单事务失败  ") + ErpConnection::kBeginText + QStringLiteral("  ")
               + connection.lastError());
        return abandon(kFailed, true, true, connection.lastError());
    }

    // The tables' maxima, read once under the voucher lock: the
    // identifiers are counted up from them here, so every statement is the
    // one a maximum-plus-one query per line would give, and the whole
    // voucher goes in a few batches. An empty table starts at 1000000001.
    const QString maximaSql = voucher::maximaQuery(v, bins, m_erp.账套号);
    qint64 voucherMax = 0;
    qint64 lineMax = 0;
    qint64 positionMax = 0;
    qint64 sameCode = 0;
    qint64 binsHere = 0;
    qint64 childMax = 0;
    qint64 fatherMax = 0;
    qint64 counterRows = 0;
    headercheck::Result check;
    {
        const auto number = [&](const char* field, qint64& value) {
            QString text;
            if (!locked.readText(QString::fromLatin1(field), text))
                return false;
            bool ok = true;
            value = text.isEmpty() ? 1000000000 : text.toLongLong(&ok);
            return ok;
        };
        bool read = locked.open(maximaSql) && number("ID", voucherMax) && number("LineID", lineMax)
            && number("PositionID", positionMax) && number("Codes", sameCode) && number("BinsHere", binsHere)
            && number("ChildMax", childMax) && number("FatherMax", fatherMax) && number("CounterRows", counterRows);
        // The header as the ERP has it now: a code deleted since the
        // window opened is refused as at opening.
        const struct {
            headerlists::Kind kind;
            const char* field;
            QString value;
            QString headercheck::Result::*fault;
            QString code;
        } fields[] = {
            {headerlists::Kind::Warehouse, "WarehouseName", header.出库仓库, &headercheck::Result::出库仓库,
             v.warehouse},
            {headerlists::Kind::Handler, "HandlerName", header.经手人, &headercheck::Result::经手人, v.handlerCode},
            {headerlists::Kind::Category, "CategoryName", header.出库类别, &headercheck::Result::出库类别, v.category},
        };
        for (const auto& f : fields) {
            QString name;
            if (!read || !locked.readText(QString::fromLatin1(f.field), name)) {
                read = false;
                break;
            }
            // NULL (read as ""): the ERP has no such code (its names are
            // never empty).
            const QStringList items = name.isEmpty() ? QStringList() : QStringList{f.code + u'|' + name};
            check.*(f.fault) = headercheck::fault(f.kind, f.value, items);
        }
        check.checked = read;
        locked.close();
        if (!read) {
            写日志(erplog::failure(QStringLiteral("取材料出库单主表ID失败  "), maximaSql, locked.lastError()));
            return abandon(kNoVoucherId, false, true, locked.lastError());
        }
    }
    if (!check.passed()) {
        connection.rollbackTransaction();
        return refuse(check.refusal());
    }
    // Every line is booked out of a position of the voucher's warehouse: a
    // line staged under another header, or whose item's default bin moved
    // since, is named and the voucher refused. The count can also differ
    // when two lines spell one position differently ("b01-1", "B01-1"),
    // which the ERP takes as the same: then no line is named and the
    // voucher goes on.
    if (binsHere != bins.size()) {
        QHash<QString, QString> warehouses;
        if (!masterdata::binWarehouses(locked, bins, warehouses)) {
            写日志(erplog::failure(QStringLiteral("查询货位所属仓库失败  "), masterdata::binWarehousesQuery(bins),
                                   locked.lastError()));
            return abandon(kFailed, true, true, locked.lastError());
        }
        QStringList named;
        for (const staging::Line& line : lines) {
            const QString owner = warehouses.value(line.binCode);
            if (masterdata::codePart(owner) == v.warehouse && !owner.isEmpty())
                continue;
            out.foreignBinLines << line.number;
            named << QStringLiteral("行号【") + QString::number(line.number) + QStringLiteral("】 存货编码【")
                    + line.inventoryCode + QStringLiteral("】 货位【") + line.binCode
                    + (owner.isEmpty() ? QStringLiteral("】 不在货位档案中")
                                       : QStringLiteral("】 属于仓库【") + owner + u'】');
        }
        if (!named.isEmpty()) {
            connection.rollbackTransaction();
            return refuse(QStringLiteral("出库明细中有不属于出库仓库【") + header.出库仓库
                          + QStringLiteral("】 的货位，材料出库单未生成：") + named.join(QStringLiteral("；"))
                          + QStringLiteral("。请删除这些行，或在启动窗口把出库仓库改回后再生成！"));
        }
    }
    v.id = QString::number(voucherMax + 1);
    // Two vouchers in one second: the later one gets a number after its
    // time, so that every voucher code stays unique.
    if (sameCode > 0)
        v.code += u'-' + QString::number(sameCode + 1);

    // What each statement is, to log a failure as the per-line writing did.
    enum class Kind { Option, Header, Line, IdentityOn, Position, IdentityOff, Staging, Counters };
    struct Statement {
        Kind kind;
        QString sql;
        QString positionSql; // for the identity switches: the position statement they belong to
    };
    QVector<QVector<Statement>> batches;
    const qint64 lastLineId = lineMax + int(lines.size());
    for (int first = 0; first < lines.size(); first += voucher::kLinesPerBatch) {
        const auto slice = std::span<const staging::Line>(lines).subspan(
            first, std::min<int>(voucher::kLinesPerBatch, lines.size() - first));
        QVector<int> numbers;
        numbers.reserve(qsizetype(slice.size()));
        for (const staging::Line& line : slice)
            numbers << line.number;
        const QString positionSql = voucher::positionsStatement(v, positionMax + 1 + first, lineMax + 1 + first,
                                                                lineMax + first + qint64(slice.size()));
        QVector<Statement> batch;
        batch.append({Kind::Option, voucher::kXactAbort, {}});
        if (first == 0)
            batch.append({Kind::Header, voucher::headerStatement(v), {}});
        batch.append({Kind::IdentityOn, voucher::kIdentityOn, positionSql});
        batch.append({Kind::Line, voucher::linesStatement(v, lineMax + 1 + first, slice), {}});
        batch.append({Kind::Position, positionSql, {}});
        batch.append({Kind::Staging, staging::removeStatement(numbers), {}});
        batch.append({Kind::IdentityOff, voucher::kIdentityOff, positionSql});
        batches << batch;
    }
    // The counters follow the new voucher in its own transaction: set to
    // the maxima of every stock voucher's detail table, this voucher's
    // lines included, as the repair button sets them.
    QString counterSql;
    if (counterRows > 0) {
        counterSql = identitycounters::updateStatement(
            identitycounters::counterText(std::max(childMax, lastLineId)),
            identitycounters::counterText(std::max(fatherMax, voucherMax + 1)), m_erp.账套号);
        batches.last().append({Kind::Counters, counterSql, {}});
    }

    for (const QVector<Statement>& batch : std::as_const(batches)) {
        QStringList texts;
        for (const Statement& st : batch)
            texts << st.sql;
        int failed = -1;
        if (connection.executeBatch(texts, &failed))
            continue;
        const QString why = connection.lastError();
        if (failed < 0) {
            写日志(QStringLiteral("写入材料出库单失败  ") + why + QStringLiteral("\r\n")
                   + texts.join(QStringLiteral("\r\n")));
            return abandon(kFailed, true, true, why);
        }
        const Statement& st = batch[failed];
        switch (st.kind) {
        case Kind::Option:
            写日志(erplog::failure(QStringLiteral("写入材料出库单失败  "), st.sql, why));
            return abandon(kFailed, true, true, why);
        case Kind::Header:
            写日志(erplog::failure(QStringLiteral("插入表头数据失败  "), st.sql, why));
            return abandon(kFailed, true, true, why);
        case Kind::Line:
            写日志(erplog::failure(QStringLiteral("插入扫描数据失败  "), st.sql, why));
            break;
        case Kind::IdentityOn:
            写日志(erplog::failure(QStringLiteral("set identity_insert InvPosition ON 失败  "), st.positionSql, why));
            break;
        case Kind::Position:
            写日志(erplog::failure(QStringLiteral("插入货位存量表数据失败  "), st.sql, why));
            break;
        case Kind::IdentityOff:
            写日志(erplog::failure(QStringLiteral("set identity_insert InvPosition OFF 失败  "), st.positionSql, why));
            break;
        case Kind::Staging:
            写日志(erplog::failure(QStringLiteral("删除缓存记录失败  "), st.sql, why));
            break;
        case Kind::Counters:
            写日志(erplog::failure(QStringLiteral("更新材料出库单最大ID失败  "), st.sql, why));
            break;
        }
        return abandon(kFailed, true, false, why);
    }

    if (!connection.commitTransaction()) {
        写日志(QStringLiteral("提交材料出库单失败  ") + ErpConnection::kCommitText + QStringLiteral("  ")
               + connection.lastError());
        return abandon(kFailed, true, true, connection.lastError());
    }
    out.written = true;
    out.code = v.code;
    out.prompts << QStringLiteral("材料出库生成完成，材料出库单号：") + v.code
            + QStringLiteral(" 请仓管到U8材料出库单进行审核！！");
    out.sound = prompts::kVoucherGenerated;
    out.resetScan = true;
    out.countersUpdated = !counterSql.isEmpty();
    if (!out.countersUpdated) {
        写日志(QStringLiteral("更新材料出库单最大ID失败：UA_Identity中没有账套") + m_erp.账套号
               + QStringLiteral("的计数行"));
        out.countersFailure = kCounterFailed;
    }
    return out;
}
