// Scanning-station figures on a large account set (embedded engine), with
// the real window on the offscreen platform:
//  - one material scan from Enter to staged line, and the same scan with
//    the repaint that follows, at the 5th, 500th and 2,000th line of the
//    grid (the 2,000th, repaint included, should cost at most 1.3× the 5th);
//  - statements sent per material scan and per key press;
//  - a stock search listing 2,000 items (target ≤ 1 s), and the longest
//    time the window went without repainting meanwhile (target ≤ 100 ms).
// A plain driver: `quillmark_station_bench` prints its figures. Build it in
// Release without sanitizers for figures worth quoting, and run it on a
// screen of the window's size (e.g. xvfb-run -s "-screen 0 1920x1080x24"
// with QT_QPA_PLATFORM=xcb): on the small offscreen screen most of the
// window is never painted.
#include "app/AppPaths.h"
#include "app/OperationLog.h"
#include "app/PasswordCipher.h"
#include "app/Settings.h"
#include "erp/ErpConnection.h"
#include "erp/ErpSession.h"
#include "erp/MasterData.h"
#include "station/ScanWindow.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/PerStatementLookups.h"
#include "tests/support/RecordingPromptPlayer.h"
#include "tests/support/TestDataDirectory.h"
#include "tests/support/TestGate.h"
#include "tests/support/WriteSetting.h"
#include "tools/demo-erp/DemoErp.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <valgrind/callgrind.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

constexpr int kItems = 50000; // inventory items of the large account set
constexpr int kListed = 2000; // of which the search lists these
constexpr int kSamples = 15;

// Grows the demo account set: kItems more items, two stock rows each (the
// demo's schema has the indexes a real account set has).
bool grow(const QString& file)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("grow"));
    db.setDatabaseName(file);
    if (!db.open())
        return false;
    QSqlQuery q(db);
    const QStringList statements{
        QStringLiteral("begin"),
        QStringLiteral(
            "with recursive n(i) as (select 1 union all select i + 1 from n where i < %1) "
            "insert into inventory (cInvCode, cInvName, cInvStd, cComUnitCode, cPosition, cInvDefine3, dSDate) "
            "select printf('BIG-%05d', i), case when i % 25 = 0 then '检索样本物料' else '大账套物料' end, "
            "printf('型号-%d', i), '01', 'B01-1', '五金区01架1层', '2021-01-01' from n")
            .arg(kItems),
        QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < %1) "
                       "insert into CurrentStock (cWhCode, cInvCode, cBatch, iQuantity) "
                       "select '02', printf('BIG-%05d', i), 'A', i % 97 from n union all "
                       "select '02', printf('BIG-%05d', i), 'B', 1.5 from n")
            .arg(kItems),
        QStringLiteral("commit")};
    for (const QString& s : statements) {
        if (!q.exec(s)) {
            std::fprintf(stderr, "%s\n", qPrintable(s));
            return false;
        }
    }
    return true;
}

double threadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Paint events of a widget, with the time they arrive.
class PaintClock : public QObject {
public:
    QElapsedTimer clock;
    std::vector<qint64> paints;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            paints.push_back(clock.elapsed());
        return false;
    }
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const TestDataDirectory data(dir.path());
    const QString folder = dir.filePath(QStringLiteral("erp"));
    QString error;
    if (!demoerp::build(folder, &error) || !grow(folder + QStringLiteral("/UFDATA_001_2021.db"))) {
        std::fprintf(stderr, "cannot build the account set: %s\n", qPrintable(error));
        return 1;
    }
    testsettings::writeKey(QStringLiteral("连接配制"), QStringLiteral("服务器"),
                           ErpConnection::kEmbeddedPrefix + folder);
    testsettings::writeKey(QStringLiteral("连接配制"), QStringLiteral("账套"), QStringLiteral("UFDATA_001_2021"));
    testsettings::writeKey(QStringLiteral("连接配制"), QStringLiteral("密码"), 加密密码(QString()));
    testsettings::writeKey(QStringLiteral("材料出库单表头"), QStringLiteral("仓库"), QStringLiteral("02|五金仓"));
    MessageRecorder boxes; // every question answered Yes

    ErpSession erp;
    if (!erp.connectOnce()) {
        std::fprintf(stderr, "cannot connect\n");
        return 1;
    }
    testGate(erp.数据库连接).setTracing(true);
    RecordingPromptPlayer player;
    ScanWindow window(erp, &player);
    window.show();
    QApplication::processEvents();
    ScanStation& station = window.station();
    auto* scanField = window.findChild<QLineEdit*>(QStringLiteral("编辑框_条码"));

    const auto type = [&](const QString& code) { QTest::keyClicks(scanField, code); };
    const auto enter = [&] { QTest::keyClick(scanField, Qt::Key_Return); };
    const auto scan = [&](const QString& code) {
        type(code);
        enter();
    };
    scan(QStringLiteral("R10001"));

    // One material scan, timed from Enter until its line is staged (the
    // handler returns after the insert), and the repaint that follows. The
    // wall time is mostly the engine's synchronous write to disk, which
    // varies with the machine's other work; the processor time of this
    // thread shows what the program itself spends.
    QElapsedTimer t;
    const auto timedScan = [&](double& handled, double& painted, double& cpu, double& cpuPainted) {
        type(QStringLiteral("BIG-00777"));
        const double cpuStart = threadCpuMs();
        t.start();
        CALLGRIND_START_INSTRUMENTATION;
        CALLGRIND_TOGGLE_COLLECT;
        enter();
        handled = t.nsecsElapsed() / 1e6;
        cpu = threadCpuMs() - cpuStart;
        window.repaint();
        QApplication::processEvents();
        CALLGRIND_TOGGLE_COLLECT;
        CALLGRIND_STOP_INSTRUMENTATION;
        painted = t.nsecsElapsed() / 1e6;
        cpuPainted = threadCpuMs() - cpuStart;
    };
    const auto fillTo = [&](int lines) {
        while (station.issue().lineCount() < lines)
            scan(QStringLiteral("BIG-00001"));
        QApplication::processEvents();
    };
    struct Figures {
        int line;
        double handled, painted, cpu, cpuPainted;
    };
    // The samples at line n are n, n+1, …: one fill, then consecutive scans.
    const auto sample = [&](int line) {
        station.deleteAllLines();
        if (station.isAsking())
            station.answerQuestion(true);
        fillTo(line - 1);
        std::vector<double> handled, painted, cpu, cpuPainted;
        for (int i = 0; i < kSamples; ++i) {
            double h = 0, p = 0, c = 0, cp = 0;
            timedScan(h, p, c, cp);
            handled.push_back(h);
            painted.push_back(p);
            cpu.push_back(c);
            cpuPainted.push_back(cp);
        }
        // Under callgrind (bench/station_callgrind.sh) the instructions of
        // the timed scans at this line go into a dump of their own.
        CALLGRIND_DUMP_STATS_AT(qPrintable(QStringLiteral("line %1").arg(line)));
        return Figures{line, median(handled), median(painted), median(cpu), median(cpuPainted)};
    };
    // A history of messages first, so that at every line the message field
    // is full, as it is in a working session: the figures compare grids,
    // not message fields.
    fillTo(20);
    std::vector<Figures> figures;
    for (int line : {5, 500, 2000})
        figures.push_back(sample(line));
    const Figures& first = figures.front();
    std::printf("material scan at the nth line of the grid (median of %d), ms:\n", kSamples);
    std::printf("           wall time                        processor time of this thread\n");
    std::printf("  line     Enter to staged   with repaint     Enter to staged   with repaint\n");
    for (const Figures& f : figures)
        std::printf("  %5d  %8.3f (%.2fx) %8.3f (%.2fx)  %8.3f (%.2fx) %8.3f (%.2fx)\n", f.line, f.handled,
                    f.handled / first.handled, f.painted, f.painted / first.painted, f.cpu, f.cpu / first.cpu,
                    f.cpuPainted, f.cpuPainted / first.cpuPainted);
    std::printf("  scan with repaint, 2,000th / 5th: wall %.2f, processor %.2f (target <= 1.3)\n",
                figures.back().painted / first.painted, figures.back().cpuPainted / first.cpuPainted);

    // Statements per material scan and per key press.
    testGate(erp.数据库连接).clearTrace();
    type(QStringLiteral("BIG-00123"));
    const int perKeys = int(testGate(erp.数据库连接).trace().size());
    enter();
    const int perScan = int(testGate(erp.数据库连接).trace().size()) - perKeys;
    std::printf("statements: %d for the 9 key presses of a code, %d for its Enter:\n", perKeys, perScan);
    for (const QString& s : testGate(erp.数据库连接).trace())
        std::printf("  %s\n", qPrintable(s.left(90)));

    // The stock search listing kListed items.
    auto* keyword = window.findChild<QLineEdit*>(QStringLiteral("编辑框_查询库存关键字"));
    PaintClock paints;
    // Any paint of the window counts (offscreen, parts of the window lie
    // outside the small virtual screen and are never painted).
    app.installEventFilter(&paints);
    std::vector<double> searches;
    qint64 longestGap = 0;
    for (int i = 0; i < 5; ++i) {
        keyword->setText(QStringLiteral("检索样本"));
        paints.paints.clear();
        paints.clock.start();
        QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("按钮_查询")), Qt::LeftButton);
        // The search fills its grid from a timer.
        while (station.isBusy())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        const qint64 total = paints.clock.elapsed();

        searches.push_back(double(total));
        qint64 last = 0;
        for (qint64 p : paints.paints) {
            longestGap = std::max(longestGap, p - last);
            last = p;
        }
        longestGap = std::max(longestGap, total - last);
    }
    app.removeEventFilter(&paints);
    {
        QVector<masterdata::Inventory> items;
        RecordSet records = erp.cursor();
        QElapsedTimer q;
        q.start();
        perstatement::searchInventory(records, ScanStation::searchPattern(QStringLiteral("检索样本")), items);
        std::printf("  of which the search query alone (one statement, %lld rows): %lld ms\n", qint64(items.size()),
                    q.elapsed());
    }
    std::printf("stock search listing %d items: %.0f ms (median of %zu), longest time without a repaint %lld ms\n",
                station.stockModel().rowCount(), median(searches), searches.size(), longestGap);
    return 0;
}
