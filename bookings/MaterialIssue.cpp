#include "bookings/MaterialIssue.h"

#include "app/Clock.h"
#include "app/CommandCodes.h"
#include "app/OperationLog.h"
#include "app/Prompts.h"
#include "app/Settings.h"
#include "app/TextCodec.h"
#include "app/Waiting.h"
#include "bookings/IdentityCounters.h"
#include "bookings/MaterialRefusal.h"
#include "erp/ErpLog.h"
#include "erp/ErpSession.h"
#include "erp/FailureCause.h"
#include "erp/MasterData.h"

#include <QRegularExpression>

#include <algorithm>
#include <numeric>

using issue::Tone;

namespace {

const QString kHeaderSection = QStringLiteral("材料出库单表头");
const QString kProductionSection = QStringLiteral("生产课");
// The deletion #QM-UNDO makes, as the log names it; it says in 信息 itself
// what it removed.
const QString kUndoAction = QStringLiteral("撤销最后一次扫码");

// A scan as it goes into the log: control characters (a scanner sending
// Tab, CR or GS inside a code) are written visibly, never raw.
QString visible(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}

// One line as the log names it.
QString described(const staging::Line& l)
{
    return QStringLiteral("行号【") + QString::number(l.number) + QStringLiteral("】 存货编码【") + l.inventoryCode
        + QStringLiteral("】 数量【") + l.quantity.text() + QStringLiteral("】 领料人【") + l.collector
        + QStringLiteral("】");
}

QString lineName(int number)
{
    return QStringLiteral("行号【") + QString::number(number) + QStringLiteral("】");
}

// "5*QM-001": a count typed (or scanned) before the material. Only a
// number before the star makes a count, so a code that holds a star is
// still a code.
const QRegularExpression kCounted(QStringLiteral("^[ +]*([0-9]*\\.?[0-9]+|[0-9]+\\.)[ ]*\\*(.+)$"));

// What a scanned code is when it is no material ("" for a material): the
// kinds the station tells apart by their first characters.
QString notMaterial(const QString& code)
{
    if (commandcodes::isCommand(code))
        return QStringLiteral("命令码");
    if (code.startsWith(u'R'))
        return QStringLiteral("员工卡");
    if (code.startsWith(u'S') || code.startsWith(u's'))
        return QStringLiteral("设备码");
    if (code.startsWith(u'%'))
        return QStringLiteral("扫码枪设置码");
    return {};
}

} // namespace

bool IssueOutcome::refused() const
{
    return std::any_of(messages.cbegin(), messages.cend(),
                       [](const issue::Message& m) { return m.tone == Tone::Refusal; });
}

QString IssueOutcome::promptText() const
{
    QString text;
    for (const issue::Message& m : messages)
        text.prepend(m.text + QStringLiteral("\r\n"));
    return text;
}

MaterialIssue::MaterialIssue(ErpSession& erp, QObject* parent)
    : QObject(parent)
    , m_erp(erp)
    , m_writer(VoucherErp{erp.数据库连接, erp.账套号})
{
}

IssueOutcome MaterialIssue::open()
{
    IssueOutcome out;
    m_fields.出库仓库 = settings::readKey(kHeaderSection, QStringLiteral("仓库"));
    m_fields.经手人 = settings::readKey(kHeaderSection, QStringLiteral("经手人"));
    m_fields.出库类别 = settings::readKey(kHeaderSection, QStringLiteral("出库类别"));
    // Off unless set: each scan is a line of its own.
    m_mergeRepeats =
        settings::readKey(QStringLiteral("扫码出库"), QStringLiteral("合并重复扫码")).trimmed() == QStringLiteral("1");
    QStringList missing;
    if (masterdata::codePart(m_fields.出库仓库).isEmpty())
        missing << QStringLiteral("出库仓库");
    if (masterdata::codePart(m_fields.经手人).isEmpty())
        missing << QStringLiteral("经手人");
    if (masterdata::codePart(m_fields.出库类别).isEmpty())
        missing << QStringLiteral("出库类别");
    // A set.ini that is not read at all is named as such.
    const QString unread = settings::unreadableReason();
    m_headerMissing = missing.isEmpty() ? QString()
        : !unread.isEmpty()
        ? unread
            + QStringLiteral("，材料出库单表头没有读到，不能扫码：请IT人员修复或删除该文件，再在启动窗口选择"
                             "出库仓库、经手人和出库类别，按“保存设置”！！")
        : QStringLiteral("材料出库单表头未设置（缺少") + missing.join(QStringLiteral("、"))
            + QStringLiteral(
                "），不能扫码：请关闭扫码出库，在启动窗口的列表中选择出库仓库、经手人和出库类别，按“保存设置”"
                "后再打开扫码出库！！");
    if (reconnect())
        checkHeader();
    emit fieldsChanged();

    // The station opens only on the lines the table holds: a station that
    // showed none of them would number its scans over them and its voucher
    // would remove lines it never issued.
    // The lines, their bins' warehouses and the table's readiness come in
    // one query.
    staging::Opening opening;
    RecordSet staged = m_erp.cursor();
    const bool ready = reconnect() && staging::open(staged, opening);
    const QVector<staging::Line>& loaded = opening.lines;
    QHash<QString, QString> binOwners;
    for (int k = 0; k < loaded.size(); ++k)
        binOwners.insert(loaded[k].binCode, opening.binOwners.value(k));
    if (!ready) {
        const QString cause = failurecause::describe(staged);
        写日志(QStringLiteral("打开扫码出库失败：缓存表ckmx未能读取  ") + staged.lastError());
        out.say(QStringLiteral("未能读取缓存表中的出库明细")
                    + (cause.isEmpty() ? QString() : QStringLiteral("（") + cause + QStringLiteral("）"))
                    + QStringLiteral("，扫码出库未打开，缓存表中的出库明细不变。"),
                Tone::Refusal);
        out.sound = prompts::kScanFailed;
        m_open = false;
        return out;
    }
    // Each line has a number of its own, 1…n in scan order. A table an
    // older version left with a number twice (or none) is numbered again,
    // in its rows' order, before any statement names a line by its number.
    QVector<int> order(loaded.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return loaded[a].number > loaded[b].number; }); // newest first
    QVector<staging::Line> topFirst;
    topFirst.reserve(loaded.size());
    bool numbered = true;
    for (int k = 0; k < order.size(); ++k) {
        topFirst << loaded[order[k]];
        numbered = numbered && topFirst.last().number == int(order.size()) - k;
    }
    if (!numbered) {
        // Ties keep the table's order: the row stored later was scanned later.
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            if (loaded[a].number != loaded[b].number)
                return loaded[a].number > loaded[b].number;
            return a > b;
        });
        topFirst.clear();
        for (int k : std::as_const(order))
            topFirst << loaded[k];
        const staging::Rewritten repaired = staging::rewrite(staged, topFirst, staging::Numbering::ScanOrder);
        if (!repaired) {
            out.say(QStringLiteral("缓存表中的行号重复或缺失，重新编号失败（") + repaired.why
                        + QStringLiteral("），扫码出库未打开，缓存表中的出库明细不变。"),
                    Tone::Refusal);
            out.sound = prompts::kScanFailed;
            m_open = false;
            return out;
        }
        写日志(QStringLiteral("缓存表中的行号重复或缺失，已按扫码顺序重新编号为1…") + QString::number(topFirst.size()));
        out.say(QStringLiteral("缓存表中的行号重复或缺失，已按扫码顺序重新编号为 1…")
                + QString::number(topFirst.size()));
    }
    m_open = true;
    m_unsaved.clear();
    resetLines(topFirst);
    if (!m_lines.isEmpty()) {
        const LineSummary restored = summary();
        out.say(QStringLiteral("已恢复上次未生成材料出库单的出库明细 ") + QString::number(restored.lines)
                + QStringLiteral(" 行，合计数量 ") + restored.total);
        写日志(QStringLiteral("打开扫码出库，恢复缓存表中的出库明细 ") + QString::number(restored.lines)
               + QStringLiteral(" 行，合计数量 ") + restored.total);
        checkBins(out, binOwners);
    }
    if (!m_headerMissing.isEmpty())
        out.say(m_headerMissing, Tone::Refusal);
    updateStockHint();
    return out;
}

void MaterialIssue::checkBins(IssueOutcome& out, const QHash<QString, QString>& owners)
{
    // Lines staged under another header (or whose bin moved since) are
    // marked, so the clerk can delete them or change the header back; the
    // voucher refuses them whatever happens here.
    m_foreignBins.clear();
    const QString warehouse = masterdata::codePart(m_fields.出库仓库);
    if (warehouse.isEmpty() || m_lines.isEmpty())
        return;
    QStringList named;
    for (int row = 0; row < m_lines.size(); ++row) {
        const staging::Line& l = m_lines[row];
        const QString owner = owners.value(l.binCode);
        if (!owner.isEmpty() && masterdata::codePart(owner) == warehouse)
            continue;
        m_foreignBins.insert(l.number, owner);
        named << QString::number(l.number);
        emit lineChanged(row);
    }
    if (!named.isEmpty())
        out.say(QStringLiteral("出库明细中行号【") + named.join(QStringLiteral("、"))
                    + QStringLiteral("】 的货位不属于出库仓库【") + m_fields.出库仓库
                    + QStringLiteral(
                        "】，已标红，不能生成材料出库单：请删除这些行，或在启动窗口把出库仓库改回后重新打开！！"),
                Tone::Refusal);
}

std::optional<QString> MaterialIssue::foreignBin(int number) const
{
    const auto it = m_foreignBins.constFind(number);
    if (it == m_foreignBins.cend())
        return std::nullopt;
    return *it;
}

LineSummary MaterialIssue::summaryOf(const QVector<staging::Line>& lines)
{
    LineSummary summary;
    summary.lines = int(lines.size());
    Quantity total;
    for (const staging::Line& line : lines) {
        if (!line.collector.isEmpty() && !summary.collectors.contains(line.collector))
            summary.collectors << line.collector;
        total += line.quantity;
    }
    summary.total = total.text();
    return summary;
}

bool MaterialIssue::reconnect()
{
    // One quiet attempt with the session's own settings: the station never
    // opens the connection window itself.
    return m_erp.isOpen() || m_erp.connectOnce();
}

IssueOutcome MaterialIssue::refusal(const QString& text, const QString& sound)
{
    写日志(visible(text));
    IssueOutcome out;
    out.say(text, Tone::Refusal);
    out.sound = sound;
    return out;
}

void MaterialIssue::checkHeader()
{
    // The lists the start window read on this connection are taken as they
    // are: the header is checked against the ERP once more under the
    // voucher lock when the voucher is written.
    RecordSet records = m_erp.cursor();
    const auto read = [&](const QString& query) {
        if (std::optional<QStringList> items = m_erp.rememberedList(query))
            return items;
        return headerlists::readItems(records, query);
    };
    m_fields.表头核对 = headercheck::check(read, m_fields.出库仓库, m_fields.经手人, m_fields.出库类别);
}

IssueOutcome MaterialIssue::failedRead(const RecordSet& records, const QString& failureText, const QString& query,
                                       const QString& code)
{
    // A query that could not run says nothing about the master data: the
    // clerk is told to scan again, not to check the archive, and the IT
    // person finds the engine's reason in the log.
    写日志(erplog::failure(failureText, query, records.lastError()));
    IssueOutcome out;
    out.say(QStringLiteral("读取U8数据失败（") + failurecause::describe(records) + QStringLiteral("），条码【") + code
                + QStringLiteral("】 未处理，请重新扫码！！"),
            Tone::Refusal);
    out.sound = prompts::kScanFailed;
    return out;
}

IssueOutcome MaterialIssue::scan(const QString& text)
{
    const QString code = textcodec::trimBlanks(text);
    if (commandcodes::isCommand(code))
        return command(code);
    // A closed connection is opened again before the scan is looked at (on
    // the station's own account set, under its hold).
    if (!reconnect())
        return refusal(QStringLiteral("U8连接已断开且无法重新连接（") + failurecause::describe(m_erp.数据库连接)
                           + QStringLiteral("），条码【") + code + QStringLiteral("】 未处理，请稍后重新扫码！！"),
                       prompts::kScanFailed);
    if (!m_headerMissing.isEmpty())
        return refusal(m_headerMissing, prompts::kScanFailed);
    if (code.startsWith(u'R'))
        return person(code.mid(1));
    // A device code read in lower case ("ssb001") is a device all the same:
    // the ERP compares codes without regard to case.
    if (code.startsWith(u'S') || code.startsWith(u's'))
        return device(code.mid(1));
    if (code.startsWith(u'%'))
        // A scanner set-up code read at the counter: answered, never kept.
        return refusal(QStringLiteral("条码【") + code + QStringLiteral("】 是扫码枪设置码，不是出库条码，未处理！！"),
                       prompts::kScanFailed);
    const QRegularExpressionMatch counted = kCounted.match(code);
    if (counted.hasMatch()) {
        // A count goes with a material only: "5*R10001" is no five badges.
        const QString rest = textcodec::trimBlanks(counted.captured(2));
        if (const QString kind = notMaterial(rest); !kind.isEmpty()) {
            clearItem();
            return refusal(QStringLiteral("条码【") + code + QStringLiteral("】 中“*”后面的【") + rest
                               + QStringLiteral("】 是") + kind
                               + QStringLiteral("，不是材料：数量只能写在材料条码前面，未处理！！"),
                           prompts::kScanFailed);
        }
        const QString count = textcodec::trimBlanks(counted.captured(1));
        const std::optional<Quantity> quantity = Quantity::fromText(count);
        if (!quantity) {
            clearItem();
            return refusal(QStringLiteral("数量【") + count
                               + QStringLiteral("】 无效：须为大于0的数，最多两位小数，小数点前最多16位；条码【") + code
                               + QStringLiteral("】 未添加！！"),
                           prompts::kScanFailed);
        }
        return material(rest, *quantity, true);
    }
    return material(code, *Quantity::fromText(QStringLiteral("1")), false);
}

IssueOutcome MaterialIssue::person(const QString& jobNumber)
{
    masterdata::Person found;
    RecordSet records = m_erp.cursor();
    if (!masterdata::findPerson(records, jobNumber, found))
        return failedRead(records, QStringLiteral("查询人员失败 "), masterdata::personQuery(jobNumber),
                          QStringLiteral("R") + jobNumber);
    if (!found.found()) {
        const QString text =
            QStringLiteral("未查找到工号【") + jobNumber + QStringLiteral("】 的记录，请与系统管理员联系！");
        // The worker at the counter is not the one before: nothing more is
        // booked on that one's name or device.
        clearCollector();
        clearDevice();
        emit fieldsChanged();
        return refusal(text, prompts::kEmployeeNotFound);
    }
    // A device is scanned for one worker: the badge of another person ends
    // it, also in 生产课 (a device scanned before the first badge goes with
    // that badge).
    if (!m_collectorJob.isEmpty() && m_collectorJob != jobNumber)
        clearDevice();
    m_collectorJob = jobNumber;
    m_fields.领料人 = found.领料人;
    m_fields.领料部门 = found.部门名称;
    m_fields.领料线别 = found.领料线别;
    emit fieldsChanged();
    IssueOutcome out;
    out.say(QStringLiteral("人员条码读取完成！领料人：") + found.领料人, Tone::Success);
    out.sound = prompts::kPersonAccepted;
    return out;
}

IssueOutcome MaterialIssue::device(const QString& deviceCode)
{
    masterdata::Device found;
    RecordSet records = m_erp.cursor();
    if (!masterdata::findDevice(records, deviceCode, found))
        return failedRead(records, QStringLiteral("查询设备失败 "), masterdata::deviceQuery(deviceCode),
                          QStringLiteral("S") + deviceCode);
    if (!found.found) {
        // The device the clerk meant is not the one shown before.
        clearDevice();
        emit fieldsChanged();
        return refusal(QStringLiteral("未查找到设备编码【") + deviceCode
                           + QStringLiteral("】 的设备 请确认设备信息表中是否有增加！！"),
                       prompts::kScanFailed);
    }
    m_fields.设备 = found.当前设备号;
    m_fields.设备名称 = found.当前设备名称;
    m_fields.线别 = found.当前线别;
    emit fieldsChanged();
    IssueOutcome out;
    out.say(QStringLiteral("设备条码读取完成！设备名称：") + found.当前设备名称, Tone::Success);
    out.sound = prompts::kScanSucceeded;
    return out;
}

IssueOutcome MaterialIssue::material(const QString& code, Quantity quantity, bool counted)
{
    // The item panel shows what this scan staged: a refused one leaves it
    // empty, not showing an item the scan did not add.
    clearItem();
    if (m_fields.领料人.isEmpty()) {
        写日志(QStringLiteral("请先刷人员条码！！条码【") + visible(code) + QStringLiteral("】 未处理"));
        IssueOutcome out;
        out.say(QStringLiteral("请先刷人员条码！！"), Tone::Refusal);
        out.sound = prompts::kScanEmployeeCard;
        return out;
    }
    // The item with its unit and default bin position, the bin's warehouse
    // and the stock on hand in the header's warehouse come in one query.
    // When it cannot run, the scan changes nothing and is to be repeated.
    masterdata::ScanItem found;
    RecordSet records = m_erp.cursor();
    if (!masterdata::findScanItem(records, m_fields.出库仓库, code, found))
        return failedRead(records, QStringLiteral("查询存货失败 "),
                          masterdata::scanQuery(masterdata::codePart(m_fields.出库仓库), code), code);
    const masterdata::Inventory& item = found.item;
    if (item.货位编码.isEmpty()) {
        // No line: the item is read once more to name the cause.
        return refusal(materialrefusal::message(code, materialrefusal::find(records, code)), prompts::kScanFailed);
    }
    // A position is booked in the voucher's warehouse: a default bin of
    // another warehouse (or one missing from the position archive) would
    // put position stock into a bin that warehouse does not have.
    if (found.货位仓库 != masterdata::codePart(m_fields.出库仓库)) {
        const QString start =
            QStringLiteral("存货编码【") + item.存货编码 + QStringLiteral("】 的默认货位【") + item.货位编码;
        return refusal(found.货位仓库.isEmpty() ? start + QStringLiteral("】 不在货位档案中，未添加！！")
                                                : start + QStringLiteral("】 属于仓库【") + found.货位仓库 + u'|'
                               + found.货位仓库名称 + QStringLiteral("】，不属于出库仓库【") + m_fields.出库仓库
                               + QStringLiteral("】，未添加！！"),
                       prompts::kScanFailed);
    }
    if (m_erp.数据库连接.isSqlite() && !quantity.keptBySqlite())
        return refusal(QStringLiteral("数量【") + quantity.text()
                           + QStringLiteral("】 无效：当前ERP数据库只能准确保存小数点前最多")
                           + QString::number(Quantity::kSqliteWholeDigitsWithDecimals)
                           + QStringLiteral("位的带小数数量；条码【") + code + QStringLiteral("】 未添加！！"),
                       prompts::kScanFailed);

    m_fields.存货编码 = item.存货编码;
    m_fields.存货名称 = item.存货名称;
    m_fields.规格型号 = item.规格型号;
    m_fields.单位 = item.单位;
    m_fields.货位编码 = item.货位编码;
    m_fields.货位名称 = item.货位名称;
    m_fields.数量 = quantity.text();
    m_fields.现存量 = found.现存量;

    const staging::Line line{int(m_lines.size()) + 1,
                             item.存货编码,
                             item.存货名称,
                             item.规格型号,
                             item.单位,
                             quantity,
                             item.货位编码,
                             m_fields.领料人,
                             m_fields.领料部门,
                             m_fields.设备,
                             日期时间文本(Clock::now())};
    // Outside the production section a device applies to one line only.
    const auto endDevice = [this] {
        if (m_fields.领料部门 != kProductionSection)
            clearDevice();
    };
    IssueOutcome out;
    if (m_mergeRepeats && !counted && !m_lines.isEmpty()) {
        const staging::Line& newest = m_lines.first();
        if (newest.inventoryCode == line.inventoryCode && newest.binCode == line.binCode
            && newest.collector == line.collector && newest.device == line.device) {
            mergeInto(0, newest.quantity + quantity, found.现存量, out);
            endDevice();
            emit fieldsChanged();
            return out;
        }
    }
    // A count above the stock on hand is asked, as a quantity edit is.
    if (counted && quantity.exceeds(found.现存量)) {
        m_pending = PendingQuestion{PendingQuestion::Kind::NewLine, 0, quantity, {}, line, found.现存量, 0};
        endDevice();
        emit fieldsChanged();
        out.question = QStringLiteral("当前数量【") + quantity.text() + QStringLiteral("】 大于系统现存量 【")
            + found.现存量 + QStringLiteral("】 是否还要保存？");
        out.questionCaption = QStringLiteral("出库数量超现存量");
        return out;
    }
    endDevice();
    addLine(line, found.现存量, out);
    emit fieldsChanged();
    return out;
}

void MaterialIssue::addLine(const staging::Line& line, const QString& stock, IssueOutcome& out)
{
    emit aboutToInsertTop(1);
    m_lines.prepend(line);
    emit insertedTop();
    linesChangedBy(out);

    // An item without stock in the warehouse is added all the same (the
    // red stock field shows it), and the clerk hears that something is off.
    const bool noStock = !Quantity::isAboveZero(stock);
    if (noStock)
        out.say(QStringLiteral("存货编码【") + line.inventoryCode + QStringLiteral("】 已添加，但出库仓库【")
                    + m_fields.出库仓库 + QStringLiteral("】 中没有现存量！！"),
                Tone::Refusal);
    // The staged row is exactly the new line. A line that cannot be staged
    // stays (the voucher still issues it), is kept as unsaved, and is staged
    // with the next write that succeeds; until then a restart would not show
    // it, and the clerk has to know that.
    RecordSet staged = m_erp.cursor();
    if (staging::stageLine(staged, line, staging::InsertFor::Scan)) {
        if (!noStock)
            out.say(QStringLiteral("存货编码【") + line.inventoryCode + QStringLiteral("】 添加成功！！"),
                    Tone::Success);
        out.sound = noStock ? prompts::kScanFailed : prompts::kScanSucceeded;
        saveUnsavedLines(out);
    } else {
        m_unsaved.insert(line.number);
        emit lineChanged(0);
        out.say(QStringLiteral("存货编码【") + line.inventoryCode
                    + QStringLiteral("】 已加入出库明细，但未能保存到缓存表（") + failurecause::describe(staged)
                    + QStringLiteral("），下次写入缓存表成功时补存，在此之前程序重启后不会恢复！！"),
                Tone::Refusal);
        out.sound = prompts::kScanFailed;
    }
}

void MaterialIssue::mergeInto(int row, Quantity quantity, const QString& stock, IssueOutcome& out)
{
    const staging::Line before = m_lines[row];
    RecordSet staged = m_erp.cursor();
    if (!staging::changeQuantity(staged, before.number, quantity)) {
        out.say(QStringLiteral("存货编码【") + before.inventoryCode + QStringLiteral("】 未能合并到")
                    + lineName(before.number) + QStringLiteral("（") + failurecause::describe(staged)
                    + QStringLiteral("），未添加！！"),
                Tone::Refusal);
        out.sound = prompts::kScanFailed;
        return;
    }
    setLineQuantity(row, quantity);
    linesChangedBy(out);
    写日志(QStringLiteral("重复扫码合并：") + lineName(before.number) + QStringLiteral(" 存货编码【")
           + before.inventoryCode + QStringLiteral("】 数量【") + before.quantity.text() + QStringLiteral("】 改为【")
           + quantity.text() + QStringLiteral("】"));
    const bool noStock = !Quantity::isAboveZero(stock);
    out.say(QStringLiteral("存货编码【") + before.inventoryCode + QStringLiteral("】 合并到") + lineName(before.number)
                + QStringLiteral("，数量改为【") + quantity.text() + QStringLiteral("】"),
            noStock ? Tone::Refusal : Tone::Success);
    out.sound = noStock ? prompts::kScanFailed : prompts::kScanSucceeded;
    saveUnsavedLines(out);
}

IssueOutcome MaterialIssue::command(const QString& code)
{
    if (code.compare(commandcodes::writeVoucher(), Qt::CaseInsensitive) == 0)
        return pressWrite();
    if (code.compare(commandcodes::undoLastScan(), Qt::CaseInsensitive) == 0)
        return undoLastScan();
    if (code.compare(commandcodes::cancel(), Qt::CaseInsensitive) == 0)
        return cancel();
    if (code.compare(commandcodes::plusOne(), Qt::CaseInsensitive) == 0)
        return stepNewest(1);
    if (code.compare(commandcodes::minusOne(), Qt::CaseInsensitive) == 0)
        return stepNewest(-1);
    if (code.compare(commandcodes::answerYes(), Qt::CaseInsensitive) == 0
        || code.compare(commandcodes::answerNo(), Qt::CaseInsensitive) == 0) {
        if (m_pending)
            return answer(code.compare(commandcodes::answerYes(), Qt::CaseInsensitive) == 0);
        IssueOutcome out;
        out.say(QStringLiteral("条码【") + code.toUpper() + QStringLiteral("】：现在没有需要回答的提问。"));
        return out;
    }
    return refusal(QStringLiteral("条码【") + code + QStringLiteral("】 不是本程序的命令码（")
                       + commandcodes::writeVoucher() + QStringLiteral(" 生成材料出库单，")
                       + commandcodes::undoLastScan() + QStringLiteral(" 删除最后扫码的一行，")
                       + commandcodes::plusOne() + QStringLiteral(" 最后一行数量加1，") + commandcodes::minusOne()
                       + QStringLiteral(" 最后一行数量减1，") + commandcodes::answerYes()
                       + QStringLiteral(" 回答“是”，") + commandcodes::answerNo() + QStringLiteral(" 回答“否”，")
                       + commandcodes::cancel() + QStringLiteral(" 取消），未处理！！"),
                   prompts::kScanFailed);
}

IssueOutcome MaterialIssue::cancel()
{
    IssueOutcome out;
    if (m_armed) {
        disarm();
        out.say(QStringLiteral("已取消生成材料出库单，未写入任何数据。"));
        out.sound = prompts::kScanSucceeded;
        return out;
    }
    out.say(QStringLiteral("没有需要取消的操作。"));
    return out;
}

void MaterialIssue::disarm(IssueOutcome* out)
{
    if (!m_armed)
        return;
    m_armed.reset();
    if (out)
        out->say(QStringLiteral("出库明细已改变，生成材料出库单已取消，请重新确认。"));
    emit writeArmedChanged(false);
}

void MaterialIssue::linesChangedBy(IssueOutcome& out)
{
    disarm(&out);
    updateStockHint();
}

void MaterialIssue::updateStockHint()
{
    m_fields.现存量不足 = false;
    m_fields.现存量提示.clear();
    const QString code = m_fields.存货编码;
    if (code.isEmpty() || m_fields.现存量.isEmpty())
        return;
    Quantity total;
    for (const staging::Line& l : std::as_const(m_lines)) {
        if (l.inventoryCode == code)
            total += l.quantity;
    }
    if (total.exceeds(m_fields.现存量)) {
        m_fields.现存量不足 = true;
        m_fields.现存量提示 =
            QStringLiteral("出库明细中本存货合计 ") + total.text() + QStringLiteral("，超过现存量 ") + m_fields.现存量;
    }
    emit fieldsChanged();
}

void MaterialIssue::clearItem()
{
    for (QString* f : {&m_fields.存货编码, &m_fields.存货名称, &m_fields.规格型号, &m_fields.单位, &m_fields.数量,
                       &m_fields.现存量, &m_fields.货位编码, &m_fields.货位名称})
        f->clear();
    m_fields.现存量不足 = false;
    m_fields.现存量提示.clear();
    emit fieldsChanged();
}

void MaterialIssue::clearCollector()
{
    m_collectorJob.clear();
    m_fields.领料人.clear();
    m_fields.领料部门.clear();
    m_fields.领料线别.clear();
}

void MaterialIssue::clearDevice()
{
    m_fields.设备.clear();
    m_fields.设备名称.clear();
    m_fields.线别.clear();
}

int MaterialIssue::rowOf(int number) const
{
    // The lines are numbered n…1 from the top.
    const int row = int(m_lines.size()) - number;
    return row >= 0 && row < m_lines.size() && m_lines[row].number == number ? row : -1;
}

void MaterialIssue::resetLines(const QVector<staging::Line>& topFirst)
{
    emit aboutToResetLines();
    m_lines = topFirst;
    emit linesReset();
}

void MaterialIssue::setLineQuantity(int row, Quantity quantity)
{
    m_lines[row].quantity = quantity;
    if (row == 0)
        m_fields.数量 = quantity.text();
    emit lineChanged(row);
}

IssueOutcome MaterialIssue::editQuantity(int row, const QString& typed)
{
    IssueOutcome out;
    if (row < 0 || row >= m_lines.size())
        return out;
    const staging::Line line = m_lines[row];
    const QString putBack =
        lineName(line.number) + QStringLiteral(" 的数量恢复为【") + line.quantity.text() + QStringLiteral("】");
    // Only what the staging table keeps exactly is accepted, so that a
    // restart shows the same quantity.
    const std::optional<Quantity> kept = Quantity::fromText(typed);
    if (!kept) {
        const QString text = QStringLiteral("数量【") + typed
            + QStringLiteral("】 无效：须为大于0的数，最多两位小数，小数点前最多16位；") + putBack
            + QStringLiteral("！！");
        写日志(QStringLiteral("存货编码【") + line.inventoryCode + QStringLiteral("】 ") + visible(text));
        out.say(text, Tone::Refusal);
        out.sound = prompts::kScanFailed;
        return out;
    }
    if (*kept == line.quantity)
        return out; // the same quantity typed again: nothing changed
    if (!reconnect()) {
        写日志(erplog::failure(QStringLiteral("修改缓存记录失败 ,"), staging::quantityStatement(line.number, *kept),
                               m_erp.数据库连接.lastError()));
        out.say(QStringLiteral("U8连接已断开且无法重新连接，数量未保存，") + putBack + QStringLiteral("！！"),
                Tone::Refusal);
        out.sound = prompts::kScanFailed;
        return out;
    }
    if (m_erp.数据库连接.isSqlite() && !kept->keptBySqlite()) {
        out.say(QStringLiteral("数量【") + typed + QStringLiteral("】 无效：当前ERP数据库只能准确保存小数点前最多")
                    + QString::number(Quantity::kSqliteWholeDigitsWithDecimals) + QStringLiteral("位的带小数数量；")
                    + putBack + QStringLiteral("！！"),
                Tone::Refusal);
        out.sound = prompts::kScanFailed;
        return out;
    }
    // Less than before never asks about stock: it can only ease an overdraw.
    if (*kept < line.quantity) {
        saveQuantity(row, *kept, out);
        return out;
    }
    RecordSet stockRecords = m_erp.cursor();
    const QString stock = masterdata::stockOnHand(stockRecords, m_fields.出库仓库, line.inventoryCode);
    if (stock.isEmpty()) {
        // Not knowing the stock is not stock 0: the clerk changes it again.
        写日志(erplog::failure(QStringLiteral("查询现存量失败 "),
                               masterdata::stockQuery(masterdata::codePart(m_fields.出库仓库), line.inventoryCode),
                               stockRecords.lastError()));
        out.say(QStringLiteral("读取U8现存量失败（") + failurecause::describe(stockRecords) + QStringLiteral("），")
                    + putBack + QStringLiteral("，请重新修改！！"),
                Tone::Refusal);
        out.sound = prompts::kScanFailed;
        return out;
    }
    if (kept->exceeds(stock)) {
        // The clerk decides; scans arriving meanwhile wait for the answer.
        m_pending = PendingQuestion{PendingQuestion::Kind::Quantity, line.number, *kept, line.quantity, {}, stock, 0};
        out.question = QStringLiteral("当前数量【") + kept->text() + QStringLiteral("】 大于系统现存量 【") + stock
            + QStringLiteral("】 是否还要保存？");
        out.questionCaption = QStringLiteral("出库数量超现存量");
        return out;
    }
    saveQuantity(row, *kept, out);
    return out;
}

IssueOutcome MaterialIssue::stepNewest(int delta)
{
    if (m_lines.isEmpty())
        return refusal(QStringLiteral("出库明细中没有行，无法修改数量！！"), prompts::kScanFailed);
    const staging::Line& newest = m_lines.first();
    const Quantity one = *Quantity::fromText(QStringLiteral("1"));
    if (delta > 0)
        return editQuantity(0, (newest.quantity + one).text());
    const std::optional<Quantity> less = newest.quantity.minus(one);
    if (!less)
        return refusal(lineName(newest.number) + QStringLiteral(" 的数量为【") + newest.quantity.text()
                           + QStringLiteral("】，不能再减1；要删除这一行请扫 ") + commandcodes::undoLastScan()
                           + QStringLiteral("！！"),
                       prompts::kScanFailed);
    return editQuantity(0, less->text());
}

void MaterialIssue::saveQuantity(int row, Quantity quantity, IssueOutcome& out)
{
    const staging::Line line = m_lines[row];
    const QString putBack =
        lineName(line.number) + QStringLiteral(" 的数量恢复为【") + line.quantity.text() + QStringLiteral("】");
    // Every accepted quantity is staged, within stock as well, so that a
    // restart shows what the station showed. When it cannot be, the line
    // keeps the quantity the table still holds.
    RecordSet staged = m_erp.cursor();
    if (!staging::changeQuantity(staged, line.number, quantity)) {
        const QString reason = failurecause::describe(staged);
        out.say(QStringLiteral("数量【") + quantity.text() + QStringLiteral("】 未能保存到缓存表")
                    + (reason.isEmpty() ? QString() : QStringLiteral("（") + reason + QStringLiteral("）"))
                    + QStringLiteral("，") + putBack + QStringLiteral("！！"),
                Tone::Refusal);
        out.sound = prompts::kScanFailed;
        return;
    }
    setLineQuantity(row, quantity);
    out.say(lineName(line.number) + QStringLiteral(" 存货编码【") + line.inventoryCode + QStringLiteral("】 的数量由【")
            + line.quantity.text() + QStringLiteral("】 改为【") + quantity.text() + QStringLiteral("】"));
    写日志(QStringLiteral("修改出库数量：") + lineName(line.number) + QStringLiteral(" 存货编码【") + line.inventoryCode
           + QStringLiteral("】 数量【") + line.quantity.text() + QStringLiteral("】 改为【") + quantity.text()
           + QStringLiteral("】"));
    saveUnsavedLines(out);
    linesChangedBy(out);
}

IssueOutcome MaterialIssue::answer(bool yes)
{
    IssueOutcome out;
    if (!m_pending)
        return out;
    const PendingQuestion q = *m_pending;
    m_pending.reset();
    switch (q.kind) {
    case PendingQuestion::Kind::DeleteAll: {
        if (!yes) {
            out.say(QStringLiteral("未删除出库明细。"));
            return out;
        }
        const QVector<staging::Line> before = m_lines;
        QVector<int> removed;
        for (const staging::Line& l : before)
            removed << l.number;
        resetLines({});
        if (followDeletion(before, removed, out)) {
            logDeleted(QStringLiteral("删除所有行"), before);
            out.say(QStringLiteral("已删除出库明细全部 ") + QString::number(before.size()) + QStringLiteral(" 行"));
        }
        return out;
    }
    case PendingQuestion::Kind::NewLine:
        if (yes) {
            写日志(QStringLiteral("出库数量超现存量仍添加：存货编码【") + q.line.inventoryCode
                   + QStringLiteral("】 数量【") + q.quantity.text() + QStringLiteral("】"));
            staging::Line line = q.line;
            line.number = int(m_lines.size()) + 1; // lines may have gone meanwhile
            addLine(line, q.stock, out);
        } else {
            写日志(QStringLiteral("出库数量超现存量未添加：存货编码【") + q.line.inventoryCode
                   + QStringLiteral("】 数量【") + q.quantity.text() + QStringLiteral("】"));
            out.say(QStringLiteral("存货编码【") + q.line.inventoryCode + QStringLiteral("】 数量【")
                        + q.quantity.text() + QStringLiteral("】 超现存量，未添加"),
                    Tone::Refusal);
            clearItem();
        }
        return out;
    case PendingQuestion::Kind::Quantity: {
        // The line may have been renumbered while the question was open; its
        // number finds it as long as nothing else touched the lines.
        const int row = rowOf(q.number);
        if (row < 0 || m_lines[row].quantity != q.old)
            return out;
        const staging::Line& line = m_lines[row];
        if (yes) {
            写日志(QStringLiteral("出库数量超现存量仍保存：") + lineName(q.number) + QStringLiteral(" 存货编码【")
                   + line.inventoryCode + QStringLiteral("】 数量【") + q.quantity.text() + QStringLiteral("】"));
            saveQuantity(row, q.quantity, out);
        } else {
            写日志(QStringLiteral("出库数量超现存量未保存：") + lineName(q.number) + QStringLiteral(" 存货编码【")
                   + line.inventoryCode + QStringLiteral("】 数量【") + q.quantity.text()
                   + QStringLiteral("】 恢复为【") + q.old.text() + QStringLiteral("】"));
            out.say(lineName(q.number) + QStringLiteral(" 的数量超现存量，未保存，恢复为【") + q.old.text()
                    + QStringLiteral("】"));
        }
        return out;
    }
    }
    return out;
}

void MaterialIssue::saveUnsavedLines(IssueOutcome& out)
{
    // Called after a write to the staging table succeeded: the lines that
    // could not be staged before are staged now, together with the others
    // under their numbers, in one transaction.
    if (m_unsaved.isEmpty())
        return;
    QVector<staging::Line> lines = m_lines;
    RecordSet staged = m_erp.cursor();
    if (!staging::rewrite(staged, lines, staging::Numbering::AsTheyAre))
        return; // logged; the lines stay unsaved until the next write
    out.say(QStringLiteral("之前未能保存的 ") + QString::number(m_unsaved.size())
            + QStringLiteral(" 行出库明细已保存到缓存表！！"));
    const QSet<int> saved = m_unsaved;
    m_unsaved.clear();
    for (int number : saved) {
        const int row = rowOf(number);
        if (row >= 0)
            emit lineChanged(row);
    }
}

bool MaterialIssue::followDeletion(const QVector<staging::Line>& before, const QVector<int>& removed, IssueOutcome& out)
{
    // The deleted lines' rows go and the lines above them move down, in one
    // transaction; only when the table did not hold the station's lines (a
    // line could not be saved, or every line was deleted) is it replaced by
    // the station's lines. When that fails nothing of it stays in the
    // table, and the station goes back to the lines the table still holds,
    // so that the clerk sees what a restart or the voucher would see.
    QVector<staging::Line> lines = m_lines;
    reconnect();
    const bool hadUnsaved = !m_unsaved.isEmpty();
    staging::Removed removal{staging::Removal::NotAsStation, {}};
    RecordSet records = m_erp.cursor();
    if (!lines.isEmpty() && !hadUnsaved)
        removal = staging::removeLines(records, removed, int(before.size()));
    bool followed = removal.result == staging::Removal::Done;
    QString why = removal.why;
    if (removal.result == staging::Removal::NotAsStation) {
        const staging::Rewritten rewritten = staging::rewrite(records, lines, staging::Numbering::ScanOrder);
        followed = rewritten.done;
        why = rewritten.why;
    }
    if (followed) {
        // n…1 from the top: the numbers the table now holds.
        for (int i = 0; i < lines.size(); ++i)
            lines[i].number = int(lines.size()) - i;
        QHash<int, QString> foreign;
        for (int i = 0; i < m_lines.size(); ++i) {
            const auto mark = m_foreignBins.constFind(m_lines[i].number);
            if (mark != m_foreignBins.cend())
                foreign.insert(lines[i].number, *mark);
        }
        m_foreignBins = foreign;
        m_unsaved.clear();
        resetLines(lines);
        if (hadUnsaved && !lines.isEmpty())
            out.say(QStringLiteral("之前未能保存的出库明细已随删除保存到缓存表！！"));
    } else {
        QVector<staging::Line> staged;
        const bool reloaded = reconnect() && staging::loadLines(records, staged);
        QString kept;
        if (reloaded) {
            std::sort(staged.begin(), staged.end(),
                      [](const staging::Line& a, const staging::Line& b) { return a.number > b.number; });
            const int tableLines = int(staged.size());
            // Lines that were never staged stay, in their places.
            QVector<staging::Line> shown;
            QSet<int> stillUnsaved;
            for (const staging::Line& line : before) {
                const auto inTable = std::find_if(staged.begin(), staged.end(),
                                                  [&](const staging::Line& l) { return l.number == line.number; });
                if (inTable != staged.end()) {
                    shown << *inTable;
                    staged.erase(inTable);
                } else if (m_unsaved.contains(line.number)) {
                    shown << line;
                    stillUnsaved.insert(line.number);
                }
            }
            m_unsaved = stillUnsaved;
            resetLines(shown + staged);
            const int keptLines = lineCount() - tableLines;
            kept = QString::number(tableLines) + QStringLiteral(" 行");
            if (keptLines > 0)
                kept += QStringLiteral("，另有未能保存到缓存表的 ") + QString::number(keptLines)
                    + QStringLiteral(" 行仍保留在出库明细中，下次写入缓存表成功时补存");
        } else {
            // The table cannot be read either: the rollback left it as it
            // was before the deletion, and so are the lines.
            resetLines(before);
            kept = QString::number(lineCount()) + QStringLiteral(" 行");
        }
        out.say(QStringLiteral("删除未能保存到缓存表（") + why + QStringLiteral("），出库明细已恢复为")
                    + (reloaded ? QStringLiteral("缓存表中的 ") : QStringLiteral("删除前的 ")) + kept
                    + QStringLiteral("！！"),
                Tone::Refusal);
        out.sound = prompts::kScanFailed;
    }
    linesChangedBy(out);
    return followed;
}

void MaterialIssue::logDeleted(const QString& how, const QVector<staging::Line>& removed)
{
    if (removed.isEmpty())
        return;
    QStringList lines;
    for (const staging::Line& line : removed)
        lines << described(line);
    写日志(QStringLiteral("删除出库明细（") + how + QStringLiteral("）") + QString::number(removed.size())
           + QStringLiteral(" 行：") + lines.join(QStringLiteral("；")));
}

IssueOutcome MaterialIssue::deleteRows(int first, int last, const QString& how)
{
    IssueOutcome out;
    first = std::max(first, 0);
    last = std::min(last, lineCount() - 1);
    if (first > last)
        return out; // no current line: nothing to delete
    const QVector<staging::Line> before = m_lines;
    const QVector<staging::Line> gone = before.mid(first, last - first + 1);
    QVector<int> removed;
    for (const staging::Line& l : gone)
        removed << l.number;
    QVector<staging::Line> rest = before;
    rest.remove(first, last - first + 1);
    resetLines(rest);
    if (!followDeletion(before, removed, out))
        return out;
    logDeleted(how, gone);
    if (how != kUndoAction) {
        // What went, as the grid showed it before (the numbers above it
        // have moved down since).
        QStringList named;
        for (const staging::Line& l : gone)
            named << lineName(l.number) + QStringLiteral(" 存货编码【") + l.inventoryCode + QStringLiteral("】 数量【")
                    + l.quantity.text() + QStringLiteral("】");
        out.say(QStringLiteral("已删除")
                + (gone.size() > 1 ? QString::number(gone.size()) + QStringLiteral(" 行：") : QString())
                + named.join(QStringLiteral("；")) + QStringLiteral("（") + how + QStringLiteral("）"));
    }
    return out;
}

IssueOutcome MaterialIssue::askDeleteAll()
{
    IssueOutcome out;
    if (m_lines.isEmpty()) {
        out.say(QStringLiteral("出库明细没有行，无需删除。"));
        return out;
    }
    if (m_pending)
        return out;
    // Asked first: No is the box's default, so a scanner's Enter cannot
    // empty the station.
    m_pending = PendingQuestion{PendingQuestion::Kind::DeleteAll, 0, {}, {}, {}, {}, lineCount()};
    out.question = QStringLiteral("确定删除出库明细的全部 ") + QString::number(lineCount())
        + QStringLiteral(" 行吗？删除后不能恢复。");
    out.questionCaption = QStringLiteral("删除所有行");
    return out;
}

IssueOutcome MaterialIssue::undoLastScan()
{
    if (m_lines.isEmpty())
        return refusal(QStringLiteral("出库明细中没有可撤销的行！！"), prompts::kScanFailed);
    // New lines always go on top and deletions keep the order: the top line
    // is the one the newest remaining scan added.
    const staging::Line top = m_lines.first();
    IssueOutcome out = deleteRows(0, 0, kUndoAction);
    if (!out.refused()) {
        clearItem();
        out.say(QStringLiteral("已撤销最后一次扫码：删除行号【") + QString::number(top.number)
                    + QStringLiteral("】 存货编码【") + top.inventoryCode + QStringLiteral("】"),
                Tone::Success);
        out.sound = prompts::kScanSucceeded;
    }
    return out;
}

IssueOutcome MaterialIssue::pressWrite()
{
    IssueOutcome out;
    if (m_writer.isWriting())
        return out;
    if (m_armed && m_armed->lines == m_lines) {
        // The summary has to be seen: a double click or a scanner that sends
        // its code twice does not confirm it.
        if (!m_armed->shown.hasExpired(kConfirmDelayMs)) {
            out.say(QStringLiteral("请先看清上面的汇总，再按一次确认（汇总显示1秒后确认才有效）。"), Tone::Refusal);
            return out;
        }
        disarm();
        return writeVoucher();
    }
    // A changed station disarms at once; this is the last guard: only the
    // lines that were shown are written.
    disarm();
    if (!m_fields.表头核对.checked && reconnect())
        checkHeader();
    emit fieldsChanged();
    // Nothing to write, an incomplete header, a header that did not check
    // out, or lines of another warehouse: refused at the first press.
    if (m_lines.isEmpty() || !m_headerMissing.isEmpty() || !m_fields.表头核对.refusal().isEmpty())
        return writeVoucher();
    if (!m_foreignBins.isEmpty()) {
        QStringList named;
        for (const staging::Line& l : std::as_const(m_lines)) {
            if (m_foreignBins.contains(l.number))
                named << QString::number(l.number);
        }
        return refusal(
            QStringLiteral("出库明细中行号【") + named.join(QStringLiteral("、"))
                + QStringLiteral("】 的货位不属于出库仓库【") + m_fields.出库仓库
                + QStringLiteral("】，材料出库单未生成：请删除这些行，或在启动窗口把出库仓库改回后重新打开！！"),
            prompts::kScanFailed);
    }
    const LineSummary s = summary();
    out.say(QStringLiteral("即将生成材料出库单：出库明细 ") + QString::number(s.lines) + QStringLiteral(" 行，领料人 ")
            + QString::number(s.collectors.size()) + QStringLiteral(" 位（") + s.collectors.join(QStringLiteral("、"))
            + QStringLiteral("），合计数量 ") + s.total + QStringLiteral("\r\n再按一次“生成材料出库单”、按F12或扫描 ")
            + commandcodes::writeVoucher() + QStringLiteral(" 即写入；扫描 ") + commandcodes::cancel()
            + QStringLiteral(" 或修改出库明细则取消"));
    m_armed = Armed{m_lines, {}};
    m_armed->shown.start();
    emit writeArmedChanged(true);
    out.sound = prompts::kScanSucceeded;
    return out;
}

IssueOutcome MaterialIssue::writeVoucher()
{
    const waiting::Activity writing(QStringLiteral("正在生成材料出库单"));
    IssueOutcome out;
    if (!m_lines.isEmpty())
        reconnect();
    const QVector<staging::Line> lines = m_lines;
    const VoucherOutcome written = m_writer.write({m_fields.出库仓库, m_fields.经手人, m_fields.出库类别,
                                                   m_headerMissing.isEmpty() ? m_fields.表头核对.refusal() : QString()},
                                                  lines);
    // "生成中" is the window's own while it waits; the outcome keeps how it
    // ended.
    const QString last = written.prompts.isEmpty() ? QString() : written.prompts.last();
    if (!written.written) {
        if (!written.foreignBinLines.isEmpty()) {
            for (int number : written.foreignBinLines) {
                m_foreignBins.insert(number, QString());
                const int row = rowOf(number);
                if (row >= 0)
                    emit lineChanged(row);
            }
        }
        if (!last.isEmpty())
            out.say(last, Tone::Refusal);
        out.sound = written.sound;
        return out;
    }
    m_lastCode = written.code;
    const LineSummary s = summaryOf(lines);
    写日志(QStringLiteral("生成材料出库单【") + written.code + QStringLiteral("】：出库明细 ")
           + QString::number(s.lines) + QStringLiteral(" 行，合计数量 ") + s.total + QStringLiteral("，领料人 ")
           + s.collectors.join(QStringLiteral("、")));
    m_unsaved.clear();
    m_foreignBins.clear();
    resetLines({});
    // The voucher ends the issue: the next worker starts with his badge.
    clearItem();
    clearCollector();
    clearDevice();
    updateStockHint();
    emit fieldsChanged();
    // The voucher's number stands on top; a warning about the counters
    // below it.
    if (!written.countersUpdated)
        out.say(written.countersFailure, Tone::Refusal);
    out.say(last, Tone::Success);
    out.sound = written.sound;
    return out;
}

IssueOutcome MaterialIssue::updateCounters()
{
    IssueOutcome out;
    RecordSet counters = m_erp.cursor();
    const identitycounters::RequestOutcome done = identitycounters::updateOnRequest(counters, m_erp.账套号);
    out.say(done.message, done.updated ? Tone::Success : Tone::Refusal);
    return out;
}

QStringList MaterialIssue::saveBeforeClose()
{
    IssueOutcome ignored;
    if (!m_unsaved.isEmpty() && reconnect())
        saveUnsavedLines(ignored);
    QStringList lost;
    for (const staging::Line& l : std::as_const(m_lines)) {
        if (m_unsaved.contains(l.number))
            lost << described(l);
    }
    return lost;
}

QString MaterialIssue::leaving() const
{
    if (m_lines.isEmpty())
        return {};
    const LineSummary s = summary();
    return QStringLiteral("关闭扫码出库，出库明细 ") + QString::number(s.lines) + QStringLiteral(" 行（合计数量 ")
        + s.total + QStringLiteral("）保留在缓存表中");
}
