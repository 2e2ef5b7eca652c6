/*
 * Checks a saved voucher header against the ERP's lists. check reads the warehouse, handler and
 * category lists in that order through a reader, and fault sets one fault text per field in a
 * Result. refusal then joins those texts into the clerk's message. The RecordSet overload only
 * wraps headerlists::readItems as that reader.
 */
#include "bookings/VoucherHeaderCheck.h"

#include "app/OperationLog.h"
#include "app/TextCodec.h"
#include "erp/MasterData.h"
#include "erp/RecordSet.h"

namespace headercheck {

using headerlists::Kind;

QString Result::refusal() const
{
    // When a list could not be read, nothing is known about the header, so the message says the
    // check failed instead of naming a field.
    if (!checked)
        return QStringLiteral("无法从ERP核对材料出库单表头，材料出库单未生成！");
    QStringList faults;
    for (const QString* f : {&出库仓库, &经手人, &出库类别})
        if (!f->isEmpty())
            faults << *f;
    if (faults.isEmpty())
        return {};
    return QStringLiteral("材料出库单表头有误：") + faults.join(QStringLiteral("；"))
        + QStringLiteral("，材料出库单未生成！");
}

QString fault(Kind kind, const QString& value, const QStringList& items)
{
    const QString caption = headerlists::caption(kind);
    if (value.isEmpty())
        return caption + QStringLiteral("未设置，请在启动窗口选择后保存设置");
    const QString shown = caption + QStringLiteral("【") + value + QStringLiteral("】");
    // The lookup matches on the code part alone; names are compared afterwards, blanks trimmed.
    // For example, value "01|A" against items ["01|B"] gives the mismatch text naming "01|B".
    const int at = headerlists::indexOfCode(items, masterdata::codePart(value));
    if (at < 0)
        return shown + QStringLiteral("在ERP中不存在");
    const QString name = textcodec::trimBlanks(masterdata::namePart(value));
    if (name.isEmpty())
        return shown + QStringLiteral("没有名称");
    if (name != textcodec::trimBlanks(masterdata::namePart(items[at])))
        return shown + QStringLiteral("的名称与ERP不符，ERP中为【") + items[at] + QStringLiteral("】");
    return {};
}

Result check(RecordSet& rs, const QString& warehouse, const QString& handler, const QString& category)
{
    return check([&rs](const QString& query) { return headerlists::readItems(rs, query); }, warehouse, handler,
                 category);
}

Result check(const ListReader& read, const QString& warehouse, const QString& handler, const QString& category)
{
    Result result;
    // Member pointers let one loop fill each of the three fault fields in order.
    const struct {
        Kind kind;
        const QString& value;
        QString Result::*fault;
    } fields[] = {{Kind::Warehouse, warehouse, &Result::出库仓库},
                  {Kind::Handler, handler, &Result::经手人},
                  {Kind::Category, category, &Result::出库类别}};
    for (int i = 0; i < 3; ++i) {
        const QString query = headerlists::query(fields[i].kind);
        const std::optional<QStringList> items = read(query);
        // The first unreadable list returns at once with checked false, leaving the faults of
        // later fields empty.
        if (!items) {
            写日志(QStringLiteral("核对材料出库单表头失败  ") + query);
            return result;
        }
        result.*(fields[i].fault) = fault(fields[i].kind, fields[i].value, *items);
    }
    result.checked = true;
    return result;
}

} // namespace headercheck
