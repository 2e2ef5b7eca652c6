// Label windows: reading 5,000 people with their pictures into the
// personnel grid (target: 1 s), making 100 label pages as PDF in memory
// (target: 0.5 s, at most 10 KB a page), and sending 100 labels to a CUPS
// Zebra ZPL queue on a cupsd of the bench's own until the server has
// accepted the last job. Runs on a copy of the demo ERP with 5,000 extra
// people.
#include <benchmark/benchmark.h>

#include "app/AppPaths.h"
#include "erp/ErpConnection.h"
#include "erp/ErpSession.h"
#include "labels/LabelPrinter.h"
#include "labels/LabelPrinters.h"
#include "labels/LabelReader.h"
#include "labels/PersonLabelWindow.h"
#include "qr/facade.h"
#include "tests/support/LabelBoxes.h"
#include "tests/support/PrivateCups.h"
#include "tests/support/TestDataDirectory.h"
#include "tools/demo-erp/DemoErp.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

namespace {

QTemporaryDir* erpFolder()
{
    // Built once, on first use, and never deleted, so every benchmark shares one demo ERP with the
    // 5,000 extra people. A failed build ends the whole run.
    static QTemporaryDir* dir = [] {
        auto* d = new QTemporaryDir;
        if (!demoerp::build(d->path())) {
            std::fprintf(stderr, "demo ERP could not be built\n");
            std::exit(1);
        }
        {
            // A connection name of its own, which is closed and removed below once the rows are
            // in.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench-fill"));
            db.setDatabaseName(d->filePath(QString::fromUtf16(demoerp::kAccountSet) + QStringLiteral(".db")));
            db.open();
            // One transaction for all 5,000 inserts; without it SQLite would commit each row
            // separately.
            db.transaction();
            QSqlQuery q(db);
            q.prepare(QStringLiteral("insert into hr_hi_person (cPsn_Num, cPsn_Name, cDept_num, JobNumber) "
                                     "values (?, ?, '03', ?)"));
            for (int i = 0; i < 5000; ++i) {
                // Codes B00000 to B04999 and job numbers 200000 to 204999; hundredPeople uses the
                // first 100 of these job numbers.
                q.addBindValue(QStringLiteral("B%1").arg(i, 5, 10, QLatin1Char('0')));
                q.addBindValue(QStringLiteral("批量员工%1").arg(i));
                q.addBindValue(QStringLiteral("%1").arg(200000 + i));
                if (!q.exec()) {
                    std::fprintf(stderr, "insert failed\n");
                    std::exit(1);
                }
            }
            db.commit();
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("bench-fill"));
        return d;
    }();
    return dir;
}

struct Erp {
    Erp()
    {
        // Connects to the shared folder through the embedded prefix, as sa with no password, on
        // the demo account set.
        session.connectWith({ErpConnection::kEmbeddedPrefix + erpFolder()->path(), QStringLiteral("sa"), QString(),
                             QString::fromUtf16(demoerp::kAccountSet)});
    }
    ErpSession session;
};

void ReadPeopleWithPictures(benchmark::State& state)
{
    Erp erp;
    RecordSet records = erp.session.cursor();
    int rows = 0;
    for (auto _ : state) {
        const auto read = labelreader::read(records, LabelKind::person());
        // rows keeps the count from the last pass; a failed read counts as 0.
        rows = read ? int(read->size()) : 0;
    }
    state.counters["rows"] = rows;
}

void ReadPeopleIntoTheWindow(benchmark::State& state)
{
    Erp erp;
    PersonLabelWindow window(erp.session);
    // The window's own read button, found by its object name, so each pass times the whole path a
    // click takes, grid included.
    auto* read = window.findChild<QPushButton*>(QStringLiteral("按钮_读取U8"));
    for (auto _ : state)
        read->click();
    state.counters["rows"] = window.dataRowCount();
}

LabelSettings label60x40()
{
    // One label size for both print benchmarks, so the PDF and ZPL figures cover the same pages.
    return labelBoxes(60, 40, 30);
}

QList<LabelJob> hundredPeople()
{
    QList<LabelJob> jobs;
    // Job numbers 200000 to 200099 with names 批量员工0 to 批量员工99: the first 100 people added to the
    // ERP.
    for (int i = 0; i < 100; ++i)
        jobs.append({QString::number(200000 + i), QStringLiteral("批量员工%1").arg(i)});
    return jobs;
}

// Label pages made as PDF in memory, as they go to the print queue.
class MemoryQueue final : public LabelQueue {
public:
    // largest refers to the benchmark's counter, which must outlive every queue made from it.
    explicit MemoryQueue(qint64& largestPdf) : largest(largestPdf) { }
    int dpi() const override { return 203; }
    // Every size passes the check, so only drawing the pages and writing the PDFs are timed.
    Problem check(const QSizeF&) override { return Problem::None; }
    Problem send(const LabelPage& page) override
    {
        QBuffer pdf;
        pdf.open(QIODevice::WriteOnly);
        // Only the size of each PDF is kept; the bytes go with the buffer.
        if (!page.writePdf(pdf))
            return Problem::NotSent;
        largest = std::max<qint64>(largest, pdf.size());
        return Problem::None;
    }
    qint64& largest;
};

// Every printer name counts as installed, and its queue is made by open.
class BenchPrinters final : public LabelPrinters {
public:
    // setInstance installs this object and returns the one it replaces, which the destructor puts
    // back. The override lasts as long as the object, so nested instances must end in reverse
    // order.
    explicit BenchPrinters(std::function<std::unique_ptr<LabelQueue>(const QString&)> open)
        : m_open(std::move(open))
        , m_previous(setInstance(this))
    {
    }
    ~BenchPrinters() override { setInstance(m_previous); }
    bool isInstalled(const QString&) const override { return true; }
    std::unique_ptr<LabelQueue> open(const QString& printer) const override { return m_open(printer); }

private:
    std::function<std::unique_ptr<LabelQueue>(const QString&)> m_open;
    const LabelPrinters* m_previous;
};

void Print100LabelsToPdf(benchmark::State& state)
{
    LabelPrinter printer(LabelKind::person());
    qint64 largest = 0;
    // Every printer name opens a MemoryQueue, so the name "PDF" below needs no installed printer.
    const BenchPrinters printers([&largest](const QString&) { return std::make_unique<MemoryQueue>(largest); });
    const QList<LabelJob> jobs = hundredPeople();
    int sent = 0;
    for (auto _ : state)
        sent = printer.print(QStringLiteral("PDF"), label60x40(), jobs).sent;
    state.counters["labels"] = sent;
    // largest is never reset, so it is the biggest page over all passes.
    state.counters["largest_page_bytes"] = double(largest);
}

// Stopped when the benchmarks are done.
std::unique_ptr<labeltest::PrivateCups> cupsServer;

// The system's queue, without the short watch after the last job: the
// time measured ends when the server has accepted the last label.
class Accepted final : public LabelQueue {
public:
    explicit Accepted(std::unique_ptr<LabelQueue> queue) : m_queue(std::move(queue)) { }
    int dpi() const override { return m_queue->dpi(); }
    Problem check(const QSizeF& mm) override { return m_queue->check(mm); }
    // Only dpi, check and send are passed on to the system queue.
    Problem send(const LabelPage& page) override { return m_queue->send(page); }

private:
    std::unique_ptr<LabelQueue> m_queue;
};

void Send100LabelsToZplQueue(benchmark::State& state)
{
    // The private cupsd is started and its Zebra queue added once, on the first run. After a
    // failure the null result makes every later run skip as well.
    static labeltest::PrivateCups* cups = [] {
        // Held in the namespace-level pointer so main can stop the server once the benchmarks are
        // done.
        cupsServer = std::make_unique<labeltest::PrivateCups>();
        QString why = cupsServer->start();
        if (why.isEmpty())
            why = cupsServer->addQueue(QStringLiteral("Zebra"), QStringLiteral("drv:///sample.drv/zebra.ppd"));
        if (!why.isEmpty()) {
            std::fprintf(stderr, "%s\n", qPrintable(why));
            return static_cast<labeltest::PrivateCups*>(nullptr);
        }
        return cupsServer.get();
    }();
    if (!cups) {
        state.SkipWithError("no cupsd");
        return;
    }
    LabelPrinter printer(LabelKind::person());
    const BenchPrinters printers([](const QString& name) { return std::make_unique<Accepted>(openSystemQueue(name)); });
    const QList<LabelJob> jobs = hundredPeople();
    int sent = 0;
    for (auto _ : state) {
        sent = printer.print(QStringLiteral("Zebra"), label60x40(), jobs).sent;
        // Cancelling every job on the queue is left out of the timing, so each pass starts with an
        // empty queue.
        state.PauseTiming();
        cups->tool(QStringLiteral("cancel"), {QStringLiteral("-a"), QStringLiteral("Zebra")});
        state.ResumeTiming();
    }
    state.counters["labels"] = sent;
}

} // namespace

int main(int argc, char** argv)
{
    // Set before QApplication exists, so the windows need no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir data;
    const TestDataDirectory dataDirectory(data.path());
    qr::初始化二维码模块();
    benchmark::RegisterBenchmark("labels/read_5000_people_with_pictures", ReadPeopleWithPictures)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("labels/read_5000_people_into_window", ReadPeopleIntoTheWindow)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("labels/print_100_labels_to_pdf", Print100LabelsToPdf)->Unit(benchmark::kMillisecond);
    // Three passes only, because each one sends 100 real jobs to cupsd.
    benchmark::RegisterBenchmark("labels/send_100_labels_to_zpl_queue", Send100LabelsToZplQueue)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
    benchmark::Initialize(&argc, argv);
    // An argument Google Benchmark does not know ends the run with status 1.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The cupsd is stopped here, while the application and the data directory still exist, rather
    // than by the global's destructor after main returns.
    cupsServer.reset();
    return 0;
}
