// The staging table ckmx and the detail grid agree at every moment that
// matters, or the clerk is told plainly: a rewrite after a deletion is all
// or nothing, a lookup that could not run is not "not found", a closed
// connection is opened again before a grid action writes, and a quantity
// comes back after a restart exactly as it was accepted. Driven on the
// station's logic against the demo ERP; the last test kills a station
// process in the middle of a rewrite.
#include "bookings/HeaderLists.h"
#include "tests/support/StationFixture.h"

#include "erp/MasterData.h"
#include "erp/RecordSet.h"
#include "station/ScanStation.h"
#include "tests/support/LineRows.h"
#include "tests/support/MockClock.h"
#include "tests/support/OdbcSetup.h"
#include "tests/support/TestGate.h"
#include "tests/support/WriteSetting.h"

#include <QProcess>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include <algorithm>

using Path = StationFixture::Path;

namespace {

QString s(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

QStringList rowsOf(const QVector<staging::Line>& lines)
{
    return lineRows(lines);
}

QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

} // namespace

class StagingSyncTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        useTestOdbcDrivers();
        // A database locked by another connection fails within 0.3 s
        // instead of the program's 5 s.
        ErpConnection::setEmbeddedBusyTimeout(300);
    }
    void init() { start(Path::Embedded); }
    void cleanup()
    {
        station.reset();
        f.reset();
    }

    void failedRewriteLeavesTableAndGridAlike_data();
    void failedRewriteLeavesTableAndGridAlike();
    void deletionRenumbersInPlaceOrRewrites();
    void lockedDatabaseChangesNothingAndSaysSo();
    void unreadableStockIsNotStockZero();
    void openingAndSearchingTakeAFewRoundTrips();
    void unsavedLinesAreStagedByTheNextWrite();
    void gridActionsReopenAClosedConnection();
    void quantitiesComeBackExactly_data();
    void quantitiesComeBackExactly();
    void killedMidRewriteShowsBeforeOrAfter_data();
    void killedMidRewriteShowsBeforeOrAfter();

private:
    void start(Path path)
    {
        station.reset();
        f.reset();
        f = std::make_unique<StationFixture>(path);
        QVERIFY(f->ok);
        open();
    }
    void open()
    {
        station = std::make_unique<ScanStation>(*f->erp);
        station->setPlayer(&f->player);
        QVERIFY(station->setUp());
    }
    void scanAll(const QStringList& codes)
    {
        for (const QString& c : codes)
            station->handleScan(c);
    }
    QStringList gridRows() const { return rowsOf(station->issue().lines()); }
    int lineCount() const { return station->issue().lineCount(); }
    // A cell as the grid shows it; row 0 is the newest line.
    QString cell(int row, int column) const { return station->lineModel().text(row, column); }
    QStringList promptLines() const { return station->promptText().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts); }
    // The lines a freshly started program shows, on a connection of its own.
    QStringList restartRows() const
    {
        ErpSession again;
        if (!again.connectOnce())
            return {QStringLiteral("<no connection>")};
        ScanStation reopened(again);
        if (!reopened.setUp())
            return {QStringLiteral("<set-up failed>")};
        return rowsOf(reopened.issue().lines());
    }
    // The log without the openings that restartRows() adds.
    QStringList logEntries() const
    {
        QStringList out;
        for (const QString& entry : f->logEntries())
            if (!entry.startsWith(QStringLiteral("打开扫码出库")))
                out << entry;
        return out;
    }
    void verifyTableIsGrid()
    {
        QCOMPARE(sorted(f->stagedRows()), sorted(gridRows()));
        QCOMPARE(restartRows(), gridRows());
    }
    // Edits the quantity of a line (row 0: the newest) as the window hands
    // the edit over.
    void editQuantity(int row, const QString& typed)
    {
        station->quantityTyped(row, typed);
        // An over-stock question is answered as the clerk would in the window.
        if (station->isAsking())
            station->answerQuestion(f->boxes.answer);
    }

    MockClock clock{QDateTime(QDate(2026, 3, 4), QTime(8, 5, 9))};
    std::unique_ptr<StationFixture> f;
    std::unique_ptr<ScanStation> station;
};

void StagingSyncTest::failedRewriteLeavesTableAndGridAlike_data()
{
    QTest::addColumn<QString>("failing"); // start of the failing statement; "link:" first: the link drops there
    QTest::addColumn<QString>("step"); // what the prompt names
    QTest::addColumn<QString>("logged"); // start of the log entry
    // Four lines, the second from the top (line 3) deleted: its row goes,
    // and line 4 above it moves down with one UPDATE.
    const QString renumber = s("update ckmx set hh=cast(cast(hh as int)-1 as nvarchar(50)) where cast(hh as int)>3");
    QTest::newRow("begin") << s("BEGIN TRANSACTION") << s("无法开始事务")
                           << s("开始缓存事务失败  BEGIN TRANSACTION\r\n");
    QTest::newRow("removal") << s("delete from ckmx") << s("删除缓存记录失败")
                             << s("删除缓存记录失败  delete from ckmx where hh=N'3'\r\n");
    QTest::newRow("renumbering") << s("update ckmx set hh") << s("更新行号失败")
                                 << s("更新缓存行号失败  ") + renumber + s("\r\n");
    QTest::newRow("commit") << s("COMMIT TRANSACTION") << s("无法提交事务")
                            << s("提交缓存事务失败  COMMIT TRANSACTION\r\n");
    QTest::newRow("link lost") << s("link:update ckmx set hh") << s("更新行号失败")
                               << s("更新缓存行号失败  ") + renumber;
}

void StagingSyncTest::failedRewriteLeavesTableAndGridAlike()
{
    QFETCH(QString, failing);
    QFETCH(QString, step);
    QFETCH(QString, logged);
    scanAll({s("R10001"), s("QM-001"), s("M6-25"), s("QM-005"), s("QD-PC8-01")});
    editQuantity(3, s("2.5"));
    const QStringList before = gridRows();
    QCOMPARE(before.size(), 4);
    f->player.played.clear();

    const qsizetype logged0 = logEntries().size();
    const bool link = failing.startsWith(QLatin1String("link:"));
    const QString prefix = link ? failing.mid(5) : failing;
    testGate(f->erp->数据库连接).setStatementSeam([&](int, const QString& sql) {
        const bool here = sql.startsWith(prefix);
        if (here && link)
            f->erp->数据库连接.close(); // as a dropped network link
        return !here;
    });
    station->deleteCurrentLine(1);
    testGate(f->erp->数据库连接).setStatementSeam({});

    // Nothing of the rewrite stays: the grid shows again what the table
    // holds, old line numbers included.
    QCOMPARE(gridRows(), before);
    verifyTableIsGrid();
    QVERIFY(f->erp->isOpen());
    QVERIFY(!f->erp->数据库连接.inTransaction());
    const QString prompt = promptLines().first();
    QVERIFY2(prompt.startsWith(s("删除未能保存到缓存表（") + step), qPrintable(prompt));
    QVERIFY2(prompt.endsWith(s("），出库明细已恢复为缓存表中的 4 行！！")), qPrintable(prompt));
    QCOMPARE(f->player.played, QStringList{prompts::kScanFailed});
    // Only the failure is logged, no deletion.
    const QStringList log = logEntries().mid(logged0);
    QCOMPARE(log.size(), 1);
    QVERIFY2(log.first().startsWith(logged), qPrintable(log.first()));

    // The next deletion goes through and keeps scan order.
    station->deleteCurrentLine(1);
    QCOMPARE(lineCount(), 3);
    QCOMPARE(cell(0, 0), s("3"));
    verifyTableIsGrid();
}

// A deletion costs one round trip whatever the grid's size; a table that
// lost a line behind the station's back is rewritten from the grid.
void StagingSyncTest::deletionRenumbersInPlaceOrRewrites()
{
    scanAll({s("R10001"), s("QM-001"), s("M6-25"), s("QM-005"), s("QD-PC8-01"), s("QM-001")});
    ErpConnection& c = f->erp->数据库连接;
    int before = c.roundTrips();
    station->deleteCurrentLine(2);
    QCOMPARE(c.roundTrips() - before, 1);
    QCOMPARE(lineCount(), 4);
    QCOMPARE(cell(0, 0), s("4"));
    verifyTableIsGrid();
    before = c.roundTrips();
    station->deleteSelectedLines(1, 2);
    QCOMPARE(c.roundTrips() - before, 1);
    QCOMPARE(lineCount(), 2);
    verifyTableIsGrid();

    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("cleaner"));
        db.setDatabaseName(f->accountSetFile());
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("delete from ckmx where hh='2'")));
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("cleaner"));
    // The next deletion that moves lines finds the table short of one of
    // them and writes it from the station's lines.
    scanAll({s("M6-25"), s("QM-005")});
    station->deleteCurrentLine(3);
    QCOMPARE(lineCount(), 3);
    verifyTableIsGrid();
    // The log holds the deletions, no failure.
    const QStringList log = logEntries();
    QCOMPARE(log.size(), 3);
    for (const QString& entry : log)
        QVERIFY2(entry.startsWith(s("删除出库明细（")), qPrintable(entry));
}

void StagingSyncTest::lockedDatabaseChangesNothingAndSaysSo()
{
    scanAll({s("R10001"), s("SSB001"), s("QM-001"), s("M6-25"), s("QM-001")});
    const QStringList before = gridRows();
    const StationFields fieldsBefore = station->fields();
    f->player.played.clear();
    testGate(f->erp->数据库连接).clearTrace();

    // Another program holds the account set's write lock, so firmly that
    // it cannot even be read.
    QStringList prompts;
    {
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other program"));
        other.setDatabaseName(f->accountSetFile());
        QVERIFY(other.open());
        QSqlQuery lock(other);
        QVERIFY2(lock.exec(QStringLiteral("BEGIN EXCLUSIVE")), qPrintable(lock.lastError().text()));

        station->deleteCurrentLine(1);
        QCOMPARE(gridRows(), before);
        prompts << promptLines().first();
        for (const QString& code : {s("R10015"), s("SSB002"), s("QM-003")}) {
            QSignalSpy field(station.get(), &ScanStation::scanFieldChanged);
            station->handleScan(code);
            QVERIFY(!field.isEmpty());
            QCOMPARE(field.last().first().toString(), QString()); // the scan field is emptied
            prompts << promptLines().first();
        }
        QVERIFY(lock.exec(QStringLiteral("ROLLBACK")));
        lock.finish();
        other.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("other program"));

    // Nothing changed: the grid, the collector, the device. The item panel
    // shows the last scan's item, and a deletion (even one refused) was the
    // last thing done: it is empty.
    QCOMPARE(gridRows(), before);
    const StationFields& now = station->fields();
    QCOMPARE(now.领料人, fieldsBefore.领料人);
    QCOMPARE(now.领料部门, fieldsBefore.领料部门);
    QCOMPARE(now.设备, fieldsBefore.设备);
    QCOMPARE(now.设备名称, fieldsBefore.设备名称);
    QVERIFY(!fieldsBefore.存货编码.isEmpty());
    QVERIFY(now.存货编码.isEmpty());
    QVERIFY2(prompts[0].startsWith(s("删除未能保存到缓存表（无法开始事务：")), qPrintable(prompts[0]));
    QVERIFY2(prompts[0].endsWith(s("出库明细已恢复为删除前的 3 行！！")), qPrintable(prompts[0]));
    const QString unread = s("读取U8数据失败（另一台电脑正在写入，请稍后重试），条码【%1】 未处理，请重新扫码！！");
    QCOMPARE(prompts.mid(1), QStringList({unread.arg(s("R10015")), unread.arg(s("SSB002")), unread.arg(s("QM-003"))}));
    QCOMPARE(f->player.played, QStringList(4, prompts::kScanFailed));
    // The log names each failing statement with the engine's reason.
    const QStringList log = f->logEntries();
    QCOMPARE(log.size(), 4);
    QVERIFY2(log[0].startsWith(s("开始缓存事务失败  BEGIN TRANSACTION\r\n")), qPrintable(log[0]));
    QVERIFY(log[1].startsWith(s("查询人员失败 ") + masterdata::personQuery(s("10015")) + s("\r\n")));
    QVERIFY(log[2].startsWith(s("查询设备失败 ") + masterdata::deviceQuery(s("SB002")) + s("\r\n")));
    QVERIFY(log[3].startsWith(s("查询存货失败 ") + masterdata::scanQuery(s("02"), s("QM-003")) + s("\r\n")));
    for (const QString& entry : log)
        QVERIFY2(entry.contains(QLatin1String("locked")), qPrintable(entry));

    // No duplicate, no lost line; with the lock gone everything works.
    verifyTableIsGrid();
    station->deleteCurrentLine(1);
    QCOMPARE(lineCount(), 2);
    verifyTableIsGrid();
    station->handleScan(s("R10015"));
    QCOMPARE(station->fields().领料部门, s("设备课"));
}

void StagingSyncTest::unreadableStockIsNotStockZero()
{
    scanAll({s("R10001"), s("M6-25")});
    const QStringList before = gridRows();
    const QString item = station->fields().存货编码;
    f->player.played.clear();
    testGate(f->erp->数据库连接).setSeamError(s("database is locked"));
    testGate(f->erp->数据库连接).setStatementSeam([](int, const QString& sql) {
        return !sql.contains(QLatin1String("select sum(iQuantity )"));
    });
    // A material scan whose stock cannot be read adds nothing.
    QSignalSpy field(station.get(), &ScanStation::scanFieldChanged);
    station->handleScan(s("QM-001"));
    QCOMPARE(gridRows(), before);
    // The item panel is cleared with the refusal: it shows no item that was
    // not added.
    QVERIFY(!item.isEmpty());
    QVERIFY(station->fields().存货编码.isEmpty());
    QVERIFY(!field.isEmpty());
    QCOMPARE(field.last().first().toString(), QString()); // the scan field is emptied
    QCOMPARE(promptLines().first(),
             s("读取U8数据失败（另一台电脑正在写入，请稍后重试），条码【QM-001】 未处理，请重新扫码！！"));
    // A quantity edit does not ask about stock "0": the old quantity comes back.
    editQuantity(0, s("5"));
    testGate(f->erp->数据库连接).setStatementSeam({});
    testGate(f->erp->数据库连接).setSeamError({});
    QVERIFY(f->boxes.messages.isEmpty());
    QCOMPARE(gridRows(), before);
    QCOMPARE(promptLines().first(),
             s("读取U8现存量失败（另一台电脑正在写入，请稍后重试），行号【1】 的数量恢复为【1】，请重新修改！！"));
    QCOMPARE(f->player.played, QStringList(2, prompts::kScanFailed));
    const QStringList log = f->logEntries();
    QCOMPARE(log.size(), 2);
    QVERIFY(log[0].startsWith(s("查询存货失败 ") + masterdata::scanQuery(s("02"), s("QM-001")) + s("\r\n")));
    QVERIFY(log[1].startsWith(s("查询现存量失败 ") + masterdata::stockQuery(s("02"), s("M6-25")) + s("\r\n")));
    verifyTableIsGrid();
}

// A distant ERP costs a round trip per statement: opening the station and
// a stock search take a few, whatever the number of lines or items.
void StagingSyncTest::openingAndSearchingTakeAFewRoundTrips()
{
    scanAll({s("R10001"), s("QM-001"), s("M6-25"), s("QM-005")});
    ErpConnection& c = f->erp->数据库连接;
    station.reset();
    int before = c.roundTrips();
    open();
    // The three header lists, then the lines with their bins' warehouses
    // and the table's width in one query.
    QCOMPARE(c.roundTrips() - before, 4);
    QCOMPARE(lineCount(), 3);
    // The lists the start window read a moment before on this session are
    // not read again.
    station.reset();
    for (const auto kind : {headerlists::Kind::Warehouse, headerlists::Kind::Handler, headerlists::Kind::Category}) {
        RecordSet records = f->erp->cursor();
        const QString query = headerlists::query(kind);
        const std::optional<QStringList> items = headerlists::readItems(records, query);
        QVERIFY(items);
        f->erp->rememberList(query, *items);
    }
    before = c.roundTrips();
    open();
    QCOMPARE(c.roundTrips() - before, 1);
    QCOMPARE(lineCount(), 3);

    before = c.roundTrips();
    QVERIFY(station->search(s("轴承")));
    QTRY_VERIFY(!station->isBusy());
    QCOMPARE(c.roundTrips() - before, 1); // the items with their stock
    QVERIFY(station->stockModel().rowCount() > 2);
    // Each row shows the stock its item has in the header's warehouse.
    for (int row = 0; row < station->stockModel().rowCount(); ++row) {
        const QString code = station->stockModel().text(row, stockcolumn::InventoryCode);
        RecordSet rs;
        rs.bind(&c);
        QCOMPARE(station->stockModel().text(row, stockcolumn::StockOnHand),
                 masterdata::stockOnHand(rs, station->fields().出库仓库, code));
    }
}

// A line whose insert failed (the disk full) is staged by the next write
// that succeeds, whichever it is: a quantity change or a deletion.
void StagingSyncTest::unsavedLinesAreStagedByTheNextWrite()
{
    for (const bool byDeletion : {false, true}) {
        start(Path::Embedded);
        ErpConnection& c = f->erp->数据库连接;
        scanAll({s("R10001"), s("QM-001"), s("M6-25")});
        testGate(c).setSeamError(s("database or disk is full"));
        testGate(c).setStatementSeam(
            [](int, const QString& sql) { return !sql.startsWith(QLatin1String("insert into ckmx")); });
        scanAll({s("QM-005"), s("QM-001")});
        testGate(c).setStatementSeam({});
        testGate(c).setSeamError({});
        QCOMPARE(promptLines().first(),
                 s("存货编码【QM-001】 已加入出库明细，但未能保存到缓存表（数据库磁盘已满），"
                   "下次写入缓存表成功时补存，在此之前程序重启后不会恢复！！"));
        QCOMPARE(f->stagedRows().size(), 2);
        if (byDeletion) {
            station->deleteCurrentLine(3);
            // The deletion says what it removed, after the lines saved with it.
            QCOMPARE(promptLines().first(), s("已删除行号【1】 存货编码【QM-001】 数量【1】（删除当前行）"));
            QCOMPARE(promptLines().at(1), s("之前未能保存的出库明细已随删除保存到缓存表！！"));
        } else {
            editQuantity(1, s("2.5")); // the unsaved QM-005
            QCOMPARE(promptLines().first(), s("之前未能保存的 2 行出库明细已保存到缓存表！！"));
            QCOMPARE(cell(1, 5), s("2.5"));
        }
        QCOMPARE(lineCount(), byDeletion ? 3 : 4);
        verifyTableIsGrid();
    }
}

void StagingSyncTest::gridActionsReopenAClosedConnection()
{
    scanAll({s("R10001"), s("QM-001"), s("M6-25"), s("QD-PC8-01")});
    // A voucher whose rollback failed leaves the connection closed.
    f->erp->数据库连接.close();
    station->deleteCurrentLine(0);
    QVERIFY(f->erp->isOpen());
    QCOMPARE(lineCount(), 2);
    verifyTableIsGrid();
    f->erp->数据库连接.close();
    editQuantity(1, s("3"));
    QVERIFY(f->erp->isOpen());
    QCOMPARE(cell(1, 5), s("3"));
    verifyTableIsGrid();
    // The log holds the deletion and the change, no failure.
    QCOMPARE(logEntries().size(), 2);
    QVERIFY(logEntries().value(0).startsWith(s("删除出库明细（删除当前行）1 行：")));
    QVERIFY(logEntries().value(1).startsWith(s("修改出库数量：")));

    // When it cannot be opened again, the clerk is told and the grid keeps
    // what the table holds.
    const QString server = settings::readKey(QStringLiteral("连接配制"), QStringLiteral("服务器"));
    testsettings::writeKey(QStringLiteral("连接配制"), QStringLiteral("服务器"), server + QStringLiteral("-gone"));
    f->erp->数据库连接.close();
    const QStringList before = gridRows();
    f->player.played.clear();
    editQuantity(0, s("4"));
    QCOMPARE(cell(0, 5), s("1"));
    QCOMPARE(promptLines().first(), s("U8连接已断开且无法重新连接，数量未保存，行号【2】 的数量恢复为【1】！！"));
    station->deleteAllLines();
    QVERIFY(station->isAsking());
    station->answerQuestion(true);
    QCOMPARE(gridRows(), before);
    QCOMPARE(promptLines().first(), s("删除未能保存到缓存表（U8连接已关闭），出库明细已恢复为删除前的 2 行！！"));
    QCOMPARE(f->player.played, QStringList(2, prompts::kScanFailed));
    const QStringList failures = logEntries().mid(2);
    QCOMPARE(failures.size(), 2);
    QVERIFY(failures[0].startsWith(s("修改缓存记录失败 ,update ckmx set sl='4' where hh=N'2'")));
    QCOMPARE(failures[1], s("清空缓存数据失败  delete from ckmx"));

    testsettings::writeKey(QStringLiteral("连接配制"), QStringLiteral("服务器"), server);
    QVERIFY(f->erp->connectOnce());
    verifyTableIsGrid();
}

void StagingSyncTest::quantitiesComeBackExactly_data()
{
    QTest::addColumn<int>("path");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept"); // "" when refused
    for (Path path : {Path::Embedded, Path::Odbc}) {
        const char* engine = path == Path::Embedded ? "embedded" : "odbc";
        const auto row = [&](const char* typed, const char* kept) {
            QTest::addRow("%s %s", engine, typed) << int(path) << s(typed) << s(kept);
        };
        row("1.25", "1.25");
        row("1.125", "");
        row("0.01", "0.01");
        row("0.005", "");
        row("123456789012.25", "123456789012.25");
        row("9999999999999999", "9999999999999999");
        // Both paths reach an SQLite engine: decimals are kept exactly only
        // up to 13 digits before the point, whole numbers up to 16.
        row("9999999999999.99", "9999999999999.99");
        row("12345678901234.5", "");
        row("1234567890123456.78", "");
        row("1e3", "");
        row("１２", "");
        row("007.50", "7.5");
    }
}

void StagingSyncTest::quantitiesComeBackExactly()
{
    QFETCH(int, path);
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    if (Path(path) != Path::Embedded)
        start(Path(path));
    scanAll({s("R10001"), s("M6-25"), s("QM-001")});
    f->boxes.answer = true; // above stock: keep it
    editQuantity(1, typed);
    const QString shown = kept.isEmpty() ? s("1") : kept;
    QCOMPARE(cell(1, 5), shown);
    QCOMPARE(promptLines().first().startsWith(s("数量【")), kept.isEmpty());
    if (kept.isEmpty() && typed.indexOf(u'.') > 13)
        QCOMPARE(
            promptLines().first(),
            s("数量【") + typed
                + s("】 无效：当前ERP数据库只能准确保存小数点前最多13位的带小数数量；行号【1】 的数量恢复为【1】！！"));
    // Staged exactly so, and shown so after a restart.
    QCOMPARE(f->scalar(s("select sl from ckmx where hh='1'")), shown);
    const QStringList restarted = restartRows();
    QCOMPARE(restarted, gridRows());
    QCOMPARE(restarted[1].section(u'|', 5, 5), shown);
}

void StagingSyncTest::killedMidRewriteShowsBeforeOrAfter_data()
{
    QTest::addColumn<QString>("stop");
    QTest::addColumn<bool>("mayBeAfter");
    QTest::newRow("at the removal") << s("delete from ckmx") << false;
    QTest::newRow("at the renumbering") << s("update ckmx") << false;
    QTest::newRow("before the commit") << s("COMMIT TRANSACTION") << false;
    QTest::newRow("unpaused") << s("none") << true;
}

void StagingSyncTest::killedMidRewriteShowsBeforeOrAfter()
{
    QFETCH(QString, stop);
    QFETCH(bool, mayBeAfter);
    constexpr int kLines = 2000;
    constexpr int kDeleted = 1000;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("stager"));
        db.setDatabaseName(f->accountSetFile());
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY2(q.exec(QStringLiteral(
                            "with recursive n(i) as (select 1 union all select i + 1 from n where i < %1) "
                            "insert into ckmx (hh,chbm,chmc,ggxh,dw,sl,hwbm,llr,llbm,sb,sj) "
                            "select i, printf('BULK-%05d', i), '批量物料', 'STD', '个', 1 + i % 7 * 0.25, 'B01-1', "
                            "'王洋国', '生产课', '', '2026-03-04 08:05:09' from n")
                            .arg(kLines)),
                 qPrintable(q.lastError().text()));
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("stager"));
    const QStringList before = restartRows();
    QCOMPARE(before.size(), kLines);
    // The line in row kDeleted goes; the lines above it move down by one.
    QStringList after = before;
    after.removeAt(kDeleted - 1);
    for (int i = 0; i < after.size(); ++i)
        after[i] = QString::number(after.size() - i) + after[i].mid(after[i].indexOf(u'|'));
    // The station under test lives in the child; this one lets go of the file.
    station.reset();
    f->erp->close();

    QProcess child;
    child.start(QStringLiteral(QUILLMARK_REWRITE_PROBE), {f->dir.path(), QString::number(kDeleted - 1), stop});
    QVERIFY(child.waitForStarted());
    const QByteArray signal = stop == QLatin1String("none") ? "deleting" : "paused";
    QByteArray out;
    while (!out.contains(signal) && child.waitForReadyRead(60000))
        out += child.readAllStandardOutput();
    QVERIFY2(out.contains(signal), out.constData());
    if (mayBeAfter)
        QTest::qWait(50);
    child.kill();
    // Unpaused, the deletion may have ended (and the child with it) before
    // the kill; under Wine a killed process can take a while to be reaped.
    QVERIFY(child.state() == QProcess::NotRunning || child.waitForFinished(180000));

    const QStringList reopened = restartRows();
    if (reopened != before) {
        QVERIFY2(mayBeAfter, "killed before the commit, the staged lines changed");
        QCOMPARE(reopened.size(), after.size());
        QCOMPARE(reopened, after);
    }
}

QTEST_MAIN(StagingSyncTest)
#include "StagingSyncTest.moc"
