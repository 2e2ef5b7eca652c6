#pragma once
// The station's command barcodes on one printed A4 page, to stick on the
// counter: every code large, with its caption and its text under it, and a
// title that says what the sheet is. Drawn onto any paged device (a printer,
// a PDF file) in whole device dots per module, so that every code prints
// as sharply as the device allows.
#include <QString>

class QPagedPaintDevice;
class QPrinter;

namespace commandsheet {

// Draws the sheet on device, whose page is set to A4 portrait here. False
// when the device cannot be painted on.
bool draw(QPagedPaintDevice& device);

// Writes the sheet as a one-page PDF file. False (error says why) when the
// file cannot be written.
bool savePdf(const QString& path, QString* error = nullptr);

} // namespace commandsheet
