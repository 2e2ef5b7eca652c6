#pragma once
// The printers labels can go to: whether one of a name is installed, and
// its queue. The process has one, which asks the system (CUPS, the Windows
// print system); a test or benchmark puts a subclass in its place that
// sends the labels elsewhere (PDF files, a queue of its own).
#include "labels/LabelQueue.h"

#include <QString>

#include <memory>

class LabelPrinters {
public:
    virtual ~LabelPrinters() = default;
    LabelPrinters(const LabelPrinters&) = delete;
    LabelPrinters& operator=(const LabelPrinters&) = delete;

    static const LabelPrinters& instance();

    virtual bool isInstalled(const QString& printer) const;
    // The queue of an installed printer; nothing when it cannot be reached.
    virtual std::unique_ptr<LabelQueue> open(const QString& printer) const;

protected:
    LabelPrinters() = default;
    // Puts printers in the place of the current ones, which it returns; the
    // caller keeps ownership and puts the returned ones back when done.
    static const LabelPrinters* setInstance(const LabelPrinters* printers);

private:
    static const LabelPrinters*& current();
};
