// What a distant ERP costs: the scanning window's operations over the real
// ODBC path (unixODBC, the SQLite ODBC driver registered as "SQL Server"),
// with every round trip counted and delayed by the preloaded shim
// (tests/support/OdbcShim.cpp). Run through bench/roundtrip.sh, which preloads the
// shim and sets up the driver; or by hand:
//
//   LD_PRELOAD=.../libquillmark_odbc_shim.so ODBCSYSINI=<dir> ODBCINSTINI=odbcinst.ini
//   quillmark_roundtrip_bench [lines…]
// (one command line).
//
// For each grid size (200 and 2,000 lines by default) and each delay (0,
// 1 and 20 ms) it prints per operation the round trips, the characters of
// SQL sent and the time.
#include "app/AppPaths.h"
#include "app/PasswordCipher.h"
#include "app/Settings.h"
#include "bookings/HeaderLists.h"
#include "bookings/StationHold.h"
#include "erp/ErpSession.h"
#include "station/ScanWindow.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/RecordingPromptPlayer.h"
#include "tests/support/TestDataDirectory.h"
#include "tests/support/WriteSetting.h"
#include "tools/demo-erp/DemoErp.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>

#include <dlfcn.h>

#include <cstdio>
#include <functional>
#include <memory>

namespace {

// Looks the counter up once among the process's global symbols, where the preloaded shim exports
// it, and returns -1 when no such symbol exists; main relies on that -1 to refuse to run without
// the shim.
long roundTrips()
{
    using Counter = long (*)();
    static auto counter = reinterpret_cast<Counter>(dlsym(RTLD_DEFAULT, "quillmark_round_trips"));
    return counter ? counter() : -1;
}

// Same lookup as roundTrips, for the running total of SQL characters the shim has counted; -1 when
// the shim is absent.
long long charactersSent()
{
    using Counter = long long (*)();
    static auto counter = reinterpret_cast<Counter>(dlsym(RTLD_DEFAULT, "quillmark_characters_sent"));
    return counter ? counter() : -1;
}

// Empties ckmx and refills it with `lines` rows numbered 1…lines by a recursive CTE. The quantity
// cycles through 1 + i % 7 * 0.25; for example, row 3 gets 1.75 and row 7 gets 1. It goes through
// Qt's SQLite driver rather than ODBC, so the shim counts none of it.
bool stage(const QString& file, int lines)
{
    bool ok = false;
    {
        // The database and query live in this inner block so that both are destroyed before
        // removeDatabase. Qt warns that the connection is still in use when copies of it outlive
        // the removal.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("stager"));
        db.setDatabaseName(file);
        QSqlQuery q(db);
        ok = db.open() && q.exec(QStringLiteral("delete from ckmx"))
            && q.exec(QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < %1) "
                                     "insert into ckmx (hh,chbm,chmc,ggxh,dw,sl,hwbm,llr,llbm,sb,sj) "
                                     "select i, 'QM-001', '批量物料', 'STD', '个', 1 + i % 7 * 0.25, "
                                     "'B01-1', '王洋国', '生产课', '', '2026-03-04 08:05:09' from n")
                          .arg(lines));
        if (!ok)
            std::fprintf(stderr, "%s\n", qPrintable(q.lastError().text()));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("stager"));
    return ok;
}

// One operation's cost as differences of the shim's counters and the wall clock.
struct Measure {
    long trips = 0;
    long long characters = 0;
    double ms = 0;
};

// Samples both counters before and after the operation and returns the differences, with the
// elapsed time in milliseconds.
Measure measure(const std::function<void()>& operation)
{
    const long before = roundTrips();
    const long long sent = charactersSent();
    QElapsedTimer t;
    t.start();
    operation();
    return {roundTrips() - before, charactersSent() - sent, t.nsecsElapsed() / 1e6};
}

} // namespace

int main(int argc, char** argv)
{
    // Uses the offscreen platform unless the caller chose one, so the real window runs without a
    // display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (roundTrips() < 0) {
        std::fprintf(stderr, "the round-trip shim is not preloaded (see bench/roundtrip.sh)\n");
        return 1;
    }
    // Grid sizes come from the arguments as given; a non-numeric argument turns into 0.
    QList<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes << std::atoi(argv[i]);
    if (sizes.isEmpty())
        sizes = {200, 2000};
    MessageRecorder boxes; // every question answered Yes

    for (int lines : sizes) {
        for (const char* delay : {"0", "1", "20"}) {
            // The shim reads this variable on every round trip, so it takes effect at once. Zero
            // here keeps building, connecting and staging free of delay; the measured delay is set
            // only after setup.
            qputenv("QUILLMARK_RTT_MS", "0");
            QTemporaryDir dir;
            const TestDataDirectory data(dir.path());
            const QString folder = dir.filePath(QStringLiteral("erp"));
            QString error;
            if (!demoerp::build(folder, &error)) {
                std::fprintf(stderr, "cannot build the demo ERP: %s\n", qPrintable(error));
                return 1;
            }
            // The settings written below point the login at the database file inside this demo
            // folder, with the header defaults the scanning window reads.
            const QString accountSet = folder + QStringLiteral("/UFDATA_001_2021.db");
            testsettings::writeKey(QStringLiteral("连接配制"), QStringLiteral("服务器"), QStringLiteral("localhost"));
            testsettings::writeKey(QStringLiteral("连接配制"), QStringLiteral("用户名"), QStringLiteral("sa"));
            testsettings::writeKey(QStringLiteral("连接配制"), QStringLiteral("账套"), accountSet);
            testsettings::writeKey(QStringLiteral("连接配制"), QStringLiteral("密码"), 加密密码(QStringLiteral("pw")));
            const QString header = QStringLiteral("材料出库单表头");
            testsettings::writeKey(header, QStringLiteral("仓库"), QStringLiteral("02|五金仓"));
            testsettings::writeKey(header, QStringLiteral("经手人"), QStringLiteral("0001|王洋国"));
            testsettings::writeKey(header, QStringLiteral("出库类别"), QStringLiteral("202|生产领料"));
            {
                ErpSession erp;
                if (!erp.connectOnce())
                    return 1;
                ScanWindow first(erp, nullptr); // creates the staging table
            }
            if (!stage(accountSet, lines))
                return 1;

            // From here on, each counted round trip waits the chosen number of milliseconds.
            qputenv("QUILLMARK_RTT_MS", delay);
            RecordingPromptPlayer player;
            ErpSession erp;
            StationHold hold;
            std::unique_ptr<ScanWindow> window;
            const Measure login = measure([&] { erp.connectOnce(); });
            // The start window reads the header lists after the login; the
            // scanning window takes them from the session.
            for (const auto kind :
                 {headerlists::Kind::Warehouse, headerlists::Kind::Handler, headerlists::Kind::Category}) {
                // A header list whose items cannot be read is not remembered.
                RecordSet records = erp.cursor();
                const QString query = headerlists::query(kind);
                if (const auto items = headerlists::readItems(records, query))
                    erp.rememberList(query, *items);
            }
            // Opening counts taking the station hold with the credentials of the last login plus
            // building the window. The window is built only when the hold is Taken, which the
            // check below catches.
            const Measure open = measure([&] {
                const ErpSession::Login& l = erp.lastLogin();
                if (hold.take(l.server, l.login, l.password, l.accountSet) == StationHold::Result::Taken)
                    window = std::make_unique<ScanWindow>(erp, &player);
            });
            if (!window || window->station().issue().lineCount() != lines) {
                std::fprintf(stderr, "the window did not open with %d lines\n", lines);
                return 1;
            }
            // Showing the window and processing events first keeps the first layout out of the
            // scan timings.
            window->show();
            QApplication::processEvents();
            ScanStation& station = window->station();
            const Measure badge = measure([&] { station.handleScan(QStringLiteral("R10001")); });
            const Measure device = measure([&] { station.handleScan(QStringLiteral("SSB001")); });
            const Measure material = measure([&] { station.handleScan(QStringLiteral("M6-25")); });
            const Measure quantity = measure([&] { station.quantityTyped(0, QStringLiteral("2")); });
            const Measure remove = measure([&] { station.deleteCurrentLine(lines / 2); });
            // The search fills the grid from a timer; it is measured to its end.
            const Measure search = measure([&] {
                station.search(QStringLiteral("轴承"));
                // The loop polls in slices of at most 5 ms until the timer-driven fill finishes,
                // so the search time includes the whole grid fill.
                while (station.isBusy())
                    QApplication::processEvents(QEventLoop::AllEvents, 5);
            });
            // Read before the voucher, because a written voucher leaves the issue with no lines.
            const int voucherLines = station.issue().lineCount();
            // Both presses: the first only shows what would be written, the
            // second counts once the summary has been shown for a moment.
            auto* generate = window->findChild<QPushButton*>(QStringLiteral("按钮_生成材料出库单"));
            generate->click();
            // Waits the confirmation delay plus a 50 ms margin, so the second press is accepted as
            // the confirming one.
            QThread::msleep(MaterialIssue::kConfirmDelayMs + 50);
            const Measure voucher = measure([&] { generate->click(); });
            // A voucher that was not written is only reported; its row is still printed.
            if (station.issue().lineCount() != 0)
                std::fprintf(stderr, "the voucher was not written: %s\n", qPrintable(station.promptText()));
            std::printf("%d-line grid, %s ms a round trip\n", lines, delay);
            const struct {
                const char* name;
                Measure m;
            } rows[] = {{"login (connect)", login}, {"open the scanning window", open}, {"badge scan", badge},
                        {"device scan", device},    {"material scan", material},        {"quantity edit", quantity},
                        {"delete 1 line", remove},  {"stock search", search},           {"voucher", voucher}};
            // Each row gives the operation name padded to 26 columns, then round trips, characters
            // and milliseconds.
            for (const auto& r : rows)
                std::printf("  %-26s %5ld round trips %9lld characters %9.1f ms\n", r.name, r.m.trips, r.m.characters,
                            r.m.ms);
            std::printf("  (voucher of %d lines)\n", voucherLines);
            // Flushes each block of results as soon as it is printed, so results appear even if a
            // later size or delay fails and returns early.
            std::fflush(stdout);
            // The window is destroyed before the hold is released, and both happen before this
            // combination's temporary folder goes away.
            window.reset();
            hold.release();
        }
    }
    return 0;
}
