// The staging table ckmx on the embedded ERP: exact statements, log texts,
// renumbering after deletions, the widening of an older table, and values
// that must not break a statement.
#include "bookings/StagingTable.h"
#include "bookings/VoucherWriter.h"
#include "tests/support/DemoErpFixture.h"
#include "tests/support/MockClock.h"
#include "tests/support/OdbcSetup.h"
#include "tests/support/TestGate.h"

using staging::Line;

namespace {

QString s(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

Quantity quantity(const char* text)
{
    return Quantity::fromText(s(text)).value();
}

Line line(int number, const QString& code, const char* amount = "1")
{
    return {number,
            code,
            s("扫码演示物料"),
            s("DEMO-1"),
            s("个"),
            quantity(amount),
            s("B01-1"),
            s("王洋国"),
            s("生产课"),
            s("SB001"),
            s("2021-06-24 08:05:09")};
}

const QString kTable = s("select hh,chbm,sl from ckmx order by autoid");

// The table as versions before the widening created it: 50 characters in
// every text column.
const QString kNarrowCreate =
    s("CREATE TABLE [dbo].[ckmx]([autoid] [bigint] IDENTITY(1000,1) NOT NULL,[hh] [nvarchar](50) NULL,"
      "[chbm] [nvarchar](50) NULL,[chmc] [nvarchar](50) NULL,[ggxh] [nvarchar](50) NULL,[dw] [nvarchar](50) "
      "NULL,[sl] [decimal](18, 2) NULL,[hwbm] [nvarchar](50) NULL,[llr] [nvarchar](50) NULL,[llbm] "
      "[nvarchar](50) NULL,[sb] [nvarchar](50) NULL,[sj] [datetime] NULL ) ON [PRIMARY]");

} // namespace

class StagingTableTest : public DemoErpTest {
protected:
    MockClock clock{QDateTime(QDate(2021, 6, 24), QTime(8, 5, 9))};

    void createTable()
    {
        ASSERT_TRUE(staging::ensureTable(records));
        testGate(connection).clearTrace();
    }
    // Reopens the test's connection through the SQLite ODBC driver
    // registered as "SQL Server", as a workstation reaches the ERP.
    void openOverOdbc()
    {
        useTestOdbcDrivers();
        connection.close();
        ASSERT_TRUE(
            connection.open(s("localhost"), s("sa"), s("pw"), pathForOdbcDriver(dir.filePath(s("UFDATA_001_2021.db")))))
            << connection.lastError().toStdString();
        ASSERT_FALSE(connection.isEmbedded());
        records.bind(&connection);
    }
};

TEST_F(StagingTableTest, FirstStartCreatesTheTableAndLaterStartsFindIt)
{
    EXPECT_FALSE(staging::tableExists(records, s("ckmx")));
    EXPECT_TRUE(staging::ensureTable(records));
    EXPECT_TRUE(staging::tableExists(records, s("ckmx")));
    QVector<Line> loaded;
    EXPECT_TRUE(staging::loadLines(records, loaded));
    EXPECT_TRUE(loaded.isEmpty());
    EXPECT_TRUE(staging::ensureTable(records)); // found, wide already: neither created nor widened

    const QString exists = s("select count(*) as hs from sysObjects where Id=OBJECT_ID(N'ckmx') and xtype='U'");
    const QStringList expected{
        exists,
        exists,
        s("CREATE TABLE [dbo].[ckmx]([autoid] [bigint] IDENTITY(1000,1) NOT NULL,[hh] [nvarchar](50) NULL,"
          "[chbm] [nvarchar](255) NULL,[chmc] [nvarchar](255) NULL,[ggxh] [nvarchar](255) NULL,[dw] [nvarchar](255) "
          "NULL,[sl] [decimal](18, 2) NULL,[hwbm] [nvarchar](255) NULL,[llr] [nvarchar](255) NULL,[llbm] "
          "[nvarchar](255) NULL,[sb] [nvarchar](255) NULL,[sj] [datetime] NULL ) ON [PRIMARY]"),
        exists,
        staging::loadQuery(),
        exists,
        s("select sql from sqlite_master where type='table' and name='ckmx'"),
    };
    EXPECT_EQ(testGate(connection).trace(), expected);
    EXPECT_TRUE(records.atEnd()); // closed after use
    EXPECT_TRUE(logEntries().isEmpty());
}

// Opening the station reads its lines, the warehouse of each line's bin and
// the table's width in one query; a missing table is created first.
TEST_F(StagingTableTest, TheOpeningReadsLinesAndTheirBinsInOneQuery)
{
    staging::Opening opening;
    ASSERT_TRUE(staging::open(records, opening)); // no table yet: created
    EXPECT_TRUE(opening.lines.isEmpty());
    EXPECT_TRUE(staging::tableExists(records, s("ckmx")));

    Line foreign = line(2, s("DX-RVV-01"));
    foreign.binCode = s("c02-2"); // the ERP compares codes without regard to case
    Line unknown = line(3, s("QM-001"));
    unknown.binCode = s("ZZ-9");
    for (const Line& l : {line(1, s("QM-001")), foreign, unknown})
        ASSERT_TRUE(staging::stageLine(records, l));
    const int trips = connection.roundTrips();
    ASSERT_TRUE(staging::open(records, opening));
    EXPECT_EQ(connection.roundTrips() - trips, 1);
    EXPECT_EQ(opening.lines, (QVector<Line>{line(1, s("QM-001")), foreign, unknown}));
    EXPECT_EQ(opening.binOwners, (QStringList{s("02|五金仓"), s("03|辅料仓"), QString()}));
    EXPECT_FALSE(opening.narrow);
    EXPECT_TRUE(logEntries().isEmpty());
}

TEST_F(StagingTableTest, StagedLinesComeBackAndFollowQuantityChangesAndRemovals)
{
    createTable();
    ASSERT_TRUE(staging::stageLine(records, line(1, s("QM-001"))));
    ASSERT_TRUE(staging::stageLine(records, line(2, s("M6-25"), "3")));
    ASSERT_TRUE(staging::stageLine(records, line(3, s("JJ-75"))));

    EXPECT_TRUE(staging::changeQuantity(records, 2, quantity("2.5")));
    EXPECT_EQ(staging::removeLines(records, {3}, 3).result, staging::Removal::Done);

    QVector<Line> loaded;
    ASSERT_TRUE(staging::loadLines(records, loaded));
    EXPECT_EQ(loaded, (QVector<Line>{line(1, s("QM-001")), line(2, s("M6-25"), "2.5")}));

    EXPECT_EQ(testGate(connection).trace(),
              (QStringList{
                  s("insert into ckmx (hh,chbm ,chmc,ggxh,dw,sl,hwbm,llr,llbm,sb,sj) values (N'1',N'QM-001',"
                    "N'扫码演示物料',N'DEMO-1',N'个',1,N'B01-1',N'王洋国',N'生产课',N'SB001','20210624 08:05:09')"),
                  staging::insertStatement(line(2, s("M6-25"), "3")),
                  staging::insertStatement(line(3, s("JJ-75"))),
                  s("update ckmx set sl='2.5' where hh=N'2'"),
                  s("BEGIN TRANSACTION"),
                  s("SET XACT_ABORT ON"),
                  s("delete from ckmx where hh=N'3'"),
                  ErpConnection::expectation(staging::holdsLinesCondition(2)),
                  s("COMMIT TRANSACTION"),
                  s("select hh 行号,chbm 存货编码,chmc 存货名称,ggxh 规格型号,dw 单位,sl 数量,hwbm 货位编码,llr "
                    "领料人,llbm 领料部门,sb 设备,sj 时间  from ckmx"),
              }));

    QVector<Line> none;
    EXPECT_TRUE(staging::rewrite(records, none));
    EXPECT_EQ(testGate(connection).trace().mid(testGate(connection).trace().size() - 2),
              (QStringList{s("delete from ckmx"), s("COMMIT TRANSACTION")}));
    EXPECT_TRUE(staging::loadLines(records, loaded)); // an empty table is no failure
    EXPECT_TRUE(loaded.isEmpty());
    EXPECT_TRUE(logEntries().isEmpty());
}

TEST_F(StagingTableTest, RewriteNumbersTheLinesInScanOrderAndReplacesTheTable)
{
    createTable();
    // Stored numbers out of step with the station, as an older version left them.
    for (int lineNumber : {4, 2, 2})
        ASSERT_TRUE(staging::stageLine(records, line(lineNumber, s("OLD"))));
    testGate(connection).clearTrace();

    QVector<Line> lines{line(5, s("TOP")), line(3, s("MID")), line(1, s("BOTTOM"), "2.5")};
    EXPECT_TRUE(staging::rewrite(records, lines));

    // The newest line (on top) has the highest number.
    EXPECT_EQ(lines[0].number, 3);
    EXPECT_EQ(lines[1].number, 2);
    EXPECT_EQ(lines[2].number, 1);
    // Staged bottom line first, as scans stage them; in one transaction.
    EXPECT_EQ(rows(kTable), (QStringList{s("1|BOTTOM|2.5"), s("2|MID|1"), s("3|TOP|1")}));
    EXPECT_EQ(
        testGate(connection).trace(),
        (QStringList{s("BEGIN TRANSACTION"), s("delete from ckmx"), staging::insertStatement(lines[2]),
                     staging::insertStatement(lines[1]), staging::insertStatement(lines[0]), s("COMMIT TRANSACTION")}));
    EXPECT_TRUE(records.atEnd()); // closed: no current row
    EXPECT_FALSE(connection.inTransaction());

    // Lines that keep their numbers.
    QVector<Line> kept{line(7, s("SEVEN")), line(4, s("FOUR"))};
    EXPECT_TRUE(staging::rewrite(records, kept, staging::Numbering::AsTheyAre));
    EXPECT_EQ(kept[0].number, 7);
    EXPECT_EQ(rows(kTable), (QStringList{s("4|FOUR|1"), s("7|SEVEN|1")}));

    // Deleting the last line leaves the table empty.
    QVector<Line> none;
    EXPECT_TRUE(staging::rewrite(records, none));
    EXPECT_TRUE(rows(kTable).isEmpty());
    EXPECT_TRUE(logEntries().isEmpty());
}

// A quantity the engine would not keep exactly never reaches it; one it
// keeps comes back exactly, whatever its size.
TEST_F(StagingTableTest, QuantitiesTheEngineCannotKeepAreRefusedWithoutBeingSent)
{
    createTable();
    ASSERT_TRUE(staging::stageLine(records, line(1, s("QM-001"))));
    testGate(connection).clearTrace();

    const struct {
        const char* text; // "" for zero, the quantity of no line
        bool kept;
    } cases[] = {
        {"", false},
        {"12345678901234.5", false}, // 14 digits before the point: a double loses the decimals
        {"1234567890123.45", true},
        {"9999999999999999", true},
        {"0.01", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const Quantity q = *c.text ? quantity(c.text) : Quantity();
        Line l = line(2, s("M6-25"));
        l.quantity = q;
        const int logBefore = int(logEntries().size());
        testGate(connection).clearTrace();
        EXPECT_EQ(staging::stageLine(records, l), c.kept);
        EXPECT_EQ(staging::stageLine(records, l, staging::InsertFor::Rewrite), c.kept);
        EXPECT_EQ(staging::changeQuantity(records, 1, q), c.kept);
        if (c.kept) {
            EXPECT_EQ(testGate(connection).trace().size(), 3);
            QVector<Line> loaded;
            ASSERT_TRUE(staging::loadLines(records, loaded));
            for (const Line& back : loaded)
                EXPECT_EQ(back.quantity, q);
            QVector<Line> first{line(1, s("QM-001"))};
            ASSERT_TRUE(staging::rewrite(records, first));
            continue;
        }
        EXPECT_TRUE(testGate(connection).trace().isEmpty());
        EXPECT_EQ(logEntries().mid(logBefore),
                  (QStringList{s("插入出库明细数据失败  ") + staging::insertStatement(l),
                               s("插入缓存数据失败  ") + staging::insertStatement(l),
                               s("修改缓存记录失败 ,") + staging::quantityStatement(1, q)}));
        EXPECT_EQ(rows(kTable), QStringList{s("1|QM-001|1")});
    }
}

TEST_F(StagingTableTest, FailuresAreLoggedWithTheirExactTexts)
{
    // No table: every statement fails on the engine.
    const Line l = line(1, s("QM-001"));
    EXPECT_FALSE(staging::stageLine(records, l));
    EXPECT_FALSE(staging::changeQuantity(records, 1, quantity("2")));
    const staging::Removed removed = staging::removeLines(records, {1}, 2);
    EXPECT_EQ(removed.result, staging::Removal::Failed);
    EXPECT_EQ(removed.why, s("删除缓存记录失败：数据库执行出错，原因已写入日志"));
    EXPECT_FALSE(connection.inTransaction());
    QVector<Line> loaded;
    EXPECT_FALSE(staging::loadLines(records, loaded));
    QVector<Line> lines{l, l};
    const staging::Rewritten rewritten = staging::rewrite(records, lines);
    EXPECT_FALSE(rewritten.done); // stops at the first failure
    EXPECT_FALSE(connection.inTransaction());

    // The step in the clerk's words, the engine's text in the log.
    EXPECT_EQ(rewritten.why, s("清空缓存表失败：数据库执行出错，原因已写入日志"));
    const QString reason = s("\r\nno such table: ckmx Unable to execute statement");
    const QString insert1 =
        s("insert into ckmx (hh,chbm ,chmc,ggxh,dw,sl,hwbm,llr,llbm,sb,sj) values (N'1',N'QM-001',N'扫码演示物料',"
          "N'DEMO-1',N'个',1,N'B01-1',N'王洋国',N'生产课',N'SB001','20210624 08:05:09')");
    EXPECT_EQ(logEntries(),
              (QStringList{
                  s("插入出库明细数据失败  ") + insert1 + reason,
                  s("修改缓存记录失败 ,update ckmx set sl='2' where hh=N'1'") + reason,
                  s("删除缓存记录失败  delete from ckmx where hh=N'1'") + reason,
                  s("清空缓存数据失败  delete from ckmx") + reason,
              }));
    // The log entries carry the time of the failure.
    QFile log(logPath);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().startsWith(textcodec::toGbk(s("[2021-06-24 08:05:09]:插入出库明细数据失败  "))));
}

TEST_F(StagingTableTest, HostileTextsAreStoredAsTheyAreAndAlterNothing)
{
    const QString itemRows = scalar(s("select count(*) from inventory"));
    createTable();
    ASSERT_TRUE(staging::stageLine(records, line(1, s("KEEP"))));

    const Line hostile{2,
                       s("A'B"),
                       s("x'); delete from ckmx; --"),
                       s("50%[备件]_"),
                       s("'"),
                       quantity("2"),
                       s("--"),
                       s("Sean O'Neil"),
                       s("生产课';drop table inventory;--"),
                       s("[SB001]"),
                       s("2021-06-24 08:05:09")};
    ASSERT_TRUE(staging::stageLine(records, hostile));
    QVector<Line> loaded;
    ASSERT_TRUE(staging::loadLines(records, loaded));
    ASSERT_EQ(loaded.size(), 2);
    EXPECT_EQ(loaded[1], hostile);
    EXPECT_EQ(rows(kTable), (QStringList{s("1|KEEP|1"), s("2|A'B|2")}));
    EXPECT_EQ(scalar(s("select count(*) from inventory")), itemRows);
    EXPECT_TRUE(logEntries().isEmpty());
}

// Deleting lines renumbers the lines above them with one UPDATE per run of
// consecutive numbers, so that the numbers stay 1…n in scan order; the
// newest lines renumber nothing. All of it is one round trip.
TEST_F(StagingTableTest, RemovalsRenumberTheLinesAboveInScanOrder)
{
    const auto shift = [](const char* last, const char* by) {
        return s("update ckmx set hh=cast(cast(hh as int)-") + s(by) + s(" as nvarchar(50)) where cast(hh as int)>")
            + s(last);
    };
    const auto remove = [](const QVector<int>& numbers) { return staging::removeStatement(numbers); };
    const auto holds = [](int count) { return ErpConnection::expectation(staging::holdsLinesCondition(count)); };
    const struct {
        const char* what;
        int lines;
        QVector<int> removed;
        QStringList statements; // between BEGIN and COMMIT
        QStringList table; // hh|chbm in the table's order
    } cases[] = {
        {"a middle line",
         5,
         {3},
         {remove({3}), shift("3", "1"), holds(4)},
         {s("1|L1"), s("2|L2"), s("3|L4"), s("4|L5")}},
        {"a run", 6, {4, 3}, {remove({3, 4}), shift("4", "2"), holds(4)}, {s("1|L1"), s("2|L2"), s("3|L5"), s("4|L6")}},
        {"two runs",
         7,
         {6, 2, 5},
         {remove({2, 5, 6}), shift("6", "2"), shift("2", "1"), holds(4)},
         {s("1|L1"), s("2|L3"), s("3|L4"), s("4|L7")}},
        {"the newest line", 4, {4}, {remove({4}), holds(3)}, {s("1|L1"), s("2|L2"), s("3|L3")}},
        {"the newest lines and one below",
         5,
         {5, 2, 4},
         {remove({2, 4, 5}), shift("2", "1"), holds(2)},
         {s("1|L1"), s("2|L3")}},
        {"the oldest line", 3, {1}, {remove({1}), shift("1", "1"), holds(2)}, {s("1|L2"), s("2|L3")}},
        {"every line", 2, {1, 2}, {remove({1, 2}), holds(0)}, {}},
    };
    createTable();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QVector<Line> lines;
        for (int n = c.lines; n >= 1; --n)
            lines << line(n, s("L") + QString::number(n));
        ASSERT_TRUE(staging::rewrite(records, lines));
        testGate(connection).clearTrace();
        const int trips = connection.roundTrips();
        EXPECT_EQ(staging::removeLines(records, c.removed, c.lines).result, staging::Removal::Done);
        EXPECT_EQ(connection.roundTrips() - trips, 1);
        const QStringList expected = QStringList{s("BEGIN TRANSACTION"), s("SET XACT_ABORT ON")} + c.statements
            + QStringList{s("COMMIT TRANSACTION")};
        EXPECT_EQ(testGate(connection).trace(), expected);
        EXPECT_EQ(rows(s("select hh,chbm from ckmx order by autoid")), c.table);
    }
    EXPECT_TRUE(logEntries().isEmpty());
}

// A table that does not hold the station's lines, or an UPDATE that fails:
// the removal is rolled back whole.
TEST_F(StagingTableTest, ARemovalThatCannotFollowTheStationChangesNothing)
{
    createTable();
    QVector<Line> lines{line(4, s("L4")), line(3, s("L3")), line(2, s("L2")), line(1, s("L1"))};
    ASSERT_TRUE(staging::rewrite(records, lines));
    const QStringList before = rows(s("select autoid,hh,chbm from ckmx order by autoid"));

    // The station holds three lines; the table has a fourth above them.
    const staging::Removed unknown = staging::removeLines(records, {2}, 3);
    EXPECT_EQ(unknown.result, staging::Removal::NotAsStation);
    EXPECT_FALSE(connection.inTransaction());
    EXPECT_EQ(rows(s("select autoid,hh,chbm from ckmx order by autoid")), before);

    testGate(connection).setStatementSeam([](int, const QString& sql) {
        return !sql.startsWith(s("update ckmx set hh"));
    });
    const staging::Removed failed = staging::removeLines(records, {2}, 4);
    testGate(connection).setStatementSeam({});
    EXPECT_EQ(failed.result, staging::Removal::Failed);
    EXPECT_EQ(failed.why, s("更新行号失败：数据库执行出错，原因已写入日志"));
    EXPECT_FALSE(connection.inTransaction());
    EXPECT_EQ(rows(s("select autoid,hh,chbm from ckmx order by autoid")), before);
    ASSERT_EQ(logEntries().size(), 1);
    EXPECT_TRUE(logEntries().first().startsWith(s("更新缓存行号失败  ") + staging::shiftStatement(2, 1)));
}

TEST_F(StagingTableTest, WideningStatementsOnBothEngines)
{
    QStringList alter;
    for (const char* column : {"chbm", "chmc", "ggxh", "dw", "hwbm", "llr", "llbm", "sb"})
        alter << s("alter table ckmx alter column ") + s(column) + s(" nvarchar(255) NULL");
    EXPECT_EQ(staging::widenStatements(false), alter);
    const QString columns = s("autoid,hh,chbm,chmc,ggxh,dw,sl,hwbm,llr,llbm,sb,sj");
    EXPECT_EQ(staging::widenStatements(true),
              (QStringList{QString(staging::createStatement()).replace(s("[ckmx]"), s("[ckmx_wide]")),
                           s("insert into ckmx_wide (") + columns + s(") select ") + columns + s(" from ckmx"),
                           s("drop table ckmx"), s("alter table ckmx_wide rename to ckmx")}));
}

// A table an older version created with 50-character columns is widened
// at opening, its rows and their autoid kept, on the embedded engine and
// over ODBC; then an item with the longest texts the ERP holds goes
// through staging and the voucher.
TEST_F(StagingTableTest, AnOlderNarrowTableIsWidenedAndTakesTheLongestTexts)
{
    const QStringList whole{s("select * from ckmx order by autoid")};
    for (const bool odbc : {false, true}) {
        SCOPED_TRACE(odbc ? "ODBC" : "embedded");
        if (odbc)
            openOverOdbc();
        ASSERT_TRUE(exec(s("drop table if exists ckmx")));
        ASSERT_TRUE(exec(kNarrowCreate));
        ASSERT_TRUE(staging::stageLine(records, line(1, s("QM-001"))));
        ASSERT_TRUE(staging::stageLine(records, line(2, s("M6-25"), "2.5")));
        const QStringList before = rows(whole.first());
        ASSERT_EQ(before.size(), 2);
        ASSERT_TRUE(before.first().startsWith(s("1|1|QM-001|"))); // SQLite counts from 1

        // Characters beyond GBK: Hangul and, on the embedded engine, beyond
        // the 16-bit plane (the SQLite ODBC driver mangles a surrogate pair
        // into a broken statement).
        const QString beyondGbk = odbc ? s("한") : s("😀");
        Line longest = line(3, QString(59 - beyondGbk.size(), u'C') + s("码") + beyondGbk, "3");
        // A name and a model of 255 characters (UTF-16 code units, as SQL
        // Server counts them), in and beyond GBK.
        longest.inventoryName = (s("螺栓한") + beyondGbk + (odbc ? s("ㄱ") : s("𠀀")) + QString(255, u'N')).left(255);
        longest.model = (s("M6×25 ¢€") + QString(255, u'型')).left(255);
        ASSERT_EQ(longest.inventoryCode.size(), 60);
        Line tooLong = longest;
        tooLong.model += u'x';
        // The narrow table refuses the item.
        ASSERT_FALSE(staging::stageLine(records, longest));

        testGate(connection).clearTrace();
        ASSERT_TRUE(staging::ensureTable(records));
        const QStringList widen = staging::widenStatements(true);
        EXPECT_EQ(testGate(connection).trace().mid(testGate(connection).trace().size() - widen.size() - 2),
                  QStringList{s("BEGIN TRANSACTION")} + widen + QStringList{s("COMMIT TRANSACTION")});
        EXPECT_EQ(logEntries().last(), s("缓存表ckmx的文字列已加宽到255个字符"));
        EXPECT_EQ(rows(whole.first()), before);
        testGate(connection).clearTrace();
        ASSERT_TRUE(staging::ensureTable(records)); // wide now: nothing more to do
        EXPECT_FALSE(testGate(connection).trace().contains(s("BEGIN TRANSACTION")));

        ASSERT_TRUE(staging::stageLine(records, longest)) << logEntries().last().toStdString();
        EXPECT_FALSE(staging::stageLine(records, tooLong)); // the engine still checks the width
        EXPECT_TRUE(rows(whole.first())
                        .last()
                        .startsWith(s("3|3|") + longest.inventoryCode + u'|' + longest.inventoryName + u'|'
                                    + longest.model + u'|'));
        QVector<Line> loaded;
        ASSERT_TRUE(staging::loadLines(records, loaded));
        EXPECT_EQ(loaded, (QVector<Line>{line(1, s("QM-001")), line(2, s("M6-25"), "2.5"), longest}));

        // The item's code goes into the voucher as it is.
        const QString account = s("001");
        VoucherWriter writer(VoucherErp{connection, account});
        const VoucherOutcome outcome =
            writer.write({s("02|五金仓"), s("0001|王洋国"), s("202|生产领料"), {}}, {loaded[2], loaded[1], loaded[0]});
        ASSERT_TRUE(outcome.written) << outcome.prompts.join(u'\n').toStdString();
        EXPECT_EQ(rows(s("select cInvCode,iQuantity,irowno from rdrecords11 where ID=(select max(ID) from "
                         "rdrecord11) order by AutoID")),
                  (QStringList{longest.inventoryCode + s("|3|3"), s("M6-25|2.5|2"), s("QM-001|1|1")}));
        EXPECT_EQ(rows(s("select cInvCode from InvPosition where RdID=(select max(ID) from rdrecord11) order by "
                         "AutoID"))
                      .first(),
                  longest.inventoryCode);
        EXPECT_TRUE(rows(whole.first()).isEmpty());
    }
}

// A widening that fails halfway leaves the older table as it was: its rows,
// its columns, and no second table.
TEST_F(StagingTableTest, AFailedWideningChangesNothing)
{
    ASSERT_TRUE(exec(kNarrowCreate));
    ASSERT_TRUE(staging::stageLine(records, line(1, s("QM-001"))));
    const QStringList before = rows(s("select * from ckmx order by autoid"));
    const QString schema = s("select sql from sqlite_master where name like 'ckmx%' order by name");
    const QStringList tables = rows(schema);

    testGate(connection).setStatementSeam([](int, const QString& sql) { return sql != s("drop table ckmx"); });
    EXPECT_FALSE(staging::ensureTable(records));
    testGate(connection).setStatementSeam({});
    EXPECT_FALSE(connection.inTransaction());
    EXPECT_EQ(rows(schema), tables);
    EXPECT_EQ(rows(s("select * from ckmx order by autoid")), before);
    ASSERT_FALSE(logEntries().isEmpty());
    EXPECT_TRUE(logEntries().last().startsWith(s("加宽缓存表失败  drop table ckmx\r\n")));

    // The next opening widens it.
    EXPECT_TRUE(staging::ensureTable(records));
    EXPECT_EQ(rows(s("select * from ckmx order by autoid")), before);
}
