/*
 * Builds the ERP's lookup statements as texts and reads their results into plain structs. Each
 * find function resets its output, opens its statement on the caller's RecordSet, reads the
 * current row by column alias and closes the set. A field read on a result without rows fails
 * without touching its target, so a missing row leaves the reset, empty values. Header values of
 * the form "code|name" are cut down to their code with codePart before they go into a statement.
 * The search and bin lookups walk every row and key their results by code.
 */
#include "erp/MasterData.h"

#include "erp/RecordSet.h"
#include "erp/SqlText.h"

namespace masterdata {
namespace {

// Every text the queries compare is held by an nvarchar column of the ERP.
QString n(const QString& value)
{
    return sqltext::nvarchar(value);
}

} // namespace

Inventory readInventory(const RecordSet& rs)
{
    Inventory item;
    rs.readText(QStringLiteral("存货编码"), item.存货编码);
    rs.readText(QStringLiteral("存货名称"), item.存货名称);
    rs.readText(QStringLiteral("规格型号"), item.规格型号);
    rs.readText(QStringLiteral("单位"), item.单位);
    rs.readText(QStringLiteral("货位编码"), item.货位编码);
    rs.readText(QStringLiteral("货位名称"), item.货位名称);
    return item;
}

QString stockText(const RecordSet& rs)
{
    // The sum starts at 0 and stays 0 when readNumber refuses the field, as it does for NULL or a
    // missing row; %.13g drops trailing zeros, so 12.5 gives "12.5", 40.0 gives "40" and no stock
    // gives "0".
    double sum = 0;
    rs.readNumber(QStringLiteral("现存量"), sum);
    return QString::asprintf("%.13g", sum);
}

QString codePart(const QString& headerValue)
{
    // Keeps the text before the first '|': "01|原料库" gives "01", and "01" without a bar gives the
    // whole "01".
    return headerValue.section(u'|', 0, 0);
}

QString namePart(const QString& headerValue)
{
    if (!headerValue.contains(u'|'))
        return {};
    // "01|原料库|x" gives "原料库"; anything after a second bar is dropped.
    return headerValue.section(u'|', 1, 1);
}

QString personQuery(const QString& jobNumber)
{
    // top 1 keeps a single row even if a job number repeats. The inner join drops a person whose
    // department code has no department row, so such a person reads as not found.
    return QStringLiteral("select top 1 ry.cPsn_Name as 领料人,bm.cDepName as 部门名称,bm.cDepCode as 部门编码,"
                          "ry.cPsn_NameEN as 领料线别  from hr_hi_person ry inner join department bm on "
                          "ry.cDept_num=bm.cDepCode  and ry.JobNumber =")
        + n(jobNumber);
}

QString deviceQuery(const QString& deviceCode)
{
    return QStringLiteral("select top 1 cNo as 当前设备号,cx as 当前线别,cCardName as 当前设备名称 from "
                          "U8CUSTDEF_0001_E001 where cNo=")
        + n(deviceCode);
}

QString stockQuery(const QString& warehouseCode, const QString& inventoryCode)
{
    // The where clause fixes one item, so group by gives at most one row; without stock rows the
    // result has no row at all, which stockText reads as 0.
    return QStringLiteral("select sum(iQuantity ) as 现存量 from CurrentStock where cwhcode=") + n(warehouseCode)
        + QStringLiteral(" and cInvCode=") + n(inventoryCode) + QStringLiteral(" group by cInvCode");
}

QString scanQuery(const QString& warehouseCode, const QString& inventoryCode)
{
    // The inventory query's item, the warehouse of its default position and
    // the stock query's sum as a column of the same row.
    return QStringLiteral("select top 1 inv.cInvCode as 存货编码, inv.cInvName as 存货名称,inv.cInvStd as 规格型号, "
                          "dw.cComUnitName as 单位,inv.cPosition  as 货位编码,inv.cInvDefine3 as 货位名称,"
                          "hw.cWhCode as 货位仓库,ck.cWhName as 货位仓库名称,(select sum(iQuantity ) from "
                          "CurrentStock where cwhcode=")
        + n(warehouseCode)
        + QStringLiteral(" and cInvCode=inv.cInvCode) as 现存量 from inventory inv  inner join ComputationUnit dw on "
                         "dw.cComunitCode=inv.cComUnitCode and inv.cInvCode =")
        + n(inventoryCode)
        + QStringLiteral(" and inv.dEDate is null left join Position hw on  inv.cPosition=hw.cPosCode left join "
                         "Warehouse ck on ck.cWhCode=hw.cWhCode");
}

QString departmentQuery(const QString& personCode)
{
    return QStringLiteral("select  cdept_num as 部门编码 from hr_hi_person  where cpsn_num=") + n(personCode);
}

QString searchQuery(const QString& pattern)
{
    // The derived table lets the where clause use the aliases. isnull keeps a NULL name or model
    // from making the whole joined text NULL, which would match no pattern. The pattern goes
    // through sqltext::quoted, and the ESCAPE clause makes kLikeEscape the character that escapes
    // % and _ in it.
    return QStringLiteral("select * from ( select inv.cInvCode as 存货编码,inv.cInvName as 存货名称,"
                          "inv.cInvStd as 规格型号,dw.cComUnitName as 单位,inv.cPosition  as 货位编码,"
                          "inv.cInvDefine3 as 货位名称 from inventory inv  inner join ComputationUnit dw on "
                          "dw.cComunitCode=inv.cComUnitCode  left join Position hw on  inv.cPosition=hw.cPosCode ) "
                          "fteee where isnull(存货编码,N'') + isnull(存货名称,N'') + isnull(规格型号 ,N'') like N'%")
        + sqltext::quoted(pattern) + QStringLiteral("%' ESCAPE '") + sqltext::kLikeEscape + u'\'';
}

QString searchWithStockQuery(const QString& warehouseHeaderValue, const QString& pattern)
{
    // The search becomes the derived table found, and the subquery sums CurrentStock for each
    // found row by its 存货编码, so the keyword scan runs once.
    return QStringLiteral("select found.*,(select sum(iQuantity ) from CurrentStock where cwhcode=")
        + n(codePart(warehouseHeaderValue)) + QStringLiteral(" and cInvCode=found.存货编码) as 现存量 from (")
        + searchQuery(pattern) + QStringLiteral(") found");
}

bool findPerson(RecordSet& rs, const QString& jobNumber, Person& person)
{
    person = {};
    // On failure person stays the empty value set above; without a row every readText fails, 领料人
    // stays empty and found() is false.
    if (!rs.open(personQuery(jobNumber)))
        return false;
    rs.readText(QStringLiteral("领料人"), person.领料人);
    rs.readText(QStringLiteral("部门名称"), person.部门名称);
    rs.readText(QStringLiteral("部门编码"), person.部门编码);
    rs.readText(QStringLiteral("领料线别"), person.领料线别);
    rs.close();
    return true;
}

bool findDevice(RecordSet& rs, const QString& deviceCode, Device& device)
{
    device = {};
    if (!rs.open(deviceQuery(deviceCode)))
        return false;
    // True only with a row; when it is false the reads below fail and leave the empties set above.
    device.found = rs.moveFirst();
    rs.readText(QStringLiteral("当前设备号"), device.当前设备号);
    rs.readText(QStringLiteral("当前设备名称"), device.当前设备名称);
    rs.readText(QStringLiteral("当前线别"), device.当前线别);
    rs.close();
    return true;
}

bool findScanItem(RecordSet& rs, const QString& warehouseHeaderValue, const QString& inventoryCode, ScanItem& found)
{
    found = {};
    // Only the code part of the header value picks the warehouse of the stock sum: "01|原料库" sends
    // 01.
    if (!rs.open(scanQuery(codePart(warehouseHeaderValue), inventoryCode)))
        return false;
    found.item = readInventory(rs);
    rs.readText(QStringLiteral("货位仓库"), found.货位仓库);
    rs.readText(QStringLiteral("货位仓库名称"), found.货位仓库名称);
    found.现存量 = stockText(rs);
    rs.close();
    return true;
}

QString stockOnHand(RecordSet& rs, const QString& warehouseHeaderValue, const QString& inventoryCode)
{
    // Nothing is read on failure, so "" tells a failed query apart from "0" for no stock.
    if (!rs.open(stockQuery(codePart(warehouseHeaderValue), inventoryCode)))
        return {};
    QString stock = stockText(rs);
    rs.close();
    return stock;
}

QString departmentCode(RecordSet& rs, const QString& personCode)
{
    QString code;
    // On an empty result readText fails and code stays empty; close runs whether or not open
    // succeeded.
    if (rs.open(departmentQuery(personCode)))
        rs.readText(QStringLiteral("部门编码"), code);
    rs.close();
    return code;
}

bool searchInventoryWithStock(RecordSet& rs, const QString& warehouseHeaderValue, const QString& pattern,
                              QVector<Inventory>& items, QHash<QString, QString>& stock)
{
    items.clear();
    stock.clear();
    if (!rs.open(searchWithStockQuery(warehouseHeaderValue, pattern)))
        return false;
    // All rows are in memory after open, so the count is known before the loop; on an empty result
    // moveFirst returns false and the loop does not run.
    const int count = rs.recordCount();
    rs.moveFirst();
    for (int i = 0; i < count; ++i) {
        items << readInventory(rs);
        QString sum;
        // A NULL sum reads as "", so an item without stock gets no entry. The key is the
        // upper-cased code, and stockText formats the value the way stockOnHand does.
        if (rs.readText(QStringLiteral("现存量"), sum) && !sum.isEmpty())
            stock.insert(items.last().存货编码.toUpper(), stockText(rs));
        rs.moveNext();
    }
    rs.close();
    return true;
}

QString binWarehousesQuery(const QStringList& bins)
{
    QString list;
    for (const QString& bin : bins)
        list += (list.isEmpty() ? QString() : QStringLiteral(",")) + n(bin);
    return QStringLiteral("select hw.cPosCode as 货位编码,hw.cWhCode as 货位仓库,ck.cWhName as 货位仓库名称 from "
                          "Position hw left join Warehouse ck on ck.cWhCode=hw.cWhCode where hw.cPosCode in (")
        + list + u')';
}

bool binWarehouses(RecordSet& rs, const QStringList& bins, QHash<QString, QString>& warehouses)
{
    warehouses.clear();
    // The ERP compares codes without regard to case.
    QHash<QString, QStringList> byUpper;
    for (const QString& bin : bins) {
        // Every bin gets an entry first, so a code the archive lacks keeps "". byUpper gathers the
        // spellings as scanned under one upper-case key: scanning "a01" and "A01" files both under
        // "A01".
        warehouses.insert(bin, QString());
        byUpper[bin.toUpper()] << bin;
    }
    // With no bins no statement is sent, since its in list would be empty.
    if (bins.isEmpty())
        return true;
    if (!rs.open(binWarehousesQuery(bins))) {
        rs.close();
        return false;
    }
    const int count = rs.recordCount();
    // The first row is current straight after open, so no moveFirst is needed. The row for A01
    // gives "code|name", e.g. "01|原料库", to every spelling gathered under A01.
    for (int i = 0; i < count; ++i) {
        QString bin;
        QString code;
        QString name;
        rs.readText(QStringLiteral("货位编码"), bin);
        rs.readText(QStringLiteral("货位仓库"), code);
        rs.readText(QStringLiteral("货位仓库名称"), name);
        for (const QString& asScanned : byUpper.value(bin.toUpper()))
            warehouses[asScanned] = code + u'|' + name;
        rs.moveNext();
    }
    rs.close();
    return true;
}

} // namespace masterdata
