// quillmark-demo-erp [--large] <folder>: builds the demo ERP in folder.
#include "tools/demo-erp/DemoErp.h"

#include <QCoreApplication>
#include <QDir>
#include <QStringList>

#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    // mid(1) drops the program's own name, and only the first argument is checked for --large, so
    // "--large" after the folder counts as an ordinary argument.
    QStringList args = QCoreApplication::arguments().mid(1);
    const bool large = !args.isEmpty() && args.first() == QLatin1String("--large");
    if (large)
        args.removeFirst();
    // After --large is removed exactly one argument must remain, and a leading dash rejects any
    // other option, such as "-h", instead of taking it as a folder.
    if (args.size() != 1 || args.first().startsWith(u'-')) {
        std::fprintf(stderr,
                     "usage: quillmark-demo-erp [--large] <folder>\n"
                     "Builds the demo ERP (master.db, UFSystem.db, UFDATA_001_2021.db) in <folder>.\n"
                     "Connect with server \"sqlite:<folder>\" and account set UFDATA_001_2021.\n"
                     "--large: the demo topped up to %d inventory items, %d stock rows, %d people\n"
                     "         and %d devices, for benchmarks.\n",
                     demoerp::kLarge.inventoryItems, demoerp::kLarge.stockRows, demoerp::kLarge.people,
                     demoerp::kLarge.devices);
        // Exit code 2 is a usage error, 1 a failed build and 0 success.
        return 2;
    }
    const QString folder = args.first();
    QString error;
    // On a false return the builder's error text is printed as it stands.
    if (!(large ? demoerp::buildLarge(folder, &error) : demoerp::build(folder, &error))) {
        std::fprintf(stderr, "quillmark-demo-erp: %s\n", qPrintable(error));
        return 1;
    }
    std::printf("demo ERP built in %s\n", qPrintable(QDir(folder).absolutePath()));
    return 0;
}
