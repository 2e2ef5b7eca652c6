// Writes vouchers into an embedded ERP as one station would, for the test
// of two stations writing at once: voucher-probe <server> <tag> <count>.
// Each voucher has two lines whose device text names the station, the
// voucher and the line ("A-07-1"). Exit code 0 when every voucher was
// written.
#include "bookings/VoucherWriter.h"
#include "erp/ErpConnection.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4)
        return 2;
    const QString tag = args[2];
    const int count = args[3].toInt();
    ErpConnection connection(QStringLiteral("probe"));
    QTextStream err(stderr);
    if (!connection.open(args[1], QStringLiteral("sa"), QString(), QStringLiteral("UFDATA_001_2021"))) {
        err << connection.lastError() << Qt::endl;
        return 1;
    }
    const QString account = QStringLiteral("001");
    VoucherWriter writer(VoucherErp{connection, account});
    const VoucherHeader header{
        QStringLiteral("02|五金仓"), QStringLiteral("0001|王洋国"), QStringLiteral("202|生产领料"), {}};
    for (int v = 0; v < count; ++v) {
        QVector<staging::Line> lines;
        for (int lineNumber = 2; lineNumber >= 1; --lineNumber) {
            staging::Line line;
            line.number = lineNumber;
            line.inventoryCode = QStringLiteral("QM-001");
            line.quantity = *Quantity::fromText(QStringLiteral("1"));
            line.binCode = QStringLiteral("B01-1");
            line.device = QStringLiteral("%1-%2-%3").arg(tag).arg(v, 2, 10, QLatin1Char('0')).arg(lineNumber);
            lines << line;
        }
        const VoucherOutcome outcome = writer.write(header, lines);
        if (!outcome.written) {
            err << "voucher " << v << ": " << outcome.prompts.join(QStringLiteral(" / ")) << Qt::endl;
            return 1;
        }
    }
    return 0;
}
