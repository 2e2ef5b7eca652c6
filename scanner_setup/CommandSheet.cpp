/*
 * Lays out the station's command codes in two columns on a margin-free A4 page. Sizes are given in
 * millimetres and turned into device dots at the device's logical resolution. draw places a title,
 * a help line and a grid of cells, each holding a code from drawCode with its caption and text
 * beside it. savePdf first checks that the file opens and then runs draw on a 600 dpi PDF writer.
 */
#include "scanner_setup/CommandSheet.h"

#include "scanner_setup/SetupCode.h"

#include "qr/facade.h"

#include <QFile>
#include <QFont>
#include <QPagedPaintDevice>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <cmath>

namespace commandsheet {
namespace {

constexpr int kColumns = 2;
constexpr double kMarginMm = 12;
constexpr double kCodeMm = 42; // the symbol with its quiet zone
// The number of blank modules kept on each side of the symbol inside the white square.
constexpr int kQuietModules = 4;

QFont sheetFont(double pointSize, bool bold = false)
{
    QFont font(
        QStringList{QStringLiteral("微软雅黑"), QStringLiteral("Microsoft YaHei"), QStringLiteral("Noto Sans CJK SC")});
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    return font;
}

// The code at (left, top), each module a whole number of device dots, as
// large as fits size dots with its quiet zone.
void drawCode(QPainter& painter, const QString& text, int left, int top, int size)
{
    const QByteArray utf8 = text.toUtf8();
    const qr::二维码符号 symbol = qr::生成二维码符号(std::string_view(utf8.constData(), std::size_t(utf8.size())), "H");
    const int modules = symbol.边长;
    // Whole dots per module, rounded down, over the symbol plus four quiet modules on each side:
    // size 600 with 25 modules gives 600 / 33 = 18. The minimum of 1 keeps a tiny size drawing.
    const int dot = std::max(1, size / (modules + 2 * kQuietModules));
    // Centres the symbol: (600 - 450) / 2 = 75. Because dot is rounded down, this leaves at least
    // the 72 dots of the quiet zone.
    const int offset = (size - dot * modules) / 2;
    painter.fillRect(left, top, size, size, Qt::white);
    for (int y = 0; y < modules; ++y)
        for (int x = 0; x < modules; ++x)
            if (symbol.深色(x, y))
                painter.fillRect(left + offset + x * dot, top + offset + y * dot, dot, dot, Qt::black);
}

} // namespace

bool draw(QPagedPaintDevice& device)
{
    // This is set before painting begins, so the page has no margins and kMarginMm supplies them.
    device.setPageLayout(
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    // At 600 dpi this is about 23.6 dots per millimetre, so mm(12) rounds to 283.
    const double perMm = device.logicalDpiX() / 25.4;
    const auto mm = [perMm](double v) { return int(std::lround(v * perMm)); };
    const QRect page = device.pageLayout().paintRectPixels(device.logicalDpiX());
    const int left = page.left() + mm(kMarginMm);
    const int width = page.width() - 2 * mm(kMarginMm);

    painter.setPen(Qt::black);
    painter.setFont(sheetFont(18, true));
    int y = page.top() + mm(kMarginMm);
    const QRect title(left, y, width, mm(12));
    painter.drawText(title, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Quillmark 扫码出库命令条码"));
    y += mm(13);
    painter.setFont(sheetFont(10));
    const QRect help(left, y, width, mm(12));
    painter.drawText(help, Qt::AlignLeft | Qt::TextWordWrap,
                     QStringLiteral("贴在柜台上，用条码枪扫描即等于按相应的按钮；提问框打开时扫“回答提问”的码回答。"));
    y += mm(14);

    const QList<SetupCode::Command> commands = SetupCode::stationCommands();
    const int cellWidth = width / kColumns;
    // Rows are rounded up: five commands in two columns need (5 + 1) / 2 = 3 rows.
    const int rows = int((commands.size() + kColumns - 1) / kColumns);
    // A cell is at most 62 mm tall, or shorter when it must share the height left below the help
    // line. The max keeps an empty list from dividing by zero.
    const int cellHeight = std::min(mm(kCodeMm + 20), (page.bottom() - mm(kMarginMm) - y) / std::max(rows, 1));
    for (qsizetype i = 0; i < commands.size(); ++i) {
        const int cellLeft = left + int(i % kColumns) * cellWidth;
        const int cellTop = y + int(i / kColumns) * cellHeight;
        // The code is at most 42 mm and leaves 18 mm of the cell's height free: a cell squeezed to
        // 50 mm gets a 32 mm code.
        const int code = std::min(mm(kCodeMm), cellHeight - mm(18));
        drawCode(painter, commands[i].text, cellLeft + mm(2), cellTop, code);
        const int textLeft = cellLeft + mm(4) + code;
        const int textWidth = cellWidth - code - mm(6);
        painter.setFont(sheetFont(16, true));
        painter.drawText(QRect(textLeft, cellTop + mm(6), textWidth, mm(16)), Qt::AlignLeft | Qt::TextWordWrap,
                         commands[i].caption);
        painter.setFont(sheetFont(11));
        painter.drawText(QRect(textLeft, cellTop + mm(24), textWidth, mm(8)), Qt::AlignLeft, commands[i].text);
    }
    return painter.end();
}

bool savePdf(const QString& path, QString* error)
{
    {
        // Opening the file in its own block closes it again before the writer opens it. A failure
        // here reports the system's reason, which a false from draw cannot give.
        QFile probe(path);
        if (!probe.open(QIODevice::WriteOnly)) {
            if (error)
                *error = QStringLiteral("无法写入文件“") + path + QStringLiteral("”：") + probe.errorString();
            return false;
        }
    }
    QPdfWriter pdf(path);
    pdf.setResolution(600);
    pdf.setTitle(QStringLiteral("Quillmark 扫码出库命令条码"));
    pdf.setCreator(QStringLiteral("Quillmark"));
    if (!draw(pdf)) {
        if (error)
            *error = QStringLiteral("无法写入文件“") + path + QStringLiteral("”");
        return false;
    }
    return true;
}

} // namespace commandsheet
