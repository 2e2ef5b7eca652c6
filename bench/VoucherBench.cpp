// Writing one 200-line material-issue voucher into the embedded demo ERP:
// the voucher writer (one transaction) against the very same statements
// sent one by one in autocommit, each on a freshly built demo ERP.
//   quillmark_voucher_bench [lines] [rounds]
// Prints the median and the fastest time of each and the statements sent.
#include "bookings/StagingTable.h"
#include "bookings/VoucherWriter.h"
#include "erp/ErpConnection.h"
#include "erp/RecordSet.h"
#include "tests/support/TestGate.h"
#include "tools/demo-erp/DemoErp.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <vector>

namespace {

// One freshly built demo ERP in its own temporary directory. open builds the demo, connects,
// creates the staging table and stages the given lines, so the voucher has something to remove.
struct Erp {
    QTemporaryDir dir;
    ErpConnection connection{QStringLiteral("bench")};
    RecordSet records;

    bool open(const QVector<staging::Line>& lines)
    {
        QString error;
        if (!demoerp::build(dir.path(), &error)
            || !connection.open(ErpConnection::kEmbeddedPrefix + dir.path(), QStringLiteral("sa"), QString(),
                                QString::fromUtf16(demoerp::kAccountSet)))
            return false;
        // The record set is bound before staging, since staging works through it.
        records.bind(&connection);
        if (!staging::ensureTable(records))
            return false;
        for (const staging::Line& line : lines)
            if (!staging::stageLine(records, line))
                return false;
        // Tracing starts and is cleared only after staging, so the trace holds just what the timed
        // code sends afterwards.
        testGate(connection).setTracing(true);
        testGate(connection).clearTrace();
        return true;
    }
};

// Builds count identical lines numbered from count down to 1; count 3 gives lines numbered 3, 2,
// 1.
QVector<staging::Line> gridLines(int count)
{
    QVector<staging::Line> lines;
    for (int lineNumber = count; lineNumber >= 1; --lineNumber)
        lines << staging::Line{lineNumber,
                               QStringLiteral("QM-001"),
                               QStringLiteral("扫码演示物料"),
                               QStringLiteral("DEMO-1"),
                               QStringLiteral("个"),
                               *Quantity::fromText(QStringLiteral("2.5")),
                               QStringLiteral("B01-1"),
                               QStringLiteral("李秀建"),
                               QStringLiteral("生产课"),
                               QStringLiteral("SB001"),
                               QStringLiteral("2021-06-24 08:05:09")};
    return lines;
}

// Sorts a copy and takes the element at size/2, which for an even count is the upper middle one:
// {4, 1, 3, 2} gives 3. It needs at least one value, and rounds is at least 1.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // atoi yields 0 for text that is not a number, so a bad argument is clamped to 1 line (or 1
    // round).
    const int lineCount = argc > 1 ? std::max(1, atoi(argv[1])) : 200;
    const int rounds = argc > 2 ? std::max(1, atoi(argv[2])) : 5;
    QTextStream out(stdout);
    const QVector<staging::Line> lines = gridLines(lineCount);
    const QString account = QStringLiteral("001");
    const VoucherHeader header{
        QStringLiteral("02|五金仓"), QStringLiteral("0001|王洋国"), QStringLiteral("202|生产领料"), {}};

    std::vector<double> inTransaction;
    std::vector<double> autocommit;
    QStringList statements;
    // Each round builds two fresh ERPs, so neither measurement runs against rows the other one
    // wrote.
    for (int round = 0; round < rounds; ++round) {
        {
            Erp erp;
            if (!erp.open(lines))
                return 1;
            VoucherWriter writer(VoucherErp{erp.connection, account});
            QElapsedTimer timer;
            // Only write() is timed; building the ERP and staging the lines are left out.
            timer.start();
            const VoucherOutcome outcome = writer.write(header, lines);
            if (!outcome.written) {
                out << "voucher failed: " << outcome.prompts.join(QStringLiteral(" / ")) << Qt::endl;
                return 1;
            }
            inTransaction.push_back(double(timer.nsecsElapsed()) / 1e6);
            // The trace of each round replaces the previous one, and the autocommit half replays
            // this round's texts.
            statements = testGate(erp.connection).trace();
        }
        {
            // The same texts on a fresh ERP, each its own transaction.
            Erp erp;
            if (!erp.open(lines))
                return 1;
            QElapsedTimer timer;
            timer.start();
            for (const QString& sql : statements) {
                // XACT_ABORT is an option of a batch: statement by statement
                // there is none to abort.
                if (sql == ErpConnection::kBeginText || sql == ErpConnection::kCommitText || sql == voucher::kXactAbort)
                    continue;
                if (!erp.records.open(sql)) {
                    out << "statement failed: " << sql << Qt::endl;
                    return 1;
                }
                erp.records.close();
            }
            autocommit.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
    }
    out << "voucher of " << lineCount << " lines, " << statements.size() << " statements sent (counter update "
        << "included), " << rounds << " rounds\n";
    out << "  one transaction:         median " << median(inTransaction) << " ms, fastest "
        << *std::min_element(inTransaction.begin(), inTransaction.end()) << " ms\n";
    out << "  autocommit, one by one: median " << median(autocommit) << " ms, fastest "
        << *std::min_element(autocommit.begin(), autocommit.end()) << " ms" << Qt::endl;
    return 0;
}
