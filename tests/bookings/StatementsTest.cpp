// Every statement the program sends, exactly as it is sent (compared through
// the statement trace), run on the embedded ERP made by the demo generator:
// the header lists, the account-set listing, staging, master data, the
// voucher writer, the identity counters and the two label lists. (The
// counters' maxima query is pinned byte for byte in VoucherWriterTest.)
#include "bookings/IdentityCounters.h"
#include "bookings/StagingTable.h"
#include "erp/MasterData.h"
#include "tests/support/DemoErpFixture.h"
#include "tests/support/OdbcSetup.h"
#include "tests/support/PerStatementLookups.h"
#include "tests/support/TestGate.h"

#include <vector>

namespace {

// Checks that every statement the program builds reaches the connection as exactly one unchanged
// text and returns the expected demo rows. readCases pairs the text built by the program's own
// helpers with the literal text expected. checkReads runs those cases twice: once over the
// fixture's traced connection and once over ODBC. The write test follows the whole voucher path:
// stage a line, fetch the next identifiers, run the inserts, delete the staged row, read the
// maxima and update the counters, then compare the full ordered trace. Rows are compared as column
// values joined with '|'.
struct ReadCase {
    const char* what;
    QString sent; // built as the program builds it
    QString expected; // the exact text
    int count;
    QStringList firstRows;
};

// The literals carry Chinese aliases and data, so each one is decoded explicitly as UTF-8 before
// it is compared or sent.
QString s(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

} // namespace

// The DemoErpTest base supplies connection, records, dir, server(), rows, scalar and exec, which
// the tests below use.
class StatementsTest : public DemoErpTest {
protected:
    // The table is rebuilt on each call, and the helper queries inside it are called at that
    // moment.
    std::vector<ReadCase> readCases() const;
    // Runs every read case on rs, whose connection traces.
    void checkReads(ErpConnection& traced, RecordSet& rs)
    {
        for (const ReadCase& c : readCases()) {
            // Clearing first keeps the previous case's statement out of the trace, so the
            // comparison below sees only this case.
            testGate(traced).clearTrace();
            ASSERT_TRUE(rs.open(c.sent)) << c.what << ": " << rs.lastError().toStdString();
            // Comparing with a one-element list fails if the connection rewrites the text, splits
            // it or sends anything extra.
            EXPECT_EQ(testGate(traced).trace(), QStringList{c.expected}) << c.what;
            const QStringList got = allRows(rs);
            EXPECT_EQ(got.size(), c.count) << c.what;
            // Only a prefix is checked. The handler case, for example, expects 14 rows but pins
            // only the first two.
            EXPECT_EQ(got.mid(0, int(c.firstRows.size())), c.firstRows) << c.what;
        }
    }
};

std::vector<ReadCase> StatementsTest::readCases() const
{
    // The double spaces are part of the text and are compared byte for byte. Where sent equals
    // expected, the case pins only that the text passes through unchanged.
    const QString handlers = s("select cPersonCode,cPersonName from person where cdepcode=N'03' and  cPersonCode <> "
                               "N'demo' order by cPersonCode");
    const QString warehouses = s("select cwhcode,cwhname  from Warehouse  order by cwhcode");
    const QString categories =
        s("select cRdCode,cRdName  from Rd_Style where bRdEnd =1 and brdflag=0 order by cRdCode");
    // These three give max plus one. On the demo data that is 1000000061, 1000000161 and 97.
    const QString voucherId = s("select max(ID)+1 as ID from rdrecord11");
    const QString lineId = s("select max(AutoID)+1 as ID from rdrecords11");
    const QString positionId = s("select max(AutoID)+1 as ID from InvPosition");
    // Only this query's row is checked here: the raw maxima 1000000160 and 1000000060, each one
    // below the next identifier above.
    const QString maxima = identitycounters::maximaQuery();
    const QString people = s("select  ry.JobNumber as 工号,cPsn_Name as 姓名,bm.cDepName as 部门名称 from hr_hi_person "
                             "ry inner join department bm on ry.cDept_num=bm.cDepCode  and ry.JobNumber is not null "
                             "order by ry.JobNumber");
    const QString devices = s("select  cNo as 当前设备号,cx as 当前线别,cCardName as 当前设备名称 from "
                              "U8CUSTDEF_0001_E001 where cNo is not null");

    // The staging-exists case expects "0" because no test here has created ckmx yet. The search
    // pattern ends in ESCAPE '\\', which the C++ literal turns into a single backslash in the SQL.
    return {
        {"handlers", handlers, handlers, 14, {s("0001|王洋国"), s("0002|李秀建")}},
        {"warehouses",
         warehouses,
         warehouses,
         5,
         {s("01|原材料仓"), s("02|五金仓"), s("03|辅料仓"), s("04|成品仓"), s("05|备品备件仓")}},
        {"categories",
         categories,
         categories,
         4,
         {s("201|销售出库"), s("202|生产领料"), s("203|维修领料"), s("204|其他出库")}},
        {"staging exists",
         staging::existsQuery(s("ckmx")),
         s("select count(*) as hs from sysObjects where Id=OBJECT_ID(N'ckmx') and xtype='U'"),
         1,
         {s("0")}},
        {"person",
         masterdata::personQuery(s("10001")),
         s("select top 1 ry.cPsn_Name as 领料人,bm.cDepName as 部门名称,bm.cDepCode as 部门编码,ry.cPsn_NameEN as "
           "领料线别  from hr_hi_person ry inner join department bm on ry.cDept_num=bm.cDepCode  and ry.JobNumber "
           "=N'10001'"),
         1,
         {s("王洋国|生产课|03|装配二线")}},
        {"device",
         masterdata::deviceQuery(s("SB001")),
         s("select top 1 cNo as 当前设备号,cx as 当前线别,cCardName as 当前设备名称 from U8CUSTDEF_0001_E001 where "
           "cNo=N'SB001'"),
         1,
         {s("SB001|装配二线|冲压机1号")}},
        {"inventory",
         perstatement::inventoryQuery(s("QM-001")),
         s("select top 1 inv.cInvCode as 存货编码, inv.cInvName as 存货名称,inv.cInvStd as 规格型号, dw.cComUnitName "
           "as 单位,inv.cPosition  as 货位编码,inv.cInvDefine3 as 货位名称 from inventory inv  inner join "
           "ComputationUnit dw on dw.cComunitCode=inv.cComUnitCode and inv.cInvCode ='QM-001' and inv.dEDate is "
           "null left join Position hw on  inv.cPosition=hw.cPosCode"),
         1,
         {s("QM-001|扫码演示物料|DEMO-1|个|B01-1|五金区01架1层")}},
        {"stock",
         masterdata::stockQuery(s("02"), s("QM-001")),
         s("select sum(iQuantity ) as 现存量 from CurrentStock where cwhcode=N'02' and cInvCode=N'QM-001' group by "
           "cInvCode"),
         1,
         {s("12.5")}},
        {"scan",
         masterdata::scanQuery(s("02"), s("QM-001")),
         s("select top 1 inv.cInvCode as 存货编码, inv.cInvName as 存货名称,inv.cInvStd as 规格型号, dw.cComUnitName "
           "as 单位,inv.cPosition  as 货位编码,inv.cInvDefine3 as 货位名称,hw.cWhCode as 货位仓库,ck.cWhName as "
           "货位仓库名称,(select sum(iQuantity ) from CurrentStock where cwhcode=N'02' and cInvCode=inv.cInvCode) as "
           "现存量 from inventory inv  inner join ComputationUnit dw on dw.cComunitCode=inv.cComUnitCode and "
           "inv.cInvCode =N'QM-001' and inv.dEDate is null left join Position hw on  inv.cPosition=hw.cPosCode left "
           "join Warehouse ck on ck.cWhCode=hw.cWhCode"),
         1,
         {s("QM-001|扫码演示物料|DEMO-1|个|B01-1|五金区01架1层|02|五金仓|12.5")}},
        {"department",
         masterdata::departmentQuery(s("0001")),
         s("select  cdept_num as 部门编码 from hr_hi_person  where cpsn_num=N'0001'"),
         1,
         {s("03")}},
        {"search",
         masterdata::searchQuery(s("DEMO")),
         s("select * from ( select inv.cInvCode as 存货编码,inv.cInvName as 存货名称,inv.cInvStd as "
           "规格型号,dw.cComUnitName as 单位,inv.cPosition  as 货位编码,inv.cInvDefine3 as 货位名称 from inventory "
           "inv  inner join ComputationUnit dw on dw.cComunitCode=inv.cComUnitCode  left join Position hw on  "
           "inv.cPosition=hw.cPosCode ) fteee where isnull(存货编码,N'') + isnull(存货名称,N'') + isnull(规格型号 "
           ",N'') "
           "like N'%DEMO%' ESCAPE '\\'"),
         1,
         {s("QM-001|扫码演示物料|DEMO-1|个|B01-1|五金区01架1层")}},
        {"voucher id", voucherId, voucherId, 1, {s("1000000061")}},
        {"line id", lineId, lineId, 1, {s("1000000161")}},
        {"position id", positionId, positionId, 1, {s("97")}},
        {"counter maxima", maxima, maxima, 1, {s("1000000160|1000000060")}},
        {"personnel labels", people, people, 39, {s("10001|王洋国|生产课"), s("10002|李秀建|生产课")}},
        {"device labels", devices, devices, 22, {s("SB001|装配二线|冲压机1号"), s("SB002|注塑一线|数控车1号")}},
    };
}

TEST_F(StatementsTest, QueriesReturnTheDemoRows)
{
    // Runs the table over the fixture's own connection and record set, which already trace.
    checkReads(connection, records);
    // The handler list leaves out "demo"; the personnel list has him last.
    EXPECT_FALSE(rows(s("select cPersonCode,cPersonName from person where cdepcode='03' and  cPersonCode <> "
                        "'demo' order by cPersonCode"))
                     .join(u',')
                     .contains(s("demo")));
    // JobNumber sorts as text, so "demo" comes after the digit-led numbers such as 10001 and is
    // the last row.
    EXPECT_EQ(rows(s("select  ry.JobNumber as 工号,cPsn_Name as 姓名,bm.cDepName as 部门名称 from hr_hi_person "
                     "ry inner join department bm on ry.cDept_num=bm.cDepCode  and ry.JobNumber is not null "
                     "order by ry.JobNumber"))
                  .last(),
              s("demo|演示用户|生产课"));
}

// The same statements through ODBC, with the SQLite ODBC driver registered
// as "SQL Server" and the program's own connection string.
TEST_F(StatementsTest, QueriesReturnTheSameRowsOverOdbc)
{
    // The test-local odbcinst.ini the build wrote; read when the driver loads.
    useTestOdbcDrivers();
    // Gives this connection its own name, separate from the fixture's connection.
    ErpConnection odbc(QStringLiteral("odbc"));
    // The server, user and password are the ones the program passes. Only the file path, converted
    // for the driver, decides which database is opened.
    ASSERT_TRUE(odbc.open(QStringLiteral("localhost"), QStringLiteral("sa"), QStringLiteral("pw"),
                          pathForOdbcDriver(dir.filePath(QStringLiteral("UFDATA_001_2021.db")))))
        << odbc.lastError().toStdString();
    // Being SQLite but not embedded shows that the statements pass through the ODBC driver rather
    // than the in-process engine.
    ASSERT_TRUE(odbc.isSqlite());
    ASSERT_FALSE(odbc.isEmbedded());
    // Tracing is off on a new connection, and checkReads compares the trace, so it has to be
    // switched on before the cases run.
    testGate(odbc).setTracing(true);
    RecordSet rs;
    // Binding sends every open on rs through the ODBC connection.
    rs.bind(&odbc);
    checkReads(odbc, rs);
}

TEST_F(StatementsTest, AccountSetListingReadsTheMasterDatabase)
{
    // openServer opens the server rather than one account-set database, which is why the listing
    // names its database explicitly.
    ErpConnection master(QStringLiteral("listing"));
    ASSERT_TRUE(master.openServer(server(), QStringLiteral("sa"), QString())) << master.lastError().toStdString();
    testGate(master).setTracing(true);
    RecordSet rs;
    rs.bind(&master);
    const QString listing = s("SELECT Name FROM Master..SysDatabases ORDER BY Name");
    ASSERT_TRUE(rs.open(listing)) << rs.lastError().toStdString();
    EXPECT_EQ(testGate(master).trace(), QStringList{listing});
    QStringList names;
    // An empty result makes moveFirst return false, so the body never runs and names stays empty.
    for (bool more = rs.moveFirst(); more && !rs.atEnd(); more = rs.moveNext()) {
        QString name;
        ASSERT_TRUE(rs.readText(s("Name"), name));
        names << name;
    }
    // The expected order is case-insensitive: BAK_ comes before master, and UFDATA_001_2021 comes
    // before ufdata_002_2020.
    EXPECT_EQ(names,
              (QStringList{s("BAK_UFDATA_001_2020"), s("master"), s("model"), s("msdb"), s("ReportServer"), s("tempdb"),
                           s("UFDATA_001_2021"), s("ufdata_002_2020"), s("UFMeta_001"), s("UFModel"), s("UFSystem")}));
}

TEST_F(StatementsTest, AVoucherLineGoesIntoTheErpAndTheCountersFollow)
{
    // The staging table must exist before a line can be staged into it.
    ASSERT_TRUE(staging::ensureTable(records));
    // The leading 1 is the row number that removeStatement(1) later deletes, with the statement
    // "delete from ckmx where hh=N'1'". Quantity::fromText is dereferenced because "2.5" is a
    // valid quantity.
    const staging::Line staged{1,
                               s("QM-001"),
                               s("扫码演示物料"),
                               s("DEMO-1"),
                               s("个"),
                               *Quantity::fromText(s("2.5")),
                               s("B01-1"),
                               s("李秀建"),
                               s("生产课"),
                               s("SB001"),
                               s("2021-06-24 08:05:09")};
    ASSERT_TRUE(staging::stageLine(records, staged));
    // Cleared after staging, so the trace checked at the end starts with the first identifier
    // query.
    testGate(connection).clearTrace();

    // The message is passed through for a failed lookup. Successful calls here return only the
    // identifier.
    const QString failure = s("取材料出库单主表ID失败  ");
    EXPECT_EQ(perstatement::nextIdentifier(records, s("select max(ID)+1 as ID from rdrecord11"), failure),
              s("1000000061"));
    EXPECT_EQ(perstatement::nextIdentifier(records, s("select max(AutoID)+1 as ID from rdrecords11"), failure),
              s("1000000161"));
    EXPECT_EQ(perstatement::nextIdentifier(records, s("select max(AutoID)+1 as ID from InvPosition"),
                                           s("取货位存量表autoID失败  ")),
              s("97"));

    // The voucher code CLCK210624080509 is the timestamp 2021-06-24 08:05:09 written as
    // yymmddhhmmss. The InvPosition insert gives AutoID 97 explicitly, so identity_insert is
    // switched on around it and off again afterwards.
    const QString writes[] = {
        s("INSERT INTO rdrecord11 (ID,bRdFlag,cVouchType,cBusType,cSource,cWhCode,dDate,cCode,cRdCode,cDepCode,"
          "cPersonCode,bTransFlag,cMaker,bpufirst,biafirst,iMQuantity,VT_ID,bIsSTQc,iproorderid,bOMFirst,bFromPreYear,"
          "bIsComplement,iDiscountTaxType,ireturncount,iverifystate,iswfcontrolled,dnmaketime,bredvouch,bmotran,"
          "bHYVouch,iPrintCount)  VALUES  (1000000061,0,11,'领料','库存','02','2021-06-24','CLCK210624080509','202',"
          "'03','0001',0,'王洋国',0,0,0,65,0,0,0,0, 0,0,0,0,0,'2021-06-24 08:05:09',0,0,0,0)"),
        s("INSERT INTO rdrecords11 (AutoID,ID,cInvCode,iQuantity,iFlag,cPosition,cDefine22,cDefine23,cDefine24,"
          "bLPUseFree,iOriTrackID,bCosting,bVMIUsed,iExpiratDateCalcu,isotype,ipesotype,irowno,iposflag)  VALUES  "
          "(1000000161,1000000061,'QM-001',2.5,0,'B01-1','李秀建','生产课','SB001',0,0,1,0,0,0,0,'1',1)"),
        s("set identity_insert InvPosition ON"),
        s("INSERT INTO InvPosition (AutoID,RdsID,RdID,cWhCode,cPosCode,cInvCode,iQuantity,cHandler,dDate,bRdFlag,"
          "iTrackId,iMassDate,cvouchtype,dVouchDate)  VALUES  (97,1000000161,1000000061,'02','B01-1','QM-001',2.5,"
          "'王洋国','2021-06-24',0,0,0,11,'2021-06-24')"),
        s("set identity_insert InvPosition OFF"),
    };
    // Every write must succeed in turn. The later line and position rows refer to the IDs written
    // before them.
    for (const QString& w : writes)
        EXPECT_TRUE(records.open(w)) << w.toStdString() << ": " << records.lastError().toStdString();
    EXPECT_TRUE(records.open(staging::removeStatement(1)));

    // After the inserts, the maxima equal the identifiers just used.
    const QString maxima = identitycounters::maximaQuery();
    ASSERT_TRUE(records.open(maxima));
    qint64 child = 0;
    qint64 father = 0;
    EXPECT_TRUE(records.readInteger(s("转换前子表最大ID"), child));
    EXPECT_TRUE(records.readInteger(s("转换前主表最大ID"), father));
    EXPECT_EQ(child, 1000000161);
    EXPECT_EQ(father, 1000000061);
    // The counters store the maxima less 1000000000: 1000000161 gives 161 and 1000000061 gives 61.
    const QString update =
        s("update UFSystem.dbo.UA_Identity set iChildId=161,iFatherId =61  where cAcc_Id='001' and cVouchType='rd'");
    EXPECT_TRUE(records.open(update)) << records.lastError().toStdString();

    QStringList expectedTrace{s("select max(ID)+1 as ID from rdrecord11"),
                              s("select max(AutoID)+1 as ID from rdrecords11"),
                              s("select max(AutoID)+1 as ID from InvPosition")};
    for (const QString& w : writes)
        expectedTrace << w;
    // The order matters: identifiers, the five writes, the staging delete, the maxima, then the
    // counter update.
    expectedTrace << s("delete from ckmx where hh=N'1'") << maxima << update;
    EXPECT_EQ(testGate(connection).trace(), expectedTrace);

    // Reads back each written row, so the values stored, not only the statement texts, are
    // confirmed.
    EXPECT_EQ(rows(s("select cCode,cWhCode,cRdCode,cDepCode,cPersonCode,cMaker,dDate,dnmaketime from rdrecord11 "
                     "where ID=1000000061")),
              QStringList{s("CLCK210624080509|02|202|03|0001|王洋国|2021-06-24|2021-06-24 08:05:09")});
    EXPECT_EQ(rows(s("select ID,cInvCode,iQuantity,cPosition,cDefine22,cDefine23,cDefine24,irowno from rdrecords11 "
                     "where AutoID=1000000161")),
              QStringList{s("1000000061|QM-001|2.5|B01-1|李秀建|生产课|SB001|1")});
    EXPECT_EQ(rows(s("select RdsID,RdID,cWhCode,cPosCode,cInvCode,iQuantity,cHandler,cvouchtype from InvPosition "
                     "where AutoID=97")),
              QStringList{s("1000000161|1000000061|02|B01-1|QM-001|2.5|王洋国|11")});
    // The staged line is gone after the delete.
    EXPECT_EQ(scalar(s("select count(*) from ckmx")), s("0"));
    // Account 002 keeps 500 and 1800, which shows the update reached only cAcc_Id '001'.
    EXPECT_EQ(rows(s("select cAcc_Id,iFatherId,iChildId from UFSystem.UA_Identity where cVouchType='rd' order by "
                     "cAcc_Id")),
              (QStringList{s("001|61|161"), s("002|500|1800")}));
}

TEST_F(StatementsTest, TypedColumnsRefuseWhatSqlServerRefuses)
{
    // A quantity that is not a number, as a voucher line would carry it when
    // it reached the database.
    EXPECT_FALSE(records.open(
        s("INSERT INTO rdrecords11 (AutoID,ID,cInvCode,iQuantity,iFlag,cPosition,cDefine22,cDefine23,cDefine24,"
          "bLPUseFree,iOriTrackID,bCosting,bVMIUsed,iExpiratDateCalcu,isotype,ipesotype,irowno,iposflag)  VALUES  "
          "(1000000161,1000000061,'QM-001','abc',0,'B01-1','李秀建','生产课','',0,0,1,0,0,0,0,'1',1)")));
    // A comma decimal such as '1,5' is not a number, so the numeric column rejects it.
    EXPECT_FALSE(records.open(s("update CurrentStock set iQuantity='1,5' where cInvCode='QM-001'")));
    // Month 13 and day 45 make the text an invalid date.
    EXPECT_FALSE(records.open(s("update rdrecord11 set dDate='2021-13-45' where ID=1000000049")));
    EXPECT_FALSE(records.open(s("update UFSystem.dbo.UA_Identity set iChildId='x' where cAcc_Id='001'")));
    // Numbers in quotes are converted, as SQL Server converts them.
    EXPECT_TRUE(
        records.open(s("update CurrentStock set iQuantity='7.25' where cInvCode='QM-001' and cBatch='210502'")));
    // The sum covers every batch of the item in warehouse 02, including the batch just set to
    // 7.25.
    EXPECT_EQ(scalar(s("select sum(iQuantity) from CurrentStock where cInvCode='QM-001' and cWhCode='02'")),
              s("17.25"));
}

TEST_F(StatementsTest, EmptyStockTablesGiveTheFirstIdentifiersAndZeroCounters)
{
    // Every listed table is emptied so that none of them adds a row to the maxima read below.
    for (const char* table : {"rdrecords01", "rdrecords08", "rdrecords09", "rdrecords10", "rdrecords11", "rdrecords32",
                              "rdrecords34", "rdrecord11"})
        ASSERT_TRUE(exec(s("delete from ") + s(table)));
    // With rdrecord11 empty, the first voucher ID is 1000000001, one past the 1000000000 floor.
    EXPECT_EQ(perstatement::nextIdentifier(records, s("select max(ID)+1 as ID from rdrecord11"), QString()),
              s("1000000001"));
    EXPECT_EQ(perstatement::nextIdentifier(records, s("select max(AutoID)+1 as ID from rdrecords11"), QString()),
              s("1000000001"));
    ASSERT_TRUE(records.open(identitycounters::maximaQuery()));
    qint64 child = 0;
    qint64 father = 0;
    EXPECT_TRUE(records.readInteger(s("转换前子表最大ID"), child));
    EXPECT_TRUE(records.readInteger(s("转换前主表最大ID"), father));
    // On empty tables the maxima report 1000000000, so counters derived from them come out as
    // zero.
    EXPECT_EQ(child, 1000000000);
    EXPECT_EQ(father, 1000000000);
}
