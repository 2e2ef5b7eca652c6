// A worker thread's end, as the program lives it: a connection opens the
// embedded ERP on its own thread, reads, runs a regular expression there
// (Qt keeps its JIT stack in a thread_local with a destructor) and closes;
// the thread ends with the connection. Three times, so that an ending
// thread that reads freed memory has its chances. Exit code 0 when all
// went through; a fault ends the process before.
//   thread-exit-probe <server> <database>
#include "erp/ErpConnection.h"
#include "erp/RecordSet.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QTextStream>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3)
        return 2;
    QTextStream err(stderr);
    for (int round = 0; round < 3; ++round) {
        ErpConnection connection(QStringLiteral("probe"));
        if (!connection.open(args[1], QStringLiteral("sa"), QString(), args[2])) {
            err << connection.lastError() << Qt::endl;
            return 1;
        }
        RecordSet rs;
        rs.bind(&connection);
        if (!rs.open(QStringLiteral("SELECT TOP 1 cInvCode FROM inventory ORDER BY cInvCode"))) {
            err << rs.lastError() << Qt::endl;
            return 1;
        }
        bool matched = false;
        connection.onEngine([&] {
            static const QRegularExpression code(QStringLiteral("^[A-Z]+-\\d+$"));
            matched = code.match(QStringLiteral("QM-001")).hasMatch();
        });
        if (!matched)
            return 1;
    }
    return 0;
}
