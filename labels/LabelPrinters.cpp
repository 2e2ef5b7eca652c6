/*
 * Holds the process-wide LabelPrinters: a static system instance by default, replaceable through
 * setInstance. The base versions check installation against the system printer list and open the
 * platform queue.
 */
#include "labels/LabelPrinters.h"

#include "labels/LabelPrinter.h"

const LabelPrinters*& LabelPrinters::current()
{
    static const LabelPrinters system;
    static const LabelPrinters* printers = &system;
    return printers;
}

const LabelPrinters& LabelPrinters::instance()
{
    return *current();
}

const LabelPrinters* LabelPrinters::setInstance(const LabelPrinters* printers)
{
    const LabelPrinters* previous = current();
    current() = printers;
    return previous;
}

bool LabelPrinters::isInstalled(const QString& printer) const
{
    return LabelPrinter::systemPrinterNames().contains(printer);
}

std::unique_ptr<LabelQueue> LabelPrinters::open(const QString& printer) const
{
    return openSystemQueue(printer);
}
