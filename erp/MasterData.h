#pragma once
// Reads of the ERP's master data: people, devices and materials for the
// scanned codes, stock on hand, a handler's department and the keyword
// search over the inventory; and the split of a voucher-header value
// ("code|name") into its parts.
//
// Each query runs on the record set it is given (the caller passes the one
// its part of the program uses) and closes it after reading. Values stand
// in the statements as quoted texts with ' doubled, so no scanned code or
// keyword can break out of its place. Reading a field of a result without
// rows gives an empty text.
#include <QHash>
#include <QString>
#include <QVector>

class RecordSet;

namespace masterdata {

// The text before the first "|"; the whole text without "|".
QString codePart(const QString& headerValue);
// The text between the first and the second "|" (or to the end); "" when
// the text holds no "|".
QString namePart(const QString& headerValue);

struct Person {
    QString 领料人; // name
    QString 部门名称; // department name
    QString 部门编码; // department code
    QString 领料线别; // production line
    bool found() const { return !领料人.isEmpty(); }
};

struct Device {
    bool found = false; // the query ran and returned a row
    QString 当前设备号; // the code as stored in the archive
    QString 当前设备名称;
    QString 当前线别;
};

struct Inventory {
    QString 存货编码;
    QString 存货名称;
    QString 规格型号;
    QString 单位;
    QString 货位编码; // empty: no such item, or one without a default position
    QString 货位名称;

    bool operator==(const Inventory&) const = default;
};

// The six inventory fields of the record set's current row (columns named
// as above).
Inventory readInventory(const RecordSet& rs);

// The 现存量 field of the current row as the station shows it (at most 13
// significant digits); a missing sum (no stock rows) is 0.
QString stockText(const RecordSet& rs);

// What a material scan needs, read in one statement: the active item with
// its unit and default position, the warehouse that position belongs to,
// and the item's stock on hand in the header's warehouse.
struct ScanItem {
    Inventory item; // 货位编码 empty: no such item, or one without a default position
    QString 货位仓库; // code of the position's warehouse; "" when the position is not in the archive
    QString 货位仓库名称; // its name
    QString 现存量; // stock on hand as stockOnHand() gives it ("0" without a stock row)
};

// The statements, exactly as they are sent.
QString personQuery(const QString& jobNumber);
QString deviceQuery(const QString& deviceCode);
QString stockQuery(const QString& warehouseCode, const QString& inventoryCode);
QString scanQuery(const QString& warehouseCode, const QString& inventoryCode);
QString departmentQuery(const QString& personCode);
QString searchQuery(const QString& pattern);
// The search query's rows, each with the item's stock in the header's
// warehouse (field 现存量, NULL without a stock row) as one more column:
// the keyword scan over the items runs once, and the stock of each item
// found is read through the index on CurrentStock.
QString searchWithStockQuery(const QString& warehouseHeaderValue, const QString& pattern);

// Person by job number (the text after "R" of a personnel code). False when
// the query fails to run; a missing person is found() == false.
bool findPerson(RecordSet& rs, const QString& jobNumber, Person& person);

// Device by code (the text after "S" of a device code). False when the
// query fails to run.
bool findDevice(RecordSet& rs, const QString& deviceCode, Device& device);

// The item of a material scan, its position's warehouse and its stock on
// hand in the warehouse of a header value, in one round trip. False when
// the query fails to run.
bool findScanItem(RecordSet& rs, const QString& warehouseHeaderValue, const QString& inventoryCode, ScanItem& found);

// Stock on hand of an item in the warehouse of a header value, all batches
// and positions together: "" when the query fails, "0" without a stock row,
// otherwise the sum with at most 13 significant digits ("12.5", "40").
QString stockOnHand(RecordSet& rs, const QString& warehouseHeaderValue, const QString& inventoryCode);

// Department code of a person code; "" when the query fails or the person
// does not exist.
QString departmentCode(RecordSet& rs, const QString& personCode);

// Every inventory item, end-dated ones included, whose code, name and
// model (规格型号) joined match '%' + pattern + '%' (a LIKE pattern whose
// escape character is sqltext::kLikeEscape), with the stock of each
// in the header's warehouse, in one statement (searchWithStockQuery):
// upper-case item code → the text stockOnHand() gives. An item without
// stock in the warehouse has no entry (its stock is "0"). False when the
// query fails to run.
bool searchInventoryWithStock(RecordSet& rs, const QString& warehouseHeaderValue, const QString& pattern,
                              QVector<Inventory>& items, QHash<QString, QString>& stock);

// The warehouse of each of the bin positions bins: bin code → "code|name"
// of its warehouse ("" for a code the position archive does not have).
// One statement for all of them. False when the query fails to run.
QString binWarehousesQuery(const QStringList& bins);
bool binWarehouses(RecordSet& rs, const QStringList& bins, QHash<QString, QString>& warehouses);

} // namespace masterdata
