// The scanning window driven as the warehouse drives it: scans typed into
// 编辑框_条码 as a scanner types them, grid edits by double-click and the
// popup menu, searches from the keyword field, all against the demo ERP.
#include "tests/support/StationFixture.h"

#include "station/CachedCellDelegate.h"

#include "bookings/StagingTable.h"
#include "erp/MasterData.h"
#include "station/ScanWindow.h"
#include "tests/support/MockClock.h"
#include "tests/support/OdbcSetup.h"
#include "tests/support/TestGate.h"
#include "tests/support/WriteSetting.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSqlQuery>
#include <QStyledItemDelegate>
#include <QStyleOptionGroupBox>
#include <QTableView>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QTimer>

#include <tuple>

using namespace Qt::StringLiterals;

using Path = StationFixture::Path;

namespace {

const QString kTime = QStringLiteral("2026-03-04 08:05:09");

QString s(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// The grid's delegate, counting the cells it draws anew instead of copying.
class CountingCellDelegate : public CachedCellDelegate {
public:
    using CachedCellDelegate::CachedCellDelegate;
    mutable int drawn = 0;

protected:
    void paintCell(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        ++drawn;
        CachedCellDelegate::paintCell(painter, option, index);
    }
};

} // namespace

class ScanWindowTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { useTestOdbcDrivers(); }
    void init() { start(Path::Embedded); }
    void cleanup()
    {
        w.reset();
        f.reset();
    }

    void controlsAreWhereTheWindowTableSays_data();
    void controlsAreWhereTheWindowTableSays();
    void arrangementAtTheDesignSize();
    void fontsFollowTheControlTables();
    void openingShowsHeaderAndStagedLinesNewestOnTop();
    void stationThatCannotReadItsLinesDoesNotOpen();
    void clockShowsTheTimeEverySecond();
    void focusSwitchesTheTabs();
    void deviceStaysForProductionOnly_data();
    void deviceStaysForProductionOnly();
    void refusedScans_data();
    void refusedScans();
    void longestItemTextsGoThroughTheWholePath();
    void lineThatCannotBeStagedSaysSo();
    void stockIsShownAndOverdrawIsMarked();
    void quantityEdits_data();
    void quantityEdits();
    void editingAnOlderLineChecksItsOwnItem();
    void quantityThatCannotBeStagedSaysSo();
    void escapeAndControlCharactersInTheScanField();
    void scanDuringTheOverStockQuestionWaitsForIt_data();
    void scanDuringTheOverStockQuestionWaitsForIt();
    void gridRepaintCopiesWhatItDrewBefore();
    void deletionsRenumberAndRewrite_data();
    void deletionsRenumberAndRewrite();
    void numbersKeepScanOrderThroughADeletionAndTheVoucher();
    void restartShowsTheSameLines();
    void unsavedLineSurvivesAFailedDeleteAndIsSavedLater();
    void searchListsMatchingItems();
    void shortKeywordsDoNothing();
    void secondSearchReplacesTheFirst();
    void scanDuringALongSearchWaitsForIt();
    void badInputBreaksNothing_data();
    void badInputBreaksNothing();
    void scanSequenceOverOdbc();
    void nothingIsCutOff_data();
    void nothingIsCutOff();
    void voucherButtonsWriteAndUpdateCounters();
    void headerThatDoesNotCheckOutIsRedAndRefused_data();
    void headerThatDoesNotCheckOutIsRedAndRefused();
    void voucherFailureNamesItsCauseAndKeepsTheHistory_data();
    void voucherFailureNamesItsCauseAndKeepsTheHistory();
    void deviceEndsWithItsWorker();
    void headerNotCheckedAtOpeningIsCheckedAtTheClick();
    void commandBarcodesTypedByTheScanner();
    void scannerKeysReachTheScanFieldFromAnyControl_data();
    void scannerKeysReachTheScanFieldFromAnyControl();
    void deleteAllLinesAsksWithNoAsTheDefault_data();
    void deleteAllLinesAsksWithNoAsTheDefault();
    void scanDuringAMessageBoxWaitsForIt();
    void closingSaysWhatStaysStaged();
    void linesOfAnotherWarehouseAreNeverBooked();
    void aBinMovedSinceOpeningIsRefusedAtWriting();
    void withoutAHeaderEveryScanIsRefused();
    void quantitiesWithoutTheMouse();
    void repeatScansMergeWhenSetUpSo();
    void theConfirmationCannotBeSkipped();
    void aWriteCommitsTheOpenQuantityFirst();
    void closingWithUnsavedLinesTriesAndAsks();
    void duplicateNumbersAreRepairedAtOpening();
    void scansTypedDuringAWriteAreKeptThroughTheBoxAfterIt();
    void questionsAreAnsweredByKeyAndByScan_data();
    void questionsAreAnsweredByKeyAndByScan();
    void scansWaitingForABoxAreCountedInOneLine();
    void aClerksShiftWithTheScannerAndKeysOnly();

private:
    void start(Path path)
    {
        w.reset();
        f.reset(); // before the next one takes over the data directory and message boxes
        f = std::make_unique<StationFixture>(path);
        QVERIFY(f->ok);
        open();
    }
    void open()
    {
        w = std::make_unique<ScanWindow>(*f->erp, &f->player);
        w->show();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
    }
    template <class T = QWidget> T* child(const QString& name) const
    {
        auto* c = w->findChild<T*>(name);
        if (!c)
            qWarning("no control %s", qPrintable(name));
        return c;
    }
    QLineEdit* field(const char* name) const { return child<QLineEdit>(s(name)); }
    QString text(const char* name) const { return field(name)->text(); }
    // A display field's whole text: a name cut short to its box stands
    // whole in the tooltip.
    QString wholeText(const char* name) const
    {
        QLineEdit* e = field(name);
        return e->toolTip().isEmpty() ? e->text() : e->toolTip();
    }
    StationLineModel& grid() { return w->station().lineModel(); }
    StockModel& stockGrid() { return w->station().stockModel(); }
    QTableView* detailView() const { return child<QTableView>(s("高级表格_材料出库单明细")); }

    // Types text as a scanner does: printable ASCII key by key, anything
    // else as committed input.
    static void type(QWidget* target, const QString& text)
    {
        // Long texts go in as one committed input: key by key they would
        // only slow the test down.
        const bool byKey = text.size() < 200;
        QString run;
        const auto flush = [&] {
            if (run.isEmpty())
                return;
            QInputMethodEvent commit;
            commit.setCommitString(run);
            QApplication::sendEvent(target, &commit);
            run.clear();
        };
        for (QChar c : text) {
            const char16_t u = c.unicode();
            if (u == u'\r' || u == u'\n' || u == u'\t') {
                flush();
                const Qt::Key key = u == u'\t' ? Qt::Key_Tab : u == u'\r' ? Qt::Key_Return : Qt::Key_unknown;
                QTest::sendKeyEvent(QTest::Click, target, key, QString(c), Qt::NoModifier);
            } else if (byKey && u >= 32 && u < 127) {
                flush();
                QTest::keyClick(target, char(u));
            } else {
                run += c;
            }
        }
        flush();
    }
    void scan(const QString& code)
    {
        auto* e = field("编辑框_条码");
        type(e, code);
        QTest::keyClick(e, Qt::Key_Return);
    }
    // The window at a size, once the window's own placing (which keeps a
    // new window on the platform's screen) has let go of it.
    void resizeTo(const QSize& room)
    {
        for (int round = 0; round < 20 && w->size() != room; ++round) {
            w->resize(room);
            QTest::qWait(20);
        }
        QTest::qWait(20);
        QCOMPARE(w->size(), room);
    }
    // The stock search fills its grid from a timer: waits until it is done.
    void searched() { QTRY_VERIFY_WITH_TIMEOUT(!w->station().isBusy(), 60000); }
    void scanAll(const QStringList& codes)
    {
        for (const QString& c : codes)
            scan(c);
    }
    // A line as the grid holds it, columns 0-10; row 0 is the newest. The
    // time is the whole time the line carries (the grid shows its day and
    // minute, "03-04 08:05").
    QStringList rowTexts(int row)
    {
        QStringList cells;
        for (int c = 0; c < detailcolumn::Count; ++c)
            cells << grid().text(row, c);
        if (row >= 0 && row < w->station().issue().lineCount()) {
            const QString time = w->station().issue().lines()[row].time;
            if (cells.last() != time.mid(5, 11))
                qWarning("the grid shows the time %s as %s", qPrintable(time), qPrintable(cells.last()));
            cells.last() = time;
        }
        return cells;
    }
    QStringList gridRows()
    {
        QStringList out;
        for (int r = 0; r < grid().rowCount(); ++r)
            out << rowTexts(r).join(u'|');
        return out;
    }
    QStringList stockRow(int row)
    {
        QStringList cells;
        for (int c = 0; c < stockcolumn::Count; ++c)
            cells << stockGrid().text(row, c);
        return cells;
    }
    // The second press of the voucher button counts once the summary has
    // been shown for a moment.
    static void readSummary() { QTest::qWait(MaterialIssue::kConfirmDelayMs + 50); }
    template <class Model> static QStringList column(Model& g, int c)
    {
        QStringList out;
        for (int r = 0; r < g.rowCount(); ++r)
            out << g.text(r, c);
        return out;
    }
    QStringList promptLines() const
    {
        return w->station().promptText().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }
    QString person(const QString& job, const char* field) const
    {
        return f->scalar(s("select ") + s(field) + s(" from hr_hi_person where JobNumber='") + job + u'\'');
    }
    // Edits the quantity of a grid row as the clerk does: double-click,
    // type, Enter; waits until the edit is handled.
    // row 0 is the newest line.
    void editQuantity(int row, const QString& quantity)
    {
        QTableView* view = detailView();
        const QModelIndex index = grid().index(row, 5);
        view->scrollTo(index);
        view->setCurrentIndex(index);
        const QPoint at = view->visualRect(index).center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY2(editor && editor->parentWidget() == view->viewport(), "no editor opened");
        editor->selectAll();
        type(editor, quantity);
        QTest::keyClick(editor, Qt::Key_Return);
        // Handled once the editor has closed.
        QTRY_VERIFY(!view->isPersistentEditorOpen(index) && QApplication::focusWidget() != editor);
        QTest::qWait(20);
        // A question is shown once the handler has returned; wait for its answer.
        QTRY_VERIFY(!w->station().isAsking());
    }
    void triggerMenu(const char* caption)
    {
        auto* menu = child<QMenu>(s("出库明细右键"));
        QVERIFY(menu);
        for (QAction* a : menu->actions()) {
            if (a->text() == s(caption)) {
                a->trigger();
                return;
            }
        }
        QFAIL(caption);
    }
    void addItems(int count, const QString& name)
    {
        QStringList statements;
        for (int i = 1; i <= count; ++i) {
            const QString code = QStringLiteral("BULK-%1").arg(i, 5, 10, QLatin1Char('0'));
            statements << QStringLiteral("insert into inventory (cInvCode,cInvName,cInvStd,cComUnitCode,cPosition,"
                                         "cInvDefine3,dSDate) values ('%1','%2','STD-%3','01','B01-1','五金区01架1层',"
                                         "'2021-01-01')")
                              .arg(code, name)
                              .arg(i)
                       << QStringLiteral("insert into CurrentStock (cWhCode,cInvCode,cBatch,iQuantity) values "
                                         "('02','%1','B1',%2)")
                              .arg(code)
                              .arg(i % 50);
        }
        statements << QStringLiteral("create index if not exists ix_stock_item on CurrentStock (cInvCode)");
        QVERIFY(f->exec(statements));
    }

    MockClock fixedClock{QDateTime::fromString(kTime, QStringLiteral("yyyy-MM-dd hh:mm:ss"))};
    std::unique_ptr<StationFixture> f;
    std::unique_ptr<ScanWindow> w;
};

void ScanWindowTest::controlsAreWhereTheWindowTableSays_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("panel"); // the panel it lies in
    QTest::addColumn<QString>("caption");
    const auto row = [](const char* name, const char* panel, const char* caption = "") {
        QTest::newRow(name) << s(name) << s(panel) << s(caption);
    };
    row("分组框_表头", "窗口_在线扫码出库");
    row("标签_仓库", "分组框_表头", "出库仓库");
    row("编辑框_出库仓库", "分组框_表头");
    row("标签_经手人", "分组框_表头", "经手人");
    row("编辑框_经手人", "分组框_表头");
    row("标签_出库类别", "分组框_表头", "出库类别");
    row("编辑框_出库类别", "分组框_表头");
    row("透明标签_时间", "分组框_表头");
    row("按钮_生成材料出库单", "分组框_表头", "生成材料出库单");
    row("按钮_更新最大单据号", "分组框_表头", "更新最大单据号");
    row("分组框_表体", "窗口_在线扫码出库");
    row("分组框5", "分组框_表体", "出库扫码");
    row("标签_条码", "分组框5", "条 码");
    row("编辑框_条码", "分组框5");
    row("分组框6", "分组框_表体", "查询库存");
    row("标签_关键字", "分组框6", "关键字");
    row("编辑框_查询库存关键字", "分组框6");
    row("按钮_查询", "分组框6", "查 询");
    row("进度条_查询进度", "分组框6");
    row("分组框2", "分组框_表体", "存货");
    row("分组框3", "分组框_表体", "领料员");
    row("分组框4", "分组框_表体", "设备");
    row("分组框1", "分组框_表体", "信息");
    row("编辑框_提示", "分组框1");
    row("选择夹1", "分组框_表体");
    row("高级表格_材料出库单明细", "选择夹1");
    row("高级表格_库存查询", "选择夹1");
    row("标签_存货编码", "分组框2", "存 货 编 码");
    row("编辑框_存货编码", "分组框2");
    row("标签_现存量", "分组框2", "现 存 量");
    row("编辑框_货位名称", "分组框2");
    row("标签_领料线别", "分组框3", "领 料 线 别");
    row("编辑框_领料人", "分组框3");
    row("标签_设备", "分组框4", "设 备 码");
    row("编辑框_线别", "分组框4");
}

void ScanWindowTest::controlsAreWhereTheWindowTableSays()
{
    QFETCH(QString, name);
    QFETCH(QString, panel);
    QFETCH(QString, caption);
    ScanWindow fresh(*f->erp, &f->player);
    QCOMPARE(fresh.windowTitle(), s("在线扫码出库"));
    QCOMPARE(fresh.geometry(), QRect(2, 2, 1920, 1025));
    auto* c = fresh.findChild<QWidget*>(name);
    QVERIFY2(c, qPrintable(name));
    QWidget* owner = panel == fresh.objectName() ? &fresh : fresh.findChild<QWidget*>(panel);
    QVERIFY(owner && owner->isAncestorOf(c));
    if (auto* label = qobject_cast<QLabel*>(c); label && !caption.isEmpty())
        QCOMPARE(label->text(), caption);
    if (auto* button = qobject_cast<QPushButton*>(c))
        QCOMPARE(button->text(), caption);
    if (auto* group = qobject_cast<QGroupBox*>(c))
        QCOMPARE(group->title(), caption);
}

// At the design size the panels stand where the station always had them:
// the header column on the left; on the right the scan field and the stock
// search on top, then 存货, 领料员 over 设备, and 信息, and the two grids
// along the bottom.
void ScanWindowTest::arrangementAtTheDesignSize()
{
    ScanWindow& fresh = *w;
    fresh.resize(1920, 1025);
    QTRY_COMPARE(fresh.size(), QSize(1920, 1025));
    QApplication::processEvents();
    const auto at = [&fresh](const char* name) {
        QWidget* c = fresh.findChild<QWidget*>(s(name));
        return QRect(c->mapTo(&fresh, QPoint()), c->size());
    };
    QVERIFY(at("分组框_表头").right() < at("分组框_表体").left());
    QVERIFY2(at("分组框_表头").width() >= 250, qPrintable(QString::number(at("分组框_表头").width())));
    QVERIFY(at("分组框5").right() < at("分组框6").left());
    QVERIFY(at("分组框5").bottom() < at("分组框2").top());
    QVERIFY(at("分组框2").right() < at("分组框3").left());
    QVERIFY(at("分组框3").bottom() < at("分组框4").top());
    QVERIFY(at("分组框3").right() < at("分组框1").left());
    QVERIFY(at("分组框2").bottom() < at("选择夹1").top());
    QVERIFY(at("按钮_生成材料出库单").bottom() < at("按钮_更新最大单据号").top());
}

void ScanWindowTest::fontsFollowTheControlTables()
{
    const auto pixels = [this](const char* name) {
        QWidget* c = child(s(name));
        c->ensurePolished();
        return c->font().pixelSize();
    };
    QCOMPARE(pixels("标签_仓库"), 16);
    QCOMPARE(pixels("编辑框_经手人"), 16);
    QCOMPARE(pixels("按钮_生成材料出库单"), 16);
    QCOMPARE(pixels("编辑框_条码"), 21);
    QCOMPARE(pixels("编辑框_查询库存关键字"), 21);
    QCOMPARE(pixels("标签_存货名称"), 21);
    QCOMPARE(pixels("透明标签_时间"), 24);
    QCOMPARE(pixels("分组框2"), 19);
    QCOMPARE(pixels("分组框5"), 14);
    QVERIFY(child(s("分组框6"))->font().bold());
    QCOMPARE(pixels("编辑框_存货名称"), 20);
    QCOMPARE(pixels("编辑框_领料人"), 21);
    QCOMPARE(pixels("编辑框_提示"), 21);
    // 微软雅黑 at 19 pixels: a text line 25 pixels high in rows of 26.
    QCOMPARE(pixels("高级表格_材料出库单明细"), 19);
    QCOMPARE(detailView()->verticalHeader()->defaultSectionSize(), 26);
    QCOMPARE(child(s("编辑框_条码"))->font().family(), s("微软雅黑"));
    // The grids have their columns with the captions of their tables.
    QCOMPARE(grid().columnCount(), 11);
    QCOMPARE(grid().headerData(10, Qt::Horizontal, Qt::DisplayRole).toString(), s("时间"));
    QCOMPARE(stockGrid().headerData(7, Qt::Horizontal, Qt::DisplayRole).toString(), s("货位名称"));
}

void ScanWindowTest::openingShowsHeaderAndStagedLinesNewestOnTop()
{
    QCOMPARE(text("编辑框_出库仓库"), s("02|五金仓"));
    QCOMPARE(text("编辑框_经手人"), s("0001|王洋国"));
    QCOMPARE(text("编辑框_出库类别"), s("202|生产领料"));
    QCOMPARE(grid().rowCount(), 0); // the table was created, nothing staged
    QCOMPARE(QApplication::focusWidget(), field("编辑框_条码"));
    w.reset();
    QVERIFY(f->exec(
        {s("insert into ckmx (hh,chbm,chmc,ggxh,dw,sl,hwbm,llr,llbm,sb,sj) values "
           "('1','QM-001','扫码演示物料','DEMO-1','个',2.5,'B01-1','王洋国','生产课','SB001','2026-03-01 07:00:01')"),
         s("insert into ckmx (hh,chbm,chmc,ggxh,dw,sl,hwbm,llr,llbm,sb,sj) values "
           "('2','M6-25','内六角螺钉','M6*25 12.9级','个',3,'B01-2','王洋国','生产课','','2026-03-01 07:00:02')")}));
    open();
    QCOMPARE(gridRows(),
             QStringList({s("2|M6-25|内六角螺钉|M6*25 12.9级|个|3|B01-2|王洋国|生产课||2026-03-01 07:00:02"),
                          s("1|QM-001|扫码演示物料|DEMO-1|个|2.5|B01-1|王洋国|生产课|SB001|2026-03-01 07:00:01")}));
    // The table is not created a second time.
    QCOMPARE(testGate(f->erp->数据库连接).trace().count(staging::createStatement()), 1);
}

// A station that cannot read its staged lines (the ERP busy, the table
// unusable) does not open with an empty grid: it would number new scans
// over the lines it did not show, and a voucher would remove them. The
// clerk is told why and may try again.
void ScanWindowTest::stationThatCannotReadItsLinesDoesNotOpen()
{
    w.reset();
    QVERIFY(f->exec(
        {s("insert into ckmx (hh,chbm,chmc,ggxh,dw,sl,hwbm,llr,llbm,sb,sj) values "
           "('1','QM-001','扫码演示物料','DEMO-1','个',2,'B01-1','王洋国','生产课','','2026-03-01 07:00:01')")}));
    ErpConnection& connection = f->erp->数据库连接;
    testGate(connection).setSeamError(s("database is locked"));
    testGate(connection).setStatementSeam([](int, const QString& sql) {
        return !sql.startsWith(s("select s.narrow"));
    });
    ScanWindow window(*f->erp, &f->player);
    QVERIFY(!window.station().isOpen());
    f->boxes.answer = false;
    QCOMPARE(window.exec(), int(QDialog::Rejected));
    QVERIFY(!window.isVisible());
    QCOMPARE(f->boxes.messages.size(), 1);
    QCOMPARE(f->boxes.messages[0].text,
             s("未能读取缓存表中的出库明细（另一台电脑正在写入，请稍后重试），扫码出库未打开，缓存表中的出库明细不变。"
               "\n\n是否重试？"));
    QVERIFY(f->boxes.messages[0].yesNo);
    QVERIFY(f->logEntries().value(0).startsWith(s("打开扫码出库失败：缓存表ckmx未能读取")));

    // Once the ERP answers, a retry opens the station on its lines.
    testGate(connection).setStatementSeam({});
    testGate(connection).setSeamError({});
    f->boxes.answer = true;
    f->boxes.messages.clear();
    QTimer::singleShot(0, &window, [&window] {
        QTRY_VERIFY(window.isVisible());
        window.reject();
    });
    QCOMPARE(window.exec(), int(QDialog::Rejected));
    QVERIFY(window.station().isOpen());
    QCOMPARE(column(window.station().lineModel(), 1), QStringList{s("QM-001")});
    // A new scan is numbered after the staged line, never over it.
    ScanWindow again(*f->erp, &f->player);
    again.station().handleScan(s("R10001"));
    again.station().handleScan(s("M6-25"));
    QCOMPARE(column(again.station().lineModel(), 0), QStringList({s("2"), s("1")}));
    QCOMPARE(f->scalar(s("select count(*) from ckmx where hh='1'")), s("1"));

    // A table that cannot be made (something else carries its name) is a
    // station that does not open either.
    QVERIFY(f->exec({s("drop table ckmx"), s("create view ckmx as select 1 as hh")}));
    ScanWindow blocked(*f->erp, &f->player);
    QVERIFY(!blocked.station().isOpen());
    f->boxes.answer = false;
    QCOMPARE(blocked.exec(), int(QDialog::Rejected));
}

void ScanWindowTest::clockShowsTheTimeEverySecond()
{
    // Right from the first frame, and at every tick after.
    auto* clock = child<QLabel>(s("透明标签_时间"));
    QCOMPARE(clock->text(), kTime);
    fixedClock.set(QDateTime::fromString(s("2026-03-04 08:05:10"), QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    QTRY_COMPARE_WITH_TIMEOUT(clock->text(), s("2026-03-04 08:05:10"), 2500);
    fixedClock.set(QDateTime::fromString(kTime, QStringLiteral("yyyy-MM-dd hh:mm:ss")));
}

void ScanWindowTest::focusSwitchesTheTabs()
{
    auto* tabs = child<QTabWidget>(s("选择夹1"));
    auto* keyword = field("编辑框_查询库存关键字");
    keyword->setText(s("old"));
    QTest::mouseClick(keyword, Qt::LeftButton);
    QCOMPARE(tabs->currentIndex(), 1);
    QCOMPARE(keyword->text(), QString());
    QVERIFY(child(s("高级表格_库存查询"))->isVisible());
    auto* scanField = field("编辑框_条码");
    scanField->setText(s("half a code"));
    QTest::mouseClick(scanField, Qt::LeftButton);
    QCOMPARE(tabs->currentIndex(), 0);
    QCOMPARE(scanField->text(), QString());
    QVERIFY(detailView()->isVisible());
}

void ScanWindowTest::deviceStaysForProductionOnly_data()
{
    QTest::addColumn<QString>("badge");
    QTest::addColumn<QStringList>("devices"); // column 9, top line first
    QTest::newRow("生产课") << s("R10001") << QStringList{s("SB001"), s("SB001"), s("SB001")};
    QTest::newRow("设备课") << s("R10015") << QStringList{QString(), QString(), s("SB001")};
}

void ScanWindowTest::deviceStaysForProductionOnly()
{
    QFETCH(QString, badge);
    QFETCH(QStringList, devices);
    const QString job = badge.mid(1);
    const QString name = person(job, "cPsn_Name");
    const QString department = f->scalar(s("select cDepName from department d join hr_hi_person p on "
                                           "p.cDept_num=d.cDepCode where JobNumber='")
                                         + job + u'\'');
    scanAll({badge, s("SSB001"), s("QM-001"), s("M6-25"), s("QD-PC8-01")});

    QCOMPARE(text("编辑框_领料人"), name);
    QCOMPARE(text("编辑框_领料部门"), department);
    QCOMPARE(text("编辑框_领料线别"), person(job, "cPsn_NameEN"));
    QCOMPARE(column(grid(), 9), devices);
    QCOMPARE(column(grid(), 0), QStringList({u"3"_s, u"2"_s, u"1"_s}));
    QCOMPARE(column(grid(), 1), QStringList({u"QD-PC8-01"_s, u"M6-25"_s, u"QM-001"_s}));
    QCOMPARE(column(grid(), 5), QStringList({u"1"_s, u"1"_s, u"1"_s}));
    QCOMPARE(rowTexts(0).mid(6),
             QStringList({f->scalar(s("select cPosition from inventory where cInvCode='QD-PC8-01'")), name, department,
                          devices[0], kTime}));
    QCOMPARE(text("编辑框_设备"), devices[0]);
    QCOMPARE(text("编辑框_设备名称").isEmpty(), devices[0].isEmpty());
    QCOMPARE(text("编辑框_存货编码"), s("QD-PC8-01"));
    QCOMPARE(text("编辑框_数量"), s("1"));
    QCOMPARE(text("编辑框_条码"), QString());
    QCOMPARE(promptLines(),
             QStringList({s("存货编码【QD-PC8-01】 添加成功！！"), s("存货编码【M6-25】 添加成功！！"),
                          s("存货编码【QM-001】 添加成功！！"),
                          s("设备条码读取完成！设备名称：")
                              + f->scalar(s("select cCardName from U8CUSTDEF_0001_E001 where cNo='SB001'")),
                          s("人员条码读取完成！领料人：") + name}));
    QCOMPARE(f->player.played,
             QStringList({prompts::kPersonAccepted, prompts::kScanSucceeded, prompts::kScanSucceeded,
                          prompts::kScanSucceeded, prompts::kScanSucceeded}));
    QCOMPARE(f->stagedRows(), gridRows());
    QVERIFY(f->logEntries().isEmpty());
    // Every material scan sends one query for the item, its bin's warehouse
    // and its stock, and the staging insert; nothing else: two round trips.
    const QStringList trace = testGate(f->erp->数据库连接).trace();
    const int first = trace.indexOf(masterdata::scanQuery(s("02"), s("QM-001")));
    QCOMPARE(trace.mid(first, 3),
             QStringList({masterdata::scanQuery(s("02"), s("QM-001")),
                          staging::insertStatement(staging::Line{1, u"QM-001"_s, s("扫码演示物料"), u"DEMO-1"_s,
                                                                 s("个"), *Quantity::fromText(u"1"_s), u"B01-1"_s, name,
                                                                 department, u"SB001"_s, kTime}),
                          masterdata::scanQuery(s("02"), s("M6-25"))}));
    const int trips = f->erp->数据库连接.roundTrips();
    scan(s("QM-001"));
    QCOMPARE(f->erp->数据库连接.roundTrips() - trips, 2);
    QCOMPARE(grid().rowCount(), 4);
}

void ScanWindowTest::refusedScans_data()
{
    QTest::addColumn<bool>("withBadge");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("message"); // "" for none
    QTest::addColumn<QString>("sound");
    QTest::addColumn<QString>("logged"); // the log entry, "" for none
    QTest::addColumn<QString>("left"); // the scan field afterwards
    const auto row = [](const char* name, bool badge, const QString& code, const QString& message, const QString& sound,
                        const QString& logged) {
        QTest::newRow(name) << badge << code << message << sound << logged << QString();
    };
    const QString noPosition = s("未查找到存货编码【%1】 的货位编码 请查询存货档案是否有设备默认货位！！");
    const QString notFound = s("未查找到存货编码【%1】 的存货档案，请确认条码是否正确！！");
    // Every refusal is in the log, the clerk's and the auditor's history.
    for (const auto& [name, badge, code, message, sound] :
         {std::tuple{"unknown badge", false, s("R99999"), s("未查找到工号【99999】 的记录，请与系统管理员联系！"),
                     prompts::kEmployeeNotFound},
          std::tuple{"R alone", false, s("R"), s("未查找到工号【】 的记录，请与系统管理员联系！"),
                     prompts::kEmployeeNotFound},
          std::tuple{"unknown device", true, s("SXX-404"),
                     s("未查找到设备编码【XX-404】 的设备 请确认设备信息表中是否有增加！！"), prompts::kScanFailed},
          // Each material that gives no line names its own cause; only an
          // item without default bin keeps the system's text.
          std::tuple{"lower-case r", true, s("r10001"), notFound.arg(s("r10001")), prompts::kScanFailed},
          std::tuple{"not found", true, s("NO-SUCH-1"), notFound.arg(s("NO-SUCH-1")), prompts::kScanFailed},
          std::tuple{"no position", true, s("XF-SAND"), noPosition.arg(s("XF-SAND")), prompts::kScanFailed},
          std::tuple{"end-dated", true, s("OLD-6201"),
                     s("存货编码【OLD-6201】 已停用（停用日期 2020-06-30），不能出库！！"), prompts::kScanFailed},
          std::tuple{"end-dated, lower case", true, s("old-6201"),
                     s("存货编码【old-6201】 已停用（停用日期 2020-06-30），不能出库！！"), prompts::kScanFailed},
          std::tuple{"no unit", true, s("QM-006"),
                     s("存货编码【QM-006】 的存货档案没有计量单位，请在存货档案中补充计量单位！！"),
                     prompts::kScanFailed},
          // A scanner set-up code is answered and leaves the field empty,
          // so the next scan is not appended to it.
          std::tuple{"set-up code", true, s("%%SetUp01"),
                     s("条码【%%SetUp01】 是扫码枪设置码，不是出库条码，未处理！！"), prompts::kScanFailed},
          std::tuple{"unknown command", true, s("#QM-PRINT"),
                     s("条码【#QM-PRINT】 不是本程序的命令码（#QM-WRITE 生成材料出库单，#QM-UNDO 删除最后扫码的一行，"
                       "#QM-PLUS 最后一行数量加1，#QM-MINUS 最后一行数量减1，#QM-YES 回答“是”，#QM-NO 回答“否”，"
                       "#QM-CANCEL 取消），未处理！！"),
                     prompts::kScanFailed}})
        row(name, badge, code, message, sound, message);
    row("material first", false, s("QM-001"), s("请先刷人员条码！！"), prompts::kScanEmployeeCard,
        s("请先刷人员条码！！条码【QM-001】 未处理"));
    // Enter alone, or blanks, is no scan: no message, no sound, no log.
    row("blank, no badge", false, s("   "), QString(), QString(), QString());
    row("blank", true, s("  "), QString(), QString(), QString());
    row("Enter alone", true, QString(), QString(), QString(), QString());
    // The item's default bin C02-2 is in 辅料仓, the header issues from 五金仓.
    const QString otherBin =
        s("存货编码【DX-RVV-01】 的默认货位【C02-2】 属于仓库【03|辅料仓】，不属于出库仓库【02|五金仓】，未添加！！");
    row("bin of another warehouse", true, s("DX-RVV-01"), otherBin, prompts::kScanFailed, otherBin);
}

void ScanWindowTest::refusedScans()
{
    QFETCH(bool, withBadge);
    QFETCH(QString, code);
    QFETCH(QString, message);
    QFETCH(QString, sound);
    QFETCH(QString, logged);
    QFETCH(QString, left);
    if (withBadge)
        scan(s("R10001"));
    const QString collector = text("编辑框_领料人");
    const QStringList before = promptLines();
    f->player.played.clear();
    scan(code);
    QCOMPARE(promptLines().mid(0, before.size() + (message.isEmpty() ? 0 : 1)),
             message.isEmpty() ? before : QStringList{message} + before);
    QCOMPARE(f->player.played, sound.isEmpty() ? QStringList() : QStringList{sound});
    QCOMPARE(f->logEntries(), logged.isEmpty() ? QStringList() : QStringList{logged});
    QCOMPARE(text("编辑框_条码"), left);
    QCOMPARE(text("编辑框_领料人"), collector);
    QCOMPARE(grid().rowCount(), 0);
    QVERIFY(f->stagedRows().isEmpty());
}

// An item whose texts fill the ERP's own columns (a code of 60, a name and
// a model of 255 characters, GBK and beyond) is staged, shown, restored
// and written like any other.
void ScanWindowTest::longestItemTextsGoThroughTheWholePath()
{
    const QString code = QString(57, u'L') + s("-长码");
    const QString name = QString(200, QChar(u'长')) + s("𠀋ä한") + QString(52, u'n');
    const QString model = QString(254, u'M') + s("𠀋");
    // Characters as the ERP counts them: 𠀋 is one, though two in UTF-16.
    QCOMPARE(code.toUcs4().size(), 60);
    QCOMPARE(name.toUcs4().size(), 255);
    QCOMPARE(model.toUcs4().size(), 255);
    QVERIFY(f->exec(
        {s("insert into inventory (cInvCode,cInvName,cInvStd,cComUnitCode,cPosition,cInvDefine3,dSDate) "
           "values ('")
             + code + s("','") + name + s("','") + model + s("','01','B01-1','五金区01架1层','2021-01-01')"),
         s("insert into CurrentStock (cWhCode,cInvCode,cBatch,iQuantity) values ('02','") + code + s("','B1',9)")}));
    const QString storedName = f->scalar(s("select cInvName from inventory where cInvCode='") + code + u'\'');
    const QString storedModel = f->scalar(s("select cInvStd from inventory where cInvCode='") + code + u'\'');
    scanAll({s("R10001"), code, s("QM-001")});
    QCOMPARE(promptLines().value(1), s("存货编码【") + code + s("】 添加成功！！"));
    QCOMPARE(rowTexts(1).mid(1, 3), QStringList({code, storedName, storedModel}));
    QCOMPARE(f->stagedRows(), gridRows());
    // A deletion and an undo rewrite nothing that could fail on them.
    scan(s("#QM-UNDO"));
    QCOMPARE(column(grid(), 1), QStringList{code});
    w.reset();
    open();
    QCOMPARE(column(grid(), 2), QStringList{storedName});
    QTest::mouseClick(child<QPushButton>(s("按钮_生成材料出库单")), Qt::LeftButton);
    readSummary();
    QTest::mouseClick(child<QPushButton>(s("按钮_生成材料出库单")), Qt::LeftButton);
    QVERIFY2(promptLines().first().startsWith(s("材料出库生成完成")), qPrintable(promptLines().first()));
    QCOMPARE(f->scalar(s("select cInvCode from rdrecords11 where cInvCode like 'LLL%'")), code);
    QCOMPARE(f->scalar(s("select cInvCode from InvPosition where cInvCode like 'LLL%'")), code);
    QVERIFY(f->stagedRows().isEmpty());
}

// A line the staging table refuses stays in the grid, marked, and the
// clerk is told it is not kept over a restart yet.
void ScanWindowTest::lineThatCannotBeStagedSaysSo()
{
    QVERIFY(f->exec({s("create trigger refuse_m6 before insert on ckmx when new.chbm='M6-25' begin "
                       "select raise(abort, 'refused'); end")}));
    scanAll({s("R10001"), s("M6-25")});
    QCOMPARE(grid().rowCount(), 1);
    QVERIFY(f->stagedRows().isEmpty());
    QCOMPARE(promptLines().first(),
             s("存货编码【M6-25】 已加入出库明细，但未能保存到缓存表（数据库执行出错，原因已写入日志），"
               "下次写入缓存表成功时补存，在此之前程序重启后不会恢复！！"));
    QVERIFY(grid().data(grid().index(0, 1), Qt::FontRole).value<QFont>().italic());
    QCOMPARE(f->player.played.last(), prompts::kScanFailed);
    QCOMPARE(f->logEntries().size(), 1);
    QVERIFY(f->logEntries().first().startsWith(s("插入出库明细数据失败  insert into ckmx")));
}

void ScanWindowTest::stockIsShownAndOverdrawIsMarked()
{
    scanAll({s("R10001"), s("QM-001")});
    QCOMPARE(text("编辑框_现存量"), s("12.5"));
    QVERIFY(!w->station().fields().现存量不足);
    // An item without stock in the warehouse is still added, stock "0";
    // the message and the sound say so, and the stock field shows that the
    // grid asks for more than there is.
    f->player.played.clear();
    scan(s("QM-002"));
    QCOMPARE(grid().rowCount(), 2);
    QCOMPARE(promptLines().first(), s("存货编码【QM-002】 已添加，但出库仓库【02|五金仓】 中没有现存量！！"));
    QCOMPARE(f->player.played, QStringList{prompts::kScanFailed});
    QCOMPARE(f->stagedRows(), gridRows());
    QCOMPARE(text("编辑框_现存量"), s("0"));
    QVERIFY(w->station().fields().现存量不足);
    QVERIFY(field("编辑框_现存量")->property("overdrawn").toBool());
    QCOMPARE(field("编辑框_现存量")->toolTip(), s("出库明细中本存货合计 1，超过现存量 0"));
    scan(s("QM-001"));
    QVERIFY(!field("编辑框_现存量")->property("overdrawn").toBool());
    QCOMPARE(field("编辑框_现存量")->toolTip(), QString());
}

void ScanWindowTest::quantityEdits_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<QString>("shown"); // in the grid afterwards
    QTest::addColumn<QString>("staged"); // sl afterwards
    QTest::addColumn<QString>("prompt"); // newest prompt line, "" when unchanged
    QTest::addColumn<QString>("logged"); // the log's entries, joined with " / "
    const QString refused =
        s("数量【%1】 无效：须为大于0的数，最多两位小数，小数点前最多16位；行号【1】 的数量恢复为【1】！！");
    const QString changed = s("行号【1】 存货编码【QM-001】 的数量由【1】 改为【%1】");
    const QString changeLogged = s("修改出库数量：行号【1】 存货编码【QM-001】 数量【1】 改为【%1】");
    // An accepted change says so in the prompt field and in the log.
    QTest::newRow("within stock") << s("5") << true << false << s("5") << s("5") << changed.arg(s("5"))
                                  << changeLogged.arg(s("5"));
    QTest::newRow("equal to stock") << s("12.5") << true << false << s("12.5") << s("12.5") << changed.arg(s("12.5"))
                                    << changeLogged.arg(s("12.5"));
    QTest::newRow("over stock, yes") << s("20") << true << true << s("20") << s("20") << changed.arg(s("20"))
                                     << s("出库数量超现存量仍保存：行号【1】 存货编码【QM-001】 数量【20】 / ")
            + changeLogged.arg(s("20"));
    QTest::newRow("over stock, no") << s("20") << false << true << s("1") << s("1")
                                    << s("行号【1】 的数量超现存量，未保存，恢复为【1】")
                                    << s("出库数量超现存量未保存：行号【1】 存货编码【QM-001】 数量【20】 恢复为【1】");
    // The same quantity again changes nothing and says nothing.
    QTest::newRow("unchanged") << s("1.00") << true << false << s("1") << s("1") << QString() << QString();
    for (const char* bad : {"abc", "0", "-2", "1.125", "1e3"})
        QTest::addRow("refused %s", bad) << s(bad) << true << false << s("1") << s("1") << refused.arg(s(bad))
                                         << s("存货编码【QM-001】 ") + refused.arg(s(bad));
    QTest::newRow("shown as kept") << s("+1.50") << true << false << s("1.5") << s("1.5") << changed.arg(s("1.5"))
                                   << changeLogged.arg(s("1.5"));
}

void ScanWindowTest::quantityEdits()
{
    QFETCH(QString, typed);
    QFETCH(bool, answer);
    QFETCH(bool, asked);
    QFETCH(QString, shown);
    QFETCH(QString, staged);
    QFETCH(QString, prompt);
    QFETCH(QString, logged);
    scanAll({s("R10001"), s("QM-001")});
    const QString before = w->station().promptText();
    f->boxes.answer = answer;
    f->player.played.clear();
    editQuantity(0, typed);
    QCOMPARE(f->boxes.messages.size(), asked ? 1 : 0);
    if (asked) {
        const msgbox::Message& m = f->boxes.messages.first();
        QCOMPARE(m.text, s("当前数量【20】 大于系统现存量 【12.5】 是否还要保存？"));
        QCOMPARE(m.caption, s("出库数量超现存量"));
        QVERIFY(m.yesNo);
        QCOMPARE(m.icon, msgbox::Icon::Question);
    }
    QCOMPARE(grid().text(0, 5), shown);
    QCOMPARE(f->scalar(s("select sl from ckmx where hh='1'")), staged);
    QCOMPARE(f->stagedRows(), gridRows());
    if (prompt.isEmpty())
        QCOMPARE(w->station().promptText(), before);
    else
        QCOMPARE(promptLines().first(), prompt);
    // A refused quantity sounds as a failed scan.
    QCOMPARE(f->player.played, prompt.startsWith(s("数量【")) ? QStringList{prompts::kScanFailed} : QStringList());
    QCOMPARE(f->logEntries().join(s(" / ")), logged);
    // The count and total follow the grid.
    QCOMPARE(child<QLabel>(s("标签_合计"))->text(), s("出库明细 1 行\n合计数量 ") + shown);
    QCOMPARE(QApplication::focusWidget(), field("编辑框_条码"));
}

void ScanWindowTest::editingAnOlderLineChecksItsOwnItem()
{
    // M6-25 (stock 67) is the older line, row 2; QM-001 (stock 12.5) is on
    // top. 13 is within M6-25's stock, though over QM-001's.
    scanAll({s("R10001"), s("M6-25"), s("QM-001")});
    QCOMPARE(f->scalar(s("select sum(iQuantity) from CurrentStock where cWhCode='02' and cInvCode='M6-25'")), s("67"));
    f->boxes.answer = false;
    editQuantity(1, s("13"));
    QVERIFY(f->boxes.messages.isEmpty());
    QCOMPARE(f->scalar(s("select sl from ckmx where hh='1'")), s("13"));
    editQuantity(1, s("70"));
    QCOMPARE(f->boxes.messages.size(), 1);
    QCOMPARE(f->boxes.messages.first().text, s("当前数量【70】 大于系统现存量 【67】 是否还要保存？"));
    QCOMPARE(grid().text(1, 5), s("13"));
    QCOMPARE(grid().text(0, 5), s("1"));
    QCOMPARE(f->stagedRows(), gridRows());
}

void ScanWindowTest::quantityThatCannotBeStagedSaysSo()
{
    scanAll({s("R10001"), s("QM-001")});
    // The staged lines can no longer be changed.
    QVERIFY(f->exec({s("drop table ckmx"), s("create view ckmx as select '1' as hh, 1 as sl")}));
    f->player.played.clear();
    editQuantity(0, s("5"));
    // The grid goes back to what the table still holds, and says why.
    QCOMPARE(grid().text(0, 5), s("1"));
    QVERIFY2(promptLines().first().startsWith(s("数量【5】 未能保存到缓存表（"))
                 && promptLines().first().endsWith(s("），行号【1】 的数量恢复为【1】！！")),
             qPrintable(promptLines().first()));
    QCOMPARE(f->player.played, QStringList{prompts::kScanFailed});
    QCOMPARE(f->logEntries().size(), 1);
    QVERIFY(f->logEntries().first().startsWith(s("修改缓存记录失败 ,update ckmx set sl='5' where hh=N'1'\r\n")));
}

void ScanWindowTest::gridRepaintCopiesWhatItDrewBefore()
{
    QVERIFY(f->exec({s("insert into inventory (cInvCode,cInvName,cInvStd,cComUnitCode,cPosition,cInvDefine3,dSDate) "
                       "values ('LONG-1','一个很长很长的存货名称，比列宽长得多，显示时要截断','X','01','B01-1',"
                       "'五金区01架1层','2021-01-01')")}));
    scanAll({s("R10001"), s("QM-001"), s("LONG-1"), s("QD-PC8-01")});
    QTableView* view = detailView();
    view->selectionModel()->select(QItemSelection(grid().index(2, 0), grid().index(2, 10)),
                                   QItemSelectionModel::ClearAndSelect);
    QVERIFY(dynamic_cast<CachedCellDelegate*>(view->itemDelegate()));
    QVERIFY(!view->showGrid());
    // The same delegate, counting the cells it draws anew.
    auto* cached = new CountingCellDelegate(view);
    view->setItemDelegate(cached);
    const auto picture = [view] { return view->viewport()->grab().toImage(); };
    // What the plain view with its own grid lines paints.
    const auto plainPicture = [&] {
        QStyledItemDelegate plain;
        view->setItemDelegate(&plain);
        view->setShowGrid(true);
        const QImage image = picture();
        view->setItemDelegate(cached);
        view->setShowGrid(false);
        return image;
    };

    const QImage first = picture();
    QCOMPARE(first, plainPicture());
    // A repaint of the same rows only copies.
    const int drawn = cached->drawn;
    QCOMPARE(picture(), first);
    QCOMPARE(cached->drawn, drawn);
    // A new line on top draws its own cells; the rows below are copies, and
    // an edited cell shows its new text.
    scan(s("QM-001"));
    w->station().quantityTyped(3, s("7"));
    QCOMPARE(grid().text(3, 5), s("7"));
    const QImage after = picture();
    QVERIFY(cached->drawn > drawn);
    QVERIFY(cached->drawn <= drawn + grid().columnCount() + 1);
    QCOMPARE(after, plainPicture());
    QVERIFY(after != first);
}

void ScanWindowTest::deletionsRenumberAndRewrite_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("first"); // selection / cursor, 0 = the newest line
    QTest::addColumn<int>("last");
    QTest::addColumn<QStringList>("codes"); // left, top first
    QTest::addColumn<int>("renumbered"); // lines whose number changed
    QTest::newRow("current") << s("删除当前行") << 1 << 1 << QStringList({u"QD-PC8-01"_s, u"QM-001"_s, u"QM-001"_s})
                             << 1;
    // The newest line: no number changes.
    QTest::newRow("current, top") << s("删除当前行") << 0 << 0 << QStringList({u"M6-25"_s, u"QM-001"_s, u"QM-001"_s})
                                  << 0;
    QTest::newRow("selected") << s("删除选中行") << 1 << 2 << QStringList({u"QD-PC8-01"_s, u"QM-001"_s}) << 1;
    QTest::newRow("all") << s("删除所有行") << 0 << 0 << QStringList() << 0;
    QTest::newRow("no current line") << s("删除当前行") << -1 << -1
                                     << QStringList({u"QD-PC8-01"_s, u"M6-25"_s, u"QM-001"_s, u"QM-001"_s}) << 0;
}

void ScanWindowTest::deletionsRenumberAndRewrite()
{
    QFETCH(QString, command);
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(QStringList, codes);
    QFETCH(int, renumbered);
    scanAll({s("R10001"), s("QM-001"), s("QM-001"), s("M6-25"), s("QD-PC8-01")});
    const QStringList scanned = column(grid(), 1);
    QTableView* view = detailView();
    if (first >= 0) {
        view->setCurrentIndex(grid().index(first, 1));
        view->selectionModel()->select(QItemSelection(grid().index(first, 0), grid().index(last, 10)),
                                       QItemSelectionModel::ClearAndSelect);
    } else {
        view->setCurrentIndex({});
        view->selectionModel()->clearSelection();
    }
    // The right button opens the menu.
    QMetaObject::invokeMethod(view, "customContextMenuRequested", Q_ARG(QPoint, QPoint(10, 10)));
    auto* menu = child<QMenu>(s("出库明细右键"));
    QTRY_VERIFY(menu->isVisible());
    menu->hide();
    // The station is the active window again once the popup has gone.
    QTRY_COMPARE(QApplication::activeWindow(), w.get());
    view->setFocus();
    const QStringList before = gridRows();
    triggerMenu(command.toUtf8().constData());
    // 删除所有行 asks first, naming the line count (answered Yes here).
    QTRY_VERIFY(!w->station().isAsking());
    QCOMPARE(column(grid(), 1), codes);
    // The lines keep scan order: n…1 from the top, the newest highest.
    QStringList numbers;
    for (int i = int(codes.size()); i >= 1; --i)
        numbers << QString::number(i);
    QCOMPARE(column(grid(), 0), numbers);
    QCOMPARE(f->stagedRows(), gridRows());
    // The lines above a deleted one move down with one statement.
    const QStringList shifts = testGate(f->erp->数据库连接).trace().filter(s("update ckmx set hh="));
    QCOMPARE(shifts.size(), renumbered);
    Q_UNUSED(scanned);
    if (command == s("删除所有行")) {
        QCOMPARE(f->boxes.messages.size(), 1);
        QCOMPARE(f->boxes.messages[0].text, s("确定删除出库明细的全部 4 行吗？删除后不能恢复。"));
        QCOMPARE(f->boxes.messages[0].caption, s("删除所有行"));
        QVERIFY(f->boxes.messages[0].yesNo);
    } else {
        QVERIFY(f->boxes.messages.isEmpty());
    }
    // The log names every deleted line.
    const int deleted = before.size() - codes.size();
    if (deleted == 0) {
        QVERIFY(f->logEntries().isEmpty());
    } else {
        QCOMPARE(f->logEntries().size(), 1);
        const QString entry = f->logEntries().first();
        QVERIFY2(
            entry.startsWith(s("删除出库明细（") + command + s("）") + QString::number(deleted) + s(" 行：行号【")),
            qPrintable(entry));
        QCOMPARE(entry.count(s("存货编码【")), deleted);
    }
    QCOMPARE(child<QLabel>(s("标签_合计"))->text(), s("出库明细 %1 行\n合计数量 %1").arg(codes.size()));
    // The keyboard is back in the scan field (once the popup has given the
    // activation back): the scanner's next code becomes a line, not keys in
    // the grid.
    QCOMPARE(w->focusWidget(), field("编辑框_条码"));
    w->activateWindow();
    QTRY_COMPARE(QApplication::focusWidget(), field("编辑框_条码"));
    QTest::keyClicks(QApplication::focusWidget(), u"M6-25"_s);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(grid().text(0, 1), s("M6-25"));
    QCOMPARE(grid().text(0, 0), QString::number(codes.size() + 1));
    QCOMPARE(f->stagedRows(), gridRows());
}

// A middle line deleted, then a scan: the numbers keep scan order, and so
// does the voucher's irowno.
void ScanWindowTest::numbersKeepScanOrderThroughADeletionAndTheVoucher()
{
    scanAll({s("R10001"), s("QM-001"), s("M6-25"), s("QD-PC8-01"), s("QM-002")});
    detailView()->setCurrentIndex(grid().index(2, 1)); // M6-25, number 2
    triggerMenu("删除当前行");
    scan(s("M6-25"));
    QCOMPARE(column(grid(), 0), QStringList({s("4"), s("3"), s("2"), s("1")}));
    QCOMPARE(column(grid(), 1), QStringList({s("M6-25"), s("QM-002"), s("QD-PC8-01"), s("QM-001")}));
    QCOMPARE(f->stagedRows(), gridRows());
    w->生成材料出库单();
    readSummary();
    w->生成材料出库单();
    QVERIFY2(promptLines().first().startsWith(s("材料出库生成完成")), qPrintable(promptLines().first()));
    QCOMPARE(f->rows(s("select cInvCode, irowno from rdrecords11 where ID=(select max(ID) from rdrecord11) "
                       "order by cast(irowno as integer)")),
             QStringList({s("QM-001|1"), s("QD-PC8-01|2"), s("QM-002|3"), s("M6-25|4")}));
}

void ScanWindowTest::escapeAndControlCharactersInTheScanField()
{
    scan(s("R10001"));
    // Escape in the scan field does not close the station.
    QTest::keyClick(field("编辑框_条码"), Qt::Key_Escape);
    QVERIFY(w->isVisible());
    // A control character inside a code goes into the log visibly.
    scan(s("XF") + QChar(0x1d) + s("SAND"));
    QCOMPARE(f->logEntries(), QStringList{s("未查找到存货编码【XF\\x1dSAND】 的存货档案，请确认条码是否正确！！")});
    QCOMPARE(text("编辑框_条码"), QString());
}

void ScanWindowTest::scanDuringTheOverStockQuestionWaitsForIt_data()
{
    QTest::addColumn<bool>("yes"); // the clerk's click
    QTest::addColumn<QString>("kept"); // QM-001's quantity afterwards
    QTest::newRow("yes") << true << s("20");
    QTest::newRow("no") << false << s("1");
}

void ScanWindowTest::scanDuringTheOverStockQuestionWaitsForIt()
{
    QFETCH(bool, yes);
    QFETCH(QString, kept);
    scanAll({s("R10001"), s("QM-001")});
    // A real box this time: the scanner types into it.
    auto realBoxes = std::make_unique<RealMessageBoxes>();
    bool noIsDefault = false;
    bool openAfterEnter = false;
    QString waiting; // the newest prompt line while the box is open
    connect(w.get(), &ScanWindow::questionShown, this, [&](QMessageBox* box) {
        QTimer::singleShot(0, box, [&, box] {
            noIsDefault = box->defaultButton() == box->button(QMessageBox::No);
            QTest::keyClicks(box, u"M6-25"_s);
            QTest::keyClick(box, Qt::Key_Return);
            openAfterEnter = box->isVisible();
            waiting = promptLines().value(0);
            box->button(yes ? QMessageBox::Yes : QMessageBox::No)->click();
        });
    });
    editQuantity(0, s("20"));
    QTRY_VERIFY(!w->station().isAsking());
    realBoxes.reset();
    QVERIFY(noIsDefault);
    QVERIFY(openAfterEnter); // the scanner's Enter did not answer
    QCOMPARE(waiting, s("1 个条码等待处理"));
    // The scan was kept and handled after the answer.
    QCOMPARE(column(grid(), 1), QStringList({s("M6-25"), s("QM-001")}));
    QCOMPARE(grid().text(1, 5), kept);
    QCOMPARE(f->stagedRows(), gridRows());
    // Back in the window once the box has gone, the keyboard is in the scan field.
    QTRY_COMPARE(QApplication::focusWidget(), field("编辑框_条码"));
}

void ScanWindowTest::restartShowsTheSameLines()
{
    scanAll({s("R10001"), s("SSB001"), s("QM-001"), s("M6-25"), s("QM-001"), s("QD-PC8-01")});
    f->boxes.answer = true;
    editQuantity(2, s("2.5"));
    editQuantity(0, s("40"));
    detailView()->setCurrentIndex(grid().index(1, 1));
    triggerMenu("删除当前行");
    const QStringList shown = gridRows();
    QCOMPARE(shown.size(), 3);
    w.reset();
    open();
    QCOMPARE(gridRows(), shown);
    // The collector is gone with the window: the next material asks again.
    QCOMPARE(text("编辑框_领料人"), QString());
    scan(s("QM-001"));
    QCOMPARE(promptLines().first(), s("请先刷人员条码！！"));
}

// A line whose insert failed (another program holds the account set's
// write lock) stays in the grid; a deletion that fails then shows the
// table's lines and that line, says so, and the next write that succeeds
// stages it in its place.
void ScanWindowTest::unsavedLineSurvivesAFailedDeleteAndIsSavedLater()
{
    ErpConnection::setEmbeddedBusyTimeout(300);
    start(Path::Embedded);
    ErpConnection::setEmbeddedBusyTimeout(ErpConnection::kEmbeddedBusyTimeoutMilliseconds);
    scanAll({s("R10001"), s("QM-001"), s("M6-25")});

    ErpConnection other(s("other program"));
    QVERIFY(other.open(ErpConnection::kEmbeddedPrefix + f->erpFolder(), QString(), QString(), s("UFDATA_001_2021")));
    // It holds the account set's write lock.
    QVERIFY(other.beginTransaction());
    scan(s("QD-PC8-01"));
    QCOMPARE(column(grid(), 1), QStringList({u"QD-PC8-01"_s, u"M6-25"_s, u"QM-001"_s}));
    QCOMPARE(promptLines().first(),
             s("存货编码【QD-PC8-01】 已加入出库明细，但未能保存到缓存表（另一台电脑正在写入，请稍后重试），"
               "下次写入缓存表成功时补存，在此之前程序重启后不会恢复！！"));
    const QStringList shown = gridRows();

    // 删除当前行 on the bottom line fails as well.
    detailView()->setCurrentIndex(grid().index(2, 1));
    triggerMenu("删除当前行");
    QCOMPARE(gridRows(), shown);
    QCOMPARE(promptLines().first(),
             s("删除未能保存到缓存表（无法开始事务：另一台电脑正在写入，请稍后重试），出库明细已恢复为缓存表中的 2 行，"
               "另有未能保存到缓存表的 1 行仍保留在出库明细中，下次写入缓存表成功时补存！！"));
    QCOMPARE(f->player.played.last(), prompts::kScanFailed);
    QCOMPARE(QApplication::focusWidget(), field("编辑框_条码"));
    QVERIFY(other.rollbackTransaction());
    other.close();

    // The next scan is staged, and the line with it, in the grid's order.
    scan(s("M6-25"));
    QCOMPARE(promptLines().mid(0, 2),
             QStringList({s("之前未能保存的 1 行出库明细已保存到缓存表！！"), s("存货编码【M6-25】 添加成功！！")}));
    QCOMPARE(f->stagedRows(), gridRows());
    const QStringList all = gridRows();
    w.reset();
    open();
    QCOMPARE(gridRows(), all);
}

void ScanWindowTest::searchListsMatchingItems()
{
    auto* keyword = field("编辑框_查询库存关键字");
    QTest::mouseClick(keyword, Qt::LeftButton);
    type(keyword, s("螺栓 M8"));
    QTest::keyClick(keyword, Qt::Key_Return);
    searched();
    // The list stays in view while the keyboard is back in the scan field.
    QCOMPARE(child<QTabWidget>(s("选择夹1"))->currentIndex(), 1);
    QCOMPARE(QApplication::focusWidget(), field("编辑框_条码"));
    StockModel& stock = stockGrid();
    const QStringList expected =
        f->rows(s("select cInvCode from inventory where cInvCode||cInvName||ifnull(cInvStd,'') "
                  "like '%螺栓%M8%'"));
    QVERIFY(expected.size() > 3);
    QCOMPARE(column(stock, 1), expected);
    QStringList numbers;
    for (int i = 1; i <= expected.size(); ++i)
        numbers << QString::number(i);
    QCOMPARE(column(stock, 0), numbers);
    RecordSet records = f->erp->cursor();
    for (int r = 0; r < stock.rowCount(); ++r) {
        QVERIFY(stock.text(r, 2).contains(s("螺栓")));
        QCOMPARE(stock.text(r, 5), masterdata::stockOnHand(records, s("02"), stock.text(r, 1)));
    }
    auto* progress = child<QProgressBar>(s("进度条_查询进度"));
    QCOMPARE(progress->maximum(), expected.size());
    QCOMPARE(progress->value(), expected.size());
    // End-dated items are listed too; the button searches as Enter does.
    keyword->setText(s("旧型号"));
    QTest::mouseClick(child(s("按钮_查询")), Qt::LeftButton);
    searched();
    QCOMPARE(column(stock, 1), QStringList{s("OLD-6201")});
    QCOMPARE(stockRow(0).mid(2),
             QStringList({s("旧型号轴承"), s("6201"), s("个"), s("0"), s("B04-3"),
                          f->scalar(s("select cInvDefine3 from inventory where cInvCode='OLD-6201'"))}));
    // A quote in the keyword is part of the word searched for.
    keyword->setText(s("3' 液压"));
    QTest::mouseClick(child(s("按钮_查询")), Qt::LeftButton);
    searched();
    QCOMPARE(column(stock, 1), QStringList{s("RG-3FT")});
    QVERIFY(f->logEntries().isEmpty());
}

void ScanWindowTest::shortKeywordsDoNothing()
{
    auto* keyword = field("编辑框_查询库存关键字");
    QTest::mouseClick(keyword, Qt::LeftButton);
    type(keyword, s("螺栓 M8"));
    QTest::keyClick(keyword, Qt::Key_Return);
    searched();
    const int listed = stockGrid().rowCount();
    QVERIFY(listed > 0);
    testGate(f->erp->数据库连接).clearTrace();
    const QString tooShort = s("查询关键字【%1】 太短：请至少输入3个字母或数字，或2个汉字");
    for (const QString& k : {s("ab"), s("螺"), s(" a"), QString()}) {
        keyword->setText(k);
        QTest::keyClick(keyword, Qt::Key_Return);
        searched();
        QCOMPARE(promptLines().first(), tooShort.arg(k));
        keyword->setText(k);
        QTest::mouseClick(child(s("按钮_查询")), Qt::LeftButton);
        searched();
        QCOMPARE(promptLines().first(), tooShort.arg(k));
    }
    QVERIFY(testGate(f->erp->数据库连接).trace().isEmpty());
    QCOMPARE(stockGrid().rowCount(), listed);
    // After Enter on a short keyword the clerk goes on typing it.
    QTest::mouseClick(keyword, Qt::LeftButton);
    type(keyword, s("轴"));
    QTest::keyClick(keyword, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), keyword);
    type(keyword, s("承"));
    QTest::keyClick(keyword, Qt::Key_Return);
    searched();
    QVERIFY(stockGrid().text(0, 2).contains(s("轴承")));
    // Three ASCII characters or two Chinese ones are enough.
    QVERIFY(ScanStation::keywordLongEnough(s("abc")));
    QVERIFY(ScanStation::keywordLongEnough(s("螺栓")));
}

void ScanWindowTest::secondSearchReplacesTheFirst()
{
    auto* keyword = field("编辑框_查询库存关键字");
    keyword->setText(s("螺栓"));
    QTest::mouseClick(child(s("按钮_查询")), Qt::LeftButton);
    searched();
    StockModel& stock = stockGrid();
    QVERIFY(stock.rowCount() > 9);
    keyword->setText(s("轴承"));
    QTest::mouseClick(child(s("按钮_查询")), Qt::LeftButton);
    searched();
    QVERIFY(stock.rowCount() > 1);
    QCOMPARE(stock.text(0, 0), s("1"));
    for (int r = 0; r < stock.rowCount(); ++r)
        QVERIFY2(stock.text(r, 2).contains(s("轴承")), qPrintable(stock.text(r, 2)));
    // A keyword without match leaves the grid empty and says so.
    keyword->setText(s("没有这种东西"));
    QTest::mouseClick(child(s("按钮_查询")), Qt::LeftButton);
    searched();
    QCOMPARE(stock.rowCount(), 0);
    QCOMPARE(promptLines(), QStringList{s("没有查到与关键字【没有这种东西】 相关的存货")});
}

void ScanWindowTest::scanDuringALongSearchWaitsForIt()
{
    constexpr int kItems = 3000;
    addItems(kItems, s("批量物料"));
    scan(s("R10001"));
    f->player.played.clear();
    auto* keyword = field("编辑框_查询库存关键字");
    keyword->setText(s("批量物料"));
    QTest::mouseClick(child(s("按钮_查询")), Qt::LeftButton);
    // While the search is filling its grid, the scanner sends a material
    // and the clerk tries the voucher button and a second search. The
    // keyboard is back in the scan field.
    QVERIFY(w->station().isBusy());
    QVERIFY(!child(s("按钮_生成材料出库单"))->isEnabled() && !child(s("按钮_查询"))->isEnabled());
    QCOMPARE(QApplication::focusWidget(), field("编辑框_条码"));
    scan(s("QM-001"));
    QCOMPARE(promptLines().first(), s("1 个条码等待处理"));
    QCOMPARE(grid().rowCount(), 0); // kept, not handled yet
    QVERIFY(!w->station().search(s("螺栓")));
    w->生成材料出库单();
    searched();
    QVERIFY(child(s("按钮_查询"))->isEnabled());
    StockModel& stock = stockGrid();
    QCOMPARE(stock.rowCount(), kItems);
    for (int r = 0; r < stock.rowCount(); ++r) {
        QCOMPARE(stock.text(r, 0), QString::number(r + 1));
        QCOMPARE(stock.text(r, 1), QStringLiteral("BULK-%1").arg(r + 1, 5, 10, QLatin1Char('0')));
        QCOMPARE(stock.text(r, 5), QString::number((r + 1) % 50));
    }
    // The scan was handled after the search, not lost.
    QCOMPARE(column(grid(), 1), QStringList{s("QM-001")});
    QCOMPARE(f->stagedRows(), gridRows());
    QCOMPARE(f->player.played, QStringList{prompts::kScanSucceeded});
    QCOMPARE(promptLines().mid(0, 4),
             QStringList({s("存货编码【QM-001】 添加成功！！"), s("正在查询库存，请在查询结束后再生成材料出库单！！"),
                          s("正在查询库存，请在查询结束后再查询！！"), s("1 个条码等待处理")}));
}

void ScanWindowTest::badInputBreaksNothing_data()
{
    QTest::addColumn<QString>("typed"); // without the final Enter
    QTest::addColumn<QStringList>("added"); // codes of new lines, top first
    QTest::newRow("10,000 characters") << QString(10000, u'A') << QStringList();
    QTest::newRow("quote") << s("QM-001'") << QStringList();
    QTest::newRow("statement end") << s("QM-001';delete from ckmx;--") << QStringList();
    QTest::newRow("comment") << s("QM--001") << QStringList();
    QTest::newRow("percent inside") << s("Q%") << QStringList();
    QTest::newRow("brackets") << s("[QM-001]") << QStringList();
    QTest::newRow("emoji") << s("QM-001😀") << QStringList();
    QTest::newRow("CR inside") << s("M6-25\rQM-001") << QStringList({s("QM-001"), s("M6-25")});
    QTest::newRow("Tab ends the scan") << s("QM-001\t") << QStringList{s("QM-001")};
    QTest::newRow("CR LF ends the scan") << s("QM-001\r\n") << QStringList{s("QM-001")};
}

void ScanWindowTest::badInputBreaksNothing()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, added);
    scanAll({s("R10001"), s("M6-25")});
    auto* e = field("编辑框_条码");
    type(e, typed);
    if (!typed.endsWith(u'\t') && !typed.endsWith(u'\n'))
        QTest::keyClick(e, Qt::Key_Return);
    QCOMPARE(column(grid(), 1), added + QStringList{s("M6-25")});
    QCOMPARE(f->stagedRows(), gridRows());
    QCOMPARE(QApplication::focusWidget(), e);
    QCOMPARE(e->text(), QString());
    // Refused codes are refused as unknown items, never as broken statements.
    for (const QString& entry : f->logEntries())
        QVERIFY2(entry.startsWith(s("未查找到存货编码【")), qPrintable(entry.left(200)));
    QCOMPARE(f->logEntries().size(), added.isEmpty() ? 1 : 0);
    QCOMPARE(f->scalar(s("select count(*) from inventory")).toInt() > 300, true);
}

void ScanWindowTest::scanSequenceOverOdbc()
{
    start(Path::Odbc);
    QVERIFY(f->erp->数据库连接.isSqlite());
    QVERIFY(!f->erp->数据库连接.isEmbedded());
    scanAll({s("R10001"), s("SSB001"), s("QM-001"), s("M6-25")});
    QCOMPARE(text("编辑框_现存量"), s("67"));
    scanAll({s("QM-002")});
    QCOMPARE(text("编辑框_现存量"), s("0"));
    // A refused material leaves the item panel empty: it shows what the
    // last scan staged.
    scanAll({s("XF-SAND")});
    QCOMPARE(text("编辑框_现存量"), QString());
    QCOMPARE(text("编辑框_存货编码"), QString());
    QCOMPARE(column(grid(), 1), QStringList({u"QM-002"_s, u"M6-25"_s, u"QM-001"_s}));
    QCOMPARE(column(grid(), 9), QStringList({u"SB001"_s, u"SB001"_s, u"SB001"_s}));
    QVERIFY(promptLines().contains(s("存货编码【QM-002】 已添加，但出库仓库【02|五金仓】 中没有现存量！！")));
    QCOMPARE(f->stagedRows(), gridRows());
    QCOMPARE(f->player.played.last(), prompts::kScanFailed);
    f->boxes.answer = true;
    editQuantity(2, s("20"));
    QCOMPARE(f->scalar(s("select sl from ckmx where hh='1'")), s("20"));
    w.reset();
    open();
    QCOMPARE(f->stagedRows(), gridRows());
}

void ScanWindowTest::nothingIsCutOff_data()
{
    // The room a window has on the clerks' screens once a window manager
    // has taken its title bar and frame (and a task bar its strip).
    QTest::addColumn<QSize>("room");
    QTest::newRow("1280x720") << QSize(1270, 645);
    QTest::newRow("1366x768") << QSize(1356, 693);
    QTest::newRow("1600x900") << QSize(1590, 825);
    QTest::newRow("1920x1080") << QSize(1910, 1005);
    // A 1920×1080 screen at 125 % scaling is 1536×864 of the program's
    // pixels (at 150 %, or 1600×900 at 125 %, it is 1280×720, above).
    QTest::newRow("1920x1080 at 125%") << QSize(1526, 789);
}

void ScanWindowTest::nothingIsCutOff()
{
#ifdef Q_OS_WIN
    // The Windows build under Wine lays the station out in Wine's fallback
    // fonts, whose texts are wider than the CJK face the program asks for:
    // there the grid's columns need 1067 px where 980 are free at 1280x720.
    // Until the Windows build brings the face it lays out for, this is
    // measured on Linux only (an open finding, not a pass).
    QSKIP("the Windows build's fonts under Wine are wider than the face the station is laid out for");
#endif
    QFETCH(QSize, room);
    QVERIFY2(w->minimumSizeHint().width() <= room.width() && w->minimumSizeHint().height() <= room.height(),
             qPrintable(QStringLiteral("%1x%2").arg(w->minimumSizeHint().width()).arg(w->minimumSizeHint().height())));
    // A device with a name of 12 characters, and QM-005's model
    // "RVV 3*1.5mm²".
    QVERIFY(f->exec({s("insert into U8CUSTDEF_0001_E001 (ID, cNo, cCardName, cx) values (24, 'CNC-12B', "
                       "'数控激光切割机床十二号机', '机加线')")}));
    scanAll({s("R10001"), s("SCNC-12B"), s("QM-001"), s("M6-25"), s("QD-PC8-01"), s("DX-RVV-01")});
    resizeTo(room);
    // Every control lies whole inside the window and is big enough to use.
    for (QWidget* c : w->findChildren<QWidget*>()) {
        const QString name = c->objectName();
        if (name.isEmpty() || name.at(0).unicode() < 128 || !c->isVisible())
            continue;
        const QRect at(c->mapTo(w.get(), QPoint()), c->size());
        QVERIFY2(w->rect().contains(at), qPrintable(name));
        QVERIFY2(c->width() >= 20 && c->height() >= 10, qPrintable(name));
    }
    // The grid shows every column without scrolling sideways, and its
    // newest lines.
    QTableView* view = detailView();
    int columns = 0;
    for (int c = 0; c < detailcolumn::Count; ++c)
        columns += view->columnWidth(c);
    QVERIFY2(columns <= view->viewport()->width(),
             qPrintable(QStringLiteral("%1 > %2").arg(columns).arg(view->viewport()->width())));
    QVERIFY(view->viewport()->height() >= 4 * view->verticalHeader()->defaultSectionSize());
    QVERIFY(view->visualRect(grid().index(0, 1)).isValid());
    // Every caption whole, and every code, number and time whole in its
    // column, measured as Qt measures what a cell needs.
    QHeaderView* header = view->horizontalHeader();
    QStyleOptionViewItem option;
    option.initFrom(view);
    option.widget = view;
    option.font = view->font();
    for (int c = 0; c < detailcolumn::Count; ++c) {
        const QString caption = StationLineModel::kCaptions[c];
        QVERIFY2(header->sectionSizeHint(c) <= view->columnWidth(c),
                 qPrintable(caption + s(": %1 > %2").arg(header->sectionSizeHint(c)).arg(view->columnWidth(c))));
        if (!StationLineModel::isWhole(c))
            continue;
        for (int r = 0; r < grid().rowCount(); ++r) {
            const QModelIndex cell = grid().index(r, c);
            const int needed = view->itemDelegate()->sizeHint(option, cell).width();
            QVERIFY2(
                needed <= view->columnWidth(c),
                qPrintable(caption + u' ' + grid().text(r, c) + s(": %1 > %2").arg(needed).arg(view->columnWidth(c))));
        }
    }
    QCOMPARE(grid().text(0, detailcolumn::InventoryCode), s("QD-PC8-01"));
    QCOMPARE(grid().text(0, detailcolumn::Time), kTime.mid(5, 11)); // "03-04 08:05"
    // Every label and every panel's caption whole: wide and high enough
    // for its text, the caption inside its panel.
    for (QLabel* label : w->findChildren<QLabel*>()) {
        if (!label->isVisible() || label->text().isEmpty() || label->wordWrap())
            continue;
        const QFontMetrics metrics(label->font());
        const QRect inside = label->contentsRect();
        QVERIFY2(metrics.horizontalAdvance(label->text()) <= inside.width() && metrics.height() <= inside.height(),
                 qPrintable(label->objectName()
                            + s(": %1x%2 in %3x%4")
                                  .arg(metrics.horizontalAdvance(label->text()))
                                  .arg(metrics.height())
                                  .arg(inside.width())
                                  .arg(inside.height())));
    }
    for (QGroupBox* box : w->findChildren<QGroupBox*>()) {
        if (box->title().isEmpty())
            continue;
        QStyleOptionGroupBox frame;
        frame.initFrom(box);
        frame.text = box->title();
        frame.lineWidth = 1;
        frame.textAlignment = box->alignment();
        frame.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        const QRect title = box->style()->subControlRect(QStyle::CC_GroupBox, &frame, QStyle::SC_GroupBoxLabel, box);
        const QFontMetrics metrics(box->font());
        QVERIFY2(title.top() >= 0 && title.left() >= 0 && title.width() >= metrics.horizontalAdvance(box->title())
                     && title.height() >= metrics.height() && box->rect().contains(title),
                 qPrintable(box->objectName()
                            + s(": title at %1,%2 %3x%4")
                                  .arg(title.left())
                                  .arg(title.top())
                                  .arg(title.width())
                                  .arg(title.height())));
        // Nothing inside covers it.
        for (QWidget* inside : box->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (inside->isVisible())
                QVERIFY2(!inside->geometry().intersects(title),
                         qPrintable(box->objectName() + s(" title covered by ") + inside->objectName()));
        }
    }
    // The refusal on top of 信息 is read whole: wrapped, nothing to its right.
    auto* info = child<QPlainTextEdit>(s("编辑框_提示"));
    QCOMPARE(info->horizontalScrollBar()->maximum(), 0);
    const QTextBlock newest = info->document()->firstBlock();
    QVERIFY(newest.text().startsWith(s("存货编码【DX-RVV-01】 的默认货位【C02-2】 属于仓库【03|辅料仓】")));
    QVERIFY(info->document()->documentLayout()->blockBoundingRect(newest).height() <= info->viewport()->height());
    QCOMPARE(newest.begin().fragment().charFormat().foreground().color(), QColor(Qt::red));
    QVERIFY(field("编辑框_条码")->property("refused").toBool());
    // The success below it (QD-PC8-01 added) is not red.
    const QTextBlock success = newest.next();
    QVERIFY(success.text().contains(s("添加成功")));
    QVERIFY(success.begin().fragment().charFormat().foreground().color() != QColor(Qt::red));

    // The panels show their codes and names whole; and so does the grid
    // the model of the newest line, where there is room.
    scan(s("QM-005"));
    QCOMPARE(text("编辑框_规格型号"), s("RVV 3*1.5mm²"));
    QCOMPARE(grid().text(0, detailcolumn::Model), s("RVV 3*1.5mm²"));
    const int model = view->itemDelegate()->sizeHint(option, grid().index(0, detailcolumn::Model)).width();
    QVERIFY2(model <= view->columnWidth(detailcolumn::Model),
             qPrintable(s("%1 > %2").arg(model).arg(view->columnWidth(detailcolumn::Model))));
    for (const char* name : {"编辑框_存货编码", "编辑框_规格型号", "编辑框_设备", "编辑框_领料人", "编辑框_出库仓库",
                             "编辑框_经手人", "编辑框_出库类别"}) {
        QLineEdit* e = field(name);
        const int needed = e->fontMetrics().horizontalAdvance(e->text()) + 6;
        QVERIFY2(needed <= e->width() && !e->text().contains(QChar(0x2026)),
                 qPrintable(s(name) + u' ' + e->text() + s(": %1 > %2").arg(needed).arg(e->width())));
    }
    QCOMPARE(text("编辑框_设备"), s("CNC-12B"));
    // A name longer than its box shows its start, cut with "…" at the end,
    // and stands whole in the tooltip.
    QLineEdit* deviceName = field("编辑框_设备名称");
    const QString name = s("数控激光切割机床十二号机");
    const int needed = deviceName->fontMetrics().horizontalAdvance(deviceName->text()) + 6;
    QVERIFY2(needed <= deviceName->width(), qPrintable(deviceName->text()));
    if (deviceName->text() != name) {
        QVERIFY2(deviceName->text().endsWith(QChar(0x2026)) && name.startsWith(deviceName->text().chopped(1))
                     && deviceName->text().size() > 2,
                 qPrintable(deviceName->text()));
        QCOMPARE(deviceName->toolTip(), name);
    }

    // With QUILLMARK_SHOT_DIR set (run under Xvfb), the window at this size.
    const QString shots = qEnvironmentVariable("QUILLMARK_SHOT_DIR");
    if (!shots.isEmpty())
        w->grab().save(shots + s("/station-%1x%2.png").arg(room.width()).arg(room.height()));
}

void ScanWindowTest::voucherButtonsWriteAndUpdateCounters()
{
    scanAll({s("R10001"), s("QM-001"), s("M6-25")});
    editQuantity(0, s("3"));
    const QStringList lines = gridRows();
    const QStringList history = promptLines();
    f->player.played.clear();
    const int logged = f->logEntries().size();
    auto* generate = child<QPushButton>(s("按钮_生成材料出库单"));

    // The first press shows what would be written, in the window.
    QTest::mouseClick(generate, Qt::LeftButton);
    const QStringList preview{
        s("即将生成材料出库单：出库明细 2 行，领料人 1 位（王洋国），合计数量 4"),
        s("再按一次“生成材料出库单”、按F12或扫描 #QM-WRITE 即写入；扫描 #QM-CANCEL 或修改出库明细则取消")};
    QCOMPARE(promptLines(), preview + history);
    QCOMPARE(generate->text(), s("确认生成材料出库单"));
    QCOMPARE(f->scalar(s("select count(*) from rdrecord11 where cCode='CLCK260304080509'")), s("0"));
    QCOMPARE(f->stagedRows().size(), 2);
    QVERIFY(f->boxes.messages.isEmpty());
    QCOMPARE(QApplication::focusWidget(), field("编辑框_条码"));

    // A second press at once (a double click) does not confirm: the
    // summary has to be seen.
    QTest::mouseClick(generate, Qt::LeftButton);
    const QString tooSoon = s("请先看清上面的汇总，再按一次确认（汇总显示1秒后确认才有效）。");
    QCOMPARE(promptLines(), QStringList{tooSoon} + preview + history);
    QCOMPARE(f->scalar(s("select count(*) from rdrecord11 where cCode='CLCK260304080509'")), s("0"));

    // The second writes; the voucher number goes on top of the history.
    readSummary();
    f->player.played.clear();
    QTest::mouseClick(generate, Qt::LeftButton);
    const QString done = s("材料出库生成完成，材料出库单号：CLCK260304080509 请仓管到U8材料出库单进行审核！！");
    QCOMPARE(promptLines(), (QStringList{done, tooSoon} + preview + history));
    QCOMPARE(child<QPlainTextEdit>(s("编辑框_提示"))->toPlainText().split(u'\n').first(), done);
    QCOMPARE(f->player.played, QStringList{prompts::kVoucherGenerated});
    QCOMPARE(grid().rowCount(), 0);
    QVERIFY(f->stagedRows().isEmpty());
    QCOMPARE(text("编辑框_条码"), QString());
    QCOMPARE(generate->text(), s("生成材料出库单"));
    QCOMPARE(child<QLabel>(s("标签_合计"))->text(), s("出库明细 0 行\n合计数量 0"));
    QVERIFY(f->boxes.messages.isEmpty());
    QCOMPARE(f->logEntries().mid(logged),
             QStringList{s("生成材料出库单【CLCK260304080509】：出库明细 2 行，合计数量 4，领料人 王洋国")});
    // The lines went into the ERP in grid order, newest first, each with
    // its quantity in the line and in its bin-position row.
    const QString id = f->scalar(s("select ID from rdrecord11 where cCode='CLCK260304080509'"));
    QVERIFY(!id.isEmpty());
    QCOMPARE(f->rows(s("select s.cInvCode, s.iQuantity, s.irowno, p.iQuantity from rdrecords11 s join InvPosition p "
                       "on p.RdsID=s.AutoID where s.ID=")
                     + id + s(" order by s.AutoID")),
             QStringList({s("M6-25|3|2|3"), s("QM-001|1|1|1")}));
    QCOMPARE(lines.size(), 2);

    // A click queued while the voucher was written finds the button
    // disabled; once enabled again, an empty grid is only reported, at
    // the first press.
    QVERIFY(!generate->isEnabled());
    QTRY_VERIFY(generate->isEnabled());
    QTest::mouseClick(generate, Qt::LeftButton);
    QCOMPARE(promptLines().first(), s("没有明细材料需要生成材料出库单！"));
    QCOMPARE(promptLines().at(1), done);
    QCOMPARE(f->scalar(s("select count(*) from rdrecord11 where cCode='CLCK260304080509'")), s("1"));

    // The voucher ended the issue: the next worker starts with his badge.
    // The next scan's message goes in front of what the field shows now.
    QCOMPARE(text("编辑框_领料人"), QString());
    scan(s("QM-001"));
    QCOMPARE(promptLines().mid(0, 3),
             QStringList({s("请先刷人员条码！！"), s("没有明细材料需要生成材料出库单！"), done}));
    QCOMPARE(child<QPlainTextEdit>(s("编辑框_提示"))->toPlainText(),
             w->station().promptText().replace(s("\r\n"), s("\n")));

    QTest::mouseClick(child<QPushButton>(s("按钮_更新最大单据号")), Qt::LeftButton);
    QCOMPARE(f->boxes.messages.size(), 1);
    QCOMPARE(f->boxes.messages[0].text, s("更新成功！"));
    QCOMPARE(f->boxes.messages[0].icon, msgbox::Icon::Information);
    QCOMPARE(QApplication::focusWidget(), field("编辑框_条码"));
}

// A saved header the ERP does not know (or knows under another name) is
// red with the reason as tooltip, and the voucher is refused before any
// statement is sent; the staged lines stay.
void ScanWindowTest::headerThatDoesNotCheckOutIsRedAndRefused_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("why");
    QTest::addRow("unknown warehouse") << s("仓库") << s("99|无此仓") << s("编辑框_出库仓库")
                                       << s("出库仓库【99|无此仓】在ERP中不存在");
    QTest::addRow("warehouse without name")
        << s("仓库") << s("02|") << s("编辑框_出库仓库") << s("出库仓库【02|】没有名称");
    QTest::addRow("renamed warehouse") << s("仓库") << s("02|五金库") << s("编辑框_出库仓库")
                                       << s("出库仓库【02|五金库】的名称与ERP不符，ERP中为【02|五金仓】");
    QTest::addRow("unknown person") << s("经手人") << s("9999|无此人") << s("编辑框_经手人")
                                    << s("经手人【9999|无此人】在ERP中不存在");
    QTest::addRow("person without name") << s("经手人") << s("0001|") << s("编辑框_经手人")
                                         << s("经手人【0001|】没有名称");
    QTest::addRow("unknown category") << s("出库类别") << s("999|无") << s("编辑框_出库类别")
                                      << s("出库类别【999|无】在ERP中不存在");
    QTest::addRow("category without name")
        << s("出库类别") << s("202|") << s("编辑框_出库类别") << s("出库类别【202|】没有名称");
}

void ScanWindowTest::headerThatDoesNotCheckOutIsRedAndRefused()
{
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QString, box);
    QFETCH(QString, why);
    for (const char* name : {"编辑框_出库仓库", "编辑框_经手人", "编辑框_出库类别"}) {
        QVERIFY(!field(name)->property("faulty").toBool());
        QCOMPARE(field(name)->toolTip(), QString());
    }
    w.reset();
    testsettings::writeKey(s("材料出库单表头"), key, value);
    open();
    for (const char* name : {"编辑框_出库仓库", "编辑框_经手人", "编辑框_出库类别"}) {
        const bool faulty = box == s(name);
        QCOMPARE(field(name)->property("faulty").toBool(), faulty);
        QCOMPARE(field(name)->toolTip(), faulty ? why : QString());
    }
    QCOMPARE(child<QLineEdit>(box)->text(), value);

    if (key == s("仓库") && !value.startsWith(s("02|"))) {
        // No item's bin is in a warehouse the ERP does not have: the line
        // comes from an earlier shift.
        w.reset();
        QVERIFY(f->exec(
            {s("insert into ckmx (hh,chbm,chmc,ggxh,dw,sl,hwbm,llr,llbm,sb,sj) values "
               "('1','QM-001','扫码演示物料','DEMO-1','个',1,'B01-1','王洋国','生产课','','2026-03-01 07:00:01')")}));
        open();
    } else {
        scanAll({s("R10001"), s("QM-001")});
    }
    const QStringList staged = f->stagedRows();
    QCOMPARE(staged.size(), 1);
    const QStringList before = promptLines();
    f->player.played.clear();
    testGate(f->erp->数据库连接).clearTrace();
    QTest::mouseClick(child<QPushButton>(s("按钮_生成材料出库单")), Qt::LeftButton);
    QVERIFY(testGate(f->erp->数据库连接).trace().isEmpty());
    const QString refusal = s("材料出库单表头有误：") + why + s("，材料出库单未生成！");
    QCOMPARE(promptLines(), QStringList{refusal} + before);
    QCOMPARE(f->player.played, QStringList{prompts::kScanFailed});
    QCOMPARE(f->logEntries().last(), refusal);
    QCOMPARE(f->stagedRows(), staged);
    QCOMPARE(grid().rowCount(), 1);

    // With QUILLMARK_SHOT_DIR set (run under Xvfb), the refused voucher.
    const QString shots = qEnvironmentVariable("QUILLMARK_SHOT_DIR");
    if (!shots.isEmpty() && key == s("经手人") && value.contains(s("无此人"))) {
        QTest::qWait(500);
        w->grab().save(shots + s("/station-header-refused.png"));
    }
}

// A voucher that fails keeps the system's message on the first line, says
// why on the second, and keeps the prompt history below them.
void ScanWindowTest::voucherFailureNamesItsCauseAndKeepsTheHistory_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("cause");
    QTest::addColumn<QString>("first"); // the line above the cause: who acts
    const QString developer = s("材料出库生单失败，请联系系统开发人员！");
    QTest::addRow("another station writes") << s("lock") << s("另一台电脑正在写入，请稍后重试") << developer;
    QTest::addRow("disk full") << s("full") << s("数据库磁盘已满")
                               << s("材料出库生单失败，请联系IT人员，由数据库管理员扩容数据库磁盘或截断日志！");
    QTest::addRow("read-only") << s("readonly") << s("数据库只读，无法写入")
                               << s("材料出库生单失败，请联系IT人员，由数据库管理员把账套数据库恢复为可写！");
    QTest::addRow("connection closed") << s("closed") << s("与ERP的连接已断开") << developer;
    QTest::addRow("anything else") << s("other") << s("数据库执行出错，原因已写入日志") << developer;
}

void ScanWindowTest::voucherFailureNamesItsCauseAndKeepsTheHistory()
{
    QFETCH(QString, how);
    QFETCH(QString, cause);
    QFETCH(QString, first);
    // A warning in the history that must survive the failure.
    scanAll({s("R10001"), s("QM-003"), s("QM-001"), s("M6-25")});
    const QStringList history = promptLines();
    QVERIFY(history.contains(s("未查找到存货编码【QM-003】 的货位编码 请查询存货档案是否有设备默认货位！！")));
    const QStringList staged = f->stagedRows();

    ErpConnection& connection = f->erp->数据库连接;
    ErpConnection other(s("other station"));
    bool holding = false;
    QString failing;
    if (how == s("lock")) {
        // A second real connection holds the account set's write lock.
        QVERIFY(
            other.open(ErpConnection::kEmbeddedPrefix + f->erpFolder(), QString(), QString(), s("UFDATA_001_2021")));
        QVERIFY(other.beginTransaction());
        holding = true;
    } else {
        if (how == s("full"))
            testGate(connection).setSeamError(s("database or disk is full"));
        else if (how == s("readonly"))
            testGate(connection).setSeamError(s("attempt to write a readonly database"));
        else if (how == s("other"))
            testGate(connection).setSeamError(s("NOT NULL constraint failed: rdrecords11.cPosition"));
        testGate(connection).setStatementSeam([&](int, const QString& sql) {
            if (!sql.startsWith(s("INSERT INTO rdrecords11")))
                return true;
            failing = sql;
            if (how == s("closed"))
                connection.close();
            return false;
        });
    }
    QTest::mouseClick(child<QPushButton>(s("按钮_生成材料出库单")), Qt::LeftButton);
    const QStringList preview = promptLines().mid(0, 2);
    readSummary();
    QTest::mouseClick(child<QPushButton>(s("按钮_生成材料出库单")), Qt::LeftButton);
    testGate(connection).setStatementSeam({});
    testGate(connection).setSeamError({});
    if (holding)
        QVERIFY(other.rollbackTransaction());

    QCOMPARE(promptLines(), QStringList({first, cause}) + preview + history);
    QCOMPARE(child<QPlainTextEdit>(s("编辑框_提示"))->toPlainText().split(u'\n').mid(0, 2),
             QStringList({first, cause}));
    QCOMPARE(f->stagedRows(), staged);
    QCOMPARE(grid().rowCount(), 2);
    // The log keeps the failing statement and the driver's own text.
    const QString entry = f->logEntries().value(f->logEntries().size() - 1);
    if (failing.isEmpty()) {
        QVERIFY2(entry.startsWith(s("开始材料出库单事务失败  BEGIN TRANSACTION")), qPrintable(entry));
        QVERIFY2(entry.contains(s("locked")), qPrintable(entry));
    } else {
        QVERIFY2(entry.startsWith(s("插入扫描数据失败  ") + failing + s("\r\n")), qPrintable(entry));
        if (how != s("closed"))
            QVERIFY2(entry.endsWith(how == s("full") ? s("database or disk is full")
                                        : how == s("readonly")
                                        ? s("attempt to write a readonly database")
                                        : s("NOT NULL constraint failed: rdrecords11.cPosition")),
                     qPrintable(entry));
    }
}

// The ERP did not answer the header check at opening: the header is not
// called wrong, and the click checks it before writing.
void ScanWindowTest::headerNotCheckedAtOpeningIsCheckedAtTheClick()
{
    w.reset();
    ErpConnection& connection = f->erp->数据库连接;
    testGate(connection).setStatementSeam([](int, const QString& sql) { return !sql.startsWith(s("select cwhcode")); });
    open();
    QVERIFY(!field("编辑框_出库仓库")->property("faulty").toBool());
    QCOMPARE(f->logEntries().value(0),
             s("核对材料出库单表头失败  select cwhcode,cwhname  from Warehouse  order by cwhcode"));
    scanAll({s("R10001"), s("QM-001")});
    QTest::mouseClick(child<QPushButton>(s("按钮_生成材料出库单")), Qt::LeftButton);
    QCOMPARE(promptLines().value(0), s("无法从ERP核对材料出库单表头，材料出库单未生成！"));
    QCOMPARE(f->stagedRows().size(), 1);

    testGate(connection).setStatementSeam({});
    QTRY_VERIFY(child<QPushButton>(s("按钮_生成材料出库单"))->isEnabled());
    QTest::mouseClick(child<QPushButton>(s("按钮_生成材料出库单")), Qt::LeftButton);
    readSummary();
    QTest::mouseClick(child<QPushButton>(s("按钮_生成材料出库单")), Qt::LeftButton);
    QVERIFY(promptLines().value(0).startsWith(s("材料出库生成完成")));
    QVERIFY(f->stagedRows().isEmpty());
}

// A device belongs to the worker it was scanned for: another person's badge
// ends it, while a 生产课 worker keeps his for all his lines (also when he
// shows his badge again). A device scanned before the first badge goes with
// that badge.
void ScanWindowTest::deviceEndsWithItsWorker()
{
    scanAll({s("R10001"), s("SSB001"), s("QM-001"), s("R10001"), s("M6-25")});
    QCOMPARE(column(grid(), 9), QStringList({s("SB001"), s("SB001")}));
    QCOMPARE(text("编辑框_设备"), s("SB001"));
    scan(s("R10041"));
    QCOMPARE(wholeText("编辑框_领料人"), s("Sean O'Neil"));
    for (const char* name : {"编辑框_设备", "编辑框_设备名称", "编辑框_线别"})
        QCOMPARE(text(name), QString());
    scan(s("QM-001"));
    QCOMPARE(column(grid(), 9), QStringList({QString(), s("SB001"), s("SB001")}));

    w.reset();
    open();
    scanAll({s("SSB002"), s("R10015"), s("QM-001")});
    QCOMPARE(grid().text(0, 9), s("SB002"));
}

// The scanner's command codes, typed as it types them, and the keys that
// press the voucher button.
void ScanWindowTest::commandBarcodesTypedByTheScanner()
{
    const int vouchers = f->scalar(s("select count(*) from rdrecord11")).toInt();
    auto* generate = child<QPushButton>(s("按钮_生成材料出库单"));
    scanAll({s("R10001"), s("QM-001"), s("M6-25"), s("#QM-UNDO")});
    QCOMPARE(column(grid(), 1), QStringList{s("QM-001")});
    // #QM-WRITE shows, F12 writes.
    scan(s("#QM-WRITE"));
    QVERIFY(promptLines().first().startsWith(s("即将生成材料出库单：出库明细 1 行")));
    QCOMPARE(generate->text(), s("确认生成材料出库单"));
    QCOMPARE(f->scalar(s("select count(*) from rdrecord11")).toInt(), vouchers);
    readSummary();
    QTest::keyClick(field("编辑框_条码"), Qt::Key_F12);
    QVERIFY(promptLines().first().startsWith(s("材料出库生成完成")));
    QCOMPARE(f->scalar(s("select count(*) from rdrecord11")).toInt(), vouchers + 1);
    QTRY_VERIFY(generate->isEnabled());

    // Enter on the focused button shows; #QM-CANCEL cancels; F12 shows
    // again and #QM-WRITE writes. (The voucher ended the issue: a badge
    // first.)
    scanAll({s("R10001"), s("QM-001")});
    generate->setFocus();
    QTest::keyClick(generate, Qt::Key_Return);
    QCOMPARE(generate->text(), s("确认生成材料出库单"));
    QCOMPARE(QApplication::focusWidget(), field("编辑框_条码"));
    scan(s("#QM-CANCEL"));
    QCOMPARE(promptLines().first(), s("已取消生成材料出库单，未写入任何数据。"));
    QCOMPARE(generate->text(), s("生成材料出库单"));
    QTest::keyClick(field("编辑框_条码"), Qt::Key_F12);
    readSummary();
    scan(s("#QM-WRITE"));
    QCOMPARE(f->scalar(s("select count(*) from rdrecord11")).toInt(), vouchers + 2);
    QVERIFY(grid().rowCount() == 0);
    QVERIFY(f->boxes.messages.isEmpty());
}

// A scanner types wherever the focus is: its code reaches the scan field
// and becomes a line, and the control it was typed on does nothing.
void ScanWindowTest::scannerKeysReachTheScanFieldFromAnyControl_data()
{
    QTest::addColumn<QString>("control");
    for (const char* name : {"按钮_生成材料出库单", "按钮_更新最大单据号", "按钮_查询", "tab bar",
                             "高级表格_材料出库单明细", "编辑框_提示", "编辑框_出库仓库", "编辑框_存货名称"})
        QTest::newRow(name) << s(name);
}

void ScanWindowTest::scannerKeysReachTheScanFieldFromAnyControl()
{
    QFETCH(QString, control);
    scanAll({s("R10001"), s("QM-001")});
    auto* tabs = child<QTabWidget>(s("选择夹1"));
    QWidget* target = control == s("tab bar") ? tabs->tabBar() : child(control);
    QVERIFY(target);
    if (target == tabs->tabBar())
        tabs->setCurrentIndex(1);
    if (target == detailView())
        QTest::mouseClick(detailView()->viewport(), Qt::LeftButton, {},
                          detailView()->visualRect(grid().index(0, 2)).center());
    target->setFocus();
    QCOMPARE(QApplication::focusWidget(), target);
    testGate(f->erp->数据库连接).clearTrace();
    // Each key goes where the focus is, as the scanner's keys do.
    for (const char c : std::string("M6-25"))
        QTest::keyClick(QApplication::focusWidget(), c);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(column(grid(), 1), QStringList({s("M6-25"), s("QM-001")}));
    QCOMPARE(QApplication::focusWidget(), field("编辑框_条码"));
    QCOMPARE(text("编辑框_条码"), QString());
    QCOMPARE(tabs->currentIndex(), 0);
    QCOMPARE(promptLines().first(), s("存货编码【M6-25】 添加成功！！"));
    // Nothing else ran: no box, no voucher, no counters, no search.
    QVERIFY(f->boxes.messages.isEmpty());
    QCOMPARE(child<QPushButton>(s("按钮_生成材料出库单"))->text(), s("生成材料出库单"));
    QCOMPARE(testGate(f->erp->数据库连接).trace().size(), 2); // item with its stock, staging insert
    // A stray Escape does not close the station.
    target->setFocus();
    QTest::keyClick(target, Qt::Key_Escape);
    QVERIFY(w->isVisible());
}

void ScanWindowTest::deleteAllLinesAsksWithNoAsTheDefault_data()
{
    QTest::addColumn<QString>("answer"); // what ends the question
    QTest::addColumn<QStringList>("left");
    QTest::newRow("#QM-CANCEL") << s("#QM-CANCEL") << QStringList({s("M6-25"), s("QM-001"), s("QM-001")});
    QTest::newRow("No") << s("No") << QStringList({s("M6-25"), s("QM-001"), s("QM-001")});
    QTest::newRow("Yes") << s("Yes") << QStringList{s("M6-25")};
}

void ScanWindowTest::deleteAllLinesAsksWithNoAsTheDefault()
{
    QFETCH(QString, answer);
    QFETCH(QStringList, left);
    scanAll({s("R10001"), s("QM-001"), s("QM-001")});
    auto realBoxes = std::make_unique<RealMessageBoxes>();
    QString asked;
    bool noIsDefault = false;
    bool openAfterEnter = false;
    QString waiting; // the newest prompt line while the box is open
    connect(w.get(), &ScanWindow::questionShown, this, [&](QMessageBox* box) {
        QTimer::singleShot(0, box, [&, box] {
            asked = box->text();
            noIsDefault = box->defaultButton() == box->button(QMessageBox::No);
            // The scanner reads a code while the box is open.
            QTest::keyClicks(box, u"M6-25"_s);
            QTest::keyClick(box, Qt::Key_Return);
            openAfterEnter = box->isVisible();
            waiting = promptLines().value(0);
            if (answer.startsWith(u'#')) {
                QTest::keyClicks(box, answer);
                QTest::keyClick(box, Qt::Key_Return);
            } else {
                box->button(answer == s("Yes") ? QMessageBox::Yes : QMessageBox::No)->click();
            }
        });
    });
    triggerMenu("删除所有行");
    QTRY_VERIFY(!w->station().isAsking());
    QTRY_COMPARE(QApplication::focusWidget(), field("编辑框_条码"));
    realBoxes.reset();
    QCOMPARE(asked, s("确定删除出库明细的全部 2 行吗？删除后不能恢复。"));
    QVERIFY(noIsDefault);
    QVERIFY(openAfterEnter); // the scanner's Enter did not answer
    QCOMPARE(waiting, s("1 个条码等待处理"));
    // The scan was kept and handled after the answer.
    QCOMPARE(column(grid(), 1), left);
    QStringList staged = f->stagedRows();
    QStringList shown = gridRows();
    staged.sort();
    shown.sort();
    QCOMPARE(staged, shown);
}

// An OK box keeps the scanner's code and hands it over once it is closed;
// Enter alone closes it.
void ScanWindowTest::scanDuringAMessageBoxWaitsForIt()
{
    scan(s("R10001"));
    auto realBoxes = std::make_unique<RealMessageBoxes>();
    QString said;
    bool openAfterScan = false;
    QString waiting; // the newest prompt line while the box is open
    connect(w.get(), &ScanWindow::questionShown, this, [&](QMessageBox* box) {
        QTimer::singleShot(0, box, [&, box] {
            said = box->text();
            QTest::keyClicks(box, u"QM-001"_s);
            QTest::keyClick(box, Qt::Key_Return);
            openAfterScan = box->isVisible();
            waiting = promptLines().value(0);
            QTest::keyClick(box, Qt::Key_Return);
        });
    });
    QTest::mouseClick(child<QPushButton>(s("按钮_更新最大单据号")), Qt::LeftButton);
    realBoxes.reset();
    QCOMPARE(said, s("更新成功！"));
    QVERIFY(openAfterScan);
    QCOMPARE(waiting, s("1 个条码等待处理"));
    QCOMPARE(column(grid(), 1), QStringList{s("QM-001")});
    QTRY_COMPARE(QApplication::focusWidget(), field("编辑框_条码"));
}

void ScanWindowTest::closingSaysWhatStaysStaged()
{
    // Without lines closing says nothing.
    w->close();
    QVERIFY(f->boxes.messages.isEmpty());
    open();
    scanAll({s("R10001"), s("QM-001"), s("M6-25")});
    QCOMPARE(child<QLabel>(s("标签_合计"))->text(), s("出库明细 2 行\n合计数量 2"));
    w->close();
    QCOMPARE(f->boxes.messages.size(), 1);
    QCOMPARE(f->boxes.messages[0].text,
             s("出库明细还有 2 行（合计数量 2）未生成材料出库单，已保留在缓存表中，下次打开扫码出库时恢复。"));
    w.reset();
    open();
    QCOMPARE(promptLines(), QStringList{s("已恢复上次未生成材料出库单的出库明细 2 行，合计数量 2")});
    QCOMPARE(child<QLabel>(s("标签_合计"))->text(), s("出库明细 2 行\n合计数量 2"));
}

// Lines staged under 02|五金仓, then the header changed to 04 in the start
// window: the reopened station marks them, and no voucher books bins of
// 五金仓 into 成品仓, by #QM-WRITE or by the button.
void ScanWindowTest::linesOfAnotherWarehouseAreNeverBooked()
{
    scanAll({s("R10001"), s("QM-001"), s("M6-25")});
    const QStringList staged = f->stagedRows();
    w.reset();
    testsettings::writeKey(s("材料出库单表头"), s("仓库"), s("04|成品仓"));
    open();
    QCOMPARE(gridRows(), staged);
    for (int row = 0; row < 2; ++row) {
        QCOMPARE(grid().data(grid().index(row, 6), Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::red));
        QVERIFY(grid().data(grid().index(row, 6), Qt::ToolTipRole).toString().contains(s("属于仓库【02|五金仓】")));
    }
    const QString marked = s("出库明细中行号【2、1】 的货位不属于出库仓库【04|成品仓】，已标红，不能生成材料出库单："
                             "请删除这些行，或在启动窗口把出库仓库改回后重新打开！！");
    QVERIFY(promptLines().contains(marked));
    const int vouchers = f->scalar(s("select count(*) from rdrecord11")).toInt();
    scan(s("#QM-WRITE"));
    readSummary();
    scan(s("#QM-WRITE"));
    w->生成材料出库单();
    QCOMPARE(f->scalar(s("select count(*) from rdrecord11")).toInt(), vouchers);
    QCOMPARE(promptLines().first(),
             s("出库明细中行号【2、1】 的货位不属于出库仓库【04|成品仓】，材料出库单未生成：请删除这些行，或在启动窗口"
               "把出库仓库改回后重新打开！！"));
    QCOMPARE(f->stagedRows(), staged);
    // Deleted, the lines go; the header's own items are booked as usual.
    triggerMenu("删除所有行");
    QTRY_VERIFY(!w->station().isAsking());
    QVERIFY(f->stagedRows().isEmpty());
}

// A bin that moves to another warehouse after the station opened is caught
// where it counts: under the voucher lock, naming the line.
void ScanWindowTest::aBinMovedSinceOpeningIsRefusedAtWriting()
{
    scanAll({s("R10001"), s("QM-001"), s("M6-25")});
    QVERIFY(f->exec({s("update Position set cWhCode='03' where cPosCode='B01-2'")}));
    w->生成材料出库单();
    readSummary();
    w->生成材料出库单();
    QCOMPARE(
        promptLines().first(),
        s("出库明细中有不属于出库仓库【02|五金仓】 的货位，材料出库单未生成：行号【2】 存货编码【M6-25】 货位【B01-2】 "
          "属于仓库【03|辅料仓】。请删除这些行，或在启动窗口把出库仓库改回后再生成！"));
    QCOMPARE(f->scalar(s("select count(*) from rdrecords11 where cPosition='B01-2' and iQuantity=1 and ID>=(select "
                         "max(ID) from rdrecord11)")),
             s("0"));
    QCOMPARE(f->stagedRows().size(), 2);
    QCOMPARE(grid().data(grid().index(0, 6), Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::red));
}

// A fresh install has no saved header: the station opens, says in red what
// is missing and where to set it, and refuses every scan with that text.
void ScanWindowTest::withoutAHeaderEveryScanIsRefused()
{
    w.reset();
    for (const char* key : {"仓库", "经手人", "出库类别"})
        testsettings::writeKey(s("材料出库单表头"), s(key), QString());
    open();
    const QString missing =
        s("材料出库单表头未设置（缺少出库仓库、经手人、出库类别），不能扫码：请关闭扫码出库，在启动窗口的"
          "列表中选择出库仓库、经手人和出库类别，按“保存设置”后再打开扫码出库！！");
    QCOMPARE(promptLines(), QStringList{missing});
    QVERIFY(field("编辑框_出库仓库")->property("faulty").toBool());
    f->player.played.clear();
    scanAll({s("R10001"), s("DX-RVV-01"), s("QM-001")});
    QCOMPARE(promptLines(), QStringList({missing, missing, missing, missing}));
    QCOMPARE(f->player.played, QStringList(3, prompts::kScanFailed));
    QCOMPARE(grid().rowCount(), 0);
    QVERIFY(f->stagedRows().isEmpty());
    QCOMPARE(text("编辑框_领料人"), QString());
}

// Quantities from the keyboard and the scanner: a count before a scan,
// F2 on the newest line, the +1 and -1 codes.
void ScanWindowTest::quantitiesWithoutTheMouse()
{
    scan(s("R10001"));
    // Typed whole, or typed "5*" and then scanned: the same line.
    scan(s("5*QM-001"));
    auto* e = field("编辑框_条码");
    type(e, s("2.5*"));
    scan(s("M6-25"));
    QCOMPARE(column(grid(), 5), QStringList({s("2.5"), s("5")}));
    QCOMPARE(f->stagedRows(), gridRows());
    // A count above the stock asks, No being the default; No adds nothing.
    f->boxes.answer = false;
    scan(s("20*QM-001"));
    QTRY_VERIFY(!w->station().isAsking());
    QCOMPARE(f->boxes.messages.last().text, s("当前数量【20】 大于系统现存量 【12.5】 是否还要保存？"));
    QCOMPARE(grid().rowCount(), 2);
    QCOMPARE(promptLines().first(), s("存货编码【QM-001】 数量【20】 超现存量，未添加"));
    // A count that is no quantity is refused.
    scan(s("0*QM-001"));
    QCOMPARE(promptLines().first(),
             s("数量【0】 无效：须为大于0的数，最多两位小数，小数点前最多16位；条码【0*QM-001】 未添加！！"));
    QCOMPARE(grid().rowCount(), 2);

    // F2 edits the newest line; Enter saves.
    QTest::keyClick(e, Qt::Key_F2);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY2(editor && editor->parentWidget() == detailView()->viewport(), "no editor opened");
    editor->selectAll();
    type(editor, s("4"));
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_COMPARE(grid().text(0, 5), s("4"));
    QTRY_COMPARE(QApplication::focusWidget(), e);
    // Esc cancels, and does not close the station.
    QTest::keyClick(e, Qt::Key_F2);
    editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY(editor);
    type(editor, s("9"));
    QTest::keyClick(editor, Qt::Key_Escape);
    QVERIFY(w->isVisible());
    QCOMPARE(grid().text(0, 5), s("4"));

    // +1 and -1 on the newest line; never below 1.
    scanAll({s("#QM-PLUS"), s("#QM-PLUS")});
    QCOMPARE(grid().text(0, 5), s("6"));
    scan(s("#QM-MINUS"));
    QCOMPARE(grid().text(0, 5), s("5"));
    QCOMPARE(f->scalar(s("select sl from ckmx where hh='2'")), s("5"));
    scan(s("QD-PC8-01"));
    scan(s("#QM-MINUS"));
    QCOMPARE(promptLines().first(), s("行号【3】 的数量为【1】，不能再减1；要删除这一行请扫 #QM-UNDO！！"));
    QCOMPARE(grid().text(0, 5), s("1"));
    QCOMPARE(f->stagedRows(), gridRows());
}

// With 合并重复扫码 on, a repeat scan of the newest line's material (same
// bin, collector and device) adds to that line; off, each scan is a line.
void ScanWindowTest::repeatScansMergeWhenSetUpSo()
{
    scanAll({s("R10001"), s("QM-001"), s("QM-001")});
    QCOMPARE(grid().rowCount(), 2);
    w.reset();
    testsettings::writeKey(s("扫码出库"), s("合并重复扫码"), s("1"));
    open();
    scanAll({s("R10001"), s("QM-001"), s("QM-001"), s("M6-25"), s("QM-001")});
    // The first two go onto the newest line staged before, the same
    // material for the same collector without device.
    QCOMPARE(column(grid(), 1), QStringList({s("QM-001"), s("M6-25"), s("QM-001"), s("QM-001")}));
    QCOMPARE(column(grid(), 5), QStringList({s("1"), s("1"), s("3"), s("1")}));
    QCOMPARE(promptLines().value(2), s("存货编码【QM-001】 合并到行号【2】，数量改为【3】"));
    QCOMPARE(f->stagedRows(), gridRows());
}

// The summary has to be seen before the voucher is written: a double click
// on the button, or a scanner that sends #QM-WRITE twice, writes nothing.
void ScanWindowTest::theConfirmationCannotBeSkipped()
{
    const int vouchers = f->scalar(s("select count(*) from rdrecord11")).toInt();
    scanAll({s("R10001"), s("QM-001")});
    auto* generate = child<QPushButton>(s("按钮_生成材料出库单"));
    // Two clicks 90 ms apart, then a third.
    QTest::mouseClick(generate, Qt::LeftButton);
    QTest::mouseClick(generate, Qt::LeftButton, {}, QPoint(), 90);
    QTest::mouseClick(generate, Qt::LeftButton, {}, QPoint(), 90);
    QCOMPARE(f->scalar(s("select count(*) from rdrecord11")).toInt(), vouchers);
    QVERIFY(w->station().isWriteArmed());
    QVERIFY2(promptLines().first().startsWith(s("请先看清上面的汇总")), qPrintable(promptLines().join(u'/')));
    scan(s("#QM-CANCEL"));
    // A burst from the scanner: the code twice at 2 ms a key.
    auto* e = field("编辑框_条码");
    for (int i = 0; i < 2; ++i) {
        for (const QChar c : s("#QM-WRITE"))
            QTest::keyClick(e, c.toLatin1(), {}, 2);
        QTest::keyClick(e, Qt::Key_Return, {}, 2);
    }
    QCOMPARE(f->scalar(s("select count(*) from rdrecord11")).toInt(), vouchers);
    QCOMPARE(promptLines().first(), s("请先看清上面的汇总，再按一次确认（汇总显示1秒后确认才有效）。"));
    readSummary();
    scan(s("#QM-WRITE"));
    QCOMPARE(f->scalar(s("select count(*) from rdrecord11")).toInt(), vouchers + 1);
}

// A quantity typed into an open cell counts when the voucher is asked for,
// by F12 or #QM-WRITE as by the button.
void ScanWindowTest::aWriteCommitsTheOpenQuantityFirst()
{
    scanAll({s("R10001"), s("M6-25")});
    QTableView* view = detailView();
    const QModelIndex index = grid().index(0, 5);
    view->setCurrentIndex(index);
    view->edit(index);
    auto* editor = qobject_cast<QLineEdit*>(view->indexWidget(index));
    QVERIFY(editor);
    editor->setText(s("3"));
    QTest::keyClick(editor, Qt::Key_F12);
    QTRY_COMPARE(grid().text(0, 5), s("3"));
    QVERIFY(promptLines().first().contains(s("合计数量 3")));
    QCOMPARE(f->scalar(s("select sl from ckmx where hh='1'")), s("3"));
    readSummary();
    view->edit(index);
    editor = qobject_cast<QLineEdit*>(view->indexWidget(index));
    QVERIFY(editor);
    editor->setText(s("4"));
    // The edit changed the lines: the armed voucher is cancelled, not written.
    w->station().handleScan(s("#QM-WRITE"));
    QCOMPARE(grid().text(0, 5), s("4"));
    QCOMPARE(f->scalar(s("select count(*) from rdrecords11 where cInvCode='M6-25' and iQuantity=3")), s("0"));
    QVERIFY(
        promptLines().first().startsWith(s("即将生成材料出库单：出库明细 1 行，领料人 1 位（王洋国），合计数量 4")));

    // The button, clicked while a cell is open: the typed quantity first.
    view->edit(index);
    editor = qobject_cast<QLineEdit*>(view->indexWidget(index));
    QVERIFY(editor);
    editor->setText(s("5"));
    QTest::mouseClick(child<QPushButton>(s("按钮_生成材料出库单")), Qt::LeftButton);
    QTRY_COMPARE(grid().text(0, 5), s("5"));
    QCOMPARE(f->scalar(s("select sl from ckmx where hh='1'")), s("5"));
    QVERIFY(
        promptLines().first().startsWith(s("即将生成材料出库单：出库明细 1 行，领料人 1 位（王洋国），合计数量 5")));
}

// Closing with lines the staging table does not hold: they are tried once
// more; when that fails the clerk is told they will be lost, sees them,
// and decides.
void ScanWindowTest::closingWithUnsavedLinesTriesAndAsks()
{
    QVERIFY(f->exec({s("create trigger refuse_m6 before insert on ckmx when new.chbm='M6-25' begin "
                       "select raise(abort, 'refused'); end")}));
    scanAll({s("R10001"), s("QM-001"), s("M6-25")});
    f->boxes.answer = false;
    w->close();
    QVERIFY(w->isVisible());
    QCOMPARE(f->boxes.messages.size(), 1);
    QVERIFY2(f->boxes.messages[0].text.startsWith(
                 s("以下 1 行出库明细未能保存到缓存表，关闭扫码出库后将丢失，不会生成材料出库单：\n"
                   "行号【2】 存货编码【M6-25】 数量【1】 领料人【王洋国】")),
             qPrintable(f->boxes.messages[0].text));
    QVERIFY(f->boxes.messages[0].yesNo);
    // The table takes the line again: closing saves it and says it is kept.
    QVERIFY(f->exec({s("drop trigger refuse_m6")}));
    f->boxes.messages.clear();
    w->close();
    QVERIFY(!w->isVisible());
    QCOMPARE(f->boxes.messages.size(), 1);
    QCOMPARE(f->boxes.messages[0].text,
             s("出库明细还有 2 行（合计数量 2）未生成材料出库单，已保留在缓存表中，下次打开扫码出库时恢复。"));
    QCOMPARE(f->stagedRows().size(), 2);
}

// A table an older version left with a line number twice is numbered again
// in scan order before anything names a line by its number; an edit then
// changes exactly one line.
void ScanWindowTest::duplicateNumbersAreRepairedAtOpening()
{
    w.reset();
    QVERIFY(f->exec(
        {s("insert into ckmx (hh,chbm,chmc,ggxh,dw,sl,hwbm,llr,llbm,sb,sj) values "
           "('1','QM-001','扫码演示物料','DEMO-1','个',1,'B01-1','王洋国','生产课','','2026-03-01 07:00:01')"),
         s("insert into ckmx (hh,chbm,chmc,ggxh,dw,sl,hwbm,llr,llbm,sb,sj) values "
           "('2','M6-25','内六角螺钉','M6*25 12.9级','个',1,'B01-2','王洋国','生产课','','2026-03-01 07:00:02')"),
         s("insert into ckmx (hh,chbm,chmc,ggxh,dw,sl,hwbm,llr,llbm,sb,sj) values "
           "('2','QD-PC8-01','气动快插接头','PC8-01','个',1,'B02-1','王洋国','生产课','','2026-03-01 07:00:03')")}));
    open();
    QCOMPARE(column(grid(), 0), QStringList({s("3"), s("2"), s("1")}));
    QCOMPARE(column(grid(), 1), QStringList({s("QD-PC8-01"), s("M6-25"), s("QM-001")}));
    QCOMPARE(f->stagedRows(), gridRows());
    QVERIFY(promptLines().contains(s("缓存表中的行号重复或缺失，已按扫码顺序重新编号为 1…3")));
    editQuantity(0, s("3"));
    QCOMPARE(column(grid(), 5), QStringList({s("3"), s("1"), s("1")}));
    QCOMPARE(f->stagedRows(), gridRows());
}

// Codes the scanner sends while the station is busy with the ERP (here the
// counters' update) wait in the window system's queue; a box that opens
// right after keeps them, and they are handled once it is closed.
void ScanWindowTest::scansTypedDuringAWriteAreKeptThroughTheBoxAfterIt()
{
    scan(s("R10001"));
    auto realBoxes = std::make_unique<RealMessageBoxes>();
    auto* e = field("编辑框_条码");
    ErpConnection& connection = f->erp->数据库连接;
    testGate(connection).setStatementSeam([&](int, const QString& sql) {
        if (sql.startsWith(s("update UFSystem"))) {
            for (const QChar c : s("QM-001"))
                QCoreApplication::postEvent(e, new QKeyEvent(QEvent::KeyPress, 0, Qt::NoModifier, QString(c)));
            QCoreApplication::postEvent(e, new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, s("\r")));
        }
        return true;
    });
    QString waiting; // the newest prompt line while the box is open
    connect(w.get(), &ScanWindow::questionShown, this, [&](QMessageBox* box) {
        QTimer::singleShot(0, box, [&, box] {
            QCoreApplication::processEvents();
            waiting = promptLines().value(0);
            box->button(QMessageBox::Ok) ? box->button(QMessageBox::Ok)->click() : box->accept();
        });
    });
    QTest::mouseClick(child<QPushButton>(s("按钮_更新最大单据号")), Qt::LeftButton);
    testGate(connection).setStatementSeam({});
    realBoxes.reset();
    QCOMPARE(waiting, s("1 个条码等待处理"));
    QTRY_COMPARE(column(grid(), 1), QStringList{s("QM-001")});
    QCOMPARE(f->stagedRows(), gridRows());
}

void ScanWindowTest::questionsAreAnsweredByKeyAndByScan_data()
{
    // What the clerk (or the scanner) types into the open question, a key
    // in angle brackets; whether the answer was 是; whether the box was
    // still open after all of it (then Esc closes it).
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<bool>("stillOpen");
    QTest::newRow("Y alone") << QStringList{s("y")} << true << false;
    QTest::newRow("Y and Enter") << QStringList{s("Y"), s("<Return>")} << true << false;
    QTest::newRow("N alone") << QStringList{s("n")} << false << false;
    QTest::newRow("Enter alone") << QStringList{s("<Return>")} << false << false;
    QTest::newRow("Esc") << QStringList{s("<Escape>")} << false << false;
    QTest::newRow("#QM-YES") << QStringList{s("#QM-YES"), s("<Return>")} << true << false;
    QTest::newRow("#QM-NO") << QStringList{s("#qm-no"), s("<Return>")} << false << false;
    // A code that starts with Y is a scan that waits, not an answer.
    QTest::newRow("a code starting with Y") << QStringList{s("YB-01"), s("<Return>")} << false << true;
}

void ScanWindowTest::questionsAreAnsweredByKeyAndByScan()
{
    QFETCH(QStringList, keys);
    QFETCH(bool, yes);
    QFETCH(bool, stillOpen);
    scanAll({s("R10001"), s("QM-001")});
    auto realBoxes = std::make_unique<RealMessageBoxes>();
    bool openAfterKeys = false;
    connect(w.get(), &ScanWindow::questionShown, this, [&](QMessageBox* box) {
        QTimer::singleShot(0, box, [&, box] {
            for (const QString& key : keys) {
                if (key == s("<Return>"))
                    QTest::keyClick(box, Qt::Key_Return);
                else if (key == s("<Escape>"))
                    QTest::keyClick(box, Qt::Key_Escape);
                else
                    QTest::keyClicks(box, key);
            }
            // A key alone answers once the keyboard has been quiet a moment.
            QTest::qWait(ScanWindow::kKeyAnswerMs + 200);
            openAfterKeys = box->isVisible();
            if (openAfterKeys)
                QTest::keyClick(box, Qt::Key_Escape);
        });
    });
    // 5 of QM-005 (stock 2.75) asks first.
    scan(s("5*QM-005"));
    QTRY_VERIFY(!w->station().isAsking());
    QTRY_VERIFY(!qobject_cast<QMessageBox*>(QApplication::activeModalWidget()));
    realBoxes.reset();
    QCOMPARE(openAfterKeys, stillOpen);
    QCOMPARE(column(grid(), 1), yes ? QStringList({s("QM-005"), s("QM-001")}) : QStringList{s("QM-001")});
    QCOMPARE(column(grid(), 5), yes ? QStringList({s("5"), s("1")}) : QStringList{s("1")});
    if (stillOpen) // the code waited for the box and was handled after it
        QTRY_COMPARE(promptLines().value(0), s("未查找到存货编码【YB-01】 的存货档案，请确认条码是否正确！！"));
    QTRY_COMPARE(QApplication::focusWidget(), field("编辑框_条码"));
}

void ScanWindowTest::scansWaitingForABoxAreCountedInOneLine()
{
    scanAll({s("R10001"), s("QM-001")});
    auto realBoxes = std::make_unique<RealMessageBoxes>();
    QStringList whileOpen;
    connect(w.get(), &ScanWindow::questionShown, this, [&](QMessageBox* box) {
        QTimer::singleShot(0, box, [&, box] {
            for (const QString& code : {s("M6-25"), s("QD-PC8-01"), s("M6-25")}) {
                QTest::keyClicks(box, code);
                QTest::keyClick(box, Qt::Key_Return);
            }
            whileOpen = promptLines();
            QTest::keyClicks(box, s("#QM-NO"));
            QTest::keyClick(box, Qt::Key_Return);
        });
    });
    const QStringList before = promptLines();
    scan(s("5*QM-005"));
    QTRY_VERIFY(!w->station().isAsking());
    realBoxes.reset();
    // One line counts the waiting scans, on top of what was there.
    QCOMPARE(whileOpen, QStringList{s("3 个条码等待处理")} + before);
    auto* info = child<QPlainTextEdit>(s("编辑框_提示"));
    QTRY_COMPARE(column(grid(), 1), QStringList({s("M6-25"), s("QD-PC8-01"), s("M6-25"), s("QM-001")}));
    QCOMPARE(info->toPlainText().count(s("个条码等待处理")), 1);
    QCOMPARE(info->toPlainText(), w->station().promptText().replace(s("\r\n"), s("\n")));
}

// A shift at the counter without the mouse: badge, device and materials
// scanned, a count above the stock answered 是 with the scanner, the third
// line chosen with the arrow keys and deleted, a stock search by F3, and
// the voucher written with F12.
void ScanWindowTest::aClerksShiftWithTheScannerAndKeysOnly()
{
    auto realBoxes = std::make_unique<RealMessageBoxes>();
    connect(w.get(), &ScanWindow::questionShown, this, [&](QMessageBox* box) {
        QTimer::singleShot(0, box, [box] {
            QTest::keyClicks(box, s("#QM-YES"));
            QTest::keyClick(box, Qt::Key_Return);
        });
    });
    auto* scanField = field("编辑框_条码");
    QCOMPARE(QApplication::focusWidget(), scanField);
    scanAll({s("R10001"), s("SSB001"), s("QM-001"), s("M6-25"), s("QD-PC8-01"), s("5*QM-005")});
    QTRY_VERIFY(!w->station().isAsking());
    QCOMPARE(column(grid(), 1), QStringList({s("QM-005"), s("QD-PC8-01"), s("M6-25"), s("QM-001")}));
    QCOMPARE(column(grid(), 5), QStringList({s("5"), s("1"), s("1"), s("1")}));
    QCOMPARE(text("编辑框_存货编码"), s("QM-005"));

    // The third line: Down, Down, Down from the scan field, then Delete.
    QTRY_COMPARE(QApplication::focusWidget(), scanField);
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(scanField, Qt::Key_Down);
    QCOMPARE(detailView()->currentIndex().row(), 2);
    QTest::keyClick(scanField, Qt::Key_Delete);
    QCOMPARE(column(grid(), 1), QStringList({s("QM-005"), s("QD-PC8-01"), s("QM-001")}));
    QCOMPARE(column(grid(), 0), QStringList({s("3"), s("2"), s("1")}));
    QCOMPARE(promptLines().value(0), s("已删除行号【2】 存货编码【M6-25】 数量【1】（删除当前行）"));
    QCOMPARE(f->stagedRows().size(), 3);
    QCOMPARE(QApplication::focusWidget(), scanField);

    // F3 puts the keyboard into the search; Enter searches and gives it back.
    QTest::keyClick(scanField, Qt::Key_F3);
    auto* keyword = field("编辑框_查询库存关键字");
    QCOMPARE(QApplication::focusWidget(), keyword);
    QTest::keyClicks(keyword, s("DEMO"));
    QTest::keyClick(keyword, Qt::Key_Return);
    searched();
    QVERIFY(stockGrid().rowCount() > 0);
    QCOMPARE(QApplication::focusWidget(), scanField);

    // F12 shows, F12 again writes; the voucher ends the issue.
    QTest::keyClick(scanField, Qt::Key_F12);
    readSummary();
    QTest::keyClick(scanField, Qt::Key_F12);
    QVERIFY2(promptLines().value(0).startsWith(s("材料出库生成完成")), qPrintable(promptLines().value(0)));
    QCOMPARE(grid().rowCount(), 0);
    for (const char* name : {"编辑框_存货编码", "编辑框_领料人", "编辑框_设备"})
        QCOMPARE(text(name), QString());
    QCOMPARE(f->scalar(s("select group_concat(cInvCode||'*'||iQuantity, ' ') from (select cInvCode, iQuantity from "
                         "rdrecords11 where ID=(select max(ID) from rdrecord11) order by cast(irowno as integer))")),
             s("QM-001*1 QD-PC8-01*1 QM-005*5"));
}

QTEST_MAIN(ScanWindowTest)
#include "ScanWindowTest.moc"
