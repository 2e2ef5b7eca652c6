#pragma once
// Lookups one statement per question, as the program made them before it
// combined them: the item alone, the keyword search and its stock as two
// statements, and a new identifier as its table's maximum plus one. Tests
// and benchmarks hold the program's combined statements (the scan's one
// query, the search with its stock, the voucher's identifiers counted up in
// the program) to these, and read the demo's master data with them.
#include "app/OperationLog.h"
#include "erp/MasterData.h"
#include "erp/RecordSet.h"
#include "erp/SqlText.h"

#include <QHash>
#include <QString>
#include <QVector>

#include <optional>

namespace perstatement {

inline QString inventoryQuery(const QString& inventoryCode)
{
    return QStringLiteral("select top 1 inv.cInvCode as 存货编码, inv.cInvName as 存货名称,inv.cInvStd as 规格型号, "
                          "dw.cComUnitName as 单位,inv.cPosition  as 货位编码,inv.cInvDefine3 as 货位名称 from "
                          "inventory inv  inner join ComputationUnit dw on dw.cComunitCode=inv.cComUnitCode and "
                          "inv.cInvCode ='")
        + sqltext::quoted(inventoryCode)
        + QStringLiteral("' and inv.dEDate is null left join Position hw on  inv.cPosition=hw.cPosCode");
}

// The stock in the header's warehouse ("code|name") of every item the
// search for the pattern finds, by item code (field 存货编码, 现存量).
inline QString searchStockQuery(const QString& warehouseHeaderValue, const QString& pattern)
{
    return QStringLiteral("select cs.cInvCode as 存货编码,sum(cs.iQuantity ) as 现存量 from CurrentStock cs where "
                          "cs.cwhcode='")
        + sqltext::quoted(masterdata::codePart(warehouseHeaderValue))
        + QStringLiteral("' and cs.cInvCode in (select 存货编码 from (") + masterdata::searchQuery(pattern)
        + QStringLiteral(") found) group by cs.cInvCode");
}

// Active inventory item (no end date, unit known) by code, with its default
// position. False when the query fails; a missing item comes back empty.
inline bool findInventory(RecordSet& rs, const QString& inventoryCode, masterdata::Inventory& item)
{
    item = {};
    if (!rs.open(inventoryQuery(inventoryCode)))
        return false;
    item = masterdata::readInventory(rs);
    rs.close();
    return true;
}

// The items whose code, name and model joined match '%' + pattern + '%',
// end-dated ones included. False when the query fails.
inline bool searchInventory(RecordSet& rs, const QString& pattern, QVector<masterdata::Inventory>& items)
{
    items.clear();
    if (!rs.open(masterdata::searchQuery(pattern)))
        return false;
    const int count = rs.recordCount();
    rs.moveFirst();
    for (int i = 0; i < count; ++i) {
        items << masterdata::readInventory(rs);
        rs.moveNext();
    }
    rs.close();
    return true;
}

// The stock of every item searchInventory finds, in the header's warehouse,
// in one statement: upper-case item code → the text the station shows. An
// item without stock there has no entry.
inline bool stockOnHandOfSearch(RecordSet& rs, const QString& warehouseHeaderValue, const QString& pattern,
                                QHash<QString, QString>& stock)
{
    stock.clear();
    if (!rs.open(searchStockQuery(warehouseHeaderValue, pattern)))
        return false;
    const int count = rs.recordCount();
    rs.moveFirst();
    for (int i = 0; i < count; ++i) {
        QString code;
        rs.readText(QStringLiteral("存货编码"), code);
        stock.insert(code.toUpper(), masterdata::stockText(rs));
        rs.moveNext();
    }
    rs.close();
    return true;
}

// A new identifier for a stock voucher table: runs query (a maximum plus
// one, field ID). An empty table gives 1000000001, the ERP's first
// identifier. When the query fails, failureText followed by the query is
// logged and nothing comes back.
inline std::optional<QString> nextIdentifier(RecordSet& rs, const QString& query, const QString& failureText)
{
    if (!rs.open(query)) {
        写日志(failureText + query);
        return std::nullopt;
    }
    QString id;
    qint64 value = 0;
    QString text;
    if (rs.readInteger(QStringLiteral("ID"), value))
        id = QString::number(value);
    else if (rs.readText(QStringLiteral("ID"), text) && text.isEmpty())
        id = QStringLiteral("1000000001"); // max() of an empty table is NULL
    rs.close();
    if (id.isEmpty())
        return std::nullopt;
    return id;
}

} // namespace perstatement
