// Master-data queries on the demo ERP: what a scan, a stock check or a
// search finds, and values that must neither break nor alter a query.
#include "erp/MasterData.h"
#include "tests/support/DemoErpFixture.h"
#include "tests/support/PerStatementLookups.h"
#include "tests/support/TestGate.h"

#include <QSqlDatabase>
#include <QSqlQuery>

using masterdata::Inventory;

// codePart and namePart split a header value at "|": the code is what comes before the first "|",
// and the name is only the text between the first and second "|", so "0001|王洋国|extra" drops
// "extra". A value without "|" is all code, and an empty value gives two empty parts.
TEST(MasterDataHeaderValue, CodeAndNameParts)
{
    // Each case holds the header value and the code and name expected from it, as UTF-8 literals
    // because several hold Chinese text.
    struct Case {
        const char* value;
        const char* code;
        const char* name;
    };
    const Case cases[] = {
        {"02|五金仓", "02", "五金仓"},           {"02", "02", ""}, // warehouse without "|": the whole text is the code
        {"0001|王洋国|extra", "0001", "王洋国"}, {"|王洋国", "", "王洋国"}, {"0001|", "0001", ""}, {"", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(masterdata::codePart(QString::fromUtf8(c.value)), QString::fromUtf8(c.code)) << c.value;
        EXPECT_EQ(masterdata::namePart(QString::fromUtf8(c.value)), QString::fromUtf8(c.name)) << c.value;
    }
}

// The tests below use records, connection, dir, exec, scalar and logEntries, which this class does
// not declare; it adds nothing to DemoErpTest.
class MasterDataTest : public DemoErpTest { };

// Lookups return true whenever their query ran, even if it matched nothing; whether a row was
// found is reported separately, through found() for a person and the found field for a device.
TEST_F(MasterDataTest, ScannedPersonDeviceAndItemAreFound)
{
    masterdata::Person person;
    ASSERT_TRUE(masterdata::findPerson(records, QStringLiteral("10001"), person));
    EXPECT_TRUE(person.found());
    EXPECT_EQ(person.领料人, QStringLiteral("王洋国"));
    EXPECT_EQ(person.部门名称, QStringLiteral("生产课"));
    EXPECT_EQ(person.部门编码, QStringLiteral("03"));
    EXPECT_EQ(person.领料线别, QStringLiteral("装配二线"));
    ASSERT_TRUE(masterdata::findPerson(records, QStringLiteral("99999"), person));
    EXPECT_FALSE(person.found());

    masterdata::Device device;
    ASSERT_TRUE(masterdata::findDevice(records, QStringLiteral("sb001"), device));
    EXPECT_TRUE(device.found);
    // The scan "sb001" still matches, and the row's own code comes back, so callers should not
    // echo the scanned text as the code.
    EXPECT_EQ(device.当前设备号, QStringLiteral("SB001")); // the stored code, not the scanned text
    EXPECT_EQ(device.当前设备名称, QStringLiteral("冲压机1号"));
    EXPECT_EQ(device.当前线别, QStringLiteral("装配二线"));
    ASSERT_TRUE(masterdata::findDevice(records, QStringLiteral("SB999"), device));
    EXPECT_FALSE(device.found);

    Inventory item;
    ASSERT_TRUE(perstatement::findInventory(records, QStringLiteral("QM-001"), item));
    EXPECT_EQ(item,
              (Inventory{QStringLiteral("QM-001"), QStringLiteral("扫码演示物料"), QStringLiteral("DEMO-1"),
                         QStringLiteral("个"), QStringLiteral("B01-1"), QStringLiteral("五金区01架1层")}));
    // An item with an end date is not found; one without a default position
    // has no position code either.
    ASSERT_TRUE(perstatement::findInventory(records, QStringLiteral("OLD-6201"), item));
    // An item with an end date compares equal to a default Inventory, with every field empty; the
    // statement traced below filters on inv.dEDate is null.
    EXPECT_EQ(item, Inventory{});
    ASSERT_TRUE(perstatement::findInventory(records, QStringLiteral("XF-SAND"), item));
    EXPECT_EQ(item.存货名称, QStringLiteral("消防沙"));
    EXPECT_TRUE(item.货位编码.isEmpty());

    // Each lookup above sent one statement, two per kind, so index 0 is the first person lookup, 2
    // the first device lookup and 4 the first item lookup. Scanned values travel as N'...'
    // literals.
    EXPECT_EQ(testGate(connection).trace()[0],
              QStringLiteral("select top 1 ry.cPsn_Name as 领料人,bm.cDepName as 部门名称,bm.cDepCode as 部门编码,"
                             "ry.cPsn_NameEN as 领料线别  from hr_hi_person ry inner join department bm on "
                             "ry.cDept_num=bm.cDepCode  and ry.JobNumber =N'10001'"));
    EXPECT_EQ(testGate(connection).trace()[2],
              QStringLiteral("select top 1 cNo as 当前设备号,cx as 当前线别,cCardName as "
                             "当前设备名称 from U8CUSTDEF_0001_E001 where cNo=N'sb001'"));
    EXPECT_EQ(testGate(connection).trace()[4],
              QStringLiteral("select top 1 inv.cInvCode as 存货编码, inv.cInvName as 存货名称,inv.cInvStd as "
                             "规格型号, dw.cComUnitName as 单位,inv.cPosition  as 货位编码,inv.cInvDefine3 as "
                             "货位名称 from inventory inv  inner join ComputationUnit dw on "
                             "dw.cComunitCode=inv.cComUnitCode and inv.cInvCode ='QM-001' and inv.dEDate is null "
                             "left join Position hw on  inv.cPosition=hw.cPosCode"));
    // Each helper leaves the shared record set closed rather than on the row it read.
    EXPECT_TRUE(records.atEnd()); // closed: no current row
}

// A material scan's one query gives what the inventory and stock queries
// give, and the warehouse of the item's default bin.
TEST_F(MasterDataTest, ScanItemComesWithItsBinsWarehouseAndStock)
{
    // Per case: the warehouse header, the item's default bin, that bin's warehouse code and name,
    // and the stock expected in the header's warehouse.
    const struct {
        const char* code;
        const char* warehouse;
        const char* bin;
        const char* binWarehouse;
        const char* binWarehouseName;
        const char* stock;
    } cases[] = {
        {"QM-001", "02|五金仓", "B01-1", "02", "五金仓", "12.5"},
        {"QM-001", "05|备品备件仓", "B01-1", "02", "五金仓", "0"}, // a 0 row
        {"DX-RVV-01", "02|五金仓", "C02-2", "03", "辅料仓", "0"}, // no row
        {"DX-RVV-01", "03", "C02-2", "03", "辅料仓", "240.5"},
        {"XF-SAND", "02|五金仓", "", "", "", "0"}, // no default bin
        {"OLD-6201", "02|五金仓", "", "", "", "0"}, // end-dated: not found
    };
    // Each combined scan result is checked against a separate findInventory for the same code, so
    // the two paths cannot drift apart.
    for (const auto& c : cases) {
        const QString code = QString::fromUtf8(c.code);
        masterdata::ScanItem found;
        ASSERT_TRUE(masterdata::findScanItem(records, QString::fromUtf8(c.warehouse), code, found)) << c.code;
        EXPECT_EQ(found.item.货位编码, QString::fromUtf8(c.bin)) << c.code;
        EXPECT_EQ(found.货位仓库, QString::fromUtf8(c.binWarehouse)) << c.code;
        EXPECT_EQ(found.货位仓库名称, QString::fromUtf8(c.binWarehouseName)) << c.code;
        // The stock is "0" both when a zero row exists and when no row exists at all.
        EXPECT_EQ(found.现存量, QString::fromUtf8(c.stock)) << c.code << " " << c.warehouse;
        Inventory item;
        ASSERT_TRUE(perstatement::findInventory(records, code, item));
        EXPECT_EQ(found.item, item) << c.code;
    }
    EXPECT_TRUE(records.atEnd()); // closed: no current row
    // Nothing is bound to this record set, so its open fails and findScanItem must report false
    // rather than an empty item.
    RecordSet unbound; // a query that cannot run
    masterdata::ScanItem found;
    EXPECT_FALSE(masterdata::findScanItem(unbound, QStringLiteral("02"), QStringLiteral("QM-001"), found));
}

TEST_F(MasterDataTest, StockOnHandIsTheSumOverBatchesAsText)
{
    const QString item = QStringLiteral("QM-001");
    EXPECT_EQ(masterdata::stockOnHand(records, QStringLiteral("02|五金仓"), item), QStringLiteral("12.5"));
    // Only the code part "02" of the header reaches the query; batches are summed per item.
    EXPECT_EQ(testGate(connection).trace().last(),
              QStringLiteral("select sum(iQuantity ) as 现存量 from CurrentStock where "
                             "cwhcode=N'02' and cInvCode=N'QM-001' group by cInvCode"));
    // A bare code with no "|" gives the same stock as the full header.
    EXPECT_EQ(masterdata::stockOnHand(records, QStringLiteral("02"), item), QStringLiteral("12.5"));
    EXPECT_EQ(masterdata::stockOnHand(records, QStringLiteral("05|备品备件仓"), item), QStringLiteral("0")); // a 0 row
    EXPECT_EQ(masterdata::stockOnHand(records, QStringLiteral("04|成品仓"), item), QStringLiteral("0")); // no row

    // At most 13 significant digits, no trailing zeros.
    ASSERT_TRUE(exec(QStringLiteral("insert into CurrentStock (cWhCode,cInvCode,iQuantity) values "
                                    "('04','QM-001',0.1),('04','QM-001',0.2),('04','M6-25',123456789012.345678)")));
    // The rows 0.1 and 0.2 sum to a double just above 0.3, yet the text is "0.3": the sum is
    // written with at most 13 significant digits and no trailing zeros.
    EXPECT_EQ(masterdata::stockOnHand(records, QStringLiteral("04|成品仓"), item), QStringLiteral("0.3"));
    // 123456789012.345678 has 12 digits before the point, so 13 significant digits leave one
    // decimal: 123456789012.3.
    EXPECT_EQ(masterdata::stockOnHand(records, QStringLiteral("04|成品仓"), QStringLiteral("M6-25")),
              QStringLiteral("123456789012.3"));

    RecordSet unbound; // a query that cannot run
    // A query that cannot run gives an empty text, distinct from "0" for no stock.
    EXPECT_EQ(masterdata::stockOnHand(unbound, QStringLiteral("02|五金仓"), item), QString());
    EXPECT_TRUE(records.atEnd()); // closed: no current row
}

// An unknown handler and a query that cannot run both give an empty code.
TEST_F(MasterDataTest, DepartmentCodeOfAHandler)
{
    EXPECT_EQ(masterdata::departmentCode(records, QStringLiteral("0001")), QStringLiteral("03"));
    EXPECT_EQ(testGate(connection).trace().last(),
              QStringLiteral("select  cdept_num as 部门编码 from hr_hi_person  where cpsn_num=N'0001'"));
    EXPECT_EQ(masterdata::departmentCode(records, QStringLiteral("nobody")), QString());
    RecordSet unbound;
    EXPECT_EQ(masterdata::departmentCode(unbound, QStringLiteral("0001")), QString());
}

TEST_F(MasterDataTest, KeywordSearchListsEndDatedItemsToo)
{
    QVector<Inventory> items;
    // The search wraps the keyword as %keyword% over code, name and model joined together; isnull
    // turns a NULL field into empty text so that it does not make the whole joined text NULL and
    // hide the row. End-dated items are not filtered out here.
    ASSERT_TRUE(perstatement::searchInventory(records, QStringLiteral("轴承"), items));
    EXPECT_EQ(items.size(), 41); // 40 bearings and the end-dated old one
    EXPECT_TRUE(std::any_of(items.begin(), items.end(), [](const Inventory& i) {
        return i.存货编码 == QStringLiteral("OLD-6201") && i.货位编码 == QStringLiteral("B04-3");
    }));
    EXPECT_EQ(testGate(connection).trace().last(),
              QStringLiteral("select * from ( select inv.cInvCode as 存货编码,inv.cInvName as 存货名称,inv.cInvStd as "
                             "规格型号,dw.cComUnitName as 单位,inv.cPosition  as 货位编码,inv.cInvDefine3 as 货位名称 "
                             "from inventory inv  inner join ComputationUnit dw on dw.cComunitCode=inv.cComUnitCode  "
                             "left join Position hw on  inv.cPosition=hw.cPosCode ) fteee where isnull(存货编码,N'') + "
                             "isnull(存货名称,N'') + isnull(规格型号 ,N'') like N'%轴承%' ESCAPE '\\'"));

    // Words in order across code, name and model (规格型号).
    ASSERT_TRUE(perstatement::searchInventory(records, QStringLiteral("QM%演示%DEMO"), items));
    // A "%" typed by the user acts as a wildcard, so words match in order across the joined
    // fields.
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items[0].存货编码, QStringLiteral("QM-001"));
    // The same words in reverse order match nothing.
    ASSERT_TRUE(perstatement::searchInventory(records, QStringLiteral("DEMO%演示"), items));
    EXPECT_TRUE(items.isEmpty());
}

TEST_F(MasterDataTest, QuotesAndSqlInScannedCodesAndKeywordsAlterNothing)
{
    // Items whose own texts hold a quote, a bracket or a percent sign.
    QVector<Inventory> items;
    // The quote is searched as text and matches an item whose model holds a quote.
    ASSERT_TRUE(perstatement::searchInventory(records, QStringLiteral("3' 液压"), items));
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items[0].规格型号, QStringLiteral("3/8\" 3'长"));
    // The brackets are matched as written, not as a set of characters, and find the one item
    // holding "[备件]".
    ASSERT_TRUE(perstatement::searchInventory(records, QStringLiteral("[备件]"), items));
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items[0].存货编码, QStringLiteral("TB-HTD450"));
    ASSERT_TRUE(perstatement::searchInventory(records, QStringLiteral("酒精 75%"), items));
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items[0].存货编码, QStringLiteral("JJ-75"));

    // Row counts are taken before the hostile values so that the end of the test can show no table
    // changed.
    const QString stockRows = scalar(QStringLiteral("select count(*) from CurrentStock"));
    const QString itemRows = scalar(QStringLiteral("select count(*) from inventory"));
    const QString peopleRows = scalar(QStringLiteral("select count(*) from hr_hi_person"));
    // Clearing the trace makes index 0 below the first hostile lookup.
    testGate(connection).clearTrace();
    const char* hostile[] = {
        "'",         "''",     "x' or '1'='1",    "QM-001'; delete from inventory; --", "QM-001' --", "%", "[",
        "演示'物料", "SB001;", "10001' or 1=1 --"};
    // For every value each lookup still runs and reports true, finds nothing, and stock comes back
    // "0" rather than empty.
    for (const char* text : hostile) {
        const QString value = QString::fromUtf8(text);
        masterdata::Person person;
        EXPECT_TRUE(masterdata::findPerson(records, value, person)) << text;
        EXPECT_FALSE(person.found()) << text;
        masterdata::Device device;
        EXPECT_TRUE(masterdata::findDevice(records, value, device)) << text;
        EXPECT_FALSE(device.found) << text;
        Inventory item;
        EXPECT_TRUE(perstatement::findInventory(records, value, item)) << text;
        EXPECT_EQ(item, Inventory{}) << text;
        EXPECT_EQ(masterdata::stockOnHand(records, value, value), QStringLiteral("0")) << text;
        EXPECT_EQ(masterdata::departmentCode(records, value), QString()) << text;
        EXPECT_TRUE(perstatement::searchInventory(records, value, items)) << text;
    }
    // A single quote is doubled inside the literal, so the value "'" becomes N'''' and cannot end
    // the string early.
    EXPECT_EQ(testGate(connection).trace()[0],
              QStringLiteral("select top 1 ry.cPsn_Name as 领料人,bm.cDepName as 部门名称,"
                             "bm.cDepCode as 部门编码,ry.cPsn_NameEN as 领料线别  from "
                             "hr_hi_person ry inner join department bm on "
                             "ry.cDept_num=bm.cDepCode  and ry.JobNumber =N''''"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from inventory")), itemRows);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from hr_hi_person")), peopleRows);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from CurrentStock")), stockRows);
}

TEST_F(MasterDataTest, NextIdentifierStartsAnEmptyTableAtTheFirstErpIdentifier)
{
    const QString query = QStringLiteral("select max(ID)+1 as ID from rdrecord11");
    const QString failure = QStringLiteral("取材料出库单主表ID失败  ");
    // The next identifier is the table's largest ID plus one, read back as text.
    EXPECT_EQ(perstatement::nextIdentifier(records, query, failure), QStringLiteral("1000000061"));
    EXPECT_EQ(perstatement::nextIdentifier(records, QStringLiteral("select max(AutoID)+1 as ID from InvPosition"),
                                           QStringLiteral("取货位存量表autoID失败  ")),
              QStringLiteral("97"));

    ASSERT_TRUE(exec(QStringLiteral("delete from rdrecord11")));
    // On an empty table max(ID) is NULL, and the helper starts at 1000000001 instead of returning
    // nothing.
    EXPECT_EQ(perstatement::nextIdentifier(records, query, failure), QStringLiteral("1000000001"));

    const QString broken = QStringLiteral("select max(ID)+1 as ID from rdrecord99");
    // A failing statement gives std::nullopt and logs one entry: the failure text, trailing spaces
    // included, followed by the statement.
    EXPECT_EQ(perstatement::nextIdentifier(records, broken, failure), std::nullopt);
    EXPECT_EQ(logEntries(), QStringList{failure + broken});
    EXPECT_TRUE(records.atEnd()); // closed: no current row
}

// The stock search in one statement finds the same items, in the same
// order, with the same stock as the search and its stock statement.
TEST_F(MasterDataTest, SearchWithStockFindsWhatTheSearchAndItsStockStatementFind)
{
    // Counts the stock entries seen, so that the final check proves the comparison was not made
    // only between empty results.
    int stocked = 0;
    // The lists include a keyword with no match and a warehouse "99|没有" that has no stock, so
    // empty results are compared too.
    for (const char* keyword : {"轴承", "DEMO", "QM%演示%DEMO", "3' 液压", "酒精 75%", "RVV", "没有这种物料"}) {
        for (const char* warehouse : {"02|五金仓", "01|原材料仓", "03|辅料仓", "99|没有"}) {
            const QString pattern = QString::fromUtf8(keyword);
            const QString header = QString::fromUtf8(warehouse);
            QVector<Inventory> items, itemsOnce;
            QHash<QString, QString> stock, stockOnce;
            ASSERT_TRUE(perstatement::searchInventory(records, pattern, items));
            ASSERT_TRUE(perstatement::stockOnHandOfSearch(records, header, pattern, stock));
            // The one-statement search must give the same items in the same order, and the same
            // stock map, as the search followed by its stock statement.
            ASSERT_TRUE(masterdata::searchInventoryWithStock(records, header, pattern, itemsOnce, stockOnce));
            EXPECT_EQ(itemsOnce, items) << keyword << " " << warehouse;
            EXPECT_EQ(stockOnce, stock) << keyword << " " << warehouse;
            stocked += int(stock.size());
        }
    }
    EXPECT_GT(stocked, 40); // the comparison covered items with stock
}

// The lookups a scan makes find their rows through the demo's indexes, as
// on a real account set, so that a scan costs the same at any size.
TEST_F(MasterDataTest, ScanLookupsUseTheIndexes)
{
    const struct {
        QString statement;
        // The person query's table shows up in the plan under its alias "ry".
        const char* table; // as the plan names it
    } cases[] = {
        {masterdata::scanQuery(QStringLiteral("02"), QStringLiteral("QM-001")), "CurrentStock"},
        {masterdata::personQuery(QStringLiteral("10001")), "ry"},
        {masterdata::deviceQuery(QStringLiteral("SB001")), "U8CUSTDEF_0001_E001"},
        {masterdata::searchWithStockQuery(QStringLiteral("02|五金仓"), QStringLiteral("轴承")), "CurrentStock"},
    };
    // A separate native SQLite connection named "plan" opens the same demo file so that EXPLAIN
    // QUERY PLAN can run on it directly.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("plan"));
    db.setDatabaseName(dir.filePath(QStringLiteral("UFDATA_001_2021.db")));
    ASSERT_TRUE(db.open());
    for (const auto& c : cases) {
        QSqlQuery plan(db);
        // The plan is taken of the text statementFor gives for the statement, not of the statement
        // as written.
        ASSERT_TRUE(plan.exec(QStringLiteral("EXPLAIN QUERY PLAN ") + connection.statementFor(c.statement)))
            << c.statement.toStdString();
        QStringList steps;
        while (plan.next())
            steps << plan.value(3).toString();
        const QString table = QString::fromLatin1(c.table);
        // A step reading "SEARCH <table> USING ... INDEX" is an index lookup; a full table scan
        // would appear as SCAN and fail the check.
        const bool searched = std::any_of(steps.begin(), steps.end(), [&](const QString& step) {
            return step.startsWith(QStringLiteral("SEARCH ") + table + QStringLiteral(" USING "))
                && step.contains(QStringLiteral("INDEX"));
        });
        EXPECT_TRUE(searched) << c.table << ": " << steps.join(u'\n').toStdString();
    }
    // The handle is closed and released before removeDatabase, since Qt warns when a connection is
    // removed while a QSqlDatabase still refers to it.
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("plan"));
}
